#include "platform/files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "common/bounded_child.h"
#include "common/file_size_limit.h"
#include "common/privileges.h"
#include "common/temp_dir.h"
#include "platform/exceptions.h"

namespace quibrel {
namespace {

using testing::BoundedOutcome;
using testing::RunBounded;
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

  WriteFileAtomic(path, "[Options]\nMax Retries=3\n\n", 0600, ModeRule::kAlways);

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

struct Ownership {
  uid_t uid;
  gid_t gid;
  unsigned mode;
  bool operator==(const Ownership&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ownership& o) {
  return out << o.uid << ":" << o.gid << " 0" << std::oct << o.mode << std::dec;
}

Ownership OwnershipOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {static_cast<uid_t>(-1), static_cast<gid_t>(-1), 0};
  return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

unsigned CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Run as root in a directory that belongs to another user, a file made where none was goes to
// the directory's owner and group, with the permission bits it was made with; the directory
// that counts is the file's own, not the current one. A replaced file keeps its own owner.
TEST(FilesTest, ANewFileBelongsToTheOwnerAndGroupOfItsDirectory) {
  QUIBREL_SKIP_UNLESS_ROOT();
  TempDir dir;
  const std::string users = dir.File("user");
  std::filesystem::create_directory(users);
  ASSERT_EQ(chown(users.c_str(), 65534, 65534), 0);
  const unsigned mask = CurrentUmask();
  struct Case {
    const char* name;
    unsigned mode;
    ModeRule rule;
  };
  for (const Case& c : {Case{"QUIBREL.ini", 0600, ModeRule::kAlways},
                        Case{"silent.sh", 0644, ModeRule::kKeepReplaced},
                        Case{"data.xml", 0644, ModeRule::kKeepReplaced}}) {
    SCOPED_TRACE(c.name);
    WriteFileAtomic(users + "/" + c.name, "new", c.mode, c.rule);
    EXPECT_EQ(OwnershipOf(users + "/" + c.name), (Ownership{65534, 65534, c.mode & ~mask}));
  }

  dir.Write("user/log.txt", "root's own");  // made by the test, as root
  {
    ScopedCurrentDir inside(users);
    WriteFileAtomic("channels.txt", "");
    WriteFileAtomic("log.txt", "replaced");
    WriteFileAtomic(dir.File("userchannels.txt"), "");  // in root's directory
  }
  EXPECT_EQ(OwnershipOf(users + "/channels.txt"), (Ownership{65534, 65534, 0644 & ~mask}));
  EXPECT_EQ(OwnershipOf(users + "/log.txt").uid, 0u);
  EXPECT_EQ(OwnershipOf(dir.File("userchannels.txt")).uid, 0u);
}

// A process that may not give a file away (a second user) keeps its own owner and group for the
// files it makes in someone else's directory, and the write succeeds.
TEST(FilesTest, AUserMakingAFileInAnotherUsersDirectoryKeepsItsOwnOwnership) {
  QUIBREL_SKIP_UNLESS_ROOT();  // only root may become the second user
  TempDir dir;
  const std::string shared = dir.File("shared");
  std::filesystem::create_directory(shared);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);  // root's, open to everyone
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    try {
      WriteFileAtomic(shared + "/userchannels.txt", "92\n");
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(OwnershipOf(shared + "/userchannels.txt"),
            (Ownership{65534, 65534, 0644 & ~CurrentUmask()}));
}

// A replaced file keeps its permission bits, whatever mode the caller gives for a new file; only
// a caller that fixes the bits (the settings file, owner-only) has its mode applied every time.
TEST(FilesTest, AReplacedFileKeepsItsPermissionBitsUnlessTheCallerFixesThem) {
  TempDir dir;
  struct Case {
    const char* name;
    unsigned before;  // 0: no file yet
    bool fixed;       // written with ModeRule::kAlways and mode 0600
    unsigned after;
  };
  const unsigned mask = CurrentUmask();
  for (const Case& c :
       {Case{"userchannels.txt", 0664, false, 0664}, Case{"channels.txt", 0600, false, 0600},
        Case{"update servers.txt", 0640, false, 0640}, Case{"new.txt", 0, false, 0644 & ~mask},
        Case{"QUIBREL.ini", 0664, true, 0600}, Case{"fresh.ini", 0, true, 0600 & ~mask}}) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    if (c.before != 0) {
      dir.Write(c.name, "old");
      ASSERT_EQ(chmod(path.c_str(), c.before), 0);
    }
    if (c.fixed) {
      WriteFileAtomic(path, "new", 0600, ModeRule::kAlways);
    } else {
      WriteFileAtomic(path, "new");
    }
    EXPECT_EQ(dir.Read(c.name), "new");
    EXPECT_EQ(PermissionsOf(path), c.after);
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

// A FIFO is written in place like a device, and never holds the save up: with nobody reading it
// the save fails at once, naming the file, instead of waiting for a reader that may never come;
// with a reader the data goes through and the FIFO stays a FIFO.
TEST(FilesTest, AFifoIsWrittenInPlaceOnlyWhileSomebodyReadsIt) {
  TempDir dir;
  const std::string fifo = dir.File("log.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const BoundedOutcome unread = RunBounded(
      [&] {
        try {
          WriteFileAtomic(fifo, "log");
          return std::string("written");
        } catch (const Exception& e) {
          return std::string(e.ClassName()) + ": " + e.Message();
        }
      },
      std::chrono::seconds(10));
  EXPECT_TRUE(unread.finished) << unread.text;
  EXPECT_EQ(unread.text,
            "EFCreateError: Cannot create file \"" + fifo + "\". No such device or address");

  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  WriteFileAtomic(fifo, "log");
  char received[8] = {};
  EXPECT_EQ(read(reader, received, sizeof received), 3);
  EXPECT_STREQ(received, "log");
  close(reader);
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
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

// The largest file that is read: far more than any settings, channel or server file holds.
constexpr off_t kReadCap = off_t{16} << 20;

// Only a regular file is read (a symbolic link to one is followed), and only up to the cap. A
// FIFO is refused at once instead of waiting for a writer, a device instead of being read
// without end; each refusal names the file. Each read runs in a bounded child, so that a read
// that blocks or never ends fails the case instead of the whole run.
TEST(FilesTest, ReadsOnlyARegularFileOfSaneSize) {
  TempDir dir;
  dir.Write("settings.txt", "[Options]\n");
  std::filesystem::create_symlink(dir.File("settings.txt"), dir.File("link.txt"));
  ASSERT_EQ(mkfifo(dir.File("fifo.txt").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.File("zero.txt"));
  for (const auto& [name, size] : {std::pair{"cap.txt", kReadCap}, {"over.txt", kReadCap + 1}}) {
    dir.Write(name, "[Options]\n");
    ASSERT_EQ(truncate(dir.File(name).c_str(), size), 0);  // sparse: no disk space taken
  }
  struct Case {
    const char* name;
    std::string outcome;
  };
  const auto refused = [&dir](const char* name, const char* reason) {
    return "EReadError: Cannot read file \"" + dir.File(name) + "\". " + reason;
  };
  const Case cases[] = {
      {"link.txt", "read 10 bytes"},
      {"cap.txt", "read " + std::to_string(kReadCap) + " bytes"},
      {"fifo.txt", refused("fifo.txt", "It is not a regular file")},
      {"zero.txt", refused("zero.txt", "It is not a regular file")},
      {"over.txt", refused("over.txt", "The file is larger than 16 MiB")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoundedOutcome outcome = RunBounded([&] {
      try {
        return "read " + std::to_string(ReadFileToString(dir.File(c.name)).size()) + " bytes";
      } catch (const Exception& e) {
        return std::string(e.ClassName()) + ": " + e.Message();
      }
    });
    EXPECT_TRUE(outcome.finished) << outcome.text;
    EXPECT_EQ(outcome.text, c.outcome);
  }
  EXPECT_EQ(std::filesystem::status(dir.File("fifo.txt")).type(), std::filesystem::file_type::fifo);
}

}  // namespace
}  // namespace quibrel
