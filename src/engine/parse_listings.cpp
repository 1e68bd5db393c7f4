// Placeholder until the listing record parser lands.
#include "engine/UQBL.h"

namespace quibrel {

void NextDay(const TSystemTime& Src, TSystemTime& Dst) { Dst = Src; }
void TQBLGrabber::ParseListings(const std::string&, TProgList*, TChannel*) {}

}  // namespace quibrel
