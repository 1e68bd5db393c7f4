// The main window's side of the engine's five callbacks: the log view, the status text, both
// progress bars with their percent labels and the application title, the log read-back and the
// three status-bar panels.
//
// Texts from the engine are ISO-8859-1 bytes and cross to Qt and back through latin1_text.h, so
// every byte survives the round trip through the log view.
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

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
  // Appended block by block, so an empty first line is a line of its own too.
  QTextCursor cursor(log->document());
  cursor.movePosition(QTextCursor::End);
  if (logLines_ > 0) cursor.insertBlock();
  cursor.insertText(ToQString(text));
  ++logLines_;
  QScrollBar* scroll = log->verticalScrollBar();
  scroll->setValue(scroll->maximum());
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
  show();  // a hidden window of the silent run becomes visible and stays so
  ShowMsg("Fatal Error: " + Text);
}

void TFmain::Status(const std::string& Text) {
  LStatus->setText(ToQString(Text));
  LStatus->adjustSize();
}

void TFmain::GetLog(std::string& Text) {
  Text.clear();
  const QTextDocument* document = log->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (block != document->begin()) Text += '\n';
    Text += ToLatin1(block.text());
  }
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
    label->setText(QString::number(percent) + QLatin1Char('%'));
    label->adjustSize();
  }
  if (Bar == 1) {
    SetApplicationTitle(LTotalPercent->text() + QLatin1String(" Quibrel ") + ToQString(Version()));
  }
  // Keeps the window live during a grab: its handlers may run from here.
  QCoreApplication::processEvents();
}

}  // namespace quibrel
