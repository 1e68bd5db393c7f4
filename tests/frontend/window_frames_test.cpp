// The program's windows as the window system gets them: each caption exactly its own, the
// about box's outer size, and the secondary windows centred over the main window from their
// first showing, all with the real windows on the offscreen platform (whose frames, like a
// window manager's, are known only once a window is on screen).
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/UConfig.h"
#include "frontend/application_title.h"
#include "frontend/main_window_fixture.h"
#include "frontend/run_modes.h"
#include "frontend/save_dialog.h"
#include "frontend/uabout.h"
#include "frontend/update.h"
#include "frontend/window_placement.h"

// Failures name the texts, not their bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace quibrel::testing {
namespace {

// The name the window system shows for a window: its platform window's title, to which Qt's
// platform windows append " — " and the application display name whenever one has been set
// (a display name left unset reads as the application name).
QString ShownName(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  if (handle == nullptr) return QStringLiteral("<no platform window>");
  QString name = handle->title();
  const QString displayName = QGuiApplication::applicationDisplayName();
  if (displayName != QCoreApplication::applicationName() && !name.endsWith(displayName)) {
    name += QStringLiteral(" \u2014 ") + displayName;
  }
  return name;
}

// The top left corner of a frame of `outer` centred over the frame `anchor`.
QPoint CentredOver(const QRect& anchor, const QSize& outer) {
  return {anchor.left() + (anchor.width() - outer.width()) / 2,
          anchor.top() + (anchor.height() - outer.height()) / 2};
}

class WindowFramesTest : public MainWindowTest {
 protected:
  // The desktop run's windows, as the entry creates them; the main window is on screen.
  void CreateWindows() {
    std::filesystem::create_directory(dir.File("pics"));
    for (const char* name : {"qv_logo.png", "built_w_indy.png", "x 128.png", "paypal.png"}) {
      std::filesystem::copy_file(std::string(QUIBREL_SOURCE_DIR) + "/pics/" + name,
                                 dir.File("pics/") + name);
    }
    Create().show();
    QCoreApplication::processEvents();
    config = std::make_unique<TFConfig>(window.get());
    FConfig = config.get();
    about = std::make_unique<TFAbout>(window.get());
    FAbout = about.get();
  }
  void TearDown() override {
    about.reset();
    FAbout = nullptr;
    config.reset();
    FConfig = nullptr;
  }

  std::unique_ptr<TFConfig> config;
  std::unique_ptr<TFAbout> about;
};

TEST_F(WindowFramesTest, EveryWindowCarriesExactlyItsOwnCaption) {
  CreateWindows();
  // After a grab the title carries its percent.
  window->Progress(pkMax, 30, 1);
  window->Progress(pkPosition, 30, 1);
  ASSERT_EQ(ApplicationTitle(), QStringLiteral("100% Quibrel 2.17L"));

  struct Shown {
    std::string window;
    QString caption, name;
  };
  std::vector<Shown> shown;
  const auto see = [&](const QWidget& w) {
    shown.push_back({w.objectName().toStdString(), w.windowTitle(), ShownName(w)});
  };
  see(*window);
  config->show();
  see(*config);
  config->hide();
  about->show();
  see(*about);
  about->hide();
  TFUpdate update(window.get());
  update.setObjectName(QStringLiteral("FUpdate"));
  update.Prepare("XMLTV", "2.17L");
  update.show();
  see(update);
  update.hide();
  {
    const ScopedSaveFileChooser chooser([&](QFileDialog& dialog) -> std::optional<QString> {
      dialog.show();
      see(dialog);
      dialog.hide();
      return std::nullopt;
    });
    config->Button3->click();
    config->Button2->click();
  }

  const std::vector<std::pair<std::string, QString>> expected = {
      {"Fmain", "Quibrel 2.17L"},
      {"FConfig", "Configure"},
      {"FAbout", "About"},
      {"FUpdate", "Check for updates for XMLTV"},
      {"DLXML", "Select Location to save listings"},
      {"DLLog", "Select Log File"}};
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(shown[i].window, expected[i].first);
    EXPECT_EQ(shown[i].caption, expected[i].second) << shown[i].window;
    EXPECT_EQ(shown[i].name, expected[i].second) << shown[i].window;
  }
}

// A silent run's hidden window shown for a fatal error is named as the window is.
TEST_F(WindowFramesTest, SilentRunWindowShownForAFatalErrorCarriesItsCaption) {
  QString caption, name;
  boxes.SetOnShow([&](const ShownMsg& box) {
    if (box.text.find("Fatal Error: ") != 0 || !caption.isNull()) return;
    caption = window->windowTitle();
    name = ShownName(*window);
  });
  Create(/*grabMode=*/true, /*silentMode=*/true);  // no channel selected: the grab fails
  window->Progress(pkMax, 30, 1);
  window->Progress(pkPosition, 25, 1);
  RunSilentLoop(*window);
  EXPECT_EQ(caption, QStringLiteral("Quibrel 2.17L"));
  EXPECT_EQ(name, QStringLiteral("Quibrel 2.17L"));
}

// Offscreen windows know their frame from their first showing on; under a window manager a
// window is framed only after it has been placed. Placed before it is framed, a window counts
// the frame its anchor has: its client area lies where that frame, centred, would hold it.
TEST_F(WindowFramesTest, WindowPlacedBeforeItIsFramedCountsItsAnchorsFrame) {
  CreateWindows();
  const QRect main = window->frameGeometry();
  const QSize frame = main.size() - window->size();
  const QPoint frameCorner = window->geometry().topLeft() - main.topLeft();
  ASSERT_NE(frame, QSize(0, 0));
  for (QWidget* placed :
       {static_cast<QWidget*>(config.get()), static_cast<QWidget*>(about.get())}) {
    SCOPED_TRACE(placed->objectName().toStdString());
    ASSERT_EQ(placed->frameGeometry().size(), placed->size());  // not framed yet
    CentreOver(placed, window.get());
    EXPECT_EQ(placed->geometry().topLeft(),
              CentredOver(main, placed->size() + frame) + frameCorner);
  }
}

TEST_F(WindowFramesTest, AboutBoxHasItsOuterSizeAndBothWindowsAreCentredFromTheirFirstShowing) {
  CreateWindows();
  const QRect main = window->frameGeometry();
  for (QWidget* shown : {static_cast<QWidget*>(config.get()), static_cast<QWidget*>(about.get())}) {
    SCOPED_TRACE(shown->objectName().toStdString());
    for (int showing = 1; showing <= 2; ++showing) {
      shown->show();
      QCoreApplication::processEvents();
      const QRect frame = shown->frameGeometry();
      EXPECT_EQ(frame.topLeft(), CentredOver(main, frame.size())) << "showing " << showing;
      shown->hide();
    }
  }
  about->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(about->frameGeometry().size(), QSize(429, 403));
  EXPECT_EQ(about->minimumSize(), about->maximumSize());
}

}  // namespace
}  // namespace quibrel::testing
