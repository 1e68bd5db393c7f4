// The built program started afresh, as a user starts it, on the test's X server under its
// window manager: at every start its main window lands with its outer size, centred on the
// screen. The window manager frames a new process's first window while the program is still
// placing it, so only fresh starts show where that placing can go wrong.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_dir.h"
#include "desktop/desktop_fixture.h"

namespace quibrel::testing {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = QUIBREL_BINARY_DIR "/quibrel/quibrel";

// One desktop start of the program from a program directory of its own, killed when the
// object goes.
class DesktopStart {
 public:
  explicit DesktopStart(const TempDir& dir)
      : pid_(SpawnOnDisplay({dir.File("quibrel")}, DesktopServer().Display())) {}
  ~DesktopStart() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  DesktopStart(const DesktopStart&) = delete;
  DesktopStart& operator=(const DesktopStart&) = delete;

 private:
  pid_t pid_ = -1;
};

// The main window's geometry once it has come to rest, or nothing within the limit.
std::optional<XWindowGeometry> MainWindowAtRest() {
  std::optional<XWindowGeometry> last;
  int same = 0;
  const auto deadline = std::chrono::steady_clock::now() + 60s;  // a sanitizer build is slow
  while (same < 15 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    std::optional<XWindowGeometry> now;
    for (unsigned long id : DesktopServer().WindowsNamed("Quibrel 2.17L")) {
      now = DesktopServer().Geometry(id);
      if (now) break;
    }
    const bool unchanged = now && last && now->x == last->x && now->y == last->y &&
                           now->width == last->width && now->height == last->height &&
                           now->top == last->top && now->left == last->left;
    same = unchanged ? same + 1 : 0;
    last = now;
  }
  if (same < 15) return std::nullopt;
  return last;
}

class ProgramStartTest : public DesktopTest {};

TEST_F(ProgramStartTest, MainWindowLandsCentredWithItsOuterSizeAtEveryStart) {
  ASSERT_TRUE(std::filesystem::exists(kProgram)) << kProgram;
  std::filesystem::create_symlink(kProgram, dir.File("quibrel"));
  std::filesystem::create_symlink(std::string(QUIBREL_SOURCE_DIR) + "/pics", dir.File("pics"));
  dir.Write("channels.txt", std::string(kChannelsHeader) + "92 BBC One\n");
  dir.Write("userchannels.txt", "92\n");
  for (int start = 1; start <= 10; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    const DesktopStart run(dir);
    const std::optional<XWindowGeometry> main = MainWindowAtRest();
    ASSERT_TRUE(main) << "the main window never came to rest";
    EXPECT_EQ(QSize(main->OuterWidth(), main->OuterHeight()), QSize(478, 479));
    ExpectCentredOn(*main, WorkAreaCentre2());
  }
}

}  // namespace
}  // namespace quibrel::testing
