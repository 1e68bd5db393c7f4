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
#include <utility>

#include "engine/UQBL.h"
#include "engine/cast_rules.h"
#include "engine/listing_fields.h"
#include "engine/listing_reader.h"
#include "engine/null_programs.h"
#include "platform/int_conv.h"

namespace quibrel {
namespace {

constexpr size_t kMaxCertificate = 255;

void ReadFlag(ListingReader& reader, TProgram& prog, TProgFlag flag) {
  if (reader.NextField() == "true") prog.Flags.Include(flag);
}

std::unique_ptr<TProgram> ReadRecord(ListingReader& reader, TQBLGrabber& grabber,
                                     const TChannel& chan) {
  auto prog = std::make_unique<TProgram>();
  prog->ChannelNumber = chan.Number;

  ReadTitle(reader.NextField(), *prog, grabber, chan);
  prog->SubTitle = CleanField(reader.NextField(), grabber);
  ReadEpisode(reader.NextField(), *prog, grabber);
  prog->Year = StrToIntDef(reader.NextField(), 0);
  prog->Director = CleanField(reader.NextField(), grabber);
  prog->Cast = ReadCast(reader.NextField(), prog->Title, grabber);
  if (grabber.FSplitActors) SplitRunTogetherCast(prog->Cast);

  // The provider's flag fields come in an order of their own.
  prog->Flags.Clear();
  ReadFlag(reader, *prog, pfPremiere);
  ReadFlag(reader, *prog, pfFilm);
  ReadFlag(reader, *prog, pfRepeat);
  ReadFlag(reader, *prog, pfSubtitles);
  ReadFlag(reader, *prog, pfWidescreen);
  reader.NextField();
  reader.NextField();
  ReadFlag(reader, *prog, pfBlackAndWhite);

  prog->StarRating = static_cast<uint8_t>(StrToIntDef(reader.NextField(), 0));
  prog->Certificate = std::string(reader.NextField().substr(0, kMaxCertificate));
  prog->Category = CleanField(reader.NextField(), grabber);
  if (grabber.FAltCats) prog->Category = grabber.FAltCats->Translate(prog->Category);
  prog->Description = CleanField(reader.NextField(), grabber);
  reader.NextField();

  const std::string_view date = reader.NextField();
  const std::string_view startTime = reader.NextField();
  const std::string_view stopTime = reader.NextField();
  ReadTimes(date, startTime, stopTime, *prog);

  prog->Length = StrToIntDef(reader.NextToken('\n'), 0);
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
    Progs->Add(std::move(prog));
  }
}

}  // namespace quibrel
