// Where the program's secondary windows appear: centred over the main window.
//
// CentreOver moves a window, which need not be shown yet, so that its centre meets the centre of
// the anchor's frame; without a visible anchor it is centred on the screen it will appear on.
// The window's outer size is used (its inner size before it was first shown), so call it once the
// size is set. GUI thread only; holds no state.
#pragma once

class QWidget;

namespace quibrel {

void CentreOver(QWidget* window, const QWidget* anchor);

}  // namespace quibrel
