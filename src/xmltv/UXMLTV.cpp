// The writer's primitives: the declaration, start tags, empty elements, text and end tags.
#include "xmltv/UXMLTV.h"

#include "xmltv/xml_escape.h"

namespace quibrel {

const char* const TagNames[23] = {
    "tv",       "channel",     "display-name", "programme",   "title",  "sub-title",
    "desc",     "credits",     "director",     "actor",       "date",   "category",
    "length",   "episode-num", "video",        "colour",      "aspect", "previously-shown",
    "premiere", "subtitles",   "rating",       "star-rating", "value"};

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

// "\n" + indentation + "<" + name, the common opening of a start tag and an empty element.
std::string TagOpening(const std::string& indentation, TXMLTVTag tag) {
  std::string line;
  line.reserve(indentation.size() + 24);
  line += '\n';
  line += indentation;
  line += '<';
  line += TagNames[tag];
  return line;
}

}  // namespace

TXMLTV::TXMLTV(const std::string& FileName)
    : Stream(std::make_unique<TFileStream>(FileName, TFileMode::fmCreate)) {
  Write(kDeclaration);
}

TXMLTV::~TXMLTV() {
  if (abandoned_) return;  // the stream's own destructor writes out what was written so far
  try {
    while (!Tags.IsEmpty()) CloseTag();
  } catch (...) {
    // A write that fails now cannot be reported from a destructor; the file ends where it
    // stopped, and the stream still closes it.
  }
}

void TXMLTV::Write(std::string_view S) {
  if (!S.empty()) Stream->Write(S);
}

void TXMLTV::WriteText(std::string_view S) {
  EscapeXmlText(S, [this](std::string_view piece) { Stream->Write(piece); });
}

std::string TXMLTV::IndentString() const {
  return std::string(Indent > 0 ? static_cast<size_t>(Indent) : 0, ' ');
}

// Pushes first and takes the tag back if the write fails, so that Indent stays twice the number
// of open elements whatever happens.
void TXMLTV::Open(TXMLTVTag Tag, std::string Line) {
  Tags.Push(Tag);
  try {
    Write(Line);
  } catch (...) {
    Tags.Pop();
    throw;
  }
  LastOpenDepth = Tags.Count();
  IndentIn();
}

void TXMLTV::OpenTag(TXMLTVTag Tag) {
  std::string line = TagOpening(IndentString(), Tag);
  line += '>';
  Open(Tag, std::move(line));
}

void TXMLTV::OpenTagAttrs(TXMLTVTag Tag, const std::string& Attrs) {
  std::string line = TagOpening(IndentString(), Tag);
  line += ' ';
  line += Attrs;
  line += '>';
  Open(Tag, std::move(line));
}

void TXMLTV::EmptyTag(TXMLTVTag Tag) {
  std::string line = TagOpening(IndentString(), Tag);
  line += "/>";
  Write(line);
}

void TXMLTV::EmptyTagAttrs(TXMLTVTag Tag, const std::string& Attrs) {
  std::string line = TagOpening(IndentString(), Tag);
  line += ' ';
  line += Attrs;
  line += "/>";
  Write(line);
}

// The end tag stays on the line of the last start tag exactly when that start tag was the
// closing element's own, that is, when no child element was opened inside it.
void TXMLTV::CloseTag() {
  if (Tags.IsEmpty()) throw EXMLTVException("Can't close tag, no tags are open");
  const bool ownLine = Tags.Count() != LastOpenDepth;
  const TXMLTVTag tag = Tags.Pop();
  IndentOut();
  std::string text;
  if (ownLine) {
    text += '\n';
    text += IndentString();
  }
  text += "</";
  text += TagNames[tag];
  text += '>';
  Write(text);
}

}  // namespace quibrel
