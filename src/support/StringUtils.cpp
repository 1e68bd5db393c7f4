#include "support/StringUtils.h"

#include <string>

#include "platform/exceptions.h"

namespace quibrel {

int32_t PosFrom(std::string_view S, std::string_view Pattern, int32_t Start) {
  if (Start < 1) {
    throw Exception("Cannot start string search from " + std::to_string(Start));
  }
  const auto length = static_cast<int64_t>(S.size());
  if (Start > length) return -1;
  // An occurrence must lie wholly inside S, so the last candidate leaves room for the pattern.
  const int64_t lastStart = length - static_cast<int64_t>(Pattern.size()) + 1;
  for (int64_t i = Start; i <= lastStart; ++i) {
    if (S.compare(static_cast<size_t>(i - 1), Pattern.size(), Pattern) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

int32_t PosFirst(std::string_view S, std::string_view Pattern) {
  return PosFrom(S, Pattern, 1);
}

std::string CopyRange(std::string_view S, int32_t First, int32_t Last) {
  if (Last < First) return std::string();
  // Positions outside the text are clipped to it rather than read past its ends.
  const int64_t first = First < 1 ? 1 : First;
  const int64_t last =
      Last > static_cast<int64_t>(S.size()) ? static_cast<int64_t>(S.size()) : Last;
  if (last < first) return std::string();
  return std::string(
      S.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1)));
}

}  // namespace quibrel
