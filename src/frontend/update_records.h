// The two texts of the update check, split into their parts: the server list (base addresses,
// each ended by ";") and the version record (five fields, each ended by ";").
//
// Both functions hand each part to their caller the moment it has been cut, so a caller that
// shows the parts as they come keeps what it was given when a later search fails. A text that
// lacks a ";" where one must follow raises the search error "Cannot start string search from 0"
// after the parts before it. No state is kept; no Qt, so the splitting can be tried on any text.
#pragma once

#include <functional>
#include <string>

namespace quibrel {

// Calls addEntry for each entry of the server list, in order. At most one character may follow
// the last ";"; it is ignored. Two or more give one more, empty entry and then the search error.
void SplitServerList(const std::string& S, const std::function<void(const std::string&)>& addEntry);

// Calls onField(k, text) for the fields k = 1 to 5 of the version record, in order; whatever
// follows the fifth ";" is ignored. Fewer than four ";" raise at the first search that follows a
// missing one, after the fields cut before it.
void SplitVersionRecord(const std::string& R,
                        const std::function<void(int k, const std::string& text)>& onField);

}  // namespace quibrel
