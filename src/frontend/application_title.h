// The application's title: the name the program goes by in its message boxes ("Quibrel", then
// "Quibrel 2.17L", then the grab's percent before it).
//
// It is the program's own text, kept apart from Qt's application display name on purpose: Qt
// appends a display name to the caption of every window, and each window's caption is exactly
// its own. A plain value with no owner; GUI thread only.
#pragma once

#include <QString>

namespace quibrel {

QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

}  // namespace quibrel
