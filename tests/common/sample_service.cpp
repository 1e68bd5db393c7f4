/*
 * Runs the sample service as a child process and talks to it through files in one temporary
 * directory: the served root, the port file, the fault file and the request log. The constructor
 * passes these paths on the command line and waits for the port. Later calls change or read the
 * files and send no request themselves. RequestLog parses the log again on each call, one JSON
 * value per line, through JsonReader and ToRequest.
 */
#include "common/sample_service.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace quibrel::testing {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(15);

// Just enough JSON for the request log: objects, arrays, strings, true, false, null, numbers.
struct JsonValue {
  std::string text;  // a string, or the literal of a number or true/false/null
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // The first match wins. The pointer leads into this value and is good only while the value lives
  // unchanged.
  const JsonValue* Member(std::string_view name) const {
    for (const auto& [key, value] : members) {
      if (key == name) return &value;
    }
    return nullptr;
  }
};

// A recursive descent reader over one line: Value calls itself for members and items, and at_ is
// the shared position that moves forward. Malformed input that reaches Fail raises
// std::runtime_error quoting the whole line.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  JsonValue Value() {
    SkipBlanks();
    JsonValue value;
    const char c = Peek();
    if (c == '{') {
      ++at_;
      while (!Take('}')) {
        SkipBlanks();
        std::string key = String();
        Expect(':');
        value.members.emplace_back(std::move(key), Value());
        // The comma is taken when present but not demanded, so the reader accepts more than strict
        // JSON. The same holds for arrays.
        Take(',');
      }
    } else if (c == '[') {
      ++at_;
      while (!Take(']')) {
        value.items.push_back(Value());
        Take(',');
      }
    } else if (c == '"') {
      value.text = String();
    } else {
      // A bare literal runs up to a comma, a closing bracket or a blank and is kept as its
      // spelling, so true is stored as "true" and 12 as "12".
      while (at_ < text_.size() && std::string_view(",]} \t").find(text_[at_]) == text_.npos) {
        value.text += text_[at_++];
      }
      // Nothing was read, which is also the case when the text ends where a value is due. Without
      // this an unclosed array would loop for ever.
      if (value.text.empty()) Fail();
    }
    return value;
  }

 private:
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  bool Take(char c) {
    SkipBlanks();
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  void Expect(char c) {
    if (!Take(c)) Fail();
  }
  [[noreturn]] void Fail() const {
    throw std::runtime_error("malformed request log line: " + std::string(text_));
  }

  // Code points below 256 become one byte: the service decodes header bytes as Latin-1.
  std::string String() {
    Expect('"');
    std::string out;
    while (Peek() != '"') {
      // Peek answers '\0' at the end of the text, which is not a quote, so an unclosed string gets
      // here and fails.
      if (at_ >= text_.size()) Fail();
      char c = text_[at_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      c = text_[at_++];
      switch (c) {
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          const unsigned code = std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16);
          at_ += 4;
          if (code < 256) {
            out += static_cast<char>(code);
          } else {
            out += '?';  // the service never logs such characters
          }
          break;
        }
        default:
          out += c;  // \" \\ \/
      }
    }
    ++at_;
    return out;
  }

  // A view, so the line must outlive the reader; the values it returns own their strings.
  std::string_view text_;
  size_t at_ = 0;
};

LoggedRequest ToRequest(const JsonValue& line) {
  LoggedRequest request;
  auto text = [&](std::string_view name) {
    const JsonValue* value = line.Member(name);
    return value != nullptr ? value->text : std::string();
  };
  request.method = text("method");
  request.target = text("target");
  request.path = text("path");
  request.version = text("version");
  // Compared as text, since the reader keeps literals by their spelling. A missing member gives an
  // empty string and so false.
  request.proxy = text("proxy") == "true";
  if (const JsonValue* headers = line.Member("headers")) {
    for (const JsonValue& pair : headers->items) {
      // An entry that is not a name and value pair is passed over.
      if (pair.items.size() == 2)
        request.headers.emplace_back(pair.items[0].text, pair.items[1].text);
    }
  }
  return request;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is defined only for unsigned char values and EOF, hence the casts for bytes
    // above 0x7F.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string LoggedRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (SameIgnoringCase(key, name)) return value;
  }
  return {};
}

bool LoggedRequest::HasHeader(const std::string& name) const {
  for (const auto& header : headers) {
    if (SameIgnoringCase(header.first, name)) return true;
  }
  return false;
}

// dir_ is declared before root_, so it already exists when root_ is derived from it.
SampleService::SampleService(SampleServiceOptions options) : root_(dir_.File("root")) {
  std::filesystem::create_directories(root_);
  // Port 0 leaves the choice to the system. The port file path goes both to the script, which
  // writes it, and to Start, which polls it, so the two must agree.
  std::vector<std::string> args = {"--root",      root_,
                                   "--port",      "0",
                                   "--port-file", dir_.File("port"),
                                   "--faults",    dir_.File("faults"),
                                   "--log",       dir_.File("requests.log")};
  if (!options.requireProxyAuth.empty()) {
    args.insert(args.end(), {"--require-proxy-auth", options.requireProxyAuth});
  }
  port_ = process_.Start(QUIBREL_SOURCE_DIR "/tools/sample_service.py", args, dir_.File("port"),
                         kStartLimit);
}

std::string SampleService::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void SampleService::WriteFile(const std::string& path, const std::string& content) const {
  // An absolute path would replace root_ in this join, so path has to be relative.
  const std::filesystem::path full = std::filesystem::path(root_) / path;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary | std::ios::trunc) << content;
}

void SampleService::SetFaults(const std::string& text) const {
  // Written beside and renamed over, so the service never reads half a file.
  const std::string temporary = dir_.File("faults.tmp");
  // The unnamed stream closes at the end of this statement, so the text is written out before the
  // rename.
  std::ofstream(temporary, std::ios::trunc) << text;
  std::filesystem::rename(temporary, dir_.File("faults"));
}

std::vector<LoggedRequest> SampleService::RequestLog() const {
  std::vector<LoggedRequest> requests;
  std::ifstream log(dir_.File("requests.log"));
  std::string line;
  while (std::getline(log, line)) {
    if (!line.empty()) requests.push_back(ToRequest(JsonReader(line).Value()));
  }
  return requests;
}

void SampleService::ClearLog() const {
  std::ofstream(dir_.File("requests.log"), std::ios::trunc);
}

SampleService& SharedSampleService() {
  // Built on the first call and destroyed at normal program exit, which also stops the service.
  static std::unique_ptr<SampleService> shared = std::make_unique<SampleService>();
  return *shared;
}

}  // namespace quibrel::testing
