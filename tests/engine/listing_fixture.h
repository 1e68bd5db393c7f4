// The fixture of the listing parser and text cleaner tests: an engine created in a program
// directory of its own (so it reads no real channel or settings files), one selected channel
// under the cursor, the log lines collected without their time stamps, and a record builder for
// listing texts.
//
// The engine is destroyed before the program directory restores the current directory and the
// program path; the clock is reset at the end of each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/UQBL.h"
#include "engine_fixture.h"
#include "platform/clock.h"

namespace quibrel::testing {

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
  ListingTest() {
    engine_ = std::make_unique<TQBLGrabber>();
    engine_->FStripHTML = true;
    engine_->FSplitActors = false;
    engine_->FNullDuration = 30;
    auto channel = std::make_unique<TChannel>();
    channel->Number = 92;
    channel->Name = "BBC One";
    channel_ = channel.get();
    engine_->FUserChannels->Add(std::move(channel));
    engine_->FUserChannels->First();
    log_.Attach(*engine_);
  }
  ~ListingTest() override { engine_.reset(); }

  // Parses `data` into progs_ for the fixture's channel.
  void Parse(const std::string& data) { engine_->ParseListings(data, &progs_, channel_); }
  std::vector<TProgram*> Programs() {
    std::vector<TProgram*> result;
    for (void* item : progs_.Items())
      result.push_back(static_cast<TProgram*>(static_cast<TObject*>(item)));
    return result;
  }
  // The single programme of a text of one record.
  TProgram& ParseOne(const Record& record) {
    Parse(record.Text());
    EXPECT_EQ(progs_.Count(), 1);
    return *Programs().at(0);
  }

  ProgramDir program_;
  std::unique_ptr<TQBLGrabber> engine_;
  TChannel* channel_ = nullptr;
  TProgList progs_;
  LogRecorder log_;
};

}  // namespace quibrel::testing
