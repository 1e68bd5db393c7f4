// TMemIniFile: an INI-style settings file held in memory.
//
// Reading: a line feed or CR LF ends a line; a carriage return inside a line reads as a blank;
// each line is trimmed of characters of code 32 or below; empty lines and lines starting with ";"
// are ignored; "[name]" starts a section (name trimmed); inside a section "key=value" is an entry
// (both trimmed, split at the first "="); lines before the first section are ignored. Sections and
// keys are case-sensitive. A missing file gives an empty object. Integers are decimal or
// hexadecimal with "0x" or "$"; Booleans are integers (0 false, other true), written as 1 and 0.
// Writing changes the object only: an existing entry keeps its place, a new key is appended to its
// section, a new section to the end. UpdateFile rewrites the whole file atomically: "[name]", its
// entries as "key=value", then an empty line, per section; comments and lines that are no entry are
// not kept. No section, key or value is ever written with a carriage return or a line feed in it:
// the writers raise EWriteError instead and leave the object as it was, so no caller can add lines
// of its own to the file.
// A section that appears twice is one section, its entries in the order of the file; of two
// entries with the same key the first is read and written, the second kept as it was.
// The object is a plain value: it touches the disk only in its constructor and in UpdateFile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quibrel {

class TMemIniFile {
 public:
  // A missing file gives an empty object; anything else at the path that cannot be read raises.
  explicit TMemIniFile(std::string fileName);
  // Parsers take text: the same reading rules, from a string.
  static TMemIniFile FromText(std::string fileName, std::string_view text);

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  int32_t ReadInteger(const std::string& section, const std::string& key,
                      int32_t defaultValue) const;
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  std::string ToText() const;
  // Writes ToText() over the file atomically, with permissions `mode` (less the umask) whatever
  // the replaced file had: a settings file may hold a password.
  void UpdateFile(unsigned mode = 0644) const;

 private:
  TMemIniFile() = default;

  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  void Parse(std::string_view text);
  const std::string* Find(const std::string& section, const std::string& key) const;

  std::string fileName_;
  std::vector<Section> sections_;
};

}  // namespace quibrel
