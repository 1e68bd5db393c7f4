// TIdHTTP: the HTTP client, on libcurl.
//
// One client per engine, reused for every request: its cookies live in memory for the client's
// life. Get performs one blocking GET of an absolute URL and returns the body as bytes. While it
// waits it calls AntiFreeze() at least every 50 ms (curl's multi interface with a short poll), so
// GUI handlers may run inside Get; they must not start another request on the same client.
// Failures are translated once, here: a status outside 2xx raises EIdHTTPProtocolException whose
// message is the status line; no connection within ConnectTimeout raises EIdConnectTimeout; no
// byte for ReadTimeout raises EIdReadTimeout; everything else raises EIdSocketError with curl's
// message. Environment proxy variables are never used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/indy_component.h"

namespace quibrel {

struct TIdProxyParams {
  std::string ProxyServer;  // empty: a direct connection
  int32_t ProxyPort = 0;
  std::string ProxyUsername;  // when set, every request carries Basic proxy credentials
  std::string ProxyPassword;
};

struct TIdHTTPRequest {
  std::string CacheControl;  // sent as "Cache-Control" when not empty
  std::string UserAgent;
};

class TIdHTTP : public TIdComponent {
 public:
  TIdHTTP();  // raises EIdException when curl cannot be set up
  ~TIdHTTP() override;
  TIdHTTP(const TIdHTTP&) = delete;
  TIdHTTP& operator=(const TIdHTTP&) = delete;

  std::string Get(const std::string& URL);

  bool AllowCookies = true;
  int32_t ConnectTimeout = 10000;  // ms; 0 or less: no limit
  int32_t ReadTimeout = 10000;     // ms; 0 or less: no limit
  bool HandleRedirects = true;
  int32_t RedirectMaximum = 15;
  std::string Host;  // informational: every request passes an absolute URL
  TIdHTTPRequest Request;
  TIdProxyParams ProxyParams;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quibrel
