// Placeholder until the XMLTV output lands.
#include "engine/UQBL.h"

namespace quibrel {

void TQBLGrabber::WriteXML(TProgList*) {}

}  // namespace quibrel
