#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "common/temp_dir.h"
#include "platform/exceptions.h"

namespace quibrel {
namespace {

using testing::ScopedCurrentDir;
using testing::TempDir;

std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

unsigned PermissionsOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// Makes every write beyond `limit` bytes of a file fail with EFBIG while it lives: a real write
// failure that even root cannot bypass.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST(FilesTest, WriteFileAtomicReplacesTheFileWithTheGivenPermissions) {
  TempDir dir;
  const std::string path = dir.File("QUIBREL.ini");
  dir.Write("QUIBREL.ini", "old");
  chmod(path.c_str(), 0666);

  WriteFileAtomic(path, "[Options]\nMax Retries=3\n\n", 0600);

  EXPECT_EQ(dir.Read("QUIBREL.ini"), "[Options]\nMax Retries=3\n\n");
  EXPECT_EQ(PermissionsOf(path), 0600u);
  EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"QUIBREL.ini"});

  // A relative name lands in the current directory.
  ScopedCurrentDir inDir(dir.Path());
  WriteFileAtomic("channels.txt", "");
  EXPECT_TRUE(dir.Exists("channels.txt"));
}

TEST(FilesTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.File("channels.txt");
  dir.Write("channels.txt", "#header\n1 BBC One\n");
  try {
    ScopedFileSizeLimit limit(4096);
    WriteFileAtomic(path, std::string(100000, 'x'));
    FAIL() << "written";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Cannot write file \"" + path + "\". File too large");
  }
  EXPECT_EQ(dir.Read("channels.txt"), "#header\n1 BBC One\n");
  EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"channels.txt"});
}

TEST(FilesTest, WriteFileAtomicFailsOnADirectoryOrAMissingDirectory) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("taken"));
  EXPECT_THROW(WriteFileAtomic(dir.File("taken"), "data"), EWriteError);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken")));
  EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"taken"});

  const std::string missing = dir.File("gone/userchannels.txt");
  try {
    WriteFileAtomic(missing, "12\n");
    FAIL() << "written";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + missing + "\". No such file or directory");
  }
}

TEST(FilesTest, ExistenceReadingAndTheCurrentDirectory) {
  TempDir dir;
  dir.Write("a.txt", std::string("a\0b", 3));
  EXPECT_TRUE(FileExists(dir.File("a.txt")));
  EXPECT_FALSE(FileExists(dir.File("b.txt")));
  EXPECT_FALSE(FileExists(dir.Path()));
  EXPECT_EQ(ReadFileToString(dir.File("a.txt")), std::string("a\0b", 3));
  EXPECT_THROW(ReadFileToString(dir.File("b.txt")), EFOpenError);
  EXPECT_THROW(ReadFileToString(dir.Path()), EReadError);

  const std::string before = GetCurrentDir();
  EXPECT_FALSE(SetCurrentDir(dir.File("b.txt")));
  EXPECT_FALSE(SetCurrentDir(""));
  EXPECT_EQ(GetCurrentDir(), before);
  ASSERT_TRUE(SetCurrentDir(dir.Path()));
  EXPECT_EQ(GetCurrentDir(), std::filesystem::canonical(dir.Path()).string());
  EXPECT_TRUE(FileExists("a.txt"));
  ASSERT_TRUE(SetCurrentDir(before));
}

}  // namespace
}  // namespace quibrel
