// TXMLTV: writes one XMLTV document element by element, in one forward pass, into one file.
//
// The open elements are kept on a stack of tag numbers (TTagStack); each element is indented by
// two blanks per level, a line feed comes before every start tag and empty element, and an end
// tag stays on its start tag's line exactly when no child element was opened inside it. Each
// Add* operation checks that its element is added in the right place, closes the elements the
// new one ends, opens it and writes its text, leaving it open; misuse raises EXMLTVException.
// Element text and attribute values are escaped (see xmltv/xml_escape.h), so the document stays
// well-formed whatever the listing text holds. Releasing the writer closes every open element
// and the file; a writer abandoned after a failure (Abandon) closes the file only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "support/stacks.h"

namespace quibrel {

QUIBREL_DECLARE_EXCEPTION(EXMLTVException, Exception);

enum TXMLTVTag : uint8_t {
  ttTV, ttChannel, ttDisplayName, ttProgramme, ttTitle, ttSubTitle, ttDesc, ttCredits,
  ttDirector, ttActor, ttDate, ttCategory, ttLength, ttEpisodeNum, ttVideo, ttColour, ttAspect,
  ttPreviouslyShown, ttPremiere, ttSubtitles, ttRating, ttStarRating, ttValue, ttNone
};

extern const char* const TagNames[23];

class TTagStack : public TStack {
 public:
  void Push(TXMLTVTag Tag);
  TXMLTVTag Pop();
  TXMLTVTag Top();
  TXMLTVTag Parent();
  bool IsEmpty() const { return TStack::IsEmpty(); }

 private:
  using TStack::Pop;
  using TStack::Push;
};

class TXMLTV : public TObject {
 public:
  explicit TXMLTV(const std::string& FileName);
  ~TXMLTV() override;

  // After a failure: release without closing the open elements, so the file ends where the
  // failure struck.
  void Abandon();

  void AddTV(const std::string& Date, const std::string& SourceInfoUrl,
             const std::string& SourceInfoName, const std::string& GeneratorInfoName,
             const std::string& GeneratorInfoUrl);
  void AddChannel(const std::string& Id);
  void AddDisplayName(const std::string& Name);
  void AddProgramme(const std::string& Start, const std::string& Stop,
                    const std::string& Channel);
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

  int32_t Depth() const { return Tags.Count(); }

 protected:
  void Write(const std::string& S);
  void WriteText(const std::string& S);
  void IndentIn() { Indent += 2; }
  void IndentOut() { Indent -= 2; }
  std::string IndentString() const;
  void OpenTag(TXMLTVTag Tag);
  void OpenTagAttrs(TXMLTVTag Tag, const std::string& Attrs);
  void EmptyTag(TXMLTVTag Tag);
  void EmptyTagAttrs(TXMLTVTag Tag, const std::string& Attrs);
  void CloseTag();

 private:
  std::unique_ptr<TFileStream> Stream;
  int32_t Indent = 0;
  TTagStack Tags;
  int32_t LastOpenDepth = 0;
  bool abandoned_ = false;
};

}  // namespace quibrel
