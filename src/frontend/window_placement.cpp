#include "frontend/window_placement.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace quibrel {

namespace {

// The top left corner that centres a frame of `outerSize` in `area`.
QPoint CentredCorner(const QRect& area, const QSize& outerSize) {
  return {area.left() + (area.width() - outerSize.width()) / 2,
          area.top() + (area.height() - outerSize.height()) / 2};
}

}  // namespace

void CentreOver(QWidget* window, const QWidget* anchor) {
  // The frame is known once the window has been shown; before that only the inner size is.
  const QSize outerSize = window->frameGeometry().size();
  if (anchor != nullptr && anchor->isVisible()) {
    window->move(CentredCorner(anchor->frameGeometry(), outerSize));
  } else {
    CentreOnScreen(window, outerSize);
  }
}

void CentreOnScreen(QWidget* window, const QSize& outerSize) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  window->move(CentredCorner(screen->availableGeometry(), outerSize));
}

}  // namespace quibrel
