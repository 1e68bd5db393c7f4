#include "frontend/update.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/sample_service.h"
#include "common/temp_dir.h"
#include "frontend/runutils.h"
#include "frontend/shwmsg.h"
#include "platform/files.h"
#include "platform/http_client.h"
#include "platform/program_path.h"

namespace quibrel {
namespace {

using testing::SampleService;
using testing::SharedSampleService;
using testing::TempDir;

const char* const kServersFile = "update servers.txt";
const std::string kRecord = "XMLTV;http://info.example/;notes;2.17L;http://down.example/q.tgz;";
const std::string kFreshList = "http://one.example;\r\nhttp://two.example;\n\xff";

std::vector<std::string> Texts(const MessageBoxRecorder& boxes) {
  std::vector<std::string> texts;
  for (const ShownMsg& shown : boxes.Shown()) texts.push_back(shown.text);
  return texts;
}

std::vector<std::string> Entries(const QComboBox* box) {
  std::vector<std::string> entries;
  for (int i = 0; i < box->count(); ++i) entries.push_back(box->itemText(i).toStdString());
  return entries;
}

// A program directory of its own holding `update servers.txt`, the loopback update server
// answering both requests, a client of our own, and every box and link recorded.
class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousProgramPath_ = ProgramPath();
    SetProgramPath(programDir_.File("quibrel"));
    server_.SetFaults("");
    server_.ClearLog();
    server_.WriteFile("update/XMLTV.txt", kRecord);
    server_.WriteFile("update/servers.txt", kFreshList);
    SetOpenURLRecorderForTesting([this](const std::string& link) { opened_.push_back(link); });
    window_.FHTTP = &http_;
  }
  void TearDown() override {
    SetOpenURLRecorderForTesting(nullptr);
    server_.SetFaults("");
    SetProgramPath(previousProgramPath_);
  }

  // A server list naming the loopback server only.
  void OpenWithServer() {
    programDir_.Write(kServersFile, server_.Url("") + ";");
    window_.Prepare("XMLTV", "2.17L");
  }
  std::string SavedList() const { return programDir_.Read(kServersFile); }
  std::vector<std::string> RequestedPaths() const {
    std::vector<std::string> paths;
    for (const auto& request : server_.RequestLog()) paths.push_back(request.path);
    return paths;
  }

  TempDir programDir_;
  std::string previousProgramPath_;
  SampleService& server_ = SharedSampleService();
  TIdHTTP http_;
  MessageBoxRecorder boxes_;
  std::vector<std::string> opened_;
  TFUpdate window_;
};

// Entries end with ";" and nothing else separates them; one character after the last one is
// ignored, two or more end the reading with an empty entry and the search's failure.
TEST_F(UpdateCheckTest, ServerListIsSplitAtSemicolonsOnly) {
  struct Case {
    std::string content;
    std::vector<std::string> entries;
    std::vector<std::string> messages;
    const char* currentVersion;
  };
  const std::vector<Case> cases = {
      {"http://a.example;http://b.example;\n",
       {"http://a.example", "http://b.example"},
       {},
       "Current version 2.17L"},
      {"http://a.example;\nhttp://b.example;\n",
       {"http://a.example", "\nhttp://b.example"},
       {},
       "Current version 2.17L"},
      {"http://a.example;\r\n",
       {"http://a.example", ""},
       {"Cannot start string search from 0"},
       "Current version:"},
      {"", {}, {}, "Current version 2.17L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    TFUpdate window;
    programDir_.Write(kServersFile, c.content);
    boxes_.Clear();
    window.Prepare("XMLTV", "2.17L");
    EXPECT_EQ(Entries(window.CServer), c.entries);
    EXPECT_EQ(window.CServer->currentIndex(), c.entries.empty() ? -1 : 0);
    EXPECT_EQ(Texts(boxes_), c.messages);
    EXPECT_EQ(window.LCurVer->text().toStdString(), c.currentVersion);
  }
}

TEST_F(UpdateCheckTest, MissingServerListIsReportedAndTheWindowStillOpens) {
  window_.Prepare("XMLTV", "2.17L");
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_NE(boxes_.Shown()[0].text.find(programDir_.File(kServersFile)), std::string::npos)
      << boxes_.Shown()[0].text;
  EXPECT_EQ(window_.CServer->count(), 0);
  EXPECT_EQ(window_.LCurVer->text(), QStringLiteral("Current version:"));

  // With nothing to choose a check fails before any request.
  window_.BCheck->click();
  EXPECT_EQ(Texts(boxes_).back(), "List index out of bounds (-1)");
  EXPECT_TRUE(RequestedPaths().empty());
  EXPECT_TRUE(window_.BCheck->isEnabled());
}

// A server list that is a FIFO is refused at once, as an unreadable list is: reported, and the
// window opens with an empty server box. Should the opening wait for a writer after all, the
// test gives it one after a while, so that the case fails instead of hanging.
TEST_F(UpdateCheckTest, ServerListThatIsAFifoIsReportedAndTheWindowStillOpens) {
  const std::string path = programDir_.File(kServersFile);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::promise<void> done;
  std::thread writer([&path, finished = done.get_future()] {
    if (finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready) return;
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  });
  window_.Prepare("XMLTV", "2.17L");
  done.set_value();
  writer.join();
  EXPECT_EQ(Texts(boxes_), std::vector<std::string>{"Cannot read file \"" + path +
                                                    "\". It is not a regular file"});
  EXPECT_EQ(window_.CServer->count(), 0);
  EXPECT_EQ(window_.LCurVer->text(), QStringLiteral("Current version:"));
}

// A start path without a directory, or a relative one that the engine's change of directory
// has outdated, gives way to the running program's own directory.
TEST_F(UpdateCheckTest, ServerListLiesInTheProgramsDirectory) {
  EXPECT_EQ(UpdateServersPath(), programDir_.File(kServersFile));
  const std::string running = ExtractFilePath(RunningProgramFullPath()) + kServersFile;
  for (const char* startPath : {"quibrel", "./quibrel", "bin/quibrel"}) {
    SetProgramPath(startPath);
    EXPECT_EQ(UpdateServersPath(), running) << startPath;
  }
}

// The list installed with the program names the project's own update server.
TEST_F(UpdateCheckTest, InstalledServerListHoldsTheProjectServer) {
  programDir_.Write(kServersFile,
                    ReadFileToString(std::string(QUIBREL_SOURCE_DIR) + "/data/" + kServersFile));
  window_.Prepare("XMLTV", "2.17L");
  EXPECT_EQ(Entries(window_.CServer), std::vector<std::string>{"http://www.quibrel.org"});
  EXPECT_TRUE(boxes_.Shown().empty());
}

// Field 4 is compared exactly with the running version; the links show fields 2 and 5.
TEST_F(UpdateCheckTest, CheckComparesTheVersionTextExactly) {
  struct Case {
    const char* latest;
    const char* message;
  };
  for (const Case& c : {Case{"2.17L", "No updates available"}, Case{"2.18", "Update available!"},
                        Case{"2.16", "Update available!"}, Case{"2.17l", "Update available!"},
                        Case{"2.17L ", "Update available!"}}) {
    SCOPED_TRACE(c.latest);
    server_.WriteFile("update/XMLTV.txt", std::string("XMLTV;http://info.example/;notes;") +
                                              c.latest +
                                              ";http://down.example/q.tgz;ignored after the fifth");
    OpenWithServer();
    boxes_.Clear();
    window_.BCheck->click();
    EXPECT_EQ(Texts(boxes_), std::vector<std::string>{c.message});
    EXPECT_EQ(window_.LLatVer->text().toStdString(), std::string("Latest version ") + c.latest);
    EXPECT_EQ(window_.EInfo->text(), QStringLiteral("http://info.example/"));
    EXPECT_EQ(window_.EDown->text(), QStringLiteral("http://down.example/q.tgz"));
  }
}

// The fresh list replaces the file byte for byte; the box keeps the list it was opened with.
TEST_F(UpdateCheckTest, CheckSavesTheFreshServerListExactly) {
  for (const std::string& reply : {kFreshList, std::string()}) {
    server_.WriteFile("update/servers.txt", reply);
    OpenWithServer();
    server_.ClearLog();
    window_.BCheck->click();
    EXPECT_EQ(SavedList(), reply);
    EXPECT_EQ(Entries(window_.CServer), std::vector<std::string>{server_.Url("")});
    EXPECT_EQ(RequestedPaths(),
              (std::vector<std::string>{"/update/XMLTV.txt", "/update/servers.txt"}));
  }
}

TEST_F(UpdateCheckTest, ShortVersionRecordEndsTheCheckWhereItsSemicolonIsMissing) {
  // Four ";": field 5 is empty and the check completes.
  server_.WriteFile("update/XMLTV.txt", "XMLTV;http://info.example/;notes;2.17L;");
  OpenWithServer();
  window_.EDown->setText(QStringLiteral("old"));
  window_.BCheck->click();
  EXPECT_EQ(Texts(boxes_), std::vector<std::string>{"No updates available"});
  EXPECT_EQ(window_.EDown->text(), QString());
  EXPECT_EQ(SavedList(), kFreshList);

  // Three ";": the edits keep what they received, field 3 included; nothing else happens.
  server_.WriteFile("update/XMLTV.txt", "XMLTV;http://info2.example/;http://three.example/;2.18");
  OpenWithServer();
  boxes_.Clear();
  server_.ClearLog();
  window_.BCheck->click();
  EXPECT_EQ(Texts(boxes_), std::vector<std::string>{"Cannot start string search from 0"});
  EXPECT_EQ(window_.EInfo->text(), QStringLiteral("http://info2.example/"));
  EXPECT_EQ(window_.EDown->text(), QStringLiteral("http://three.example/"));
  EXPECT_EQ(window_.LLatVer->text(), QStringLiteral("Latest version 2.17L"));
  EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/update/XMLTV.txt"});
  EXPECT_EQ(SavedList(), server_.Url("") + ";");
}

TEST_F(UpdateCheckTest, HttpErrorOfEitherRequestIsReportedAndKeepsTheList) {
  // The first request fails: nothing in the window changes.
  server_.SetFaults("/update/XMLTV.txt status 404\n");
  OpenWithServer();
  window_.BCheck->click();
  EXPECT_EQ(Texts(boxes_), std::vector<std::string>{"HTTP/1.1 404 Not Found"});
  EXPECT_EQ(window_.EInfo->text(), QString());
  EXPECT_EQ(window_.LLatVer->text(), QStringLiteral("Latest Version:"));
  EXPECT_EQ(SavedList(), server_.Url("") + ";");

  // The second request fails: the record's results are shown, the old list stays.
  server_.SetFaults("/update/servers.txt status 500\n");
  boxes_.Clear();
  window_.BCheck->click();
  EXPECT_EQ(Texts(boxes_), (std::vector<std::string>{"No updates available",
                                                     "HTTP/1.1 500 Internal Server Error"}));
  EXPECT_EQ(window_.EInfo->text(), QStringLiteral("http://info.example/"));
  EXPECT_EQ(window_.LLatVer->text(), QStringLiteral("Latest version 2.17L"));
  EXPECT_EQ(SavedList(), server_.Url("") + ";");
  EXPECT_TRUE(window_.BCheck->isEnabled());
}

// While the requests run the button is off, so a second check cannot share the client.
TEST_F(UpdateCheckTest, CheckButtonIsDisabledWhileRequestsRun) {
  std::vector<bool> enabledDuringTransfers;
  http_.OnWorkBegin = [this, &enabledDuringTransfers](TIdComponent*, TWorkMode, int64_t) {
    enabledDuringTransfers.push_back(window_.BCheck->isEnabled());
  };
  OpenWithServer();
  window_.BCheck->click();
  EXPECT_EQ(enabledDuringTransfers, (std::vector<bool>{false, false}));
  EXPECT_TRUE(window_.BCheck->isEnabled());
}

TEST_F(UpdateCheckTest, LinksAreCopiedAndOpenedAsShown) {
  OpenWithServer();
  window_.BOpenInfo->click();  // empty before a check, and still passed on
  window_.BCheck->click();
  window_.BOpenInfo->click();
  window_.BOpenDown->click();
  EXPECT_EQ(opened_,
            (std::vector<std::string>{"", "http://info.example/", "http://down.example/q.tgz"}));

  window_.BCopyInfo->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("http://info.example/"));
  window_.BCopyDown->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("http://down.example/q.tgz"));
}

// The check's requests are bounded like a grab's: a record that trickles is a read time-out,
// one over the size cap a failure naming it; either is reported and changes nothing.
TEST_F(UpdateCheckTest, EndlessOrOversizedRecordIsReportedAndChangesNothing) {
  server_.WriteFile("update/XMLTV.txt", kRecord + std::string(3000, ' '));
  http_.ReadTimeout = 500;
  const std::string url = server_.Url("/update/XMLTV.txt");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"trickle 5 50", "Read timed out."},
      {"oversize 70000000", "The reply from \"" + url + "\" exceeds the limit of 64 MiB"},
  };
  OpenWithServer();
  for (const auto& [fault, report] : cases) {
    SCOPED_TRACE(fault);
    server_.SetFaults("/update/XMLTV.txt " + fault + "\n");
    boxes_.Clear();
    window_.BCheck->click();
    EXPECT_EQ(Texts(boxes_), std::vector<std::string>{report});
    EXPECT_EQ(window_.EInfo->text(), QString());
    EXPECT_EQ(SavedList(), server_.Url("") + ";");
  }
}

// The whole path: the modal window opens with its caption and focus, checks, and closes.
TEST_F(UpdateCheckTest, CheckForUpdatesRunsOneModalWindow) {
  programDir_.Write(kServersFile, server_.Url("") + ";");
  QString caption;
  QSize size;
  bool focusOnServers = false;
  QTimer::singleShot(0, [&] {
    auto* shown = dynamic_cast<TFUpdate*>(QApplication::activeModalWidget());
    if (shown == nullptr) {  // not the window we wait for: end whatever is modal
      ADD_FAILURE() << "no update window";
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    caption = shown->windowTitle();
    size = shown->frameGeometry().size();  // the outer size, frame included
    focusOnServers = shown->focusWidget() == shown->CServer;
    shown->BCheck->click();
    shown->BOK->click();
  });
  CheckForUpdates("XMLTV", &http_, "2.16");
  EXPECT_EQ(caption, QStringLiteral("Check for updates for XMLTV"));
  EXPECT_EQ(size, QSize(475, 215));
  EXPECT_TRUE(focusOnServers);
  EXPECT_EQ(Texts(boxes_), std::vector<std::string>{"Update available!"});
  EXPECT_EQ(SavedList(), kFreshList);
}

}  // namespace
}  // namespace quibrel
