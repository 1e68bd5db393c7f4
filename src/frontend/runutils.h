// runutils: hands a link to the desktop's link launcher.
//
// OpenURL starts `kfmclient exec <link>`, or `xdg-open <link>` where kfmclient cannot be started,
// as a child process found on PATH, with an argument list and no shell between, so no character
// of the link is interpreted, and with the default action of SIGPIPE, which the program itself
// ignores. It blocks the calling (GUI) thread until the launcher ends and
// processes no GUI events meanwhile; the launcher's exit status is ignored. Only when neither
// launcher can be started does the user see "Failed to execute '<link>'". It holds no state
// besides the test recorder and may be re-entered from any GUI handler.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quibrel {

void OpenURL(std::string_view link);

// Test seam: while a recorder is set, OpenURL passes each link to it and starts nothing. An
// empty function removes it.
void SetOpenURLRecorderForTesting(std::function<void(const std::string&)> recorder);

}  // namespace quibrel
