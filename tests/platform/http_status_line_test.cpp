// Status lines that no well-behaved server sends, from a loopback server that writes one fixed
// reply: a code is three digits or it is none, so a request with anything else fails with
// code 0 and the line as its message; and only the first line of a reply's head is its status
// line, whatever a later header line looks like.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "common/loopback_socket.h"
#include "platform/exceptions.h"
#include "platform/http_client.h"

namespace quibrel {
namespace {

// Accepts one connection on a loopback port, reads the request's head, writes reply and closes.
class OneReplyServer {
 public:
  explicit OneReplyServer(std::string reply) : reply_(std::move(reply)) {
    const testing::LoopbackSocket listener = testing::ListenOnLoopback(1);
    listener_ = listener.fd;
    port_ = listener.port;
    thread_ = std::thread([this] { Serve(); });
  }
  ~OneReplyServer() {
    shutdown(listener_, SHUT_RDWR);  // ends a wait in accept when no client came
    thread_.join();
    close(listener_);
  }
  OneReplyServer(const OneReplyServer&) = delete;
  OneReplyServer& operator=(const OneReplyServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x.dat"; }

 private:
  void Serve() {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t count = read(client, buffer, sizeof buffer);
      if (count <= 0) break;
      request.append(buffer, static_cast<size_t>(count));
    }
    const ssize_t written = write(client, reply_.data(), reply_.size());
    static_cast<void>(written);  // a client that left early is the test's failure to report
    close(client);
  }

  std::string reply_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(HttpStatusLineTest, ACodeThatIsNotThreeDigitsIsNone) {
  struct Case {
    std::string statusLine;
    int code;
  };
  const std::vector<Case> cases = {
      // libcurl takes these for HTTP/1.0 replies and passes them on; the client must not read
      // the signed number as the code.
      {"HTTP/\xeb.1 -20 Odd", 0}, {"HTTP/x.1 -404 Odd", 0},   {"HTTP/x.1 +20 Odd", 0},
      {"HTTP/x.1 20 Odd", 0},     {"HTTP/1.1 503 Busy", 503},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statusLine);
    OneReplyServer server(c.statusLine + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nno");
    TIdHTTP http;
    http.ConnectTimeout = 5000;
    http.ReadTimeout = 5000;
    try {
      http.Get(server.Url());
      ADD_FAILURE() << "no exception";
    } catch (const EIdHTTPProtocolException& e) {
      EXPECT_EQ(e.Message(), c.statusLine);
      EXPECT_EQ(e.ErrorCode(), c.code);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.Message();
    }
  }
}

TEST(HttpStatusLineTest, AHeaderLineThatLooksLikeAStatusLineIsAHeader) {
  OneReplyServer server(
      "HTTP/1.1 200 OK\r\nHTTP/1.1 404 Not Found: x\r\nContent-Length: 2\r\n"
      "Connection: close\r\n\r\nok");
  TIdHTTP http;
  http.ConnectTimeout = 5000;
  http.ReadTimeout = 5000;
  EXPECT_EQ(http.Get(server.Url()), "ok");
}

}  // namespace
}  // namespace quibrel
