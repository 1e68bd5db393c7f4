// Title, episode and time rules of a listing record, and the calendar step of a stop time that
// passes midnight.
#include "engine/listing_fields.h"

#include <cstdint>
#include <string>

#include "platform/int_conv.h"
#include "support/StringUtils.h"

namespace quibrel {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Cuts the first occurrence of Marker out of Title and reports whether there was one. What lies
// on either side stays as it is, blanks included.
bool CutMarker(std::string& Title, const std::string& Marker) {
  const size_t at = Title.find(Marker);
  if (at == std::string::npos) return false;
  Title.erase(at, Marker.size());
  return true;
}

// The whole number of the characters First to Last (1-based) of Field. A field too short to hold
// them fails exactly like a piece that is no whole number.
uint16_t FixedPiece(const std::string& Field, int32_t First, int32_t Last) {
  const std::string piece = CopyRange(Field, First, Last);
  if (static_cast<int32_t>(Field.size()) < Last) {
    throw EConvertError("'" + piece + "' is not a valid integer value");
  }
  // The parts of a TSystemTime are 16 bits wide; a negative number wraps into them.
  return static_cast<uint16_t>(StrToInt(piece));
}

int32_t DaysInMonth(int32_t Month, int32_t Year) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month == 2 && IsLeapYear(Year)) return 29;
  return kDays[Month - 1];
}

}  // namespace

void ReadTitle(const std::string& Field, TProgram& Prog, TQBLGrabber& Grabber,
               const TChannel& Chan) {
  Prog.Title = CleanField(Field, Grabber);
  Prog.BST = CutMarker(Prog.Title, "(BST)");
  Prog.GMT = CutMarker(Prog.Title, "(GMT)");
  if (Prog.Title.empty()) {
    Prog.Title = "(No Title)";
    Grabber.LogFmt("Program with blank title in channel \"%s\"", {Chan.Name}, llError);
  }
}

void ReadEpisode(const std::string& Field, TProgram& Prog, TQBLGrabber& Grabber) {
  Prog.EpisodeNum.clear();
  if (Field.empty()) return;

  // An episode number needs a digit on both sides of the first "/".
  const size_t slash = Field.find('/');
  const bool numbered = slash != std::string::npos && slash > 0 && slash + 1 < Field.size() &&
                        IsDigit(Field[slash - 1]) && IsDigit(Field[slash + 1]);
  if (!numbered) {
    if (Prog.SubTitle.empty()) Prog.SubTitle = CleanField(Field, Grabber);
    return;
  }

  // 1-based positions from here on, as in "part/parts - title".
  const auto s = static_cast<int32_t>(slash) + 1;
  const size_t blankAt = Field.find(' ');
  const int32_t b = blankAt == std::string::npos ? static_cast<int32_t>(Field.size()) + 1
                                                 : static_cast<int32_t>(blankAt) + 1;
  const int32_t part = StrToIntDef(CopyRange(Field, 1, s - 1), 0);
  const int32_t parts = StrToIntDef(CopyRange(Field, s + 1, b - 1), 0);
  // The episode counts from 0 in the output; 64 bits keep the lowest part number from wrapping.
  Prog.EpisodeNum = Format(".%d/%d.", {static_cast<int64_t>(part) - 1, parts});
  // The blank and the two characters after it (" -" in "2/6 - The Return") are skipped.
  if (Prog.SubTitle.empty() && blankAt != std::string::npos) {
    Prog.SubTitle =
        CleanField(CopyRange(Field, b + 3, static_cast<int32_t>(Field.size())), Grabber);
  }
}

void ReadTimes(const std::string& Date, const std::string& StartTime, const std::string& StopTime,
               TProgram& Prog) {
  if (!Date.empty()) {
    Prog.Start.Day = FixedPiece(Date, 1, 2);
    Prog.Start.Month = FixedPiece(Date, 4, 5);
    Prog.Start.Year = FixedPiece(Date, 7, 10);
    Prog.Stop = Prog.Start;
  }
  if (!StartTime.empty()) {
    Prog.Start.Hour = FixedPiece(StartTime, 1, 2);
    Prog.Start.Minute = FixedPiece(StartTime, 4, 5);
  }
  if (!StopTime.empty()) {
    Prog.Stop.Hour = FixedPiece(StopTime, 1, 2);
    Prog.Stop.Minute = FixedPiece(StopTime, 4, 5);
  }
  // Only the hours decide: a stop earlier in the same hour stays on the start's day.
  if (Prog.Stop.Hour < Prog.Start.Hour) {
    const TSystemTime stop = Prog.Stop;
    NextDay(stop, Prog.Stop);
  }
}

void NextDay(const TSystemTime& Src, TSystemTime& Dst) {
  Dst = Src;
  int32_t day = Src.Day + 1;
  int32_t month = Src.Month;
  int32_t year = Src.Year;
  // A time without a real month (an empty date field) has no month length to roll over.
  if (month >= 1 && month <= 12 && day > DaysInMonth(month, year)) {
    day = 1;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  Dst.Day = static_cast<uint16_t>(day);
  Dst.Month = static_cast<uint16_t>(month);
  Dst.Year = static_cast<uint16_t>(year);
}

}  // namespace quibrel
