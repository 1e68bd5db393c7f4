#include "platform/program_path.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(ProgramPathTest, RunningProgramIsThisTestBinary) {
  const std::string path = RunningProgramFullPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(ExtractFileName(path), "test_platform");
}

}  // namespace
}  // namespace quibrel
