// Placeholder programmes for a channel that has no listing file: back-to-back programmes titled
// with the channel's name, from today's midnight for fourteen days.
//
// The programmes go to Progs, which owns them. Times are counted in whole minutes of plain
// clock time (every day 24 hours, whatever the summer-time changes), so no rounding can creep
// in over the fortnight. Reads the clock seam for today's date; keeps no state.
#pragma once

#include <cstdint>

#include "support/proglists.h"

namespace quibrel {

// The length of a placeholder when the configured one is not a positive number of minutes.
inline constexpr int32_t kDefaultNullDuration = 30;

void FillNullPrograms(TProgList& Progs, const TChannel& Chan, int32_t NullDuration);

}  // namespace quibrel
