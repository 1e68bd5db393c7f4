#include "engine/listing_reader.h"

#include <string_view>

#include "support/StringUtils.h"

namespace quibrel {

std::string_view ListingReader::NextToken(char Separator) {
  const int32_t end = PosFrom(data_, std::string_view(&Separator, 1), position_);
  std::string_view field;
  // A missing separator (end is -1) gives an empty field. Otherwise the field is the range from
  // the read position (1-based) up to the separator, as CopyRange would copy it.
  if (end > position_) {
    field = std::string_view(data_).substr(static_cast<size_t>(position_) - 1,
                                           static_cast<size_t>(end - position_));
  }
  position_ = end + 1;
  return field;
}

}  // namespace quibrel
