// The configuration window's "Settings" page and colon edit against the live engine.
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

#include <optional>
#include <string>
#include <vector>

#include "frontend/config_window_fixture.h"
#include "frontend/save_dialog.h"

namespace quibrel {
namespace {

using testing::ConfigWindowTest;
using Texts = std::vector<std::string>;

const std::string kRetriesMessage = "Please enter a number between 0 and 254";
const std::string kDelayMessage = "Please enter a positive number";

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
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(ConfigWindowTest, CheckBoxesShowAndSetTheirEngineFlags) {
  Create();
  struct Flag {
    const char* name;
    bool TQBLGrabber::*field;
  };
  const Flag flags[] = {
      {"CFilms", &TQBLGrabber::FAddFilm},
      {"CMovies", &TQBLGrabber::FAddMovie},
      {"CAddStars", &TQBLGrabber::FAddStars},
      {"CEpisode", &TQBLGrabber::FAddEpisode},
      {"CSeconds", &TQBLGrabber::FAddSeconds},
      {"CRepeats", &TQBLGrabber::FMarkNonRepeats},
      {"CStripTags", &TQBLGrabber::FStripHTML},
      {"CAddDate", &TQBLGrabber::FYearInDesc},
      {"CAddDateTitle", &TQBLGrabber::FYearInTitle},
      {"CBTBA", &TQBLGrabber::FIgnoreTBA},
      {"CRevOrd", &TQBLGrabber::FReverseOrder},
      {"CLogs", &TQBLGrabber::FSaveLog},
      {"CEMail", &TQBLGrabber::FEMailLog},
      {"CEMailXML", &TQBLGrabber::FEMailXML},
      {"CNoErrors", &TQBLGrabber::FNoErrors},
  };
  for (const Flag& flag : flags) {
    SCOPED_TRACE(flag.name);
    auto* box = config->findChild<QCheckBox*>(flag.name);
    ASSERT_NE(box, nullptr);
    for (const bool value : {true, false}) {
      Engine().*flag.field = value;
      Reshow();
      EXPECT_EQ(box->isChecked(), value);
      box->click();
      EXPECT_EQ(Engine().*flag.field, !value);
    }
  }
}

TEST_F(ConfigWindowTest, TextEditsShowAndSetTheirEngineTextsAsLatin1) {
  Create();
  struct Text {
    QLineEdit* edit;
    std::string& field;
  };
  TIdProxyParams& proxy = Engine().FHTTP->ProxyParams;
  const Text texts[] = {{config->ESMTP, Engine().FSMTPServer},
                        {config->EAddress, Engine().FEMailAddress},
                        {config->EProxServer, proxy.ProxyServer},
                        {config->EProxUser, proxy.ProxyUsername},
                        {config->EProxPass, proxy.ProxyPassword}};
  for (const Text& t : texts) {
    SCOPED_TRACE(t.edit->objectName().toStdString());
    t.field = "from engine \xe9";
    Reshow();
    EXPECT_EQ(t.edit->text(), QString::fromLatin1("from engine \xe9"));
    t.edit->clear();
    Type(t.edit, "typed \xfc");
    EXPECT_EQ(t.field, "typed \xfc");
  }
  // The password is never shown, also when it came from the engine.
  proxy.ProxyPassword = "s3cret";
  Reshow();
  EXPECT_EQ(config->EProxPass->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(config->EProxPass->displayText().contains(QStringLiteral("s3cret")));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigWindowTest, RetriesEditStoresZeroTo254AndRefusesEverythingElse) {
  Create();
  Show();
  struct Case {
    const char* text;
    int stored;
    bool message;
  };
  const Case cases[] = {
      {"5", 5, false},    {"254", 254, false}, {"0", 0, false},  {"255", 7, true},
      {"300", 7, true},   {"-1", 7, true},     {"abc", 7, true}, {"", 7, false},
      {"$10", 16, false}, {" 12", 12, false},  {"12 ", 7, true}, {"99999999999", 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Engine().FMaxRetries = 7;
    boxes.Clear();
    config->ERetries->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(Engine().FMaxRetries, c.stored);
    EXPECT_EQ(BoxTexts(), c.message ? Texts{kRetriesMessage} : Texts{});
    EXPECT_EQ(Engine().FRetryDelay, 1000);  // the other edit's field is not touched
  }
  // Every keystroke that leaves an invalid text shows the box again; the last valid value stays.
  config->ERetries->clear();
  boxes.Clear();
  Type(config->ERetries, "2555");
  EXPECT_EQ(Engine().FMaxRetries, 25);
  EXPECT_EQ(BoxTexts(), (Texts{kRetriesMessage, kRetriesMessage}));
}

TEST_F(ConfigWindowTest, RetryDelayEditStoresNonNegativeNumbersOnly) {
  Create();
  Show();
  struct Case {
    const char* text;
    int stored;
    bool message;
  };
  const Case cases[] = {
      {"0", 0, false},     {"2500", 2500, false},      {"-5", 1000, true},
      {"x", 1000, true},   {"", 1000, false},          {"2147483647", 2147483647, false},
      {"0x10", 16, false}, {"2147483648", 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Engine().FRetryDelay = 1000;
    boxes.Clear();
    config->ERetDelay->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(Engine().FRetryDelay, c.stored);
    EXPECT_EQ(BoxTexts(), c.message ? Texts{kDelayMessage} : Texts{});
  }
  // A minus sign typed first is refused at once; the retries edit's text plays no part.
  config->ERetries->setText(QStringLiteral("abc"));
  Engine().FRetryDelay = 1000;
  config->ERetDelay->clear();
  boxes.Clear();
  Type(config->ERetDelay, "-");
  EXPECT_EQ(BoxTexts(), Texts{kDelayMessage});
  config->ERetDelay->clear();
  boxes.Clear();
  Type(config->ERetDelay, "75");
  EXPECT_EQ(Engine().FRetryDelay, 75);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigWindowTest, RetryEditsShowTheEngineValuesWithoutJudgingThem) {
  dir.Write("QUIBREL.ini", "[Options]\nMax Retries=255\nRetry Delay=-5\n");
  Create();
  ASSERT_EQ(Engine().FMaxRetries, 255);
  Show();
  EXPECT_EQ(config->ERetries->text(), "255");
  EXPECT_EQ(config->ERetDelay->text(), "-5");
  Reshow();
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(Engine().FMaxRetries, 255);
  EXPECT_EQ(Engine().FRetryDelay, -5);
  // Only what the user types is judged.
  Type(config->ERetries, "1");
  EXPECT_EQ(BoxTexts(), Texts{kRetriesMessage});
  EXPECT_EQ(Engine().FMaxRetries, 255);
}

TEST_F(ConfigWindowTest, ColonEditTakesTheFirstCharacterOrABlank) {
  Create();
  Engine().FChannelColon = '-';
  Show();
  EXPECT_EQ(config->EColons->text(), "-");
  struct Case {
    QString text;
    char colon;
  };
  const Case cases[] = {
      {QString(), ' '},
      {QStringLiteral("_abc"), '_'},
      {QStringLiteral(":"), ':'},
      {QString(QChar(0xE9)), '\xe9'},
      {QString(QChar(0x141)), '\x41'},  // the low 8 bits of a character beyond ISO-8859-1
  };
  for (const Case& c : cases) {
    Engine().FChannelColon = '#';
    config->EColons->setText(c.text);
    EXPECT_EQ(Engine().FChannelColon, c.colon) << c.text.toStdString();
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigWindowTest, ProxyPortEditTakesAnyTextAsANumberOrZero) {
  Create();
  Engine().FHTTP->ProxyParams.ProxyPort = 3128;
  Show();
  EXPECT_EQ(config->EProxPort->text(), "3128");
  const std::pair<const char*, int> cases[] = {{"8080", 8080}, {"http", 0}, {"", 0}, {"80x", 0}};
  for (const auto& [text, port] : cases) {
    Engine().FHTTP->ProxyParams.ProxyPort = 1;
    config->EProxPort->setText(QString::fromLatin1(text));
    EXPECT_EQ(Engine().FHTTP->ProxyParams.ProxyPort, port) << text;
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigWindowTest, ActorEditShowsTheUserFormAndStoresTheEngineForm) {
  Create();
  // A template from the settings file with an argument the window has no letter for.
  Engine().FActorFormat = "%s";
  Show();
  EXPECT_EQ(config->EActor->text(), "%%s");
  EXPECT_EQ(Engine().FActorFormat, "%%s");

  Engine().FActorFormat = "%0:s - %1:s";
  Reshow();
  EXPECT_EQ(config->EActor->text(), "%C - %A");
  EXPECT_EQ(Engine().FActorFormat, "%0:s - %1:s");

  const std::pair<const char*, const char*> typed[] = {
      {"%a as %c", "%1:s as %0:s"}, {"%A %", "%1:s %%"}, {"%x", "%%x"}};
  for (const auto& [text, stored] : typed) {
    config->EActor->clear();
    Type(config->EActor, text);
    EXPECT_EQ(Engine().FActorFormat, stored) << text;
  }
}

TEST_F(ConfigWindowTest, SortKeyRowsFollowTheOutputOrder) {
  Create();
  const Texts defaults = {"Channel", "Start Time", "Stop Time"};
  const std::pair<const char*, Texts> cases[] = {
      {"CAO", defaults},
      {"OCA", {"Stop Time", "Channel", "Start Time"}},
      {"CA", defaults},  // not three letters: the default rows, the order itself unchanged
      {"", defaults},
      {"CAOC", defaults},
      {"CCA", {"Channel", "Channel", "Start Time"}},
      {"CXA", {"Channel", "Start Time"}},
      {"cao", {}},
  };
  for (const auto& [order, rows] : cases) {
    Engine().FOutputOrder = order;
    Reshow();
    EXPECT_EQ(Rows(config->ComOrd), rows) << order;
    EXPECT_EQ(Engine().FOutputOrder, order);
  }
}

TEST_F(ConfigWindowTest, SortKeyMovesReorderTheRowsAndRebuildTheOrder) {
  Create();
  struct Case {
    const char* order;
    std::vector<int> selected;
    const char* presses;  // '^' or 'v' for each press
    const char* result;
    Texts selectedAfter;
  };
  const Case cases[] = {
      {"CAO", {2}, "^^", "OCA", {"Stop Time"}},
      {"CAO", {0}, "^", "CAO", {"Channel"}},  // the first row cannot go up
      {"CAO", {2}, "v", "CAO", {"Stop Time"}},
      {"CAO", {0}, "v", "ACO", {"Channel"}},
      {"CAO", {1, 2}, "^", "AOC", {"Start Time", "Stop Time"}},
      {"CAO", {0, 1}, "v", "OCA", {"Channel", "Start Time"}},
      {"CAO", {0, 2}, "^", "CAO", {"Channel", "Stop Time"}},
      {"CA", {0}, "^", "CA", {"Channel"}},  // nothing moved: the short order stays
      {"CA", {}, "v", "CA", {}},
      {"CA", {2}, "^", "COA", {"Stop Time"}},
      {"CCA", {1}, "^", "CCA", {"Channel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + " " + c.presses);
    Engine().FOutputOrder = c.order;
    Reshow();
    Select(config->ComOrd, c.selected);
    for (const char* press = c.presses; *press != '\0'; ++press) {
      (*press == '^' ? config->OrUp : config->OrDn)->click();
    }
    EXPECT_EQ(Engine().FOutputOrder, c.result);
    EXPECT_EQ(SelectedRows(config->ComOrd), c.selectedAfter);
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigWindowTest, SaveDialogsSetTheFileNamesAndRememberTheirLastChoice) {
  Create();
  Show();
  struct Seen {
    std::string name, title, filter, suffix;
    QStringList filters, files;
    bool save;
  };
  std::vector<Seen> seen;
  std::optional<QString> answer;
  ScopedSaveFileChooser chooser([&](QFileDialog& dialog) {
    seen.push_back({dialog.objectName().toStdString(), dialog.windowTitle().toStdString(),
                    dialog.selectedNameFilter().toStdString(), dialog.defaultSuffix().toStdString(),
                    dialog.nameFilters(), dialog.selectedFiles(),
                    dialog.acceptMode() == QFileDialog::AcceptSave});
    return answer;
  });
  const std::string before = Engine().FOutputFile;

  answer = QString::fromStdString(dir.File("listings.xml"));
  config->Button3->click();
  EXPECT_EQ(Engine().FOutputFile, dir.File("listings.xml"));
  answer = std::nullopt;  // cancelled: nothing changes
  config->Button3->click();
  EXPECT_EQ(Engine().FOutputFile, dir.File("listings.xml"));

  answer = QStringLiteral("relative.txt");  // a full name, in the current (program) directory
  config->Button2->click();
  EXPECT_EQ(Engine().FLogFile, dir.File("relative.txt"));

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].name, "DLXML");
  EXPECT_EQ(seen[0].title, "Select Location to save listings");
  EXPECT_EQ(seen[0].filters, QStringList({"XML Files (*.xml)", "All Files (*)"}));
  EXPECT_EQ(seen[0].filter, "XML Files (*.xml)");
  EXPECT_EQ(seen[0].suffix, "xml");
  EXPECT_TRUE(seen[0].save);
  // Not preset from the engine's setting; the second showing offers the name chosen before.
  EXPECT_FALSE(seen[0].files.contains(QString::fromStdString(before)));
  EXPECT_TRUE(seen[1].files.contains(QString::fromStdString(dir.File("listings.xml"))));
  EXPECT_EQ(seen[2].name, "DLLog");
  EXPECT_EQ(seen[2].title, "Select Log File");
  EXPECT_EQ(seen[2].filters, QStringList({"Log Files (*.txt)", "All Files (*)"}));
  EXPECT_EQ(seen[2].filter, "Log Files (*.txt)");
  EXPECT_EQ(seen[2].suffix, "txt");
}

TEST_F(ConfigWindowTest, ChangesMadeInTheWindowAreInTheSettingsFileOnceTheEngineIsFreed) {
  Create();
  Show();
  config->CFilms->click();
  config->CStripTags->click();  // on by default
  config->ERetries->setText(QStringLiteral("9"));
  config->ERetDelay->setText(QStringLiteral("250"));
  config->EActor->setText(QStringLiteral("%A (%C)"));
  config->EColons->setText(QStringLiteral("-"));
  config->ESMTP->setText(QStringLiteral("mail.example.org"));
  config->EProxServer->setText(QStringLiteral("proxy.example.net"));
  config->EProxPort->setText(QStringLiteral("3128"));
  config->EProxUser->setText(QStringLiteral("me"));
  config->EProxPass->setText(QStringLiteral("pw"));
  Select(config->ComOrd, {2});
  config->OrUp->click();
  {
    ScopedSaveFileChooser chooser(
        [&](QFileDialog&) { return QString::fromStdString(dir.File("out.xml")); });
    config->Button3->click();
  }
  config->Button1->click();
  EXPECT_FALSE(config->isVisible());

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
    EXPECT_NE(ini.find("\n" + line + "\n"), std::string::npos) << line << "\n" << ini;
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
}  // namespace quibrel
