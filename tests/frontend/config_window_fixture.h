// ConfigWindowTest: the real configuration window over the real main window and its engine, in
// a program directory of the test's own.
//
// The test writes the program's files (channels.txt, userchannels.txt, QUIBREL.ini) into dir
// first, then calls Create(): the main window creates the engine, which reads them. Every message
// box is answered through a MessageBoxRecorder. FreeEngine() frees the engine as the main
// window's close does, so its saved files can be read back. The windows are destroyed before the
// directory, and the program path, the current directory and the application title are restored.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "engine/UQBL.h"
#include "frontend/UConfig.h"
#include "frontend/UMain.h"
#include "frontend/shwmsg.h"
#include "platform/program_path.h"

namespace quibrel::testing {

constexpr const char* kChannelsHeader = "#Radiotimes channel id - channel name\n";

class ConfigWindowTest : public ::testing::Test {
 protected:
  ConfigWindowTest()
      : previousPath_(ProgramPath()),
        previousTitle_(QGuiApplication::applicationDisplayName()),
        keepDir_(dir.Path()) {
    SetProgramPath(dir.File("quibrel"));
  }
  ~ConfigWindowTest() override {
    config.reset();
    FConfig = nullptr;
    window.reset();
    Fmain = nullptr;
    SetProgramPath(previousPath_);
    QGuiApplication::setApplicationDisplayName(previousTitle_);
  }

  // The main window with its engine, and the configuration window (not shown yet).
  void Create() {
    window = std::make_unique<TFmain>();
    Fmain = window.get();
    config = std::make_unique<TFConfig>();
    FConfig = config.get();
  }
  void Show() { config->show(); }
  void Reshow() {
    config->hide();
    config->show();
  }
  TQBLGrabber& Engine() { return *window->FGrabber; }
  void FreeEngine() { window->FGrabber.reset(); }

  // The user's keystrokes, one character at a time, at the edit's cursor.
  static void Type(QLineEdit* edit, const std::string& text) {
    for (const char c : text) {
      const QString character = QString::fromLatin1(&c, 1);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
      QApplication::sendEvent(edit, &press);
      QApplication::sendEvent(edit, &release);
    }
  }

  static std::vector<std::string> Rows(const QListWidget* box) {
    std::vector<std::string> rows;
    for (int i = 0; i < box->count(); ++i)
      rows.push_back(box->item(i)->text().toLatin1().toStdString());
    return rows;
  }
  static std::vector<std::string> SelectedRows(const QListWidget* box) {
    std::vector<std::string> rows;
    for (int i = 0; i < box->count(); ++i) {
      if (box->item(i)->isSelected()) rows.push_back(box->item(i)->text().toLatin1().toStdString());
    }
    return rows;
  }
  // Selects exactly the rows with these indexes.
  static void Select(QListWidget* box, const std::vector<int>& indexes) {
    box->clearSelection();
    for (const int i : indexes) box->item(i)->setSelected(true);
  }

  static std::vector<int32_t> NumbersOf(const TChanList* list) {
    std::vector<int32_t> numbers;
    for (void* item : list->Items()) {
      numbers.push_back(static_cast<TChannel*>(static_cast<TObject*>(item))->Number);
    }
    return numbers;
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const ShownMsg& shown : boxes.Shown()) texts.push_back(shown.text);
    return texts;
  }
  std::string LogText() const {
    std::string text;
    window->GetLog(text);
    return text;
  }

  TempDir dir;
  MessageBoxRecorder boxes;
  std::unique_ptr<TFmain> window;
  std::unique_ptr<TFConfig> config;

 private:
  std::string previousPath_;
  QString previousTitle_;
  ScopedCurrentDir keepDir_;
};

}  // namespace quibrel::testing
