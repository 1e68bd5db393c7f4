// TIdHTTP: the HTTP client, on libcurl.
//
// One client per engine, reused for every request: it keeps one curl handle, its connections and
// its in-memory cookies for the client's life (turning AllowCookies off drops the cookies). The
// public fields are read at the start of each request, so they may be changed between requests.
// Get performs one blocking GET of an absolute URL over HTTP/1.1 and returns the body byte for
// byte. While it waits it calls AntiFreeze() at least every 50 ms (curl's multi interface, waited
// on through a NetWait), so GUI handlers may run inside Get; a Get started on the same client from
// there raises EIdException instead of disturbing the request under way. The transfer events report
// the body of a successful reply only, on the calling thread; an exception thrown by an event
// handler or by the anti-freeze hook abandons the request and leaves Get as it was thrown.
// Failures are translated once, here: a status outside 2xx raises EIdHTTPProtocolException whose
// message is the status line; no connection within ConnectTimeout raises EIdConnectTimeout; no
// byte for ReadTimeout, or less than 1 KiB a second over a whole ReadTimeout period, raises
// EIdReadTimeout; replies of more than 64 MiB (headers and bodies of the request together, see
// http_reply.h) raise EIdException naming the limit and the URL; everything else raises
// EIdSocketError with curl's message. Environment proxy variables are never used.
// ProxyPort 0 or less uses the port written in ProxyServer, else curl's default proxy port.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net_component.h"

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
  // True while a Get is under way, also inside the handlers that its waiting runs: an owner
  // must not free the client then.
  bool Busy() const;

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
