// TFAbout: the about box. The engine's version and release texts, the program's pictures, the
// credits, and links to the listings provider, the credited projects, the update page, an e-mail
// to the author and a donation page.
//
// The entry creates the one box (FAbout) after the main window, and with it the engine, exist;
// the main window shows it modally from its About menu as often as asked. The box owns its
// controls and nothing else: FormCreate loads the four pictures from pics/ relative to the
// current directory, which the engine has made the program's directory; a picture that cannot
// be loaded is reported, the pictures after it stay empty, and the box works without them.
// FormShow refreshes the version and release labels from Fmain's engine before every showing.
// Each click handler opens its one fixed link (frontend/links.h) and does nothing else; a click
// on an empty spot of the box does what Label6's does. Controls carry their design names as
// object names. GUI thread only; the handlers may run inside a grab (About1Click is re-entered
// through event processing), and they touch nothing of the engine but two text fields.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace quibrel {

class ClickLabel;
class WindowPlacer;

class TFAbout : public QDialog {
 public:
  explicit TFAbout(QWidget* parent = nullptr);

  QLabel* Label5 = nullptr;
  QLabel* Label7 = nullptr;
  ClickLabel* Image1 = nullptr;
  ClickLabel* Label4 = nullptr;
  ClickLabel* Label6 = nullptr;
  ClickLabel* Image3 = nullptr;
  ClickLabel* Image4 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  ClickLabel* Image2 = nullptr;
  ClickLabel* Label2 = nullptr;
  ClickLabel* Label3 = nullptr;
  ClickLabel* Label1 = nullptr;
  QPushButton* Button1 = nullptr;

  void FormCreate();
  void FormShow();
  void Image1Click();
  void Label1Click();
  void Image2Click();
  void Label2Click();
  void Label3Click();
  void Label6Click();  // also Image3's click and a click on the box itself
  void Label4Click();
  void Image4Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressedOnBox_ = false;
  WindowPlacer* placer_ = nullptr;  // a child of the box; keeps its outer size
};

extern TFAbout* FAbout;

}  // namespace quibrel
