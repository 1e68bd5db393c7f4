// Fuzz target: the splitting of the update check's server list and version record.
//
// Input: one byte choosing which text the rest is. Either split may return or raise the search
// error of a missing ";"; anything else is a finding. What the parts give back must be the text
// itself: the server list is its entries, each followed by ";", and at most one more character;
// the version record begins with its five fields, each followed by ";".
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/update_records.h"
#include "fuzz_support.h"

using namespace quibrel;

namespace {

void CheckServerList(const std::string& text) {
  std::vector<std::string> entries;
  try {
    SplitServerList(text, [&](const std::string& entry) { entries.push_back(entry); });
  } catch (const Exception& error) {
    FUZZ_CHECK(error.Message() == "Cannot start string search from 0", error.Message());
    // The entries before the missing ";" came out whole, then one empty entry.
    FUZZ_CHECK(!entries.empty() && entries.back().empty(), "no empty entry before the error");
    return;
  }
  std::string joined;
  for (const std::string& entry : entries) {
    FUZZ_CHECK(entry.find(';') == std::string::npos, "an entry holds its separator");
    joined += entry + ";";
  }
  FUZZ_CHECK(text.compare(0, joined.size(), joined) == 0, "the entries are not the text");
  FUZZ_CHECK(text.size() - joined.size() <= 1, "more than one character after the last entry");
}

void CheckVersionRecord(const std::string& text) {
  std::vector<std::string> fields;
  try {
    SplitVersionRecord(text, [&](int k, const std::string& field) {
      FUZZ_CHECK(k == static_cast<int>(fields.size()) + 1, "fields out of order");
      fields.push_back(field);
    });
  } catch (const Exception& error) {
    FUZZ_CHECK(error.Message() == "Cannot start string search from 0", error.Message());
    FUZZ_CHECK(fields.size() < 5, "the record raised after its fifth field");
    return;
  }
  FUZZ_CHECK(fields.size() == 5, "a record of other than five fields");
  std::string joined;
  for (const std::string& field : fields) joined += field + ";";
  // With exactly four ";" the fifth field is empty, and what follows the fourth is dropped.
  if (text.compare(0, joined.size(), joined) != 0) {
    joined.pop_back();
    FUZZ_CHECK(fields[4].empty() && text.compare(0, joined.size(), joined) == 0 &&
                   text.find(';', joined.size()) == std::string::npos,
               "the fields are not the text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputSplitter input(data, size);
  const bool versionRecord = input.Byte() & 1;
  const std::string text = input.Rest();
  try {
    if (versionRecord) {
      CheckVersionRecord(text);
    } else {
      CheckServerList(text);
    }
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, std::string("foreign exception: ") + error.what());
  }
  return 0;
}
