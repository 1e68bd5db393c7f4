/*
 * Checks how a mail becomes text: the escapers for header fields, the splitting of address lists,
 * and ComposeMessage, which puts sender, recipients, subject, body and attachments together. Date
 * and boundary are passed in and the zone is set through TZ where the date is compared, so whole
 * messages can be compared with literals. The remaining tests put line breaks into the fields,
 * overlong lines into the body and a missing file into the attachments. No server is involved.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "common/temp_dir.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/mail_header.h"
#include "platform/smtp_client.h"

namespace quibrel {
namespace {

// Runs a test in a fixed time zone and restores the one before.
class ScopedTimeZone {
 public:
  // The constructor changes the environment of the whole process, so the object must live as long
  // as the code that relies on the zone.
  explicit ScopedTimeZone(const char* zone) {
    // The old value is copied because the pointer from getenv may no longer be valid after setenv.
    if (const char* old = getenv("TZ")) previous_ = old, hadOne_ = true;
    setenv("TZ", zone, 1);
    // tzset makes the C library take up the changed TZ for its local time conversions.
    tzset();
  }
  ~ScopedTimeZone() {
    if (hadOne_) {
      setenv("TZ", previous_.c_str(), 1);
    } else {
      // A variable that was not set is removed again, because an empty TZ does not mean the same
      // as none.
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string previous_;
  bool hadOne_ = false;
};

// A complete message without attachments, which each test changes in the fields it is about.
TIdMessage LogMessage() {
  TIdMessage message;
  message.From = {"grabber@example.com", "Quibrel"};
  message.Recipients = "grabber@example.com";
  message.Subject = "XMLTV Results";
  message.Body = {"Quibrel Log:", "12:00:01 Grab started"};
  return message;
}

TEST(MailHeaderTest, EscapersKeepLineBreaksAndQuotesOutOfHeaders) {
  struct Case {
    std::string input, text, quoted, address;
  };
  // For texts and quoted strings, a run of line breaks becomes one blank, NUL, BEL and DEL become
  // a blank each, and tabs and bytes above 127 stay. Quoting also puts a backslash before quotes
  // and backslashes. The address form drops blanks, control characters and angle brackets, so
  // nothing in it can close the brackets around an address. The length 12 is given because the
  // text contains a NUL, and the literal is split because "de" after \x07 would be read as more
  // hex digits.
  const Case cases[] = {
      {"plain", "plain", "\"plain\"", "plain"},
      {"x\r\nBcc: victim@example.com", "x Bcc: victim@example.com", "\"x Bcc: victim@example.com\"",
       "xBcc:victim@example.com"},
      {"a\n\n\rb\rc", "a b c", "\"a b c\"", "abc"},
      {"tab\there", "tab\there", "\"tab\there\"", "tabhere"},
      {std::string("nul\0bel\x07"
                   "del\x7f",
                   12),
       "nul bel del ", "\"nul bel del \"", "nulbeldel"},
      {"say \"hi\" \\o/", "say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\"", "say\"hi\"\\o/"},
      {"a@b>\r\nRCPT TO:<c@d", "a@b> RCPT TO:<c@d", "\"a@b> RCPT TO:<c@d\"", "a@bRCPTTO:c@d"},
      {"caf\xe9", "caf\xe9", "\"caf\xe9\"", "caf\xe9"},
      {"", "", "\"\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(MailHeaderText(c.input), c.text);
    EXPECT_EQ(MailQuotedString(c.input), c.quoted);
    EXPECT_EQ(MailAddressText(c.input), c.address);
  }
}

TEST(MailComposeTest, SplitsAddressLists) {
  // Blanks and tabs around an entry are trimmed, and empty entries, such as the one between two
  // commas, are dropped.
  EXPECT_EQ(SplitAddressList(" a@b.example , ,\tc@d.example,"),
            (std::vector<std::string>{"a@b.example", "c@d.example"}));
  EXPECT_EQ(SplitAddressList("only@example.com"), (std::vector<std::string>{"only@example.com"}));
  // A comma inside a quoted name, a comment or angle brackets separates nothing.
  EXPECT_EQ(SplitAddressList("\"Bloggs, Joe\" <j@x.example>, k@x.example (K, Jr), <l,m@x>"),
            (std::vector<std::string>{"\"Bloggs, Joe\" <j@x.example>", "k@x.example (K, Jr)",
                                      "<l,m@x>"}));
  EXPECT_TRUE(SplitAddressList(" , ").empty());
  EXPECT_TRUE(SplitAddressList("").empty());
}

TEST(MailComposeTest, PlainMessageWithLocalDate) {
  ScopedTimeZone zone("Europe/London");
  TIdMessage message = LogMessage();
  message.Recipients = "a@b.example, c@d.example";
  // July falls in British summer time, so the offset is +0100, and the January message below gets
  // +0000. The hour stays as passed in, since it already is local time. A message without
  // attachments is a single part and does not use the boundary.
  EXPECT_EQ(ComposeMessage(message, EncodeDateTime(2025, 7, 4, 14, 5, 9, 0), "unused"),
            "From: \"Quibrel\" <grabber@example.com>\r\n"
            "To: a@b.example, c@d.example\r\n"
            "Subject: XMLTV Results\r\n"
            "Date: Fri, 04 Jul 2025 14:05:09 +0100\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=ISO-8859-1\r\n"
            "Content-Transfer-Encoding: 8bit\r\n"
            "\r\n"
            "Quibrel Log:\r\n"
            "12:00:01 Grab started\r\n");
  const std::string winter = ComposeMessage(message, EncodeDateTime(2025, 1, 5, 9, 0, 0, 0), "");
  EXPECT_NE(winter.find("Date: Sun, 05 Jan 2025 09:00:00 +0000\r\n"), std::string::npos);
}

TEST(MailComposeTest, MultipartMessageWithAttachment) {
  ScopedTimeZone zone("UTC");
  testing::TempDir dir;
  dir.Write("a \"b\".xml", "abc\n");
  TIdMessage message = LogMessage();
  message.Attachments = {dir.File("a \"b\".xml")};
  // With an attachment the text moves into a first part with its own headers, and the file follows
  // as base64: the four bytes "abc" and LF give YWJjCg==. Only the file's name is sent, not its
  // directory, and the quotes in it are escaped in both places. The boundary with two trailing
  // hyphens ends the message.
  EXPECT_EQ(ComposeMessage(message, EncodeDateTime(2025, 3, 4, 14, 5, 9, 0), "=_b1"),
            "From: \"Quibrel\" <grabber@example.com>\r\n"
            "To: grabber@example.com\r\n"
            "Subject: XMLTV Results\r\n"
            "Date: Tue, 04 Mar 2025 14:05:09 +0000\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed; boundary=\"=_b1\"\r\n"
            "\r\n"
            "This is a multi-part message in MIME format.\r\n"
            "\r\n"
            "--=_b1\r\n"
            "Content-Type: text/plain; charset=ISO-8859-1\r\n"
            "Content-Transfer-Encoding: 8bit\r\n"
            "\r\n"
            "Quibrel Log:\r\n"
            "12:00:01 Grab started\r\n"
            "\r\n"
            "--=_b1\r\n"
            "Content-Type: application/octet-stream; name=\"a \\\"b\\\".xml\"\r\n"
            "Content-Transfer-Encoding: base64\r\n"
            "Content-Disposition: attachment; filename=\"a \\\"b\\\".xml\"\r\n"
            "\r\n"
            "YWJjCg==\r\n"
            "\r\n"
            "--=_b1--\r\n");
}

TEST(MailComposeTest, NoFieldCanAddAHeaderLine) {
  testing::TempDir dir;
  dir.Write("x.xml", "x");
  TIdMessage message;
  message.From = {"a@b.example", "Q\"\r\nBcc: n@evil.example"};
  // The breaks sit once inside a quoted name and once inside a comment, two places where the list
  // parser has to carry text along.
  message.Recipients =
      "\"c\r\nBcc: r@evil.example\" <c@d.example>, d@e.example (x\r\nBcc: t@evil.example)";
  message.Subject = "XMLTV\r\nBcc: s@evil.example\r\n\r\nforged body";
  message.Attachments = {dir.File("x.xml")};
  // The second boundary contains a line break itself, since it is written into a header too.
  for (const std::string boundary : {"=_b", "b\r\nBcc: b@evil.example"}) {
    const std::string text = ComposeMessage(message, EncodeDate(2025, 1, 1), boundary);
    SCOPED_TRACE(text);
    // The words may stay inside another field's line; only at the start of a line would they form
    // a header of their own.
    EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
    EXPECT_EQ(text.find("\r\nforged body"), std::string::npos);
    EXPECT_NE(text.find("Subject: XMLTV Bcc: s@evil.example forged body\r\n"), std::string::npos);
    // Every line break is a CR LF pair.
    for (size_t i = 0; i < text.size(); ++i) {
      // Both directions are checked, so neither a lone LF nor a lone CR gets through, at the very
      // start or end of the text either.
      if (text[i] == '\n') {
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << i;
      }
      if (text[i] == '\r') {
        ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << i;
      }
    }
  }
  // An address with a header line after it is no address at all once the line break is gone:
  // the message is refused as a whole.
  for (const auto& [from, to] : {std::pair{"a@b.example\r\nBcc: f@evil.example", "c@d.example"},
                                 std::pair{"a@b.example", "c@d.example\nBcc: r@evil.example"}}) {
    // The break is tried in the sender and in the recipients separately, each time with the other
    // side valid, so that either one alone must cause the refusal.
    message.From.Address = from;
    message.Recipients = to;
    EXPECT_THROW(ComposeMessage(message, EncodeDate(2025, 1, 1), "=_b"), EIdException);
  }
}

TEST(MailComposeTest, BodyLinesStayWithinSmtpLimitsAndBytesPassUnchanged) {
  TIdMessage message = LogMessage();
  const std::string longLine(1000, 'x');
  message.Body = {"one\ntwo\r\nthree\rfour", longLine, "", "\xe9\xff\x80"};
  const std::string text = ComposeMessage(message, EncodeDate(2025, 1, 1), "");
  // The first empty line ends the headers, and the 4 skips its two CR LF pairs.
  const std::string body = text.substr(text.find("\r\n\r\n") + 4);
  // A body entry that contains breaks becomes several lines, whichever kind of break it uses. The
  // line of 1000 characters is cut after 998, the most that SMTP mail allows before the CR LF, and
  // the other 2 go on a line of their own. An empty entry stays an empty line.
  EXPECT_EQ(body, "one\r\ntwo\r\nthree\r\nfour\r\n" + std::string(998, 'x') + "\r\nxx\r\n\r\n" +
                      "\xe9\xff\x80\r\n");
}

TEST(MailComposeTest, VanishedAttachmentRaisesFileOpenError) {
  testing::TempDir dir;
  TIdMessage message = LogMessage();
  message.Attachments = {dir.File("gone.xml")};
  // Attachments are read while the message is composed, so a file that has gone by then fails the
  // whole message instead of leaving out a part.
  EXPECT_THROW(ComposeMessage(message, EncodeDate(2025, 1, 1), "=_b"), EFOpenError);
}

}  // namespace
}  // namespace quibrel
