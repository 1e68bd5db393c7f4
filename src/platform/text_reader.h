// TTextReader: reads a text file's content the way the run-time library's text files do.
//
// A line feed, or a carriage return and line feed, ends a line. ReadInteger skips characters of
// code 32 or below (across lines), then takes the characters up to the next one of code 32 or
// below as a decimal integer with an optional sign; at the end of the text it gives 0 without
// error; anything that is not such a number raises EInOutError "Invalid numeric input".
// Parsers take text: construct it on a string read from the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quibrel {

class TTextReader {
 public:
  explicit TTextReader(std::string_view text) : text_(text) {}

  bool Eof() const { return pos_ >= text_.size(); }
  int32_t ReadInteger();
  // From the current position to the end of the line, without the line end; does not pass it.
  std::string ReadRestOfLine();
  // Passes over the rest of the line and its line end.
  void SkipLine();
  // ReadRestOfLine then SkipLine.
  std::string ReadLine();

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace quibrel
