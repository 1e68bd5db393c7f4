// The element operations: each checks where its element goes, closes what the new element ends,
// opens it with its attributes and writes its text, leaving it open. Attribute values are
// escaped as they fill the fixed templates.
#include <string>

#include "xmltv/UXMLTV.h"
#include "xmltv/xml_escape.h"

namespace quibrel {

// Children of channel and programme, at depth 3: everything deeper is closed first, and what
// was closed stays closed when the parent then turns out to be the wrong one.
void TXMLTV::EnterChildOf(TXMLTVTag parent, const char* message) {
  // Checked before anything is closed: with nothing or only tv open, the call raises and leaves
  // the stack as it was.
  if (Depth() < 2) throw EXMLTVException(message);
  while (Depth() > 2) CloseTag();
  // With tv, programme, credits and actor open, AddTitle closes actor and credits and passes here,
  // while AddDisplayName closes the same two and then raises, leaving programme on top.
  if (Tags.Top() != parent) throw EXMLTVException(message);
}

// Children of credits and video, at depth 4. When another child of programme is open, it is
// closed and a new parent is opened inside programme; anywhere else nothing is closed.
void TXMLTV::EnterGrandchildOf(TXMLTVTag parent, void (TXMLTV::*opener)(), const char* message) {
  // A child of programme must already be open: AddActor straight after AddProgramme finds depth 2
  // and raises, because credits is not opened on its behalf there.
  if (Depth() < 3) throw EXMLTVException(message);
  while (Depth() > 3) CloseTag();
  // A second actor joins the credits already open this way: closing the first one takes the depth
  // from 4 to 3, with credits on top.
  if (Tags.Top() == parent) return;
  // The depth is exactly 3 here, so Parent answers the second tag. An open title has programme
  // there and goes on; an open display-name has channel there, so the call raises and the
  // display-name stays open.
  if (Tags.Parent() != ttProgramme) throw EXMLTVException(message);
  // Leaves programme on top at depth 2, so the opener's own EnterChildOf check passes without
  // closing more; the opener then brings the depth back to 3 for the grandchild.
  CloseTag();
  (this->*opener)();
}

void TXMLTV::AddTV(const std::string& Date, const std::string& SourceInfoUrl,
                   const std::string& SourceInfoName, const std::string& GeneratorInfoName,
                   const std::string& GeneratorInfoUrl) {
  // Every other Add operation raises on an empty stack, so tv is the outermost element; the
  // closing loops in AddChannel and AddProgramme rely on finding it.
  if (!Tags.IsEmpty()) throw EXMLTVException("Cannot add a tv tag, it already exists");
  // The values fill the %s places in turn, so their order must match that of the attribute names.
  OpenTagAttrs(ttTV,
               FillAttributeTemplate(
                   "date=\"%s\" source-info-url=\"%s\" source-info-name=\"%s\" "
                   "generator-info-name=\"%s\" generator-info-url=\"%s\"",
                   {Date, SourceInfoUrl, SourceInfoName, GeneratorInfoName, GeneratorInfoUrl}));
}

void TXMLTV::AddChannel(const std::string& Id) {
  // Top answers ttNone on an empty stack, so without this check the loop below would reach
  // CloseTag and raise its message instead of this one.
  if (Tags.IsEmpty()) throw EXMLTVException("Cannot add a channel tag, open a tv tag first");
  while (Tags.Top() != ttTV) CloseTag();
  OpenTagAttrs(ttChannel, FillAttributeTemplate("id=\"%s\"", {Id}));
}

// Repeated calls give one channel several names: each closes the name before it and opens a
// sibling at depth 3.
void TXMLTV::AddDisplayName(const std::string& Name) {
  EnterChildOf(ttChannel, "Cannot add a display name tag, open a channel tag first");
  OpenTag(ttDisplayName);
  WriteText(Name);
}

void TXMLTV::AddProgramme(const std::string& Start, const std::string& Stop,
                          const std::string& Channel) {
  // The loop below ends an open channel or programme however deep its children go. No order
  // between channels and programmes is checked.
  if (Tags.IsEmpty()) throw EXMLTVException("Cannot add a program tag, open a tv tag first");
  while (Tags.Top() != ttTV) CloseTag();
  OpenTagAttrs(ttProgramme, FillAttributeTemplate("start=\"%s\" stop=\"%s\" channel=\"%s\"",
                                                  {Start, Stop, Channel}));
}

void TXMLTV::AddTitle(const std::string& Text) {
  EnterChildOf(ttProgramme, "Cannot add a title tag, open a program tag first");
  OpenTag(ttTitle);
  WriteText(Text);
}

void TXMLTV::AddSubTitle(const std::string& Text) {
  EnterChildOf(ttProgramme, "Cannot add a sub-title tag, open a program tag first");
  OpenTag(ttSubTitle);
  WriteText(Text);
}

void TXMLTV::AddDesc(const std::string& Text) {
  EnterChildOf(ttProgramme, "Cannot add a description tag, open a program tag first");
  OpenTag(ttDesc);
  WriteText(Text);
}

// Leaves credits open at depth 3 without text. It also serves as the opener for AddDirector and
// AddActor, and a second direct call starts a second credits element.
void TXMLTV::AddCredits() {
  EnterChildOf(ttProgramme, "Cannot add a credits tag, open a program tag first");
  OpenTag(ttCredits);
}

void TXMLTV::AddDirector(const std::string& Name) {
  EnterGrandchildOf(ttCredits, &TXMLTV::AddCredits,
                    "Cannot add a director tag, open a credits tag first");
  OpenTag(ttDirector);
  WriteText(Name);
}

void TXMLTV::AddActor(const std::string& Text) {
  EnterGrandchildOf(ttCredits, &TXMLTV::AddCredits,
                    "Cannot add an actor tag, open a credits tag first");
  OpenTag(ttActor);
  WriteText(Text);
}

void TXMLTV::AddDate(const std::string& Text) {
  EnterChildOf(ttProgramme, "Cannot add a date tag, open a program tag first");
  OpenTag(ttDate);
  WriteText(Text);
}

void TXMLTV::AddCategory(const std::string& Text) {
  EnterChildOf(ttProgramme, "Cannot add a category tag, open a program tag first");
  OpenTag(ttCategory);
  WriteText(Text);
}

void TXMLTV::AddLength(int32_t Value, const std::string& Units) {
  EnterChildOf(ttProgramme, "Cannot add a length tag, open a program tag first");
  OpenTagAttrs(ttLength, FillAttributeTemplate("units=\"%s\"", {Units}));
  // Zero and negative values are written as they come, with no range check.
  WriteText(std::to_string(Value));
}

void TXMLTV::AddEpisodeNum(const std::string& System, const std::string& Value) {
  EnterChildOf(ttProgramme, "Cannot add an episode number tag, open a program tag first");
  OpenTagAttrs(ttEpisodeNum, FillAttributeTemplate("system=\"%s\"", {System}));
  WriteText(Value);
}

void TXMLTV::AddVideo() {
  EnterChildOf(ttProgramme, "Cannot add a video tag, open a program tag first");
  OpenTag(ttVideo);
}

void TXMLTV::AddColour(const std::string& Value) {
  EnterGrandchildOf(ttVideo, &TXMLTV::AddVideo, "Cannot add a coulour tag, open a video tag first");
  OpenTag(ttColour);
  WriteText(Value);
}

// After AddColour this closes only the colour and joins the same video; after AddTitle it closes
// the title and starts a new video.
void TXMLTV::AddAspect(const std::string& Value) {
  EnterGrandchildOf(ttVideo, &TXMLTV::AddVideo, "Cannot add an aspect tag, open a video tag first");
  OpenTag(ttAspect);
  WriteText(Value);
}

// An empty element never enters the tag stack, so programme stays on top at depth 2. An AddActor
// right after it therefore raises until AddCredits is called.
void TXMLTV::AddPreviouslyShown() {
  EnterChildOf(ttProgramme, "Cannot add a previously shown tag, open a program tag first");
  EmptyTag(ttPreviouslyShown);
}

void TXMLTV::AddPremiere(const std::string& Text) {
  EnterChildOf(ttProgramme, "Cannot add a premiere tag, open a program tag first");
  OpenTag(ttPremiere);
  WriteText(Text);
}

void TXMLTV::AddSubtitles(const std::string& Kind) {
  EnterChildOf(ttProgramme, "Cannot add a sub titles tag, open a program tag first");
  EmptyTagAttrs(ttSubtitles, FillAttributeTemplate("type=\"%s\"", {Kind}));
}

void TXMLTV::AddRating(const std::string& System, const std::string& Value) {
  EnterChildOf(ttProgramme, "Cannot add a rating tag, open a program tag first");
  OpenTagAttrs(ttRating, FillAttributeTemplate("system=\"%s\"", {System}));
  // Opened directly, without a check, because rating was just placed on top. Both stay open at
  // depths 3 and 4, and the next child of programme closes value first, then rating.
  OpenTag(ttValue);
  WriteText(Value);
}

void TXMLTV::AddStarRating(const std::string& Value) {
  EnterChildOf(ttProgramme, "Cannot add a rating tag, open a program tag first");
  OpenTag(ttStarRating);
  OpenTag(ttValue);
  WriteText(Value);
}

}  // namespace quibrel
