#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/temp_dir.h"
#include "platform/exceptions.h"

namespace quibrel {
namespace {

using testing::TempDir;

// Each odd line sets up one lookup below. [Options] occurs twice so that its parts have to be
// merged, and [XML] and [xml] differ only in case and hold different AddSeconds values. Both LF
// and CR LF endings occur, and a section name and a key carry blanks that have to be trimmed.
// Changing a line here changes what several tests expect.
const char kSample[] =
    "Stray=before any section\n"
    "; a comment\n"
    "[Options]\n"
    "  Max Retries = 300  \n"
    "Retry Delay=0x10\n"
    "Channel Colons=\n"
    "Timeouts (ms)=$2710\n"
    "Bad=12a\n"
    "Dup=first\n"
    "Dup=second\n"
    "Eq=a=b\n"
    "no equals sign here\n"
    "[ XML ]\r\n"
    "Save Log=true\r\n"
    "Two=2\n"
    "Zero=0\n"
    "AddSeconds=0\n"
    " \t;AddFilm=1\n"
    "[xml]\n"
    "AddSeconds=1\n"
    "[Options]\n"
    "Late=merged\n";

TEST(MemIniFileTest, ReadsTextsAsWritten) {
  const TMemIniFile ini = TMemIniFile::FromText("QUIBREL.ini", kSample);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // The text "default" is no value in the sample, so getting it back proves that the entry was not
  // found. Of two equal keys the first wins, a value starts after the first equals sign, and
  // section and key names are matched with their case. An entry before the first section cannot be
  // reached, not even through an empty section name.
  const Case cases[] = {
      {"Options", "Max Retries", "300"},
      {"Options", "Channel Colons", ""},  // empty, not the default
      {"Options", "Dup", "first"},
      {"Options", "Eq", "a=b"},
      {"Options", "Late", "merged"},
      {"Options", "Stray", "default"},
      {"", "Stray", "default"},
      {"Options", "no equals sign here", "default"},
      {"options", "Max Retries", "default"},
      {"Options", "max retries", "default"},
      {"XML", "AddFilm", "default"},
      {"xml", "AddSeconds", "1"},
      {"Proxy", "Server", "default"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.expected)
        << "[" << c.section << "] " << c.key;
  }
}

// A UTF-8 byte-order mark is passed over at the very start only; the text written has none.
TEST(MemIniFileTest, AByteOrderMarkAtTheStartIsPassedOver) {
  const TMemIniFile ini = TMemIniFile::FromText(
      "QUIBREL.ini", "\xEF\xBB\xBF[Options]\nMax Retries=7\n\xEF\xBB\xBF[XML]\nAddFilm=1\n");
  EXPECT_EQ(ini.ReadInteger("Options", "Max Retries", 3), 7);
  // Further on it is no section header, so the entry after it stays in the section before.
  EXPECT_EQ(ini.ReadString("XML", "AddFilm", "default"), "default");
  EXPECT_EQ(ini.ToText(), "[Options]\nMax Retries=7\nAddFilm=1\n\n");
}

TEST(MemIniFileTest, ReadsIntegersAndBooleansWithTheirDefaults) {
  const TMemIniFile ini = TMemIniFile::FromText("QUIBREL.ini", kSample);
  EXPECT_EQ(ini.ReadInteger("Options", "Max Retries", 3), 300);
  // Integers may be written in hexadecimal with either prefix: 0x10 is 16, and $2710 is 2*4096 +
  // 7*256 + 1*16 = 10000.
  EXPECT_EQ(ini.ReadInteger("Options", "Retry Delay", 1000), 16);
  EXPECT_EQ(ini.ReadInteger("Options", "Timeouts (ms)", 1), 10000);
  // An empty value and a malformed one give the default, just as a missing key does.
  EXPECT_EQ(ini.ReadInteger("Options", "Channel Colons", 7), 7);
  EXPECT_EQ(ini.ReadInteger("Options", "Bad", 7), 7);
  EXPECT_EQ(ini.ReadInteger("Options", "Missing", -7), -7);

  struct Case {
    const char* key;
    bool defaultValue;
    bool expected;
  };
  // A boolean is read as an integer, and anything but zero is true. The word "true" is no integer,
  // so Save Log gives whichever default was passed; AddFilm does the same because its line, after
  // a blank and a tab, starts with a semicolon and is a comment.
  const Case cases[] = {
      {"Save Log", false, false}, {"Save Log", true, true},    {"Two", false, true},
      {"Zero", true, false},      {"AddSeconds", true, false}, {"AddFilm", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadBool("XML", c.key, c.defaultValue), c.expected)
        << c.key << " with default " << c.defaultValue;
  }
}

TEST(MemIniFileTest, SaveKeepsUnknownEntriesInPlaceAndOwnerOnlyPermissions) {
  TempDir dir;
  const std::string path = dir.File("QUIBREL.ini");
  dir.Write("QUIBREL.ini",
            "; saved by hand\n"
            "[Options]\n"
            "Output File=old.xml\n"
            "Unknown=kept\n"
            "[xml]\n"
            "AddSeconds=1\n"
            "[XML]\n"
            "Force Sort=1\n");
  // The file starts out readable and writable by everyone, so the 0600 found at the end can only
  // come from UpdateFile.
  chmod(path.c_str(), 0666);

  TMemIniFile ini(path);
  // An existing key is replaced where it stands, a new key goes to the end of its section, and a
  // new section goes to the end of the file. The write to [XML] must leave the AddSeconds of [xml]
  // alone.
  ini.WriteString("Options", "Output File", "/home/me/data.xml");
  ini.WriteInteger("Options", "Max Retries", 44);
  ini.WriteInteger("Options", "Retry Delay", -1);
  ini.WriteBool("XML", "AddSeconds", true);
  ini.WriteBool("XML", "AddFilm", false);
  ini.WriteString("Proxy", "Password", "secret");
  // Nothing reaches the disk before UpdateFile.
  EXPECT_EQ(dir.Read("QUIBREL.ini").substr(0, 15), "; saved by hand");
  ini.UpdateFile(0600);

  // Comment lines are not kept by a save, and a blank line follows each section.
  EXPECT_EQ(dir.Read("QUIBREL.ini"),
            "[Options]\n"
            "Output File=/home/me/data.xml\n"
            "Unknown=kept\n"
            "Max Retries=44\n"
            "Retry Delay=-1\n"
            "\n"
            "[xml]\n"
            "AddSeconds=1\n"
            "\n"
            "[XML]\n"
            "Force Sort=1\n"
            "AddSeconds=1\n"
            "AddFilm=0\n"
            "\n"
            "[Proxy]\n"
            "Password=secret\n"
            "\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const TMemIniFile reread(path);
  EXPECT_EQ(reread.ToText(), ini.ToText());
}

// A line break in a section name, a key or a value would let the text add lines of its own to
// the file, so the writers refuse it, whoever calls them, and the object stays as it was.
TEST(MemIniFileTest, WritersRefuseLineBreaksAndLeaveTheObjectAsItWas) {
  TempDir dir;
  dir.Write("QUIBREL.ini", "[EMail]\nEMail SMTP Server=smtp.example.com\nEMail XML=1\n\n");
  TMemIniFile ini(dir.File("QUIBREL.ini"));
  const std::string before = ini.ToText();
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // The breaks are tried in the value, the key and the section, as LF and as a lone CR, since each
  // of these texts is written into a line of the file.
  const Case cases[] = {
      {"EMail", "EMail SMTP Server", "smtp.example.com\n[Options]\nOutput File=x.xml"},
      {"EMail", "EMail SMTP Server", "cr\ronly"},
      {"EMail", "EMail SMTP Server", "\n"},
      {"EMail", "New\nKey", "v"},
      {"EMail]\n[Options", "Output File", "x.xml"},
      {"Proxy\r", "Server", "host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + "/" + c.value);
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EWriteError);
    EXPECT_EQ(ini.ToText(), before);
  }
  EXPECT_THROW(ini.WriteInteger("EMail", "Bad\nKey", 1), EWriteError);
  EXPECT_THROW(ini.WriteBool("EMail\n", "EMail XML", false), EWriteError);
  // The starting text already has the layout that a save produces, so after nothing but refused
  // writes the file must come out byte for byte the same.
  ini.UpdateFile(0600);
  EXPECT_EQ(dir.Read("QUIBREL.ini"), before);

  // What the reader hands out can always be written back: a carriage return inside a line,
  // which does not end the line, reads as a blank.
  TMemIniFile read = TMemIniFile::FromText("QUIBREL.ini", "[Proxy\rOne]\nServer=a\rb\r\n");
  EXPECT_EQ(read.ReadString("Proxy One", "Server", ""), "a b");
  // Writing back what was just read must not raise EWriteError, which it would if the carriage
  // return had come through.
  read.WriteString("Proxy One", "Server", read.ReadString("Proxy One", "Server", ""));
  EXPECT_EQ(read.ToText(), "[Proxy One]\nServer=a b\n\n");
}

TEST(MemIniFileTest, AMissingFileIsEmptyAndTheFirstSaveCreatesIt) {
  TempDir dir;
  TMemIniFile ini(dir.File("QUIBREL.ini"));
  EXPECT_EQ(ini.ToText(), "");
  EXPECT_EQ(ini.ReadInteger("Options", "Max Retries", 3), 3);
  ini.WriteString("Options", "Channel Colons", " ");
  ini.UpdateFile(0600);
  EXPECT_EQ(dir.Read("QUIBREL.ini"), "[Options]\nChannel Colons= \n\n");
  // The trimming turns the saved blank into an empty value.
  EXPECT_EQ(TMemIniFile(dir.File("QUIBREL.ini")).ReadString("Options", "Channel Colons", ":"), "");

  // Only the file itself is created by a save; a missing directory makes it fail.
  EXPECT_THROW(TMemIniFile(dir.File("no-dir/QUIBREL.ini")).UpdateFile(), EFCreateError);
}

}  // namespace
}  // namespace quibrel
