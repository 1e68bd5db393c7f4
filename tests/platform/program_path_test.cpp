#include "platform/program_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "common/temp_dir.h"

namespace quibrel {
namespace {

TEST(ProgramPathTest, SplitsAtTheLastSlash) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  };
  const Case cases[] = {
      {"/opt/quibrel/quibrel", "/opt/quibrel/", "quibrel"},
      {"./quibrel", "./", "quibrel"},
      {"quibrel", "", "quibrel"},
      {"/quibrel", "/", "quibrel"},
      {"dir/", "dir/", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.directory) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
  }
}

TEST(ProgramPathTest, ProgramDirectoryComesFromTheStartPath) {
  SetProgramPath("../bin/quibrel");
  EXPECT_EQ(ProgramPath(), "../bin/quibrel");
  EXPECT_EQ(ProgramDirectory(), "../bin/");
  // Started by a bare command name: no directory part, so the current directory stays.
  SetProgramPath("quibrel");
  EXPECT_EQ(ProgramDirectory(), "");
}

// The path the program was started by, made absolute and never resolved: a link in a program
// directory stays the program, a relative path is taken from the current directory, and a bare
// name is found on PATH as the shell found it.
TEST(ProgramPathTest, StartedProgramPathIsAbsoluteWithLinksKept) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.File("prog dir"));
  // The link stands for a program directory that holds a link to a shared build: this binary.
  std::filesystem::create_symlink(RunningProgramFullPath(), dir.File("prog dir/quibrel"));
  dir.Write("prog dir/quibrel-other", "#!/bin/sh\n");
  ASSERT_EQ(chmod(dir.File("prog dir/quibrel-other").c_str(), 0755), 0);

  EXPECT_EQ(StartedProgramPath(dir.File("prog dir/quibrel")), dir.File("prog dir/quibrel"));
  {
    testing::ScopedCurrentDir inside(dir.File("prog dir"));
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(StartedProgramPath("./quibrel"), here + "/quibrel");
    EXPECT_EQ(StartedProgramPath("../prog dir/quibrel"), here + "/../prog dir/quibrel");
  }

  const char* saved = std::getenv("PATH");
  const std::optional<std::string> previous =
      saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
  // An entry without the name is passed over; a program of that name that is not this one is
  // not taken for it.
  setenv("PATH", ("/nonexistent:" + dir.File("prog dir")).c_str(), 1);
  EXPECT_EQ(StartedProgramPath("quibrel"), dir.File("prog dir/quibrel"));
  EXPECT_EQ(StartedProgramPath("quibrel-other"), RunningProgramFullPath());
  EXPECT_EQ(StartedProgramPath(""), RunningProgramFullPath());
  if (previous) {
    setenv("PATH", previous->c_str(), 1);
  } else {
    unsetenv("PATH");
  }
}

TEST(ProgramPathTest, RunningProgramIsThisTestBinary) {
  const std::string path = RunningProgramFullPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(ExtractFileName(path), "test_platform");
}

}  // namespace
}  // namespace quibrel
