#include "platform/ini_file.h"

#include <algorithm>

#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/int_conv.h"

namespace quibrel {

namespace {

std::string_view Trim(std::string_view text) {
  auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// A line break would end the entry early and let the rest of the text stand as lines of its
// own: a section, or a key the file would then hold twice. The message never shows the value,
// which may be the proxy password.
void RefuseLineBreaks(const std::string& section, const std::string& key,
                      const std::string& value) {
  if (HasLineBreak(section) || HasLineBreak(key)) {
    throw EWriteError("A settings section or key cannot hold a line break");
  }
  if (HasLineBreak(value)) {
    throw EWriteError("The value of \"" + key + "\" in section \"" + section +
                      "\" cannot hold a line break");
  }
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  // Only a missing file reads as empty. Anything else at the path that cannot be read as a file
  // (a directory, a file the process may not read) raises, so it is never taken for a new one.
  if (!NothingAt(fileName_)) Parse(ReadFileToString(fileName_));
}

TMemIniFile TMemIniFile::FromText(std::string fileName, std::string_view text) {
  TMemIniFile ini;
  ini.fileName_ = std::move(fileName);
  ini.Parse(text);
  return ini;
}

void TMemIniFile::Parse(std::string_view text) {
  Section* current = nullptr;
  while (!text.empty()) {
    const size_t lineFeed = text.find('\n');
    // A carriage return before the line feed is removed by the trimming. One inside the line
    // reads as a blank: the writers refuse line breaks, so nothing read may hold one.
    std::string raw(lineFeed == std::string_view::npos ? text : text.substr(0, lineFeed));
    std::replace(raw.begin(), raw.end(), '\r', ' ');
    const std::string_view line = Trim(raw);
    text.remove_prefix(lineFeed == std::string_view::npos ? text.size() : lineFeed + 1);

    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string name(Trim(line.substr(1, line.size() - 2)));
      current = nullptr;
      for (Section& section : sections_) {
        if (section.name == name) {
          current = &section;
          break;
        }
      }
      if (current == nullptr) current = &sections_.emplace_back(Section{name, {}});
      continue;
    }
    const size_t equals = line.find('=');
    if (current == nullptr || equals == std::string_view::npos) continue;
    current->entries.emplace_back(std::string(Trim(line.substr(0, equals))),
                                  std::string(Trim(line.substr(equals + 1))));
  }
}

const std::string* TMemIniFile::Find(const std::string& section, const std::string& key) const {
  for (const Section& candidate : sections_) {
    if (candidate.name != section) continue;
    for (const auto& [entryKey, value] : candidate.entries) {
      if (entryKey == key) return &value;
    }
    return nullptr;
  }
  return nullptr;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
  const std::string* value = Find(section, key);
  return value != nullptr ? *value : defaultValue;
}

int32_t TMemIniFile::ReadInteger(const std::string& section, const std::string& key,
                                 int32_t defaultValue) const {
  const std::string* value = Find(section, key);
  return value != nullptr ? StrToIntDef(*value, defaultValue) : defaultValue;
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key,
                           bool defaultValue) const {
  const std::string* value = Find(section, key);
  if (value == nullptr) return defaultValue;
  const std::optional<int32_t> number = TryStrToInt(*value);
  return number ? *number != 0 : defaultValue;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  RefuseLineBreaks(section, key, value);
  Section* target = nullptr;
  for (Section& candidate : sections_) {
    if (candidate.name == section) {
      target = &candidate;
      break;
    }
  }
  if (target == nullptr) target = &sections_.emplace_back(Section{section, {}});
  for (auto& [entryKey, entryValue] : target->entries) {
    if (entryKey == key) {
      entryValue = value;
      return;
    }
  }
  target->entries.emplace_back(key, value);
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string TMemIniFile::ToText() const {
  std::string text;
  for (const Section& section : sections_) {
    text += '[' + section.name + "]\n";
    for (const auto& [key, value] : section.entries) text += key + '=' + value + '\n';
    text += '\n';
  }
  return text;
}

void TMemIniFile::UpdateFile(unsigned mode) const {
  WriteFileAtomic(fileName_, ToText(), mode, ModeRule::kAlways);
}

}  // namespace quibrel
