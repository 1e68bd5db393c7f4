#include "platform/http_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

#include "common/loopback_socket.h"
#include "common/sample_service.h"
#include "common/unanswered_listener.h"
#include "platform/antifreeze.h"
#include "platform/exceptions.h"

namespace quibrel {
namespace {

using testing::BindLoopback;
using testing::LoopbackSocket;
using testing::SampleService;
using testing::SharedSampleService;
using testing::UnansweredListener;

constexpr const char* kDataHost = "http://xmltv.radiotimes.com";

// Every byte value, so that no byte is decoded, dropped or taken as an end.
std::string AllBytes(size_t size) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 7 + i / 256) % 256);
  return text;
}

struct Event {
  char kind;  // 'b' begin, 'w' work, 'e' end
  int64_t value;
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service_.SetFaults("");
    service_.ClearLog();
    http_.ConnectTimeout = 5000;
    http_.ReadTimeout = 5000;
    http_.Request.CacheControl = "no-cache";
    http_.Request.UserAgent = "Quibrel 2.17L, test";
  }
  void RecordEvents() {
    http_.OnWorkBegin = [this](TIdComponent* sender, TWorkMode mode, int64_t size) {
      EXPECT_EQ(sender, &http_);
      EXPECT_EQ(mode, TWorkMode::wmRead);
      events_.push_back({'b', size});
    };
    http_.OnWork = [this](TIdComponent*, TWorkMode, int64_t count) {
      events_.push_back({'w', count});
    };
    http_.OnWorkEnd = [this](TIdComponent*, TWorkMode) { events_.push_back({'e', 0}); };
  }

  const SampleService& service_ = SharedSampleService();
  TIdHTTP http_;
  std::vector<Event> events_;
};

TEST_F(HttpClientTest, ReturnsBodiesByteForByteOverOneClient) {
  const std::string body = AllBytes(70000);
  service_.WriteFile("xmltv/1.dat", body);
  service_.WriteFile("xmltv/2.dat", "");
  service_.WriteFile("xmltv/3.dat", "short\r\n\x1a\xff");
  service_.SetFaults("/xmltv/4.dat empty\n");
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/1.dat")), body);
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/2.dat")), "");
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/3.dat")), "short\r\n\x1a\xff");
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/4.dat")), "");

  const auto log = service_.RequestLog();
  ASSERT_EQ(log.size(), 4u);
  for (const auto& request : log) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.version, "HTTP/1.1");
    EXPECT_FALSE(request.proxy);
    EXPECT_EQ(request.Header("User-Agent"), "Quibrel 2.17L, test");
    EXPECT_EQ(request.Header("Cache-Control"), "no-cache");
    EXPECT_FALSE(request.HasHeader("Proxy-Authorization"));
    EXPECT_FALSE(request.HasHeader("Accept-Encoding"));  // bodies arrive as stored
  }
}

TEST_F(HttpClientTest, BodyWithoutLengthEndsWithTheConnection) {
  const std::string body = AllBytes(30000);
  service_.WriteFile("xmltv/5.dat", body);
  service_.SetFaults("/xmltv/5.dat no-length\n");
  RecordEvents();
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/5.dat")), body);
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.front().kind, 'b');
  EXPECT_EQ(events_.front().value, 0);  // no size announced
}

TEST_F(HttpClientTest, StatusOutsideSuccessRaisesWithTheStatusLine) {
  struct Case {
    std::string faults;
    std::string message;
    int code;
  };
  const std::vector<Case> cases = {
      {"", "HTTP/1.1 404 Not Found", 404},  // no such file
      {"/x.dat status 500 Listings Unavailable Today", "HTTP/1.1 500 Listings Unavailable Today",
       500},
      {"/x.dat status 301", "HTTP/1.1 301 Moved Permanently", 301},  // no Location to follow
      {"/x.dat status 410", "HTTP/1.1 410 Gone", 410},
  };
  RecordEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults);
    service_.SetFaults(c.faults);
    service_.ClearLog();
    try {
      http_.Get(service_.Url("/x.dat"));
      ADD_FAILURE() << "no exception";
    } catch (const EIdHTTPProtocolException& e) {
      EXPECT_EQ(e.Message(), c.message);
      EXPECT_EQ(e.ErrorCode(), c.code);
      EXPECT_STREQ(e.ClassName(), "EIdHTTPProtocolException");
    }
    EXPECT_EQ(service_.RequestLog().size(), 1u);
  }
  EXPECT_TRUE(events_.empty());  // an error page is not a transfer
}

TEST_F(HttpClientTest, FollowsRedirectsUpToTheMaximum) {
  service_.WriteFile("xmltv/1.dat", "target");
  service_.SetFaults(
      "/old.dat redirect /xmltv/1.dat\n"
      "/loop.dat redirect /loop.dat 307\n");
  EXPECT_EQ(http_.Get(service_.Url("/old.dat")), "target");

  http_.RedirectMaximum = 3;
  service_.ClearLog();
  try {
    http_.Get(service_.Url("/loop.dat"));
    ADD_FAILURE() << "no exception";
  } catch (const EIdHTTPProtocolException& e) {
    EXPECT_EQ(e.Message(), "HTTP/1.1 307 Temporary Redirect");
  }
  EXPECT_EQ(service_.RequestLog().size(), 4u);  // the first request and three redirects

  http_.HandleRedirects = false;
  try {
    http_.Get(service_.Url("/old.dat"));
    ADD_FAILURE() << "no exception";
  } catch (const EIdHTTPProtocolException& e) {
    EXPECT_EQ(e.Message(), "HTTP/1.1 302 Found");
    EXPECT_EQ(e.ErrorCode(), 302);
  }
}

TEST_F(HttpClientTest, KeepsCookiesForTheClientsLife) {
  service_.WriteFile("xmltv/1.dat", "one");
  service_.WriteFile("xmltv/2.dat", "two");
  service_.SetFaults(
      "/xmltv/1.dat set-cookie session=abc123\n"
      "/xmltv/2.dat require-cookie session=abc123\n");
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/1.dat")), "one");
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/2.dat")), "two");
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/2.dat")), "two");

  TIdHTTP fresh;  // another client has its own, empty cookie store
  EXPECT_THROW(fresh.Get(service_.Url("/xmltv/2.dat")), EIdHTTPProtocolException);

  http_.AllowCookies = false;  // drops the cookies and stops taking new ones
  EXPECT_THROW(http_.Get(service_.Url("/xmltv/2.dat")), EIdHTTPProtocolException);
  http_.Get(service_.Url("/xmltv/1.dat"));
  EXPECT_THROW(http_.Get(service_.Url("/xmltv/2.dat")), EIdHTTPProtocolException);
}

TEST_F(HttpClientTest, GoesThroughTheConfiguredProxy) {
  service_.WriteFile("xmltv/7.dat", "listing seven");
  http_.ProxyParams.ProxyServer = "127.0.0.1";
  http_.ProxyParams.ProxyPort = service_.Port();
  EXPECT_EQ(http_.Get(std::string(kDataHost) + "/xmltv/7.dat"), "listing seven");
  const auto log = service_.RequestLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].proxy);
  EXPECT_EQ(log[0].target, std::string(kDataHost) + "/xmltv/7.dat");
  EXPECT_EQ(log[0].Header("Host"), "xmltv.radiotimes.com");
  EXPECT_FALSE(log[0].HasHeader("Proxy-Authorization"));

  http_.ProxyParams.ProxyServer.clear();  // back to a direct connection
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/7.dat")), "listing seven");
  EXPECT_FALSE(service_.RequestLog().back().proxy);
}

TEST(HttpClientProxyAuthTest, SendsBasicCredentialsWheneverAUserIsSet) {
  SampleService proxy({.requireProxyAuth = "grabber:s3cr:et"});
  proxy.WriteFile("xmltv/1.dat", "listing one");
  TIdHTTP http;
  http.ProxyParams.ProxyServer = "127.0.0.1";
  http.ProxyParams.ProxyPort = proxy.Port();
  const std::string url = std::string(kDataHost) + "/xmltv/1.dat";

  struct Case {
    std::string user, password;
    bool accepted;
  };
  for (const Case& c : std::vector<Case>{
           {"", "", false}, {"grabber", "wrong", false}, {"grabber", "s3cr:et", true}}) {
    SCOPED_TRACE(c.user + ":" + c.password);
    http.ProxyParams.ProxyUsername = c.user;
    http.ProxyParams.ProxyPassword = c.password;
    proxy.ClearLog();
    if (c.accepted) {
      EXPECT_EQ(http.Get(url), "listing one");
    } else {
      try {
        http.Get(url);
        ADD_FAILURE() << "no exception";
      } catch (const EIdHTTPProtocolException& e) {
        EXPECT_EQ(e.Message(), "HTTP/1.1 407 Proxy Authentication Required");
        EXPECT_EQ(e.ErrorCode(), 407);
      }
    }
    // The credentials go with the first request, without waiting to be asked.
    const auto log = proxy.RequestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].HasHeader("Proxy-Authorization"), !c.user.empty());
  }
  EXPECT_EQ(proxy.RequestLog()[0].Header("Proxy-Authorization"), "Basic Z3JhYmJlcjpzM2NyOmV0");
}

// Sets environment variables for a scope and restores them.
class ScopedEnvironment {
 public:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first, it->second->c_str(), 1);
      } else {
        unsetenv(it->first);
      }
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(HttpClientTest, IgnoresTheProxyEnvironmentVariables) {
  service_.WriteFile("xmltv/1.dat", "one");
  ScopedEnvironment environment;
  // Were they used, the service would see proxy requests instead of plain paths.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
    environment.Set(name, service_.Url(""));
  }
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/1.dat")), "one");
  EXPECT_FALSE(service_.RequestLog().back().proxy);

  environment.Set("no_proxy", "*");
  environment.Set("NO_PROXY", "*");
  http_.ProxyParams.ProxyServer = "127.0.0.1";
  http_.ProxyParams.ProxyPort = service_.Port();
  EXPECT_EQ(http_.Get(std::string(kDataHost) + "/xmltv/1.dat"), "one");
  EXPECT_TRUE(service_.RequestLog().back().proxy);
}

TEST_F(HttpClientTest, ReadTimeOutIsSilenceNotTotalTime) {
  service_.WriteFile("xmltv/1.dat", AllBytes(3000));
  service_.WriteFile("xmltv/2.dat", AllBytes(10000));
  service_.SetFaults(
      "/silent.dat silence 5000\n"
      "/xmltv/1.dat trickle 1000 5000\n"  // stalls after the first piece of the body
      "/xmltv/2.dat trickle 1000 80\n");  // slow but steady: 720 ms in all
  http_.ReadTimeout = 500;
  EXPECT_THROW(http_.Get(service_.Url("/silent.dat")), EIdReadTimeout);
  EXPECT_THROW(http_.Get(service_.Url("/xmltv/1.dat")), EIdReadTimeout);
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/2.dat")), AllBytes(10000));
}

TEST_F(HttpClientTest, ATransferBelowTheSpeedFloorForAPeriodIsAReadTimeOut) {
  // Each sends a few bytes well within every period, 200 bytes a second in all: never silent
  // for a period, yet far below the floor of 1 KiB a second.
  service_.WriteFile("xmltv/1.dat", AllBytes(3000));
  service_.SetFaults(
      "/xmltv/1.dat trickle 10 50\n"
      "/headers.dat endless-headers 50 10\n");
  http_.ReadTimeout = 500;
  for (const char* path : {"/xmltv/1.dat", "/headers.dat"}) {
    SCOPED_TRACE(path);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(http_.Get(service_.Url(path)), EIdReadTimeout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  }
}

TEST_F(HttpClientTest, AReplyOverTheSizeCapRaisesNamingTheCapAndTheUrl) {
  constexpr const char* kOverCap = "70000000";               // just over 64 MiB
  for (const char* length : {"", "\n/big.dat no-length"}) {  // announced, or found out on the way
    SCOPED_TRACE(length);
    service_.SetFaults(std::string("/big.dat oversize ") + kOverCap + length + "\n");
    const std::string url = service_.Url("/big.dat");
    try {
      http_.Get(url);
      ADD_FAILURE() << "no exception";
    } catch (const EIdException& error) {
      EXPECT_STREQ(error.ClassName(), "EIdException");
      EXPECT_EQ(error.Message(), "The reply from \"" + url + "\" exceeds the limit of 64 MiB");
    }
  }
  // Header lines that never end, sent as fast as they go, fail as quickly (curl's own limit on
  // the header block is far below the cap), and not as an HTTP status error.
  service_.SetFaults("/big.dat endless-headers 0 60000\n");
  const auto start = std::chrono::steady_clock::now();
  try {
    http_.Get(service_.Url("/big.dat"));
    ADD_FAILURE() << "no exception";
  } catch (const EIdHTTPProtocolException& error) {
    ADD_FAILURE() << error.Message();
  } catch (const EIdException&) {
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // The client is still good for the next request.
  service_.SetFaults("");
  service_.WriteFile("xmltv/1.dat", "one");
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/1.dat")), "one");
}

TEST_F(HttpClientTest, ConnectTimeOutWhenNoConnectionIsMade) {
  UnansweredListener listener;
  http_.ConnectTimeout = 300;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(http_.Get("http://127.0.0.1:" + std::to_string(listener.Port()) + "/x.dat"),
               EIdConnectTimeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

// Each failure names what went wrong: how much of the body was missing, or that nothing came.
TEST_F(HttpClientTest, OtherFailuresRaiseSocketErrors) {
  service_.WriteFile("xmltv/1.dat", AllBytes(5000));
  struct Case {
    const char* fault;
    const char* message;
  };
  for (const Case& c : {Case{"truncate 100", "transfer closed with 4900 bytes remaining to read"},
                        Case{"close-mid-body", "transfer closed with 2500 bytes remaining to read"},
                        Case{"close", "Empty reply from server"}}) {
    SCOPED_TRACE(c.fault);
    service_.SetFaults(std::string("/xmltv/1.dat ") + c.fault + "\n");
    try {
      http_.Get(service_.Url("/xmltv/1.dat"));
      ADD_FAILURE() << "no exception";
    } catch (const EIdSocketError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // A port that is bound but does not listen refuses the connection.
  const LoopbackSocket reserved = BindLoopback();
  ASSERT_GE(reserved.fd, 0);
  try {
    http_.Get("http://127.0.0.1:" + std::to_string(reserved.port) + "/");
    ADD_FAILURE() << "no exception";
  } catch (const EIdSocketError& e) {
    EXPECT_NE(e.Message().find("Couldn't connect to server"), std::string::npos) << e.Message();
  }
  close(reserved.fd);

  service_.SetFaults("");  // the client is still usable
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/1.dat")), AllBytes(5000));
}

TEST_F(HttpClientTest, ReportsTheTransferOfASuccessfulBody) {
  const std::string body = AllBytes(20000);
  service_.WriteFile("xmltv/1.dat", body);
  service_.WriteFile("xmltv/2.dat", "");
  service_.SetFaults("/redirect.dat redirect /xmltv/1.dat\n/xmltv/1.dat trickle 4000 30\n");
  RecordEvents();
  EXPECT_EQ(http_.Get(service_.Url("/redirect.dat")), body);
  ASSERT_GE(events_.size(), 4u);
  EXPECT_EQ(events_.front().kind, 'b');
  EXPECT_EQ(events_.front().value, 20000);  // the announced size of the final reply
  EXPECT_EQ(events_.back().kind, 'e');
  int64_t last = 0;
  for (size_t i = 1; i + 1 < events_.size(); ++i) {
    EXPECT_EQ(events_[i].kind, 'w');
    EXPECT_GT(events_[i].value, last);
    last = events_[i].value;
  }
  EXPECT_EQ(last, 20000);

  events_.clear();
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/2.dat")), "");
  ASSERT_EQ(events_.size(), 2u);  // an empty body still starts and ends
  EXPECT_EQ(events_[0].kind, 'b');
  EXPECT_EQ(events_[0].value, 0);
  EXPECT_EQ(events_[1].kind, 'e');
}

struct StopRequested {};

TEST_F(HttpClientTest, PumpsTheAntiFreezeHookWhileWaiting) {
  service_.WriteFile("xmltv/1.dat", "late");
  service_.SetFaults("/xmltv/1.dat silence 500\n");
  int calls = 0;
  const ScopedAntiFreezeHook hook([&] { ++calls; });
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/1.dat")), "late");
  EXPECT_GE(calls, 5);  // at least one call per 100 ms, whatever the load
}

TEST_F(HttpClientTest, ExceptionFromAHandlerLeavesGetAndTheClientUsable) {
  service_.WriteFile("xmltv/1.dat", AllBytes(20000));
  service_.WriteFile("xmltv/2.dat", "next");
  service_.SetFaults("/xmltv/1.dat silence 2000\n/xmltv/3.dat trickle 1000 30\n");
  int calls = 0;
  {
    const ScopedAntiFreezeHook hook([&] {
      if (++calls == 3) throw StopRequested();
    });
    EXPECT_THROW(http_.Get(service_.Url("/xmltv/1.dat")), StopRequested);
    EXPECT_FALSE(http_.Busy());
  }
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/2.dat")), "next");

  service_.WriteFile("xmltv/3.dat", AllBytes(20000));
  http_.OnWork = [](TIdComponent*, TWorkMode, int64_t count) {
    if (count >= 2000) throw StopRequested();
  };
  EXPECT_THROW(http_.Get(service_.Url("/xmltv/3.dat")), StopRequested);
  http_.OnWork = nullptr;
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/2.dat")), "next");
}

// The client says it is busy while a request runs, so its owner can wait before freeing it.
TEST_F(HttpClientTest, RequestStartedFromTheHookIsRefused) {
  service_.WriteFile("xmltv/1.dat", "outer");
  service_.SetFaults("/xmltv/1.dat silence 200\n");
  std::string inner;
  bool busyInside = false;
  EXPECT_FALSE(http_.Busy());
  const ScopedAntiFreezeHook hook([&] {
    busyInside = http_.Busy();
    if (!inner.empty()) return;
    try {
      http_.Get(service_.Url("/xmltv/2.dat"));
      inner = "no exception";
    } catch (const EIdException& e) {
      inner = e.ClassName();
    }
  });
  EXPECT_EQ(http_.Get(service_.Url("/xmltv/1.dat")), "outer");
  EXPECT_EQ(inner, "EIdException");
  EXPECT_TRUE(busyInside);
  EXPECT_FALSE(http_.Busy());
}

}  // namespace
}  // namespace quibrel
