// The cast of a listing record: the cast field read in either of its two syntaxes, and the
// splitting of one run-together name into its actors ("Split Actors").
//
// The cast list returned belongs to the caller (it becomes the programme's). Names and roles are
// cleaned through CleanText with the engine's setting; a malformed role entry is logged through
// the engine. No state is kept between calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/UQBL.h"

namespace quibrel {

// None for an empty field. A field holding a "*" is read as "role*actor" entries separated by
// "|"; any other as actor names separated by "," (one blank after a comma skipped). `title` is
// the programme's title, for the log line of an entry that has no "*".
std::unique_ptr<TCastList> ReadCast(std::string_view field, const std::string& title,
                                    TQBLGrabber& grabber);

// When `cast` holds exactly one member whose name is longer than 20 characters, replaces the list
// by one member per pair of words of that name (the last holds the one or two words left), all
// without roles. Any other cast is left alone.
void SplitRunTogetherCast(std::unique_ptr<TCastList>& cast);

}  // namespace quibrel
