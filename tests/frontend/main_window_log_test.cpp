// The run's log in its three places: the log view during and after a grab, the log file saved
// at the close and the body of the log e-mail, each holding every line in the order logged.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/privileges.h"
#include "common/smtp_sink.h"
#include "frontend/latin1_text.h"
#include "frontend/main_window_fixture.h"

namespace quibrel::testing {
namespace {

constexpr int kChannels = 3;
constexpr int kLinesPerChannel = 1500;

std::string ViewText(const TFmain& w) {
  return ToLatin1(w.log->toPlainText());
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  lines.push_back(text.substr(at));
  return lines;
}

TEST_F(MainWindowTest, LogViewSavedLogAndEMailHoldEveryLineOfARunInOrder) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  SmtpSink sink;
  SelectPlaceholderChannels(kChannels);
  dir.Write("QUIBREL.ini", "[Log]\nSave Log=1\n\n[EMail]\nEMail Log=1\nEMail SMTP Server=" +
                               sink.Host() + "\nEMail Address=grabber@example.com\n");
  TFmain& w = Create(/*grabMode=*/true);
  w.Timer1->stop();  // the grab is started below, with the window shown
  w.FGrabber->Log("logged while hidden", llInfo);
  w.show();

  // Each channel's step logs a numbered run of lines through the engine. The step's progress
  // report processes events, so when the next step starts the view shows at least every line
  // up to the last one of the step before, in order, scrolled to the newest line.
  std::vector<std::string> numbered;
  int viewBehind = 0;
  int notFollowing = 0;
  int channel = 0;
  auto original = w.FGrabber->FOnStatus;
  w.FGrabber->FOnStatus = [&](const std::string& text) {
    original(text);
    if (text.rfind("Getting listings for ", 0) != 0) return;
    std::string buffered;
    w.GetLog(buffered);
    const std::string view = ViewText(w);
    const std::string newest = numbered.empty() ? "logged while hidden" : numbered.back();
    const std::vector<std::string> shown = SplitLines(view);
    const bool newestShown = std::any_of(shown.begin(), shown.end(), [&](const std::string& l) {
      return l.ends_with(" - " + newest);
    });
    if (!buffered.starts_with(view) || !newestShown) {
      ++viewBehind;
    }
    const QScrollBar* scroll = w.log->verticalScrollBar();
    if (scroll->value() != scroll->maximum()) ++notFollowing;
    ++channel;
    for (int i = 1; i <= kLinesPerChannel; ++i) {
      numbered.push_back("line " + std::to_string(channel) + "." + std::to_string(i));
      w.FGrabber->Log(numbered.back(), llInfo);
    }
  };
  w.BGrab->click();  // the automatic run closes the window after the grab

  ASSERT_TRUE(w.FClosed);
  EXPECT_EQ(viewBehind, 0);
  EXPECT_EQ(notFollowing, 0);

  // The view, the buffer and the saved file agree byte for byte after the close.
  std::string buffered;
  w.GetLog(buffered);
  EXPECT_EQ(ViewText(w), buffered);
  EXPECT_EQ(dir.Read("log.txt"), buffered);

  const std::vector<std::string> lines = SplitLogText(buffered);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "logged while hidden");
  std::vector<std::string> seen;
  for (const std::string& line : lines) {
    if (line.rfind("line ", 0) == 0) seen.push_back(line);
  }
  EXPECT_EQ(seen, numbered);
  EXPECT_EQ(numbered.size(), static_cast<std::size_t>(kChannels * kLinesPerChannel));

  // The e-mail carries the log up to the line that announced it.
  const auto messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u);
  const std::vector<std::string> body = SplitCrLf(MailParts(messages[0].data).body);
  ASSERT_FALSE(body.empty());
  EXPECT_EQ(body.front(), "Quibrel Log:");
  std::vector<std::string> mailed;
  for (const std::string& line : SplitLines(buffered)) {
    mailed.push_back(line);
    if (line.ends_with(" - Creating EMail")) break;
  }
  EXPECT_EQ(std::vector<std::string>(body.begin() + 1, body.end()), mailed);
}

}  // namespace
}  // namespace quibrel::testing
