// control_places: how the windows put their controls in place.
//
// Every window of the program lays its controls out at fixed places, as it was designed, and
// gives each control the design's name as its Qt object name, which is what tests find it by.
// These helpers only name, place and size a control the caller has created with its parent; the
// parent owns it. GUI thread only; no state.
#pragma once

#include <QLabel>
#include <QLatin1String>
#include <QPoint>
#include <QRect>
#include <QString>

namespace quibrel {

// Names the control and sets its geometry; returns it, for the field that keeps it.
template <typename Control>
Control* Placed(Control* control, const char* name, const QRect& place) {
  control->setObjectName(QLatin1String(name));
  control->setGeometry(place);
  return control;
}

// A label sized to its text, with its top left corner at `at`.
inline QLabel* AutoSizeLabel(QWidget* parent, const char* name, const QString& text, QPoint at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->move(at);
  label->adjustSize();
  return label;
}

}  // namespace quibrel
