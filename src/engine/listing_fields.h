// The rules that turn the text fields of one listing record into a programme's title, sub-title,
// episode number and times.
//
// Each rule fills fields of a programme that its caller owns. The text rules clean through
// CleanText with the engine's "Strip HTML tags" setting and may log through the engine; the time
// rule raises EConvertError for a date or time that is not written with its fixed digits. None
// keeps state between calls.
#pragma once

#include <string>
#include <string_view>

#include "engine/UQBL.h"

namespace quibrel {

// CleanText with the engine's own setting.
inline std::string CleanField(std::string_view field, TQBLGrabber& grabber) {
  return CleanText(field, grabber.FStripHTML, &grabber);
}

// Title, BST and GMT from field 1: the first "(BST)" and the first "(GMT)" are cut out and set
// their flags; a title left empty becomes "(No Title)" and is logged with the channel's name.
void ReadTitle(std::string_view field, TProgram& prog, TQBLGrabber& grabber, const TChannel& chan);

// EpisodeNum from field 3 ("2/6 - The Return" gives ".1/6."), and SubTitle from it when
// SubTitle is still empty. Reads the programme's SubTitle, so it runs after the sub-title is set.
void ReadEpisode(std::string_view field, TProgram& prog, TQBLGrabber& grabber);

// Start and Stop from the date (DD/MM/YYYY), start time and stop time (HH:MM) fields. An empty
// field leaves its parts as they are; a stop hour below the start hour moves the stop to the
// next day.
void ReadTimes(std::string_view date, std::string_view startTime, std::string_view stopTime,
               TProgram& prog);

}  // namespace quibrel
