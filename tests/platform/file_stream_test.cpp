#include "platform/file_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "common/temp_dir.h"
#include "platform/exceptions.h"

namespace quibrel {
namespace {

using testing::TempDir;

unsigned PermissionsOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

TEST(FileStreamTest, CreateMakesANewFileOrEmptiesAnOldOne) {
  TempDir dir;
  {
    TFileStream stream(dir.File("new.txt"), TFileMode::fmCreate, 0600);
    stream.Write("abc");
  }
  EXPECT_EQ(dir.Read("new.txt"), "abc");
  EXPECT_EQ(PermissionsOf(dir.File("new.txt")), 0600u);

  dir.Write("old.txt", "a much longer old content");
  { TFileStream stream(dir.File("old.txt"), TFileMode::fmCreate); }
  EXPECT_EQ(dir.Read("old.txt"), "");
}

TEST(FileStreamTest, SmallAndLargeWritesArriveInOrderAcrossTheBuffer) {
  TempDir dir;
  std::string expected;
  {
    TFileStream stream(dir.File("out.bin"), TFileMode::fmCreate);
    for (int i = 0; i < 100000; ++i) {
      const char byte = static_cast<char>(i % 251);
      stream.Write(&byte, 1);
      expected += byte;
    }
    EXPECT_EQ(stream.Size(), 100000);
    const std::string large(3 * TFileStream::kBufferSize + 7, 'L');
    stream.Write(large);
    expected += large;
    stream.Write(std::string_view("\0tail", 5));
    expected.append("\0tail", 5);
    EXPECT_EQ(stream.Size(), static_cast<int64_t>(expected.size()));
  }
  EXPECT_EQ(dir.Read("out.bin"), expected);

  TFileStream reader(dir.File("out.bin"), TFileMode::fmOpenRead);
  EXPECT_EQ(reader.Size(), static_cast<int64_t>(expected.size()));
  EXPECT_EQ(reader.ReadAll(), expected);
}

TEST(FileStreamTest, BufferedBytesReachTheFileWhileAnExceptionUnwinds) {
  TempDir dir;
  try {
    TFileStream stream(dir.File("partial.xml"), TFileMode::fmCreate);
    stream.Write("<tv>");
    throw std::runtime_error("grab failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(dir.Read("partial.xml"), "<tv>");
}

TEST(FileStreamTest, OpenFailuresNameTheFileAndTheReason) {
  TempDir dir;
  const std::string missingDir = dir.File("no-such-dir/data.xml");
  try {
    TFileStream stream(missingDir, TFileMode::fmCreate);
    FAIL() << "created";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + missingDir + "\". No such file or directory");
    EXPECT_STREQ(e.ClassName(), "EFCreateError");
  }
  const std::string missingFile = dir.File("missing.txt");
  try {
    TFileStream stream(missingFile, TFileMode::fmOpenRead);
    FAIL() << "opened";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + missingFile + "\". No such file or directory");
  }
}

TEST(FileStreamTest, AFullDeviceRaisesWriteErrorOnceAndTheDestructorStaysQuiet) {
  {
    TFileStream doomed("/dev/full", TFileMode::fmCreate);
    doomed.Write("lost in the destructor, which must not throw");
  }
  TFileStream stream("/dev/full", TFileMode::fmCreate);
  stream.Write("buffered");
  try {
    stream.Flush();
    FAIL() << "flushed";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Cannot write to file \"/dev/full\". No space left on device");
  }
  // A write too large for the buffer goes straight to the file and fails at once.
  EXPECT_THROW(stream.Write(std::string(TFileStream::kBufferSize, 'x')), EWriteError);
  stream.Write("again");
  EXPECT_THROW(stream.Close(), EWriteError);
  EXPECT_THROW(stream.Write("after close"), EWriteError);
}

}  // namespace
}  // namespace quibrel
