// TFUpdate and CheckForUpdates: the update check.
//
// CheckForUpdates opens one modal TFUpdate window and frees it when the user closes it. The
// window lists the update servers of `update servers.txt` (in the program's directory), fetches
// the version record for the update name from the chosen server, says whether the latest version
// differs from the running one, shows the information and download links for copying or opening,
// and replaces the server list file with the server's fresh list. It borrows the HTTP client it
// is given (the engine's, so the requests share its proxy, time-outs and headers and move the
// main window's bars through its transfer handlers); it neither configures nor frees it.
//
// Re-entrancy: a request blocks inside BCheckClick while the HTTP client processes GUI events,
// so the window's other handlers may run meanwhile. For the whole check BCheck is disabled, so
// two checks never share the client, and the window cannot close (OK is disabled, Escape and
// the close box are refused), so the modal window keeps the main window, which owns the client,
// from closing under the request. A failure in any handler is shown as the exception's message
// and ends that step; the window stays usable. The server list file is replaced atomically.
// GUI thread only.
#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace quibrel {

class TIdHTTP;
class WindowPlacer;

class TFUpdate : public QDialog {
 public:
  explicit TFUpdate(QWidget* parent = nullptr);

  QLabel* LCurVer = nullptr;
  QLabel* LLatVer = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* CServer = nullptr;
  QPushButton* BCheck = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* EInfo = nullptr;
  QPushButton* BCopyInfo = nullptr;
  QPushButton* BOpenInfo = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* EDown = nullptr;
  QPushButton* BCopyDown = nullptr;
  QPushButton* BOpenDown = nullptr;
  QPushButton* BOK = nullptr;

  std::string FCurVersion;
  std::string FProgName;
  TIdHTTP* FHTTP = nullptr;  // borrowed; must be set before a check

  // Prepare, then the window is shown modally; returns its result.
  int Execute(const std::string& Name, const std::string& Version);
  // What Execute does before the window shows: the caption, the two fields, FormShow (a failure
  // is reported) and the focus on CServer. Each showing centres the window on the main window.
  void Prepare(const std::string& Name, const std::string& Version);

  // Every way of closing the window ends here; refused while a check runs.
  void done(int result) override;

  void FormShow();
  void BCheckClick();
  void BCopyInfoClick();
  void BOpenInfoClick();
  void BCopyDownClick();
  void BOpenDownClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool checking_ = false;           // BCheckClick is under way
  WindowPlacer* placer_ = nullptr;  // a child of the window; keeps its outer size
};

// Runs one update check in a modal window; returns when the user has closed it.
void CheckForUpdates(const std::string& Name, TIdHTTP* HTTP, const std::string& Version);

// Where the server list lives: `update servers.txt` in the program's directory, whatever the
// current directory is.
std::string UpdateServersPath();

}  // namespace quibrel
