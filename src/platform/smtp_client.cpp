#include "platform/smtp_client.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <random>

#include "platform/antifreeze.h"
#include "platform/curl_handles.h"
#include "platform/exceptions.h"
#include "platform/mail_header.h"
#include "platform/smtp_failure.h"
#include "platform/smtp_transfer.h"

namespace quibrel {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The longest curl may sleep in one poll; AntiFreeze runs after every poll.
constexpr int kPollMs = 20;
// Curl's own limit for setting up the session (connection, greeting, EHLO) when ours are
// absent; with ours it is raised so that it never ends a wait that ours allow.
constexpr int64_t kCurlSetupLimitMs = 300'000;

struct Limits {
  int64_t connectMs = 0;  // 0: none
  int64_t readMs = 0;     // 0: none
};

template <typename Value>
void SetOption(CURL* easy, CURLoption option, Value value) {
  const CURLcode code = curl_easy_setopt(easy, option, value);
  if (code != CURLE_OK) {
    throw EIdException(std::string("Cannot set up the mail transfer: ") + curl_easy_strerror(code));
  }
}

// The server's smtp:// URL. A host with anything that would change the URL's meaning (a user
// part, a path) is refused; an IPv6 address goes between brackets.
std::string SmtpUrl(const std::string& host, int32_t port) {
  if (host.empty()) throw EIdSocketError("No mail server given");
  for (char c : host) {
    if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_' && c != ':') {
      throw EIdSocketError("Invalid mail server name \"" + MailHeaderText(host) + "\"");
    }
  }
  const bool bracketed = host.find(':') != std::string::npos;
  std::string url = "smtp://";
  url.append(bracketed ? "[" : "").append(host).append(bracketed ? "]:" : ":");
  return url.append(std::to_string(port));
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

void Configure(CURL* easy, const std::string& url, const std::string& from, curl_slist* rcpt,
               int64_t size, char* errorText, Limits limits) {
  SetOption(easy, CURLOPT_URL, url.c_str());
  SetOption(easy, CURLOPT_PROTOCOLS_STR, "smtp");
  SetOption(easy, CURLOPT_PROXY, "");  // never a proxy from the environment
  SetOption(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
  SetOption(easy, CURLOPT_NOSIGNAL, 1L);
  SetOption(easy, CURLOPT_ERRORBUFFER, errorText);
  SetOption(easy, CURLOPT_MAIL_FROM, from.c_str());
  SetOption(easy, CURLOPT_MAIL_RCPT, rcpt);
  SetOption(easy, CURLOPT_UPLOAD, 1L);
  SetOption(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  // The connection ends with the transfer, so QUIT goes out before Send returns.
  SetOption(easy, CURLOPT_FORBID_REUSE, 1L);
  // Our limits are watched by the transfer loop to the millisecond; curl's only back them up.
  // Its reply limit (whole seconds, a little above ours) also bounds the wait for the answer
  // to QUIT, which curl awaits on its own.
  SetOption(
      easy, CURLOPT_CONNECTTIMEOUT_MS,
      static_cast<long>(std::max(kCurlSetupLimitMs, limits.connectMs + 3 * limits.readMs + 1000)));
  if (limits.readMs > 0) {
    SetOption(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(limits.readMs / 1000 + 2));
  }
}

// The transfer events of one Send: OnWorkBegin with the message's size once the server has
// accepted DATA, OnWork whenever the count of bytes sent grows, OnWorkEnd at the end when
// OnWorkBegin came. A handler's exception goes straight up.
class WorkEvents {
 public:
  WorkEvents(TIdSMTP& client, int64_t size) : client_(client), size_(size) {}

  void Progress(bool dataStarted, int64_t uploaded) {
    if (dataStarted) Begin();
    // Stuffed dots go on the wire too; the events count the message's own bytes.
    const int64_t sent = std::min(uploaded, size_);
    if (begun_ && sent != reported_) {
      reported_ = sent;
      if (client_.OnWork) client_.OnWork(&client_, TWorkMode::wmWrite, sent);
    }
  }

  void Finish(bool succeeded) {
    if (succeeded) Progress(true, size_);
    if (begun_ && client_.OnWorkEnd) client_.OnWorkEnd(&client_, TWorkMode::wmWrite);
  }

 private:
  void Begin() {
    if (begun_) return;
    begun_ = true;
    if (client_.OnWorkBegin) client_.OnWorkBegin(&client_, TWorkMode::wmWrite, size_);
  }

  TIdSMTP& client_;
  int64_t size_;
  bool begun_ = false;
  int64_t reported_ = 0;
};

int64_t ElapsedMs(SteadyClock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - since).count();
}

bool IsConnected(CURL* easy) {
  curl_off_t connectTime = 0;
  return curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK &&
         connectTime > 0;
}

// Drives the transfer of easy until curl ends it or one of our limits does, with the events
// and an AntiFreeze call after every short poll. The failure's code stays CURLE_OK and its
// watchdog kNone when the message went out.
SmtpFailure RunTransfer(CURLM* multi, CURL* easy, TransferState& state, WorkEvents& events,
                        Limits limits) {
  SmtpFailure failure;
  CurlMultiMembership membership(multi, easy);
  AbandonOnExit abandon(state);
  const auto start = SteadyClock::now();
  auto lastTraffic = start;
  uint64_t trafficSeen = 0;
  while (true) {
    int running = 0;
    const CURLMcode multiCode = curl_multi_perform(multi, &running);
    if (multiCode != CURLM_OK) {
      throw EIdSocketError(std::string("Mail transfer failed: ") + curl_multi_strerror(multiCode));
    }
    int queued = 0;
    while (CURLMsg* info = curl_multi_info_read(multi, &queued)) {
      if (info->msg != CURLMSG_DONE) continue;
      failure.code = info->data.result;
      state.finished = true;
    }
    curl_off_t uploaded = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    events.Progress(state.dataStarted, uploaded);
    failure.connected = failure.connected || IsConnected(easy);
    if (state.finished) return failure;

    if (state.traffic != trafficSeen) {
      trafficSeen = state.traffic;
      lastTraffic = SteadyClock::now();
    }
    if (!failure.connected && limits.connectMs > 0 && ElapsedMs(start) >= limits.connectMs) {
      failure.watchdog = SmtpFailure::kConnectTimeout;
      failure.limitMs = limits.connectMs;
      return failure;
    }
    if (failure.connected && limits.readMs > 0 && ElapsedMs(lastTraffic) >= limits.readMs) {
      failure.watchdog = SmtpFailure::kReadTimeout;
      failure.limitMs = limits.readMs;
      return failure;
    }
    curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    AntiFreeze();
  }
}

}  // namespace

TIdSMTP::TIdSMTP() = default;
TIdSMTP::~TIdSMTP() = default;

void TIdSMTP::Send(const TIdMessage& message) {
  const std::vector<std::string> recipients = SplitAddressList(message.Recipients);
  if (recipients.empty()) throw EIdException("The message has no recipient address");
  const std::string url = SmtpUrl(Host, Port);
  const std::string from = MailAngleAddress(message.From.Address);
  const std::string composed = ComposeMessage(message, Now(), NewBoundary(message.Body));
  const int64_t size = static_cast<int64_t>(composed.size());
  const Limits limits{std::max(ConnectTimeout, 0), std::max(ReadTimeout, 0)};

  // Declared before the handles: curl points at them until the easy handle is gone.
  TransferState state;
  state.message = composed;
  char errorText[CURL_ERROR_SIZE] = "";
  CurlSlist rcptList;
  for (const std::string& address : recipients) {
    CurlSlistAppend(rcptList, MailAngleAddress(address));
  }
  CurlEasy easy = MakeCurlEasy();
  Configure(easy.get(), url, from, rcptList.get(), size, errorText, limits);
  AttachTransferState(easy.get(), state);
  CurlMulti multi = MakeCurlMulti();

  WorkEvents events(*this, size);
  SmtpFailure failure = RunTransfer(multi.get(), easy.get(), state, events, limits);
  const bool succeeded = failure.watchdog == SmtpFailure::kNone && failure.code == CURLE_OK;
  events.Finish(succeeded);
  if (succeeded) return;

  failure.host = Host;
  failure.port = Port;
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &failure.replyCode);
  failure.reply = state.refusal;
  failure.curlText = errorText[0] != '\0' ? errorText : curl_easy_strerror(failure.code);
  ThrowSmtpFailure(failure);
}

}  // namespace quibrel
