// WriteXML: the programmes of one grab as the XMLTV output file.
//
// The head names every selected channel; then each programme is written in list order, its texts
// shaped by the user's output options (stars, film prefixes, years, episode numbers, the actor
// template) and its listing flags turned into elements. Programmes are completed in place: the
// zone flag the parser left open is decided from the start time, Title and Description end up
// holding the texts written, and the cast list is released once the credits are out.
//
// Nothing is caught here. A failure ends the write at once and reaches the grab; the writer is
// then released unfinished, and only Finish publishes, so nothing partial is ever published: the
// document is written beside the output file and replaces it only once it is whole, and the
// previous output file stays exactly as it was otherwise (two grabs that overlap each publish a
// whole document, the later one last). Bar 2 counts programmes and is reported every 16 programmes,
// and once more at the end; every report may let GUI events run, but nothing here reads the cancel
// request.
#include <cstdint>
#include <string>

#include "engine/UQBL.h"
#include "platform/clock.h"
#include "platform/int_conv.h"
#include "support/StringUtils.h"
#include "xmltv/UXMLTV.h"

namespace quibrel {
namespace {

constexpr int32_t kProgressEvery = 16;

bool IsToBeAnnounced(const TProgram& prog) {
  return prog.Title == "Film To Be Announced" || prog.Title == "To Be Announced" ||
         prog.Category == "TBA";
}

std::string TitleText(const TQBLGrabber& g, const TProgram& prog) {
  std::string title = prog.Title;
  if (g.FAddStars && prog.StarRating > 0) title.append(1, ' ').append(prog.StarRating, '*');
  const bool film = prog.Flags.Has(pfFilm);
  if (g.FAddFilm && film) title = "Film:" + title;
  if (g.FAddMovie && film) title = "Movie:" + title;
  if (g.FYearInTitle && prog.Year != 0) title = Format("%s (%.4d)", {title, prog.Year});
  return title;
}

// The parser writes an episode number as ".E/T." with E counted from 0; the sub-title shows it
// counted from 1, as "E+1/T". CopyRange clips positions to the text, so an odd value cannot read
// past its ends.
std::string EpisodeText(const std::string& episodeNum) {
  const int32_t slash = PosFirst(episodeNum, "/");
  const int32_t length = static_cast<int32_t>(episodeNum.size());
  const int64_t episode = StrToIntDef(CopyRange(episodeNum, 2, slash - 1), 0);
  return IntToStr(episode + 1) + CopyRange(episodeNum, slash, length - 1);
}

void WriteCredits(const TQBLGrabber& g, TXMLTV& w, TProgram& prog) {
  if (!prog.Director.empty()) w.AddDirector(prog.Director);
  if (!prog.Cast) return;
  TCastList& cast = *prog.Cast;
  TCastMember* member = cast.First();
  for (int32_t i = 0; i < cast.Count(); ++i) {
    // The template is user data: one that two texts do not fit raises EConvertError here.
    w.AddActor(member->Role.empty() ? member->Name
                                    : Format(g.FActorFormat, {member->Role, member->Name}));
    if (cast.CurrentIndex() < cast.Count()) member = cast.Next();
  }
  prog.Cast.reset();
}

void WriteFlags(const TQBLGrabber& g, TXMLTV& w, const TProgram& prog) {
  if (prog.Flags.Has(pfBlackAndWhite)) w.AddColour("no");
  if (prog.Flags.Has(pfWidescreen)) w.AddAspect("16:9");
  if (prog.Flags.Has(pfRepeat)) w.AddPreviouslyShown();
  if (prog.Flags.Has(pfPremiere)) {
    w.AddPremiere("Film Premiere");
  } else if (g.FMarkNonRepeats && !prog.Flags.Has(pfRepeat)) {
    w.AddPremiere("Not a repeat");
  }
  if (prog.Flags.Has(pfSubtitles)) w.AddSubtitles("teletext");
}

// The selected channel of each programme, found as TChanList::LocateByNumber finds it (the first
// channel of that number, with the list's cursor left on it). Programmes come channel after
// channel, so the channel found for one programme nearly always serves the next: while the
// cursor still stands on it and the number is the same, the search would end on that same
// channel again, and it is not repeated. The selection cannot change during a write.
class ProgrammeChannels {
 public:
  explicit ProgrammeChannels(TChanList* channels) : channels_(channels) {}

  // Every programme of a grab comes from a selected channel; one that does not is refused
  // rather than written with a channel the document does not name.
  const TChannel& Find(int32_t number) {
    const bool sameAsLast =
        found_ != nullptr && found_->Number == number && channels_->Current() == found_;
    if (!sameAsLast) {
      if (!channels_ || !channels_->LocateByNumber(number)) {
        throw Exception(Format("No selected channel has the number %d", {number}));
      }
      found_ = channels_->Current();
    }
    return *found_;
  }

 private:
  TChanList* channels_;
  const TChannel* found_ = nullptr;
};

void WriteProgramme(TQBLGrabber& g, TXMLTV& w, ProgrammeChannels& channels, TProgram& prog) {
  // One zone for both times, taken from the start: a programme that spans a clock change keeps
  // the start's offset in its stop time too.
  if (!prog.BST && !prog.GMT) {
    if (IsBST(prog.Start)) {
      prog.BST = true;
    } else {
      prog.GMT = true;
    }
  }

  const TChannel& channel = channels.Find(prog.ChannelNumber);
  w.AddProgramme(XMLTVTime(prog.Start, g.FAddSeconds, prog.BST, prog.GMT),
                 XMLTVTime(prog.Stop, g.FAddSeconds, prog.BST, prog.GMT), channel.XmltvId);

  // The title is always written and always first: the credits and video elements that follow
  // need an open child of the programme to close.
  prog.Title = TitleText(g, prog);
  w.AddTitle(prog.Title);

  if (g.FAddEpisode && !prog.EpisodeNum.empty()) {
    const std::string episode = EpisodeText(prog.EpisodeNum);
    w.AddSubTitle(prog.SubTitle.empty() ? episode : episode + " - " + prog.SubTitle);
  } else if (!prog.SubTitle.empty()) {
    w.AddSubTitle(prog.SubTitle);
  }

  if (g.FYearInDesc && prog.Year != 0) {
    prog.Description = Format("%s Year:%.4d", {prog.Description, prog.Year});
  }
  if (!prog.Description.empty()) w.AddDesc(prog.Description);

  WriteCredits(g, w, prog);

  if (prog.Year != 0) w.AddDate(IntToStr(prog.Year));
  if (!prog.Category.empty()) w.AddCategory(prog.Category);
  if (prog.Length != 0) w.AddLength(prog.Length, "minutes");
  if (!prog.EpisodeNum.empty()) w.AddEpisodeNum("xmltv_ns", prog.EpisodeNum);

  WriteFlags(g, w, prog);

  if (!prog.Certificate.empty()) w.AddRating("BBFC", prog.Certificate);
  if (prog.StarRating > 0) w.AddStarRating(IntToStr(prog.StarRating) + "/5");
}

}  // namespace

void TQBLGrabber::WriteXML(TProgList* Progs) {
  TXMLTV writer(FOutputFile);
  const int32_t count = Progs->Count();
  TSystemTime today;
  DateTimeToSystemTime(Date(), today);
  writer.AddTV(FormatDate(today), kProviderHomePage, kProviderName, "Quibrel " + FVersion,
               kProgramHomePage);

  if (FUserChannels) {
    TChannel* chan = FUserChannels->First();
    for (int32_t i = 0; i < FUserChannels->Count(); ++i) {
      writer.AddChannel(chan->XmltvId);
      writer.AddDisplayName(chan->Name);
      if (FUserChannels->CurrentIndex() < FUserChannels->Count()) chan = FUserChannels->Next();
    }
  }

  SetProgress(pkMax, count, 2);
  SetProgress(pkPosition, 0, 2);

  ProgrammeChannels channels(FUserChannels.get());
  TProgram* prog = Progs->First();
  for (int32_t i = 0; i < count; ++i) {
    if (!(FIgnoreTBA && IsToBeAnnounced(*prog))) WriteProgramme(*this, writer, channels, *prog);
    if (Progs->CurrentIndex() < count) prog = Progs->Next();
    // Skipped programmes count like written ones.
    const int32_t index = Progs->CurrentIndex();
    if (index % kProgressEvery == 0) {
      SetProgress(pkPosition, index, 2);
      UpdateTotalProgress();
    }
  }
  writer.Finish();  // closes every open element, then the file, reporting a failed last write
  // After the walk the cursor stands on the last programme, at the count; an empty list has no
  // cursor to read, and its count of 0 is the position.
  SetProgress(pkPosition, count, 2);
}

}  // namespace quibrel
