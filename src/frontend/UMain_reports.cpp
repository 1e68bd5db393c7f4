// The main window's side of the engine's five callbacks: the log view, the status text, both
// progress bars with their percent labels and the application title, the log read-back and the
// three status-bar panels.
//
// Texts from the engine are ISO-8859-1 bytes and cross to Qt through latin1_text.h. The log
// is kept as those bytes; the view shows it in batches (see UMain.h).
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <string_view>

#include "frontend/UMain.h"
#include "frontend/application_title.h"
#include "frontend/latin1_text.h"
#include "frontend/shwmsg.h"

namespace quibrel {

namespace {

// Puts the bar at `position`, held inside its range as a progress bar holds its position.
void PlaceBar(QProgressBar* bar, int64_t position) {
  bar->setValue(static_cast<int>(std::clamp<int64_t>(position, bar->minimum(), bar->maximum())));
}

// The bar's position; a bar that Qt reset (its value below the minimum) stands at its minimum.
int64_t BarPosition(const QProgressBar* bar) {
  return std::max(bar->value(), bar->minimum());
}

}  // namespace

void TFmain::AppendLogLine(const std::string& text) {
  // Lines are separated, not ended, so an empty first line is a line of its own too.
  if (logStarted_) logText_ += '\n';
  logText_ += text;
  logStarted_ = true;
  // Outside a grab nothing may pump events soon; the event loop shows the line then.
  if (!logShowTimer_->isActive()) logShowTimer_->start();
}

void TFmain::ShowPendingLog() {
  // A hidden window's view takes the lines when it is shown: nobody could read them before.
  if (logShown_ == logText_.size() || !isVisible()) return;
  // One insertion for the whole batch: each line feed in it starts a block of its own, so the
  // view's text stays equal to the part of the buffer shown.
  QTextCursor cursor(log->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(ToQString(std::string_view(logText_).substr(logShown_)));
  logShown_ = logText_.size();
  QScrollBar* scroll = log->verticalScrollBar();
  scroll->setValue(scroll->maximum());
}

void TFmain::PumpEvents() {
  ShowPendingLog();
  QCoreApplication::processEvents();
}

void TFmain::Logger(const std::string& Text, TLogLevel Level) {
  AppendLogLine(Text);
  if (Level != llFatal) return;
  const bool noErrors = FGrabber != nullptr && FGrabber->FNoErrors;
  if (noErrors && SilentMode) {
    // Through the close request, so during a grab the exit question is asked.
    close();
    return;
  }
  show();            // a hidden window of the silent run becomes visible and stays so
  ShowPendingLog();  // the fatal line stands in the view behind its box
  ShowMsg("Fatal Error: " + Text);
}

void TFmain::Status(const std::string& Text) {
  LStatus->setText(ToQString(Text));
  LStatus->adjustSize();
}

void TFmain::GetLog(std::string& Text) {
  Text = logText_;
}

void TFmain::DLSpeed(const std::string& Speed, const std::string& Remaining,
                     const std::string& Downloaded) {
  const std::string* texts[3] = {&Speed, &Downloaded, &Remaining};
  for (int i = 0; i < 3; ++i) {
    if (!texts[i]->empty()) statbarPanels[i]->setText(ToQString(*texts[i]));
  }
}

void TFmain::Progress(TProgressKind Kind, int32_t Value, int32_t Bar) {
  QProgressBar* bar = Bar == 1 ? pb : pb2;
  QLabel* label = Bar == 1 ? LTotalPercent : LFilePercent;
  switch (Kind) {
    case pkMax: {
      const int64_t position = BarPosition(bar);
      bar->setMaximum(Value);  // a minimum above it follows it down
      PlaceBar(bar, position);
      break;
    }
    case pkMin:
      bar->setMinimum(Value);  // a maximum below it follows it up
      PlaceBar(bar, Value);
      break;
    case pkPosition:
      PlaceBar(bar, Value);
      break;
    default:
      break;
  }
  const int64_t span = static_cast<int64_t>(bar->maximum()) - bar->minimum();
  if (span != 0) {
    // The minimum is not taken off the position; the division truncates toward zero.
    const int64_t percent = BarPosition(bar) * 100 / span;
    // Most reports leave the percent as it was: only a new text is laid out again.
    const QString text = QString::number(percent) + QLatin1Char('%');
    if (label->text() != text) {
      label->setText(text);
      label->adjustSize();
    }
  }
  if (Bar == 1) {
    SetApplicationTitle(LTotalPercent->text() + QLatin1String(" Quibrel ") + ToQString(Version()));
  }
  // Keeps the window live during a grab: its handlers may run from here.
  PumpEvents();
}

}  // namespace quibrel
