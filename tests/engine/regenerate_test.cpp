// The channel-list regeneration against the loopback sample provider: the engine's proxy
// settings point at it, so the built-in channel-list address reaches it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/sample_service.h"
#include "engine/UQBL.h"
#include "engine_fixture.h"

namespace quibrel {
namespace {

using testing::Describe;
using testing::LogLine;
using testing::LogRecorder;
using testing::ProgramDir;
using testing::SampleService;
using testing::SharedSampleService;

// The rewritten channels.txt starts with this line, the same one the old file has.
constexpr const char* kHeader = "#Radiotimes channel id - channel name\n";
// What the program directory holds before the regeneration.
constexpr const char* kOldChannels =
    "#Radiotimes channel id - channel name\n-3 Placeholder\n7 Seven\n55 Gone\n101 Old A\n";
// Gives channel 101 an id of its own; a channel without an override uses its number as its id, as
// 7 does in the tests below.
constexpr const char* kAltIds = "#id overrides\n101 a.example.com\n";
// The user's order differs from the order by number.
constexpr const char* kSelection = "101\n55\n7\n-3\n";

// A plain copy of the channel fields the tests compare. PrintTo lets a failed comparison show the
// values instead of raw bytes.
struct Chan {
  int32_t number;
  std::string name, id;
  bool operator==(const Chan&) const = default;
  friend void PrintTo(const Chan& c, std::ostream* out) {
    *out << c.number << " \"" << c.name << "\" " << c.id;
  }
};

// Copies the channels by value, so a snapshot taken before a regeneration stays valid when the
// engine replaces or frees its own. A missing list reads as an empty one.
std::vector<Chan> Contents(TChanList* list) {
  std::vector<Chan> chans;
  if (list == nullptr) return chans;
  for (void* item : list->Items()) {
    // The list hands out untyped pointers, so the cast goes back to TObject first and only then
    // down to TChannel.
    const auto* channel = static_cast<TChannel*>(static_cast<TObject*>(item));
    chans.push_back({channel->Number, channel->Name, channel->XmltvId});
  }
  return chans;
}

// Each test gets its own program directory but shares one sample service, so faults and logged
// requests would leak from test to test without the resets here. SetUp only prepares the files; a
// test calls StartEngine itself, after any change to them.
class RegenerateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service.SetFaults("");
    service.ClearLog();
    program.dir.Write("channels.txt", kOldChannels);
    program.dir.Write("AltChIds.txt", kAltIds);
    program.dir.Write("userchannels.txt", kSelection);
  }
  void TearDown() override {
    // Must happen before the members are destroyed: log is declared after grabber and would go
    // first, leaving the engine attached to a recorder that no longer exists.
    grabber.reset();
    service.SetFaults("");
  }

  // A fresh engine whose HTTP client goes through the sample service.
  void StartEngine(char colon = '-') {
    // The recorder is attached once the engine exists, so nothing logged during construction shows
    // up in the expected lines.
    grabber = std::make_unique<TQBLGrabber>();
    log.Attach(*grabber);
    grabber->FHTTP->ProxyParams.ProxyServer = "127.0.0.1";
    grabber->FHTTP->ProxyParams.ProxyPort = service.Port();
    grabber->FHTTP->ReadTimeout = 5000;
    grabber->FChannelColon = colon;
    // No retries: a failing download is reported after its first attempt, which keeps the logs
    // short and predictable.
    grabber->FMaxRetries = 0;
  }

  // The reply has to be in place before the engine asks for it. The call returns when the
  // regeneration is over, so lists, log and file can be checked straight away.
  void Regenerate(const std::string& reply) {
    service.WriteFile("xmltv/channels.dat", reply);
    grabber->RegenerateChannels();
  }

  const SampleService& service = SharedSampleService();
  ProgramDir program;
  std::unique_ptr<TQBLGrabber> grabber;
  LogRecorder log;
};

TEST_F(RegenerateTest, RebuildsTheListsKeepsTheUserOrderAndRewritesChannelsTxt) {
  StartEngine();
  // Stands for the progress left by an earlier grab; the regeneration has to put it back to 0.
  grabber->FProgressBase = 90;
  // Out of numerical order on purpose, as channels.txt comes out sorted by number. Only the first
  // bar separates number and name, so 300 keeps the second one in its name, and each colon becomes
  // the "-" chosen in StartEngine.
  Regenerate("101|Channel A\n7|Channel B: North\n300|Pipe|Name: x\n");

  const auto requests = service.RequestLog();
  ASSERT_EQ(requests.size(), 1u);
  // A client that goes through a proxy sends the full address as its request target, so the two
  // can be compared directly.
  EXPECT_EQ(requests[0].target, ChannelListURL());
  EXPECT_EQ(program.dir.Read("channels.txt"),
            std::string(kHeader) + "7 Channel B- North\n101 Channel A\n300 Pipe|Name- x\n");
  // The selected channels are the new records: a renamed one keeps its id override, and the
  // ones the provider no longer offers (the placeholder too) are dropped.
  EXPECT_EQ(Contents(grabber->FUserChannels.get()),
            (std::vector<Chan>{{101, "Channel A", "a.example.com"}, {7, "Channel B- North", "7"}}));
  // A selected channel is held by the user's list alone; this one keeps just the channels that are
  // not selected.
  EXPECT_EQ(Contents(grabber->FAllChannels.get()),
            (std::vector<Chan>{{300, "Pipe|Name- x", "300"}}));
  // The dropped channels are reported in the order of the selection, 55 before -3.
  EXPECT_EQ(log.lines, (std::vector<LogLine>{
                           {"Downloading channel names/IDs", llInfo},
                           {"Processing channel names/IDs", llInfo},
                           {"Saving channels", llInfo},
                           {"Checking selected channels for deleted channels", llInfo},
                           {"Channel Gone (id : 55) no longer exists", llInfo},
                           {"Channel Placeholder (id : -3) no longer exists", llInfo},
                           {"Finished downloading channels", llInfo},
                           {"", llInfo},
                       }));
  EXPECT_EQ(grabber->FProgressBase, 0);
  // Bar 1 covers a single step of 30, as the regeneration is one download.
  EXPECT_EQ(grabber->FProgress[1].Max, 30);
}

TEST_F(RegenerateTest, ChannelsTxtFollowsTheReplyAndTheColonSetting) {
  struct Case {
    char colon;
    std::string reply, channels;
  };
  // The setting replaces each colon: ":" leaves the text as it is, a blank gives "B North", and a
  // zero character means no replacement at all. Numbers may carry a sign or a leading blank, so
  // "+12" and " 3" sort as 12 and 3.
  const Case cases[] = {
      {':', "7|B: North\n", "7 B: North\n"},
      {' ', "7|B:North\n", "7 B North\n"},
      {'\0', "7|B:North\n", "7 B:North\n"},
      // A single byte after the last record is no record; names are not trimmed.
      {'-', "+12|  Spaced  \n 3|Three\nx", "3 Three\n12   Spaced  \n"},
  };
  for (const Case& c : cases) {
    StartEngine(c.colon);
    Regenerate(c.reply);
    EXPECT_EQ(program.dir.Read("channels.txt"), kHeader + c.channels) << c.reply;
    // Without this, StartEngine would build the next engine while the old one is still alive, and
    // the old one would save its settings over the directory after the new one had read them.
    grabber.reset();
  }
}

TEST_F(RegenerateTest, AFailedDownloadOrMalformedReplyChangesNothing) {
  struct Case {
    const char* name;
    std::string reply;
    std::string fault;
    std::vector<LogLine> lines;  // the exception line is only checked for its start
  };
  const std::string url = ChannelListURL();
  // The log of a reply that arrives but cannot be parsed; the cases below share it whatever the
  // parse stumbles on.
  const std::vector<LogLine> failed = {{"Downloading channel names/IDs", llInfo},
                                       {"Processing channel names/IDs", llInfo},
                                       {"Error downloading channel names/IDs", llError},
                                       {"Error ", llError},
                                       {"", llInfo}};
  // The log shows how far each case gets. A failed transfer never reaches the "Processing" line;
  // an empty or one-byte reply reaches it and ends there, without an exception but also without
  // replacing anything. The size cap of 64 MiB is 67,108,864 bytes, just below the 70000000 of the
  // last case.
  const Case cases[] = {
      {"404",
       "",
       "/xmltv/channels.dat status 404",
       {{"Downloading channel names/IDs", llInfo},
        {"Error downloading channel names/IDs", llError},
        {"Error EIdHTTPProtocolException: HTTP/1.1 404 Not Found", llError},
        {"", llInfo}}},
      {"empty reply",
       "",
       "",
       {{"Downloading channel names/IDs", llInfo},
        {url + " returned a zero sized reply", llError},
        {"Processing channel names/IDs", llInfo}}},
      {"single byte", "\n", "", {failed[0], failed[1]}},
      {"last record without its line feed", "101|Channel A\n7|Channel B", "", failed},
      {"empty line between records", "101|Channel A\n\n7|Channel B\n", "", failed},
      {"record without a bar", "101 Channel A\n", "", failed},
      {"number that does not convert", "101|A\n7x|B\n", "", failed},
      // The regeneration's request is bounded like every other: too slow is a time-out, too
      // large a failure of its own.
      {"reply below the speed floor",
       "101|Channel A\n" + std::string(3000, 'x') + "\n",
       "/xmltv/channels.dat trickle 5 50",
       {{"Downloading channel names/IDs", llInfo},
        {"Read timed out retrying 0 more times in 0 ms", llError},
        {"Error downloading channel names/IDs", llError},
        {"Error Exception: Connection to \"" + url + "\" failed after 0 retries", llError},
        {"", llInfo}}},
      {"reply over the size cap",
       "",
       "/xmltv/channels.dat oversize 70000000",
       {{"Downloading channel names/IDs", llInfo},
        {"Error downloading channel names/IDs", llError},
        {"Error EIdException: The reply from \"" + url + "\" exceeds the limit of 64 MiB", llError},
        {"", llInfo}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartEngine();
    // Overrides the 5000 ms of StartEngine, so the slow reply runs into its time-out quickly.
    grabber->FHTTP->ReadTimeout = 500;
    grabber->FRetryDelay = 0;
    log.lines.clear();
    const std::vector<Chan> known = Contents(grabber->FAllChannels.get());
    const std::vector<Chan> selected = Contents(grabber->FUserChannels.get());
    // Kept only to compare addresses: the engine must still hold the very same list object, not an
    // equal one built anew.
    TChanList* knownList = grabber->FAllChannels.get();
    service.SetFaults(c.fault);
    Regenerate(c.reply);

    // Stops the test on a different count, as the loop below indexes both vectors with the same i.
    ASSERT_EQ(log.lines.size(), c.lines.size()) << Describe(log.lines);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(log.lines[i].level, c.lines[i].level) << i;
      // rfind with position 0 can only match at the very start, which makes this a prefix test:
      // "Error " fits whatever exception the parse raised.
      EXPECT_EQ(log.lines[i].text.rfind(c.lines[i].text, 0), 0u) << log.lines[i].text;
    }
    EXPECT_EQ(grabber->FAllChannels.get(), knownList);
    EXPECT_EQ(Contents(grabber->FAllChannels.get()), known);
    EXPECT_EQ(Contents(grabber->FUserChannels.get()), selected);
    EXPECT_EQ(program.dir.Read("channels.txt"), kOldChannels);
    grabber.reset();
  }
}

// Lets no file of this process grow beyond `limit` bytes while it lives: a write past it fails
// as on a full disk, instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, since its default action would end the process
  // on the first write that is too long. Only the soft limit is lowered; the hard one stays, so
  // the destructor can raise the soft limit again without privileges.
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lower = previous_;
    lower.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  // Undone in reverse order: the limit goes up while the signal is still ignored.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  sighandler_t previousHandler_;
};

TEST_F(RegenerateTest, AFailedSaveKeepsThePreviousChannelsTxtWhole) {
  StartEngine();
  const std::vector<Chan> selected = Contents(grabber->FUserChannels.get());
  // Written before the limit applies, and so not through Regenerate: the reply is 26 bytes long
  // and would not fit into 16 itself.
  service.WriteFile("xmltv/channels.dat", "101|Channel A\n7|Channel B\n");
  {
    // The header line alone takes 38 bytes, so the save fails before a single channel is written.
    // The block ends the limit before TearDown, where destroying the engine saves its settings.
    FileSizeLimit limit(16);
    grabber->RegenerateChannels();
  }
  EXPECT_EQ(program.dir.Read("channels.txt"), kOldChannels);
  // The new list is in place and holds every channel of the reply; the selection is the old one.
  EXPECT_EQ(Contents(grabber->FAllChannels.get()),
            (std::vector<Chan>{{7, "Channel B", "7"}, {101, "Channel A", "101"}}));
  EXPECT_EQ(Contents(grabber->FUserChannels.get()), selected);
  ASSERT_EQ(log.lines.size(), 6u) << Describe(log.lines);
  // The summary is logged as information; only the line with the exception has the error level.
  EXPECT_EQ(log.lines[3], (LogLine{"Error saving new channels", llInfo}));
  EXPECT_EQ(log.lines[4].text.rfind("Error EWriteError: ", 0), 0u) << log.lines[4].text;
  EXPECT_EQ(log.lines[4].level, llError);
  EXPECT_EQ(log.lines[5], (LogLine{"", llInfo}));
}

TEST_F(RegenerateTest, AMalformedOverrideFileFailsTheSaveAfterTheRewrite) {
  // The 101 line comes before the one that does not convert, so it is applied before the reading
  // stops.
  program.dir.Write("AltChIds.txt", "#ids\n101 a.example.com\nseven b.example.com\n");
  StartEngine();
  const std::vector<Chan> selected = Contents(grabber->FUserChannels.get());
  Regenerate("101|Channel A\n7|Channel B\n");
  // The file is already the new one, unlike after a failed write: the overrides are read only
  // after channels.txt has been rewritten.
  EXPECT_EQ(program.dir.Read("channels.txt"),
            std::string(kHeader) + "7 Channel B\n101 Channel A\n");
  // Overrides apply as far as they were read.
  EXPECT_EQ(Contents(grabber->FAllChannels.get()),
            (std::vector<Chan>{{7, "Channel B", "7"}, {101, "Channel A", "a.example.com"}}));
  // The failure comes before the selection is matched with the new list, so the user's channels
  // keep their old records and both new ones remain in the full list.
  EXPECT_EQ(Contents(grabber->FUserChannels.get()), selected);
  // Guards the subtraction below, which would wrap around on a shorter log.
  ASSERT_GE(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[log.lines.size() - 3], (LogLine{"Error saving new channels", llInfo}));
}

}  // namespace
}  // namespace quibrel
