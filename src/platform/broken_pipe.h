// Broken pipes: what a write does once the reading end of its pipe or socket has closed.
//
// By default such a write raises SIGPIPE, whose default action ends the process on the spot, so
// a run whose output goes into a pipe that a reader has left (`quibrel ... | head`) would end
// without a word and without saving its log or settings. IgnoreBrokenPipes() has the signal
// ignored for the whole process instead: the write then fails with EPIPE and takes the writer's
// own error path, as a full disk does. Call it once at start-up, before any thread exists. An
// ignored signal stays ignored across exec, so a program that we start must be given the default
// action back (POSIX_SPAWN_SETSIGDEF with SIGPIPE).
#pragma once

namespace quibrel {

void IgnoreBrokenPipes();

}  // namespace quibrel
