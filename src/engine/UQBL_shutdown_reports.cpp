// The two reports of the engine's shutdown: the run's log sent by e-mail (automatic runs with
// "EMail Log" on) and the log saved to a file ("Save Log" on).
//
// Both take the log text from the owner's read-back callback, so the owner releases the engine
// while its log display still exists. Each step logs its own failure as one line at llError
// with the exception's message in quotes and no exception line, then returns: the destructor
// always goes on with the next step. The log file's failure line, which no later step can save,
// is written to standard error too. The log file is replaced whole (platform/files.h). The mail
// client exists only while the e-mail is sent, and is released at the end of the step whatever
// happened; its transfer events drive the progress bars like a download does, and it pumps GUI
// events while it waits.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/UQBL.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/file_stream.h"
#include "platform/files.h"

namespace quibrel {
namespace {

// The lines of a text: CR LF, LF and a lone CR each end a line, and a line end at the very end
// starts no further line, so an empty text has no lines at all.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.push_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return lines;
}

// Whether the output file can go out as an attachment: an existing regular file that opens for
// reading. A file that is there but cannot be read is treated as missing, so the e-mail still
// goes out; so is an output that is no file (standard output, a FIFO): what went into it is
// gone, and reading it would wait for a writer.
bool CanAttach(const std::string& path) {
  if (!IsRegularFile(path)) return false;
  try {
    TFileStream probe(path, TFileMode::fmOpenRead);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// The log e-mail: the log as the plain-text body, sent by and to the address setting, with the
// output file attached when asked for and readable.
TIdMessage LogMessage(const std::string& logText, const std::string& address, bool attachXML,
                      const std::string& outputFile) {
  TIdMessage message;
  message.Body = SplitLines(logText);
  message.Body.insert(message.Body.begin(), "Quibrel Log:");
  message.UseNowForDate = true;
  message.Subject = "XMLTV Results";
  message.Recipients = address;
  // The setting holds one address, or several separated by commas: each of them gets the
  // e-mail, and the first one sends it, since an envelope has room for a single sender.
  const std::vector<std::string> addresses = SplitAddressList(address);
  message.From.Address = addresses.empty() ? address : addresses.front();
  message.From.Name = "Quibrel";
  message.AttachmentEncoding = "MIME";
  if (attachXML) {
    if (CanAttach(outputFile)) {
      message.Attachments.push_back(outputFile);
    } else {
      message.Body.push_back("XML unavailable for attachment");
    }
  }
  return message;
}

// Releases the engine's mail client when the e-mail step ends, however it ends.
class ReleaseOnExit {
 public:
  explicit ReleaseOnExit(std::unique_ptr<TIdSMTP>& client) : client_(client) {}
  ~ReleaseOnExit() { client_.reset(); }
  ReleaseOnExit(const ReleaseOnExit&) = delete;
  ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

 private:
  std::unique_ptr<TIdSMTP>& client_;
};

// One line on standard error, the bytes as the log file would have held them.
void CopyToStandardError(std::string line) {
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void TQBLGrabber::EMailLog() {
  try {
    {
      ReleaseOnExit release(FSMTP);
      FSMTP = std::make_unique<TIdSMTP>();
      AttachTransferEvents(*FSMTP);
      // The HTTP client's limits ("Timeouts (ms)") bound the mail connection and every reply
      // too, so a server that accepts the connection and then stays silent cannot hold up the
      // shutdown.
      FSMTP->ConnectTimeout = FHTTP->ConnectTimeout;
      FSMTP->ReadTimeout = FHTTP->ReadTimeout;

      Log("Creating EMail", llInfo);
      std::string logText;
      if (FOnGetLog) FOnGetLog(logText);
      const TIdMessage message = LogMessage(logText, FEMailAddress, FEMailXML, FOutputFile);

      FSMTP->Host = FSMTPServer;
      FSMTP->Port = 25;
      Log("Connecting and sending EMail", llInfo);
      // The e-mail is one step of its own; its amount display counts the bytes sent from 0.
      FBytesDownloaded = 0;
      FProgressBase = 0;
      SetProgress(pkMax, kStepUnits, 1);
      FSMTP->Send(message);
    }
    Log("EMail Sent", llInfo);
  } catch (const std::exception& error) {
    Log("Error EMailing log: \"" + ExceptionMessage(error) + "\"", llError);
  }
}

void TQBLGrabber::SaveLogFile() {
  try {
    // Begun before the log is read, so the text holds every line up to here. The new log
    // replaces the previous one only once it is whole: a full disk leaves the previous one.
    TFileStream file(FLogFile, TFileMode::fmReplace);
    std::string logText;
    if (FOnGetLog) FOnGetLog(logText);
    file.Write(logText);
    file.Close();
  } catch (const std::exception& error) {
    const std::string failure = "Error saving log: \"" + ExceptionMessage(error) + "\"";
    Log(failure, llError);
    // The log display ends with the run, and for a grab run by cron the log file is the only
    // record of it: the failure goes where cron collects a run's output as well.
    CopyToStandardError(LongTimeText(Now()) + " - " + failure);
  }
}

}  // namespace quibrel
