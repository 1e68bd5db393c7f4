/*
 * Covers the three ways a message can go: into a recorder, to standard error on the offscreen
 * platform, and into a real box. Recorder tests queue answers first and then compare what was
 * shown. Real boxes block their caller, so a BoxAnswerer has to be set up before the call and
 * clicks from a timer while the box is open.
 */
#include "frontend/shwmsg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quibrel {
namespace {

// The recorder keeps the carriage return as it is, while standard error and the real box show a
// line feed in its place.
const std::string kExitQuestion = "Listings are downloading\rAre you sure you want to exit?";

TEST(MessageBoxRecorderTest, RecordsEveryBoxAndAnswersQuestionsInTheOrderTheyOpen) {
  MessageBoxRecorder recorder;
  // Two answers for three questions, so the third one meets an empty queue.
  recorder.SetNextAnswers({MsgAnswer::kCancel, MsgAnswer::kOk});
  ::testing::internal::CaptureStderr();

  ShowMsg("Fatal Error: 10:00:00 - no channels");  // takes no answer
  EXPECT_FALSE(AskOkCancel(kExitQuestion));
  EXPECT_TRUE(AskOkCancel(kExitQuestion));
  EXPECT_TRUE(AskOkCancel(kExitQuestion));  // queue empty: OK
  // The argument contains "%d" and "%", which must come out as plain text and not be read as
  // format directives.
  ShowMsgFmt("Failed to execute '%s'", {"http://a/%d 100%"});

  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(recorder.PendingAnswers(), 0u);
  const std::vector<ShownMsg> expected = {
      {MsgKind::kMessage, "Fatal Error: 10:00:00 - no channels"},
      {MsgKind::kOkCancel, kExitQuestion},
      {MsgKind::kOkCancel, kExitQuestion},
      {MsgKind::kOkCancel, kExitQuestion},
      {MsgKind::kMessage, "Failed to execute 'http://a/%d 100%'"},
  };
  EXPECT_EQ(recorder.Shown(), expected);
}

TEST(MessageBoxRecorderTest, OnShowRunsInsideTheOpenBoxAndNestedRecordersRestore) {
  MessageBoxRecorder outer;
  {
    MessageBoxRecorder inner;
    inner.SetNextAnswers({MsgAnswer::kCancel});
    std::vector<std::string> seenInside;
    // The hook also runs for the question it asks itself, so the size check ends the recursion:
    // the first call sees size 1 and asks "again", the nested call sees size 2 and does not. The
    // queued Cancel goes to the outer question, which shows that its answer is taken before the
    // hook runs; "again" gets the default OK.
    inner.SetOnShow([&](const ShownMsg& shown) {
      seenInside.push_back(shown.text);
      // A second close request while the exit question is open asks again.
      if (seenInside.size() == 1) {
        EXPECT_TRUE(AskOkCancel("again"));
      }
    });
    EXPECT_FALSE(AskOkCancel(kExitQuestion));
    EXPECT_EQ(seenInside, (std::vector<std::string>{kExitQuestion, "again"}));
    EXPECT_EQ(inner.Shown().size(), 2u);
  }
  // Only this message reaches `outer`, since the inner recorder took both questions and handed
  // over when its scope ended.
  ShowMsg("after");
  EXPECT_EQ(outer.Shown(), (std::vector<ShownMsg>{{MsgKind::kMessage, "after"}}));
}

TEST(HeadlessMessageBoxTest, TextGoesToStandardErrorAndTheAnswerIsOk) {
  if (QGuiApplication::platformName() != "offscreen") GTEST_SKIP() << "needs offscreen";
  ::testing::internal::CaptureStderr();
  // The single byte E9 is expected as the two UTF-8 bytes C3 A9.
  ShowMsg("Caf\xE9 closed");
  EXPECT_TRUE(AskOkCancel(kExitQuestion));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Caf\xC3\xA9 closed\n"
            "Listings are downloading\nAre you sure you want to exit? [OK]\n");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Waits for the box to open, notes how it looks and clicks `click` on it. It polls on a timer,
// so it acts from inside the box's own event loop. Should no box appear within five seconds it
// rejects any open one, so a fault fails the test instead of hanging it.
class BoxAnswerer {
 public:
  // `found` stays false if no box was answered, which tells a missing box from one with default
  // properties.
  struct Seen {
    bool found = false;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
  };

  // The timer starts here but fires only once an event loop runs, which is the one inside the box.
  // The callback holds `this`, so the object must stay in place until the box has closed.
  explicit BoxAnswerer(QMessageBox::StandardButton click) {
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this, click] { Poll(click); });
    timer_.start(10);
  }

  Seen seen;

 private:
  void Poll(QMessageBox::StandardButton click) {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      timer_.stop();
      // The properties are copied before the click, because the click ends the box's loop and the
      // box may be gone afterwards. `click` must be a button the box has, as button() returns null
      // for others.
      seen = {true, box->text(), box->icon(), box->standardButtons(), box->windowModality()};
      box->button(click)->click();
    } else if (clock_.elapsed() > 5000) {
      timer_.stop();
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* stray = qobject_cast<QMessageBox*>(widget)) stray->reject();
      }
    }
  }

  QTimer timer_;
  QElapsedTimer clock_;
};

TEST(RealMessageBoxTest, PlainBoxHasNoIconAndOneOkButtonAndReturnsWhenDismissed) {
  // Without this the offscreen platform would send the text to standard error and open no box.
  ScopedRealMessageBoxes real;
  BoxAnswerer answerer(QMessageBox::Ok);
  ShowMsg("Fatal Error: Caf\xE9\r\nline two");
  const BoxAnswerer::Seen& seen = answerer.seen;
  ASSERT_TRUE(seen.found);  // it was open, and answered, before ShowMsg returned
  // The pair "\r\n" becomes one line break, not two.
  EXPECT_EQ(seen.text, QString::fromUtf8("Fatal Error: Café\nline two"));
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
}

TEST(RealMessageBoxTest, QuestionOffersOkAndCancelAndReturnsTheChoice) {
  ScopedRealMessageBoxes real;
  for (auto [click, expected] : {std::pair{QMessageBox::Cancel, false}, {QMessageBox::Ok, true}}) {
    // Each round needs a new answerer, since the timer stops after its one click.
    BoxAnswerer answerer(click);
    EXPECT_EQ(AskOkCancel(kExitQuestion), expected);
    const BoxAnswerer::Seen& seen = answerer.seen;
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, "Listings are downloading\nAre you sure you want to exit?");
    EXPECT_EQ(seen.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
  }
}

}  // namespace
}  // namespace quibrel
