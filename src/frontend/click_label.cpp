/*
 * Turns a left press and release into one OnClick call, with pressed_ carrying the state between
 * the two events.
 */
#include "frontend/click_label.h"

#include <QColor>
#include <QFont>
#include <QMouseEvent>
#include <QPalette>

namespace quibrel {

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
  // Pressing another button clears an earlier left press, so that click is dropped.
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Like a button: the click counts only when the button comes up over the control.
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  // Runs last, with pressed_ already cleared, so a handler that pumps events finds no press
  // pending.
  if (click && OnClick) OnClick();
}

void StyleAsLink(QLabel* label) {
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(Qt::blue));
  label->setPalette(palette);
}

}  // namespace quibrel
