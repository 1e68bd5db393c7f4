// Progress and transfer reports: the per-step update of a grab, bar 1 recomputed from bar 2, and
// the three handlers that the HTTP and SMTP clients call during every transfer.
//
// Bar 1 counts 30 units per step; within a step the current transfer fills it in proportion to
// bar 2. Elapsed times are differences of GetTickMs readings taken modulo 2^32, so they stay
// right across the tick's wrap. Nothing here raises on its own account; an exception of a
// callback passes through to whoever started the transfer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/UQBL.h"
#include "platform/clock.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "support/QNUtils.h"

namespace quibrel {
namespace {

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

void TQBLGrabber::ResetOverallProgress() {
  FProgress[1].Position = 0;
  FProgress[1].Max = kStepUnits;
  FProgressBase = 0;
}

void TQBLGrabber::UpdateProgress(uint32_t ListingStartTick) {
  FProgressBase += kStepUnits;
  SetProgress(pkPosition, FProgressBase, 1);

  const uint32_t now = GetTickMs();
  const int32_t bytes = FBytesDownloaded;
  const bool nothingNew = bytes == FLastBytes;

  std::string speed;
  if (nothingNew) {
    speed = "Download Speed: 0B/s        ";
  } else if (now != FLastTick) {
    const uint32_t elapsedMs = now - FLastTick;
    const int64_t rate = (static_cast<int64_t>(bytes) - FLastBytes) * 1000 / elapsedMs;
    speed = Format("Download Speed: %sB/s", {FormatBytesAuto(rate)});
  }
  const std::string downloaded = Format("%sB Downloaded           ", {FormatBytes(1, bytes)});

  if (FOnDLSpeed) {
    const int64_t elapsed = static_cast<uint32_t>(now - ListingStartTick) / 1000;
    const int64_t channels = FUserChannels ? FUserChannels->Count() : 0;
    const int64_t done = FUserChannels ? FUserChannels->CurrentIndex() : 0;
    std::string remaining;  // left unchanged when no channel has been finished
    if (nothingNew) {
      remaining = "00:00:00 remaining";
    } else if (done > 0) {
      remaining = Format("%s remaining",
                         {FormatDuration(ClampToInt32(elapsed * channels / done - elapsed))});
    }
    FOnDLSpeed(speed, remaining, downloaded);
  }

  FLastBytes = bytes;
  FLastTick = now;
}

void TQBLGrabber::UpdateTotalProgress() {
  const TProgressBarState& file = FProgress[2];
  if (file.Max == 0) return;  // an unannounced size: bar 1 waits for the step's end
  // nearbyint rounds a half to the even neighbour in the default rounding mode.
  const double position =
      std::nearbyint(FProgressBase + kStepUnits * (static_cast<double>(file.Position) / file.Max));
  SetProgress(pkPosition, ClampToInt32(static_cast<int64_t>(position)), 1);
}

void TQBLGrabber::AttachTransferEvents(TIdComponent& Client) {
  Client.OnWorkBegin = [this](TIdComponent* Sender, TWorkMode Mode, int64_t Size) {
    TransferWorkBegin(Sender, Mode, Size);
  };
  Client.OnWork = [this](TIdComponent* Sender, TWorkMode Mode, int64_t Count) {
    TransferWork(Sender, Mode, Count);
  };
  Client.OnWorkEnd = [this](TIdComponent* Sender, TWorkMode Mode) {
    TransferWorkEnd(Sender, Mode);
  };
}

void TQBLGrabber::TransferWorkBegin(TIdComponent* Sender, TWorkMode, int64_t Size) {
  SetProgress(pkMax, ClampToInt32(Size), 2);
  if (Sender == nullptr || Sender != FSMTP.get()) return;
  // A mail carries the output file, so its size is the better estimate; without the file the
  // client's announced size stands. An output that is no regular file has no size to give, and
  // opening a FIFO to ask would wait for a writer.
  int64_t fileSize = -1;
  try {
    if (IsRegularFile(FOutputFile))
      fileSize = TFileStream(FOutputFile, TFileMode::fmOpenRead).Size();
  } catch (const Exception&) {
  }
  if (fileSize >= 0) SetProgress(pkMax, ClampToInt32(fileSize), 2);
}

void TQBLGrabber::TransferWork(TIdComponent* Sender, TWorkMode, int64_t Count) {
  if (FOnDLSpeed && Sender != nullptr) {
    const std::string amount = FormatBytes(1, static_cast<int64_t>(FBytesDownloaded) + Count);
    if (Sender == FHTTP.get()) {
      FOnDLSpeed("", "", Format("%sB Downloaded", {amount}));
    } else if (Sender == FSMTP.get()) {
      FOnDLSpeed("", "", Format("%sB Sent", {amount}));
    }
  }
  SetProgress(pkPosition, ClampToInt32(Count), 2);
  UpdateTotalProgress();
}

void TQBLGrabber::TransferWorkEnd(TIdComponent*, TWorkMode) {
  SetProgress(pkPosition, FProgress[2].Max, 2);
}

}  // namespace quibrel
