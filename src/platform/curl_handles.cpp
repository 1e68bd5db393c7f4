/*
 * Creates libcurl easy and multi handles after a single global initialisation, and turns libcurl's
 * failures into exceptions. It also grows header lists and tracks an easy handle's membership of a
 * multi handle.
 */
#include "platform/curl_handles.h"

#include <mutex>

#include "platform/exceptions.h"

namespace quibrel {

void EnsureCurlGlobalInit() {
  static std::once_flag once;
  // The result outlives the one attempt, so after a failure each later call throws again without
  // retrying.
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (result != CURLE_OK) {
    throw EIdException(std::string("Cannot initialise libcurl: ") + curl_easy_strerror(result));
  }
}

CurlEasy MakeCurlEasy() {
  EnsureCurlGlobalInit();
  CurlEasy handle(curl_easy_init());
  if (!handle) throw EIdException("Cannot create a libcurl transfer handle");
  return handle;
}

CurlMulti MakeCurlMulti() {
  EnsureCurlGlobalInit();
  CurlMulti handle(curl_multi_init());
  if (!handle) throw EIdException("Cannot create a libcurl multi handle");
  return handle;
}

void CurlSlistAppend(CurlSlist& list, const std::string& line) {
  curl_slist* longer = curl_slist_append(list.get(), line.c_str());
  // A failed append leaves the existing items untouched and still owned by list.
  if (longer == nullptr) throw EOutOfMemory("Out of memory building a header list");
  // Curl returns the same head, or a new one-item list when the list was empty.
  if (!list) list.reset(longer);
}

CurlMultiMembership::CurlMultiMembership(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {
  const CURLMcode code = curl_multi_add_handle(multi_, easy_);
  if (code != CURLM_OK) {
    easy_ = nullptr;
    throw EIdSocketError(curl_multi_strerror(code));
  }
}

// Clearing easy_ makes a repeated call do nothing, so the handle is removed from the multi handle
// once.
void CurlMultiMembership::Leave() {
  if (easy_ == nullptr) return;
  curl_multi_remove_handle(multi_, easy_);
  easy_ = nullptr;
}

}  // namespace quibrel
