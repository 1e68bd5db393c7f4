/*
 * Exercises the about dialog on a main window with a real engine, sending it mouse events and
 * checking its texts, position, pictures and links. Each test calls StartProgram first, because
 * the pictures are loaded while the dialog is constructed and must be in place, or left out, by
 * then. Clicks end in a recorder that appends the link to `opened`, so a test compares that list
 * and clears it before the next click it wants to judge alone. Picture failures show up as
 * recorded message boxes.
 */
#include "frontend/uabout.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "frontend/click_label.h"
#include "frontend/links.h"
#include "frontend/program_dir_fixture.h"
#include "frontend/runutils.h"

namespace quibrel {
namespace {

using testing::ProgramDirTest;
using testing::ScopedCurrentDir;
using testing::TempDir;

// A left click at `at` (the widget's own coordinates), delivered as Qt delivers it: a press the
// widget ignores travels on to its parents.
void Click(QWidget* widget, QPoint at) {
  const QPointF local(at);
  const QPointF global(widget->mapToGlobal(at));
  // The first button argument is the one that caused the event, the second the set held
  // afterwards: left for the press, none for the release.
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent delivers before it returns, so the event can live on the stack and its effects can
  // be checked straight after the click.
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

void Click(QWidget* widget) {
  Click(widget, widget->rect().center());
}

// The program's directory with its pictures (all, or all but one), the main window with the real
// engine in it, started from another directory; links are recorded.
class AboutBoxTest : public ProgramDirTest {
 protected:
  void StartProgram(const std::string& missingPicture = "") {
    // copy_file doesn't create missing directories, so `pics` has to exist before the first copy.
    std::filesystem::create_directory(dir.File("pics"));
    for (const char* name : {"qv_logo.png", "built_w_indy.png", "x 128.png", "paypal.png"}) {
      if (name == missingPicture) continue;
      std::filesystem::copy_file(std::string(QUIBREL_SOURCE_DIR) + "/pics/" + name,
                                 dir.File("pics/") + name);
    }
    ASSERT_NE(CreateMainWindow().FGrabber, nullptr);
    about = std::make_unique<TFAbout>();
  }
  void SetUp() override {
    SetOpenURLRecorderForTesting([this](const std::string& link) { opened.push_back(link); });
  }
  void TearDown() override {
    // The dialog goes while the recorder is still installed; the recorder captures this fixture,
    // so it must be removed before the fixture is destroyed.
    about.reset();
    SetOpenURLRecorderForTesting(nullptr);
  }

  // Declared before `startedFrom`, which is built from its path and is therefore destroyed first.
  TempDir otherDir;
  ScopedCurrentDir startedFrom{otherDir.Path()};
  std::vector<std::string> opened;
  std::unique_ptr<TFAbout> about;
};

TEST_F(AboutBoxTest, ShowsTheEngineTextsAtEachShowing) {
  StartProgram();
  about->show();
  EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(about->frameGeometry().size(), QSize(429, 403));  // the frame included
  EXPECT_EQ(about->Label5->text(), QStringLiteral("Quibrel Version 2.17L"));
  EXPECT_EQ(about->Label7->text(), QStringLiteral("Released on 04/05/2005"));
  EXPECT_EQ(about->focusWidget(), about->Button1);
  about->hide();

  // Changed while the dialog is hidden, so the new texts can appear only if showing it reads the
  // engine again.
  window->FGrabber->FVersion = "2.18";
  window->FGrabber->FReleaseDate = "Released on 01/01/2006";
  about->show();
  EXPECT_EQ(about->Label5->text(), QStringLiteral("Quibrel Version 2.18"));
  EXPECT_EQ(about->Label7->text(), QStringLiteral("Released on 01/01/2006"));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(AboutBoxTest, IsCentredOnTheMainWindow) {
  StartProgram();
  window->show();
  about->show();
  const QPoint offset = about->frameGeometry().center() - window->frameGeometry().center();
  // The sum of the horizontal and vertical distances, which leaves room for rounding of
  // whole-pixel centres: an offset of (1, -1) gives 2 and passes, (2, 1) gives 3 and fails.
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

// Pictures come from the program's directory although the program was started elsewhere.
TEST_F(AboutBoxTest, LoadsEveryPictureFromTheProgramDirectory) {
  StartProgram();
  EXPECT_TRUE(boxes.Shown().empty());
  for (ClickLabel* image : {about->Image1, about->Image2, about->Image3, about->Image4}) {
    EXPECT_FALSE(image->pixmap().isNull()) << image->objectName().toStdString();
  }
  EXPECT_EQ(about->Image1->size(), QSize(300, 80));  // sized to its picture
  EXPECT_EQ(about->Image2->size(), QSize(120, 40));
}

TEST_F(AboutBoxTest, MissingPictureIsReportedAndTheBoxStillWorks) {
  // Leaves out the picture of Image3 only. The file for Image4 is copied, so its empty pixmap
  // below comes from loading having stopped, not from a second missing file.
  StartProgram("x 128.png");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("pics/x 128.png"), std::string::npos)
      << boxes.Shown()[0].text;
  EXPECT_FALSE(about->Image1->pixmap().isNull());
  EXPECT_FALSE(about->Image2->pixmap().isNull());
  EXPECT_TRUE(about->Image3->pixmap().isNull());
  EXPECT_TRUE(about->Image4->pixmap().isNull());  // after the failure nothing more is loaded

  about->show();
  // The link belongs to the control and not to its picture, so an empty image must still open it.
  Click(about->Image3);
  EXPECT_EQ(opened, std::vector<std::string>{std::string(links::kUpdatePage)});
  EXPECT_EQ(about->Label5->text(), QStringLiteral("Quibrel Version 2.17L"));
}

TEST_F(AboutBoxTest, EachClickableControlOpensItsLink) {
  StartProgram();
  about->show();
  struct Target {
    ClickLabel* control;
    std::string_view link;
    bool isLinkLabel;
  };
  const std::vector<Target> targets = {
      {about->Image1, links::kProviderHomePage, false},
      {about->Label4, links::kAuthorEmail, true},
      {about->Label6, links::kUpdatePage, true},
      {about->Image3, links::kUpdatePage, false},
      {about->Image4, links::kDonationPage, false},
      {about->Image2, links::kNetworkLibraryPage, false},
      {about->Label2, links::kToolkitPage, true},
      {about->Label3, links::kPngLibraryPage, true},
      {about->Label1, links::kLogoToolPage, true},
  };
  for (const Target& target : targets) {
    SCOPED_TRACE(target.control->objectName().toStdString());
    opened.clear();
    Click(target.control);
    // Exactly one entry also shows that the click doesn't travel on to the dialog, which opens the
    // update page itself; for Label6 and Image3 that would record the same link twice.
    EXPECT_EQ(opened, std::vector<std::string>{std::string(target.link)});
    EXPECT_EQ(target.control->cursor().shape(), Qt::PointingHandCursor);
    if (target.isLinkLabel) {
      EXPECT_TRUE(target.control->font().underline());
      EXPECT_EQ(target.control->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
  }
  EXPECT_EQ(about->Label4->text(), QStringLiteral("Written by Pellowin (click to email)"));
  EXPECT_EQ(about->Label6->text(), QStringLiteral("Check http://www.quibrel.org/ for updates"));
  EXPECT_EQ(std::string(links::kAuthorEmail),
            "mailto:quibrel@quibrel.org?subject=Quibrel:&body=Please leave the 'Quibrel:' in the "
            "subject");
}

// An empty spot of the box opens the update page; a click on a control without a link, or on
// the group box around the credits, opens nothing.
TEST_F(AboutBoxTest, EmptySpotOpensTheUpdatePage) {
  StartProgram();
  about->show();
  const QPoint emptySpot(4, about->height() - 4);
  // Makes sure the point, 4 pixels in from the left and bottom edges, hits the dialog itself and
  // no child.
  ASSERT_EQ(about->childAt(emptySpot), nullptr);
  Click(about.get(), emptySpot);
  EXPECT_EQ(opened, std::vector<std::string>{std::string(links::kUpdatePage)});

  opened.clear();
  Click(about->Label5);
  // Six pixels in from the bottom right corner, to hit the box and not the credits inside it.
  Click(about->GroupBox1, QPoint(about->GroupBox1->width() - 6, about->GroupBox1->height() - 6));
  EXPECT_TRUE(opened.empty());

  QObject::connect(about.get(), &QDialog::finished, [this](int result) {
    EXPECT_EQ(result, QDialog::Accepted);
    // Closing is recorded in the same list as the links, so the last comparison shows both that
    // the dialog finished once and that the button opened no link.
    opened.push_back("closed");
  });
  about->Button1->click();
  EXPECT_EQ(opened, std::vector<std::string>{"closed"});
}

}  // namespace
}  // namespace quibrel
