// Every window of the program as a user sees it on an X server under a window manager: its
// outer size (frame included), its frame centred on its target (the main window on the screen,
// the others on the main window), every control wholly inside its client area, and every text
// the status bar can be given shown whole in the font in use.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop_fixture.h"
#include "frontend/UConfig.h"
#include "frontend/application_title.h"
#include "frontend/shwmsg.h"
#include "frontend/uabout.h"
#include "frontend/update.h"

namespace quibrel::testing {
namespace {

// The tallest title bar a window's fixed outer size has to leave room under.
constexpr int kTallestTitleBar = 30;

// The centre of a frame, doubled.
QPoint Centre2(const XWindowGeometry& window) {
  return {window.OuterCentreX2(), window.OuterCentreY2()};
}

class WindowLayoutTest : public DesktopTest {
 protected:
  // The main window of a desktop run, shown and at rest.
  XWindowGeometry ShowMain() {
    Create().show();
    const std::optional<XWindowGeometry> shown = Settled(*window);
    if (!shown) ADD_FAILURE() << "the main window never came to rest";
    return shown.value_or(XWindowGeometry{});
  }

  // The client area that would remain under the tallest title bar.
  static QRect UnderTallestTitleBar(const XWindowGeometry& window) {
    return {0, 0, window.width, window.OuterHeight() - kTallestTitleBar - window.bottom};
  }

  // A window of a fixed size, centred on the main window. A window with an outer size of its
  // own keeps every control inside under the tallest title bar too; another has `client` as
  // its client area's size.
  void ExpectSecondaryWindow(QWidget& shown, QSize outer, const XWindowGeometry& main,
                             QSize client = QSize()) {
    SCOPED_TRACE(shown.objectName().toStdString());
    shown.show();
    const std::optional<XWindowGeometry> at = Settled(shown);
    ASSERT_TRUE(at) << "never came to rest";
    if (outer.isValid()) {
      EXPECT_EQ(QSize(at->OuterWidth(), at->OuterHeight()), outer);
      ExpectControlsInside(shown, UnderTallestTitleBar(*at));
    } else {
      EXPECT_EQ(QSize(at->width, at->height), client);
    }
    ExpectCentredOn(*at, Centre2(main));
    ExpectControlsInside(shown, ClientArea(*at));
    ExpectFixedSize(shown);
    shown.hide();
  }

  void CopyPictures() {
    std::filesystem::create_directory(dir.File("pics"));
    for (const char* name : {"qv_logo.png", "built_w_indy.png", "x 128.png", "paypal.png"}) {
      std::filesystem::copy_file(std::string(QUIBREL_SOURCE_DIR) + "/pics/" + name,
                                 dir.File("pics/") + name);
    }
  }
};

// The window manager frames the window only after Qt has placed it, so a window centred before
// its frame is known could land off centre; every start lands centred.
TEST_F(WindowLayoutTest, MainWindowHasItsOuterSizeAndLandsCentredOnTheScreenAtEveryStart) {
  for (int start = 1; start <= 13; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    const XWindowGeometry main = ShowMain();
    EXPECT_EQ(QSize(main.OuterWidth(), main.OuterHeight()), QSize(478, 479));
    ExpectCentredOn(main, WorkAreaCentre2());
    ExpectControlsInside(*window, ClientArea(main));
    ExpectFixedSize(*window);
    window.reset();
    Fmain = nullptr;
  }
}

TEST_F(WindowLayoutTest,
       AboutConfigureAndUpdateWindowsHaveTheirSizesAndLandCentredOnTheMainWindow) {
  CopyPictures();
  const XWindowGeometry main = ShowMain();
  TFConfig config(window.get());
  FConfig = &config;
  TFAbout about(window.get());
  FAbout = &about;
  TFUpdate update(window.get());
  update.Prepare("XMLTV", "2.17L");
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE("showing " + std::to_string(showing));
    ExpectSecondaryWindow(about, QSize(429, 403), main);
    ExpectSecondaryWindow(update, QSize(475, 215), main);
    // Configure's size is its client area's.
    ExpectSecondaryWindow(config, QSize(), main, QSize(TFConfig::kWidth, TFConfig::kHeight));
  }
  FConfig = nullptr;
  FAbout = nullptr;
}

// The widest text of each kind that the grab's reports can give a panel: the largest figure of
// each unit (digits are of one width in the fonts in use), the failed figure, the padded and the
// initial texts, and the remaining time of the most hours a 32-bit count of seconds holds.
const std::vector<std::vector<std::string>> kPanelTexts = {
    {"Download Speed: 0B/s", "Download Speed: 1,024 B/s", "Download Speed: 1,024 KB/s",
     "Download Speed: 1,024 MB/s", "Download Speed: 1,024 GB/s", "Download Speed: 1 TB/s",
     "Download Speed: 1023 KB/s", "Download Speed: ERRORB/s"},
    {"0B Downloaded", "1,049,599 B Downloaded", "1,049,599 KB Downloaded",
     "1,049,599 MB Downloaded", "1,464 KB Downloaded", "ERRORB Downloaded", "1,049,599 KB Sent",
     "1,049,599 MB Sent"},
    {"00:00:00 Remaining", "00:00:00 remaining", "99:59:59 remaining", "999:59:59 remaining"},
};

TEST_F(WindowLayoutTest, EveryPanelOfTheStatusBarShowsItsWidestTextWholeInTheFontInUse) {
  const XWindowGeometry main = ShowMain();
  ExpectControlsInside(*window, ClientArea(main));  // the panels among them
  for (int i = 0; i < 3; ++i) {
    const QLabel* panel = window->statbarPanels[i];
    const QFontMetrics metrics(panel->font());
    const int room = panel->contentsRect().width();
    for (const std::string& text : kPanelTexts[i]) {
      EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(text)), room)
          << "panel " << i << ": \"" << text << "\" in " << panel->font().toString().toStdString();
    }
  }
}

// A message box and a question box: wide enough for their caption beside the title bar's
// buttons, centred on the main window, every part inside.
TEST_F(WindowLayoutTest, MessageAndQuestionBoxesAreAsWideAsTheirCaptionAndLandCentred) {
  const XWindowGeometry main = ShowMain();
  window->Progress(pkMax, 100, 1);
  window->Progress(pkPosition, 24, 1);
  ASSERT_EQ(ApplicationTitle(), QStringLiteral("24% Quibrel 2.17L"));
  QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  titleFont.setBold(true);
  // Room for the window menu's icon and three buttons beside the caption.
  const int captionNeeds = QFontMetrics(titleFont).horizontalAdvance(ApplicationTitle()) + 100;

  const MessageBoxRecorder::Paused realBoxes;
  const std::vector<std::function<void()>> boxes = {
      [] { ShowMsg("Update available!"); },
      [] { AskOkCancel("Listings are downloading\rAre you sure you want to exit?"); }};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE("box " + std::to_string(i));
    bool seen = false;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      seen = true;
      const std::optional<XWindowGeometry> at = Settled(*box);
      if (at) {
        EXPECT_GE(at->OuterWidth(), captionNeeds);
        ExpectCentredOn(*at, Centre2(main));
        ExpectControlsInside(*box, ClientArea(*at), /*qtParts=*/true);
      } else {
        ADD_FAILURE() << "the box never came to rest";
      }
      box->close();
    });
    boxes[i]();
    EXPECT_TRUE(seen);
  }
}

}  // namespace
}  // namespace quibrel::testing
