// ConfigWindowTest: the real configuration window over the real main window and its engine, in
// a program directory of the test's own (see program_dir_fixture.h).
//
// The test writes the program's files (channels.txt, userchannels.txt, QUIBREL.ini) into dir
// first, then calls Create(): the main window creates the engine, which reads them. FreeEngine()
// frees the engine as the main window's close does, so its saved files can be read back. The
// configuration window is destroyed before the main window.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "engine/UQBL.h"
#include "frontend/UConfig.h"
#include "frontend/program_dir_fixture.h"

namespace quibrel::testing {

class ConfigWindowTest : public ProgramDirTest {
 protected:
  // The main window with its engine, and the configuration window (not shown yet).
  void Create() {
    CreateMainWindow();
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

  std::unique_ptr<TFConfig> config;
};

}  // namespace quibrel::testing
