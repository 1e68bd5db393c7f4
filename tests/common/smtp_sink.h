// SmtpSink: a real SMTP server on loopback for one test, tools/smtp_sink.py run as a child.
//
// The constructor starts the server (a ServerProcess) on a fresh 127.x.y.z address (so
// concurrent tests never share one) at the given port, 25 by default as the engine always uses
// it, and waits a bounded time for it to listen; the destructor stops it. What the server has
// received is read back from its files on every call, so a test asks after its client returned;
// DecodeBase64, SplitCrLf and MailParts take a received message apart. One thread; not
// re-entrant.
#pragma once

#include <string>
#include <vector>

#include "common/server_process.h"
#include "common/temp_dir.h"

namespace quibrel::testing {

enum class SmtpSinkMode {
  kNormal,
  kNoEhlo,           // EHLO is answered with 502, so the client has to fall back to HELO
  kRejectRecipient,  // RCPT TO of an address whose local part starts with "reject" gets 550
  kSilent,           // accepts the connection and never sends the greeting
  kStallData,        // takes the whole message and never replies to its end
  kRejectData,       // takes the whole message and answers its end with 554 (nothing is kept)
  kStallQuit,        // never replies to QUIT
  kGarbageGreeting,  // greets with a line that is not an SMTP reply
  kEndlessGreeting,  // greets with far more than 64 KiB of "220-" lines and never ends the reply
};

struct SmtpReceivedMessage {
  std::string mailFrom;             // the MAIL FROM address, without the angle brackets
  std::vector<std::string> rcptTo;  // the accepted RCPT TO addresses, in order
  std::string data;                 // the DATA bytes, dot-stuffing removed
};

struct SmtpSession {
  std::vector<std::string> commands;  // each command as received: "MAIL FROM:<a@b> SIZE=12"
  std::vector<SmtpReceivedMessage> messages;
};

// The bytes of a base64 part of a received message; characters outside the alphabet (the line
// ends) are skipped.
std::string DecodeBase64(const std::string& text);

// `text` cut at each CR LF; a last line without one counts too, and an empty text has no lines.
std::vector<std::string> SplitCrLf(const std::string& text);

// A received message's DATA cut into its header lines and its body: what follows the blank line
// that ends the header, empty when there is none.
struct MailParts {
  explicit MailParts(const std::string& data);
  // The value of the first header line of that name (compared exactly); empty when absent.
  std::string Header(const std::string& name) const;

  std::vector<std::string> header;
  std::string body;
};

class SmtpSink {
 public:
  // Raises std::runtime_error when the server is not listening within ten seconds.
  explicit SmtpSink(SmtpSinkMode mode = SmtpSinkMode::kNormal, int port = 25);
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  const std::string& Host() const { return host_; }
  int Port() const { return port_; }

  std::vector<SmtpSession> Sessions() const;
  // The messages of all sessions, in the order they arrived.
  std::vector<SmtpReceivedMessage> Messages() const;

 private:
  TempDir dir_;
  ServerProcess process_;  // stopped before dir_ goes
  std::string host_;
  int port_ = 0;
};

}  // namespace quibrel::testing
