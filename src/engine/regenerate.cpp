// Placeholder until the channel-list regeneration lands.
#include "engine/UQBL.h"

namespace quibrel {

void TQBLGrabber::RegenerateChannels() {}

}  // namespace quibrel
