// MainWindowTest: the real main window with the real engine in a program directory of the
// test's own.
//
// The fixture makes a fresh temporary directory the program's directory (the engine makes it
// the current directory), answers every message box through a MessageBoxRecorder, and restores
// the program path, the run-mode flags, the window hooks and the application title afterwards.
// Grabs use placeholder channels (negative numbers), which need no network. The window is
// destroyed before the directory goes.
#pragma once

#include <QGuiApplication>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "frontend/UMain.h"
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

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest()
      : previousPath_(ProgramPath()),
        previousTitle_(QGuiApplication::applicationDisplayName()),
        keepDir_(dir.Path()) {
    SetProgramPath(dir.File("quibrel"));
  }
  ~MainWindowTest() override {
    window.reset();
    WindowHooks() = TWindowHooks{};
    GrabMode = false;
    SilentMode = false;
    SetProgramPath(previousPath_);
    QGuiApplication::setApplicationDisplayName(previousTitle_);
  }

  // channels.txt with the placeholder channels -1 .. -count ("Channel 1" ...), all selected in
  // that order.
  void SelectPlaceholderChannels(int count) {
    std::string channels = "#Radiotimes channel id - channel name\n";
    std::string selection;
    for (int i = count; i >= 1; --i)
      channels += "-" + std::to_string(i) + " Channel " + std::to_string(i) + "\n";
    for (int i = 1; i <= count; ++i) selection += "-" + std::to_string(i) + "\n";
    dir.Write("channels.txt", channels);
    dir.Write("userchannels.txt", selection);
  }

  TFmain& Create(bool grabMode = false, bool silentMode = false) {
    GrabMode = grabMode;
    SilentMode = silentMode;
    window = std::make_unique<TFmain>();
    QObject::connect(window.get(), &TFmain::Closed, [this] { ++closedSignals; });
    return *window;
  }

  // Runs `action` from inside the grab, right after the status line names `channelName`.
  void OnChannel(const std::string& channelName, std::function<void()> action) {
    auto original = window->FGrabber->FOnStatus;
    window->FGrabber->FOnStatus = [original, channelName, action](const std::string& text) {
      original(text);
      if (text == "Getting listings for " + channelName) action();
    };
  }

  // The log view's lines with their time stamps ("hh:mm:ss - ") cut off.
  std::vector<std::string> LogLines() const {
    std::string text;
    window->GetLog(text);
    return SplitLogText(text);
  }

  static std::vector<std::string> SplitLogText(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
      const std::size_t end = text.find('\n', start);
      std::string line =
          text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const std::size_t dash = line.find(" - ");
      if (dash == 8) line = line.substr(dash + 3);
      lines.push_back(line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }

  // How many programmes of the document belong to the channel with this id (the channel
  // attribute closes a programme's start tag).
  static int ProgrammesOf(const std::string& document, const std::string& channelId) {
    const std::string key = "channel=\"" + channelId + "\">";
    int count = 0;
    for (std::size_t at = document.find(key); at != std::string::npos;
         at = document.find(key, at + 1)) {
      ++count;
    }
    return count;
  }

  TempDir dir;
  MessageBoxRecorder boxes;
  std::unique_ptr<TFmain> window;
  int closedSignals = 0;

 private:
  std::string previousPath_;
  QString previousTitle_;
  ScopedCurrentDir keepDir_;
};

}  // namespace quibrel::testing
