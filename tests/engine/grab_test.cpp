// Whole grabs against the loopback sample listings service, reached through the engine's proxy
// settings as if it were the provider's host: the log lines in order, the status texts, bar 1,
// the requests made and the document's bytes (each document also checked against the DTD).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/sample_service.h"
#include "common/xmltv_lint.h"
#include "engine/UQBL.h"
#include "engine_fixture.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/format_settings.h"
#include "support/QNUtils.h"

namespace quibrel {
namespace {

using testing::LintXmltv;
using testing::LogLine;
using testing::LogRecorder;
using testing::ProgramDir;
using testing::SampleService;
using testing::SharedSampleService;
using Lines = std::vector<LogLine>;

// One listing record: title, the date and both times, and optionally a cast field; the other
// fields are empty or "false". The length is 30 minutes.
std::string Record(const std::string& title, const std::string& date, const std::string& start,
                   const std::string& stop, const std::string& cast = "") {
  return title + "~~~~~" + cast + "~false~false~false~false~false~~~false~~~~~~" + date + "~" +
         start + "~" + stop + "~30\n";
}

struct Channel {
  int32_t number;
  const char* name;
  const char* id;
};

// Today is 4 May 2005; the tick is a fake that only moves when a test moves it, and retry pauses
// take no time.
class GrabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service.SetFaults("");
    grabber = std::make_unique<TQBLGrabber>();
    TQBLGrabber& g = *grabber;
    g.FHTTP->ProxyParams.ProxyServer = "127.0.0.1";
    g.FHTTP->ProxyParams.ProxyPort = service.Port();
    g.FOutputFile = program.dir.File("listings.xml");
    g.FAddSeconds = false;
    g.FOutputOrder = "CAO";
    g.FForceSort = false;
    g.FReverseOrder = false;
    log.Attach(g);
    g.FOnStatus = [this](const std::string& text) {
      statuses.push_back(text);
      busyThroughout = busyThroughout && grabber->FGrabbing;
      if (onStatus) onStatus(text);
    };
    g.FOnProgress = [this](TProgressKind kind, int32_t value, int32_t bar) {
      if (bar == 1 && kind == pkMax) bar1Max.push_back(value);
      if (bar == 1 && kind == pkPosition) bar1.push_back(value);
      if (onProgress) onProgress(kind, value, bar);
    };
    service.ClearLog();
  }
  void TearDown() override {
    grabber.reset();
    service.SetFaults("");
  }

  void Select(const std::vector<Channel>& channels) {
    for (const Channel& c : channels) {
      auto* chan = new TChannel;
      chan->Number = c.number;
      chan->Name = c.name;
      chan->XmltvId = c.id;
      grabber->FUserChannels->Add(chan);
    }
  }

  // The listing file of a channel on the service; the sizes are summed for the totals.
  void Serve(int32_t number, const std::string& listing) {
    service.WriteFile("xmltv/" + std::to_string(number) + ".dat", listing);
    served += static_cast<int64_t>(listing.size());
  }

  std::string Document() {
    const testing::LintResult lint = LintXmltv(grabber->FOutputFile);
    EXPECT_TRUE(lint.Valid()) << lint.output;
    return program.dir.Read("listings.xml");
  }

  // Two channels of two programmes each, over two days.
  void ServeTwoChannels() {
    Serve(92, Record("Breakfast", "04/05/2005", "06:00", "09:00") +
                  Record("Late News", "05/05/2005", "22:00", "22:30"));
    Serve(105, Record("Schools", "04/05/2005", "09:00", "12:00") +
                   Record("Newsnight", "05/05/2005", "22:30", "23:15"));
  }

  std::vector<std::string> RequestedPaths() const {
    std::vector<std::string> paths;
    for (const auto& request : service.RequestLog()) paths.push_back(request.path);
    return paths;
  }

  static Lines Totals(int pages, int64_t bytes, int programmes, int days) {
    return {{"   " + std::to_string(pages) + " pages requested", llInfo},
            {"   " + FormatBytes(1, bytes) + "B downloaded", llInfo},
            {"   " + std::to_string(programmes) + " programs found", llInfo},
            {"   " + std::to_string(days) + " days found", llInfo}};
  }

  SampleService& service = SharedSampleService();
  ProgramDir program;
  std::unique_ptr<TQBLGrabber> grabber;
  LogRecorder log;
  std::vector<std::string> statuses;
  std::vector<int32_t> bar1Max;
  std::vector<int32_t> bar1;
  std::vector<int32_t> sleeps;
  std::function<void(const std::string&)> onStatus;
  std::function<void(TProgressKind, int32_t, int32_t)> onProgress;
  uint64_t tickUs = 1'000'000'000;
  bool busyThroughout = true;
  int64_t served = 0;

  // The process-wide fakes, restored however the test ends. Declared last because the clock's
  // callbacks reach tickUs and sleeps above: built after those and gone before them.
  const ScopedFormatSettings settings_{{",", "%H:%M:%S"}};
  const ScopedClock clock_{{
      .now = [] { return EncodeDateTime(2005, 5, 4, 12, 0, 0, 0); },
      .microseconds = [this] { return tickUs; },
      .sleep = [this](int32_t ms) { sleeps.push_back(ms); },
  }};
};

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Channel kOne{92, "BBC One", "bbc1.test"};
const Channel kTwo{105, "BBC Two", "bbc2.test"};
const Channel kThree{26, "ITV1", "itv1.test"};

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<tv date=\"20050504\" source-info-url=\"http://www.radiotimes.com/\" "
    "source-info-name=\"Radio Times\" generator-info-name=\"Quibrel 2.17L\" "
    "generator-info-url=\"http://www.quibrel.org/\">";

std::string ChannelElement(const Channel& c) {
  return std::string("\n  <channel id=\"") + c.id + "\">\n    <display-name>" + c.name +
         "</display-name>\n  </channel>";
}

// A parsed record as written: a title and the length of 30 minutes.
std::string Programme(const std::string& start, const std::string& stop, const Channel& c,
                      const std::string& title) {
  return "\n  <programme start=\"" + start + " +0100\" stop=\"" + stop + " +0100\" channel=\"" +
         c.id + "\">\n    <title>" + title +
         "</title>\n    <length units=\"minutes\">30</length>\n  </programme>";
}

const std::string kBreakfast = Programme("200505040600", "200505040900", kOne, "Breakfast");
const std::string kLateNews = Programme("200505052200", "200505052230", kOne, "Late News");
const std::string kSchools = Programme("200505040900", "200505041200", kTwo, "Schools");
const std::string kNewsnight = Programme("200505052230", "200505052315", kTwo, "Newsnight");

TEST_F(GrabTest, TwoChannelsInCollectionOrder) {
  Select({kOne, kTwo});
  ServeTwoChannels();
  // The run takes 75 seconds in all, all of them after the listings.
  onStatus = [this](const std::string& text) {
    if (text == "Done") tickUs += 75'000'000;
  };
  grabber->Grab();

  EXPECT_EQ(log.lines, Join({{{"Grabbing 14 days of programs for 2 channels", llInfo},
                              {"Got listings in 00:00:00", llInfo}},
                             Totals(2, served, 4, 2),
                             {{"Writing XML", llInfo},
                              {"XML Written", llInfo},
                              {"Finished in 00:01:15", llInfo},
                              {"", llInfo}}}));
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"Getting listings for BBC One",
                                      "Getting listings for BBC Two", "Writing XML", "Done"}));
  EXPECT_EQ(Document(), kHead + ChannelElement(kOne) + ChannelElement(kTwo) + kBreakfast +
                            kLateNews + kSchools + kNewsnight + "\n</tv>");

  // Bar 1: one step per channel and one for the write; the transfers fill each step on the way.
  EXPECT_EQ(bar1Max, std::vector<int32_t>{90});
  ASSERT_FALSE(bar1.empty());
  EXPECT_EQ(bar1.front(), 0);
  EXPECT_EQ(bar1.back(), 90);
  for (int32_t stepEnd : {30, 60}) {
    EXPECT_NE(std::find(bar1.begin(), bar1.end(), stepEnd), bar1.end()) << stepEnd;
  }
  EXPECT_TRUE(std::is_sorted(bar1.begin(), bar1.end()));

  const auto requests = service.RequestLog();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "http://xmltv.radiotimes.com/xmltv/92.dat");
  EXPECT_EQ(requests[1].target, "http://xmltv.radiotimes.com/xmltv/105.dat");
  EXPECT_TRUE(busyThroughout);
  EXPECT_FALSE(grabber->FGrabbing);
}

// An order of three letters sorts unless it is the collection order "CAO" without "Force Sort";
// any other length never sorts.
TEST_F(GrabTest, SortDecision) {
  struct Case {
    std::string order;
    bool force;
    bool sorts;
    std::string programmes;
  };
  const Case cases[] = {
      {"ACO", false, true, kBreakfast + kSchools + kLateNews + kNewsnight},
      {"CAO", true, true, kBreakfast + kLateNews + kSchools + kNewsnight},
      {"CAO", false, false, kBreakfast + kLateNews + kSchools + kNewsnight},
      {"CA", true, false, kBreakfast + kLateNews + kSchools + kNewsnight},
  };
  Select({kOne, kTwo});
  ServeTwoChannels();
  for (const Case& c : cases) {
    log.lines.clear();
    statuses.clear();
    bar1.clear();
    bar1Max.clear();
    grabber->FOutputOrder = c.order;
    grabber->FForceSort = c.force;
    grabber->Grab();

    const Lines sortLines = c.sorts ? Lines{{"Sorting programs", llInfo}} : Lines{};
    EXPECT_EQ(log.lines, Join({{{"Grabbing 14 days of programs for 2 channels", llInfo},
                                {"Got listings in 00:00:00", llInfo}},
                               Totals(2, served, 4, 2),
                               sortLines,
                               {{"Writing XML", llInfo},
                                {"XML Written", llInfo},
                                {"Finished in 00:00:00", llInfo},
                                {"", llInfo}}}))
        << c.order;
    std::vector<std::string> expectedStatuses = {"Getting listings for BBC One",
                                                 "Getting listings for BBC Two"};
    if (c.sorts) expectedStatuses.push_back("Sorting Programs");
    expectedStatuses.insert(expectedStatuses.end(), {"Writing XML", "Done"});
    EXPECT_EQ(statuses, expectedStatuses) << c.order;

    const int32_t max = c.sorts ? 120 : 90;
    EXPECT_EQ(bar1Max, std::vector<int32_t>{max}) << c.order;
    EXPECT_EQ(bar1.back(), max) << c.order;
    if (c.sorts) {
      EXPECT_NE(std::find(bar1.begin(), bar1.end(), 90), bar1.end()) << c.order;
    }
    EXPECT_EQ(Document(),
              kHead + ChannelElement(kOne) + ChannelElement(kTwo) + c.programmes + "\n</tv>")
        << c.order;
  }
}

// A channel with a negative number is not fetched; the parser gives it placeholders, which are
// written like any other programme but do not count as days found.
TEST_F(GrabTest, PlaceholderChannel) {
  const Channel radio{-1, "Radio Four", "radio4.test"};
  Select({radio, kOne});
  Serve(92, Record("Breakfast", "04/05/2005", "06:00", "09:00"));
  grabber->FNullDuration = 7 * 24 * 60;
  grabber->Grab();

  EXPECT_EQ(log.lines, Join({{{"Grabbing 14 days of programs for 2 channels", llInfo},
                              {"Got listings in 00:00:00", llInfo}},
                             Totals(1, served, 3, 1),
                             {{"Writing XML", llInfo},
                              {"XML Written", llInfo},
                              {"Finished in 00:00:00", llInfo},
                              {"", llInfo}}}));
  EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/xmltv/92.dat"});
  const auto placeholder = [&](const std::string& start, const std::string& stop) {
    return "\n  <programme start=\"" + start + " +0100\" stop=\"" + stop +
           " +0100\" channel=\"radio4.test\">\n    <title>Radio Four</title>\n  </programme>";
  };
  EXPECT_EQ(Document(), kHead + ChannelElement(radio) + ChannelElement(kOne) +
                            placeholder("200505040000", "200505110000") +
                            placeholder("200505110000", "200505180000") + kBreakfast + "\n</tv>");
}

// An HTTP status error costs only its channel: the message names it, the channel adds nothing,
// and the run goes on.
TEST_F(GrabTest, StatusErrorOfOneChannel) {
  struct Case {
    std::string fault;
    Lines lines;
  };
  const std::string two = "\"BBC Two\", ID: 105";
  const std::string pleaseCheck =
      "please check my website for updates or click on check for updates above";
  const auto error = [](const char* statusLine, TLogLevel level) {
    return Lines{{std::string("Error EIdHTTPProtocolException: HTTP/1.1 ") + statusLine, level},
                 {"", llInfo}};
  };
  const Case cases[] = {
      {"status 404",
       Join({{{"Channel: " + two +
                   " doesn't exist,\n"
                   "please regenerate your channel list (configure, regenerate channels)",
               llInfo}},
             error("404 Not Found", llError)})},
      {"status 401", Join({{{"When retrieving channel: " + two +
                                 " an \"Unauthorised\" error was encountered,\n" + pleaseCheck,
                             llInfo}},
                           error("401 Unauthorized", llError)})},
      {"status 403", Join({{{"When retrieving channel: " + two +
                                 " a \"Forbidden\" error was encountered,\n" + pleaseCheck,
                             llInfo}},
                           error("403 Forbidden", llError)})},
      {"status 503", Join({{{"When retrieving channel: " + two +
                                 " a server error was encountered,\n"
                                 "Radio Times is probably having problems,\n"
                                 "please try again later",
                             llInfo}},
                           error("503 Service Unavailable", llError)})},
      {"status 410", Join({error("410 Gone", llInfo), {{"Error downloading listings", llError}}})},
      {"status 510",
       Join({error("510 Not Extended", llInfo), {{"Error downloading listings", llError}}})},
  };
  Select({kOne, kTwo, kThree});
  ServeTwoChannels();
  Serve(26, Record("Lunchtime", "04/05/2005", "12:00", "12:30"));
  for (const Case& c : cases) {
    log.lines.clear();
    service.SetFaults("/xmltv/105.dat " + c.fault + "\n");
    grabber->Grab();

    const int64_t bytes =
        static_cast<int64_t>(Record("Breakfast", "04/05/2005", "06:00", "09:00").size() +
                             Record("Late News", "05/05/2005", "22:00", "22:30").size() +
                             Record("Lunchtime", "04/05/2005", "12:00", "12:30").size());
    EXPECT_EQ(log.lines,
              Join({{{"Grabbing 14 days of programs for 3 channels", llInfo}},
                    c.lines,
                    {{"Radio Times returned no data for Channel: \"BBC Two\" ID: 105, skipping "
                      "processing of channel",
                      llInfo},
                     {"Got listings in 00:00:00", llInfo}},
                    Totals(2, bytes, 3, 2),
                    {{"Writing XML", llInfo},
                     {"XML Written", llInfo},
                     {"Finished in 00:00:00", llInfo},
                     {"", llInfo}}}))
        << c.fault;
    EXPECT_EQ(Document(), kHead + ChannelElement(kOne) + ChannelElement(kTwo) +
                              ChannelElement(kThree) + kBreakfast + kLateNews +
                              Programme("200505041200", "200505041230", kThree, "Lunchtime") +
                              "\n</tv>")
        << c.fault;
  }
}

// Empty replies everywhere: each channel is reported and skipped, the missing programmes are a
// fatal line, and the document names the channels only. In the engine's first run the dates
// hold only their start years, which gives one day found.
TEST_F(GrabTest, EveryChannelEmpty) {
  Select({kOne, kTwo});
  service.SetFaults("* empty\n");
  grabber->Grab();

  const auto empty = [](const Channel& c) {
    const std::string number = std::to_string(c.number);
    return Lines{
        {"http://xmltv.radiotimes.com/xmltv/" + number + ".dat returned a zero sized reply",
         llError},
        {std::string("Radio Times returned no data for Channel: \"") + c.name + "\" ID: " + number +
             ", skipping processing of channel",
         llInfo}};
  };
  EXPECT_EQ(log.lines,
            Join({{{"Grabbing 14 days of programs for 2 channels", llInfo}},
                  empty(kOne),
                  empty(kTwo),
                  {{"Got listings in 00:00:00", llInfo}, {"Error: No programs found", llFatal}},
                  Totals(2, 0, 0, 1),
                  {{"Writing XML", llInfo},
                   {"XML Written", llInfo},
                   {"Finished in 00:00:00", llInfo},
                   {"", llInfo}}}));
  EXPECT_EQ(Document(), kHead + ChannelElement(kOne) + ChannelElement(kTwo) + "\n</tv>");
}

// A failure other than an HTTP status error ends the run where it struck: no totals, no
// document, and the previous output file stays as it was.
TEST_F(GrabTest, ChannelThatTimesOutOnEveryRetry) {
  Select({kOne, kTwo, kThree});
  ServeTwoChannels();
  program.dir.Write("listings.xml", "the previous document");
  service.SetFaults("/xmltv/26.dat silence 600\n");
  grabber->FHTTP->ReadTimeout = 100;
  grabber->FMaxRetries = 1;
  grabber->FRetryDelay = 250;
  grabber->Grab();

  EXPECT_EQ(log.lines,
            (Lines{{"Grabbing 14 days of programs for 3 channels", llInfo},
                   {"Read timed out retrying 1 more times in 250 ms", llError},
                   {"Read timed out retrying 0 more times in 250 ms", llError},
                   {"Error downloading listings", llInfo},
                   {"Error Exception: Connection to "
                    "\"http://xmltv.radiotimes.com/xmltv/26.dat\" failed after 1 retries",
                    llError},
                   {"", llInfo}}));
  EXPECT_EQ(sleeps, (std::vector<int32_t>{250, 250}));
  EXPECT_EQ(program.dir.Read("listings.xml"), "the previous document");
  EXPECT_EQ(statuses.back(), "Getting listings for ITV1");
  EXPECT_FALSE(grabber->FGrabbing);
}

// Replies that never end, or end far too late, are bounded like silence: one that moves too
// slowly is a read time-out with its retries, one over the size cap fails at once. Either way
// the run ends there and the previous document stays.
TEST_F(GrabTest, EndlessOrOversizedReplyEndsTheRunWithinAFewPeriods) {
  const std::string url = "http://xmltv.radiotimes.com/xmltv/26.dat";
  const Lines timedOut = {
      {"Grabbing 14 days of programs for 3 channels", llInfo},
      {"Read timed out retrying 1 more times in 10 ms", llError},
      {"Read timed out retrying 0 more times in 10 ms", llError},
      {"Error downloading listings", llInfo},
      {"Error Exception: Connection to \"" + url + "\" failed after 1 retries", llError},
      {"", llInfo}};
  const Lines tooLarge = {
      {"Grabbing 14 days of programs for 3 channels", llInfo},
      {"Error downloading listings", llInfo},
      {"Error EIdException: The reply from \"" + url + "\" exceeds the limit of 64 MiB", llError},
      {"", llInfo}};
  struct Case {
    const char* fault;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"trickle 5 50", timedOut},          // 100 bytes a second
      {"endless-headers 50 5", timedOut},  // the same, in header lines that never end
      {"oversize 70000000", tooLarge},     // announced
      {"oversize 70000000\n/xmltv/26.dat no-length", tooLarge},  // found out on the way
  };
  Serve(26, std::string(4000, 'x'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    log.lines.clear();
    Select({kOne, kTwo, kThree});
    ServeTwoChannels();
    program.dir.Write("listings.xml", "the previous document");
    service.SetFaults(std::string("/xmltv/26.dat ") + c.fault + "\n");
    grabber->FHTTP->ReadTimeout = 300;
    grabber->FMaxRetries = 1;
    grabber->FRetryDelay = 10;
    const auto start = std::chrono::steady_clock::now();
    grabber->Grab();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(log.lines, c.lines) << testing::Describe(log.lines);
    EXPECT_EQ(program.dir.Read("listings.xml"), "the previous document");
    grabber->FUserChannels->Clear();
  }
}

// A listing that cannot be read ends the run as well, without touching the output file.
TEST_F(GrabTest, ListingThatCannotBeRead) {
  Select({kOne, kTwo});
  Serve(92, Record("Breakfast", "04/05/2005", "06:00", "09:00"));
  Serve(105, Record("Schools", "4/5/2005", "09:00", "12:00"));
  program.dir.Write("listings.xml", "the previous document");
  grabber->Grab();

  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(log.lines[0].text, "Grabbing 14 days of programs for 2 channels");
  EXPECT_EQ(log.lines[1], (LogLine{"Error processing listings", llInfo}));
  EXPECT_EQ(log.lines[2].text.rfind("Error EConvertError: ", 0), 0u) << log.lines[2].text;
  EXPECT_EQ(log.lines[2].level, llError);
  EXPECT_EQ(log.lines[3], (LogLine{"", llInfo}));
  EXPECT_EQ(program.dir.Read("listings.xml"), "the previous document");
}

// An actor template that does not fit fails the write: nothing is logged after the failure, and
// the previous document stays exactly as it was.
TEST_F(GrabTest, ActorTemplateThatDoesNotFit) {
  Select({kOne});
  Serve(92, Record("Drama", "04/05/2005", "21:00", "22:00", "Holmes*A. Actor"));
  grabber->FActorFormat = "%0:d";
  program.dir.Write("listings.xml", "the previous document");
  grabber->Grab();

  ASSERT_GE(log.lines.size(), 4u);
  const Lines tail(log.lines.end() - 4, log.lines.end());
  EXPECT_EQ(tail[0], (LogLine{"Writing XML", llInfo}));
  EXPECT_EQ(tail[1], (LogLine{"Error writing XML", llInfo}));
  EXPECT_EQ(tail[2].text.rfind("Error EConvertError: ", 0), 0u) << tail[2].text;
  EXPECT_EQ(tail[2].level, llFatal);
  EXPECT_EQ(tail[3], (LogLine{"", llInfo}));
  EXPECT_EQ(program.dir.Read("listings.xml"), "the previous document");
  EXPECT_FALSE(grabber->FGrabbing);
}

// A Stop while channel 2 of 5 downloads: channel 2 still counts, 3 to 5 are not fetched, and
// the next run fetches all five again.
TEST_F(GrabTest, CancelDuringChannelTwoOfFive) {
  const std::vector<Channel> five = {
      kOne, kTwo, kThree, {132, "Channel 4", "c4.test"}, {134, "Five", "five.test"}};
  Select(five);
  for (const Channel& c : five) {
    Serve(c.number, Record(std::string(c.name) + " News", "04/05/2005", "18:00", "18:30"));
  }
  onProgress = [this](TProgressKind kind, int32_t, int32_t bar) {
    if (bar == 2 && kind == pkPosition && !statuses.empty() &&
        statuses.back() == "Getting listings for BBC Two") {
      grabber->FCancel = true;
    }
  };
  grabber->Grab();

  EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/xmltv/92.dat", "/xmltv/105.dat"}));
  const int64_t twoPages =
      static_cast<int64_t>(Record("BBC One News", "04/05/2005", "18:00", "18:30").size() +
                           Record("BBC Two News", "04/05/2005", "18:00", "18:30").size());
  EXPECT_EQ(log.lines, Join({{{"Grabbing 14 days of programs for 5 channels", llInfo},
                              {"Got listings in 00:00:00", llInfo}},
                             Totals(2, twoPages, 2, 1),
                             {{"Writing XML", llInfo},
                              {"XML Written", llInfo},
                              {"Finished in 00:00:00", llInfo},
                              {"", llInfo}}}));
  std::string channels;
  for (const Channel& c : five) channels += ChannelElement(c);
  EXPECT_EQ(Document(),
            kHead + channels + Programme("200505041800", "200505041830", kOne, "BBC One News") +
                Programme("200505041800", "200505041830", kTwo, "BBC Two News") + "\n</tv>");
  EXPECT_EQ(bar1Max, std::vector<int32_t>{180});
  EXPECT_EQ(bar1.back(), 90);

  onProgress = nullptr;
  service.ClearLog();
  grabber->Grab();
  EXPECT_EQ(RequestedPaths().size(), 5u);
}

TEST_F(GrabTest, NoChannelSelected) {
  program.dir.Write("listings.xml", "the previous document");
  grabber->Grab();
  EXPECT_EQ(
      log.lines,
      (Lines{{"No Channels selected, please select configure and add some channels", llFatal}}));
  EXPECT_TRUE(bar1.empty());
  EXPECT_TRUE(bar1Max.empty());
  EXPECT_TRUE(statuses.empty());
  EXPECT_TRUE(service.RequestLog().empty());
  EXPECT_EQ(program.dir.Read("listings.xml"), "the previous document");
  EXPECT_FALSE(grabber->FGrabbing);
}

}  // namespace
}  // namespace quibrel
