// TextReader: reads a text file's content the way the run-time library's text files do.
//
// A line feed, or a carriage return and line feed, ends a line; a carriage return on its own is
// an ordinary character. ReadInteger skips characters of code 32 or below (across lines), then
// takes the characters up to the next one of code 32 or below as a decimal integer with an
// optional minus sign, leaving the position on the character that ended it; at the end of the
// text it gives 0 without error; anything that is not such a number (or lies outside the signed
// 32-bit range) raises EInOutError "Invalid numeric input". A UTF-8 byte-order mark at the very
// start of the text is passed over, as if it were not there. Parsers take text: construct it on
// a string read from the file. The reader views the text and does not own it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/byte_order_mark.h"

namespace quibrel {

class TextReader {
 public:
  explicit TextReader(std::string_view text) : text_(WithoutByteOrderMark(text)) {}

  bool Eof() const { return pos_ >= text_.size(); }
  int32_t ReadInteger();
  // From the current position to the end of the line, without the line end; does not pass it.
  std::string ReadRestOfLine();
  // Passes over the rest of the line and its line end.
  void SkipLine();
  // ReadRestOfLine then SkipLine.
  std::string ReadLine();

  // Where the reader stands, for reporting a line it could not read (after a failed
  // ReadInteger, the line of the number it refused): that line's 1-based number, and its whole
  // text without the line end.
  size_t LineNumber() const;
  std::string CurrentLine() const;

 private:
  // Where the current line's end begins: its "\r\n", its "\n", or the end of the text.
  size_t LineEnd() const;

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace quibrel
