#include "frontend/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QWindow>

namespace quibrel {

namespace {

// The top left corner that centres a frame of `outerSize` in `area`.
QPoint CentredCorner(const QRect& area, const QSize& outerSize) {
  return {area.left() + (area.width() - outerSize.width()) / 2,
          area.top() + (area.height() - outerSize.height()) / 2};
}

bool Visible(const QWidget* anchor) {
  return anchor != nullptr && anchor->isVisible();
}

// What the window system's frame adds to a window's width and height; nothing until the window
// has been framed.
QSize FrameOf(const QWidget* window) {
  return window->frameGeometry().size() - window->size();
}

// The window's own frame once it has one, else the frame its anchor has.
QSize ExpectedFrame(const QWidget* window, const QWidget* anchor) {
  const QSize own = FrameOf(window);
  if (own != QSize(0, 0) || !Visible(anchor)) return own;
  return FrameOf(anchor);
}

void CentreFrame(QWidget* window, const QWidget* anchor, const QSize& outerSize) {
  if (Visible(anchor)) {
    window->move(CentredCorner(anchor->frameGeometry(), outerSize));
  } else {
    CentreOnScreen(window, outerSize);
  }
}

}  // namespace

void CentreOver(QWidget* window, const QWidget* anchor) {
  CentreFrame(window, anchor, window->size() + ExpectedFrame(window, anchor));
}

void CentreOnScreen(QWidget* window, const QSize& outerSize) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  window->move(CentredCorner(screen->availableGeometry(), outerSize));
}

WindowPlacer::WindowPlacer(QWidget* window, QSize outerSize)
    : QObject(window), window_(window), outerSize_(outerSize) {
  if (outerSize_.isValid()) window_->setFixedSize(outerSize_);  // until a frame is known
}

void WindowPlacer::Place(const QWidget* anchor) {
  anchor_ = anchor;
  if (!watching_ && window_->windowHandle() != nullptr) {
    watching_ = true;
    window_->windowHandle()->installEventFilter(this);
  }
  FitAndCentre();
  pendingCheck_ = true;
}

void WindowPlacer::FitAndCentre() {
  assumedFrame_ = ExpectedFrame(window_, anchor_);
  if (outerSize_.isValid()) {
    const QSize inner = outerSize_ - assumedFrame_;
    if (inner != window_->size()) window_->setFixedSize(inner);
  }
  CentreFrame(window_, anchor_, window_->size() + assumedFrame_);
}

bool WindowPlacer::eventFilter(QObject* watched, QEvent* event) {
  if (pendingCheck_ && watched == window_->windowHandle() && event->type() == QEvent::Expose &&
      window_->isVisible()) {
    // The window manager frames a window before it first exposes it: its own frame is known now.
    pendingCheck_ = false;
    if (FrameOf(window_) != assumedFrame_) FitAndCentre();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quibrel
