// Title, episode and time rules of a listing record, and the calendar step of a stop time that
// passes midnight.
#include "engine/listing_fields.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/int_conv.h"
#include "support/StringUtils.h"

namespace quibrel {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Cuts the first occurrence of `marker` out of `title` and reports whether there was one. What lies
// on either side stays as it is, blanks included.
bool CutMarker(std::string& title, const std::string& marker) {
  const size_t at = title.find(marker);
  if (at == std::string::npos) return false;
  title.erase(at, marker.size());
  return true;
}

// The whole number of the characters `first` to `last` (1-based) of `field`. A field too short to
// hold them fails exactly like a piece that is no whole number.
uint16_t FixedPiece(std::string_view field, int32_t first, int32_t last) {
  const std::string piece = CopyRange(field, first, last);
  if (static_cast<int32_t>(field.size()) < last) {
    throw EConvertError("'" + piece + "' is not a valid integer value");
  }
  // The parts of a TSystemTime are 16 bits wide; a negative number wraps into them.
  return static_cast<uint16_t>(StrToInt(piece));
}

int32_t DaysInMonth(int32_t month, int32_t year) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

}  // namespace

void ReadTitle(std::string_view field, TProgram& prog, TQBLGrabber& grabber, const TChannel& chan) {
  prog.Title = CleanField(field, grabber);
  prog.BST = CutMarker(prog.Title, "(BST)");
  prog.GMT = CutMarker(prog.Title, "(GMT)");
  if (prog.Title.empty()) {
    prog.Title = "(No Title)";
    grabber.LogFmt("Program with blank title in channel \"%s\"", {chan.Name}, llError);
  }
}

void ReadEpisode(std::string_view field, TProgram& prog, TQBLGrabber& grabber) {
  prog.EpisodeNum.clear();
  if (field.empty()) return;

  // An episode number needs a digit on both sides of the first "/".
  const size_t slash = field.find('/');
  const bool numbered = slash != std::string_view::npos && slash > 0 && slash + 1 < field.size() &&
                        IsDigit(field[slash - 1]) && IsDigit(field[slash + 1]);
  if (!numbered) {
    if (prog.SubTitle.empty()) prog.SubTitle = CleanField(field, grabber);
    return;
  }

  // 1-based positions from here on, as in "part/parts - title".
  const auto s = static_cast<int32_t>(slash) + 1;
  const size_t blankAt = field.find(' ');
  const int32_t b = blankAt == std::string_view::npos ? static_cast<int32_t>(field.size()) + 1
                                                      : static_cast<int32_t>(blankAt) + 1;
  const int32_t part = StrToIntDef(CopyRange(field, 1, s - 1), 0);
  const int32_t parts = StrToIntDef(CopyRange(field, s + 1, b - 1), 0);
  // The episode counts from 0 in the output; 64 bits keep the lowest part number from wrapping.
  prog.EpisodeNum = Format(".%d/%d.", {static_cast<int64_t>(part) - 1, parts});
  // The blank and the two characters after it (" -" in "2/6 - The Return") are skipped.
  if (prog.SubTitle.empty() && blankAt != std::string_view::npos) {
    prog.SubTitle =
        CleanField(CopyRange(field, b + 3, static_cast<int32_t>(field.size())), grabber);
  }
}

void ReadTimes(std::string_view date, std::string_view startTime, std::string_view stopTime,
               TProgram& prog) {
  if (!date.empty()) {
    prog.Start.Day = FixedPiece(date, 1, 2);
    prog.Start.Month = FixedPiece(date, 4, 5);
    prog.Start.Year = FixedPiece(date, 7, 10);
    prog.Stop = prog.Start;
  }
  if (!startTime.empty()) {
    prog.Start.Hour = FixedPiece(startTime, 1, 2);
    prog.Start.Minute = FixedPiece(startTime, 4, 5);
  }
  if (!stopTime.empty()) {
    prog.Stop.Hour = FixedPiece(stopTime, 1, 2);
    prog.Stop.Minute = FixedPiece(stopTime, 4, 5);
  }
  // Only the hours decide: a stop earlier in the same hour stays on the start's day.
  if (prog.Stop.Hour < prog.Start.Hour) {
    const TSystemTime stop = prog.Stop;
    NextDay(stop, prog.Stop);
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
