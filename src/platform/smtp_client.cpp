#include "platform/smtp_client.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

#include "platform/clock.h"
#include "platform/curl_handles.h"
#include "platform/exceptions.h"
#include "platform/mail_header.h"
#include "platform/net_wait.h"
#include "platform/smtp_failure.h"
#include "platform/smtp_transfer.h"

namespace quibrel {
namespace {

// Curl's own limit for making the connection when ours is absent; with ours it only backs it up.
constexpr int64_t kCurlConnectLimitMs = 300'000;
// The message goes out in pieces of about this size, so the transfer events move as it goes.
constexpr size_t kPieceBytes = size_t{16} * 1024;

template <typename Value>
void SetOption(CURL* easy, CURLoption option, Value value) {
  const CURLcode code = curl_easy_setopt(easy, option, value);
  if (code != CURLE_OK) {
    throw EIdException(std::string("Cannot set up the mail transfer: ") + curl_easy_strerror(code));
  }
}

// The URL by which curl makes the bare TCP connection to the server (CONNECT_ONLY sends nothing
// of the URL's protocol). A host with anything that would change the URL's meaning (a user
// part, a path) is refused; an IPv6 address goes between brackets.
std::string ConnectionUrl(const std::string& host, int32_t port) {
  if (host.empty()) throw EIdSocketError("No mail server given");
  for (char c : host) {
    if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_' && c != ':') {
      throw EIdSocketError("Invalid mail server name \"" + MailHeaderText(host) + "\"");
    }
  }
  const bool bracketed = host.find(':') != std::string::npos;
  std::string url = "http://";
  url.append(bracketed ? "[" : "").append(host).append(bracketed ? "]:" : ":");
  return url.append(std::to_string(port)).append("/");
}

std::string NewBoundary(const std::vector<std::string>& body) {
  static std::mt19937_64 random{std::random_device{}()};
  while (true) {
    char text[40];
    snprintf(text, sizeof text, "=_Quibrel_%016llx", static_cast<unsigned long long>(random()));
    const bool clash = std::any_of(body.begin(), body.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
    if (!clash) return text;
  }
}

// Makes the TCP connection through curl's multi interface, waiting through wait, and returns its
// socket; a failure raises as ThrowSmtpFailure says.
curl_socket_t Connect(CURLM* multi, CURL* easy, const std::string& url, char* errorText,
                      int64_t connectMs, NetWait& wait, SmtpFailure& failure) {
  SetOption(easy, CURLOPT_URL, url.c_str());
  SetOption(easy, CURLOPT_PROTOCOLS_STR, "http");
  SetOption(easy, CURLOPT_PROXY, "");  // never a proxy from the environment
  SetOption(easy, CURLOPT_CONNECT_ONLY, 1L);
  SetOption(easy, CURLOPT_NOSIGNAL, 1L);
  SetOption(easy, CURLOPT_ERRORBUFFER, errorText);
  SetOption(easy, CURLOPT_CONNECTTIMEOUT_MS,
            static_cast<long>(connectMs > 0 ? connectMs + 1000 : kCurlConnectLimitMs));
  const SteadyTime deadline = DeadlineAfter(connectMs);
  while (true) {
    int running = 0;
    const CURLMcode multiCode = curl_multi_perform(multi, &running);
    if (multiCode != CURLM_OK) {
      throw EIdSocketError(std::string("Mail transfer failed: ") + curl_multi_strerror(multiCode));
    }
    int queued = 0;
    bool done = false;
    while (CURLMsg* info = curl_multi_info_read(multi, &queued)) {
      if (info->msg != CURLMSG_DONE) continue;
      failure.code = info->data.result;
      done = true;
    }
    if (done) break;
    if (SteadyNow() >= deadline) {
      failure.timedOutAfterMs = connectMs;
      break;
    }
    wait.ForCurl(multi, deadline);
  }
  curl_socket_t socket = CURL_SOCKET_BAD;
  if (failure.timedOutAfterMs == 0 && failure.code == CURLE_OK &&
      curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
      socket != CURL_SOCKET_BAD) {
    return socket;
  }
  if (failure.timedOutAfterMs == 0 && failure.code == CURLE_OK) {
    failure.code = CURLE_COULDNT_CONNECT;
  }
  failure.curlText = errorText[0] != '\0' ? errorText : curl_easy_strerror(failure.code);
  ThrowSmtpFailure(failure);
}

// The transfer events of one Send: OnWorkBegin with the message's size once the server has
// accepted DATA, OnWork whenever the count of bytes sent grows, OnWorkEnd at the end when
// OnWorkBegin came. A handler's exception goes straight up, and no further event follows it.
class WorkEvents {
 public:
  WorkEvents(TIdSMTP& client, int64_t size) : client_(client), size_(size) {}

  void Begin() {
    begun_ = true;
    Fire([&] {
      if (client_.OnWorkBegin) client_.OnWorkBegin(&client_, TWorkMode::wmWrite, size_);
    });
  }
  void Progress(int64_t sent) {
    if (sent == reported_) return;
    reported_ = sent;
    Fire([&] {
      if (client_.OnWork) client_.OnWork(&client_, TWorkMode::wmWrite, sent);
    });
  }
  // The end, unless none began or a handler failed.
  void Finish() {
    if (!begun_ || broken_) return;
    begun_ = false;
    Fire([&] {
      if (client_.OnWorkEnd) client_.OnWorkEnd(&client_, TWorkMode::wmWrite);
    });
  }

 private:
  template <typename Call>
  void Fire(const Call& call) {
    try {
      call();
    } catch (...) {
      broken_ = true;
      throw;
    }
  }

  TIdSMTP& client_;
  int64_t size_;
  bool begun_ = false;
  bool broken_ = false;
  int64_t reported_ = 0;
};

// Reads one reply; one outside accepted raises EIdSMTPReplyError quoting it, with what names
// what was refused. accepted is the first digit of the good replies, or one exact code.
SmtpReply Expect(SmtpWire& wire, int accepted, const std::string& what) {
  SmtpReply reply = wire.ReadReply();
  const bool good = accepted < 10 ? reply.code / 100 == accepted : reply.code == accepted;
  if (!good) {
    throw EIdSMTPReplyError(what + " was refused by " + wire.Server() +
                            " (server reply: " + reply.text + ")");
  }
  return reply;
}

// Sends one command and reads its reply, as Expect does; refusals name the command's verb.
SmtpReply Command(SmtpWire& wire, const std::string& command, int accepted) {
  wire.SendAll(command + "\r\n");
  return Expect(wire, accepted, command.substr(0, command.find_first_of(" :")));
}

// Whether an EHLO reply offers the SIZE extension (one of its lines is "250-SIZE ...").
bool OffersSize(const std::string& ehloReply) {
  for (size_t at = ehloReply.find("SIZE"); at != std::string::npos;
       at = ehloReply.find("SIZE", at + 1)) {
    const bool starts = at >= 4 && (ehloReply[at - 1] == '-' || ehloReply[at - 1] == ' ') &&
                        isdigit(static_cast<unsigned char>(ehloReply[at - 2]));
    const bool ends = at + 4 == ehloReply.size() || ehloReply[at + 4] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

// The message as DATA carries it: a dot that begins a line is doubled, and the message ends
// with a line end before the final dot. Sent in pieces, each reported by the message's own
// bytes so far.
void SendMessageText(SmtpWire& wire, const std::string& message, WorkEvents& events) {
  bool lineStart = true;
  size_t at = 0;
  std::string piece;
  while (at < message.size()) {
    const size_t end = std::min(message.size(), at + kPieceBytes);
    piece.clear();
    for (size_t i = at; i < end; ++i) {
      if (lineStart && message[i] == '.') piece += '.';
      piece += message[i];
      lineStart = message[i] == '\n';
    }
    wire.SendAll(piece);
    at = end;
    events.Progress(static_cast<int64_t>(at));
  }
  wire.SendAll(message.ends_with("\r\n") || message.empty() ? ".\r\n" : "\r\n.\r\n");
}

// QUIT once the message has been accepted: the answer is awaited as long as any other, but a
// server that gives none, or drops the connection, has still taken the message.
void SayGoodbye(SmtpWire& wire) {
  try {
    wire.SendAll("QUIT\r\n");
    wire.ReadReply();
  } catch (const EIdException&) {
    if (wire.HookFailed()) throw;
  }
}

}  // namespace

TIdSMTP::TIdSMTP() = default;
TIdSMTP::~TIdSMTP() = default;

void TIdSMTP::Send(const TIdMessage& message) {
  std::vector<std::string> recipients;
  for (const std::string& entry : SplitAddressList(message.Recipients)) {
    recipients.push_back(ParseMailAddress(entry).Address);
  }
  if (recipients.empty()) throw EIdException("The message has no recipient address");
  const std::string from = ParseMailAddress(message.From.Address).Address;
  const std::string url = ConnectionUrl(Host, Port);
  const std::string composed = ComposeMessage(message, Now(), NewBoundary(message.Body));
  const int64_t size = static_cast<int64_t>(composed.size());

  char errorText[CURL_ERROR_SIZE] = "";
  CurlEasy easy = MakeCurlEasy();
  CurlMulti multi = MakeCurlMulti();
  // The connection stays in the multi handle's keeping until the session is over.
  CurlMultiMembership membership(multi.get(), easy.get());
  SmtpFailure failure;
  failure.host = Host;
  failure.server = Host + ":" + std::to_string(Port);
  // One cadence of the anti-freeze hook for the whole session.
  NetWait wait;
  const curl_socket_t socket =
      Connect(multi.get(), easy.get(), url, errorText, std::max(ConnectTimeout, 0), wait, failure);

  SmtpWire wire(easy.get(), socket, failure.server, std::max(ReadTimeout, 0), wait);
  WorkEvents events(*this, size);
  try {
    Expect(wire, 2, "The connection");  // the greeting
    const std::string client = wire.LocalAddressLiteral();
    wire.SendAll("EHLO " + client + "\r\n");
    const SmtpReply hello = wire.ReadReply();
    bool sizeOffered = false;
    if (hello.code == 250) {
      sizeOffered = OffersSize(hello.text);
    } else {
      Command(wire, "HELO " + client, 250);
    }
    std::string mailFrom = "MAIL FROM:" + MailAngleAddress(from);
    if (sizeOffered) mailFrom += " SIZE=" + std::to_string(size);
    Command(wire, mailFrom, 2);
    for (const std::string& address : recipients) {
      Command(wire, "RCPT TO:" + MailAngleAddress(address), 2);
    }
    Command(wire, "DATA", 354);
    events.Begin();
    SendMessageText(wire, composed, events);
    Expect(wire, 2, "The message");
    events.Finish();
  } catch (...) {
    if (!wire.HookFailed()) events.Finish();
    throw;
  }
  SayGoodbye(wire);
}

}  // namespace quibrel
