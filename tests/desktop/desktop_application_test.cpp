// The one QApplication of the desktop test binary, on the xcb platform of an X server of the
// binary's own with a window manager, both started before the first test and ended after the
// last. Where neither can be started the tests skip (DesktopSkipReason says why).
#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desktop/desktop_fixture.h"

namespace quibrel::testing {

namespace {

std::unique_ptr<XServer> server;
std::string skipReason = "the desktop environment was not set up";

class DesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!XServer::ToolsInstalled(XServer::Manager::kOpenbox)) {
      skipReason = "Xvfb, the X utilities or openbox are not installed";
      return;
    }
    server = std::make_unique<XServer>(XServer::Manager::kOpenbox);
    if (server->Display().empty()) {
      skipReason = "Xvfb did not start";
      return;
    }
    if (!server->WindowManaged()) {
      skipReason = "openbox did not start";
      return;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", server->Display().c_str());
    app_ = new QApplication(argc_, argv_);
    skipReason.clear();
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
    server.reset();
  }

 private:
  int argc_ = 1;
  char name_[13] = "test_desktop";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kDesktop =
    ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

}  // namespace

const XServer& DesktopServer() {
  return *server;
}

const std::string& DesktopSkipReason() {
  return skipReason;
}

}  // namespace quibrel::testing
