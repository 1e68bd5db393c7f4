// The reading of one address-list entry: its address and display name, and the entries it
// refuses because they hold no single plain address or a name that is not a phrase.
#include <gtest/gtest.h>

#include <string>

#include "platform/exceptions.h"
#include "platform/mail_header.h"
#include "platform/smtp_client.h"

namespace quibrel {
namespace {

// An unquoted display name is a phrase of atoms: the characters that delimit an address ('@',
// ':', '<' and the other specials) may stand in it only inside quotes or a comment, so a name
// can never pass for an address or a command.
TEST(MailAddressTest, AnUnquotedNameWithAnAddressCharacterIsRefused) {
  for (const char* entry : {
           "a@b.example RCPT TO:<evil@x.example>",
           "a@b.example\rRCPT TO:<evil@x.example>",
           "a@b.example <evil@x.example>",
           "Joe: <joe@x.org>",
           "To:Joe <joe@x.org>",
           "Joe;Ann <joe@x.org>",
           "Joe [work] <joe@x.org>",
           "Joe\\ Bloggs <joe@x.org>",
           "Joe <Ann <joe@x.org>",
           "Joe \"Q\"@x <joe@x.org>",
       }) {
    SCOPED_TRACE(entry);
    try {
      const TIdEMailAddressItem item = ParseMailAddress(entry);
      ADD_FAILURE() << "accepted: address \"" << item.Address << "\", name \"" << item.Name << "\"";
    } catch (const EIdException& error) {
      // The entry as the message names it: a line break shows as a blank.
      EXPECT_EQ(error.Message(), "\"" + MailHeaderText(entry) + "\" is not an e-mail address");
    }
  }
}

// Inside quotes or a comment a name may hold every one of those characters, and an unquoted
// one keeps the dots, apostrophes and 8-bit letters that real names have.
TEST(MailAddressTest, AQuotedNameOrACommentMayHoldAddressCharacters) {
  struct Case {
    const char* entry;
    const char* address;
    const char* name;
  };
  const Case cases[] = {
      {"\"a@b.example RCPT TO:<evil@x.example>\" <joe@x.org>", "joe@x.org",
       "a@b.example RCPT TO:<evil@x.example>"},
      {"\"Bloggs; Joe [work]\" <joe@x.org>", "joe@x.org", "Bloggs; Joe [work]"},
      {"Joe \"<at>@home:\" Bloggs <joe@x.org>", "joe@x.org", "Joe <at>@home: Bloggs"},
      {"(a@b: <c>) <joe@x.org>", "joe@x.org", "a@b: <c>"},
      {"joe@x.org (RCPT TO:<evil@x.example>)", "joe@x.org", "RCPT TO:<evil@x.example>"},
      {"Joe Q. Bloggs <joe@x.org>", "joe@x.org", "Joe Q. Bloggs"},
      {"O'Brien-Smith <ob@x.org>", "ob@x.org", "O'Brien-Smith"},
      {"caf\xe9 <joe@x.org>", "joe@x.org", "caf\xe9"},
      {"joe@x.org", "joe@x.org", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const TIdEMailAddressItem item = ParseMailAddress(c.entry);
    EXPECT_EQ(item.Address, c.address);
    EXPECT_EQ(item.Name, c.name);
  }
}

}  // namespace
}  // namespace quibrel
