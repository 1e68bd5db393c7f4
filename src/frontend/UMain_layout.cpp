// The main window's controls in their fixed places, its fixed outer size and its centring.
//
// Every control sits at an absolute place in the central widget, as the window was designed;
// the window cannot be resized, so nothing moves. Its WindowPlacer keeps the outer size (frame
// included) at 478 by 479 and centres the frame on the screen at the first showing.
#include <QAction>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "frontend/UMain.h"
#include "frontend/control_places.h"
#include "frontend/window_placement.h"

namespace quibrel {

namespace {

constexpr int kStatusBarHeight = 19;
constexpr int kPanelMargin = 2;  // blank on either side of a panel's text
constexpr int kPanelGap = 1;     // between two panels
// The panels' designed widths, kept as their least widths: the design's font was narrower.
constexpr int kPanelWidths[3] = {140, 180, 110};
const char* const kPanelTexts[3] = {"Download Speed: 0B/s", "0B Downloaded", "00:00:00 Remaining"};

// The widest texts the grab's reports can give each panel: the largest figure of each unit
// before the next one is used (1,024 of a unit, or with one unit of precision 1,049,599), the
// failed figure, and remaining times of up to 999 hours. A panel is widened to the widest of its
// texts in the font in use; the trailing blanks of the padded texts need not show.
const std::vector<std::vector<const char*>> kWidestPanelTexts = {
    {"Download Speed: 1,024 KB/s", "Download Speed: 1,024 MB/s", "Download Speed: 1,024 GB/s",
     "Download Speed: ERRORB/s"},
    {"1,049,599 KB Downloaded", "1,049,599 MB Downloaded", "ERRORB Downloaded"},
    {"00:00:00 Remaining", "999:59:59 remaining"},
};

// A panel's width: its designed one, or what its widest text needs in `font`.
int PanelWidth(int panel, const QFont& font) {
  const QFontMetrics metrics(font);
  int width = kPanelWidths[panel];
  for (const char* text : kWidestPanelTexts[static_cast<std::size_t>(panel)]) {
    width = std::max(width, metrics.horizontalAdvance(QLatin1String(text)) + 2 * kPanelMargin);
  }
  return width;
}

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
  // No taller than its two lines: under a title bar the rest of the designed height would lie
  // below the client area.
  Label1->setFixedHeight(std::min(Label1->height(), Label1->heightForWidth(Label1->width())));

  statbar = new QStatusBar(this);
  statbar->setObjectName(QStringLiteral("statbar"));
  statbar->setSizeGripEnabled(false);
  statbar->setFixedHeight(kStatusBarHeight);
  statbar->setFont(SmallPrint(statbar->font()));
  // Each panel keeps its width, in a row of its own with narrow gaps: the bar's own spacing
  // would leave the widened panels no room. The bar's room beyond the last one stays empty.
  auto* row = new QWidget(statbar);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(kPanelGap);
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(QLatin1String(kPanelTexts[i]), row);
    panel->setObjectName(QStringLiteral("statbarPanel%1").arg(i));
    panel->setContentsMargins(kPanelMargin, 0, kPanelMargin, 0);
    panel->setFixedWidth(PanelWidth(i, statbar->font()));
    rowLayout->addWidget(panel);
    statbarPanels[i] = panel;
  }
  rowLayout->addStretch();
  statbar->addWidget(row, 1);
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

  placer_ = new WindowPlacer(this, QSize(kOuterWidth, kOuterHeight));
  log->setFocus();
}

void TFmain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  ShowPendingLog();  // the lines logged while the window was hidden
  if (!centred_ && !event->spontaneous()) {
    centred_ = true;
    placer_->Place(nullptr);
  }
}

}  // namespace quibrel
