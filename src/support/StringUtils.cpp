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
  // find() only reports occurrences that lie wholly inside S, as the search must. A pattern of one
  // character, the separators of the listing records, is searched for as that character.
  const auto from = static_cast<size_t>(Start - 1);
  const size_t found = Pattern.size() == 1 ? S.find(Pattern[0], from) : S.find(Pattern, from);
  if (found != std::string_view::npos) return static_cast<int32_t>(found + 1);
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
