// The fixture of the listing parser and text cleaner tests: an engine created in a temporary
// program directory of its own (so it reads no real channel or settings files), one selected
// channel under the cursor, the log lines collected without their time stamps, and a record
// builder for listing texts.
//
// The engine is destroyed before the directory, the current directory and the program path are
// restored; the clock is reset at the end of each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "engine/UQBL.h"
#include "platform/clock.h"
#include "platform/program_path.h"

namespace quibrel::testing {

struct CollectedLine {
  std::string text;
  TLogLevel level;
  bool operator==(const CollectedLine&) const = default;
};

// One listing record of 23 fields; the defaults make a well-formed programme.
struct Record {
  std::array<std::string, 23> fields = {
      "Title", "",      "", "", "", "", "false", "false",      "false", "false", "false", "",
      "",      "false", "", "", "", "", "",      "01/05/2005", "20:00", "21:00", "60"};

  // Sets field n (1-based, as the provider numbers them).
  Record& Set(int n, std::string value) {
    fields[static_cast<size_t>(n - 1)] = std::move(value);
    return *this;
  }
  std::string Text() const {
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i)
      text += fields[i] + (i + 1 < fields.size() ? "~" : "\n");
    return text;
  }
};

class ListingTest : public ::testing::Test {
 protected:
  ListingTest() : cwd_(dir_.Path()), previousPath_(ProgramPath()) {
    SetProgramPath(dir_.File("quibrel"));
    engine_ = std::make_unique<TQBLGrabber>();
    engine_->FStripHTML = true;
    engine_->FSplitActors = false;
    engine_->FNullDuration = 30;
    auto channel = std::make_unique<TChannel>();
    channel->Number = 92;
    channel->Name = "BBC One";
    channel_ = channel.get();
    engine_->FUserChannels->Add(channel.release());
    engine_->FUserChannels->First();
    engine_->FOnLog = [this](const std::string& text, TLogLevel level) {
      const size_t dash = text.find(" - ");
      log_.push_back({dash == std::string::npos ? text : text.substr(dash + 3), level});
    };
  }
  ~ListingTest() override {
    engine_.reset();
    SetProgramPath(previousPath_);
    ResetClock();
  }

  // Parses Data into progs_ for the fixture's channel.
  void Parse(const std::string& Data) { engine_->ParseListings(Data, &progs_, channel_); }
  std::vector<TProgram*> Programs() {
    std::vector<TProgram*> result;
    for (void* item : progs_.Items())
      result.push_back(static_cast<TProgram*>(static_cast<TObject*>(item)));
    return result;
  }
  // The single programme of a text of one record.
  TProgram& ParseOne(const Record& R) {
    Parse(R.Text());
    EXPECT_EQ(progs_.Count(), 1);
    return *Programs().at(0);
  }

  TempDir dir_;
  ScopedCurrentDir cwd_;
  std::string previousPath_;
  std::unique_ptr<TQBLGrabber> engine_;
  TChannel* channel_ = nullptr;
  TProgList progs_;
  std::vector<CollectedLine> log_;
};

}  // namespace quibrel::testing
