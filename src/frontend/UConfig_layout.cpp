// The configuration window's controls in their fixed places.
//
// The window has a fixed size and every control sits at an absolute place on its page, as the
// window was designed. The check boxes and the plain text edits are entered in the window's two
// binding tables here, beside the field each one edits.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include "engine/UQBL.h"
#include "frontend/UConfig.h"
#include "frontend/control_places.h"

namespace quibrel {

namespace {

// The height is always 20, so rows stacked 26 apart, as on the output page, leave a gap of 6. The
// page is passed as Qt parent and so owns the box.
QCheckBox* Check(QWidget* page, const char* name, const char* caption, int left, int top,
                 int width) {
  return Placed(new QCheckBox(QString::fromLatin1(caption), page), name, {left, top, width, 20});
}

// The starting text goes in through the constructor, when nothing can be connected to the new edit
// yet, so no change handler runs and no engine field is written by it.
QLineEdit* Edit(QWidget* page, const char* name, int left, int top, int width,
                const char* text = "") {
  return Placed(new QLineEdit(QString::fromLatin1(text), page), name, {left, top, width, 22});
}

QPushButton* Button(QWidget* page, const char* name, const char* caption, int left, int top,
                    int width, const char* hint = nullptr) {
  auto* button =
      Placed(new QPushButton(QString::fromLatin1(caption), page), name, {left, top, width, 25});
  // A null hint leaves the button without a tool tip.
  if (hint != nullptr) button->setToolTip(QString::fromLatin1(hint));
  return button;
}

QListWidget* List(QWidget* page, const char* name, int left, int top, int width, int height) {
  auto* list = Placed(new QListWidget(page), name, {left, top, width, height});
  // Several rows can be selected at once; the move handlers rely on this, testing every row's
  // selection and moving each selected one.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

// The page is made without a parent. Whoever calls this must pass it to addTab, which makes the
// tab widget its owner; otherwise it would leak with all controls placed on it.
QWidget* Page(const char* name) {
  auto* page = new QWidget;
  page->setObjectName(QLatin1String(name));
  return page;
}

}  // namespace

// Must run once, before FillSettings or any click handler, since the control pointers are assigned
// here and in the page builders. A second call would append every check box and text edit to the
// binding tables again.
void TFConfig::BuildControls() {
  setObjectName(QStringLiteral("FConfig"));
  setWindowTitle(QStringLiteral("Configure"));
  setFixedSize(kWidth, kHeight);

  PageControl1 = Placed(new QTabWidget(this), "PageControl1", {0, 0, kWidth, 508});

  QWidget* settings = Page("TabSettings");
  // The option tabs are nested: this second tab widget is a child of the settings page, which
  // itself becomes a tab of PageControl1 below.
  PageControl2 = Placed(new QTabWidget(settings), "PageControl2", {4, 4, kWidth - 14, 468});
  PageControl2->addTab(BuildOutputPage(), QStringLiteral("Output Options"));
  PageControl2->addTab(BuildLoggingPage(), QStringLiteral("Logging"));
  PageControl2->addTab(BuildConnectionPage(), QStringLiteral("Connection Options"));

  PageControl1->addTab(settings, QStringLiteral("Settings"));
  PageControl1->addTab(BuildChannelsPage(), QStringLiteral("Channels"));
  PageControl1->setCurrentIndex(0);

  // Half of the width left over goes to each side, which centres the button. Its top at 515 is 7
  // below the end of the tab widget at 508.
  Button1 = Button(this, "Button1", "OK", (kWidth - 75) / 2, 515, 75);
  Button1->setDefault(true);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Only the interval, in milliseconds, is set here; the timer does not run until something starts
  // it.
  Timer1->setInterval(700);
}

QWidget* TFConfig::BuildOutputPage() {
  QWidget* page = Page("TabOutputOptions");
  // The box is a reference to the window's own pointer member, so the loop's assignment reaches
  // that member and not a copy. The field is a pointer to member, which needs no engine while the
  // controls are built and is applied to one later.
  struct Row {
    QCheckBox*& box;
    const char* name;
    const char* caption;
    bool TQBLGrabber::*field;
  };
  const Row rows[] = {
      {CFilms, "CFilms", "Add \"Film:\" to the title of films", &TQBLGrabber::FAddFilm},
      {CMovies, "CMovies", "Add \"Movie:\" to the title of films", &TQBLGrabber::FAddMovie},
      {CAddStars, "CAddStars", "Add stars to film titles", &TQBLGrabber::FAddStars},
      {CEpisode, "CEpisode", "Add episode numbers to program subtitile", &TQBLGrabber::FAddEpisode},
      {CSeconds, "CSeconds", "Add seconds to times in XML", &TQBLGrabber::FAddSeconds},
      {CRepeats, "CRepeats", "Mark all non repeats as \"Premieres\"",
       &TQBLGrabber::FMarkNonRepeats},
      {CStripTags, "CStripTags", "Strip html Tags from text fields", &TQBLGrabber::FStripHTML},
      {CAddDate, "CAddDate", "Add production date to description (where available)",
       &TQBLGrabber::FYearInDesc},
      {CAddDateTitle, "CAddDateTitle", "Add production date to title (where available)",
       &TQBLGrabber::FYearInTitle},
      {CBTBA, "CBTBA", "Ignore 'TBA' programs", &TQBLGrabber::FIgnoreTBA},
  };
  // Ten rows at 12, 38 and so on up to 12 + 9 * 26 = 246. They end at x = 12 + 350 = 362, clear of
  // the right column at 372.
  int top = 12;
  for (const Row& row : rows) {
    row.box = Check(page, row.name, row.caption, 12, top, 350);
    // Has to follow the assignment above, so that the binding gets the new check box and not the
    // pointer's earlier value.
    flagBindings_.push_back({row.box, row.field});
    top += 26;
  }

  constexpr int kRight = 372;
  AutoSizeLabel(page, "LabelActor", QStringLiteral("Actor Format:"), {kRight, 14});
  // Not entered in the text bindings, because its text is converted between the user's and the
  // engine's actor format on the way in and out.
  EActor = Edit(page, "EActor", kRight, 32, 180);
  AutoSizeLabel(page, "LabelSortBy", QStringLiteral("Sort By:"), {kRight, 70});
  // Starts empty; FillSettings adds the rows from FOutputOrder, and after a move UpdateOutOrder
  // turns the row texts back into that order.
  ComOrd = List(page, "ComOrd", kRight, 88, 140, 62);  // three rows
  OrUp = Button(page, "OrUp", "^", kRight + 148, 88, 28, "Move Item(s) Up");
  OrDn = Button(page, "OrDn", "v", kRight + 148, 123, 28, "Move Item(s) Down");
  CRevOrd = Check(page, "CRevOrd", "Reverse Order", kRight, 158, 180);
  // FillSettings passes over this binding in its loop and sets the box last, after the sort rows
  // are filled.
  flagBindings_.push_back({CRevOrd, &TQBLGrabber::FReverseOrder});
  Button3 = Button(page, "Button3", "Save listings to...", kRight, 196, 140);
  return page;
}

QWidget* TFConfig::BuildLoggingPage() {
  QWidget* page = Page("TabLogging");
  CLogs = Check(page, "CLogs", "Save Log", 12, 16, 100);
  flagBindings_.push_back({CLogs, &TQBLGrabber::FSaveLog});
  Button2 = Button(page, "Button2", "Select File", 120, 14, 100);
  CEMail = Check(page, "CEMail", "EMail Log", 12, 56, 100);
  flagBindings_.push_back({CEMail, &TQBLGrabber::FEMailLog});
  CEMailXML = Check(page, "CEMailXML", "Attach XML", 120, 56, 120);
  flagBindings_.push_back({CEMailXML, &TQBLGrabber::FEMailXML});
  AutoSizeLabel(page, "LabelSMTP", QStringLiteral("SMTP Server:"), {12, 96});
  ESMTP = Edit(page, "ESMTP", 120, 92, 260);
  // The accessor returns a reference, so one entry serves both for reading the engine's string and
  // for writing it.
  textBindings_.push_back({ESMTP, [](TQBLGrabber& g) -> std::string& { return g.FSMTPServer; }});
  AutoSizeLabel(page, "LabelAddress", QStringLiteral("EMail Address:"), {12, 128});
  EAddress = Edit(page, "EAddress", 120, 124, 260);
  textBindings_.push_back(
      {EAddress, [](TQBLGrabber& g) -> std::string& { return g.FEMailAddress; }});
  CNoErrors = Check(page, "CNoErrors",
                    "Suppress Error messages when automatically grabbing (doesn't affect logging)",
                    12, 168, 550);
  flagBindings_.push_back({CNoErrors, &TQBLGrabber::FNoErrors});
  return page;
}

QWidget* TFConfig::BuildConnectionPage() {
  QWidget* page = Page("TabConnectionOptions");
  constexpr int kEdit = 140;
  AutoSizeLabel(page, "LabelRetries", QStringLiteral("Maximum retries:"), {12, 18});
  // Both numeric edits stay out of the text bindings because their handlers parse and range-check
  // the text. The starting "3" and "1000" remain visible only if FillSettings finds no engine.
  ERetries = Edit(page, "ERetries", kEdit, 14, 60, "3");
  AutoSizeLabel(page, "LabelRetDelay", QStringLiteral("Retry Delay (ms):"), {12, 50});
  ERetDelay = Edit(page, "ERetDelay", kEdit, 46, 60, "1000");
  AutoSizeLabel(page, "LabelProxServer", QStringLiteral("Proxy Server:"), {12, 98});
  EProxServer = Edit(page, "EProxServer", kEdit, 94, 260);
  // The proxy strings lie behind FHTTP, where a plain pointer to member of the engine cannot
  // reach. The pointer is followed at each call, so FHTTP must exist whenever the binding is used.
  textBindings_.push_back({EProxServer, [](TQBLGrabber& g) -> std::string& {
                             return g.FHTTP->ProxyParams.ProxyServer;
                           }});
  AutoSizeLabel(page, "LabelProxPort", QStringLiteral("Proxy Port:"), {12, 130});
  // Converted by its own handler, which stores 0 for text that is not a number.
  EProxPort = Edit(page, "EProxPort", kEdit, 126, 60);
  AutoSizeLabel(page, "LabelProxUser", QStringLiteral("Proxy Username:"), {12, 162});
  EProxUser = Edit(page, "EProxUser", kEdit, 158, 200);
  textBindings_.push_back({EProxUser, [](TQBLGrabber& g) -> std::string& {
                             return g.FHTTP->ProxyParams.ProxyUsername;
                           }});
  AutoSizeLabel(page, "LabelProxPass", QStringLiteral("Proxy Password:"), {12, 194});
  EProxPass = Edit(page, "EProxPass", kEdit, 190, 200);
  // Hides the characters on the screen only; text() and the binding still carry the real password.
  EProxPass->setEchoMode(QLineEdit::Password);
  textBindings_.push_back({EProxPass, [](TQBLGrabber& g) -> std::string& {
                             return g.FHTTP->ProxyParams.ProxyPassword;
                           }});
  return page;
}

QWidget* TFConfig::BuildChannelsPage() {
  QWidget* page = Page("TabChannels");
  Button4 = Button(page, "Button4", "Regenerate Channels", 8, 6, 160);
  Button4->setProperty("Tag", 0);
  Label2 = AutoSizeLabel(page, "Label2", QStringLiteral("Replace colons with:"), {184, 11});
  // Placed by the label's actual width, which varies with the font: a label 100 wide puts the edit
  // at 184 + 100 + 8 = 292. Only the first character typed counts, and an empty edit means a
  // blank.
  EColons = Edit(page, "EColons", 184 + Label2->width() + 8, 7, 30, ":");

  constexpr int kListTop = 56;
  constexpr int kListWidth = 233;
  constexpr int kListHeight = 409;
  constexpr int kRightList = 339;
  Label25 =
      AutoSizeLabel(page, "Label25", QStringLiteral("Available Channels:"), {8, kListTop - 18});
  AllChans = List(page, "AllChans", 8, kListTop, kListWidth, kListHeight);
  Label26 = AutoSizeLabel(page, "Label26", QStringLiteral("Selected Channels"),
                          {kRightList, kListTop - 18});
  // Sorting must stay off in this list, because the move buttons translate its row numbers
  // directly into positions in the engine's list.
  SelChans = List(page, "SelChans", kRightList, kListTop, kListWidth, kListHeight);

  // The four buttons stand in the gap between the lists.
  constexpr int kGapLeft = 8 + kListWidth;
  constexpr int kButtonWidth = 44;
  // The gap runs from 241 to 339, which is 98 wide; less the button's 44 that leaves 54, so the
  // buttons start at 241 + 27 = 268 and end 27 before the right list.
  const int left = kGapLeft + (kRightList - kGapLeft - kButtonWidth) / 2;
  add = Button(page, "add", ">>", left, 180, kButtonWidth, "Add Channel(s)");
  rem = Button(page, "rem", "<<", left, 214, kButtonWidth, "Remove Channel(s)");
  up = Button(page, "up", "^", left, 290, kButtonWidth, "Move Channel(s) Up");
  down = Button(page, "down", "v", left, 324, kButtonWidth, "Move Channel(s) Down");
  return page;
}

}  // namespace quibrel
