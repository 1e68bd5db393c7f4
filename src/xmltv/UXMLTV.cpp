// The writer's primitives: the declaration, start tags, empty elements, text and end tags.
#include "xmltv/UXMLTV.h"

#include <algorithm>
#include <array>

#include "xmltv/xml_escape.h"

namespace quibrel {

const char* const TagNames[23] = {
    "tv",       "channel",     "display-name", "programme",   "title",  "sub-title",
    "desc",     "credits",     "director",     "actor",       "date",   "category",
    "length",   "episode-num", "video",        "colour",      "aspect", "previously-shown",
    "premiere", "subtitles",   "rating",       "star-rating", "value"};

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

// Indentation is written from this run of blanks, in slices.
constexpr std::string_view kBlanks =
    "                                                                ";

std::string_view TagName(TXMLTVTag tag) {
  static const auto kNames = [] {
    std::array<std::string_view, 23> names;
    for (size_t i = 0; i < names.size(); ++i) names[i] = TagNames[i];
    return names;
  }();
  return kNames[tag];
}

}  // namespace

TXMLTV::TXMLTV(const std::string& FileName)
    : Stream(std::make_unique<TFileStream>(FileName, TFileMode::fmReplace)) {
  Write(kDeclaration);
}

// A stream released before its Close drops what was written, and the file stays as it was.
TXMLTV::~TXMLTV() = default;

void TXMLTV::Finish() {
  while (!Tags.IsEmpty()) CloseTag();
  Stream->Close();
}

void TXMLTV::Write(std::string_view S) {
  if (!S.empty()) Stream->Write(S);
}

void TXMLTV::WriteText(std::string_view S) {
  EscapeXmlText(S, [this](std::string_view piece) { Stream->Write(piece); });
}

void TXMLTV::WriteIndent() {
  for (size_t left = Indent > 0 ? static_cast<size_t>(Indent) : 0; left > 0;) {
    const size_t slice = std::min(left, kBlanks.size());
    Write(kBlanks.substr(0, slice));
    left -= slice;
  }
}

void TXMLTV::WriteTagOpening(TXMLTVTag tag, const std::string* attrs) {
  Write("\n");
  WriteIndent();
  Write("<");
  Write(TagName(tag));
  if (attrs != nullptr) {
    Write(" ");
    Write(*attrs);
  }
}

// Pushes first and takes the tag back if the write fails, so that Indent stays twice the number
// of open elements whatever happens.
void TXMLTV::Open(TXMLTVTag tag, const std::string* attrs) {
  Tags.Push(tag);
  try {
    WriteTagOpening(tag, attrs);
    Write(">");
  } catch (...) {
    Tags.Pop();
    throw;
  }
  LastOpenDepth = Tags.Count();
  IndentIn();
}

void TXMLTV::OpenTag(TXMLTVTag Tag) {
  Open(Tag, nullptr);
}

void TXMLTV::OpenTagAttrs(TXMLTVTag Tag, const std::string& Attrs) {
  Open(Tag, &Attrs);
}

void TXMLTV::EmptyTag(TXMLTVTag Tag) {
  WriteTagOpening(Tag, nullptr);
  Write("/>");
}

void TXMLTV::EmptyTagAttrs(TXMLTVTag Tag, const std::string& Attrs) {
  WriteTagOpening(Tag, &Attrs);
  Write("/>");
}

// The end tag stays on the line of the last start tag exactly when that start tag was the
// closing element's own, that is, when no child element was opened inside it.
void TXMLTV::CloseTag() {
  if (Tags.IsEmpty()) throw EXMLTVException("Can't close tag, no tags are open");
  const bool ownLine = Tags.Count() != LastOpenDepth;
  const TXMLTVTag tag = Tags.Pop();
  IndentOut();
  if (ownLine) {
    Write("\n");
    WriteIndent();
  }
  Write("</");
  Write(TagName(tag));
  Write(">");
}

}  // namespace quibrel
