// The log e-mail and the log file that the engine's destructor sends and saves, checked against
// a real SMTP server on loopback and real files in the program's directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/bounded_child.h"
#include "common/privileges.h"
#include "common/smtp_sink.h"
#include "common/unresolvable_host.h"
#include "engine/UQBL.h"
#include "engine_fixture.h"

namespace quibrel {
namespace {

using testing::BoundedOutcome;
using testing::DecodeBase64;
using testing::Describe;
using testing::kUnresolvableHost;
using testing::LogLine;
using testing::MailParts;
using testing::ProgramDir;
using testing::RunBounded;
using testing::SmtpReceivedMessage;
using testing::SmtpSink;
using testing::SmtpSinkMode;
using testing::SplitCrLf;

constexpr const char* kAddress = "grabber@example.com";
// What the log display held before shutdown; the display keeps the line ends it was given.
constexpr const char* kEarlierLog = "21:00:00 - Grab started\r\n21:00:05 - 2 channels\n";

// The main window's log display: every line the engine logs is appended, and the read-back
// callback hands over the whole text.
struct LogDisplay {
  void Attach(TQBLGrabber& grabber) {
    grabber.FOnLog = [this](const std::string& line, TLogLevel level) {
      text += line + "\n";
      lines.push_back({testing::WithoutTimeStamp(line), level});
      times.push_back(std::chrono::steady_clock::now());
    };
    grabber.FOnGetLog = [this](std::string& out) { out = text; };
  }
  std::string text = kEarlierLog;
  std::vector<LogLine> lines;
  std::vector<std::chrono::steady_clock::time_point> times;  // when each line came
};

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Whether text is pattern with its one "#", if any, standing for a decimal number (a time that
// the system measures).
bool MatchesWithANumber(const std::string& text, const std::string& pattern) {
  const size_t hash = pattern.find('#');
  if (hash == std::string::npos) return text == pattern;
  const std::string head = pattern.substr(0, hash);
  const std::string tail = pattern.substr(hash + 1);
  if (text.size() <= head.size() + tail.size() || !StartsWith(text, head) ||
      !text.ends_with(tail)) {
    return false;
  }
  const std::string number = text.substr(head.size(), text.size() - head.size() - tail.size());
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class EMailLogTest : public ::testing::Test {
 protected:
  // Creates an engine in an automatic run with "EMail Log" on, lets `configure` adjust it and
  // releases it, which sends the e-mail and saves the log.
  void RunShutdown(const std::string& server,
                   const std::function<void(TQBLGrabber&)>& configure = {}) {
    auto grabber = std::make_unique<TQBLGrabber>();
    display.Attach(*grabber);
    grabber->FOnProgress = [this](TProgressKind kind, int32_t value, int32_t bar) {
      progress.push_back({kind, value, bar});
    };
    grabber->FOnDLSpeed = [this](const std::string&, const std::string&,
                                 const std::string& amount) { amounts.push_back(amount); };
    grabber->FGrabMode = true;
    grabber->FEMailLog = true;
    grabber->FSMTPServer = server;
    grabber->FEMailAddress = kAddress;
    grabber->FSaveLog = true;
    grabber->FLogFile = "log.txt";
    grabber->FHTTP->ConnectTimeout = 5000;
    grabber->FHTTP->ReadTimeout = 5000;
    if (configure) configure(*grabber);
    grabber.reset();
  }

  std::vector<std::string> LinesOf(TLogLevel level) const {
    std::vector<std::string> texts;
    for (const LogLine& line : display.lines) {
      if (line.level == level) texts.push_back(line.text);
    }
    return texts;
  }

  struct Progress {
    TProgressKind kind;
    int32_t value, bar;
  };

  ProgramDir program;
  LogDisplay display;
  std::vector<Progress> progress;
  std::vector<std::string> amounts;
};

TEST_F(EMailLogTest, SendsTheLogAsPlainTextAndSavesTheWholeLogAfterwards) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  SmtpSink sink;
  RunShutdown(sink.Host());

  const auto messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].mailFrom, kAddress);
  EXPECT_EQ(messages[0].rcptTo, std::vector<std::string>{kAddress});
  const MailParts mail(messages[0].data);
  EXPECT_EQ(mail.Header("From"), "\"Quibrel\" <grabber@example.com>");
  EXPECT_EQ(mail.Header("To"), kAddress);
  EXPECT_EQ(mail.Header("Subject"), "XMLTV Results");
  EXPECT_FALSE(mail.Header("Date").empty());
  EXPECT_EQ(mail.Header("Content-Type").rfind("text/plain", 0), 0u);
  // The body is taken while the e-mail is made, so it ends with the line that announced it.
  const std::vector<std::string> body = SplitCrLf(mail.body);
  ASSERT_EQ(body.size(), 4u) << mail.body;
  EXPECT_EQ(body[0], "Quibrel Log:");
  EXPECT_EQ(body[1], "21:00:00 - Grab started");
  EXPECT_EQ(body[2], "21:00:05 - 2 channels");
  EXPECT_TRUE(body[3].ends_with(" - Creating EMail")) << body[3];

  EXPECT_EQ(display.lines, (std::vector<LogLine>{{"Creating EMail", llInfo},
                                                 {"Connecting and sending EMail", llInfo},
                                                 {"EMail Sent", llInfo}}));
  // The log file was saved after the e-mail, so it holds the e-mail's own lines too.
  EXPECT_EQ(program.dir.Read("log.txt"), display.text);

  // One step of 30 on bar 1, and the amount display counts the bytes sent from 0.
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front().kind, pkMax);
  EXPECT_EQ(progress.front().value, 30);
  EXPECT_EQ(progress.front().bar, 1);
  ASSERT_FALSE(amounts.empty());
  EXPECT_TRUE(amounts.back().ends_with("B Sent")) << amounts.back();
}

TEST_F(EMailLogTest, BodyEndsAsTheAttachmentSettingSays) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  struct Case {
    bool readBack;  // FOnGetLog assigned
    bool emailXML;
    std::vector<std::string> body;
  };
  const Case cases[] = {
      {false, false, {"Quibrel Log:"}},
      {false, true, {"Quibrel Log:", "XML unavailable for attachment"}},
  };
  for (const Case& c : cases) {
    SmtpSink sink;
    RunShutdown(sink.Host(), [&](TQBLGrabber& grabber) {
      if (!c.readBack) grabber.FOnGetLog = nullptr;
      grabber.FEMailXML = c.emailXML;
      grabber.FOutputFile = "missing.xml";
    });
    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const MailParts mail(messages[0].data);
    EXPECT_EQ(mail.Header("Content-Type").rfind("text/plain", 0), 0u);
    EXPECT_EQ(SplitCrLf(mail.body), c.body) << c.emailXML;
  }
}

// An output that is no regular file (a FIFO that a reader has emptied, standard output) has no
// document left to send: it is neither measured for the progress nor attached, so the e-mail
// never waits on it for a writer, and says that the XML is unavailable when asked for it.
TEST_F(EMailLogTest, AnOutputThatIsNoRegularFileIsNeitherReadNorAttached) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  ASSERT_EQ(mkfifo(program.dir.File("listings.xml").c_str(), 0600), 0);
  for (const bool emailXML : {false, true}) {
    SCOPED_TRACE(emailXML ? "EMail XML on" : "EMail XML off");
    SmtpSink sink;
    const BoundedOutcome outcome = RunBounded(
        [&] {
          RunShutdown(sink.Host(), [&](TQBLGrabber& grabber) {
            grabber.FEMailXML = emailXML;
            grabber.FOutputFile = program.dir.File("listings.xml");
          });
          return Describe(display.lines);
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(outcome.finished) << outcome.text;
    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1u) << outcome.text;
    const MailParts mail(messages[0].data);
    EXPECT_EQ(mail.Header("Content-Type").rfind("text/plain", 0), 0u);
    EXPECT_EQ(mail.body.ends_with("\r\nXML unavailable for attachment\r\n"), emailXML) << mail.body;
  }
}

TEST_F(EMailLogTest, AttachesTheOutputFileByItsFileName) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  std::string xml = "<?xml version=\"1.0\"?>\n<tv>\n";
  for (int i = 0; i < 256; ++i) xml += static_cast<char>(i);  // every byte value survives
  xml += "\n.\n</tv>\n";
  program.dir.Write("listings.xml", xml);
  SmtpSink sink;
  RunShutdown(sink.Host(), [&](TQBLGrabber& grabber) {
    grabber.FEMailXML = true;
    grabber.FOutputFile = program.dir.File("listings.xml");
  });

  const auto messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u);
  const MailParts mail(messages[0].data);
  EXPECT_EQ(mail.Header("Content-Type").rfind("multipart/mixed", 0), 0u);
  const std::string& body = mail.body;
  // The log is the first part, without the missing-file line.
  const size_t text = body.find("Quibrel Log:\r\n21:00:00 - Grab started\r\n");
  const size_t named = body.find("filename=\"listings.xml\"");
  ASSERT_NE(text, std::string::npos);
  ASSERT_NE(named, std::string::npos);
  EXPECT_LT(text, named);
  EXPECT_EQ(body.find("XML unavailable"), std::string::npos);
  const size_t start = body.find("\r\n\r\n", named) + 4;
  const std::string encoded = body.substr(start, body.find("\r\n--", start) - start);
  EXPECT_EQ(DecodeBase64(encoded), xml);

  // Bar 2 ran against the size of the output file.
  int32_t barTwoMax = -1;
  for (const Progress& p : progress) {
    if (p.kind == pkMax && p.bar == 2) barTwoMax = p.value;
  }
  EXPECT_EQ(barTwoMax, static_cast<int32_t>(xml.size()));
}

TEST_F(EMailLogTest, EveryAddressOfTheSettingGetsTheMailAndTheFirstSendsIt) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  SmtpSink sink;
  RunShutdown(sink.Host(), [](TQBLGrabber& grabber) {
    grabber.FEMailAddress = "first@example.com, second@example.org";
  });
  const auto messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u) << Describe(display.lines);
  EXPECT_EQ(messages[0].mailFrom, "first@example.com");
  EXPECT_EQ(messages[0].rcptTo,
            (std::vector<std::string>{"first@example.com", "second@example.org"}));
  const MailParts mail(messages[0].data);
  EXPECT_EQ(mail.Header("From"), "\"Quibrel\" <first@example.com>");
  EXPECT_EQ(mail.Header("To"), "first@example.com, second@example.org");
}

// The setting may name its addresses as a mail program writes them; an entry without an
// address fails the e-mail instead of sending it somewhere.
TEST_F(EMailLogTest, AddressesWithDisplayNamesAreParsedAndAnEntryWithoutOneFails) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  SmtpSink sink;
  RunShutdown(sink.Host(), [](TQBLGrabber& grabber) {
    grabber.FEMailAddress = "Joe <joe@example.com>, ann@example.org (Ann)";
  });
  auto messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u) << Describe(display.lines);
  EXPECT_EQ(messages[0].mailFrom, "joe@example.com");
  EXPECT_EQ(messages[0].rcptTo, (std::vector<std::string>{"joe@example.com", "ann@example.org"}));
  const MailParts mail(messages[0].data);
  EXPECT_EQ(mail.Header("From"), "\"Quibrel\" <joe@example.com>");
  EXPECT_EQ(mail.Header("To"), "\"Joe\" <joe@example.com>, \"Ann\" <ann@example.org>");
  EXPECT_EQ(display.lines.back(), (LogLine{"EMail Sent", llInfo}));

  display = LogDisplay();
  RunShutdown(sink.Host(),
              [](TQBLGrabber& grabber) { grabber.FEMailAddress = "joe@example.com, Ann"; });
  EXPECT_EQ(sink.Messages().size(), 1u);
  EXPECT_EQ(display.lines.back(),
            (LogLine{"Error EMailing log: \"\"Ann\" is not an e-mail address\"", llError}));
}

// A setting whose display name holds an address and a command (as a stray line break in the
// settings file can leave it) would send the log to the address in the angle brackets: the mail
// fails before the server is even reached, and the log says which entry was refused.
TEST_F(EMailLogTest, AnUnquotedNameThatHoldsAnAddressFailsTheMailBeforeAnythingIsSent) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  SmtpSink sink;
  RunShutdown(sink.Host(), [](TQBLGrabber& grabber) {
    grabber.FEMailAddress = "a@b.example RCPT TO:<evil@x.example>";
  });
  EXPECT_TRUE(sink.Sessions().empty());
  const LogLine refused{
      "Error EMailing log: \"\"a@b.example RCPT TO:<evil@x.example>\" is not an e-mail address\"",
      llError};
  ASSERT_FALSE(display.lines.empty());
  EXPECT_EQ(display.lines.back(), refused) << Describe(display.lines);
  EXPECT_EQ(program.dir.Read("log.txt"), display.text);
}

// Channel names come from the provider and may carry NUL bytes into the log; SMTP carries none.
// They are dropped from the body, and the lines they stood in go out as if they had never been
// there: a line that is a lone dot once they are gone is still stuffed, and a line that fits
// SMTP's limit without them is not split.
TEST_F(EMailLogTest, NulBytesOfTheLogNeverReachTheMail) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  using namespace std::string_literals;
  const std::string fits = std::string(500, 'y') + '\0' + std::string(498, 'y');
  display.text = "21:00:00 - BBC\0 One\0\r\n"s + "\0.\0\n"s + ".\0.x\r\n"s + fits + "\n\0\0\n"s;
  SmtpSink sink;
  RunShutdown(sink.Host());

  const auto messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u) << Describe(display.lines);
  EXPECT_EQ(messages[0].data.find('\0'), std::string::npos);
  const MailParts mail(messages[0].data);
  const std::vector<std::string> body = SplitCrLf(mail.body);
  ASSERT_EQ(body.size(), 7u) << mail.body;
  EXPECT_EQ(std::vector<std::string>(body.begin(), body.end() - 1),
            (std::vector<std::string>{"Quibrel Log:", "21:00:00 - BBC One", ".", "..x",
                                      std::string(998, 'y'), ""}));
  EXPECT_TRUE(body.back().ends_with(" - Creating EMail")) << body.back();
  // Every line of the message ends in CR LF, and no CR or LF stands alone.
  const std::string& data = messages[0].data;
  ASSERT_TRUE(data.ends_with("\r\n"));
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\n') {
      ASSERT_TRUE(i > 0 && data[i - 1] == '\r') << i;
    }
    if (data[i] == '\r') {
      ASSERT_TRUE(i + 1 < data.size() && data[i + 1] == '\n') << i;
    }
  }
}

TEST_F(EMailLogTest, LineBreaksInTheAddressSettingAddNoHeaderLine) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  SmtpSink sink;
  // Passed through raw, the blank line would end the header early and make the rest body text.
  RunShutdown(sink.Host(), [](TQBLGrabber& grabber) {
    grabber.FEMailAddress = "first@example.com\r\n\r\nX-Injected\nY-Injected";
  });
  const auto messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u) << Describe(display.lines);
  const MailParts mail(messages[0].data);
  std::vector<std::string> names;
  for (const std::string& line : mail.header) names.push_back(line.substr(0, line.find(':')));
  EXPECT_EQ(names, (std::vector<std::string>{"From", "To", "Subject", "Date", "MIME-Version",
                                             "Content-Type", "Content-Transfer-Encoding"}));
  EXPECT_TRUE(StartsWith(mail.body, "Quibrel Log:\r\n")) << mail.body;
  ASSERT_EQ(messages[0].rcptTo.size(), 1u);
  EXPECT_EQ(messages[0].rcptTo[0].find_first_of("\r\n "), std::string::npos);
}

// Each failure is one error line of its own, naming the server and what went wrong.
TEST_F(EMailLogTest, AFailedSendIsOneErrorLineAndTheLogFileIsStillSaved) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  struct Case {
    const char* name;
    SmtpSinkMode mode;
    bool serverStays;  // false: the address is free again, so the connection is refused
    const char* host;  // used instead of the sink's address when set
    // The reason the line gives, with {} for the server's "host:port", {host} for its address
    // alone and # for a time in milliseconds.
    std::string reason;
  };
  const Case cases[] = {
      {"unresolvable", SmtpSinkMode::kNormal, false, kUnresolvableHost,
       "Cannot resolve the mail server name \"{host}\": Could not resolve host: {host}"},
      {"refused", SmtpSinkMode::kNormal, false, nullptr,
       "Failed to connect to {host} port 25 after # ms: Couldn't connect to server ({})"},
      {"silent", SmtpSinkMode::kSilent, true, nullptr, "No reply from {} for 1000 ms"},
      {"recipient rejected", SmtpSinkMode::kRejectRecipient, true, nullptr,
       "RCPT was refused by {} (server reply: 550 5.1.1 <reject-me@example.com>: Recipient "
       "address rejected: User unknown)"},
      {"message rejected", SmtpSinkMode::kRejectData, true, nullptr,
       "The message was refused by {} (server reply: 554 5.6.0 Message rejected)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    display = LogDisplay();
    auto sink = std::make_unique<SmtpSink>(c.mode);
    const std::string host = c.host != nullptr ? c.host : sink->Host();
    if (!c.serverStays) sink.reset();

    const auto started = std::chrono::steady_clock::now();
    RunShutdown(host, [](TQBLGrabber& grabber) {
      grabber.FEMailAddress = "reject-me@example.com";
      grabber.FHTTP->ConnectTimeout = 1000;
      grabber.FHTTP->ReadTimeout = 1000;
    });
    // A server that never answers is given up within the HTTP client's time-outs.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

    std::string reason = c.reason;
    for (const auto& [mark, text] : {std::pair<std::string, std::string>{"{host}", host},
                                     std::pair<std::string, std::string>{"{}", host + ":25"}}) {
      for (size_t at; (at = reason.find(mark)) != std::string::npos;) {
        reason.replace(at, mark.size(), text);
      }
    }
    ASSERT_EQ(display.lines.size(), 3u) << Describe(display.lines);
    EXPECT_EQ(display.lines[1], (LogLine{"Connecting and sending EMail", llInfo}));
    const LogLine& failure = display.lines[2];
    EXPECT_EQ(failure.level, llError);
    EXPECT_TRUE(MatchesWithANumber(failure.text, "Error EMailing log: \"" + reason + "\""))
        << failure.text << "\n is not\n"
        << reason;
    EXPECT_EQ(program.dir.Read("log.txt"), display.text);
    if (sink) {
      EXPECT_TRUE(sink->Messages().empty());
    }
  }
}

// A server that holds its reply to the end of the message, or to QUIT, holds the shutdown for
// one "Timeouts (ms)" period, and never a second one. Only the first is a failure: before QUIT
// the message was accepted. The time is taken from the line that announces the send to the line
// that tells its outcome, so the saving of files around it (flushed to the disk, and slow on a
// busy machine) does not count.
TEST_F(EMailLogTest, AStalledServerHoldsTheShutdownForOnePeriodAtMost) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  constexpr auto kPeriod = std::chrono::milliseconds(1000);
  for (const SmtpSinkMode mode : {SmtpSinkMode::kStallData, SmtpSinkMode::kStallQuit}) {
    const bool stallsData = mode == SmtpSinkMode::kStallData;
    SCOPED_TRACE(stallsData ? "stall after the message" : "stall on QUIT");
    display = LogDisplay();
    SmtpSink sink(mode);
    RunShutdown(sink.Host(), [&](TQBLGrabber& grabber) {
      grabber.FHTTP->ReadTimeout = static_cast<int32_t>(kPeriod.count());
    });
    ASSERT_EQ(display.lines.size(), 3u) << Describe(display.lines);
    EXPECT_EQ(display.lines[1], (LogLine{"Connecting and sending EMail", llInfo}));
    const LogLine expected =
        stallsData
            ? LogLine{"Error EMailing log: \"No reply from " + sink.Host() + ":25 for 1000 ms\"",
                      llError}
            : LogLine{"EMail Sent", llInfo};
    EXPECT_EQ(display.lines[2], expected);
    const auto held = display.times[2] - display.times[1];
    EXPECT_GE(held, kPeriod);
    EXPECT_LT(held, 2 * kPeriod);
    EXPECT_EQ(program.dir.Read("log.txt"), display.text);
  }
}

TEST_F(EMailLogTest, NoMailOutsideTheAutomaticMode) {
  QUIBREL_SKIP_UNLESS_PORT_25();
  SmtpSink sink;
  RunShutdown(sink.Host(), [](TQBLGrabber& grabber) { grabber.FGrabMode = false; });
  EXPECT_TRUE(sink.Sessions().empty());
  EXPECT_TRUE(display.lines.empty());
  EXPECT_EQ(program.dir.Read("log.txt"), kEarlierLog);
}

TEST_F(EMailLogTest, LogFileHoldsTheLogBytesOnlyWhenSaveLogIsOn) {
  for (bool saveLog : {true, false}) {
    program.dir.Write("log.txt", std::string(100000, 'x'));
    RunShutdown("", [&](TQBLGrabber& grabber) {
      grabber.FEMailLog = false;
      grabber.FSaveLog = saveLog;
    });
    // Replaced by the display's text exactly as it stands, line ends and all.
    EXPECT_EQ(program.dir.Read("log.txt"), saveLog ? kEarlierLog : std::string(100000, 'x'));
  }
}

TEST_F(EMailLogTest, AnUnwritableLogFileIsOneErrorLine) {
  RunShutdown("", [](TQBLGrabber& grabber) {
    grabber.FEMailLog = false;
    grabber.FLogFile = "no-such-directory/log.txt";
  });
  ASSERT_EQ(display.lines.size(), 1u);
  EXPECT_EQ(display.lines[0].level, llError);
  EXPECT_TRUE(StartsWith(display.lines[0].text, "Error saving log: \"")) << display.lines[0].text;
  EXPECT_TRUE(display.lines[0].text.ends_with("\""));
  EXPECT_FALSE(program.dir.Exists("no-such-directory"));
}

}  // namespace
}  // namespace quibrel
