#include "frontend/qt_platform.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

namespace quibrel {

namespace {

bool EnvironmentSet(const char* name) {
  return !qgetenv(name).isEmpty();
}

}  // namespace

bool DisplayConfigured() {
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

bool DisplayOrPlatformChosen() {
  return DisplayConfigured() || EnvironmentSet("QT_QPA_PLATFORM");
}

void SelectQtPlatform() {
  if (!DisplayOrPlatformChosen()) qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool HeadlessGui() {
  // A QCoreApplication cannot create widgets, so only a real QApplication counts.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return true;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return true;
  return !DisplayConfigured();
}

}  // namespace quibrel
