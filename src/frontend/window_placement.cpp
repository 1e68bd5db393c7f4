#include "frontend/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QWindow>

namespace quibrel {

namespace {

// A window manager that keeps moving a window elsewhere is not fought for longer than this.
constexpr int kMostCorrections = 8;

// The top left corner that centres a frame of `outerSize` in `area`.
QPoint CentredCorner(const QRect& area, const QSize& outerSize) {
  return {area.left() + (area.width() - outerSize.width()) / 2,
          area.top() + (area.height() - outerSize.height()) / 2};
}

bool Visible(const QWidget* anchor) {
  return anchor != nullptr && anchor->isVisible();
}

// What the window system's frame adds on each side of the window's client area; nothing until
// the window has been framed. The platform window knows it first: the widget's own frame
// geometry follows only with the window's next move.
QMargins FrameOf(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

// The window's own frame once it has one, else the frame its anchor has.
QMargins ExpectedFrame(const QWidget* window, const QWidget* anchor) {
  const QMargins own = FrameOf(window);
  if (!own.isNull() || !Visible(anchor)) return own;
  return FrameOf(anchor);
}

QRect FrameRect(const QWidget* window, const QMargins& frame) {
  return window->geometry().marginsAdded(frame);
}

QSize Outer(const QSize& inner, const QMargins& frame) {
  return inner + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

// What the window's frame is centred in: the anchor's frame, else the available area of the
// screen the window appears on (nothing without any screen).
QRect TargetArea(const QWidget* window, const QWidget* anchor) {
  if (Visible(anchor)) return FrameRect(anchor, FrameOf(anchor));
  const QScreen* screen = window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Puts the client area where the window's frame, of the size and sides expected, is centred
// on its target. The client area's own place is given, not the frame's: the window system then
// has nothing to interpret.
void CentreFrame(QWidget* window, const QWidget* anchor) {
  const QRect area = TargetArea(window, anchor);
  if (!area.isValid()) return;
  const QMargins frame = ExpectedFrame(window, anchor);
  const QPoint client =
      CentredCorner(area, Outer(window->size(), frame)) + QPoint(frame.left(), frame.top());
  window->setGeometry(QRect(client, window->size()));
}

}  // namespace

void CentreOver(QWidget* window, const QWidget* anchor) {
  CentreFrame(window, anchor);
}

WindowPlacer::WindowPlacer(QWidget* window, QSize outerSize)
    : QObject(window), window_(window), outerSize_(outerSize) {
  if (outerSize_.isValid()) window_->setFixedSize(outerSize_);  // until a frame is known
  // No placing before the placer's own: it would let the window system take a place asked
  // for as the frame's.
  window_->setAttribute(Qt::WA_Moved);
}

void WindowPlacer::Place(const QWidget* anchor) {
  anchor_ = anchor;
  if (!watching_ && window_->windowHandle() != nullptr) {
    watching_ = true;
    window_->windowHandle()->installEventFilter(this);
  }
  placing_ = true;
  exposed_ = false;
  moves_ = 0;
  Fit();
  Centre();
}

void WindowPlacer::Fit() {
  if (!outerSize_.isValid()) return;
  const QMargins frame = ExpectedFrame(window_, anchor_);
  const QSize inner =
      outerSize_ - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  if (inner != window_->size()) window_->setFixedSize(inner);
}

bool WindowPlacer::InPlace() const {
  const QRect frame = FrameRect(window_, FrameOf(window_));
  const QRect area = TargetArea(window_, anchor_);
  return !area.isValid() || frame.topLeft() == CentredCorner(area, frame.size());
}

void WindowPlacer::Centre() {
  CentreFrame(window_, anchor_);
}

bool WindowPlacer::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == window_->windowHandle() && window_->isVisible() &&
      (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)) {
    // The window manager frames a window before it first exposes it.
    if (type == QEvent::Expose && window_->windowHandle()->isExposed()) exposed_ = true;
    Fit();
    if (placing_) {
      if (!InPlace() && moves_ < kMostCorrections) {
        ++moves_;
        Centre();
      } else if (exposed_) {
        placing_ = false;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quibrel
