/*
 * Cuts semicolon-terminated text by 1-based, inclusive positions, so a piece ends at p - 1 and the
 * next search starts at p + 1.
 */
#include "frontend/update_records.h"

#include <cstdint>

#include "support/StringUtils.h"

namespace quibrel {

void SplitServerList(const std::string& S,
                     const std::function<void(const std::string&)>& addEntry) {
  const auto length = static_cast<int32_t>(S.size());
  // For "a;b;" the length is 4 and i runs 1, 3, 5.
  for (int32_t i = 1; i < length;) {
    const int32_t p = PosFrom(S, ";", i);
    addEntry(CopyRange(S, i, p - 1));
    i = p + 1;
  }
}

void SplitVersionRecord(const std::string& R,
                        const std::function<void(int k, const std::string& text)>& onField) {
  int32_t p = PosFirst(R, ";");
  onField(1, CopyRange(R, 1, p - 1));
  for (int k = 2; k <= 5; ++k) {
    const int32_t next = PosFrom(R, ";", p + 1);
    onField(k, CopyRange(R, p + 1, next - 1));
    p = next;
  }
}

}  // namespace quibrel
