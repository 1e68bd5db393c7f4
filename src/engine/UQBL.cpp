// The engine object's life: construction and destruction in their fixed order, the log and the
// progress mirror. The steps themselves live in UQBL_settings.cpp, UQBL_channel_files.cpp and the
// shutdown reports; here each of them runs behind its own handler, so one failing step never stops
// the next one, and the destructor never lets an exception out.
#include <new>
#include <string>

#include "engine/UQBL.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/program_path.h"

namespace quibrel {
namespace {

// Runs one step of the constructor or destructor and goes on whatever happens. A failure is
// logged as a line naming the step (with the exception's message in quotes when quoteMessage is
// set) and then the exception itself at `level`. The logging is guarded too: the destructor must
// not throw, even when a callback of the owner does.
template <typename Step>
void LogFailureAndGoOn(TQBLGrabber& grabber, const std::string& failLine, bool quoteMessage,
                       TLogLevel level, Step&& step) {
  try {
    step();
  } catch (const std::exception& error) {
    try {
      grabber.Log(quoteMessage ? failLine + "\"" + ExceptionMessage(error) + "\"" : failLine,
                  llInfo);
      grabber.LogError(error, level);
    } catch (...) {
    }
  }
}

// The shutdown reports log their own failures; this only keeps the destructor from throwing.
template <typename Step>
void Silently(Step&& step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

std::string ListingURL(int32_t ChannelNumber) {
  return std::string("http://") + kProviderDataHost + "/xmltv/" + std::to_string(ChannelNumber) +
         ".dat";
}

std::string ChannelListURL() {
  return std::string("http://") + kProviderDataHost + "/xmltv/channels.dat";
}

TQBLGrabber::TQBLGrabber() {
  FGrabMode = false;
  FCancel = false;
  FGrabbing = false;

  FHTTP = std::make_unique<TIdHTTP>();
  FHTTP->AllowCookies = true;
  FHTTP->ConnectTimeout = 10000;
  FHTTP->HandleRedirects = true;
  FHTTP->Host = kProviderHomePage;
  FHTTP->ReadTimeout = 10000;
  FHTTP->Request.CacheControl = "no-cache";
  AttachTransferEvents(*FHTTP);

  FVersion = "2.17L";
  FReleaseDate = "Released on 04/05/2005";

  EnterProgramDirectory();

  LogFailureAndGoOn(*this, "Error calculating daylight savings information", false, llFatal,
                    [] { InitBSTDates(); });
  LogFailureAndGoOn(*this, "Error loading channel names and IDs", false, llFatal,
                    [this] { LoadChannels(); });
  LogFailureAndGoOn(*this, "Error loading channel selection", false, llError,
                    [this] { LoadUserChannels(); });
  LogFailureAndGoOn(*this, "Error loading alternative categories", false, llError,
                    [this] { LoadAltCats(); });
  LogFailureAndGoOn(*this, "Error loading options", false, llError, [this] { LoadSettings(); });

  FHTTP->Request.UserAgent =
      "Quibrel " + FVersion + ", By Pellowin (" + std::string(kProgramHomePage) + ")";
}

TQBLGrabber::~TQBLGrabber() {
  Silently([this] { EnterProgramDirectory(); });

  // Without a grab in this run, the saved log is the only place left for the report.
  Silently([this] { LogHeldChannelReport(); });
  if (FUserChannels) {
    LogFailureAndGoOn(*this, "Error saving channel selection: ", true, llError,
                      [this] { SaveUserChannels(); });
    FAllChannels.reset();
    FUserChannels.reset();
  }

  LogFailureAndGoOn(*this, "Error saving options: ", true, llError, [this] { SaveSettings(); });

  if (FEMailLog && FGrabMode) Silently([this] { EMailLog(); });
  if (FSaveLog && FOnGetLog) Silently([this] { SaveLogFile(); });
}

void TQBLGrabber::EnterProgramDirectory() {
  // The first call finds the directory from the path the program was started by and remembers
  // it as an absolute path, so a later call (the destructor's) returns to the same place even
  // when that path was relative.
  if (!programDir_.empty()) {
    SetCurrentDir(programDir_);
    return;
  }
  const std::string dir = ProgramDirectory();
  if (dir.empty() || !SetCurrentDir(dir)) return;
  std::string absolute = GetCurrentDir();
  if (absolute.empty()) return;
  if (absolute.back() != '/') absolute += '/';
  programDir_ = absolute;
}

void TQBLGrabber::Log(const std::string& Msg, TLogLevel Level) {
  const TDateTime now = Now();
  if (!FOnLog) return;
  if (Msg.empty()) {
    FOnLog(std::string(), Level);
    return;
  }
  FOnLog(LongTimeText(now) + " - " + Msg, Level);
}

void TQBLGrabber::LogFmt(const std::string& Fmt, const std::vector<FormatArg>& Args,
                         TLogLevel Level) {
  Log(Format(Fmt, Args), Level);
}

void TQBLGrabber::LogError(const Exception& E, TLogLevel Level) {
  LogFmt("Error %s: %s", {E.ClassName(), E.Message()}, Level);
  if (FOnLog) FOnLog(std::string(), llInfo);
}

void TQBLGrabber::LogError(const std::exception& E, TLogLevel Level) {
  if (const auto* own = dynamic_cast<const Exception*>(&E)) {
    LogError(*own, Level);
    return;
  }
  const char* className = dynamic_cast<const std::bad_alloc*>(&E) ? "EOutOfMemory" : "Exception";
  LogFmt("Error %s: %s", {className, E.what()}, Level);
  if (FOnLog) FOnLog(std::string(), llInfo);
}

void TQBLGrabber::SetProgress(TProgressKind Kind, int32_t Value, int32_t Bar) {
  // The callback sees the old mirror: it may pump GUI events that read it.
  if (FOnProgress) FOnProgress(Kind, Value, Bar);
  if (Bar < 1 || Bar > 2) return;
  switch (Kind) {
    case pkMax:
      FProgress[Bar].Max = Value;
      break;
    case pkMin:
      FProgress[Bar].Min = Value;
      break;
    case pkPosition:
      FProgress[Bar].Position = Value;
      break;
  }
}

}  // namespace quibrel
