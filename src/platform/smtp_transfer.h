// SmtpWire: the byte stream of one SMTP session, over a TCP connection that libcurl has made
// (CONNECT_ONLY) and goes on owning.
//
// Every wait is bounded and keeps the GUI alive: it goes through the session's NetWait, so the
// anti-freeze hook runs throughout the session at its fixed cadence, however the server behaves.
// ReadReply waits for one whole reply for at most the limit; SendAll fails when the server takes
// no byte for that long. A limit of 0 or less means none. The wire only borrows curl's handle
// and socket and the NetWait, and must not outlive them. Failures of the wire raise
// EIdReadTimeout, EIdConnClosedGracefully or EIdSocketError, naming the server; an exception of
// the hook passes through unchanged, and HookFailed() tells it apart. One thread.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net_wait.h"

namespace quibrel {

struct SmtpReply {
  int code = 0;      // the three digits of the reply
  std::string text;  // its lines joined by blanks, control characters made blanks
};

class SmtpWire {
 public:
  // server names the peer in failure messages ("host:port").
  SmtpWire(CURL* easy, curl_socket_t socket, std::string server, int64_t limitMs, NetWait& wait);

  SmtpReply ReadReply();
  // Sends every byte of data.
  void SendAll(std::string_view data);

  // The local address as an EHLO argument: "[127.0.0.1]", "[IPv6:::1]"; "localhost" when the
  // socket cannot tell.
  std::string LocalAddressLiteral() const;
  const std::string& Server() const { return server_; }
  bool HookFailed() const { return hookFailed_; }

 private:
  // Waits until the socket is ready for events or the deadline passes (false), keeping the
  // hook's cadence.
  bool WaitFor(short events, SteadyTime deadline);
  // Takes one complete reply from what has been received; false when it is not all there yet.
  bool TakeReply(SmtpReply& reply);

  CURL* easy_;
  curl_socket_t socket_;
  std::string server_;
  int64_t limitMs_;
  NetWait& wait_;
  std::string received_;  // bytes received and not yet taken as a reply
  bool hookFailed_ = false;
};

}  // namespace quibrel
