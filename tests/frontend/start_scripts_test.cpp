// The start scripts: the shell quoting of the program's path, the exact bytes of the three
// scripts, and a real shell running a script for a path full of shell characters.
#include "frontend/start_scripts.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/temp_dir.h"

namespace quibrel::testing {
namespace {

// Inside single quotes the shell takes every character literally except the quote itself. Each
// embedded quote therefore closes the string, adds an escaped quote and opens it again: o'neil
// becomes 'o'\''neil'. An empty text still gives '' so that it remains one word.
TEST(ShellSingleQuoteTest, QuotesEverythingAndSpellsEmbeddedQuotesOut) {
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/quibrel/quibrel", "'/opt/quibrel/quibrel'"},
      {"", "''"},
      {"/home/me/TV grabber/quibrel", "'/home/me/TV grabber/quibrel'"},
      {"/home/o'neil/quibrel", "'/home/o'\\''neil/quibrel'"},
      {"''", "''\\'''\\'''"},
      {"/a/$HOME `id` \\n;&|*?\"<>", "'/a/$HOME `id` \\n;&|*?\"<>'"},
      {"/a/line\nfeed", "'/a/line\nfeed'"},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(ShellSingleQuote(text), quoted) << text;
}

TEST(StartScriptsTest, WritesTheThreeScriptsExactlyAndRewritesThemKeepingTheirMode) {
  TempDir dir;
  // WriteStartScripts takes no directory and writes into the current one, so the test has to move
  // there first.
  ScopedCurrentDir inside(dir.Path());
  WriteStartScripts("/home/o'neil/TV grabber/quibrel");
  EXPECT_EQ(dir.Read("run.sh"), "'/home/o'\\''neil/TV grabber/quibrel' -ns\n");
  EXPECT_EQ(dir.Read("grab.sh"), "'/home/o'\\''neil/TV grabber/quibrel' /Grab -ns\n");
  EXPECT_EQ(dir.Read("silent.sh"), "'/home/o'\\''neil/TV grabber/quibrel' /Grab /Silent -ns\n");

  ASSERT_EQ(::chmod(dir.File("grab.sh").c_str(), 0755), 0);
  dir.Write("silent.sh", "something else entirely\n");
  // The new path is shorter than the first, so any tail left of the old run.sh would show in the
  // exact comparison. grab.sh was made executable above and must still be so after the rewrite.
  WriteStartScripts("/opt/quibrel");
  EXPECT_EQ(dir.Read("run.sh"), "'/opt/quibrel' -ns\n");
  EXPECT_EQ(dir.Read("silent.sh"), "'/opt/quibrel' /Grab /Silent -ns\n");
  struct stat info {};
  ASSERT_EQ(::stat(dir.File("grab.sh").c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0755u);
}

// The directory name holds both kinds of quote, a variable, a semicolon and backticks, and the
// program name a space. Any of them read by the shell would change the called path or split it
// into several words.
TEST(StartScriptsTest, TheShellRunsTheOneProgramPathWithTheSwitches) {
  TempDir dir;
  const std::string programDir = dir.File("it's a \"TV\" $dir; `x`");
  ASSERT_EQ(::mkdir(programDir.c_str(), 0755), 0);
  const std::string program = programDir + "/quib rel";
  // A stand-in program that records how it was called.
  dir.Write("it's a \"TV\" $dir; `x`/quib rel",
            "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > \"$(dirname \"$0\")/called\"\n");
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  {
    ScopedCurrentDir inside(programDir);
    WriteStartScripts(program);
  }
  for (const auto& [script, arguments] : {std::pair{"run.sh", "-ns|"},
                                          {"grab.sh", "/Grab|-ns|"},
                                          {"silent.sh", "/Grab|/Silent|-ns|"}}) {
    // The directory needs the same quoting to survive this command line. A failing cd skips the
    // script and gives a nonzero status.
    const std::string command = "cd " + ShellSingleQuote(programDir) + " && /bin/sh " + script;
    ASSERT_EQ(std::system(command.c_str()), 0) << script;
    EXPECT_EQ(dir.Read("it's a \"TV\" $dir; `x`/called"), program + "|" + arguments) << script;
  }
}

}  // namespace
}  // namespace quibrel::testing
