// Placeholder until the log e-mail and the log file land.
#include "engine/UQBL.h"

namespace quibrel {

void TQBLGrabber::EMailLog() {}
void TQBLGrabber::SaveLogFile() {}

}  // namespace quibrel
