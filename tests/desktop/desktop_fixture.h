// DesktopTest: the program's real windows on a real X server with a real window manager
// (openbox), for what only a window manager shows: frames, where windows land, what their
// client areas hold. The geometry is read from the X server (xwininfo, xprop), not from Qt.
//
// The server, the window manager and the one QApplication (xcb platform) belong to the test
// binary (desktop_application_test.cpp); a test skips, saying why, where they could not be
// started. One test thread.
#pragma once

#include <QApplication>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "common/x_server.h"
#include "frontend/main_window_fixture.h"

namespace quibrel::testing {

const XServer& DesktopServer();
const std::string& DesktopSkipReason();  // empty when the desktop is up

class DesktopTest : public MainWindowTest {
 protected:
  void SetUp() override {
    if (!DesktopSkipReason().empty()) GTEST_SKIP() << DesktopSkipReason();
  }

  // The window's geometry once the window manager has framed it and it has come to rest (the
  // same on 15 readings in a row, some 20 ms apart); nothing when it never does within 20 s.
  static std::optional<XWindowGeometry> Settled(const QWidget& window) {
    using namespace std::chrono_literals;
    std::optional<XWindowGeometry> last;
    int same = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (same < 15 && std::chrono::steady_clock::now() < deadline) {
      QApplication::processEvents();
      std::this_thread::sleep_for(20ms);
      QApplication::processEvents();
      const std::optional<XWindowGeometry> now = DesktopServer().Geometry(window.winId());
      same = now && last && Same(*now, *last) ? same + 1 : 0;
      last = now;
    }
    if (same < 15) return std::nullopt;
    return last;
  }

  // The centre of the window manager's work area, doubled.
  static QPoint WorkAreaCentre2() {
    int x = 0, y = 0, width = 0, height = 0;
    const std::string area = DesktopServer().Property(0, "_NET_WORKAREA");
    const std::size_t equals = area.find(" = ");
    if (equals == std::string::npos ||
        std::sscanf(area.c_str() + equals + 3, "%d, %d, %d, %d", &x, &y, &width, &height) != 4) {
      ADD_FAILURE() << "no work area: " << area;
    }
    return {2 * x + width, 2 * y + height};
  }

  // The frame's centre lies within 2 pixels of `target2` (a doubled centre) on both axes.
  static void ExpectCentredOn(const XWindowGeometry& window, QPoint target2) {
    EXPECT_LE(std::abs(window.OuterCentreX2() - target2.x()), 4)
        << "frame centre x " << window.OuterCentreX2() / 2.0 << ", target " << target2.x() / 2.0;
    EXPECT_LE(std::abs(window.OuterCentreY2() - target2.y()), 4)
        << "frame centre y " << window.OuterCentreY2() / 2.0 << ", target " << target2.y() / 2.0;
  }

  // Every visible control of the window lies wholly inside `client`, the part of the client
  // area that counts, and inside its parent. The controls are the widgets with names of the
  // program's own, or with `qtParts` (a box of Qt's) every widget Qt has named.
  static void ExpectControlsInside(const QWidget& window, const QRect& client,
                                   bool qtParts = false) {
    int controls = 0;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
      const QString name = control->objectName();
      if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) != qtParts ||
          !control->isVisible()) {
        continue;
      }
      ++controls;
      const QRect place(control->mapTo(&window, QPoint(0, 0)), control->size());
      EXPECT_TRUE(client.contains(place))
          << name.toStdString() << " at " << Text(place) << ", client area " << Text(client);
      const QWidget* parent = control->parentWidget();
      if (parent != &window) {
        EXPECT_TRUE(parent->rect().contains(control->geometry()))
            << name.toStdString() << " at " << Text(control->geometry()) << " in "
            << parent->objectName().toStdString() << " of " << Text(parent->rect());
      }
    }
    EXPECT_GT(controls, 0);
  }

  // The client area as the X server has it, in the window's own coordinates.
  static QRect ClientArea(const XWindowGeometry& window) {
    return {0, 0, window.width, window.height};
  }

  // The window manager lets the user neither resize nor maximise the window.
  static void ExpectFixedSize(const QWidget& window) {
    const std::string actions = DesktopServer().Property(window.winId(), "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
    EXPECT_EQ(actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << actions;
    EXPECT_EQ(actions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << actions;
  }

  static std::string Text(const QRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " +
           std::to_string(r.width()) + "x" + std::to_string(r.height());
  }

 private:
  static bool Same(const XWindowGeometry& a, const XWindowGeometry& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
  }
};

}  // namespace quibrel::testing
