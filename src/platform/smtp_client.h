// TIdSMTP and TIdMessage: a plain SMTP client, and the message it sends.
//
// Send connects to Host:Port (libcurl makes the TCP connection; the client speaks SMTP over it
// itself, so that no wait of the session is out of its hands), greets with EHLO (HELO when
// refused), gives MAIL FROM and one RCPT TO per address of the recipient list (addresses
// separated by commas), sends the message with DATA and ends with QUIT. No authentication and no
// encryption. ConnectTimeout bounds the making of the TCP connection; ReadTimeout bounds every
// wait for the server once connected: each reply (the greeting, every command's, the one to the
// end of the message and to QUIT) must be complete within it, and while sending, the server
// must take bytes at least that often. Throughout, AntiFreeze() runs at least every 50 ms. A
// server that gives no answer to QUIT, or drops the connection then, has still accepted the
// message: that is no failure. Transfer events report the bytes of the message sent so far:
// OnWorkBegin with the message's size when the server has accepted DATA, OnWork as bytes go
// out, OnWorkEnd when the transfer has ended (also when it failed after OnWorkBegin). An
// exception from an event handler or the anti-freeze hook reaches Send's caller unchanged, and
// no further event follows it. Failures raise EIdSocketError, EIdConnectTimeout,
// EIdReadTimeout, EIdConnClosedGracefully or EIdSMTPReplyError with a readable message (quoting
// the server's reply where it refused a command); a message without a recipient raises
// EIdException before any connection is made. Every Send is self-contained, so the anti-freeze
// hook may even start another one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/net_component.h"

namespace quibrel {

struct TIdEMailAddressItem {
  std::string Address;
  std::string Name;
};

class TIdMessage {
 public:
  std::vector<std::string> Body;  // the lines of the plain-text body
  std::string Subject;
  std::string Recipients;    // an address list: entries separated by commas (ParseMailAddress)
  TIdEMailAddressItem From;  // From.Address may be an entry of an address list too
  bool UseNowForDate = true;
  std::string AttachmentEncoding = "MIME";
  std::vector<std::string> Attachments;  // paths of files attached by their file name
};

// The message as it goes on the wire, before dot-stuffing (which the transport adds): CR LF line
// ends, header values cleaned by the escapers of mail_header.h so no field can add a header line.
// To lists each recipient's address, after its display name in quotes when it has one; an entry
// that is not an address raises EIdException (see ParseMailAddress).
// The body is text/plain (ISO-8859-1, 8bit) with its lines as given, except that NUL bytes are
// dropped (neither SMTP nor 8bit text carries them), a CR or LF inside a line breaks it and a
// line longer than SMTP carries (998 bytes) is split. With attachments it is a MIME
// multipart/mixed message (`boundary` separates the parts) whose first part is the body and then
// each file, read now, as application/octet-stream in base64 named by its file name; a file that
// cannot be opened raises EFOpenError.
std::string ComposeMessage(const TIdMessage& message, TDateTime date, const std::string& boundary);

// The entries of an address list, trimmed, empty entries dropped. Entries are separated by
// commas outside quoted strings, comments and angle brackets, so "Bloggs, Joe" <joe@x.org> is one.
std::vector<std::string> SplitAddressList(const std::string& list);

// The address and display name of one entry: `Joe <joe@x.org>`, `"Bloggs, Joe" <joe@x.org>`,
// `<joe@x.org>`, `joe@x.org`, `joe@x.org (Joe)` (the comment is the name). Control characters
// are dropped first. An entry that does not hold exactly one address (local@domain of printable
// ASCII without blanks or delimiters), or whose display name holds outside quotes and comments
// one of RFC 5322's specials other than the dot ('@', ':', '<', ...), raises EIdException
// '"<entry>" is not an e-mail address'.
TIdEMailAddressItem ParseMailAddress(std::string_view entry);

class TIdSMTP : public TIdComponent {
 public:
  TIdSMTP();
  ~TIdSMTP() override;
  TIdSMTP(const TIdSMTP&) = delete;
  TIdSMTP& operator=(const TIdSMTP&) = delete;

  void Send(const TIdMessage& message);

  std::string Host;
  int32_t Port = 25;
  // In ms; 0 or less: no limit (for the connection, curl's own of 300 s).
  int32_t ConnectTimeout = 0;
  int32_t ReadTimeout = 0;
};

}  // namespace quibrel
