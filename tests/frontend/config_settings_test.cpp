// The configuration window's option controls against the live engine: the check boxes, the text
// edits, the two retry edits and their refusals, the colon, proxy port and actor edits.
#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frontend/config_window_fixture.h"

namespace quibrel {
namespace {

using testing::ConfigWindowTest;
using Texts = std::vector<std::string>;

const std::string kRetriesMessage = "Please enter a number between 0 and 254";
const std::string kDelayMessage = "Please enter a positive number";

// Each row pairs a check box's object name with a pointer to the engine flag it must drive. A
// click reaches the engine at once, without the window being closed or accepted.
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
    // Both start values are needed: they show that the box follows the flag in either state and
    // that a click can set it as well as clear it.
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
    // A reference, so the checks read the engine's live string after each edit and not a copy
    // taken when the table was built.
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
    // Showing has filled the edit with the engine's text, so it is emptied first; otherwise the
    // typed characters would join that text.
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

// A whole number from 0 to 254 is stored; other text brings up the message and leaves the field
// alone. Empty text is the exception: it is not stored, but there is no message either. The number
// may be hexadecimal, so "$10" stores 16, and may have a leading blank but not a trailing one.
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
  // QLineEdit reports a change only when the new text differs from the old, so two neighbouring
  // cases must not have the same text, or the second would never reach the engine.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No accepted case stores 7, so finding 7 afterwards proves that the text was not stored.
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
  // The edit is judged after each key: "2" and "25" are stored, then "255" and "2555" are refused,
  // which leaves 25 and two messages.
  Type(config->ERetries, "2555");
  EXPECT_EQ(Engine().FMaxRetries, 25);
  EXPECT_EQ(BoxTexts(), (Texts{kRetriesMessage, kRetriesMessage}));
}

// The delay has no upper limit of its own, only that of a 32-bit signed integer: 2147483647 is
// stored, while 2147483648 does not fit and is refused like any other invalid text. Zero is
// accepted, and empty text is passed over silently.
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
  // Drops what the "abc" in the retries edit may have shown, so that the next check sees only the
  // delay edit's message.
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
  // Written before Create so that the engine loads these values itself. Both lie outside what the
  // edits accept: 255 is above 254, and -5 is below zero.
  dir.Write("QUIBREL.ini", "[Options]\nMax Retries=255\nRetry Delay=-5\n");
  Create();
  ASSERT_EQ(Engine().FMaxRetries, 255);
  Show();
  EXPECT_EQ(config->ERetries->text(), "255");
  EXPECT_EQ(config->ERetDelay->text(), "-5");
  // A second showing must be as quiet as the first. If filling the edits counted as user input, a
  // message would appear each time the window opened with such settings.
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
  // One byte is stored whatever the text's length, and empty text gives a blank instead of keeping
  // the old character. For U+0141 only the low byte 0x41 remains, which is the letter A.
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

// Unlike the retry edits, this one refuses nothing: text that is not a number as a whole stores 0
// without a message. "80x" therefore gives 0, not 80.
TEST_F(ConfigWindowTest, ProxyPortEditTakesAnyTextAsANumberOrZero) {
  Create();
  Engine().FHTTP->ProxyParams.ProxyPort = 3128;
  Show();
  EXPECT_EQ(config->EProxPort->text(), "3128");
  const std::pair<const char*, int> cases[] = {{"8080", 8080}, {"http", 0}, {"", 0}, {"80x", 0}};
  for (const auto& [text, port] : cases) {
    // No case expects 1, so a 0 afterwards was really written by the edit.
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
  // Showing alone has already rewritten the field: the shown text "%%s" is converted back and
  // stored. A template in the engine's own form, such as the next one, comes through this round
  // trip unchanged.
  EXPECT_EQ(Engine().FActorFormat, "%%s");

  Engine().FActorFormat = "%0:s - %1:s";
  Reshow();
  EXPECT_EQ(config->EActor->text(), "%C - %A");
  EXPECT_EQ(Engine().FActorFormat, "%0:s - %1:s");

  const std::pair<const char*, const char*> typed[] = {
      {"%a as %c", "%1:s as %0:s"}, {"%A %", "%1:s %%"}, {"%x", "%%x"}};
  for (const auto& [text, stored] : typed) {
    config->EActor->clear();
    // The whole text is converted anew after each key, so a half-typed argument does no lasting
    // harm: "%" is stored as "%%" and, once the "a" follows, as "%1:s".
    Type(config->EActor, text);
    EXPECT_EQ(Engine().FActorFormat, stored) << text;
  }
}

}  // namespace
}  // namespace quibrel
