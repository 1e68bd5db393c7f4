#include "platform/smtp_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "common/smtp_sink.h"
#include "common/temp_dir.h"
#include "common/unresolvable_host.h"
#include "platform/antifreeze.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"

namespace quibrel {
namespace {

using testing::DecodeBase64;
using testing::kUnresolvableHost;
using testing::SmtpSink;
using testing::SmtpSinkMode;

// The sender is the same in each message, and only the recipients vary; tests overwrite other
// fields where they need to.
TIdMessage LogMessage(const std::string& recipients) {
  TIdMessage message;
  message.From.Address = "grabber@example.com";
  message.From.Name = "Quibrel";
  message.Recipients = recipients;
  message.Subject = "XMLTV Results";
  message.Body = {"Quibrel Log:", "12:00:01 Grab started"};
  return message;
}

// The client is told its server's port, so its sinks listen on any free one: these tests need
// no right to listen on port 25.
constexpr int kAnyPort = 0;

// The sink picks its own port, so it must exist before the client is set up. The timeouts are in
// milliseconds, and tests about waiting shorten ReadTimeout after this call.
void PointAt(TIdSMTP& client, const SmtpSink& sink) {
  client.Host = sink.Host();
  client.Port = sink.Port();
  client.ConnectTimeout = 5000;
  client.ReadTimeout = 5000;
}

// Returns the text after the first occurrence of from, up to the next occurrence of to. Without
// from the result is empty. Without to, end is npos and the count exceeds what is left, so substr
// returns the rest of the text.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find(from);
  if (start == std::string::npos) return "";
  const size_t end = text.find(to, start + from.size());
  return text.substr(start + from.size(), end - start - from.size());
}

TEST(SmtpClientTest, SendsEnvelopeHeadersAndBodyToEveryRecipient) {
  SmtpSink sink(SmtpSinkMode::kNormal, kAnyPort);
  TIdSMTP client;
  PointAt(client, sink);
  TIdMessage message = LogMessage(" first@example.com , ,second@example.org");
  // A lone dot would end DATA early without stuffing; a doubled one shows stuffing twice.
  message.Body = {"Quibrel Log:", ".", ".hidden", "caf\xe9 8-bit"};
  client.Send(message);

  const auto sessions = sink.Sessions();
  ASSERT_EQ(sessions.size(), 1u);
  const auto& commands = sessions[0].commands;
  ASSERT_GE(commands.size(), 6u);
  EXPECT_EQ(commands[0].substr(0, 5), "EHLO ");
  EXPECT_EQ(commands[1].substr(0, 32), "MAIL FROM:<grabber@example.com> ");
  EXPECT_EQ(commands[2], "RCPT TO:<first@example.com>");
  EXPECT_EQ(commands[3], "RCPT TO:<second@example.org>");
  EXPECT_EQ(commands[4], "DATA");
  EXPECT_EQ(commands.back(), "QUIT");

  ASSERT_EQ(sessions[0].messages.size(), 1u);
  const auto& received = sessions[0].messages[0];
  EXPECT_EQ(received.mailFrom, "grabber@example.com");
  EXPECT_EQ(received.rcptTo, (std::vector<std::string>{"first@example.com", "second@example.org"}));
  const std::string& data = received.data;
  EXPECT_NE(data.find("From: \"Quibrel\" <grabber@example.com>\r\n"), std::string::npos);
  EXPECT_NE(data.find("To: first@example.com, second@example.org\r\n"), std::string::npos);
  EXPECT_NE(data.find("Subject: XMLTV Results\r\n"), std::string::npos);
  EXPECT_NE(data.find("\r\nDate: "), std::string::npos);
  EXPECT_NE(data.find("Content-Type: text/plain; charset=ISO-8859-1\r\n"), std::string::npos);
  const std::string body = data.substr(data.find("\r\n\r\n") + 4);
  EXPECT_EQ(body, "Quibrel Log:\r\n.\r\n.hidden\r\ncaf\xe9 8-bit\r\n");
}

TEST(SmtpClientTest, AttachesTheFileByNameWithItsExactBytes) {
  testing::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i * 7 % 256);
  dir.Write("listings.xml", bytes);
  SmtpSink sink(SmtpSinkMode::kNormal, kAnyPort);
  TIdSMTP client;
  PointAt(client, sink);
  TIdMessage message = LogMessage("someone@example.com");
  message.Attachments = {dir.File("listings.xml")};
  client.Send(message);

  const auto messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string& data = messages[0].data;
  const std::string boundary = Between(data, "boundary=\"", "\"");
  ASSERT_FALSE(boundary.empty());
  const std::string textPart = Between(data, "--" + boundary + "\r\n", "\r\n--" + boundary);
  EXPECT_EQ(textPart.substr(textPart.find("\r\n\r\n") + 4),
            "Quibrel Log:\r\n12:00:01 Grab started\r\n");
  const std::string filePart =
      Between(data, "Content-Disposition: attachment; filename=\"listings.xml\"\r\n\r\n",
              "\r\n--" + boundary + "--\r\n");
  EXPECT_EQ(DecodeBase64(filePart), bytes);
}

// The entries of the address list as RFC 5322 writes them: the envelope gets the address
// alone, the To header the display form, quoted; line breaks add no header line.
TEST(SmtpClientTest, AddressFormsGiveTheEnvelopeTheAddressAndToTheDisplayForm) {
  struct Case {
    const char* list;
    std::vector<std::string> envelope;
    const char* to;
  };
  const std::vector<Case> cases = {
      {"Joe <joe@x.org>", {"joe@x.org"}, "\"Joe\" <joe@x.org>"},
      {"joe@x.org (Joe)", {"joe@x.org"}, "\"Joe\" <joe@x.org>"},
      {"<joe@x.org>", {"joe@x.org"}, "joe@x.org"},
      {"\"Bloggs, Joe\" <joe@x.org>", {"joe@x.org"}, "\"Bloggs, Joe\" <joe@x.org>"},
      {"Joe \"the \\\"Pro\\\"\" Bloggs <joe@x.org>",
       {"joe@x.org"},
       "\"Joe the \\\"Pro\\\" Bloggs\" <joe@x.org>"},
      {"Joe (home) <joe@x.org> (main)", {"joe@x.org"}, "\"Joe\" <joe@x.org>"},
      {" Joe <joe@x.org>, ann@y.org (Ann) ,, bob@z.org",
       {"joe@x.org", "ann@y.org", "bob@z.org"},
       "\"Joe\" <joe@x.org>, \"Ann\" <ann@y.org>, bob@z.org"},
      {"\"Joe\r\nBcc: evil@z.org\" <joe@x.org>",
       {"joe@x.org"},
       "\"JoeBcc: evil@z.org\" <joe@x.org>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    SmtpSink sink(SmtpSinkMode::kNormal, kAnyPort);
    TIdSMTP client;
    PointAt(client, sink);
    TIdMessage message = LogMessage(c.list);
    message.From.Address = SplitAddressList(c.list).front();
    client.Send(message);
    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rcptTo, c.envelope);
    EXPECT_EQ(messages[0].mailFrom, c.envelope.front());
    const std::string& data = messages[0].data;
    const std::string header = data.substr(0, data.find("\r\n\r\n") + 2);
    EXPECT_EQ(Between(header, "\r\nTo: ", "\r\n"), c.to);
    EXPECT_EQ(Between(header, "From: ", "\r\n"), "\"Quibrel\" <" + c.envelope.front() + ">");
    EXPECT_EQ(header.find("\r\nBcc"), std::string::npos);
  }
}

// An entry without an address, one that is not an address at all, or one whose unquoted name
// holds an address or a command, fails the mail before anything is sent.
TEST(SmtpClientTest, AnEntryWithoutAnAddressIsAFailureAndNothingIsSent) {
  SmtpSink sink(SmtpSinkMode::kNormal, kAnyPort);
  TIdSMTP client;
  PointAt(client, sink);
  for (const char* list :
       {"Joe", "Joe <>", "Joe joe@x.org", "(Joe)", "Joe <joe@x.org", "joe@x.org>", "joe@", "@x.org",
        "Joe <joe@x.org> Bloggs", "\"Joe <joe@x.org>", "joe@x.org, Ann",
        "Joe\r\nBcc: evil@z.org <joe@x.org>", "a@b.example RCPT TO:<evil@x.example>"}) {
    SCOPED_TRACE(list);
    try {
      client.Send(LogMessage(list));
      ADD_FAILURE() << "sent";
    } catch (const EIdException& error) {
      EXPECT_NE(error.Message().find("is not an e-mail address"), std::string::npos)
          << error.Message();
    }
  }
  EXPECT_TRUE(sink.Sessions().empty());
}

TEST(SmtpClientTest, FallsBackToHeloWhenEhloIsRefused) {
  SmtpSink sink(SmtpSinkMode::kNoEhlo, kAnyPort);
  TIdSMTP client;
  PointAt(client, sink);
  client.Send(LogMessage("someone@example.com"));
  const auto sessions = sink.Sessions();
  ASSERT_EQ(sessions.size(), 1u);
  ASSERT_GE(sessions[0].commands.size(), 2u);
  EXPECT_EQ(sessions[0].commands[0].substr(0, 5), "EHLO ");
  EXPECT_EQ(sessions[0].commands[1].substr(0, 5), "HELO ");
  EXPECT_EQ(sessions[0].messages.size(), 1u);
}

TEST(SmtpClientTest, RejectedRecipientRaisesWithTheServersReply) {
  SmtpSink sink(SmtpSinkMode::kRejectRecipient, kAnyPort);
  TIdSMTP client;
  PointAt(client, sink);
  try {
    client.Send(LogMessage("good@example.com, rejected@example.com"));
    FAIL() << "no exception";
  } catch (const EIdSMTPReplyError& error) {
    EXPECT_NE(error.Message().find("550 5.1.1 <rejected@example.com>"), std::string::npos)
        << error.Message();
  }
  EXPECT_TRUE(sink.Messages().empty());
}

TEST(SmtpClientTest, ConnectionFailuresRaiseSocketErrors) {
  TIdSMTP client;
  client.ConnectTimeout = 5000;
  client.ReadTimeout = 5000;
  client.Host = "127.0.0.1";
  client.Port = 1;  // nothing listens there
  try {
    client.Send(LogMessage("someone@example.com"));
    FAIL() << "no exception";
  } catch (const EIdSocketError& error) {
    EXPECT_TRUE(error.Message().ends_with("Couldn't connect to server (127.0.0.1:1)"))
        << error.Message();
  }
  client.Host = kUnresolvableHost;
  client.Port = 25;
  try {
    client.Send(LogMessage("someone@example.com"));
    FAIL() << "no exception";
  } catch (const EIdSocketError& error) {
    EXPECT_NE(error.Message().find(kUnresolvableHost), std::string::npos) << error.Message();
  }
}

TEST(SmtpClientTest, SilentServerEndsInReadTimeoutWhileTheHookRuns) {
  SmtpSink sink(SmtpSinkMode::kSilent, kAnyPort);
  TIdSMTP client;
  PointAt(client, sink);
  client.ReadTimeout = 300;
  int hookCalls = 0;
  std::chrono::steady_clock::duration elapsed{};
  {
    const ScopedAntiFreezeHook hook([&] { ++hookCalls; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(client.Send(LogMessage("someone@example.com")), EIdReadTimeout);
    elapsed = std::chrono::steady_clock::now() - start;
  }
  // The limit, not curl's own whole-second one nor a wait for an answer to QUIT, ended it.
  EXPECT_GE(elapsed, std::chrono::milliseconds(300));
  EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
  // At least one call per 50 ms of waiting.
  EXPECT_GE(hookCalls, 300 / 50);
}

// A peer that does not speak SMTP, or whose reply never ends, is given up as soon as that shows,
// with a message that names it, rather than waited on.
TEST(SmtpClientTest, GreetingsThatAreNoRepliesRaiseSocketErrorsNamingTheServer) {
  struct Case {
    SmtpSinkMode mode;
    std::string expected;  // the message, with {} for "host:port"
  };
  const Case cases[] = {
      {SmtpSinkMode::kGarbageGreeting, "Not an SMTP reply from {}: \"SSH-2.0-OpenSSH_9.2p1\""},
      {SmtpSinkMode::kEndlessGreeting, "The reply from {} does not end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    SmtpSink sink(c.mode, kAnyPort);
    TIdSMTP client;
    PointAt(client, sink);
    std::string expected = c.expected;
    expected.replace(expected.find("{}"), 2, sink.Host() + ":" + std::to_string(sink.Port()));
    try {
      client.Send(LogMessage("someone@example.com"));
      ADD_FAILURE() << "no exception";
    } catch (const EIdSocketError& error) {
      EXPECT_EQ(error.Message(), expected);
    }
  }
}

// A server that holds its reply to the end of the message, or to QUIT, is given up after one
// period, and the anti-freeze hook keeps running all the while. The message was accepted before
// QUIT, so a silent farewell is no failure.
TEST(SmtpClientTest, StalledRepliesEndWithinOnePeriodWhileTheHookRuns) {
  constexpr auto kPeriod = std::chrono::milliseconds(500);
  for (const SmtpSinkMode mode : {SmtpSinkMode::kStallData, SmtpSinkMode::kStallQuit}) {
    const bool stallsData = mode == SmtpSinkMode::kStallData;
    SCOPED_TRACE(stallsData ? "stall after the message" : "stall on QUIT");
    SmtpSink sink(mode, kAnyPort);
    TIdSMTP client;
    PointAt(client, sink);
    client.ReadTimeout = static_cast<int32_t>(kPeriod.count());
    std::vector<std::chrono::steady_clock::time_point> hookCalls;
    const auto start = std::chrono::steady_clock::now();
    {
      const ScopedAntiFreezeHook hook(
          [&] { hookCalls.push_back(std::chrono::steady_clock::now()); });
      if (stallsData) {
        EXPECT_THROW(client.Send(LogMessage("someone@example.com")), EIdReadTimeout);
      } else {
        EXPECT_NO_THROW(client.Send(LogMessage("someone@example.com")));
      }
    }
    const auto end = std::chrono::steady_clock::now();
    EXPECT_GE(end - start, kPeriod);
    EXPECT_LT(end - start, kPeriod + std::chrono::milliseconds(700));
    // No gap between two calls of the hook, nor before the first or after the last, is long.
    hookCalls.insert(hookCalls.begin(), start);
    hookCalls.push_back(end);
    std::chrono::steady_clock::duration longestGap{};
    for (size_t i = 1; i < hookCalls.size(); ++i) {
      longestGap = std::max(longestGap, hookCalls[i] - hookCalls[i - 1]);
    }
    EXPECT_LT(longestGap, std::chrono::milliseconds(250));
    EXPECT_EQ(sink.Sessions().at(0).commands.back(), stallsData ? "DATA" : "QUIT");
  }
}

TEST(SmtpClientTest, ReportsTransferEventsAndLetsHandlerExceptionsThrough) {
  SmtpSink sink(SmtpSinkMode::kNormal, kAnyPort);
  TIdSMTP client;
  PointAt(client, sink);
  TIdMessage message = LogMessage("someone@example.com");
  const std::string composed = ComposeMessage(message, Now(), "b");
  std::vector<std::string> events;
  int64_t size = -1, last = -1;
  client.OnWorkBegin = [&](TIdComponent* sender, TWorkMode mode, int64_t value) {
    EXPECT_EQ(sender, &client);
    EXPECT_EQ(mode, TWorkMode::wmWrite);
    events.push_back("begin");
    size = value;
  };
  client.OnWork = [&](TIdComponent*, TWorkMode, int64_t count) {
    if (events.back() != "work") events.push_back("work");
    EXPECT_GT(count, last);
    last = count;
  };
  client.OnWorkEnd = [&](TIdComponent*, TWorkMode) { events.push_back("end"); };
  client.Send(message);
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "work", "end"}));
  // Composed a moment apart, the two texts differ at most in the Date's digits.
  EXPECT_EQ(size, static_cast<int64_t>(composed.size()));
  EXPECT_EQ(last, size);

  // A handler's exception leaves Send as it is, and no event follows it.
  events.clear();
  client.OnWork = [](TIdComponent*, TWorkMode, int64_t) { throw std::runtime_error("stop"); };
  EXPECT_THROW(client.Send(message), std::runtime_error);
  EXPECT_EQ(events, (std::vector<std::string>{"begin"}));
  const ScopedAntiFreezeHook closing([] { throw std::logic_error("closing"); });
  EXPECT_THROW(client.Send(message), std::logic_error);
}

}  // namespace
}  // namespace quibrel
