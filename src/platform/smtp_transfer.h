// What the SMTP client's curl callbacks share with its transfer loop, and the callbacks.
//
// The callbacks run inside curl, so they only copy bytes and keep count: the message handed to
// curl piece by piece, the protocol traffic (for the no-progress limit), the server's replies
// (for failure messages) and the sockets curl has open. Whatever may throw, the transfer events
// and the anti-freeze hook, runs in the client's loop outside curl. One TransferState per Send;
// it must outlive the easy handle it is attached to.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quibrel {

struct TransferState {
  std::string_view message;
  size_t offset = 0;
  bool dataStarted = false;            // curl has asked for the message: DATA was accepted
  uint64_t traffic = 0;                // protocol bytes in and out
  std::string reply;                   // the reply being read, its lines joined by blanks
  std::string refusal;                 // the server's last 4xx or 5xx reply
  std::vector<curl_socket_t> sockets;  // the sockets curl has open for this transfer
  bool finished = false;               // curl has ended the transfer itself
};

// Points the read, debug and socket callbacks of easy at state; raises EIdException when curl
// refuses an option.
void AttachTransferState(CURL* easy, TransferState& state);

// Curl says goodbye with QUIT even to a server it gives up on, and waits for the answer without
// returning to us. A transfer abandoned part-way (a time-out of ours, an exception from an event
// handler or the hook) therefore shuts its sockets down before the easy handle leaves the multi
// handle, so the farewell fails at once; the descriptors stay curl's to close.
class AbandonOnExit {
 public:
  explicit AbandonOnExit(TransferState& state) : state_(state) {}
  ~AbandonOnExit();
  AbandonOnExit(const AbandonOnExit&) = delete;
  AbandonOnExit& operator=(const AbandonOnExit&) = delete;

 private:
  TransferState& state_;
};

}  // namespace quibrel
