// TIdSMTP and TIdMessage: a plain SMTP client on libcurl, and the message it sends.
//
// Send connects to Host:Port, greets with EHLO (HELO when refused), gives MAIL FROM and one
// RCPT TO per address of the recipient list (addresses separated by commas), sends the message
// with DATA and ends with QUIT. No authentication and no encryption. The connection and every
// reply are bounded by ConnectTimeout and ReadTimeout. While it waits it calls AntiFreeze().
// Transfer events report the bytes of the message sent so far. Failures raise EIdSocketError,
// EIdConnectTimeout, EIdReadTimeout or EIdSMTPReplyError with a readable message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/indy_component.h"

namespace quibrel {

struct TIdEMailAddressItem {
  std::string Address;
  std::string Name;
};

class TIdMessage {
 public:
  std::vector<std::string> Body;  // the lines of the plain-text body
  std::string Subject;
  std::string Recipients;  // an address list: addresses separated by commas
  TIdEMailAddressItem From;
  bool UseNowForDate = true;
  std::string AttachmentEncoding = "MIME";
  std::vector<std::string> Attachments;  // paths of files attached by their file name
};

// The message as it goes on the wire (CR LF line ends, dot-stuffed lines not included). Header
// values never carry a CR or LF from the fields. With attachments it is a MIME multipart/mixed
// message whose first part is the body as text/plain.
std::string ComposeMessage(const TIdMessage& message, TDateTime date, const std::string& boundary);

// The addresses of an address list, trimmed, empty entries dropped.
std::vector<std::string> SplitAddressList(const std::string& list);

class TIdSMTP : public TIdComponent {
 public:
  TIdSMTP();
  ~TIdSMTP() override;
  TIdSMTP(const TIdSMTP&) = delete;
  TIdSMTP& operator=(const TIdSMTP&) = delete;

  void Send(const TIdMessage& message);

  std::string Host;
  int32_t Port = 25;
  int32_t ConnectTimeout = 0;  // ms; 0 or less: no limit
  int32_t ReadTimeout = 0;     // ms; 0 or less: no limit
};

}  // namespace quibrel
