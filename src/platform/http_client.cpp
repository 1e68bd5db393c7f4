#include "platform/http_client.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/curl_handles.h"
#include "platform/exceptions.h"
#include "platform/http_reply.h"
#include "platform/net_wait.h"

namespace quibrel {

namespace {

using Clock = std::chrono::steady_clock;

// The longest wait for network activity before the time-outs are looked at again.
constexpr int64_t kCheckMs = kNetPollSlice.count();
// The slowest transfer that is still progress: a request that receives less than this many
// bytes a second over a whole read time-out period has timed out, even if it was never silent.
constexpr int64_t kSpeedFloorBytesPerSecond = 1024;

// Watches the speed floor in consecutive periods of the read time-out, from the connection on.
class SpeedFloor {
 public:
  explicit SpeedFloor(int32_t periodMs)
      : period_(std::chrono::milliseconds(periodMs)),
        floorBytes_(kSpeedFloorBytesPerSecond * periodMs / 1000) {}

  // Whether the period that ended by now brought fewer bytes than the floor asks for.
  bool TooSlow(const HttpReply& reply, Clock::time_point now) {
    if (period_.count() <= 0 || !reply.Connected()) return false;
    if (!started_) {
      started_ = true;
      periodStart_ = now;
      bytesAtStart_ = reply.Received();
      return false;
    }
    if (now - periodStart_ < period_) return false;
    if (reply.Received() - bytesAtStart_ < floorBytes_) return true;
    periodStart_ = now;
    bytesAtStart_ = reply.Received();
    return false;
  }

 private:
  std::chrono::milliseconds period_;
  int64_t floorBytes_;
  bool started_ = false;
  Clock::time_point periodStart_{};
  int64_t bytesAtStart_ = 0;
};

// Every failure of a finished curl transfer becomes one of the client's exception classes here.
[[noreturn]] void RaiseTransferFailure(CURLcode code, const char* errorBuffer,
                                       const HttpReply& reply) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      // The client sets no overall time limit and watches the read time-out itself, so curl
      // times out only while it resolves the host or connects.
      throw EIdConnectTimeout("Connect timed out.");
    case CURLE_TOO_MANY_REDIRECTS:
      // The last reply was one more redirect: a status outside 2xx like any other.
      throw EIdHTTPProtocolException(reply.StatusLine(), reply.StatusCode());
    default:
      throw EIdSocketError(errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code));
  }
}

[[noreturn]] void RaiseMultiFailure(CURLMcode code) {
  throw EIdSocketError(curl_multi_strerror(code));
}

template <typename Value>
void SetOption(CURL* easy, CURLoption option, Value value) {
  const CURLcode code = curl_easy_setopt(easy, option, value);
  if (code != CURLE_OK) {
    throw EIdSocketError(std::string("Invalid HTTP client setting: ") + curl_easy_strerror(code));
  }
}

// A header value as sent: a line break in a setting must not start a header of its own.
std::string HeaderValue(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

// Fires the transfer events of one request. Only the body of a successful reply is reported, so
// a redirect or an error page moves no progress bar.
class WorkReport {
 public:
  explicit WorkReport(TIdComponent& sender) : sender_(sender) {}

  // Reports the bytes that arrived since the last call: the start once the first of them is in,
  // then the count so far.
  void Progress(HttpReply& reply) {
    if (!reply.IsSuccess() || reply.Body().empty()) return;
    Begin(reply);
    const auto count = static_cast<int64_t>(reply.Body().size());
    if (count == reported_) return;
    reported_ = count;
    if (auto onWork = sender_.OnWork) onWork(&sender_, TWorkMode::wmRead, count);
  }

  // The end of a successful transfer; an empty body still has a start and an end.
  void Finish(HttpReply& reply) {
    Begin(reply);
    Progress(reply);
    if (auto onWorkEnd = sender_.OnWorkEnd) onWorkEnd(&sender_, TWorkMode::wmRead);
  }

 private:
  void Begin(HttpReply& reply) {
    if (begun_) return;
    begun_ = true;
    if (auto onWorkBegin = sender_.OnWorkBegin) {
      onWorkBegin(&sender_, TWorkMode::wmRead, reply.AnnouncedSize());
    }
  }

  TIdComponent& sender_;
  bool begun_ = false;
  int64_t reported_ = 0;
};

}  // namespace

struct TIdHTTP::Impl {
  CurlEasy easy = MakeCurlEasy();
  CurlMulti multi = MakeCurlMulti();
  CurlSlist requestHeaders;  // in use by easy until the next request replaces it
  NetWait wait;              // keeps the anti-freeze hook's cadence across requests
  char errorBuffer[CURL_ERROR_SIZE] = {};
  bool cookiesOn = false;
  bool busy = false;

  Impl() {
    CURL* e = easy.get();
    SetOption(e, CURLOPT_NOSIGNAL, 1L);
    SetOption(e, CURLOPT_ERRORBUFFER, errorBuffer);
    SetOption(e, CURLOPT_PROTOCOLS_STR, "http,https");
    SetOption(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    SetOption(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  }

  void Configure(const TIdHTTP& client, const std::string& url);
  void ConfigureProxy(const TIdProxyParams& proxy);
  void ConfigureCookies(bool allow);
  CURLcode Run(const TIdHTTP& client, HttpReply& reply, WorkReport& work);
};

void TIdHTTP::Impl::Configure(const TIdHTTP& client, const std::string& url) {
  CURL* e = easy.get();
  errorBuffer[0] = '\0';
  SetOption(e, CURLOPT_URL, url.c_str());
  SetOption(e, CURLOPT_HTTPGET, 1L);
  SetOption(e, CURLOPT_FOLLOWLOCATION, client.HandleRedirects ? 1L : 0L);
  SetOption(e, CURLOPT_MAXREDIRS, long{std::max(0, client.RedirectMaximum)});
  SetOption(e, CURLOPT_CONNECTTIMEOUT_MS,
            client.ConnectTimeout > 0 ? long{client.ConnectTimeout} : long{INT_MAX});
  const std::string userAgent = HeaderValue(client.Request.UserAgent);
  SetOption(e, CURLOPT_USERAGENT, userAgent.empty() ? nullptr : userAgent.c_str());
  CurlSlist headers;
  if (!client.Request.CacheControl.empty()) {
    CurlSlistAppend(headers, "Cache-Control: " + HeaderValue(client.Request.CacheControl));
  }
  SetOption(e, CURLOPT_HTTPHEADER, headers.get());
  requestHeaders = std::move(headers);
  ConfigureProxy(client.ProxyParams);
  ConfigureCookies(client.AllowCookies);
}

void TIdHTTP::Impl::ConfigureProxy(const TIdProxyParams& proxy) {
  CURL* e = easy.get();
  const char* const none = nullptr;
  if (proxy.ProxyServer.empty()) {
    // An empty proxy text turns proxies off, those of the environment variables included.
    SetOption(e, CURLOPT_PROXY, "");
    SetOption(e, CURLOPT_NOPROXY, "*");
    SetOption(e, CURLOPT_PROXYUSERNAME, none);
    SetOption(e, CURLOPT_PROXYPASSWORD, none);
    return;
  }
  SetOption(e, CURLOPT_PROXY, proxy.ProxyServer.c_str());
  SetOption(e, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
  SetOption(e, CURLOPT_PROXYPORT, long{std::max(0, proxy.ProxyPort)});
  // An empty exception list sends every host through the proxy, whatever no_proxy says.
  SetOption(e, CURLOPT_NOPROXY, "");
  if (proxy.ProxyUsername.empty()) {
    SetOption(e, CURLOPT_PROXYUSERNAME, none);
    SetOption(e, CURLOPT_PROXYPASSWORD, none);
    return;
  }
  // Basic alone makes curl send the credentials with the first request, unasked.
  SetOption(e, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
  SetOption(e, CURLOPT_PROXYUSERNAME, proxy.ProxyUsername.c_str());
  SetOption(e, CURLOPT_PROXYPASSWORD, proxy.ProxyPassword.c_str());
}

void TIdHTTP::Impl::ConfigureCookies(bool allow) {
  if (allow == cookiesOn) return;
  // An empty file name starts the in-memory cookie engine; none stops it and drops its cookies.
  const char* const none = nullptr;
  SetOption(easy.get(), CURLOPT_COOKIEFILE, allow ? "" : none);
  cookiesOn = allow;
}

CURLcode TIdHTTP::Impl::Run(const TIdHTTP& client, HttpReply& reply, WorkReport& work) {
  CurlMultiMembership membership(multi.get(), easy.get());
  const auto readLimit = std::chrono::milliseconds(client.ReadTimeout);
  SpeedFloor speedFloor(client.ReadTimeout);
  for (;;) {
    int running = 0;
    CURLMcode code = curl_multi_perform(multi.get(), &running);
    if (code != CURLM_OK) RaiseMultiFailure(code);
    if (reply.Failure() || reply.TooLarge()) break;
    work.Progress(reply);
    if (running == 0) break;
    const auto now = Clock::now();
    if (client.ReadTimeout > 0 &&
        (reply.IdleFor(readLimit, now) || speedFloor.TooSlow(reply, now))) {
      throw EIdReadTimeout("Read timed out.");
    }
    wait.ForCurl(multi.get(), DeadlineAfter(kCheckMs));
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy.get()) {
      return message->data.result;
    }
  }
  return reply.Failure() || reply.TooLarge() ? CURLE_WRITE_ERROR : CURLE_RECV_ERROR;
}

TIdHTTP::TIdHTTP() : impl_(std::make_unique<Impl>()) {}

TIdHTTP::~TIdHTTP() = default;

bool TIdHTTP::Busy() const {
  return impl_->busy;
}

std::string TIdHTTP::Get(const std::string& URL) {
  Impl& impl = *impl_;
  if (impl.busy) throw EIdException("The HTTP client is busy with another request");
  impl.busy = true;
  struct BusyReset {
    bool& busy;
    ~BusyReset() { busy = false; }
  } busyReset{impl.busy};

  impl.Configure(*this, URL);
  HttpReply reply;
  reply.Attach(impl.easy.get());
  WorkReport work(*this);
  const CURLcode result = impl.Run(*this, reply, work);
  if (reply.Failure()) std::rethrow_exception(reply.Failure());
  if (reply.TooLarge()) {
    throw EIdException("The reply from \"" + URL + "\" exceeds the limit of " +
                       std::to_string(kMaxReplyBytes / (int64_t{1024} * 1024)) + " MiB");
  }
  if (result != CURLE_OK) RaiseTransferFailure(result, impl.errorBuffer, reply);
  if (!reply.IsSuccess()) {
    throw EIdHTTPProtocolException(reply.StatusLine(), reply.StatusCode());
  }
  work.Finish(reply);
  return std::move(reply.Body());
}

}  // namespace quibrel
