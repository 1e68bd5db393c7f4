// ListingReader: the field-by-field reading of one channel's listing text.
//
// A field runs from the read position to its separator ("~" for fields 1 to 22, a line feed for
// the last field of a record); the separator is consumed. A separator that is missing gives an
// empty field and leaves the position at 0, so the next read raises the search error: a record
// cut short is never silently joined to what follows. The reader keeps a reference to the text,
// which must outlive it and the fields it hands out: a field is a view into the text, so that
// reading a record copies nothing but what the programme keeps. One reader serves one
// ParseListings call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quibrel {

class ListingReader {
 public:
  explicit ListingReader(const std::string& data) : data_(data) {}

  // The text from the read position up to the next Separator, which is skipped. Raises
  // Exception "Cannot start string search from 0" after a missing separator.
  std::string_view NextToken(char Separator);
  std::string_view NextField() { return NextToken('~'); }
  // 1-based; 0 after a missing separator, one past the end after the text's last separator.
  int32_t Position() const { return position_; }

 private:
  const std::string& data_;
  int32_t position_ = 1;
};

}  // namespace quibrel
