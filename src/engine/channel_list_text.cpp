/*
 * Reading walks the text once by positions counted from 1 and files each channel before looking at
 * the next record; writing walks the list by its own cursor and so moves it.
 */
#include "engine/channel_list_text.h"

#include <memory>

#include "platform/exceptions.h"
#include "platform/int_conv.h"
#include "support/StringUtils.h"

namespace quibrel {
namespace {

constexpr const char* kChannelsHeader = "#Radiotimes channel id - channel name";

}  // namespace

void ParseChannelList(const std::string& text, char colon, TChanList& channels) {
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t p = 1;
  while (p < length) {
    const int32_t bar = PosFrom(text, "|", p);
    // Without a "|" the number text is empty and StrToInt raises, so the lines below always have a
    // real bar position.
    const int32_t number = StrToInt(bar == -1 ? std::string() : CopyRange(text, p, bar - 1));
    const int32_t lineEnd = PosFrom(text, "\n", bar + 1);
    if (lineEnd == -1) throw Exception("The channel list ends inside a record");
    std::string name = CopyRange(text, bar + 1, lineEnd - 1);
    // A colon setting that was never read (no character at all) leaves the names as they are
    // rather than writing NUL bytes into them.
    if (colon != ':' && colon != '\0') {
      for (char& c : name) {
        if (c == ':') c = colon;
      }
    }
    auto channel = std::make_unique<TChannel>();
    channel->Number = number;
    channel->Name = std::move(name);
    channel->XmltvId = IntToStr(number);
    channels.InsertSorted(std::move(channel));
    // For "12|A:B" plus a line feed, bar is 3, lineEnd 7 and p becomes 8, past the length of 7.
    p = lineEnd + 1;
  }
}

std::string ChannelsText(TChanList& channels) {
  std::string text = std::string(kChannelsHeader) + "\n";
  if (channels.Count() == 0) return text;
  for (TChannel* channel = channels.First(); channel != nullptr;) {
    text += IntToStr(channel->Number) + " " + channel->Name + "\n";
    // On the last channel the index equals the count, so Next is not called there.
    if (channels.CurrentIndex() >= channels.Count()) break;
    channel = channels.Next();
  }
  return text;
}

}  // namespace quibrel
