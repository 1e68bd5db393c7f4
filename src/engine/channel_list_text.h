// The provider's channel list and channels.txt as texts: the reading of the one and the writing
// of the other, apart from the download and the file system so that both can be tried on any
// text.
//
// ParseChannelList reads records of "<number>|<name>", each ended by a line feed; the name is
// every byte up to that line feed. The channels it makes go into the list it is given, which owns
// them; on a failure the channels read so far stay in that list. ChannelsText writes the header
// line and one "<number> <name>" line per channel in the list's order. Neither keeps state.
#pragma once

#include <string>

#include "support/proglists.h"

namespace quibrel {

// Fills `channels` from the provider's list, every ":" of a name replaced by `colon` unless it is
// ":" itself or NUL. A record without "|", a number that does not convert (EConvertError) and a
// last record without its line feed raise; a single byte after the last line feed is ignored.
void ParseChannelList(const std::string& text, char colon, TChanList& channels);

// channels.txt as the engine's constructor reads it back.
std::string ChannelsText(TChanList& channels);

}  // namespace quibrel
