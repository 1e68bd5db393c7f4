// MainWindowTest: the real main window with the real engine in a program directory of the
// test's own (see program_dir_fixture.h), with the run mode of the test's choosing.
//
// Grabs use placeholder channels (negative numbers), which need no network. Closed() signals
// are counted. WindowState is the window's state as the tests compare it.
#pragma once

#include <QAction>
#include <QPushButton>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/program_dir_fixture.h"

namespace quibrel::testing {

// What the main window shows of its state: the button's caption, the two menu items a grab
// disables, the engine's busy flag, a pending exit and the closed flag.
struct WindowState {
  std::string button;
  bool configure = false;
  bool updates = false;
  bool grabbing = false;
  bool exitPending = false;
  bool closed = false;
  bool operator==(const WindowState&) const = default;
};

inline void PrintTo(const WindowState& s, std::ostream* out) {
  *out << "{" << s.button << ", configure " << s.configure << ", updates " << s.updates
       << ", grabbing " << s.grabbing << ", exit pending " << s.exitPending << ", closed "
       << s.closed << "}";
}

inline WindowState StateOf(const TFmain& w) {
  return {w.BGrab->text().toStdString(),
          w.Configure1->isEnabled(),
          w.CheckforUpdates1->isEnabled(),
          w.FGrabber != nullptr && w.FGrabber->FGrabbing,
          w.FCloseAfterGrab,
          w.FClosed};
}

inline const WindowState kIdle{"Grab Listings", true, true, false, false, false};

class MainWindowTest : public ProgramDirTest {
 protected:
  // channels.txt with the placeholder channels -1 .. -count ("Channel 1" ...), all selected in
  // that order.
  void SelectPlaceholderChannels(int count) {
    std::string channels = kChannelsHeader;
    std::string selection;
    // Appended piece by piece: GCC's optimiser warns falsely (-Wrestrict) about a literal
    // prepended to a temporary string.
    for (int i = count; i >= 1; --i) {
      const std::string number = std::to_string(i);
      channels.append("-").append(number).append(" Channel ").append(number).append("\n");
    }
    for (int i = 1; i <= count; ++i) selection.append("-").append(std::to_string(i)).append("\n");
    dir.Write("channels.txt", channels);
    dir.Write("userchannels.txt", selection);
  }

  TFmain& Create(bool grabMode = false, bool silentMode = false) {
    GrabMode = grabMode;
    SilentMode = silentMode;
    TFmain& created = CreateMainWindow();
    QObject::connect(&created, &TFmain::Closed, [this] { ++closedSignals; });
    return created;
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
  std::vector<std::string> LogLines() const { return SplitLogText(LogText()); }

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

  int closedSignals = 0;
};

}  // namespace quibrel::testing
