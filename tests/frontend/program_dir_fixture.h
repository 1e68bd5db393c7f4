// ProgramDirTest: the base of the window tests, the program in a directory of the test's own.
//
// A fresh temporary directory is the program's directory (the engine makes it the current
// directory), and every message box is answered through a MessageBoxRecorder. CreateMainWindow()
// makes the real main window with its real engine there and sets Fmain, as the program's entry
// does. Afterwards the window is destroyed before the directory goes, and the program path, the
// current directory, the run-mode flags, the window hooks and the application title are as they
// were before the test. One test thread.
#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "frontend/UMain.h"
#include "frontend/application_title.h"
#include "frontend/shwmsg.h"
#include "frontend/window_registry.h"
#include "platform/program_path.h"

namespace quibrel {

inline void PrintTo(const ShownMsg& shown, std::ostream* out) {
  *out << (shown.kind == MsgKind::kOkCancel ? "question " : "box ")
       << ::testing::PrintToString(shown.text);
}

}  // namespace quibrel

namespace quibrel::testing {

// The first line of channels.txt.
constexpr const char* kChannelsHeader = "#Radiotimes channel id - channel name\n";

class ProgramDirTest : public ::testing::Test {
 protected:
  ProgramDirTest()
      : previousPath_(ProgramPath()), previousTitle_(ApplicationTitle()), keepDir_(dir.Path()) {
    SetProgramPath(dir.File("quibrel"));
  }
  ~ProgramDirTest() override {
    window.reset();
    Fmain = nullptr;
    GrabMode = false;
    SilentMode = false;
    SetProgramPath(previousPath_);
    SetApplicationTitle(previousTitle_);
  }

  TFmain& CreateMainWindow() {
    window = std::make_unique<TFmain>();
    Fmain = window.get();
    return *window;
  }

  // The log view's text as the engine reads it back.
  std::string LogText() const {
    std::string text;
    window->GetLog(text);
    return text;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const ShownMsg& shown : boxes.Shown()) texts.push_back(shown.text);
    return texts;
  }

  TempDir dir;
  MessageBoxRecorder boxes;
  std::unique_ptr<TFmain> window;

 private:
  std::string previousPath_;
  QString previousTitle_;
  ScopedCurrentDir keepDir_;
  // No window hooks unless a test sets some; the ones found are restored after the window goes.
  ScopedWindowHooks windowHooks_;
};

}  // namespace quibrel::testing
