#include "frontend/shwmsg.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QShowEvent>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <utility>

#include "frontend/application_title.h"
#include "frontend/latin1_text.h"
#include "frontend/qt_platform.h"
#include "frontend/window_placement.h"

namespace quibrel {

MessageBoxRecorder* MessageBoxRecorder::current_ = nullptr;

namespace {

bool forceRealBoxes = false;

// The program's texts are ISO-8859-1 bytes; its line breaks are carriage returns.
QString DisplayText(const std::string& text) {
  QString shown = ToQString(text);
  // Pairs go first: if lone carriage returns were replaced before them, "a\r\nb" would become
  // "a\n\nb" and show an empty line.
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

void WriteLocalLine(QByteArray line) {
  line += '\n';
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
  std::fflush(stderr);
}

// Nobody could answer a box: report its text where a cron job's output is collected.
void ReportOnStandardError(const std::string& text, MsgKind kind) {
  QByteArray line = DisplayText(text).toLocal8Bit();
  // Tells the reader of the log that the question was taken as answered with OK, which is what
  // Present returns.
  if (kind == MsgKind::kOkCancel) line += " [OK]";
  WriteLocalLine(std::move(line));
}

// What a title bar needs beside its caption: the window menu's icon and three buttons, with
// the window manager's padding.
constexpr int kTitleBarButtonsWidth = 120;

// A message box at least as wide as its caption needs in the title bar, centred by its frame on
// the window it is opened over (the screen without one).
class ProgramBox : public QMessageBox {
 public:
  ProgramBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
             QWidget* parent)
      : QMessageBox(icon, title, text, buttons, parent), placer_(new WindowPlacer(this)) {
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);  // as window managers draw the caption
    const int captionWidth =
        QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarButtonsWidth;
    // The box sizes itself to its layout whenever that changes: a row as wide as the caption
    // needs, under everything else, holds it open.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
      grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                    grid->rowCount(), 0, 1, grid->columnCount());
    }
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // sizes the box to its text and buttons
    if (!event->spontaneous()) placer_->Place(parentWidget());
  }

 private:
  WindowPlacer* placer_;  // a child of the box
};

MsgAnswer RunBox(MsgKind kind, const std::string& text) {
  const bool question = kind == MsgKind::kOkCancel;
  QWidget* parent = QApplication::activeModalWidget();
  if (parent == nullptr) parent = QApplication::activeWindow();
  ProgramBox box(question ? QMessageBox::Question : QMessageBox::NoIcon, ApplicationTitle(),
                 DisplayText(text),
                 question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(question ? QMessageBox::Cancel : QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok ? MsgAnswer::kOk : MsgAnswer::kCancel;
}

MsgAnswer Present(MsgKind kind, const std::string& text) {
  // Holds even when real boxes are forced, because a QMessageBox cannot be created without a
  // QApplication.
  const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  if (!widgets || (!forceRealBoxes && HeadlessGui())) {
    ReportOnStandardError(text, kind);
    return MsgAnswer::kOk;
  }
  return RunBox(kind, text);
}

}  // namespace

void ShowMsg(const std::string& text) {
  if (MessageBoxRecorder::current_ != nullptr) {
    MessageBoxRecorder::current_->Take(MsgKind::kMessage, text);
    return;
  }
  Present(MsgKind::kMessage, text);
}

void ShowMsgFmt(std::string_view fmt, const std::vector<FormatArg>& args) {
  ShowMsg(Format(fmt, args));
}

void WriteLineToStandardError(const std::string& text) {
  WriteLocalLine(DisplayText(text).toLocal8Bit());
}

bool AskOkCancel(const std::string& text) {
  if (MessageBoxRecorder::current_ != nullptr) {
    return MessageBoxRecorder::current_->Take(MsgKind::kOkCancel, text) == MsgAnswer::kOk;
  }
  return Present(MsgKind::kOkCancel, text) == MsgAnswer::kOk;
}

MessageBoxRecorder::MessageBoxRecorder() : previous_(current_) {
  current_ = this;
}

MessageBoxRecorder::~MessageBoxRecorder() {
  current_ = previous_;
}

void MessageBoxRecorder::SetNextAnswers(std::vector<MsgAnswer> answers) {
  answers_ = std::move(answers);
}

void MessageBoxRecorder::SetOnShow(std::function<void(const ShownMsg&)> onShow) {
  onShow_ = std::move(onShow);
}

MsgAnswer MessageBoxRecorder::Take(MsgKind kind, const std::string& text) {
  shown_.push_back(ShownMsg{kind, text});
  MsgAnswer answer = MsgAnswer::kOk;
  // The answer leaves the queue before the callback runs, so a question opened by the callback
  // takes the next one: with Cancel, OK queued, the outer question gets Cancel and the nested one
  // OK.
  if (kind == MsgKind::kOkCancel && !answers_.empty()) {
    answer = answers_.front();
    answers_.erase(answers_.begin());
  }
  // A copy: the callback may replace itself or open further boxes.
  if (auto onShow = onShow_) onShow(ShownMsg{kind, text});
  return answer;
}

ScopedRealMessageBoxes::ScopedRealMessageBoxes() : previous_(forceRealBoxes) {
  forceRealBoxes = true;
}

ScopedRealMessageBoxes::~ScopedRealMessageBoxes() {
  forceRealBoxes = previous_;
}

}  // namespace quibrel
