// Placeholder until the listing text cleaner lands.
#include "engine/UQBL.h"

namespace quibrel {

std::string CleanText(const std::string& S, bool, TQBLGrabber*) { return S; }
std::string DecodeEntity(const std::string&) { return " "; }

}  // namespace quibrel
