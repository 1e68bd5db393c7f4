// The speed, remaining-time and amount texts reported after each step of a grab, with a clock
// that the test moves and that wraps during the run.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/sample_service.h"
#include "engine/UQBL.h"
#include "engine_fixture.h"
#include "platform/clock.h"
#include "platform/format_settings.h"

namespace quibrel {
namespace {

using testing::ProgramDir;
using testing::SampleService;
using testing::SharedSampleService;
using Texts = std::tuple<std::string, std::string, std::string>;

// One listing record of exactly `size` bytes: its description fills what the other fields
// leave.
std::string RecordOfSize(size_t size) {
  const std::string head = "Title~~~~~~false~false~false~false~false~~~false~0~~News~";
  const std::string tail = "~~04/05/2005~20:00~21:00~60\n";
  return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

class UpdateProgressTest : public ::testing::Test {
 protected:
  void TearDown() override { service_.SetFaults(""); }

  // Channels 1 to `count`, all selected in that order; `bodies` gives some of them a listing
  // file of that many bytes, the others answer with an empty body.
  void Serve(int count, const std::map<int, size_t>& bodies) {
    std::string channels = "#Radiotimes channel id - channel name\n";
    std::string selection;
    for (int number = 1; number <= count; ++number) {
      channels += std::to_string(number) + " Channel " + std::to_string(number) + "\n";
      selection += std::to_string(number) + "\n";
      const auto body = bodies.find(number);
      service_.WriteFile("xmltv/" + std::to_string(number) + ".dat",
                         body == bodies.end() ? "" : RecordOfSize(body->second));
    }
    program_.dir.Write("channels.txt", channels);
    program_.dir.Write("userchannels.txt", selection);
  }

  // Runs a grab in which the clock reads `atChannel[n]` (ms) from the moment channel n starts.
  std::vector<Texts> Grab(uint64_t startMs, const std::map<std::string, uint64_t>& atChannel) {
    nowMs_ = startMs;
    TQBLGrabber grabber;
    grabber.FHTTP->ProxyParams.ProxyServer = "127.0.0.1";
    grabber.FHTTP->ProxyParams.ProxyPort = service_.Port();
    grabber.FOnStatus = [&](const std::string& text) {
      const auto at = atChannel.find(text);
      if (at != atChannel.end()) nowMs_ = at->second;
    };
    std::vector<Texts> steps;
    grabber.FOnDLSpeed = [&](const std::string& speed, const std::string& remaining,
                             const std::string& downloaded) {
      // Transfer events leave the speed and remaining texts empty and the amount unpadded.
      if (downloaded.ends_with(' ')) steps.emplace_back(speed, remaining, downloaded);
    };
    grabber.Grab();
    return steps;
  }

  SampleService& service_ = SharedSampleService();
  ProgramDir program_;
  uint64_t nowMs_ = 0;

  // The process-wide fakes, restored however the test ends. Declared last because the clock reads
  // nowMs_ above: built after it and gone before it.
  const ScopedFormatSettings settings_{{",", "%H:%M:%S"}};
  const ScopedClock clock_{{.microseconds = [this] { return nowMs_ * 1000; }}};
};

TEST_F(UpdateProgressTest, TextsAfterEachStep) {
  Serve(10, {{1, 250000}, {3, 1250000}, {4, 100}});
  // The tick wraps between the start of the grab and the end of its first channel.
  const uint64_t start = (uint64_t{1} << 32) - 500;
  const auto steps = Grab(start, {
                                     {"Getting listings for Channel 1", start + 2000},
                                     {"Getting listings for Channel 2", start + 2500},
                                     {"Getting listings for Channel 3", start + 30000},
                                     {"Getting listings for Channel 5", start + 31000},
                                 });
  const std::string nothing = "Download Speed: 0B/s        ";
  const std::string pad = "           ";
  ASSERT_EQ(steps.size(), 11u);  // ten channels and the write
  const std::vector<Texts> expected = {
      // 250,000 bytes in 2 s.
      {"Download Speed: 122 KB/s", "00:00:18 remaining", "250,000 B Downloaded" + pad},
      // Nothing new: no speed, no estimate.
      {nothing, "00:00:00 remaining", "250,000 B Downloaded" + pad},
      // 1,250,000 more bytes in 27.5 s; 3 of 10 channels in 30 s leave 70 s.
      {"Download Speed: 44 KB/s", "00:01:10 remaining", "1,464 KB Downloaded" + pad},
      // New bytes within the same millisecond: the speed display keeps its last figure.
      {"", "00:00:45 remaining", "1,464 KB Downloaded" + pad},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const Texts want = i < expected.size()
                           ? expected[i]
                           : Texts{nothing, "00:00:00 remaining", "1,464 KB Downloaded" + pad};
    EXPECT_EQ(steps[i], want) << "step " << i + 1;
  }
}

}  // namespace
}  // namespace quibrel
