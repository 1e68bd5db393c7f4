// Placeholder programmes for a channel that has no listing file: back-to-back programmes titled
// with the channel's name, from today's midnight for fourteen days.
//
// The programmes go to `progs`, which owns them. Times are counted in whole minutes of plain
// clock time (every day 24 hours, whatever the summer-time changes), so no rounding can creep
// in over the fortnight. Reads the clock seam for today's date; keeps no state.
#pragma once

#include <cstdint>

#include "support/proglists.h"

namespace quibrel {

// The length of a placeholder when the configured one is not a positive number of minutes.
inline constexpr int32_t kDefaultNullDuration = 30;

void FillNullPrograms(TProgList& progs, const TChannel& chan, int32_t nullDuration);

}  // namespace quibrel
