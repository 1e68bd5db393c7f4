// XServer: an X server of the test's own (Xvfb on a display it picks itself, so tests never
// clash over one), optionally with a window manager (openbox) managing its windows, and what the
// server says about a window's geometry, read with the X utilities (xwininfo, xprop) rather than
// through the toolkit under test.
//
// The server and the window manager are child processes that die with the test process; the
// destructor ends them. Every wait is bounded: a server that does not come up leaves Display()
// empty, a window manager that does not take over leaves WindowManaged() false. One thread.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quibrel::testing {

// A top-level window as the X server has it: its client area in root coordinates, and the
// window manager's frame around it.
struct XWindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;       // the client area
  int left = 0, right = 0, top = 0, bottom = 0;  // the frame's extents (_NET_FRAME_EXTENTS)

  int OuterWidth() const { return width + left + right; }
  int OuterHeight() const { return height + top + bottom; }
  // The centre of the frame, doubled so that it stays whole.
  int OuterCentreX2() const { return 2 * (x - left) + OuterWidth(); }
  int OuterCentreY2() const { return 2 * (y - top) + OuterHeight(); }
};

// Starts `args` (found on PATH) as a silent child of the test, killed should the test process
// die first, in "/" on the X display `display` (none when empty) and with no Qt platform chosen,
// so that a Qt program opens its windows there. `keepFd` stays open in the child.
pid_t SpawnOnDisplay(const std::vector<std::string>& args, const std::string& display,
                     int keepFd = -1);

class XServer {
 public:
  enum class Manager { kNone, kOpenbox };

  explicit XServer(Manager manager = Manager::kNone);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // True when Xvfb and the X utilities (and the window manager asked for) are installed.
  static bool ToolsInstalled(Manager manager);

  // Empty when the server did not start.
  const std::string& Display() const { return display_; }
  // True once the window manager asked for has announced itself on the root window.
  bool WindowManaged() const { return managed_; }

  // The names (WM_NAME) of all windows on the server that have one, a name once per window.
  std::vector<std::string> WindowNames() const;
  // The ids of the windows named `name`, in the order the server lists them.
  std::vector<unsigned long> WindowsNamed(const std::string& name) const;

  // The geometry of the top-level client window `id`; nothing when the server cannot tell, or
  // the window manager has not framed it yet (no frame extents).
  std::optional<XWindowGeometry> Geometry(unsigned long id) const;

  // What xprop prints of the property `name` of window `id` (0: the root window).
  std::string Property(unsigned long id, const std::string& name) const;

 private:
  std::string Run(const std::string& command) const;  // its standard output

  pid_t serverPid_ = -1;
  pid_t managerPid_ = -1;
  std::string display_;
  bool managed_ = false;
};

}  // namespace quibrel::testing
