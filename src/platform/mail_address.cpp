// Reading the address list of a message: its entries, and each entry's address and display
// name, as RFC 5322 writes them in an address field. Declared in smtp_client.h.
//
// An entry is a display name with an address in angle brackets, a bare address, or either with
// comments in parentheses; a comment after a bare address is its display name. The parse is
// strict where a wrong guess would send the mail elsewhere: anything that is not plainly one
// address is refused rather than mended, and so is a display name that holds, outside quotes
// and comments, a character that delimits an address ('@', ':', '<' and the other specials):
// "a@b.example RCPT TO:<c@d.example>" is no name for c@d.example. Control characters, line breaks
// among them, are dropped before anything else, as they always were, so no entry can add a header
// line or a command.
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"
#include "platform/mail_header.h"
#include "platform/smtp_client.h"

namespace quibrel {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The text without the blanks at either end.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A character of an address as it may go between angle brackets and onto the envelope: printable
// ASCII without blanks and without the characters that delimit or quote in an address field.
bool IsAddressChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte <= 0x20 || byte >= 0x7f) return false;
  return std::string_view("<>()[]\\,;:\"").find(c) == std::string_view::npos;
}

// A character that an unquoted display name may not hold: RFC 5322's specials, which delimit
// the parts of an address, except the dot, which names have ("Joe Q. Bloggs") and the obsolete
// phrase syntax allows.
bool IsPhraseSpecial(char c) {
  return std::string_view("()<>[]:;@\\,\"").find(c) != std::string_view::npos;
}

// local@domain with both parts present and nothing but address characters.
bool IsPlainAddress(std::string_view text) {
  const size_t at = text.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == text.size()) return false;
  for (char c : text) {
    if (!IsAddressChar(c)) return false;
  }
  return true;
}

std::string WithoutControls(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (!IsMailControl(c)) kept += c;
  }
  return kept;
}

[[noreturn]] void NotAnAddress(std::string_view entry) {
  throw EIdException("\"" + MailHeaderText(entry) + "\" is not an e-mail address");
}

// The pieces of one entry, read left to right.
struct EntryParts {
  std::vector<std::string> words;     // the phrase before an angle address, or the bare address
  std::vector<std::string> comments;  // the text of every comment
  bool hasAngle = false;
  std::string angle;  // what stood between the angle brackets
  bool quotedWord = false;
  bool unquotedSpecial = false;  // a word holds a phrase special outside quotes
};

// Reads a quoted string or a comment that starts at text[at]; at ends after its closing
// character. Backslash quotes the next character; comments nest.
bool ReadDelimited(std::string_view text, size_t& at, std::string& content) {
  const char open = text[at];
  const char close = open == '"' ? '"' : ')';
  int depth = 1;
  for (++at; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\\' && at + 1 < text.size()) {
      content += text[++at];
    } else if (open == '(' && c == '(') {
      ++depth;
      content += c;
    } else if (c == close && --depth == 0) {
      ++at;
      return true;
    } else {
      content += c;
    }
  }
  return false;
}

EntryParts Split(std::string_view entry) {
  EntryParts parts;
  std::string word;
  bool wordQuoted = false;
  auto endWord = [&] {
    if (!word.empty() || wordQuoted) parts.words.push_back(word);
    parts.quotedWord = parts.quotedWord || wordQuoted;
    word.clear();
    wordQuoted = false;
  };
  size_t at = 0;
  while (at < entry.size()) {
    const char c = entry[at];
    if (IsBlank(c)) {
      endWord();
      ++at;
    } else if (c == '"') {
      if (parts.hasAngle) NotAnAddress(entry);
      std::string content;
      if (!ReadDelimited(entry, at, content)) NotAnAddress(entry);
      word += content;
      wordQuoted = true;
    } else if (c == '(') {
      endWord();
      std::string content;
      if (!ReadDelimited(entry, at, content)) NotAnAddress(entry);
      parts.comments.push_back(content);
    } else if (c == '<') {
      endWord();
      const size_t close = entry.find('>', at);
      if (parts.hasAngle || close == std::string_view::npos) NotAnAddress(entry);
      parts.hasAngle = true;
      parts.angle = entry.substr(at + 1, close - at - 1);
      at = close + 1;
    } else {
      // After the angle address only comments and blanks may follow.
      if (parts.hasAngle || c == '>') NotAnAddress(entry);
      parts.unquotedSpecial = parts.unquotedSpecial || IsPhraseSpecial(c);
      word += c;
      ++at;
    }
  }
  endWord();
  return parts;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) {
    const std::string_view part = TrimBlanks(text);
    if (part.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += part;
  }
  return joined;
}

}  // namespace

std::vector<std::string> SplitAddressList(const std::string& list) {
  std::vector<std::string> entries;
  std::string entry;
  bool quoted = false;
  bool angle = false;
  int commentDepth = 0;
  auto endEntry = [&] {
    const size_t first = entry.find_first_not_of(" \t\r\n");
    if (first != std::string::npos) {
      const size_t last = entry.find_last_not_of(" \t\r\n");
      entries.push_back(entry.substr(first, last - first + 1));
    }
    entry.clear();
  };
  for (size_t i = 0; i < list.size(); ++i) {
    const char c = list[i];
    if (c == ',' && !quoted && !angle && commentDepth == 0) {
      endEntry();
      continue;
    }
    entry += c;
    if ((quoted || commentDepth > 0) && c == '\\' && i + 1 < list.size()) {
      entry += list[++i];
    } else if (quoted) {
      quoted = c != '"';
    } else if (c == '(') {
      ++commentDepth;
    } else if (c == ')' && commentDepth > 0) {
      --commentDepth;
    } else if (commentDepth == 0 && c == '"') {
      quoted = true;
    } else if (commentDepth == 0 && c == '<') {
      angle = true;
    } else if (commentDepth == 0 && c == '>') {
      angle = false;
    }
  }
  endEntry();
  return entries;
}

TIdEMailAddressItem ParseMailAddress(std::string_view entry) {
  const std::string text = WithoutControls(entry);
  const EntryParts parts = Split(text);
  TIdEMailAddressItem item;
  if (parts.hasAngle) {
    // The words before the angle address are its display name: a phrase.
    if (parts.unquotedSpecial) NotAnAddress(entry);
    item.Address = TrimBlanks(parts.angle);
    item.Name = parts.words.empty() ? Joined(parts.comments) : Joined(parts.words);
  } else {
    // A bare address is one word; a quoted or blank-separated phrase without angle brackets is
    // a name that lost its address.
    if (parts.words.size() != 1 || parts.quotedWord) NotAnAddress(entry);
    item.Address = parts.words.front();
    item.Name = Joined(parts.comments);
  }
  if (!IsPlainAddress(item.Address)) NotAnAddress(entry);
  return item;
}

}  // namespace quibrel
