// ParseListings: one channel's listing text to programmes.
//
// A record is 23 fields, the first 22 each ended by "~" and the last by a line feed; line feeds
// inside the first 22 fields are ordinary characters. Programmes are appended to the grab's list
// as each record is finished, and the grab's earliest start and latest stop are widened as they
// go. A record that cannot be read raises at once (the search error of a missing separator, or
// EConvertError for a bad date or time); what was added before stays, the record under
// construction is discarded.
#include <memory>
#include <string>

#include "engine/UQBL.h"
#include "engine/cast_rules.h"
#include "engine/listing_fields.h"
#include "engine/listing_reader.h"
#include "engine/null_programs.h"
#include "platform/int_conv.h"

namespace quibrel {
namespace {

constexpr size_t kMaxCertificate = 255;

void ReadFlag(ListingReader& Reader, TProgram& Prog, TProgFlag Flag) {
  if (Reader.NextField() == "true") Prog.Flags.Include(Flag);
}

std::unique_ptr<TProgram> ReadRecord(ListingReader& Reader, TQBLGrabber& Grabber,
                                     const TChannel& Chan) {
  auto prog = std::make_unique<TProgram>();
  prog->ChannelNumber = Chan.Number;

  ReadTitle(Reader.NextField(), *prog, Grabber, Chan);
  prog->SubTitle = CleanField(Reader.NextField(), Grabber);
  ReadEpisode(Reader.NextField(), *prog, Grabber);
  prog->Year = StrToIntDef(Reader.NextField(), 0);
  prog->Director = CleanField(Reader.NextField(), Grabber);
  prog->Cast = ReadCast(Reader.NextField(), prog->Title, Grabber);
  if (Grabber.FSplitActors) SplitRunTogetherCast(prog->Cast);

  // The provider's flag fields come in an order of their own.
  prog->Flags.Clear();
  ReadFlag(Reader, *prog, pfPremiere);
  ReadFlag(Reader, *prog, pfFilm);
  ReadFlag(Reader, *prog, pfRepeat);
  ReadFlag(Reader, *prog, pfSubtitles);
  ReadFlag(Reader, *prog, pfWidescreen);
  Reader.NextField();
  Reader.NextField();
  ReadFlag(Reader, *prog, pfBlackAndWhite);

  prog->StarRating = static_cast<uint8_t>(StrToIntDef(Reader.NextField(), 0));
  prog->Certificate = Reader.NextField().substr(0, kMaxCertificate);
  prog->Category = CleanField(Reader.NextField(), Grabber);
  if (Grabber.FAltCats) prog->Category = Grabber.FAltCats->Translate(prog->Category);
  prog->Description = CleanField(Reader.NextField(), Grabber);
  Reader.NextField();

  const std::string date = Reader.NextField();
  const std::string startTime = Reader.NextField();
  const std::string stopTime = Reader.NextField();
  ReadTimes(date, startTime, stopTime, *prog);

  prog->Length = StrToIntDef(Reader.NextToken('\n'), 0);
  return prog;
}

}  // namespace

void TQBLGrabber::ParseListings(const std::string& Data, TProgList* Progs, TChannel* Chan) {
  if (Data.empty()) {
    FillNullPrograms(*Progs, *Chan, FNullDuration);
    return;
  }
  if (Data.front() == '\n') {
    LogFmt("Error in channel \"%s\"", {Chan->Name}, llError);
    return;
  }

  ListingReader reader(Data);
  // A single character after the last line feed is no record.
  while (static_cast<int64_t>(Data.size()) > reader.Position()) {
    std::unique_ptr<TProgram> prog = ReadRecord(reader, *this, *Chan);
    if (CompareSystemTime(FLastDate, prog->Stop) == crLess) FLastDate = prog->Stop;
    if (CompareSystemTime(FFirstDate, prog->Start) == crGreater) FFirstDate = prog->Start;
    Progs->Add(prog.get());
    static_cast<void>(prog.release());  // the list owns it now
  }
}

}  // namespace quibrel
