// QUIBREL.ini: every setting, read once at start-up and written back at shutdown.
//
// One table drives both directions. Each row names the section, the key, the default and the
// field it fills; the field's type decides how the value is read and written. The rows stand in
// the order in which a file written from scratch shows them, and reading follows the same order.
// The file holds the proxy password, so it is only ever written with owner-only permissions.
// A file that could not be read at start-up is never written over.
#include <exception>
#include <new>
#include <string>
#include <variant>

#include "engine/UQBL.h"
#include "platform/exceptions.h"
#include "platform/ini_file.h"

namespace quibrel {
namespace {

constexpr const char* kSettingsFile = "QUIBREL.ini";
constexpr unsigned kSettingsFileMode = 0600;

// Where a setting lives. The alternative decides the value type: a text, a whole number, a
// Boolean, a whole number kept in its low 8 bits, or a text kept as its first character.
using FieldRef = std::variant<std::string*, int32_t*, bool*, uint8_t*, char*>;
using FieldOf = FieldRef (*)(TQBLGrabber&);

enum class Access { kReadWrite, kReadOnly };

struct Setting {
  const char* section;
  const char* key;
  FieldOf field;
  const char* textDefault;  // for texts and characters
  int32_t numberDefault;    // for numbers and Booleans
  Access access = Access::kReadWrite;
  // A second field that the same entry is read into (never written from).
  FieldOf alsoReads = nullptr;
  bool defaultInProgramDir = false;  // the text default is a file in the program's directory
};

#define FIELD(expr) [](TQBLGrabber& g) -> FieldRef { return &g.expr; }

const Setting kSettings[] = {
    {"Options", "Output File", FIELD(FOutputFile), "data.xml", 0, Access::kReadWrite, nullptr,
     true},
    {"Options", "Max Retries", FIELD(FMaxRetries), nullptr, 3},
    {"Options", "Retry Delay", FIELD(FRetryDelay), nullptr, 1000},
    {"Options", "Channel Colons", FIELD(FChannelColon), ":", 0},
    // One setting serves both time-outs; it is saved from the read time-out.
    {"Options", "Timeouts (ms)", FIELD(FHTTP->ReadTimeout), nullptr, 10000, Access::kReadWrite,
     FIELD(FHTTP->ConnectTimeout)},
    {"Options", "No Errors", FIELD(FNoErrors), nullptr, false},
    {"Log", "Log file", FIELD(FLogFile), "log.txt", 0},
    {"Log", "Save Log", FIELD(FSaveLog), nullptr, false},
    {"XML", "AddSeconds", FIELD(FAddSeconds), nullptr, true},
    {"XML", "AddFilm", FIELD(FAddFilm), nullptr, false},
    {"XML", "AddMovie", FIELD(FAddMovie), nullptr, false},
    {"XML", "AddEpisode", FIELD(FAddEpisode), nullptr, false},
    {"XML", "MarkNonRepeats", FIELD(FMarkNonRepeats), nullptr, false},
    {"XML", "ActorFormat", FIELD(FActorFormat), "%0:s - %1:s", 0},
    {"XML", "Strip HTML tags", FIELD(FStripHTML), nullptr, true},
    {"XML", "Add Stars", FIELD(FAddStars), nullptr, false},
    {"XML", "Output Order", FIELD(FOutputOrder), "CAO", 0},
    {"XML", "Reverse Output Order", FIELD(FReverseOrder), nullptr, false},
    // Set by hand only; the save leaves the entry as it is.
    {"XML", "Force Sort", FIELD(FForceSort), nullptr, false, Access::kReadOnly},
    {"XML", "Add production year to description", FIELD(FYearInDesc), nullptr, false},
    {"XML", "Add production year to title", FIELD(FYearInTitle), nullptr, false},
    {"XML", "Split Actors", FIELD(FSplitActors), nullptr, true},
    {"XML", "Duration for null programs", FIELD(FNullDuration), nullptr, 30},
    {"XML", "Ignore TBA", FIELD(FIgnoreTBA), nullptr, false},
    {"EMail", "EMail Address", FIELD(FEMailAddress), "you@example.com", 0},
    {"EMail", "EMail Log", FIELD(FEMailLog), nullptr, false},
    {"EMail", "EMail SMTP Server", FIELD(FSMTPServer), "smtp.example.com", 0},
    {"EMail", "EMail XML", FIELD(FEMailXML), nullptr, false},
    {"Proxy", "Server", FIELD(FHTTP->ProxyParams.ProxyServer), "", 0},
    {"Proxy", "Port", FIELD(FHTTP->ProxyParams.ProxyPort), nullptr, 0},
    {"Proxy", "UserName", FIELD(FHTTP->ProxyParams.ProxyUsername), "", 0},
    {"Proxy", "Password", FIELD(FHTTP->ProxyParams.ProxyPassword), "", 0},
};

#undef FIELD

struct Reader {
  const TMemIniFile& ini;
  const Setting& row;
  const std::string& programDir;

  void operator()(std::string* field) const {
    std::string fallback = row.textDefault;
    if (row.defaultInProgramDir) fallback = programDir + fallback;
    *field = ini.ReadString(row.section, row.key, fallback);
  }
  void operator()(int32_t* field) const {
    *field = ini.ReadInteger(row.section, row.key, row.numberDefault);
  }
  void operator()(bool* field) const {
    *field = ini.ReadBool(row.section, row.key, row.numberDefault != 0);
  }
  void operator()(uint8_t* field) const {
    *field = static_cast<uint8_t>(ini.ReadInteger(row.section, row.key, row.numberDefault));
  }
  void operator()(char* field) const {
    // An empty value gives a blank: the line trimming turns a saved blank into nothing.
    const std::string text = ini.ReadString(row.section, row.key, row.textDefault);
    *field = text.empty() ? ' ' : text[0];
  }
};

struct Writer {
  TMemIniFile& ini;
  const Setting& row;

  void operator()(const std::string* field) const { ini.WriteString(row.section, row.key, *field); }
  void operator()(const int32_t* field) const { ini.WriteInteger(row.section, row.key, *field); }
  void operator()(const bool* field) const { ini.WriteBool(row.section, row.key, *field); }
  void operator()(const uint8_t* field) const { ini.WriteInteger(row.section, row.key, *field); }
  void operator()(const char* field) const {
    ini.WriteString(row.section, row.key, *field == '\0' ? std::string() : std::string(1, *field));
  }
};

// The reason kept for the owner's report. It is never empty: an empty one would read as no
// failure at all.
std::string FailureReason(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return std::string("Out of memory while reading \"") + kSettingsFile + "\"";
  }
  const std::string message = ExceptionMessage(error);
  return message.empty() ? std::string("Unknown failure while reading \"") + kSettingsFile + "\""
                         : message;
}

}  // namespace

void TQBLGrabber::LoadSettings() {
  // A file that is there but cannot be read is the user's, not a new one: the engine runs on
  // the defaults (never on empty fields), keeps the reason for its owner to report, and never
  // writes the file over. Any failure counts, a shortage of memory too: the owner ends the run
  // rather than go on with settings the user did not choose, such as no proxy.
  settingsReadFailure_.clear();
  TMemIniFile ini = TMemIniFile::FromText(kSettingsFile, "");
  try {
    ini = TMemIniFile(kSettingsFile);
  } catch (const std::exception& error) {
    settingsReadFailure_ = FailureReason(error);
  }
  try {
    for (const Setting& row : kSettings) {
      std::visit(Reader{ini, row, programDir_}, row.field(*this));
      if (row.alsoReads) std::visit(Reader{ini, row, programDir_}, row.alsoReads(*this));
    }
  } catch (const std::exception& error) {
    // Settings taken only in part are no more the user's than the defaults are.
    if (settingsReadFailure_.empty()) settingsReadFailure_ = FailureReason(error);
    throw;
  }
}

void TQBLGrabber::SaveSettings() {
  if (!settingsReadFailure_.empty()) return;
  // Loading the file again keeps the entries and sections that no row writes.
  TMemIniFile ini(kSettingsFile);
  for (const Setting& row : kSettings) {
    if (row.access == Access::kReadOnly) continue;
    std::visit(Writer{ini, row}, row.field(*this));
  }
  ini.UpdateFile(kSettingsFileMode);
}

}  // namespace quibrel
