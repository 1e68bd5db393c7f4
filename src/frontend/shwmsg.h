// shwmsg: every message box and confirmation question of the program goes through here.
//
// ShowMsg shows a plain box (no icon, one OK button); AskOkCancel asks a question with OK and
// Cancel. Both are modal and run from the caller's call chain: they return only once the user has
// answered, so a grab that opens one (a fatal error, a Stop or exit question) does not advance
// meanwhile even though the box's own event loop keeps the other windows painted. They may be
// entered again from that loop (a box opened while another is open). Texts are the program's
// 8-bit ISO-8859-1 strings; a carriage return, alone or before a line feed, starts a new line.
// A box is at least as wide as its caption (the application title) needs in a title bar, and is
// centred by its frame on the window it opens over.
//
// Without a display (no X11 or Wayland display configured, or the offscreen platform running)
// nothing would ever answer a box, so the text goes to standard error and the box takes OK at
// once. Tests install a MessageBoxRecorder instead: boxes are then recorded, never displayed,
// and questions take the answers the test queued. Everything here runs on the GUI thread.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format.h"

namespace quibrel {

void ShowMsg(const std::string& text);
// ShowMsg(Format(fmt, args)); a template its arguments do not fit raises EConvertError.
void ShowMsgFmt(std::string_view fmt, const std::vector<FormatArg>& args);
inline void ShowMsgFmt(std::string_view fmt, std::initializer_list<FormatArg> args) {
  ShowMsgFmt(fmt, std::vector<FormatArg>(args));
}
// True when the user chose OK; Cancel, Escape and the window's close box give false.
bool AskOkCancel(const std::string& text);
// Writes `text` (the program's 8-bit text, line breaks as for a box) and a line feed on standard
// error in the locale's encoding: where a run without a display reports what it would show.
void WriteLineToStandardError(const std::string& text);

enum class MsgKind { kMessage, kOkCancel };
enum class MsgAnswer { kOk, kCancel };

struct ShownMsg {
  MsgKind kind;
  std::string text;  // exactly as passed, carriage returns included
  bool operator==(const ShownMsg&) const = default;
};

// Test seam. While a recorder exists no box is displayed and nothing goes to standard error:
// each box is appended to Shown(), and each question takes the next queued answer in the order
// the questions open (OK once the queue is empty). Plain boxes take no answer. Recorders nest;
// the newest one is in force until it is destroyed.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  void SetNextAnswers(std::vector<MsgAnswer> answers);
  // Runs for each box after it is recorded and before the call returns, as if from inside the
  // open box, so a test can act from within the modal call chain (a second close request).
  void SetOnShow(std::function<void(const ShownMsg&)> onShow);

  const std::vector<ShownMsg>& Shown() const { return shown_; }
  std::size_t PendingAnswers() const { return answers_.size(); }
  void Clear() { shown_.clear(); }

  // While one exists no recorder is in force: boxes take their course as in the program (a
  // test on a real display looks at them). The recorders are back when it goes.
  class Paused {
   public:
    Paused() : paused_(current_) { current_ = nullptr; }
    ~Paused() { current_ = paused_; }
    Paused(const Paused&) = delete;
    Paused& operator=(const Paused&) = delete;

   private:
    MessageBoxRecorder* paused_;
  };

 private:
  friend void ShowMsg(const std::string& text);
  friend bool AskOkCancel(const std::string& text);
  static MessageBoxRecorder* current_;
  // Records one box and returns its answer.
  MsgAnswer Take(MsgKind kind, const std::string& text);

  MessageBoxRecorder* previous_;
  std::vector<ShownMsg> shown_;
  std::vector<MsgAnswer> answers_;  // front is answered first
  std::function<void(const ShownMsg&)> onShow_;
};

// Test seam for the box itself: while one exists, real QMessageBox windows open even on the
// offscreen platform (a recorder still takes precedence), so a test can drive the widgets.
class ScopedRealMessageBoxes {
 public:
  ScopedRealMessageBoxes();
  ~ScopedRealMessageBoxes();
  ScopedRealMessageBoxes(const ScopedRealMessageBoxes&) = delete;
  ScopedRealMessageBoxes& operator=(const ScopedRealMessageBoxes&) = delete;

 private:
  bool previous_;
};

}  // namespace quibrel
