// The document layout made by the writer's primitives, and the writer's file handling.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/privileges.h"
#include "common/temp_dir.h"
#include "platform/exceptions.h"
#include "xmltv/UXMLTV.h"
#include "xmltv_test_support.h"

namespace quibrel {
namespace {

using namespace std::string_literals;
using testing::kDeclaration;
using testing::Lines;
using testing::PrimitiveXMLTV;
using testing::TempDir;

TEST(XMLTVWriterTest, FreshWriterLeavesOnlyTheDeclaration) {
  TempDir dir;
  {
    TXMLTV writer(dir.File("out.xml"));
    writer.Finish();
    EXPECT_THROW(testing::AddEmptyTV(writer), EWriteError);  // nothing goes after the end
  }
  const std::string document = dir.Read("out.xml");
  EXPECT_EQ(document, kDeclaration);
  EXPECT_EQ(document.size(), 43u);
}

TEST(XMLTVWriterTest, ChannelAndProgrammeLayout) {
  TempDir dir;
  {
    PrimitiveXMLTV writer(dir.File("out.xml"));
    writer.OpenTagAttrs(ttTV, "date=\"20050305\"");
    writer.OpenTagAttrs(ttChannel, "id=\"bbc1\"");
    writer.OpenTag(ttDisplayName);
    writer.WriteText("BBC One");
    writer.CloseTag();
    writer.CloseTag();
    writer.OpenTagAttrs(ttProgramme, "start=\"1\" channel=\"bbc1\"");
    writer.OpenTag(ttTitle);
    writer.WriteText("News");
    writer.CloseTag();
    writer.EmptyTag(ttPreviouslyShown);
    writer.OpenTagAttrs(ttRating, "system=\"BBFC\"");
    writer.OpenTag(ttValue);
    writer.WriteText("PG");
    writer.Finish();
  }
  const std::vector<std::string> expected = {
      kDeclaration,
      "<tv date=\"20050305\">",
      "  <channel id=\"bbc1\">",
      "    <display-name>BBC One</display-name>",
      "  </channel>",
      "  <programme start=\"1\" channel=\"bbc1\">",
      "    <title>News</title>",
      "    <previously-shown/>",
      "    <rating system=\"BBFC\">",
      "      <value>PG</value>",
      "    </rating>",
      "  </programme>",
      "</tv>",
  };
  EXPECT_EQ(Lines(dir.Read("out.xml")), expected);
}

// Each level indents by two blanks; an end tag on a line of its own has its start tag's
// indentation, and one whose element holds only an empty element follows that element.
TEST(XMLTVWriterTest, IndentationByDepth) {
  const TXMLTVTag nested[] = {ttTV, ttProgramme, ttCredits, ttActor, ttVideo, ttRating};
  TempDir dir;
  {
    PrimitiveXMLTV writer(dir.File("out.xml"));
    for (TXMLTVTag tag : nested) writer.OpenTag(tag);
    EXPECT_EQ(writer.Depth(), 6);
    writer.EmptyTagAttrs(ttSubtitles, "type=\"teletext\"");
    EXPECT_EQ(writer.Depth(), 6);
    writer.Finish();
  }
  const std::vector<std::string> expected = {
      kDeclaration,
      "<tv>",
      "  <programme>",
      "    <credits>",
      "      <actor>",
      "        <video>",
      "          <rating>",
      "            <subtitles type=\"teletext\"/></rating>",
      "        </video>",
      "      </actor>",
      "    </credits>",
      "  </programme>",
      "</tv>",
  };
  EXPECT_EQ(Lines(dir.Read("out.xml")), expected);
}

TEST(XMLTVWriterTest, EndTagPlacement) {
  TempDir dir;
  {
    PrimitiveXMLTV writer(dir.File("out.xml"));
    writer.OpenTag(ttTV);
    writer.OpenTag(ttProgramme);  // no content at all
    writer.CloseTag();
    writer.OpenTag(ttProgramme);  // only empty children
    writer.EmptyTag(ttPreviouslyShown);
    writer.EmptyTag(ttPreviouslyShown);
    writer.CloseTag();
    writer.OpenTag(ttProgramme);  // a child element, then an empty one
    writer.OpenTag(ttTitle);
    writer.CloseTag();
    writer.EmptyTag(ttPreviouslyShown);
    writer.CloseTag();
    writer.Finish();
  }
  const std::vector<std::string> expected = {
      kDeclaration,
      "<tv>",
      "  <programme></programme>",
      "  <programme>",
      "    <previously-shown/>",
      "    <previously-shown/></programme>",
      "  <programme>",
      "    <title></title>",
      "    <previously-shown/>",
      "  </programme>",
      "</tv>",
  };
  EXPECT_EQ(Lines(dir.Read("out.xml")), expected);
}

TEST(XMLTVWriterTest, TextIsEscapedAndItsLineFeedsAreNotIndented) {
  TempDir dir;
  {
    PrimitiveXMLTV writer(dir.File("out.xml"));
    writer.OpenTag(ttTV);
    writer.OpenTag(ttDesc);
    writer.WriteText("Tom &amp; Jerry & <Friends>\x01\n\"Quote\" 'it'\x0B \xE9\x80\xFF");
    writer.Finish();
  }
  EXPECT_EQ(dir.Read("out.xml"), kDeclaration +
                                     "\n<tv>\n  <desc>Tom &amp;amp; Jerry &amp; &lt;Friends&gt;\n"
                                     "\"Quote\" 'it' \xE9\x80\xFF</desc>\n</tv>"s);
}

TEST(XMLTVWriterTest, CloseWithNothingOpenRaisesAndWritesNothing) {
  TempDir dir;
  {
    PrimitiveXMLTV writer(dir.File("out.xml"));
    try {
      writer.CloseTag();
      ADD_FAILURE() << "CloseTag raised nothing";
    } catch (const EXMLTVException& e) {
      EXPECT_STREQ(e.what(), "Can't close tag, no tags are open");
      EXPECT_STREQ(e.ClassName(), "EXMLTVException");
    }
    writer.OpenTag(ttTV);  // still usable
    writer.Finish();
  }
  EXPECT_EQ(dir.Read("out.xml"), kDeclaration + "\n<tv></tv>"s);
}

TEST(XMLTVWriterTest, AnExistingFileIsEmptied) {
  TempDir dir;
  dir.Write("out.xml", std::string(100000, 'x'));
  {
    TXMLTV writer(dir.File("out.xml"));
    writer.Finish();
  }
  EXPECT_EQ(dir.Read("out.xml"), kDeclaration);
}

TEST(XMLTVWriterTest, AFileThatCannotBeCreatedRaisesEFCreateError) {
  TempDir dir;
  const std::string fileName = dir.File("missing/out.xml");
  try {
    TXMLTV writer(fileName);
    ADD_FAILURE() << "the writer was made";
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find(fileName), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find(std::strerror(ENOENT)), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(dir.Exists("missing"));
}

// A device that refuses every write: the failure reaches the caller as EWriteError once the
// stream's buffer is written out, the writer stays consistent, Finish reports that the end of
// the document did not reach the device either, and releasing it raises nothing.
TEST(XMLTVWriterTest, AFailedWriteIsReportedAndReleaseStillSucceeds) {
  auto writer = std::make_unique<TXMLTV>("/dev/full");
  testing::AddEmptyTV(*writer);
  writer->AddProgramme("1", "2", "c");
  const std::string text(4096, 'x');
  bool failed = false;
  for (int i = 0; i < 64 && !failed; ++i) {
    try {
      writer->AddDesc(text);
    } catch (const EWriteError&) {
      failed = true;
    }
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(writer->Depth(), 3);
  EXPECT_THROW(writer->Finish(), EWriteError);
  writer.reset();
}

// The document replaces the file only once it is whole: until Finish the old file is there
// unchanged, and a writer released unfinished leaves it so and takes its part away. The
// new document keeps the replaced file's permissions, and its owner where the process may set
// it (as root); a document with no file before it is readable by all (less the umask).
TEST(XMLTVWriterTest, TheFileIsReplacedOnlyByAWholeDocument) {
  TempDir dir;
  dir.Write("out.xml", "the previous document");
  const bool root = testing::RunningAsRoot();
  if (root) {
    ASSERT_EQ(chown(dir.File("out.xml").c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(chmod(dir.File("out.xml").c_str(), 0640), 0);
  {
    TXMLTV writer(dir.File("out.xml"));
    testing::AddEmptyTV(writer);
    writer.AddProgramme("1", "2", "c");
    writer.AddTitle("Cut sh");
  }
  EXPECT_EQ(dir.Read("out.xml"), "the previous document");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
  {
    TXMLTV writer(dir.File("out.xml"));
    testing::AddEmptyTV(writer);
    writer.AddProgramme("1", "2", "c");
    EXPECT_EQ(dir.Read("out.xml"), "the previous document");
    writer.Finish();
  }
  EXPECT_EQ(dir.Read("out.xml"),
            kDeclaration + "\n"s + testing::kEmptyTvTag +
                "\n  <programme start=\"1\" stop=\"2\" channel=\"c\"></programme>"
                "\n</tv>");
  struct stat info {};
  ASSERT_EQ(stat(dir.File("out.xml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  }

  {
    TXMLTV writer(dir.File("new.xml"));
    testing::AddEmptyTV(writer);
    writer.Finish();
  }
  const mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(stat(dir.File("new.xml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u & ~mask);
}

// Only Finish puts a document in place: a writer released without it, also while an exception
// unwinds past it, leaves the previous file byte for byte and takes its own part away.
TEST(XMLTVWriterTest, AWriterReleasedWithoutFinishLeavesThePreviousFile) {
  TempDir dir;
  const std::string previous = kDeclaration + "\r\n<tv>\0\xe9</tv>\n"s;
  dir.Write("out.xml", previous);
  for (const bool unwinding : {true, false}) {
    SCOPED_TRACE(unwinding ? "released while an exception unwinds" : "released");
    try {
      TXMLTV writer(dir.File("out.xml"));
      testing::AddEmptyTV(writer);
      writer.AddProgramme("1", "2", "c");
      writer.AddTitle(std::string(2 * TFileStream::kBufferSize, 'x'));
      if (unwinding) throw EXMLTVException("the grab failed");
    } catch (const EXMLTVException& e) {
      EXPECT_EQ(e.Message(), "the grab failed");
    }
    const std::string after = dir.Read("out.xml");
    EXPECT_TRUE(after == previous) << "out.xml now holds " << after.size() << " bytes";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

}  // namespace
}  // namespace quibrel
