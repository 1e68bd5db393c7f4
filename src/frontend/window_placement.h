// Where the program's windows appear: the main window centred on the screen, the secondary
// windows centred over the main window.
//
// CentreOver moves a window, which need not be shown yet, so that the centre of its frame meets
// the centre of the anchor's frame; without a visible anchor it is centred on the screen it will
// appear on. Until the window system has framed the window (before its first showing), its frame
// is taken to be the anchor's: one window manager frames both. Call it once the size is set.
// CentreOnScreen centres a window whose outer size the caller knows better than Qt does (the
// main window, before the window manager has framed it).
//
// A WindowPlacer centres a secondary window over its anchor at each of its showings and, when
// asked, keeps the window's outer size fixed; once the window's own frame is known (at its first
// exposure after a showing) the size and the place are corrected for it, should it differ from
// the anchor's. The placer is a child of its window. GUI thread only; the free functions hold
// no state.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QEvent;
class QWidget;

namespace quibrel {

void CentreOver(QWidget* window, const QWidget* anchor);

// Centres a frame of `outerSize` in the available area of the screen the window will appear on;
// without any screen the window stays where it is.
void CentreOnScreen(QWidget* window, const QSize& outerSize);

class WindowPlacer : public QObject {
 public:
  // With a valid `outerSize` the window's size, frame included, is fixed at it.
  explicit WindowPlacer(QWidget* window, QSize outerSize = QSize());

  // Centres the window over `anchor`; call it from each showing's showEvent that is not the
  // window system's own (a restore from minimised).
  void Place(const QWidget* anchor);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitAndCentre();

  QWidget* window_;
  QSize outerSize_;
  QPointer<const QWidget> anchor_;
  QSize assumedFrame_;         // the frame's extra size that the last placing counted
  bool watching_ = false;      // the platform window's exposures are watched
  bool pendingCheck_ = false;  // a placing waits for the window's own frame
};

}  // namespace quibrel
