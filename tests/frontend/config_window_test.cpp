// The configuration window as a whole: its pages, controls, captions and hints, its place over
// the main window, and what the settings file holds once the engine that it edited is freed.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/config_window_fixture.h"
#include "frontend/save_dialog.h"

namespace quibrel {
namespace {

using testing::ConfigWindowTest;

// Builds the real configuration window over a main window and its engine and checks it from
// outside, through widgets looked up by name or reached as members. Create() has to come first,
// since config is empty until then. The first test inspects a window that has not been shown, the
// second compares positions on screen, and the third follows edits from the widgets through the
// engine into QUIBREL.ini, read back after FreeEngine().
TEST_F(ConfigWindowTest, TheWindowHasItsPagesControlsCaptionsAndHints) {
  Create();
  EXPECT_EQ(config->windowTitle(), "Configure");
  EXPECT_EQ(config->size(), QSize(591, 548));
  ASSERT_EQ(config->PageControl1->count(), 2);
  EXPECT_EQ(config->PageControl1->tabText(0), "Settings");
  EXPECT_EQ(config->PageControl1->tabText(1), "Channels");
  EXPECT_EQ(config->PageControl1->currentIndex(), 0);
  ASSERT_EQ(config->PageControl2->count(), 3);
  EXPECT_EQ(config->PageControl2->tabText(0), "Output Options");
  EXPECT_EQ(config->PageControl2->tabText(1), "Logging");
  EXPECT_EQ(config->PageControl2->tabText(2), "Connection Options");
  EXPECT_EQ(config->Timer1->interval(), 700);
  EXPECT_FALSE(config->Timer1->isActive());

  // One row per control: name is the Qt object name given to findChild, and an empty hint demands
  // that the button has no tooltip.
  struct Caption {
    const char* name;
    const char* text;
    const char* hint;
  };
  const Caption buttons[] = {
      {"CFilms", "Add \"Film:\" to the title of films", ""},
      {"CMovies", "Add \"Movie:\" to the title of films", ""},
      {"CAddStars", "Add stars to film titles", ""},
      {"CEpisode", "Add episode numbers to program subtitile", ""},
      {"CSeconds", "Add seconds to times in XML", ""},
      {"CRepeats", "Mark all non repeats as \"Premieres\"", ""},
      {"CStripTags", "Strip html Tags from text fields", ""},
      {"CAddDate", "Add production date to description (where available)", ""},
      {"CAddDateTitle", "Add production date to title (where available)", ""},
      {"CBTBA", "Ignore 'TBA' programs", ""},
      {"OrUp", "^", "Move Item(s) Up"},
      {"OrDn", "v", "Move Item(s) Down"},
      {"CRevOrd", "Reverse Order", ""},
      {"Button3", "Save listings to...", ""},
      {"CLogs", "Save Log", ""},
      {"Button2", "Select File", ""},
      {"CEMail", "EMail Log", ""},
      {"CEMailXML", "Attach XML", ""},
      {"CNoErrors", "Suppress Error messages when automatically grabbing (doesn't affect logging)",
       ""},
      {"Button4", "Regenerate Channels", ""},
      {"add", ">>", "Add Channel(s)"},
      {"rem", "<<", "Remove Channel(s)"},
      {"up", "^", "Move Channel(s) Up"},
      {"down", "v", "Move Channel(s) Down"},
      {"Button1", "OK", ""},
  };
  for (const Caption& c : buttons) {
    // QAbstractButton covers check boxes and push buttons alike. findChild returns null for an
    // unknown name or another widget type, and the ASSERT then ends the test before the pointer is
    // used.
    const auto* button = config->findChild<QAbstractButton*>(c.name);
    ASSERT_NE(button, nullptr) << c.name;
    EXPECT_EQ(button->text().toStdString(), c.text) << c.name;
    EXPECT_EQ(button->toolTip().toStdString(), c.hint) << c.name;
  }
  for (const Caption& c : std::vector<Caption>{{"Label2", "Replace colons with:", ""},
                                               {"Label25", "Available Channels:", ""},
                                               {"Label26", "Selected Channels", ""}}) {
    const auto* label = config->findChild<QLabel*>(c.name);
    ASSERT_NE(label, nullptr) << c.name;
    EXPECT_EQ(label->text().toStdString(), c.text);
  }
  for (const char* name : {"EActor", "ESMTP", "EAddress", "ERetries", "ERetDelay", "EProxServer",
                           "EProxPort", "EProxUser", "EProxPass", "EColons"}) {
    EXPECT_NE(config->findChild<QLineEdit*>(name), nullptr) << name;
  }
  // The test writes no QUIBREL.ini before Create(), so these are the values the window holds
  // without stored settings.
  EXPECT_EQ(config->ERetries->text(), "3");
  EXPECT_EQ(config->ERetDelay->text(), "1000");
  EXPECT_EQ(config->EColons->text(), ":");
  for (const char* name : {"ComOrd", "AllChans", "SelChans"}) {
    const auto* list = config->findChild<QListWidget*>(name);
    ASSERT_NE(list, nullptr) << name;
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection) << name;
  }
  EXPECT_EQ(config->AllChans->size(), QSize(233, 409));
  EXPECT_EQ(config->SelChans->size(), QSize(233, 409));
}

TEST_F(ConfigWindowTest, ItOpensCentredOnTheMainWindow) {
  Create();
  window->show();
  Show();
  const QPoint offset = config->frameGeometry().center() - window->frameGeometry().center();
  // Whole-pixel centres can be off by one on each axis, so a sum of 2 is allowed: (1,-1) gives 2
  // and passes, (2,1) gives 3 and fails.
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(ConfigWindowTest, ChangesMadeInTheWindowAreInTheSettingsFileOnceTheEngineIsFreed) {
  Create();
  Show();
  // click() toggles the box and sends its signals as a mouse click would; this one starts off and
  // ends as AddFilm=1.
  config->CFilms->click();
  config->CStripTags->click();  // on by default
  config->ERetries->setText(QStringLiteral("9"));
  config->ERetDelay->setText(QStringLiteral("250"));
  // The file holds this in another notation: %A becomes %1:s and %C becomes %0:s.
  config->EActor->setText(QStringLiteral("%A (%C)"));
  config->EColons->setText(QStringLiteral("-"));
  config->ESMTP->setText(QStringLiteral("mail.example.org"));
  config->EProxServer->setText(QStringLiteral("proxy.example.net"));
  config->EProxPort->setText(QStringLiteral("3128"));
  config->EProxUser->setText(QStringLiteral("me"));
  config->EProxPass->setText(QStringLiteral("pw"));
  // Indexes count from 0, so the third row moves up one place; COA in the file thus means CAO
  // before the move.
  Select(config->ComOrd, {2});
  config->OrUp->click();
  {
    // The inner block limits the chooser to the one click that opens the save dialog; the path it
    // returns is the one expected as Output File.
    ScopedSaveFileChooser chooser(
        [&](QFileDialog&) { return QString::fromStdString(dir.File("out.xml")); });
    config->Button3->click();
  }
  config->Button1->click();
  EXPECT_FALSE(config->isVisible());

  // Freeing the engine is what brings its settings to disk, so the read has to follow it.
  FreeEngine();
  const std::string ini = dir.Read("QUIBREL.ini");
  const std::vector<std::string> lines = {
      "Output File=" + dir.File("out.xml"),
      "Max Retries=9",
      "Retry Delay=250",
      "Channel Colons=-",
      "AddFilm=1",
      "Strip HTML tags=0",
      "ActorFormat=%1:s (%0:s)",
      "Output Order=COA",
      "EMail SMTP Server=mail.example.org",
      "Server=proxy.example.net",
      "Port=3128",
      "UserName=me",
      "Password=pw",
  };
  for (const std::string& line : lines) {
    // Newlines on both sides force a whole-line match; otherwise Server= could match the tail of a
    // longer key such as EMail SMTP Server=. The order of the lines and their sections are not
    // compared.
    EXPECT_NE(ini.find("\n" + line + "\n"), std::string::npos) << line << "\n" << ini;
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
}  // namespace quibrel
