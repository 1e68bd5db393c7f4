// Placeholder until the grab run lands.
#include "engine/UQBL.h"

namespace quibrel {

void TQBLGrabber::Grab() {}
void TQBLGrabber::HandleHTTPError(const EIdHTTPProtocolException&, TChannel*) {}

}  // namespace quibrel
