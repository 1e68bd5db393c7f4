// Bar 1 computed from bar 2, and the handlers of the clients' transfer events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/UQBL.h"
#include "engine_fixture.h"
#include "platform/format_settings.h"

namespace quibrel {
namespace {

using testing::ProgramDir;
using Texts = std::tuple<std::string, std::string, std::string>;

class TransferProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grabber = std::make_unique<TQBLGrabber>();
    // Collects the texts instead of keeping the last ones, so the tests also check how often the
    // engine reports. The engine's own tests here fill only the third text.
    grabber->FOnDLSpeed = [this](const std::string& s, const std::string& r, const std::string& d) {
      texts.emplace_back(s, r, d);
    };
  }
  // The callback writes to texts, which is declared after grabber and would be destroyed before
  // it; resetting the engine here keeps that order harmless.
  void TearDown() override { grabber.reset(); }
  int32_t Bar1() const { return grabber->FProgress[1].Position; }
  const TProgressBarState& Bar2() const { return grabber->FProgress[2]; }

  ProgramDir program;
  std::unique_ptr<TQBLGrabber> grabber;
  std::vector<Texts> texts;

  // Restored however the test ends; as a member it is in force from before SetUp until after
  // TearDown.
  const ScopedFormatSettings settings_{{",", "%H:%M:%S"}};
};

TEST_F(TransferProgressTest, BarOneFollowsBarTwoWithinTheStep) {
  struct Case {
    int32_t base, position, max, bar1;
  };
  // Halves go to the even neighbour; more bytes than announced pass on unchanged.
  const Case cases[] = {{60, 50000, 100000, 75}, {0, 3, 4, 22}, {0, 1, 4, 8},
                        {30, 0, 10, 30},         {0, 5, 4, 38}, {90, 4, 4, 120}};
  // Bar 1 is the base plus 30 times position over max. For 50000 of 100000 on base 60 that is 60 +
  // 15 = 75; 3 of 4 gives 22.5 and so 22, 1 of 4 gives 7.5 and so 8. It is computed afresh, so
  // nothing carries over between cases.
  for (const Case& c : cases) {
    grabber->FProgressBase = c.base;
    grabber->SetProgress(pkMax, c.max, 2);
    grabber->SetProgress(pkPosition, c.position, 2);
    grabber->UpdateTotalProgress();
    EXPECT_EQ(Bar1(), c.bar1) << c.base << " " << c.position << "/" << c.max;
  }
}

TEST_F(TransferProgressTest, UnannouncedSizeLeavesBarOneAlone) {
  // Any value that a recalculation would not give by chance.
  grabber->SetProgress(pkPosition, 17, 1);
  TIdComponent* http = grabber->FHTTP.get();
  grabber->TransferWorkBegin(http, TWorkMode::wmRead, 0);
  grabber->TransferWork(http, TWorkMode::wmRead, 5000);
  // A maximum of 0 means the size is unknown; there is no ratio to compute, so bar 2 just counts
  // bytes.
  EXPECT_EQ(Bar2().Max, 0);
  EXPECT_EQ(Bar2().Position, 5000);
  EXPECT_EQ(Bar1(), 17);
}

TEST_F(TransferProgressTest, DownloadFillsTheStepAndTheEndEventOnlyMovesBarTwo) {
  TIdComponent* http = grabber->FHTTP.get();
  grabber->FProgressBase = 60;
  // Added to the current position for the text: 1,550,000 / 1024 is 1513.7, and the fraction is
  // cut off, not rounded.
  grabber->FBytesDownloaded = 1500000;
  grabber->TransferWorkBegin(http, TWorkMode::wmRead, 100000);
  EXPECT_EQ(Bar2().Max, 100000);
  grabber->TransferWork(http, TWorkMode::wmRead, 50000);
  EXPECT_EQ(Bar2().Position, 50000);
  EXPECT_EQ(Bar1(), 75);
  grabber->TransferWork(http, TWorkMode::wmRead, 2000);  // positions may come in any order
  grabber->TransferWorkEnd(http, TWorkMode::wmRead);
  EXPECT_EQ(Bar2().Position, 100000);
  // Still the value from position 2000: 60 plus 0.6, rounded to 1. The end event fills bar 2
  // without recomputing bar 1 or sending a text.
  EXPECT_EQ(Bar1(), 61);
  // The amount counts the completed downloads and the current transfer.
  EXPECT_EQ(texts,
            (std::vector<Texts>{{"", "", "1,513 KB Downloaded"}, {"", "", "1,466 KB Downloaded"}}));
}

TEST_F(TransferProgressTest, MailTransferIsMeasuredAgainstTheOutputFile) {
  // The handlers recognise a mail transfer by its sender, so the client must be the engine's own.
  grabber->FSMTP = std::make_unique<TIdSMTP>();
  TIdComponent* smtp = grabber->FSMTP.get();
  grabber->FOutputFile = program.dir.File("data.xml");

  grabber->TransferWorkBegin(smtp, TWorkMode::wmWrite, 4321);  // no output file yet
  EXPECT_EQ(Bar2().Max, 4321);

  program.dir.Write("data.xml", std::string(2048, 'x'));
  grabber->TransferWorkBegin(smtp, TWorkMode::wmWrite, 4321);
  // The size of the file on disk now replaces the announced 4321.
  EXPECT_EQ(Bar2().Max, 2048);
  grabber->TransferWork(smtp, TWorkMode::wmWrite, 1024);
  // 1024 of 2048 bytes is half of the step of 30.
  EXPECT_EQ(Bar1(), 15);
  EXPECT_EQ(texts, (std::vector<Texts>{{"", "", "1,024 B Sent"}}));
  grabber->FSMTP.reset();
}

TEST_F(TransferProgressTest, OtherSendersMoveTheBarsWithoutTexts) {
  // Not the engine's FHTTP, so the bars move, 5 of 10 giving 15, but no amount is reported.
  TIdHTTP borrowed;
  grabber->TransferWorkBegin(&borrowed, TWorkMode::wmRead, 10);
  grabber->TransferWork(&borrowed, TWorkMode::wmRead, 5);
  EXPECT_EQ(Bar1(), 15);
  EXPECT_TRUE(texts.empty());
}

}  // namespace
}  // namespace quibrel
