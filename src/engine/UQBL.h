// TQBLGrabber: the grabber engine, one object per run, owned by the main window.
//
// It owns the HTTP client, the two channel lists and the category renames, holds every setting of
// QUIBREL.ini as a field, keeps the counters and the progress mirror of the operation under way,
// and reports everything through five callbacks that its owner attaches after construction (any
// may be empty). The configuration window, the about box and the update check read and change
// the public fields directly.
//
// Re-entrancy: Grab, RegenerateChannels and Download block on the GUI thread, but the HTTP client
// calls the anti-freeze hook and every progress report lets the front end process GUI events, so
// front-end handlers run inside these calls. They may set FCancel, read FGrabbing, change option
// fields and call Log/LogError; they must not start another grab, regeneration or request.
//
// The engine never includes Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"
#include "platform/format.h"
#include "platform/http_client.h"
#include "platform/net_component.h"
#include "platform/smtp_client.h"
#include "support/proglists.h"
#include "support/timezones.h"

namespace quibrel {

class TextReader;

enum TLogLevel : uint8_t { llInfo = 0, llError = 1, llFatal = 2 };
enum TProgressKind : uint8_t { pkMax = 0, pkMin = 1, pkPosition = 2 };

struct TProgressBarState {
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Position = 0;
};

// Bar 1 gives every step of an operation (a channel's listings, the sort, the writing, the
// e-mail) this many units; within a step the transfer under way fills them in proportion.
inline constexpr int32_t kStepUnits = 30;

using TLogEvent = std::function<void(const std::string& Text, TLogLevel Level)>;
using TStatusEvent = std::function<void(const std::string& Text)>;
using TBarProgressEvent = std::function<void(TProgressKind Kind, int32_t Value, int32_t Bar)>;
using TGetLogEvent = std::function<void(std::string& Text)>;
using TDLSpeedEvent = std::function<void(const std::string& Speed, const std::string& Remaining,
                                         const std::string& Downloaded)>;

// Built-in addresses. The provider's data host is not a setting.
inline constexpr const char* kProviderDataHost = "xmltv.radiotimes.com";
inline constexpr const char* kProviderHomePage = "http://www.radiotimes.com/";
inline constexpr const char* kProgramHomePage = "http://www.quibrel.org/";
inline constexpr const char* kProviderName = "Radio Times";

std::string ListingURL(int32_t ChannelNumber);  // "http://<host>/xmltv/%d.dat"
std::string ChannelListURL();                   // "http://<host>/xmltv/channels.dat"

class TQBLGrabber : public TObject {
 public:
  TQBLGrabber();
  ~TQBLGrabber() override;
  TQBLGrabber(const TQBLGrabber&) = delete;
  TQBLGrabber& operator=(const TQBLGrabber&) = delete;

  // Reporting.
  void Log(const std::string& Msg, TLogLevel Level);
  void LogFmt(const std::string& Fmt, const std::vector<FormatArg>& Args, TLogLevel Level);
  void LogError(const Exception& E, TLogLevel Level);
  // For failures that are not our Exception (std::bad_alloc and the like).
  void LogError(const std::exception& E, TLogLevel Level);
  void SetProgress(TProgressKind Kind, int32_t Value, int32_t Bar);

  // Channel files.
  void LoadAltChannelIds();
  // One line for each channel file whose reading stopped at a malformed line, naming the file,
  // the line and its text. The constructor's own log reaches no one, so these are kept until the
  // first grab logs them (or the shutdown, when no grab ran); the owner may also show them
  // where no window can.
  const std::vector<std::string>& HeldChannelReport() const { return heldChannelReport_; }

  // Provider access.
  void Download(const std::string& URL, std::string& Data);

  // The grab.
  void ParseListings(const std::string& Data, TProgList* Progs, TChannel* Chan);
  void WriteXML(TProgList* Progs);
  void Grab();

  // Progress and transfer reports.
  // Starts the overall progress (bar 1) over as a single step: position 0, maximum kStepUnits,
  // no units done. Only the mirror changes, with no progress report: the owner, which resets
  // bar 1 this way before an update check, sets its own bar.
  void ResetOverallProgress();
  void UpdateTotalProgress();
  void TransferWorkBegin(TIdComponent* Sender, TWorkMode Mode, int64_t Size);
  void TransferWork(TIdComponent* Sender, TWorkMode Mode, int64_t Count);
  void TransferWorkEnd(TIdComponent* Sender, TWorkMode Mode);

  // Channel list regeneration.
  void RegenerateChannels();

  // Why QUIBREL.ini, which exists, could not be read at start-up (the exception's message, or a
  // text naming the file for a shortage of memory), or empty when it was read or was missing.
  // The settings are then the defaults and the file is not saved at shutdown; the owner
  // reports it and ends the run, since construction logs reach no one.
  const std::string& SettingsReadFailure() const { return settingsReadFailure_; }

  // --- Fields, in the order of the design. ---
  std::unique_ptr<TIdHTTP> FHTTP;
  std::unique_ptr<TIdSMTP> FSMTP;
  std::string FVersion;
  std::string FReleaseDate;
  std::unique_ptr<TChanList> FUserChannels;
  std::unique_ptr<TChanList> FAllChannels;
  std::string FOutputFile;
  bool FSaveLog = false;
  std::string FLogFile;
  int32_t FPagesRequested = 0;
  uint8_t FMaxRetries = 0;
  uint32_t FLastTick = 0;
  int32_t FBytesDownloaded = 0;
  int32_t FLastBytes = 0;
  int32_t FRetryDelay = 0;
  bool FAddFilm = false;
  bool FAddMovie = false;
  bool FAddStars = false;
  bool FAddEpisode = false;
  bool FAddSeconds = false;
  bool FMarkNonRepeats = false;
  std::string FActorFormat;
  bool FStripHTML = false;
  char FChannelColon = 0;
  bool FEMailLog = false;
  std::string FSMTPServer;
  std::string FEMailAddress;
  bool FEMailXML = false;
  bool FNoErrors = false;
  std::string FOutputOrder;
  bool FReverseOrder = false;
  bool FForceSort = false;
  bool FYearInDesc = false;
  bool FYearInTitle = false;
  bool FSplitActors = false;
  TSystemTime FFirstDate;
  TSystemTime FLastDate;
  int32_t FNullDuration = 0;
  std::unique_ptr<TCatList> FAltCats;
  TBarProgressEvent FOnProgress;
  TStatusEvent FOnStatus;
  TLogEvent FOnLog;
  int32_t FProgressBase = 0;
  TGetLogEvent FOnGetLog;
  TDLSpeedEvent FOnDLSpeed;
  TProgressBarState FProgress[3];  // indexed 1 and 2; element 0 is unused
  bool FGrabMode = false;
  bool FCancel = false;
  bool FGrabbing = false;
  bool FIgnoreTBA = false;

 private:
  // Constructor and destructor steps (each has its own handler).
  void EnterProgramDirectory();
  void LoadChannels();      // channels.txt, then AltChIds.txt
  void LoadUserChannels();  // userchannels.txt
  void LoadAltCats();       // altcats.txt
  void LoadSettings();      // QUIBREL.ini
  // Keeps userchannels.txt as it is and holds the report of the line of `file` that the reader
  // stopped at, once reading channels.txt or userchannels.txt has failed there.
  void HoldMalformedLine(const char* file, const TextReader& reader);
  void SaveUserChannels();
  // Logs HeldChannelReport() once, at llError, and forgets it.
  void LogHeldChannelReport();
  void SaveSettings();
  void EMailLog();
  void SaveLogFile();

  // Points a client's three transfer events at the Transfer* handlers.
  void AttachTransferEvents(TIdComponent& Client);

  // Grab steps.
  void UpdateProgress(uint32_t ListingStartTick);
  void HandleHTTPError(const EIdHTTPProtocolException& E, TChannel* Chan);

  // userchannels.txt was read at start-up; when not, an empty selection must not overwrite it.
  bool FSelectionLoaded = false;
  // The reading of channels.txt or userchannels.txt stopped at a malformed line: the selection
  // is then only part of what the user saved, and must never replace the file.
  bool keepSelectionFile_ = false;
  std::vector<std::string> heldChannelReport_;
  std::string settingsReadFailure_;
  // The program's directory as an absolute path with its trailing "/", once it has been made the
  // current directory; empty when the program was started by a bare name or the change failed.
  std::string programDir_;
};

// The listing text cleaner.
std::string CleanText(std::string_view S, bool StripTags, TQBLGrabber* Grabber);
std::string DecodeEntity(std::string_view Name);
// Dst := the calendar day after Src.
void NextDay(const TSystemTime& Src, TSystemTime& Dst);

}  // namespace quibrel
