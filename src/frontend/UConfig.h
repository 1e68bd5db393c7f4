// TFConfig: the configuration window, one instance (FConfig) alive for the whole run.
//
// Its "Settings" page edits the engine's option fields and the proxy settings of the engine's
// HTTP client; its "Channels" page moves channels between the engine's two channel lists and
// regenerates the channel list from the provider. There is no copy and no cancel: every control
// writes the live engine (Fmain->FGrabber) the moment it changes, and the engine saves the
// values when it is freed. Each showing refills every control from the engine.
//
// The window owns its controls and nothing of the engine's; a handler that finds no engine does
// nothing. Layout is in UConfig_layout.cpp, the settings handlers in UConfig_settings.cpp, the
// channel handlers in UConfig_channels.cpp.
//
// Re-entrancy: Button4Click blocks in the engine's RegenerateChannels while GUI events are
// processed, so the settings controls, Timer1Timer and Button1Click run inside it. Meanwhile the
// four list buttons are disabled, a second regeneration is ignored, OK is refused, and closing
// the window by its frame or Escape is held until the regeneration has returned (the main
// window would otherwise become usable while the engine is busy).
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;
class QTabWidget;
class QTimer;
class QWidget;

namespace quibrel {

class TQBLGrabber;
class WindowPlacer;

class TFConfig : public QDialog {
  Q_OBJECT

 public:
  explicit TFConfig(QWidget* parent = nullptr);
  ~TFConfig() override;

  // Pages.
  QTabWidget* PageControl1 = nullptr;  // "Settings", "Channels"
  QTabWidget* PageControl2 = nullptr;  // "Output Options", "Logging", "Connection Options"

  // "Output Options".
  QCheckBox* CFilms = nullptr;
  QCheckBox* CMovies = nullptr;
  QCheckBox* CAddStars = nullptr;
  QCheckBox* CEpisode = nullptr;
  QCheckBox* CSeconds = nullptr;
  QCheckBox* CRepeats = nullptr;
  QCheckBox* CStripTags = nullptr;
  QCheckBox* CAddDate = nullptr;
  QCheckBox* CAddDateTitle = nullptr;
  QCheckBox* CBTBA = nullptr;
  QLineEdit* EActor = nullptr;
  QListWidget* ComOrd = nullptr;
  QPushButton* OrUp = nullptr;
  QPushButton* OrDn = nullptr;
  QCheckBox* CRevOrd = nullptr;
  QPushButton* Button3 = nullptr;
  QFileDialog* DLXML = nullptr;  // created at its first use

  // "Logging".
  QCheckBox* CLogs = nullptr;
  QPushButton* Button2 = nullptr;
  QFileDialog* DLLog = nullptr;  // created at its first use
  QCheckBox* CEMail = nullptr;
  QCheckBox* CEMailXML = nullptr;
  QLineEdit* ESMTP = nullptr;
  QLineEdit* EAddress = nullptr;
  QCheckBox* CNoErrors = nullptr;

  // "Connection Options".
  QLineEdit* ERetries = nullptr;
  QLineEdit* ERetDelay = nullptr;
  QLineEdit* EProxServer = nullptr;
  QLineEdit* EProxPort = nullptr;
  QLineEdit* EProxUser = nullptr;
  QLineEdit* EProxPass = nullptr;

  // "Channels".
  QPushButton* Button4 = nullptr;  // its "Tag" property counts the caption's dots
  QLabel* Label2 = nullptr;
  QLineEdit* EColons = nullptr;
  QLabel* Label25 = nullptr;
  QListWidget* AllChans = nullptr;
  QLabel* Label26 = nullptr;
  QListWidget* SelChans = nullptr;
  QPushButton* add = nullptr;
  QPushButton* rem = nullptr;
  QPushButton* up = nullptr;
  QPushButton* down = nullptr;

  QPushButton* Button1 = nullptr;  // "OK"
  QTimer* Timer1 = nullptr;        // 700 ms, off except during a regeneration

  // True while a channel regeneration runs.
  bool FGenerating = false;

  // Window handlers.
  void FormCreate();
  void FormShow();
  void Button1Click();
  void Button4Click();
  void Timer1Timer();

  // "Channels" page.
  void addClick();
  void remClick();
  void upClick();
  void downClick();
  void EColonsChange();

  // "Settings" page. The check boxes and the plain text edits write their field through one
  // table each (see flagBindings_ and textBindings_).
  void ERetriesChange();
  void ERetDelayChange();
  void EProxPortChange();
  void EActorChange();
  void Button3Click();
  void Button2Click();
  void OrUpClick();
  void OrDnClick();

  // The user's form of the engine's actor template, and the template built from a user's form.
  std::string GetActFormat() const;
  void SetActFormat(const std::string& text);
  // FOutputOrder := the order that the rows of ComOrd spell.
  void UpdateOutOrder();

  static constexpr int kWidth = 591;
  static constexpr int kHeight = 548;

 public slots:
  // Closing by the frame or Escape: held while a regeneration runs, carried out once it ends.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct FlagBinding {
    QCheckBox* box;
    bool TQBLGrabber::*field;
  };
  struct TextBinding {
    QLineEdit* edit;
    std::string& (*field)(TQBLGrabber&);
  };

  // The main window's engine, or null when there is none.
  static TQBLGrabber* Grabber();

  void BuildControls();
  QWidget* BuildOutputPage();
  QWidget* BuildLoggingPage();
  QWidget* BuildConnectionPage();
  QWidget* BuildChannelsPage();
  void ConnectHandlers();

  // The two halves of FormShow.
  void FillChannelBoxes();
  void FillSettings();
  void SetListButtonsEnabled(bool enabled);
  // Moves a list box's row and leaves it selected.
  static void MoveRow(QListWidget* list, int from, int to);
  // Shows the save dialog and returns the confirmed file's full name as the engine spells file
  // names, or "" on cancel; `lastChosen` keeps the name last chosen in that dialog.
  std::string ChooseFile(QFileDialog*& dialog, const char* name, const char* title,
                         const char* filter, const char* suffix, QString& lastChosen);
  // Runs body; a failure shows failureText and logs the exception at llError.
  void Reported(const char* failureText, const std::function<void(TQBLGrabber&)>& body);

  std::vector<FlagBinding> flagBindings_;
  std::vector<TextBinding> textBindings_;
  QString lastXmlFile_;
  QString lastLogFile_;
  bool rejectAfterRegeneration_ = false;
  WindowPlacer* placer_ = nullptr;  // a child of the window
};

extern TFConfig* FConfig;

}  // namespace quibrel
