// ClickLabel: a label or picture that reacts to a click, as the about box's links do.
//
// A click (left button pressed and released over the control) runs OnClick; the press is taken
// by the control, so it never reaches the window behind it. StyleAsLink draws a label's text blue
// and underlined. Every clickable control shows a hand cursor. The owner sets OnClick; the label
// holds nothing else. GUI thread only.
#pragma once

#include <QLabel>

#include <functional>

namespace quibrel {

class ClickLabel : public QLabel {
 public:
  explicit ClickLabel(QWidget* parent = nullptr);

  std::function<void()> OnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

void StyleAsLink(QLabel* label);

}  // namespace quibrel
