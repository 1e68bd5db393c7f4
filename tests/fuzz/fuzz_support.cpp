/*
 * Makes the scratch directory when a path in it is first asked for, and writes and reads whole
 * files as raw bytes. A failed mkdtemp or write aborts the run, while a file that cannot be opened
 * for reading comes back as an empty text.
 */
#include "fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quibrel::fuzz {
namespace {

std::string MakeScratchDir() {
  struct stat info {};
  const bool tmpfs = stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode);
  std::string pattern = std::string(tmpfs ? "/dev/shm" : "/tmp") + "/quibrel-fuzz-XXXXXX";
  FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  // The exit handler captures nothing, so it needs the path in a static; built before the handler
  // is registered, it is destroyed only after the handler has run.
  static const std::string removeAtExit = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(removeAtExit, ignored);
  });
  return pattern;
}

}  // namespace

const std::string& ScratchDir() {
  static const std::string dir = MakeScratchDir();
  return dir;
}

std::string ScratchFile(const std::string& name) {
  return ScratchDir() + "/" + name;
}

void WriteWholeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  FUZZ_CHECK(out.good(), "writing " + path);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace quibrel::fuzz
