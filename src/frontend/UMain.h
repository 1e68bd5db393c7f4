// TFmain: the program's main window and the owner of the one engine object.
//
// It creates the engine in FormCreate and receives the engine's five callbacks, shows the log,
// the status text, both progress bars with their percent labels and the three status-bar
// panels, starts a grab with its button or (automatic and silent runs) a one-shot timer, asks
// before stopping or leaving a running grab, writes the start scripts at each desktop start,
// opens the configuration window, the update check and the about box from its menu, and frees
// the engine when it closes.
//
// Re-entrancy: a grab blocks inside BGrabClick, but every progress report and every blocking
// network call process pending Qt events, so BGrabClick (the cancel question), the close request
// (the exit question) and About1Click run inside a grab. Configure1 and CheckforUpdates1 are
// disabled meanwhile. While any request of the engine's HTTP client runs (a grab's, the update
// check's or the channel regeneration's, however they nest), the window does not close: a close
// during a grab asks the exit question, any other waits until the window that made the request
// has returned. The engine's destructor reports too, so the callbacks also run while the window
// closes, when FGrabber is already empty. The other windows reach the engine through the
// global Fmain; the windows it opens from its menu are reached through window_registry.h.
//
// The log: every line goes first to a plain text buffer, which is what GetLog hands back (the
// saved log and the e-mail read it). The log view receives the lines that have arrived since
// it last took some in one insertion, at the points where events are processed anyway (each
// progress report, each anti-freeze pump), at the end of a grab, and otherwise from the event
// loop; a hidden window's view takes them once it is shown.
//
// Ownership: the window owns its controls and the engine. The silent run's entry creates it
// without showing it and frees it once FClosed is set; Closed() is emitted at that moment, which
// ends the application's loop in the other runs.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/UQBL.h"

class QLabel;
class QProgressBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QMenuBar;
class QAction;
class QTimer;
class QCloseEvent;
class QShowEvent;
class QObject;

namespace quibrel {

class WindowPlacer;

class TFmain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFmain(QWidget* parent = nullptr);
  ~TFmain() override;

  // Published controls, named as in the design (also their Qt object names).
  QLabel* LStatus = nullptr;
  QProgressBar* pb = nullptr;
  QLabel* LTotalPercent = nullptr;
  QProgressBar* pb2 = nullptr;
  QLabel* LFilePercent = nullptr;
  QLabel* Label3 = nullptr;
  QPlainTextEdit* log = nullptr;
  QPushButton* BGrab = nullptr;
  QLabel* Label1 = nullptr;
  QStatusBar* statbar = nullptr;
  QLabel* statbarPanels[3] = {nullptr, nullptr, nullptr};
  QMenuBar* MainMenu1 = nullptr;
  QAction* exit1 = nullptr;
  QAction* Configure1 = nullptr;
  QAction* CheckforUpdates1 = nullptr;
  QAction* About1 = nullptr;
  QTimer* Timer1 = nullptr;

  // Own fields.
  bool FCloseAfterGrab = false;
  bool FClosed = false;
  std::unique_ptr<TQBLGrabber> FGrabber;

  // Event handlers.
  void FormCreate();
  bool FormCloseQuery();  // returns CanClose
  void FormClose();
  void BGrabClick();
  void exit1Click();
  void Configure1Click();
  void CheckforUpdates1Click();
  void About1Click();

  // Engine callbacks.
  void Logger(const std::string& Text, TLogLevel Level);
  void Status(const std::string& Text);
  void Progress(TProgressKind Kind, int32_t Value, int32_t Bar);
  void GetLog(std::string& Text);
  void DLSpeed(const std::string& Speed, const std::string& Remaining,
               const std::string& Downloaded);

  // The window's outer size, frame included.
  static constexpr int kOuterWidth = 478;
  static constexpr int kOuterHeight = 479;

 signals:
  // The window has closed: the engine is freed and FClosed is set.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void ConnectHandlers();
  // The engine's version, also while the engine is being freed.
  std::string Version() const;
  // The menu items that are enabled while no grab runs.
  void SetIdleMenus(bool idle);
  void AppendLogLine(const std::string& text);
  // Runs a window that may make requests with the engine's HTTP client, then carries out a
  // close that came while a request of it ran.
  void RunLendingClient(const std::function<void()>& window);
  void CloseIfHeld();
  // Whether the engine's HTTP client is inside a request: the engine must not be freed then.
  bool ClientBusy() const;
  // Hands the lines that the log view has not yet shown to it in one insertion, and scrolls to
  // the newest line; does nothing while the window is hidden or every line is shown.
  void ShowPendingLog();
  // Processes pending events, the log's new lines shown first.
  void PumpEvents();

  bool closing_ = false;            // FormClose is running
  bool closeHeld_ = false;          // a close came while the engine's client was in a request
  bool centred_ = false;            // placed on the screen at its first showing
  WindowPlacer* placer_ = nullptr;  // a child of the window; keeps its outer size
  std::string version_;             // FVersion as the engine had it after creation
  std::string logText_;             // the run's log, lines separated by line feeds
  bool logStarted_ = false;         // logText_ holds a line, maybe an empty one
  size_t logShown_ = 0;             // bytes of logText_ that the log view holds
  QTimer* logShowTimer_ = nullptr;  // shows new lines from the event loop outside the pumps
};

// True in the silent run ("/Grab" "/Silent"): no configuration or about window exists.
bool SilentRun();

extern TFmain* Fmain;
extern bool GrabMode;
extern bool SilentMode;

}  // namespace quibrel
