#include "frontend/uabout.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSize>
#include <QString>

#include <string>
#include <string_view>

#include "frontend/UMain.h"
#include "frontend/click_label.h"
#include "frontend/control_places.h"
#include "frontend/handler_guard.h"
#include "frontend/latin1_text.h"
#include "frontend/links.h"
#include "frontend/runutils.h"
#include "frontend/window_placement.h"
#include "platform/exceptions.h"
#include "platform/files.h"

namespace quibrel {

// Set by the desktop run once the box is built and cleared after its destruction; it stays null in
// a silent run or when creation fails.
TFAbout* FAbout = nullptr;

namespace {

QUIBREL_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

// Reads and decodes one picture; a missing, unreadable or undecodable file raises.
void LoadPicture(QLabel* image, const std::string& path) {
  const std::string data = ReadFileToString(path);
  QPixmap pixmap;
  // No format is named, so Qt detects it from the data itself and not from the file's extension.
  if (!pixmap.loadFromData(reinterpret_cast<const uchar*>(data.data()),
                           static_cast<uint>(data.size()))) {
    throw EInvalidGraphic("Unknown or damaged picture format in \"" + path + "\"");
  }
  image->setPixmap(pixmap);
}

ClickLabel* MakeClickable(QWidget* parent, const char* name, const QRect& place) {
  return Placed(new ClickLabel(parent), name, place);
}

// A link label sized to its text, as the design's auto-sized labels are.
ClickLabel* MakeLink(QWidget* parent, const char* name, QPoint at, std::string_view text) {
  // Only the position matters here; adjustSize below sets the size, and it comes last so that it
  // measures the label with its final text and style.
  ClickLabel* link = MakeClickable(parent, name, QRect(at, QSize()));
  link->setText(ToQString(text));
  StyleAsLink(link);
  link->adjustSize();
  return link;
}

}  // namespace

TFAbout::TFAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FAbout"));
  setWindowTitle(QStringLiteral("About"));
  placer_ = new WindowPlacer(this, QSize(429, 403));

  Image1 = MakeClickable(this, "Image1", QRect(64, 8, 300, 80));

  Label5 =
      Placed(new QLabel(QStringLiteral("Quibrel Version "), this), "Label5", {16, 100, 260, 16});
  Label7 = Placed(new QLabel(this), "Label7", {16, 118, 260, 16});

  Label4 = MakeLink(this, "Label4", QPoint(16, 140), "Written by Pellowin (click to email)");

  Label6 = MakeClickable(this, "Label6", QRect(16, 162, 250, 34));
  Label6->setText(QStringLiteral("Check ") + ToQString(links::kUpdatePage) +
                  QStringLiteral(" for updates"));
  Label6->setWordWrap(true);
  Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  StyleAsLink(Label6);

  Image3 = MakeClickable(this, "Image3", QRect(285, 96, 128, 128));
  Image4 = MakeClickable(this, "Image4", QRect(16, 200, 120, 40));

  // The credits and OK stand lower and right of the pictures, so that the fixed outer size
  // holds them under a title bar of up to 30 pixels.
  GroupBox1 =
      Placed(new QGroupBox(QStringLiteral("Credits"), this), "GroupBox1", {8, 258, 413, 100});
  Image2 = MakeClickable(GroupBox1, "Image2", QRect(12, 28, 120, 40));
  Label2 = MakeLink(GroupBox1, "Label2", QPoint(148, 26), links::kToolkitCredit);
  Label3 = MakeLink(GroupBox1, "Label3", QPoint(148, 50), links::kPngLibraryCredit);
  Label1 = MakeLink(GroupBox1, "Label1", QPoint(148, 74), links::kLogoToolCredit);

  Button1 = Placed(new QPushButton(QStringLiteral("OK"), this), "Button1", {346, 228, 75, 25});
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  Image1->OnClick = Reporting([this] { Image1Click(); });
  Label4->OnClick = Reporting([this] { Label4Click(); });
  Label6->OnClick = Reporting([this] { Label6Click(); });
  Image3->OnClick = Reporting([this] { Label6Click(); });
  Image4->OnClick = Reporting([this] { Image4Click(); });
  Image2->OnClick = Reporting([this] { Image2Click(); });
  Label2->OnClick = Reporting([this] { Label2Click(); });
  Label3->OnClick = Reporting([this] { Label3Click(); });
  Label1->OnClick = Reporting([this] { Label1Click(); });

  ReportExceptions([this] { FormCreate(); });
}

void TFAbout::FormCreate() {
  // In this order; the first failure leaves the rest empty.
  LoadPicture(Image1, "pics/qv_logo.png");
  // Image1 and Image2 take the size of their loaded pictures, replacing the size given in the
  // constructor; Image3 and Image4 keep theirs.
  Image1->adjustSize();
  LoadPicture(Image2, "pics/built_w_indy.png");
  Image2->adjustSize();
  LoadPicture(Image3, "pics/x 128.png");
  LoadPicture(Image4, "pics/paypal.png");
}

void TFAbout::FormShow() {
  // Without an engine (it could not be created) the labels show no version.
  const TQBLGrabber* engine = Fmain != nullptr ? Fmain->FGrabber.get() : nullptr;
  // The whole text is set anew, prefix included, so repeated showings do not append one version to
  // another.
  Label5->setText(QStringLiteral("Quibrel Version ") +
                  ToQString(engine != nullptr ? engine->FVersion : std::string()));
  Label7->setText(ToQString(engine != nullptr ? engine->FReleaseDate : std::string()));
}

void TFAbout::Image1Click() {
  OpenURL(links::kProviderHomePage);
}
void TFAbout::Label1Click() {
  OpenURL(links::kLogoToolPage);
}
void TFAbout::Image2Click() {
  OpenURL(links::kNetworkLibraryPage);
}
void TFAbout::Label2Click() {
  OpenURL(links::kToolkitPage);
}
void TFAbout::Label3Click() {
  OpenURL(links::kPngLibraryPage);
}
void TFAbout::Label6Click() {
  OpenURL(links::kUpdatePage);
}
void TFAbout::Label4Click() {
  OpenURL(links::kAuthorEmail);
}
void TFAbout::Image4Click() {
  OpenURL(links::kDonationPage);
}

void TFAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimized window is
  // restored; the box must not be refilled or moved then.
  if (event->spontaneous()) return;
  ReportExceptions([this] { FormShow(); });
  placer_->Place(Fmain);
  // The same box is shown again and again, so focus is put back on OK each time.
  Button1->setFocus();
}

// The box itself is clickable where no control lies; presses on a control that ignores them
// (the group box, the plain labels) reach here too, and are not clicks on the box.
void TFAbout::mousePressEvent(QMouseEvent* event) {
  // Qt translates the position into the dialog's coordinates when a child passes the press up, so
  // childAt still finds that child. A press of another button clears the flag.
  pressedOnBox_ =
      event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr;
  QDialog::mousePressEvent(event);
}

void TFAbout::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Press and release must both hit bare background, so dragging onto or off a control is no
  // click. The rect test is needed because Qt also delivers releases outside the window, where
  // childAt finds no control either.
  const bool click = pressedOnBox_ && event->button() == Qt::LeftButton && rect().contains(at) &&
                     childAt(at) == nullptr;
  // Cleared on each release, so one press can lead to one click at most.
  pressedOnBox_ = false;
  QDialog::mouseReleaseEvent(event);
  // Comes after the base class has handled the release, because OpenURL blocks until the launcher
  // ends.
  if (click) ReportExceptions([this] { Label6Click(); });
}

}  // namespace quibrel
