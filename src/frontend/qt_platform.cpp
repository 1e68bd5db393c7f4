#include "frontend/qt_platform.h"

#include <QApplication>
#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

namespace quibrel {

namespace {

bool EnvironmentSet(const char* name) {
  return !qgetenv(name).isEmpty();
}

QtMessageHandler previousHandler = nullptr;

// Qt's notices that only say the run has no desktop session; each one also says what Qt does
// instead, so nothing is lost by not printing them.
bool SessionNotice(QtMsgType type, const QString& message) {
  return type == QtWarningMsg &&
         (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
          message == QLatin1String("This plugin does not support propagateSizeHints()"));
}

void FilterSessionNotices(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
  if (SessionNotice(type, message)) return;
  if (previousHandler != nullptr) previousHandler(type, context, message);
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

void QuietenSessionNotices() {
  previousHandler = qInstallMessageHandler(FilterSessionNotices);
}

bool HeadlessGui() {
  // A QCoreApplication cannot create widgets, so only a real QApplication counts.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return true;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return true;
  return !DisplayConfigured();
}

}  // namespace quibrel
