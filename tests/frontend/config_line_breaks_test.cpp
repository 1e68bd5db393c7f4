// Line breaks pasted into the configuration window's one-line edits, or carried by a chosen file
// name, reach the engine as blanks, so the settings file written at shutdown keeps one entry per
// line and no value can add a section or a key of its own.
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/config_window_fixture.h"
#include "frontend/save_dialog.h"
#include "platform/ini_file.h"

namespace quibrel {
namespace {

using testing::ConfigWindowTest;

// The user's paste: the clipboard's text replaces the edit's whole text.
void Paste(QLineEdit* edit, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  edit->setFocus();
  edit->selectAll();
  edit->paste();
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(ConfigWindowTest, PastedLineBreaksBecomeBlanksAndCannotInjectSettings) {
  Create();
  Show();
  const QString injection = QStringLiteral("smtp.example.com\n[Options]\nOutput File=x.xml");
  const std::string flattened = "smtp.example.com [Options] Output File=x.xml";
  Engine().FEMailXML = true;  // saved after the SMTP server, in the same section

  Paste(config->ESMTP, injection);
  EXPECT_EQ(Engine().FSMTPServer, flattened);

  // Every other one-line text edit takes the same path; a carriage return counts as a break too.
  TIdProxyParams& proxy = Engine().FHTTP->ProxyParams;
  struct Text {
    QLineEdit* edit;
    const std::string& field;
  };
  const Text texts[] = {{config->EAddress, Engine().FEMailAddress},
                        {config->EProxServer, proxy.ProxyServer},
                        {config->EProxUser, proxy.ProxyUsername},
                        {config->EProxPass, proxy.ProxyPassword}};
  for (const Text& t : texts) {
    Paste(t.edit, QStringLiteral("a\r\nb\rc\nd"));
    EXPECT_EQ(t.field, "a  b c d") << t.edit->objectName().toStdString();
  }
  Paste(config->EActor, QStringLiteral("%A\n%C"));
  EXPECT_EQ(Engine().FActorFormat, "%1:s %0:s");
  Paste(config->EColons, QStringLiteral("\n[x]"));
  EXPECT_EQ(Engine().FChannelColon, ' ');

  // A file name chosen in a save dialog may hold a line feed too.
  std::optional<QString> answer = QString::fromStdString(dir.File("new\nlist.xml"));
  ScopedSaveFileChooser chooser([&](QFileDialog&) { return answer; });
  config->Button3->click();
  EXPECT_EQ(Engine().FOutputFile, dir.File("new list.xml"));
  answer = QString::fromStdString(dir.File("log\r\n[Log].txt"));
  config->Button2->click();
  EXPECT_EQ(Engine().FLogFile, dir.File("log  [Log].txt"));

  FreeEngine();
  const std::string saved = dir.Read("QUIBREL.ini");
  int optionSections = 0;
  for (const std::string& line : LinesOf(saved)) {
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    optionSections += line == "[Options]" ? 1 : 0;
  }
  EXPECT_EQ(optionSections, 1) << saved;
  const TMemIniFile ini(dir.File("QUIBREL.ini"));
  EXPECT_EQ(ini.ReadString("EMail", "EMail SMTP Server", ""), flattened);
  EXPECT_EQ(ini.ReadString("Options", "Output File", ""), dir.File("new list.xml"));
  EXPECT_EQ(ini.ReadString("Log", "Log file", ""), dir.File("log  [Log].txt"));
  EXPECT_TRUE(ini.ReadBool("EMail", "EMail XML", false));
  EXPECT_EQ(ini.ReadString("Proxy", "Password", ""), "a  b c d");
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
}  // namespace quibrel
