#include "engine/listing_reader.h"

#include <string_view>

#include "support/StringUtils.h"

namespace quibrel {

std::string ListingReader::NextToken(char Separator) {
  const int32_t end = PosFrom(data_, std::string_view(&Separator, 1), position_);
  std::string field;
  // A missing separator (end is -1) gives an empty range too.
  if (end != position_) field = CopyRange(data_, position_, end - 1);
  position_ = end + 1;
  return field;
}

}  // namespace quibrel
