// Download against the loopback sample listings service: bodies, counters, retries after
// time-outs, the client's set-up as the server sees it, and the way through a proxy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/sample_service.h"
#include "common/unanswered_listener.h"
#include "engine/UQBL.h"
#include "engine_fixture.h"
#include "platform/clock.h"

namespace quibrel {
namespace {

using testing::LogLine;
using testing::LogRecorder;
using testing::ProgramDir;
using testing::SampleService;
using testing::SharedSampleService;
using testing::UnansweredListener;

// Eight-bit bytes and both line ends: the body must come back exactly as sent.
const std::string kListing = "Title~Sub\r\n\xa3 5 \xe9t\xe9\n\x01\x7f\xff end\n";

// Joins a grabber to the sample service, which is shared between tests, so faults are cleared both
// before and after each one. Pauses between attempts go to a replaced clock: they are recorded in
// sleeps and take no time. The onSleep hook lets a test change the conditions between two
// attempts.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service.SetFaults("");
    service.WriteFile("xmltv/1.dat", kListing);
    grabber = std::make_unique<TQBLGrabber>();
    log.Attach(*grabber);
    // Cleared last, so the request log holds only what the test itself causes.
    service.ClearLog();
  }
  void TearDown() override {
    // Destroyed here and not with the members, because log is declared after grabber and would be
    // gone before it.
    grabber.reset();
    service.SetFaults("");
  }
  // Requests time out quickly and every attempt is answered by silence.
  void SilenceEveryRequest(int32_t retries, int32_t delay) {
    service.SetFaults("/xmltv/1.dat silence 1500\n");
    grabber->FHTTP->ReadTimeout = 100;
    // The field has eight bits, so retries must lie between 0 and 255.
    grabber->FMaxRetries = static_cast<uint8_t>(retries);
    grabber->FRetryDelay = delay;
  }

  SampleService& service = SharedSampleService();
  ProgramDir program;
  std::unique_ptr<TQBLGrabber> grabber;
  LogRecorder log;
  std::vector<int32_t> sleeps;
  std::function<void()> onSleep;

  // Restored however the test ends. Declared last because its sleep reaches sleeps and
  // onSleep above: built after those and gone before them.
  const ScopedClock clock_{{.sleep = [this](int32_t ms) {
    sleeps.push_back(ms);
    if (onSleep) onSleep();
  }}};
};

TEST_F(DownloadTest, BodyArrivesByteForByteAndIsCounted) {
  std::vector<std::pair<int32_t, int32_t>> bar2;  // (kind, value) of bar 2
  grabber->FOnProgress = [&](TProgressKind kind, int32_t value, int32_t bar) {
    if (bar == 2) bar2.emplace_back(kind, value);
  };
  // Starting at 100 shows that the size is added to the counter and does not replace it. In the
  // same way, the old text in data shows that the body replaces it and is not appended.
  grabber->FBytesDownloaded = 100;
  std::string data = "previous";
  grabber->Download(service.Url("/xmltv/1.dat"), data);
  EXPECT_EQ(data, kListing);
  EXPECT_EQ(grabber->FPagesRequested, 1);
  EXPECT_EQ(grabber->FBytesDownloaded, 100 + static_cast<int32_t>(kListing.size()));
  EXPECT_TRUE(log.lines.empty());
  const int32_t size = static_cast<int32_t>(kListing.size());
  ASSERT_FALSE(bar2.empty());
  // Bar 2 must first receive its maximum, the body size, and must end at that same position.
  // Reports in between are left open, since their number depends on how the data arrives.
  EXPECT_EQ(bar2.front(), std::make_pair(int32_t{pkMax}, size));
  EXPECT_EQ(bar2.back(), std::make_pair(int32_t{pkPosition}, size));

  const auto requests = service.RequestLog();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].version, "HTTP/1.1");
  EXPECT_EQ(requests[0].Header("Cache-Control"), "no-cache");
  EXPECT_EQ(requests[0].Header("User-Agent"),
            "Quibrel 2.17L, By Pellowin (http://www.quibrel.org/)");
}

// An empty body is no failure: the call returns normally, empties data and counts a page, and the
// error line in the log is the only sign of it.
TEST_F(DownloadTest, EmptyReplyIsCountedAndLogged) {
  service.SetFaults("/xmltv/1.dat empty\n");
  std::string data = "previous";
  const std::string url = service.Url("/xmltv/1.dat");
  grabber->Download(url, data);
  EXPECT_EQ(data, "");
  EXPECT_EQ(grabber->FPagesRequested, 1);
  EXPECT_EQ(grabber->FBytesDownloaded, 0);
  EXPECT_EQ(log.lines, (std::vector<LogLine>{{url + " returned a zero sized reply", llError}}));
}

// An HTTP error status passes straight to the caller as the client's own exception. Only one
// request is made, no pause is taken, and data and the counters keep their values.
TEST_F(DownloadTest, StatusErrorIsNeitherRetriedNorLogged) {
  std::string data = "previous";
  try {
    grabber->Download(service.Url("/xmltv/404.dat"), data);
    FAIL() << "no exception";
  } catch (const EIdHTTPProtocolException& e) {
    EXPECT_NE(e.Message().find("404"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(data, "previous");
  EXPECT_EQ(grabber->FPagesRequested, 0);
  EXPECT_EQ(grabber->FBytesDownloaded, 0);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(service.RequestLog().size(), 1u);
}

// Two retries mean three attempts, and the log counts down 2, 1, 0. The line and the pause come
// after each time-out, even the last one, so there are three pauses before the final exception.
TEST_F(DownloadTest, ReadTimeoutsCountDownThenFail) {
  SilenceEveryRequest(2, 1000);
  std::string data = "previous";
  const std::string url = service.Url("/xmltv/1.dat");
  try {
    grabber->Download(url, data);
    FAIL() << "no exception";
  } catch (const EIdException&) {
    FAIL() << "a client exception escaped";
  } catch (const Exception& e) {
    // The class name is compared as well, because the handler would also accept a derived class.
    EXPECT_STREQ(e.ClassName(), "Exception");
    EXPECT_EQ(e.Message(), "Connection to \"" + url + "\" failed after 2 retries");
  }
  EXPECT_EQ(log.lines, (std::vector<LogLine>{
                           {"Read timed out retrying 2 more times in 1000 ms", llError},
                           {"Read timed out retrying 1 more times in 1000 ms", llError},
                           {"Read timed out retrying 0 more times in 1000 ms", llError},
                       }));
  EXPECT_EQ(sleeps, (std::vector<int32_t>{1000, 1000, 1000}));
  EXPECT_EQ(service.RequestLog().size(), 3u);
  EXPECT_EQ(data, "previous");
  EXPECT_EQ(grabber->FPagesRequested, 0);
}

// With no retries the single attempt still logs "0 more times", and the negative delay is printed
// as it is.
TEST_F(DownloadTest, NoRetriesAndANegativeDelay) {
  SilenceEveryRequest(0, -5);
  std::string data;
  EXPECT_THROW(grabber->Download(service.Url("/xmltv/1.dat"), data), Exception);
  EXPECT_EQ(log.lines,
            (std::vector<LogLine>{{"Read timed out retrying 0 more times in -5 ms", llError}}));
  EXPECT_TRUE(sleeps.empty());  // a delay of 0 or less makes no pause
}

// Both kinds of time-out use up the same attempts. The second attempt goes through a proxy that
// never answers the connection.
TEST_F(DownloadTest, ReadAndConnectTimeoutsShareTheCount) {
  UnansweredListener unanswered;
  SilenceEveryRequest(2, 10);
  grabber->FHTTP->ConnectTimeout = 200;
  TIdProxyParams& proxy = grabber->FHTTP->ProxyParams;
  // Each pause switches the route. The first attempt goes direct and times out reading, the second
  // meets the silent proxy and times out connecting, and the third is direct again. An empty
  // ProxyServer means no proxy.
  onSleep = [&] {
    const bool direct = proxy.ProxyServer.empty();
    proxy.ProxyServer = direct ? "127.0.0.1" : "";
    proxy.ProxyPort = direct ? unanswered.Port() : 0;
  };
  std::string data;
  const std::string url = service.Url("/xmltv/1.dat");
  try {
    grabber->Download(url, data);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Connection to \"" + url + "\" failed after 2 retries");
  }
  EXPECT_EQ(log.lines, (std::vector<LogLine>{
                           {"Read timed out retrying 2 more times in 10 ms", llError},
                           {"Connect timed out retrying 1 more times in 10 ms", llError},
                           {"Read timed out retrying 0 more times in 10 ms", llError},
                       }));
}

TEST_F(DownloadTest, TimeoutThenSuccessCountsOnePage) {
  SilenceEveryRequest(3, 250);
  // The fault is lifted during the first pause, so the second attempt succeeds. The failed attempt
  // leaves its log line but is not counted as a page.
  onSleep = [this] { service.SetFaults(""); };
  std::string data;
  grabber->Download(service.Url("/xmltv/1.dat"), data);
  EXPECT_EQ(data, kListing);
  EXPECT_EQ(log.lines,
            (std::vector<LogLine>{{"Read timed out retrying 3 more times in 250 ms", llError}}));
  EXPECT_EQ(grabber->FPagesRequested, 1);
  EXPECT_EQ(grabber->FBytesDownloaded, static_cast<int32_t>(kListing.size()));
}

// 255 retries are 256 attempts: the count must not wrap in 8 bits. The attempts are connect
// time-outs of one millisecond against a port that never answers, so all 256 take little time.
TEST_F(DownloadTest, MaximumRetryCountMakesEveryAttempt) {
  UnansweredListener unanswered;
  grabber->FMaxRetries = 255;
  // The pause goes to the replaced clock, so 256 of them add nothing to the running time.
  grabber->FRetryDelay = 1;
  grabber->FHTTP->ConnectTimeout = 1;
  std::string data;
  try {
    grabber->Download("http://127.0.0.1:" + std::to_string(unanswered.Port()) + "/xmltv/1.dat",
                      data);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("failed after 255 retries"), std::string::npos) << e.Message();
  }
  // The countdown runs from 255 to 0 inclusive, which makes 256 lines.
  ASSERT_EQ(log.lines.size(), 256u);
  EXPECT_EQ(log.lines.front().text, "Connect timed out retrying 255 more times in 1 ms");
  EXPECT_EQ(log.lines.back().text, "Connect timed out retrying 0 more times in 1 ms");
  EXPECT_EQ(sleeps.size(), 256u);
}

// The listing is refused until the client holds the session cookie, so the first request to /moved
// is redirected and then fails. After /login has set the cookie, the same request succeeds. Two
// pages are counted, the login and the listing: the refused request adds none, and following a
// redirect does not count twice.
TEST_F(DownloadTest, RedirectsAreFollowedAndCookiesKept) {
  service.SetFaults(
      "/moved redirect /xmltv/1.dat\n"
      "/login set-cookie session=42\n"
      "/xmltv/1.dat require-cookie session=42\n");
  service.WriteFile("login", "welcome");
  std::string data;
  EXPECT_THROW(grabber->Download(service.Url("/moved"), data), EIdHTTPProtocolException);
  grabber->Download(service.Url("/login"), data);
  EXPECT_EQ(data, "welcome");
  grabber->Download(service.Url("/moved"), data);
  EXPECT_EQ(data, kListing);
  EXPECT_EQ(grabber->FPagesRequested, 2);
}

// The sample service plays the proxy here, so the built-in host is never contacted. A proxy
// request carries the full address as its target, which the check below relies on. No user name is
// set, so no credentials may be sent.
TEST_F(DownloadTest, BuiltInAddressThroughTheProxy) {
  grabber->FHTTP->ProxyParams.ProxyServer = "127.0.0.1";
  grabber->FHTTP->ProxyParams.ProxyPort = service.Port();
  std::string data;
  grabber->Download(ListingURL(1), data);
  EXPECT_EQ(data, kListing);
  const auto requests = service.RequestLog();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].proxy);
  EXPECT_EQ(requests[0].target, "http://xmltv.radiotimes.com/xmltv/1.dat");
  EXPECT_FALSE(requests[0].HasHeader("Proxy-Authorization"));
}

TEST_F(DownloadTest, ProxyThatRequiresCredentials) {
  // A separate service is used because the credentials are given at construction and the shared
  // one must stay open to the other tests. The password contains a colon on purpose: only the
  // first colon separates it from the user name.
  SampleService guarded({.requireProxyAuth = "viewer:pa:ss"});
  guarded.WriteFile("xmltv/channels.dat", "1|One\n");
  grabber->FHTTP->ProxyParams.ProxyServer = "127.0.0.1";
  grabber->FHTTP->ProxyParams.ProxyPort = guarded.Port();
  std::string data;
  try {
    grabber->Download(ChannelListURL(), data);
    FAIL() << "no exception";
  } catch (const EIdHTTPProtocolException& e) {
    EXPECT_NE(e.Message().find("407"), std::string::npos) << e.Message();
  }
  // Set on the same client after the refusal, to show that new credentials take effect on the next
  // request.
  grabber->FHTTP->ProxyParams.ProxyUsername = "viewer";
  grabber->FHTTP->ProxyParams.ProxyPassword = "pa:ss";
  grabber->Download(ChannelListURL(), data);
  EXPECT_EQ(data, "1|One\n");
  const auto requests = guarded.RequestLog();
  // Two requests in all: the refused one was not repeated by the client itself.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Header("Proxy-Authorization"), "Basic dmlld2VyOnBhOnNz");
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace quibrel
