/*
 * Runs the sample generator through the shell and takes the programme count from its output, and
 * writes the files that a grab starts from. PrepareGrab reads the channel list below the service's
 * root, so the list has to exist by then.
 */
#include "common/sample_data.h"

#include <cstdio>
#include <fstream>

namespace quibrel::testing {

namespace {

// `text` as one shell word, whatever it holds.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // Single quotes allow no escape inside, so the word is closed, \' added and the word reopened:
  // it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

int GenerateSampleData(const std::string& root, const std::string& options) {
  const std::string command = "/usr/bin/python3 " +
                              Quoted(QUIBREL_SOURCE_DIR "/tools/generate_sample_data.py") +
                              " --root " + Quoted(root) + " " + options;
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return -1;
  std::string said;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, out) != nullptr) said += buffer;
  if (pclose(out) != 0) return -1;
  // The last line sums up: "... listing files, <n> programmes, ...".
  const size_t end = said.find(" programmes");
  // The test for 0 keeps end - 1 from wrapping around.
  if (end == std::string::npos || end == 0) return -1;
  const size_t start = said.rfind(' ', end - 1);
  if (start == std::string::npos) return -1;
  // In "files, 120 programmes" start and end are the spaces around 120.
  return std::stoi(said.substr(start + 1, end - start - 1));
}

void PrepareGrab(const SampleService& service, const TempDir& dir, int channels) {
  std::ifstream list(service.Root() + "/xmltv/channels.dat", std::ios::binary);
  std::string known = "#Radiotimes channel id - channel name\n";
  std::string selected;
  std::string line;
  // Lines without a bar do not count towards channels; a short list gives fewer.
  for (int n = 0; n < channels && std::getline(list, line);) {
    const size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    known += line.substr(0, bar) + " " + line.substr(bar + 1) + "\n";
    selected += line.substr(0, bar) + "\n";
    ++n;
  }
  dir.Write("channels.txt", known);
  dir.Write("userchannels.txt", selected);
  dir.Write("QUIBREL.ini",
            "[Proxy]\nServer=127.0.0.1\nPort=" + std::to_string(service.Port()) + "\n");
}

}  // namespace quibrel::testing
