// TIdComponent: what the HTTP and SMTP clients share, the three transfer events.
//
// The events fire on the calling thread inside the client's blocking call: OnWorkBegin with the
// announced size (0 when unknown), OnWork with the bytes moved so far, OnWorkEnd once at the end.
// An exception thrown by a handler leaves the blocking call and reaches its caller unchanged.
// The component owns its handlers; whatever a handler captures must outlive the transfers. A
// handler runs inside the client's call; whether it may start another transfer there, each
// client says (http_client.h, smtp_client.h).
#pragma once

#include <cstdint>
#include <functional>

namespace quibrel {

enum class TWorkMode { wmRead, wmWrite };

class TIdComponent {
 public:
  virtual ~TIdComponent() = default;

  std::function<void(TIdComponent* Sender, TWorkMode Mode, int64_t Size)> OnWorkBegin;
  std::function<void(TIdComponent* Sender, TWorkMode Mode, int64_t Count)> OnWork;
  std::function<void(TIdComponent* Sender, TWorkMode Mode)> OnWorkEnd;
};

}  // namespace quibrel
