// Where the program's windows appear: the main window centred on the screen, the secondary
// windows centred over the main window.
//
// CentreOver moves a window, which need not be shown yet, so that its centre meets the centre of
// the anchor's frame; without a visible anchor it is centred on the screen it will appear on.
// The window's outer size is used (its inner size before it was first shown), so call it once the
// size is set. CentreOnScreen centres a window whose outer size the caller knows better than Qt
// does (the main window, before the window manager has framed it). GUI thread only; holds no
// state.
#pragma once

class QSize;
class QWidget;

namespace quibrel {

void CentreOver(QWidget* window, const QWidget* anchor);

// Centres a frame of `outerSize` in the available area of the screen the window will appear on;
// without any screen the window stays where it is.
void CentreOnScreen(QWidget* window, const QSize& outerSize);

}  // namespace quibrel
