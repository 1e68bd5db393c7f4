// Move-only owners of libcurl's C handles, and the library's one-time set-up.
//
// Each owner is a std::unique_ptr whose deleter calls the matching curl clean-up function, so a
// handle is released exactly once whichever way its scope ends. The Make functions raise
// EIdException instead of handing out a null handle. CurlMultiMembership keeps an easy handle
// inside a multi handle for one transfer and takes it out again on every exit path, which is what
// lets an exception from a transfer event leave a transfer cleanly. Used only inside the platform
// layer; the owners are as thread-safe as the handles they hold (one thread each).
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace quibrel {

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlMultiDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct CurlSlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// Runs curl_global_init once per process; raises EIdException when it fails.
void EnsureCurlGlobalInit();

// A fresh handle each; raise EIdException when curl cannot provide one.
CurlEasy MakeCurlEasy();
CurlMulti MakeCurlMulti();

// Appends a copy of line to list; raises EOutOfMemory when curl cannot.
void CurlSlistAppend(CurlSlist& list, const std::string& line);

class CurlMultiMembership {
 public:
  // Adds easy to multi; raises EIdSocketError when curl refuses.
  CurlMultiMembership(CURLM* multi, CURL* easy);
  ~CurlMultiMembership() { Leave(); }
  CurlMultiMembership(const CurlMultiMembership&) = delete;
  CurlMultiMembership& operator=(const CurlMultiMembership&) = delete;

  // Takes the easy handle out of the multi handle; a transfer still under way is abandoned and
  // its connection closed. Safe to call more than once.
  void Leave();

 private:
  CURLM* multi_;
  CURL* easy_;
};

}  // namespace quibrel
