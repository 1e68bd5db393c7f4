// Reading of the cast field and the Split Actors rule.
//
// Every scan reads entries while its position lies within its text, so an entry that begins at
// the very last character (a one-letter last name) is kept.
#include "engine/cast_rules.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/listing_fields.h"
#include "support/StringUtils.h"

namespace quibrel {
namespace {

// Names longer than this are taken to be several actors written without separators.
constexpr size_t kLongestSingleName = 20;

void AddMember(TCastList& cast, std::string name, std::string role) {
  auto member = std::make_unique<TCastMember>();
  member->Name = std::move(name);
  member->Role = std::move(role);
  cast.Add(std::move(member));
}

// "role*actor|role*actor".
void ReadRoles(std::string_view field, const std::string& title, TQBLGrabber& grabber,
               TCastList& cast) {
  const auto length = static_cast<int32_t>(field.size());
  int32_t i = 1;
  while (i <= length) {
    const int32_t star = PosFrom(field, "*", i);
    if (star == -1) {
      grabber.LogFmt("Bad cast list \"%s\" for program \"%s\"", {field, title}, llError);
      // What is left is kept as a role nobody plays; the list separator after it is no part of
      // it.
      const int32_t last = field.back() == '|' ? length - 1 : length;
      AddMember(cast, std::string(), CopyRange(field, i, last));
      return;
    }
    std::string role = CleanField(CopyRange(field, i, star - 1), grabber);
    i = star + 1;
    int32_t end = PosFrom(field, "|", i);
    if (end == -1) end = length + 1;
    AddMember(cast, CleanField(CopyRange(field, i, end - 1), grabber), std::move(role));
    i = end + 1;
  }
}

// "actor, actor".
void ReadNames(std::string_view field, TQBLGrabber& grabber, TCastList& cast) {
  const auto length = static_cast<int32_t>(field.size());
  int32_t i = 1;
  while (i <= length) {
    int32_t end = PosFrom(field, ",", i);
    if (end == -1) end = length + 1;
    AddMember(cast, CleanField(CopyRange(field, i, end - 1), grabber), std::string());
    i = end + 1;
    if (i <= length && field[i - 1] == ' ') ++i;
  }
}

}  // namespace

std::unique_ptr<TCastList> ReadCast(std::string_view field, const std::string& title,
                                    TQBLGrabber& grabber) {
  if (field.empty()) return nullptr;
  auto cast = std::make_unique<TCastList>();
  if (field.find('*') != std::string_view::npos) {
    ReadRoles(field, title, grabber, *cast);
  } else {
    ReadNames(field, grabber, *cast);
  }
  return cast;
}

void SplitRunTogetherCast(std::unique_ptr<TCastList>& cast) {
  if (!cast || cast->Count() != 1) return;
  // The name was cleaned when it was read; its pieces are not cleaned again.
  const std::string name = cast->First()->Name;
  if (name.size() <= kLongestSingleName) return;

  auto split = std::make_unique<TCastList>();
  size_t start = 0;
  while (start < name.size()) {
    // Each member runs up to the second blank after its start, or to the end of the name.
    size_t end = name.find(' ', start);
    if (end != std::string::npos) end = name.find(' ', end + 1);
    if (end == std::string::npos) end = name.size();
    AddMember(*split, name.substr(start, end - start), std::string());
    start = end + 1;
  }
  cast = std::move(split);
}

}  // namespace quibrel
