// TXMLTV: writes one XMLTV document element by element, in one forward pass, into one file.
//
// The open elements are kept on a stack of tag numbers (TTagStack); each element is indented by
// two blanks per level, a line feed comes before every start tag and empty element, and an end
// tag stays on its start tag's line exactly when no child element was opened inside it. Each
// Add* operation checks that its element is added in the right place, closes the elements the
// new one ends, opens it and writes its text, leaving it open; misuse raises EXMLTVException and
// leaves the writer usable. Element text and attribute values are escaped (see
// xmltv/xml_escape.h), so the document stays well-formed whatever the listing text holds.
//
// The writer owns its file stream and its tag stack and keeps nothing of the document but the
// open elements: every piece goes to the stream as soon as it is formed. The stream writes into
// a new file beside the output file, which replaces the output file only when the caller says
// the document is whole: Finish closes every open element and then puts the document in place.
// Publishing is that decision alone: a writer released without Finish (after a failure, or while
// an exception unwinds past it) puts nothing in place and takes its part away, so the previous
// file stays exactly as it was. One writer writes one document on one thread; it is not
// re-entered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/object.h"
#include "support/stacks.h"

namespace quibrel {

QUIBREL_DECLARE_EXCEPTION(EXMLTVException, Exception);

enum TXMLTVTag : uint8_t {
  ttTV,
  ttChannel,
  ttDisplayName,
  ttProgramme,
  ttTitle,
  ttSubTitle,
  ttDesc,
  ttCredits,
  ttDirector,
  ttActor,
  ttDate,
  ttCategory,
  ttLength,
  ttEpisodeNum,
  ttVideo,
  ttColour,
  ttAspect,
  ttPreviouslyShown,
  ttPremiere,
  ttSubtitles,
  ttRating,
  ttStarRating,
  ttValue,
  ttNone
};

// The element names, indexed by ttTV to ttValue; ttNone has no name.
extern const char* const TagNames[23];

// TTagStack: the open elements, one tag per one-byte memory block on a TStack, the outermost at
// the bottom. The TStack is held rather than inherited because its virtual Pop answers an
// untyped item, and a Pop answering a tag cannot be declared beside it in a derived class.
class TTagStack {
 public:
  void Push(TXMLTVTag Tag);
  TXMLTVTag Pop();  // removes and answers the top tag; ttNone when the stack is empty
  TXMLTVTag Top();  // the top tag, left in place; ttNone when the stack is empty
  // The tag directly below the top when more than two tags are on the stack, else ttNone.
  TXMLTVTag Parent();
  bool IsEmpty() const { return cells_.IsEmpty(); }
  int32_t Count() const { return cells_.Count(); }

 private:
  TStack cells_;
};

class TXMLTV : public TObject {
 public:
  // Starts the document that will replace FileName (or create it) and writes the XML
  // declaration. A file that cannot be created beside FileName raises EFCreateError; no writer
  // is made then.
  explicit TXMLTV(const std::string& FileName);
  // Without Finish, removes the part written and leaves the file as it was.
  ~TXMLTV() override;
  TXMLTV(const TXMLTV&) = delete;
  TXMLTV& operator=(const TXMLTV&) = delete;

  // Closes every open element and the file and puts the document in place, raising when the
  // last bytes cannot be written, so a full disk at the very end is reported rather than
  // passing for success (the previous file then stays). Nothing can be added afterwards.
  void Finish();

  void AddTV(const std::string& Date, const std::string& SourceInfoUrl,
             const std::string& SourceInfoName, const std::string& GeneratorInfoName,
             const std::string& GeneratorInfoUrl);
  void AddChannel(const std::string& Id);
  void AddDisplayName(const std::string& Name);
  void AddProgramme(const std::string& Start, const std::string& Stop, const std::string& Channel);
  void AddTitle(const std::string& Text);
  void AddSubTitle(const std::string& Text);
  void AddDesc(const std::string& Text);
  void AddCredits();
  void AddDirector(const std::string& Name);
  void AddActor(const std::string& Text);
  void AddDate(const std::string& Text);
  void AddCategory(const std::string& Text);
  void AddLength(int32_t Value, const std::string& Units);
  void AddEpisodeNum(const std::string& System, const std::string& Value);
  void AddVideo();
  void AddColour(const std::string& Value);
  void AddAspect(const std::string& Value);
  void AddPreviouslyShown();
  void AddPremiere(const std::string& Text);
  void AddSubtitles(const std::string& Kind);
  void AddRating(const std::string& System, const std::string& Value);
  void AddStarRating(const std::string& Value);

  // The number of open elements.
  int32_t Depth() const { return Tags.Count(); }

 protected:
  // The primitives. Attrs is complete attribute text whose values are already escaped.
  void Write(std::string_view S);
  void WriteText(std::string_view S);
  void IndentIn() { Indent += 2; }
  void IndentOut() { Indent -= 2; }
  // Writes Indent blanks; the indentation goes to the file without being collected first.
  void WriteIndent();
  void OpenTag(TXMLTVTag Tag);
  void OpenTagAttrs(TXMLTVTag Tag, const std::string& Attrs);
  void EmptyTag(TXMLTVTag Tag);
  void EmptyTagAttrs(TXMLTVTag Tag, const std::string& Attrs);
  void CloseTag();

 private:
  // A line feed, the indentation, "<" and the element name, then `attrs` (if any) after a blank.
  void WriteTagOpening(TXMLTVTag tag, const std::string* attrs);
  void Open(TXMLTVTag tag, const std::string* attrs);
  // Readies the stack for a child of `parent` (a child of channel or programme); raises
  // `message`.
  void EnterChildOf(TXMLTVTag parent, const char* message);
  // The same for a child of credits or video, opened with `opener` inside programme when needed.
  void EnterGrandchildOf(TXMLTVTag parent, void (TXMLTV::*opener)(), const char* message);

  std::unique_ptr<TFileStream> Stream;
  int32_t Indent = 0;
  TTagStack Tags;
  int32_t LastOpenDepth = 0;
};

}  // namespace quibrel
