#include "frontend/window_placement.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace quibrel {

void CentreOver(QWidget* window, const QWidget* anchor) {
  QRect area;
  if (anchor != nullptr && anchor->isVisible()) {
    area = anchor->frameGeometry();
  } else if (const QScreen* screen = window->screen() != nullptr
                                         ? window->screen()
                                         : QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  } else {
    return;
  }
  // The frame is known once the window has been shown; before that only the inner size is.
  const QSize outer = window->frameGeometry().size();
  window->move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

}  // namespace quibrel
