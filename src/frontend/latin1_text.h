// The program's texts are 8-bit ISO-8859-1 strings; Qt's are Unicode. These two conversions are
// the only crossing between them in the windows: every byte maps to the character of the same
// code and back, so an engine text survives a round trip through a control unchanged, and a
// character the user types outside ISO-8859-1 becomes "?". A one-line value also loses its
// line breaks on the way in, because every such value ends up as one line of the settings file.
// Pure functions.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace quibrel {

inline QString ToQString(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToLatin1(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The text with every carriage return and line feed replaced by a blank.
inline std::string WithoutLineBreaks(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// ToLatin1 for a value from a one-line control: what a paste may bring in as a line break
// reaches the engine as a blank.
inline std::string ToLatin1Line(const QString& text) {
  return WithoutLineBreaks(ToLatin1(text));
}

}  // namespace quibrel
