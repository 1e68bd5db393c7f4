/*
 * Holds one title for the whole process, empty until first set, behind a function-local static.
 */
#include "frontend/application_title.h"

namespace quibrel {

namespace {

QString& Title() {
  static QString title;
  return title;
}

}  // namespace

QString ApplicationTitle() {
  return Title();
}

void SetApplicationTitle(const QString& title) {
  Title() = title;
}

}  // namespace quibrel
