// A reply that carries no body by its status (204) must leave nothing on the connection for the
// next reply to trip over: the grab fetches every channel over one client, through the proxy.
#include <gtest/gtest.h>

#include <string>

#include "common/sample_service.h"
#include "platform/http_client.h"

namespace quibrel {
namespace {

TEST(HttpNoContentTest, NoContentIsAnEmptyBodyAndTheNextRequestReadsItsOwnReply) {
  const testing::SampleService& service = testing::SharedSampleService();
  const std::string host = "http://xmltv.radiotimes.com";
  service.WriteFile("xmltv/20.dat", "after the empty ones\n");
  service.SetFaults("/xmltv/10.dat status 204\n/xmltv/11.dat status 204\n");
  TIdHTTP http;
  http.ConnectTimeout = 5000;
  http.ReadTimeout = 5000;
  http.ProxyParams.ProxyServer = "127.0.0.1";
  http.ProxyParams.ProxyPort = service.Port();
  EXPECT_EQ(http.Get(host + "/xmltv/10.dat"), "");
  EXPECT_EQ(http.Get(host + "/xmltv/11.dat"), "");
  EXPECT_EQ(http.Get(host + "/xmltv/20.dat"), "after the empty ones\n");
  service.SetFaults("");
}

}  // namespace
}  // namespace quibrel
