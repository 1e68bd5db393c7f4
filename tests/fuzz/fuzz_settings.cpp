// Fuzz target: the settings file reader.
//
// The input is a settings file. It is read, every setting of the program and every entry the
// text itself seems to name is read as a text, an integer and a Boolean; the file written back
// from the object must read back to the same values and write back to the same text, and the
// values written over it as the program's save writes them must read back unchanged.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "platform/ini_file.h"

using namespace quibrel;

namespace {

using Probe = std::pair<std::string, std::string>;

// The sections and keys the program reads.
const Probe kProgramSettings[] = {
    {"Options", "Output File"},
    {"Options", "Max Retries"},
    {"Options", "Retry Delay"},
    {"Options", "Timeouts (ms)"},
    {"Options", "Channel Colons"},
    {"Options", "No Errors"},
    {"Log", "Log file"},
    {"Log", "Save Log"},
    {"XML", "AddSeconds"},
    {"XML", "ActorFormat"},
    {"XML", "Output Order"},
    {"XML", "Force Sort"},
    {"XML", "Duration for null programs"},
    {"EMail", "EMail Address"},
    {"Proxy", "Server"},
    {"Proxy", "Port"},
    {"Proxy", "Password"},
};

std::string Trim(std::string text) {
  size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) <= 32) ++first;
  size_t last = text.size();
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

// A rough guess of the sections and keys in the text; the reader decides what they really are.
std::vector<Probe> ProbesOf(const std::string& text) {
  std::vector<Probe> probes(std::begin(kProgramSettings), std::end(kProgramSettings));
  std::string section;
  size_t start = 0;
  while (start < text.size() && probes.size() < 64) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = Trim(line.substr(1, line.size() - 2));
    } else if (const size_t eq = line.find('='); eq != std::string::npos) {
      Probe probe(section, Trim(line.substr(0, eq)));
      if (std::find(probes.begin(), probes.end(), probe) == probes.end()) probes.push_back(probe);
    }
  }
  return probes;
}

struct Values {
  std::string text;
  int32_t number;
  bool flag;
  bool operator==(const Values&) const = default;
};

Values Read(const TMemIniFile& ini, const Probe& probe) {
  // A default that no value in a file can be: values are trimmed of bytes below 33.
  static const std::string kAbsent = std::string(1, '\x01') + "default";
  return {ini.ReadString(probe.first, probe.second, kAbsent),
          ini.ReadInteger(probe.first, probe.second, -12345),
          ini.ReadBool(probe.first, probe.second, true)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<Probe> probes = ProbesOf(text);
  try {
    const TMemIniFile first = TMemIniFile::FromText("QUIBREL.ini", text);
    const std::string written = first.ToText();
    const TMemIniFile second = TMemIniFile::FromText("QUIBREL.ini", written);
    FUZZ_CHECK(second.ToText() == written, "writing the file back changes it");

    std::vector<Values> values;
    for (const Probe& probe : probes) {
      values.push_back(Read(first, probe));
      FUZZ_CHECK(Read(second, probe) == values.back(),
                 "[" + probe.first + "] " + probe.second + " reads differently after a save");
    }

    // The save writes every value it read back over a fresh reading of the file.
    TMemIniFile saved = TMemIniFile::FromText("QUIBREL.ini", text);
    for (size_t i = 0; i < probes.size(); ++i) {
      const auto& [section, key] = probes[i];
      // The writers refuse a line break, which none of the program's own keys holds.
      if ((section + key).find_first_of("\r\n") != std::string::npos) continue;
      switch (i % 3) {
        case 0:
          saved.WriteString(section, key, values[i].text);
          break;
        case 1:
          saved.WriteInteger(section, key, values[i].number);
          break;
        default:
          saved.WriteBool(section, key, values[i].flag);
          break;
      }
    }
    const TMemIniFile reread = TMemIniFile::FromText("QUIBREL.ini", saved.ToText());
    for (size_t i = 0; i < probes.size(); ++i) {
      const auto& [section, key] = probes[i];
      // A key the reader never sees as one (empty after trimming, or opening a comment or a
      // section line) cannot be written back faithfully; the program writes only its own keys.
      if (Trim(key) != key || key.empty() || key.front() == ';' || key.front() == '[' ||
          key.find('=') != std::string::npos || Trim(section) != section ||
          section.find_first_of("\r\n") != std::string::npos ||
          key.find_first_of("\r\n") != std::string::npos)
        continue;
      const Values got = Read(reread, probes[i]);
      bool same = false;
      switch (i % 3) {
        case 0:
          same = got.text == Trim(values[i].text) ||
                 values[i].text.find_first_of("\r\n") != std::string::npos;
          break;
        case 1:
          same = got.number == values[i].number;
          break;
        default:
          same = got.flag == values[i].flag;
          break;
      }
      FUZZ_CHECK(same, "[" + section + "] " + key + " does not read back as it was saved");
    }
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, std::string("the settings reader raised: ") + error.what());
  }
  return 0;
}
