// qt_platform: how the program finds out whether it has a desktop to draw on.
//
// SelectQtPlatform() runs in the program's entry before the QApplication exists: without an X11
// or Wayland display it selects Qt's offscreen platform, so a silent grab started by cron comes
// up without a desktop instead of aborting in the platform plugin, and QuietenSessionNotices()
// keeps that run's standard error to the program's own lines. A desktop run asks
// DisplayOrPlatformChosen() first: without a display its window would be seen by no one. The
// queries read the process environment and the running application; they own nothing and may be
// called at any time on the GUI thread.
#pragma once

namespace quibrel {

// True when DISPLAY or WAYLAND_DISPLAY names a display (an empty value names none).
bool DisplayConfigured();

// True when a window has somewhere to go: a display is configured, or the user has chosen a Qt
// platform (QT_QPA_PLATFORM). Ask before SelectQtPlatform, which may choose one itself.
bool DisplayOrPlatformChosen();

// Selects the offscreen platform (QT_QPA_PLATFORM=offscreen) when no display is configured and
// the user has not chosen a platform already. Call before constructing QApplication.
void SelectQtPlatform();

// Keeps Qt's notices about a missing desktop session off standard error, where cron collects a
// silent run's output: that no session runtime directory is set (Qt then uses one of its own)
// and that the offscreen platform cannot pass size hints on. Every other message goes on to the
// handler installed before. Call once, before constructing QApplication.
void QuietenSessionNotices();

// True when no window can reach a user: no QApplication exists yet, or it runs on a platform
// that draws nowhere (offscreen, minimal), or no display is configured.
bool HeadlessGui();

}  // namespace quibrel
