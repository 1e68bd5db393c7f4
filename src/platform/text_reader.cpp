/*
 * Reads numbers and lines from a viewed text through one shared position that moves only forward.
 * ReadInteger stops on the character after the number, so on "12 abc" a following ReadLine gives "
 * abc"; SkipLine is what moves on to the next line. LineNumber and CurrentLine derive their
 * answers from the position without moving it.
 */
#include "platform/text_reader.h"

#include "platform/exceptions.h"

namespace quibrel {

namespace {

bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

int32_t TextReader::ReadInteger() {
  while (pos_ < text_.size() && IsBlankOrControl(text_[pos_])) ++pos_;
  if (Eof()) return 0;

  const size_t start = pos_;
  while (pos_ < text_.size() && !IsBlankOrControl(text_[pos_])) ++pos_;
  std::string_view token = text_.substr(start, pos_ - start);

  const bool negative = token.front() == '-';
  if (negative) token.remove_prefix(1);
  if (token.empty()) throw EInOutError("Invalid numeric input");
  // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not. Testing
  // after every digit stops a long token well before the 64-bit magnitude could overflow.
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t magnitude = 0;
  for (char c : token) {
    if (c < '0' || c > '9') throw EInOutError("Invalid numeric input");
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) throw EInOutError("Invalid numeric input");
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

size_t TextReader::LineEnd() const {
  const size_t lineFeed = text_.find('\n', pos_);
  if (lineFeed == std::string_view::npos) return text_.size();
  // The test against pos_ keeps the end from falling before the position when the reader already
  // stands on the line feed.
  if (lineFeed > pos_ && text_[lineFeed - 1] == '\r') return lineFeed - 1;
  return lineFeed;
}

std::string TextReader::ReadRestOfLine() {
  const size_t end = LineEnd();
  std::string rest(text_.substr(pos_, end - pos_));
  pos_ = end;
  return rest;
}

void TextReader::SkipLine() {
  const size_t lineFeed = text_.find('\n', pos_);
  pos_ = lineFeed == std::string_view::npos ? text_.size() : lineFeed + 1;
}

std::string TextReader::ReadLine() {
  std::string line = ReadRestOfLine();
  SkipLine();
  return line;
}

size_t TextReader::LineNumber() const {
  size_t number = 1;
  for (size_t i = 0; i < pos_ && i < text_.size(); ++i) {
    if (text_[i] == '\n') ++number;
  }
  return number;
}

std::string TextReader::CurrentLine() const {
  // The search starts before the position, so a reader standing on a line feed still reports the
  // line which that line feed ends. Position 0 is handled apart because pos_ - 1 would wrap
  // around.
  const size_t before = pos_ == 0 ? std::string_view::npos : text_.rfind('\n', pos_ - 1);
  const size_t start = before == std::string_view::npos ? 0 : before + 1;
  return std::string(text_.substr(start, LineEnd() - start));
}

}  // namespace quibrel
