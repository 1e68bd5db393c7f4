#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "common/file_size_limit.h"
#include "common/privileges.h"
#include "common/temp_dir.h"
#include "platform/exceptions.h"

namespace quibrel {
namespace {

using testing::ScopedCurrentDir;
using testing::ScopedFileSizeLimit;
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

// Run as root, the process may give a file any owner: a replaced file owned by someone else
// keeps that owner and group, and the rule for its permission bits applies.
TEST(FilesTest, AReplacedFileKeepsItsOwnerAndGroup) {
  QUIBREL_SKIP_UNLESS_ROOT();
  TempDir dir;
  struct Case {
    const char* name;
    unsigned mode;
    ModeRule rule;
    unsigned expected;
  };
  for (const Case& c : {Case{"QUIBREL.ini", 0600, ModeRule::kAlways, 0600},
                        Case{"silent.sh", 0644, ModeRule::kKeepReplaced, 0750}}) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    dir.Write(c.name, "old");
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(path.c_str(), 0750), 0);

    WriteFileAtomic(path, "new", c.mode, c.rule);

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, c.expected);
    EXPECT_EQ(dir.Read(c.name), "new");
  }
}

// Something that is not a regular file cannot be replaced by one: a device is written in place
// and stays a device; a file reached through a symbolic link is replaced and the link stays.
TEST(FilesTest, DevicesAreWrittenInPlaceAndLinksAreFollowed) {
  TempDir dir;
  struct stat info {};
  if (testing::RunningAsRoot()) {  // only root may make a device node
    const std::string device = dir.File("null");
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    WriteFileAtomic(device, "data");
    ASSERT_EQ(lstat(device.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }

  std::filesystem::create_directory(dir.File("real"));
  dir.Write("real/data.xml", "old");
  std::filesystem::create_symlink("real/data.xml", dir.File("data.xml"));
  WriteFileAtomic(dir.File("data.xml"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("data.xml")));
  EXPECT_EQ(dir.Read("real/data.xml"), "new");
  EXPECT_EQ(NamesIn(dir.File("real")), std::set<std::string>{"data.xml"});
}

// A temporary file that a save killed before its rename left behind is removed at the next save
// of the same file, once it is older than this process and its process is gone; the temporary
// files of a running process, and names that are not ours, stay.
TEST(FilesTest, TheNextSaveRemovesStaleTemporaryFilesOfItsOwnNaming) {
  TempDir dir;
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string goneTemp = "QUIBREL.ini.tmp-" + std::to_string(gone) + "-0";
  const std::string ownTemp = "QUIBREL.ini.tmp-" + std::to_string(getpid()) + "-7";
  const std::string liveTemp = "QUIBREL.ini.tmp-" + std::to_string(getppid()) + "-0";
  const std::string newTemp = "QUIBREL.ini.tmp-" + std::to_string(gone) + "-1";
  const std::set<std::string> kept = {
      "QUIBREL.ini.tmp-" + std::to_string(gone) + "-0x", "QUIBREL.ini.tmp--0",
      "other.ini.tmp-" + std::to_string(gone) + "-0", liveTemp, newTemp};
  const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const std::string& name : {goneTemp, ownTemp}) {
    dir.Write(name, "half a save");
    std::filesystem::last_write_time(dir.File(name), anHourAgo);
  }
  for (const std::string& name : kept) {
    dir.Write(name, "not ours to remove");
    if (name != newTemp) std::filesystem::last_write_time(dir.File(name), anHourAgo);
  }

  WriteFileAtomic(dir.File("QUIBREL.ini"), "[Options]\n", 0600);

  std::set<std::string> expected = kept;
  expected.insert("QUIBREL.ini");
  EXPECT_EQ(NamesIn(dir.Path()), expected);
}

// A temporary file named with this process's number is a leftover of an earlier process that
// had the number, however new it is, unless this process is writing it now: a second save of the
// same file, while the first is still being written, removes the one and keeps the other.
TEST(FilesTest, ASaveKeepsTheTemporaryFileThisProcessIsWritingAndRemovesOthersOfItsNumber) {
  TempDir dir;
  FileReplacement writing(dir.File("data.xml"), 0644, ModeRule::kAlways);
  ASSERT_EQ(::write(writing.Descriptor(), "first", 5), 5);
  const std::set<std::string> whileWriting = NamesIn(dir.Path());
  ASSERT_EQ(whileWriting.size(), 1u);
  const std::string leftover = "data.xml.tmp-" + std::to_string(getpid()) + "-999999999";
  dir.Write(leftover, "half a save of an earlier process");

  WriteFileAtomic(dir.File("data.xml"), "second");

  std::set<std::string> expected = whileWriting;
  expected.insert("data.xml");
  EXPECT_EQ(NamesIn(dir.Path()), expected);
  writing.Commit();
  EXPECT_EQ(dir.Read("data.xml"), "first");
  EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"data.xml"});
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
