// "Regenerate Channels" against the loopback sample provider: the window's proxy edits point the
// engine at it, so the built-in channel-list address reaches it.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/sample_service.h"
#include "frontend/config_window_fixture.h"

namespace quibrel {
namespace {

using testing::ConfigWindowTest;
using testing::kChannelsHeader;
using testing::SharedSampleService;
using Texts = std::vector<std::string>;
using Numbers = std::vector<int32_t>;

const std::string kWait = "Please wait for channel generation to complete";

class RegenerationTest : public ConfigWindowTest {
 protected:
  void SetUp() override {
    service.SetFaults("");
    service.ClearLog();
  }
  void TearDown() override { service.SetFaults(""); }

  void CreateWith(const std::string& selection) {
    dir.Write("channels.txt", std::string(kChannelsHeader) + "2 Old Bravo\n9 Nine\n55 Gone\n");
    dir.Write("userchannels.txt", selection);
    Create();
    Show();
    config->EProxServer->setText(QStringLiteral("127.0.0.1"));
    config->EProxPort->setText(QString::number(service.Port()));
    config->EColons->setText(QStringLiteral("-"));
    // Every log line of the regeneration also notes the caption.
    auto logger = Engine().FOnLog;
    Engine().FOnLog = [this, logger](const std::string& text, TLogLevel level) {
      NoteCaption();
      logger(text, level);
    };
  }

  // Clicks "Regenerate Channels"; `during` runs at each 20 ms tick while the regeneration runs.
  // Each caption step is noted right after the window's timer has made it, so none is missed.
  void Regenerate(const std::function<void()>& during = nullptr) {
    const QMetaObject::Connection noting =
        QObject::connect(config->Timer1, &QTimer::timeout, [this] { NoteCaption(); });
    QTimer sampler;
    sampler.setInterval(20);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
      NoteCaption();
      if (during && config->FGenerating) during();
    });
    sampler.start();
    NoteCaption();
    config->Button4->click();
    sampler.stop();
    QObject::disconnect(noting);
    NoteCaption();
  }

  void NoteCaption() {
    if (!config) return;  // the engine also logs while it is freed after the window
    const std::string caption = config->Button4->text().toStdString();
    if (captions.empty() || captions.back() != caption) captions.push_back(caption);
  }

  bool ListButtonsEnabled() const {
    return config->add->isEnabled() && config->rem->isEnabled() && config->up->isEnabled() &&
           config->down->isEnabled();
  }

  int ChannelListRequests() const {
    int count = 0;
    for (const auto& request : service.RequestLog()) {
      if (request.target == ChannelListURL()) ++count;
    }
    return count;
  }

  const testing::SampleService& service = SharedSampleService();
  Texts captions;
};

TEST_F(RegenerationTest, TheCaptionCyclesOkIsRefusedAndBothBoxesAreRefilled) {
  CreateWith("2\n55\n");
  service.WriteFile("xmltv/channels.dat", "1|Alpha\n2|Bravo: New\n7|Seven\n");
  // The caption cycle is the same at any pace: 100 ms steps in place of the window's 700 ms, and
  // 30 bytes in pieces of 3, 60 ms apart, go past four steps in well under a second.
  config->Timer1->setInterval(100);
  service.SetFaults("/xmltv/channels.dat trickle 3 60\n");
  const bool filmsBefore = Engine().FAddFilm;
  bool acted = false;
  bool visibleAfterClose = false;
  Regenerate([&] {
    if (acted) return;
    acted = true;
    EXPECT_FALSE(ListButtonsEnabled());
    config->Button1->click();  // refused
    config->Button4->click();  // ignored: one regeneration at a time
    config->CFilms->click();   // the settings stay live
    config->reject();          // closing by the frame waits for the regeneration
    visibleAfterClose = config->isVisible();
  });

  ASSERT_TRUE(acted);
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_EQ(BoxTexts(), Texts{kWait});
  EXPECT_EQ(Engine().FAddFilm, !filmsBefore);
  EXPECT_EQ(ChannelListRequests(), 1);
  ASSERT_GE(captions.size(), 6u) << ::testing::PrintToString(captions);
  EXPECT_EQ(captions[0], "Regenerate Channels");
  EXPECT_EQ(
      Texts(captions.begin() + 1, captions.begin() + 5),
      (Texts{"Generating IDs .", "Generating IDs ..", "Generating IDs ...", "Generating IDs ."}));
  EXPECT_EQ(captions.back(), "Regenerate Channels");

  EXPECT_FALSE(config->FGenerating);
  EXPECT_FALSE(config->Timer1->isActive());
  EXPECT_TRUE(ListButtonsEnabled());
  EXPECT_FALSE(config->isVisible());  // the held close, carried out
  EXPECT_EQ(Rows(config->SelChans), Texts{"Bravo- New"});
  EXPECT_EQ(Rows(config->AllChans), (Texts{"Alpha", "Seven"}));
  EXPECT_EQ(NumbersOf(Engine().FUserChannels.get()), Numbers{2});
  EXPECT_EQ(NumbersOf(Engine().FAllChannels.get()), (Numbers{1, 7}));
  EXPECT_NE(LogText().find("Channel Gone (id : 55) no longer exists"), std::string::npos);

  // Once it is over, OK closes the window.
  boxes.Clear();
  Show();
  config->Button1->click();
  EXPECT_FALSE(config->isVisible());
  EXPECT_EQ(config->result(), QDialog::Accepted);
  EXPECT_TRUE(boxes.Shown().empty());

  FreeEngine();
  EXPECT_EQ(dir.Read("userchannels.txt"), "2\n");
  const std::string ini = dir.Read("QUIBREL.ini");
  for (const std::string& line : {std::string("Channel Colons=-"), std::string("Server=127.0.0.1"),
                                  "Port=" + std::to_string(service.Port())}) {
    EXPECT_NE(ini.find("\n" + line + "\n"), std::string::npos) << line << "\n" << ini;
  }
}

TEST_F(RegenerationTest, AFailedRegenerationEndsTheCycleAndTheNextOneContinuesIt) {
  CreateWith("2\n");
  // No step of the timer: only the step each regeneration makes at its start.
  config->Timer1->setInterval(3600 * 1000);
  service.SetFaults("/xmltv/channels.dat status 404\n");
  Regenerate();
  // The failure is the engine's to log; the window only restores its caption and buttons.
  EXPECT_EQ(captions, (Texts{"Regenerate Channels", "Generating IDs .", "Regenerate Channels"}));
  EXPECT_TRUE(ListButtonsEnabled());
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_NE(LogText().find("Error downloading channel names/IDs"), std::string::npos);
  EXPECT_EQ(Rows(config->SelChans), Texts{"Old Bravo"});
  EXPECT_EQ(Rows(config->AllChans), (Texts{"Gone", "Nine"}));

  // A reply without the selected channel leaves the selected box empty; the caption goes on
  // from where the previous regeneration left it.
  service.SetFaults("");
  service.WriteFile("xmltv/channels.dat", "1|Alpha\n");
  captions.clear();
  Regenerate();
  EXPECT_EQ(captions, (Texts{"Regenerate Channels", "Generating IDs ..", "Regenerate Channels"}));
  EXPECT_EQ(config->SelChans->count(), 0);
  EXPECT_EQ(Rows(config->AllChans), Texts{"Alpha"});
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
}  // namespace quibrel
