// The exception hierarchy of the system.
//
// Every failure is an exception that carries a message and names its class, so that a log line
// can say "Error <class>: <message>". Exception is the root; the classes below it are the ones
// that the rest of the system raises or catches by type. Nothing above the platform layer sees a
// raw errno or CURLcode: the platform translates them into these classes at the edge. The
// exceptions are plain values that own their messages; they may be copied and thrown anywhere.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace quibrel {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  virtual const char* ClassName() const { return "Exception"; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The message of any exception: Message() of ours (which may hold any byte, a NUL included),
// what() of any other.
inline std::string ExceptionMessage(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return e.what();
}

// Declares an exception class whose ClassName() is its own name. A class name cannot stand in
// parentheses, so the macro arguments go without them.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define QUIBREL_DECLARE_EXCEPTION(Name, Base)                \
  class Name : public Base {                                 \
   public:                                                   \
    using Base::Base;                                        \
    const char* ClassName() const override { return #Name; } \
  }
// NOLINTEND(bugprone-macro-parentheses)

// Run-time library.
QUIBREL_DECLARE_EXCEPTION(EListError, Exception);
QUIBREL_DECLARE_EXCEPTION(EConvertError, Exception);
QUIBREL_DECLARE_EXCEPTION(EInOutError, Exception);
QUIBREL_DECLARE_EXCEPTION(EStreamError, Exception);
QUIBREL_DECLARE_EXCEPTION(EFCreateError, EStreamError);
QUIBREL_DECLARE_EXCEPTION(EFOpenError, EStreamError);
QUIBREL_DECLARE_EXCEPTION(EWriteError, EStreamError);
QUIBREL_DECLARE_EXCEPTION(EReadError, EStreamError);
QUIBREL_DECLARE_EXCEPTION(EOutOfMemory, Exception);

// Network components.
QUIBREL_DECLARE_EXCEPTION(EIdException, Exception);
QUIBREL_DECLARE_EXCEPTION(EIdSocketError, EIdException);
QUIBREL_DECLARE_EXCEPTION(EIdConnectTimeout, EIdException);
QUIBREL_DECLARE_EXCEPTION(EIdReadTimeout, EIdException);
QUIBREL_DECLARE_EXCEPTION(EIdConnClosedGracefully, EIdException);
QUIBREL_DECLARE_EXCEPTION(EIdSMTPReplyError, EIdException);

// An HTTP reply whose status is not a success; the message is the status line,
// for example "HTTP/1.1 404 Not Found".
class EIdHTTPProtocolException : public EIdException {
 public:
  EIdHTTPProtocolException(std::string statusLine, int errorCode)
      : EIdException(std::move(statusLine)), errorCode_(errorCode) {}
  int ErrorCode() const { return errorCode_; }
  const char* ClassName() const override { return "EIdHTTPProtocolException"; }

 private:
  int errorCode_;
};

}  // namespace quibrel
