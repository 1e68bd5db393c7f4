// Fuzz target: QUIBREL.ini through the engine's own reading at start-up and saving at shutdown.
//
// The input is the settings file. An engine started on it and closed again saves every setting;
// a second engine started on that save must save exactly the same text (so every value read back
// as it was written), and the file must stay readable and writable by its owner only.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/UQBL.h"
#include "fuzz_support.h"
#include "platform/program_path.h"

using namespace quibrel;

namespace {

std::string SaveAfterStart(const std::string& settings) {
  const std::string path = fuzz::ScratchFile("QUIBREL.ini");
  unlink(path.c_str());
  fuzz::WriteWholeFile(path, settings);
  try {
    auto engine = std::make_unique<TQBLGrabber>();
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, std::string("the engine raised: ") + error.what());
  }
  struct stat info {};
  FUZZ_CHECK(stat(path.c_str(), &info) == 0, "the settings file is gone");
  FUZZ_CHECK((info.st_mode & 0777) == 0600, "the settings file is open to others");
  return fuzz::ReadWholeFile(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetProgramPath(fuzz::ScratchFile("quibrel"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string first = SaveAfterStart(std::string(reinterpret_cast<const char*>(data), size));
  const std::string second = SaveAfterStart(first);
  FUZZ_CHECK(first == second, "a saved settings file does not read back as it was saved");
  return 0;
}
