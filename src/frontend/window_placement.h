// Where the program's windows appear: the main window centred on the screen, the secondary
// windows centred over the main window, each by its frame, the window manager's decoration
// included.
//
// A WindowPlacer is the one mechanism for every window. Place() centres the window at each of
// its showings and, when the placer was given an outer size, keeps the window's size, frame
// included, at it. A window manager frames a window only after it has been shown, and until
// then neither the frame's size nor where a position asked for lands is known; so the placer
// watches the platform window and, whenever its size or place changes or it is exposed, refits
// the size to the frame now known and, while a placing is under way, moves the frame to its
// target again until the window has been exposed in place. The placer is a child of its window.
//
// CentreOver moves a window once, which need not be shown yet, so that the centre of its frame
// meets the centre of the anchor's frame, or of the screen without a visible anchor; until the
// window has been framed its frame is taken to be the anchor's (one window manager frames both).
// GUI thread only; the free function holds no state.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QEvent;
class QWidget;

namespace quibrel {

void CentreOver(QWidget* window, const QWidget* anchor);

class WindowPlacer : public QObject {
 public:
  // With a valid `outerSize` the window's size, frame included, is fixed at it.
  explicit WindowPlacer(QWidget* window, QSize outerSize = QSize());

  // Centres the window over `anchor`, or on the screen when there is none or it is hidden; call
  // it from each showing's showEvent that is not the window system's own (a restore from
  // minimised).
  void Place(const QWidget* anchor);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fit();
  bool InPlace() const;
  void Centre();

  QWidget* window_;
  QSize outerSize_;
  QPointer<const QWidget> anchor_;
  bool watching_ = false;  // the platform window's events are watched
  bool placing_ = false;   // the window is still to be seen in place
  bool exposed_ = false;   // exposed since the placing began: the window manager has framed it
  int moves_ = 0;          // the placing's corrections so far
};

}  // namespace quibrel
