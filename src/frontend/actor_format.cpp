/*
 * Both conversions scan the text once, copying ordinary characters and rewriting each "%" where it
 * stands, so what they write is never read again.
 */
#include "frontend/actor_format.h"

namespace quibrel {

std::string UserActorFormat(const std::string& engineTemplate) {
  const std::string& s = engineTemplate;
  std::string out;
  out.reserve(s.size() + 4);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Only a full "0:s" or "1:s" after the sign is an argument; anything else is a literal sign.
    const bool threeFollow = s.size() - i > 3;
    // A sign needs three characters after it: a text ending in "%0:" gives "%%0:".
    if (threeFollow && s.compare(i + 1, 3, "0:s") == 0) {
      out += "%C";
      i += 3;
    } else if (threeFollow && s.compare(i + 1, 3, "1:s") == 0) {
      out += "%A";
      i += 3;
    } else {
      out += "%%";
      // Skipping the second sign of a pair keeps "%%0:s" as it is; otherwise its "%0:s" would turn
      // into "%C".
      if (i + 1 < s.size() && s[i + 1] == '%') ++i;
    }
  }
  return out;
}

std::string EngineActorFormat(const std::string& userText) {
  const std::string& s = userText;
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // A sign at the very end reads as followed by '\0', so "50%" gives "50%%".
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (next == 'c' || next == 'C') {
      out += "%0:s";
      ++i;
    } else if (next == 'a' || next == 'A') {
      out += "%1:s";
      ++i;
    } else {
      out += "%%";
      if (next == '%') ++i;
    }
  }
  return out;
}

}  // namespace quibrel
