// The main window's controls in their fixed places, its fixed outer size and its centring.
//
// Every control sits at an absolute place in the central widget, as the window was designed;
// the window cannot be resized, so nothing moves. Qt learns the size of the window manager's
// frame only once the window is on screen, so the inner size is corrected then, keeping the
// outer size (frame included) at 478 by 479.
#include <QAction>
#include <QFont>
#include <QLabel>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include "frontend/UMain.h"
#include "frontend/control_places.h"
#include "frontend/window_placement.h"

namespace quibrel {

namespace {

constexpr int kStatusBarHeight = 19;
constexpr int kPanelWidths[3] = {140, 180, 110};
const char* const kPanelTexts[3] = {"Download Speed: 0B/s", "0B Downloaded", "00:00:00 Remaining"};

// The user's notice about the listings; the wording is ours. It is kept to two lines: under a
// window manager's title bar the fixed outer size leaves the notice less than its designed
// height above the status bar.
const char* const kNoticeText =
    "For personal use only: all data downloaded belongs to the Radio Times web site "
    "(http://www.radiotimes.com/), and the service may not remain free.";

// The small print (the notice and the status bar) is a tenth smaller than the window's text,
// as the design's narrow font was: its places leave no more room.
QFont SmallPrint(QFont font) {
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * 0.9);
  } else {
    font.setPixelSize(font.pixelSize() * 9 / 10);
  }
  return font;
}

QProgressBar* SmoothBar(QWidget* parent, const char* name, int top) {
  auto* bar = Placed(new QProgressBar(parent), name, {0, top, 393, 17});
  bar->setTextVisible(false);  // the percent label beside it says it
  bar->setRange(0, 100);
  bar->setValue(0);
  return bar;
}

QAction* MenuItem(QMenuBar* menu, const char* name, const char* caption) {
  QAction* item = menu->addAction(QString::fromLatin1(caption));
  item->setObjectName(QLatin1String(name));
  return item;
}

}  // namespace

void TFmain::BuildControls() {
  setObjectName(QStringLiteral("Fmain"));
  setWindowTitle(QStringLiteral("Quibrel"));
  // A fixed single border: the system menu, minimize and the close box, no maximize.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  setCentralWidget(client);

  LStatus = AutoSizeLabel(client, "LStatus", QString(), {0, 0});
  pb = SmoothBar(client, "pb", 16);
  LTotalPercent = AutoSizeLabel(client, "LTotalPercent", QString(), {400, 16});
  pb2 = SmoothBar(client, "pb2", 40);
  LFilePercent = AutoSizeLabel(client, "LFilePercent", QString(), {400, 40});
  Label3 = AutoSizeLabel(client, "Label3", QStringLiteral("Log:"), {96, 56});

  log = Placed(new QPlainTextEdit(client), "log", {96, 80, 377, 289});
  log->setReadOnly(true);
  // Nothing is ever undone in a read-only view: no undo record is kept per insertion.
  log->setUndoRedoEnabled(false);
  log->setLineWrapMode(QPlainTextEdit::NoWrap);
  log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  BGrab =
      Placed(new QPushButton(QStringLiteral("Grab Listings"), client), "BGrab", {0, 80, 89, 25});

  Label1 =
      Placed(new QLabel(QString::fromLatin1(kNoticeText), client), "Label1", {0, 380, 465, 52});
  Label1->setWordWrap(true);
  Label1->setFont(SmallPrint(Label1->font()));
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  statbar = new QStatusBar(this);
  statbar->setObjectName(QStringLiteral("statbar"));
  statbar->setSizeGripEnabled(false);
  statbar->setFixedHeight(kStatusBarHeight);
  statbar->setFont(SmallPrint(statbar->font()));
  // Each panel keeps its width; the bar's room beyond the last one stays empty.
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(QLatin1String(kPanelTexts[i]), statbar);
    panel->setObjectName(QStringLiteral("statbarPanel%1").arg(i));
    panel->setContentsMargins(2, 0, 2, 0);
    panel->setFixedWidth(kPanelWidths[i]);
    statbar->addWidget(panel);
    statbarPanels[i] = panel;
  }
  setStatusBar(statbar);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  exit1 = MenuItem(MainMenu1, "exit1", "E&xit");
  Configure1 = MenuItem(MainMenu1, "Configure1", "&Configure");
  CheckforUpdates1 = MenuItem(MainMenu1, "CheckforUpdates1", "Check for &Updates");
  About1 = MenuItem(MainMenu1, "About1", "&About");
  setMenuBar(MainMenu1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(10);

  setFixedSize(kOuterWidth, kOuterHeight);
  log->setFocus();
}

void TFmain::FitOuterSize() {
  const QWindow* window = windowHandle();
  if (window == nullptr) return;
  const QMargins frame = window->frameMargins();
  const QSize inner(kOuterWidth - frame.left() - frame.right(),
                    kOuterHeight - frame.top() - frame.bottom());
  if (inner != size()) setFixedSize(inner);
}

void TFmain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!watchingWindow_ && windowHandle() != nullptr) {
    // A reparenting window manager frames the window before it first exposes it, without
    // necessarily moving it: the exposure is when the frame's size can be known.
    watchingWindow_ = true;
    windowHandle()->installEventFilter(this);
  }
  FitOuterSize();
  ShowPendingLog();  // the lines logged while the window was hidden
  if (!centred_) {
    centred_ = true;
    CentreOnScreen(this, QSize(kOuterWidth, kOuterHeight));
  }
}

void TFmain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (isVisible()) FitOuterSize();
}

bool TFmain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose && isVisible()) {
    const QSize before = size();
    FitOuterSize();
    // Centred again with the frame now counted, unless the frame is still unknown.
    if (size() != before) CentreOnScreen(this, QSize(kOuterWidth, kOuterHeight));
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace quibrel
