#include "platform/smtp_transfer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "platform/exceptions.h"
#include "platform/mail_header.h"

namespace quibrel {
namespace {

size_t ReadMessage(char* buffer, size_t size, size_t count, void* user) noexcept {
  auto* state = static_cast<TransferState*>(user);
  state->dataStarted = true;
  const size_t length = std::min(size * count, state->message.size() - state->offset);
  std::copy_n(state->message.data() + state->offset, length, buffer);
  state->offset += length;
  return length;
}

// Curl passes every reply line of the server as CURLINFO_HEADER_IN.
int WatchTraffic(CURL*, curl_infotype type, char* data, size_t size, void* user) noexcept {
  auto* state = static_cast<TransferState*>(user);
  if (type == CURLINFO_TEXT) return 0;
  state->traffic += size;
  if (type != CURLINFO_HEADER_IN) return 0;
  try {
    std::string_view line(data, size);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (!state->reply.empty()) state->reply += ' ';
    state->reply += MailHeaderText(line);
    // "250-..." continues a reply; "250 ..." or a bare code ends it.
    if (line.size() >= 4 && line[3] == '-') return 0;
    if (!line.empty() && (line[0] == '4' || line[0] == '5')) state->refusal = state->reply;
    state->reply.clear();
  } catch (...) {
    // Out of memory while keeping the reply text: a failure message will just lack it.
  }
  return 0;
}

int SocketOpened(void* user, curl_socket_t socket, curlsocktype) noexcept {
  try {
    static_cast<TransferState*>(user)->sockets.push_back(socket);
  } catch (...) {
    return CURL_SOCKOPT_ERROR;  // better no connection than one that cannot be abandoned
  }
  return CURL_SOCKOPT_OK;
}

int CloseSocket(void* user, curl_socket_t socket) noexcept {
  std::erase(static_cast<TransferState*>(user)->sockets, socket);
  return close(socket);
}

template <typename Value>
void SetOption(CURL* easy, CURLoption option, Value value) {
  if (curl_easy_setopt(easy, option, value) != CURLE_OK) {
    throw EIdException("Cannot set up the mail transfer's callbacks");
  }
}

}  // namespace

void AttachTransferState(CURL* easy, TransferState& state) {
  SetOption(easy, CURLOPT_READFUNCTION, &ReadMessage);
  SetOption(easy, CURLOPT_READDATA, &state);
  SetOption(easy, CURLOPT_VERBOSE, 1L);  // the debug function sees the traffic, nothing prints
  SetOption(easy, CURLOPT_DEBUGFUNCTION, &WatchTraffic);
  SetOption(easy, CURLOPT_DEBUGDATA, &state);
  SetOption(easy, CURLOPT_SOCKOPTFUNCTION, &SocketOpened);
  SetOption(easy, CURLOPT_SOCKOPTDATA, &state);
  SetOption(easy, CURLOPT_CLOSESOCKETFUNCTION, &CloseSocket);
  SetOption(easy, CURLOPT_CLOSESOCKETDATA, &state);
}

AbandonOnExit::~AbandonOnExit() {
  if (state_.finished) return;
  for (curl_socket_t socket : state_.sockets) shutdown(socket, SHUT_RDWR);
}

}  // namespace quibrel
