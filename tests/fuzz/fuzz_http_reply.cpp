// Fuzz target: what a hostile server sends in reply to a GET, read by libcurl into an HttpReply
// as the HTTP client reads it (curl's multi interface, no redirects followed).
//
// Input: one option byte (bit 0: cookies on), then the bytes the server sends before it closes
// the connection. No network is used: curl reaches the server through a Unix domain socket in
// the scratch directory, and the bytes are written as soon as the connection is taken. Whatever
// curl makes of them, the reply must be sound and agree with curl: the status line is the latest
// one received, without its line end, and (where curl shows its lines) the very line curl read;
// its code is the three digits after the first blank, or 0; a success is a code from 200 to 299;
// the announced length is never negative; and a transfer that curl completed leaves the body
// curl counted. No callback may fail.
#include <curl/curl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/http_reply.h"

using namespace quibrel;

namespace {

// The server's bytes must fit in the socket's buffer, as they are written at once.
constexpr int kSendBuffer = 1 << 20;
// A bound for one input, far above what a reply that is already complete takes.
constexpr auto kInputLimit = std::chrono::seconds(5);

struct Server {
  std::string path;
  int listener = -1;
};

// The server's listening socket, made once per process in the scratch directory.
const Server& TheServer() {
  static const Server server = [] {
    Server made{fuzz::ScratchFile("http.sock"), socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0)};
    FUZZ_CHECK(made.listener >= 0, "socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    FUZZ_CHECK(made.path.size() < sizeof address.sun_path, "a socket path too long");
    made.path.copy(address.sun_path, made.path.size());
    FUZZ_CHECK(bind(made.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0,
               "bind");
    FUZZ_CHECK(listen(made.listener, 4) == 0, "listen");
    return made;
  }();
  return server;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The code of a status line as a reader of HTTP takes it: the three digits after the first blank.
int ExpectedCode(const std::string& line) {
  const size_t blank = line.find(' ');
  if (blank == std::string::npos || line.size() < blank + 4) return 0;
  int code = 0;
  for (size_t i = blank + 1; i < blank + 4; ++i) {
    if (!IsDigit(line[i])) return 0;
    code = code * 10 + (line[i] - '0');
  }
  return code;
}

// "HTTP/1.1 200" or "HTTP/2 200", then the end or a blank: a status line that every reader of
// HTTP reads alike. Curl is lenient with others (it takes some for HTTP/1.0 with 200), where
// the client fails the request; the two are compared only on this form.
bool IsPlainStatusLine(const std::string& line) {
  size_t pos = 5;
  if (!line.starts_with("HTTP/") || line.size() < pos + 1 || !IsDigit(line[pos++])) return false;
  if (pos < line.size() && line[pos] == '.') {
    if (pos + 1 >= line.size() || !IsDigit(line[pos + 1])) return false;
    pos += 2;
  }
  if (line.size() < pos + 4 || line[pos] != ' ') return false;
  for (size_t i = pos + 1; i < pos + 4; ++i) {
    if (!IsDigit(line[i])) return false;
  }
  return line.size() == pos + 4 || line[pos + 4] == ' ';
}

// The first line of the latest block of header lines that curl's debug output shows: the status
// line curl took for the reply. Curl shows every header line and the empty line that ends a
// head only when the lines end in CR LF; a head that ends with a bare LF shows no empty line,
// so the view is trusted only for a reply whose every LF follows a CR.
struct CurlView {
  std::string lastFirstLine;
  bool atBlockStart = true;
};

int RecordHeader(CURL*, curl_infotype type, char* data, size_t size, void* view) {
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* seen = static_cast<CurlView*>(view);
  // One call may show several lines.
  std::string_view text(data, size);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (seen->atBlockStart) seen->lastFirstLine.assign(line);
    seen->atBlockStart = line.empty();
  }
  return 0;
}

bool EveryLineEndIsCrLf(const std::string& sent) {
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i] == '\n' && (i == 0 || sent[i - 1] != '\r')) return false;
  }
  return true;
}

void CheckReply(HttpReply& reply, CURL* easy, CURLcode result, const CurlView& view,
                bool crLfOnly) {
  FUZZ_CHECK(!reply.Failure(), "a callback failed");
  const std::string& line = reply.StatusLine();
  FUZZ_CHECK(line.empty() || line.starts_with("HTTP/"), "a status line that is not one: " + line);
  FUZZ_CHECK(line.empty() || (line.back() != '\r' && line.back() != '\n'),
             "the status line keeps its line end");
  FUZZ_CHECK(reply.StatusCode() == ExpectedCode(line),
             "the code " + std::to_string(reply.StatusCode()) + " of " + line);
  FUZZ_CHECK(reply.IsSuccess() == (reply.StatusCode() >= 200 && reply.StatusCode() <= 299),
             "success is not a 2xx code");
  FUZZ_CHECK(reply.AnnouncedSize() >= 0, "a negative announced length");
  if (result != CURLE_OK) return;

  long curlCode = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &curlCode);
  // When curl's code is that of the status line it showed, the reply took the same line,
  // whatever the header lines after it look like. Curl reads some other lines leniently (it
  // takes them for HTTP/1.0 with 200, and does not show them); there the reply's own reading
  // stands.
  const std::string& curlLine = view.lastFirstLine;
  if (crLfOnly && IsPlainStatusLine(curlLine) && curlCode == ExpectedCode(curlLine)) {
    FUZZ_CHECK(line == curlLine, "the status line " + line + " where curl read " + curlLine);
  }
  curl_off_t bodySize = 0;
  curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &bodySize);
  FUZZ_CHECK(static_cast<curl_off_t>(reply.Body().size()) == bodySize,
             "a body of " + std::to_string(reply.Body().size()) + " bytes where curl counted " +
                 std::to_string(bodySize));
  FUZZ_CHECK(reply.Connected(), "a completed transfer without a connection");
}

// Takes the connection curl has made, if it has, and sends the server's bytes down it at once.
int AcceptAndSend(const std::string& sent) {
  const int server = accept4(TheServer().listener, nullptr, nullptr, SOCK_NONBLOCK);
  if (server < 0) return -1;
  setsockopt(server, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
  size_t written = 0;
  while (written < sent.size()) {
    const ssize_t count = write(server, sent.data() + written, sent.size() - written);
    if (count <= 0) break;  // the buffer is full: the rest is never sent
    written += static_cast<size_t>(count);
  }
  shutdown(server, SHUT_WR);
  return server;
}

// Runs the transfer as the client does, on the multi interface; CURLE_OPERATION_TIMEDOUT when
// it has not ended within the bound.
CURLcode Transfer(CURLM* multi, CURL* easy, const std::string& sent) {
  curl_multi_add_handle(multi, easy);
  const auto deadline = std::chrono::steady_clock::now() + kInputLimit;
  int server = -1;
  int running = 1;
  while (running > 0 && std::chrono::steady_clock::now() < deadline) {
    curl_multi_perform(multi, &running);
    if (server < 0) server = AcceptAndSend(sent);
    if (running > 0) curl_multi_poll(multi, nullptr, 0, server < 0 ? 1 : 50, nullptr);
  }
  CURLcode result = CURLE_OPERATION_TIMEDOUT;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  }
  curl_multi_remove_handle(multi, easy);
  if (server >= 0) close(server);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  TheServer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputSplitter input(data, size);
  const uint8_t options = input.Byte();
  const std::string sent = input.Rest();

  CURLM* multi = curl_multi_init();
  CURL* easy = curl_easy_init();
  FUZZ_CHECK(multi != nullptr && easy != nullptr, "curl_multi_init or curl_easy_init");
  // The request goes to the server's socket, never to the network.
  curl_easy_setopt(easy, CURLOPT_URL, "http://localhost/xmltv/92.dat");
  curl_easy_setopt(easy, CURLOPT_UNIX_SOCKET_PATH, TheServer().path.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  // The client's cookies on or off: with them curl also reads every Set-Cookie line.
  if (options & 0x01) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");

  CurlView view;
  curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &RecordHeader);
  curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &view);
  curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);  // calls the debug function, prints nothing

  HttpReply reply;
  reply.Attach(easy);
  const CURLcode result = Transfer(multi, easy, sent);
  CheckReply(reply, easy, result, view, EveryLineEndIsCrLf(sent));

  curl_easy_cleanup(easy);
  curl_multi_cleanup(multi);
  return 0;
}
