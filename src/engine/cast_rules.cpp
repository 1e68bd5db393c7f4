// Reading of the cast field and the Split Actors rule.
//
// Every scan reads entries while its position lies within its text, so an entry that begins at
// the very last character (a one-letter last name) is kept.
#include "engine/cast_rules.h"

#include <cstdint>
#include <string>

#include "engine/listing_fields.h"
#include "support/StringUtils.h"

namespace quibrel {
namespace {

// Names longer than this are taken to be several actors written without separators.
constexpr size_t kLongestSingleName = 20;

void AddMember(TCastList& Cast, std::string Name, std::string Role) {
  auto member = std::make_unique<TCastMember>();
  member->Name = std::move(Name);
  member->Role = std::move(Role);
  Cast.Add(member.get());
  static_cast<void>(member.release());  // the list owns it now
}

// "role*actor|role*actor".
void ReadRoles(const std::string& Field, const std::string& Title, TQBLGrabber& Grabber,
               TCastList& Cast) {
  const auto length = static_cast<int32_t>(Field.size());
  int32_t i = 1;
  while (i <= length) {
    const int32_t star = PosFrom(Field, "*", i);
    if (star == -1) {
      Grabber.LogFmt("Bad cast list \"%s\" for program \"%s\"", {Field, Title}, llError);
      // What is left is kept as a role nobody plays; the list separator after it is no part of
      // it.
      const int32_t last = Field.back() == '|' ? length - 1 : length;
      AddMember(Cast, std::string(), CopyRange(Field, i, last));
      return;
    }
    std::string role = CleanField(CopyRange(Field, i, star - 1), Grabber);
    i = star + 1;
    int32_t end = PosFrom(Field, "|", i);
    if (end == -1) end = length + 1;
    AddMember(Cast, CleanField(CopyRange(Field, i, end - 1), Grabber), std::move(role));
    i = end + 1;
  }
}

// "actor, actor".
void ReadNames(const std::string& Field, TQBLGrabber& Grabber, TCastList& Cast) {
  const auto length = static_cast<int32_t>(Field.size());
  int32_t i = 1;
  while (i <= length) {
    int32_t end = PosFrom(Field, ",", i);
    if (end == -1) end = length + 1;
    AddMember(Cast, CleanField(CopyRange(Field, i, end - 1), Grabber), std::string());
    i = end + 1;
    if (i <= length && Field[i - 1] == ' ') ++i;
  }
}

}  // namespace

std::unique_ptr<TCastList> ReadCast(const std::string& Field, const std::string& Title,
                                    TQBLGrabber& Grabber) {
  if (Field.empty()) return nullptr;
  auto cast = std::make_unique<TCastList>();
  if (Field.find('*') != std::string::npos) {
    ReadRoles(Field, Title, Grabber, *cast);
  } else {
    ReadNames(Field, Grabber, *cast);
  }
  return cast;
}

void SplitRunTogetherCast(std::unique_ptr<TCastList>& Cast) {
  if (!Cast || Cast->Count() != 1) return;
  // The name was cleaned when it was read; its pieces are not cleaned again.
  const std::string name = Cast->First()->Name;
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
  Cast = std::move(split);
}

}  // namespace quibrel
