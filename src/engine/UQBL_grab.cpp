// Grab: one run of the grabber, from the selected channels' listing files to the XMLTV document.
//
// Each step runs behind the guard that names it in the log. A guard catches every std::exception
// (our Exception classes among them), logs its line and the exception, and ends the run by
// throwing RunEnded, which no guard catches, so a failure deep inside the channel loop leaves
// every enclosing step undone.
// The one failure that does not end the run is an HTTP status error of one channel: it is logged
// by HandleHTTPError and that channel adds nothing. Grab itself never raises.
//
// Runs on the GUI thread. Downloads and progress reports let GUI events run, so the front end
// may set FCancel during a run; it is read before each channel. FGrabbing is true from the first
// step to every end of the run.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/UQBL.h"
#include "platform/clock.h"
#include "support/QNUtils.h"
#include "support/StringUtils.h"

namespace quibrel {
namespace {

// Ends the run once a guard has logged its failure. Not an exception class of ours, so no guard
// catches it on its way out.
struct RunEnded {};

// The guard lines, logged at llInfo before the exception.
constexpr const char* kOuterLine = "Error during listings download";
constexpr const char* kCreateLine = "Error creating programs list";
constexpr const char* kListingLine = "Error retrieving listings";
constexpr const char* kDownloadLine = "Error downloading listings";
constexpr const char* kParseLine = "Error processing listings";
constexpr const char* kSortLine = "Error Sorting Programs";
constexpr const char* kWriteLine = "Error writing XML";
constexpr const char* kReleaseLine = "Error freeing program list";

// LogError names our own exceptions by their class and others by what() alike, so one catch of
// std::exception serves both.
[[noreturn]] void EndRun(TQBLGrabber& g, const char* line, const std::exception& failure,
                         TLogLevel level) {
  g.Log(line, llInfo);
  g.LogError(failure, level);
  throw RunEnded{};
}

// Runs one step of the run; a failure of the step is logged under its line and ends the run.
template <typename Step>
void EndRunOnFailure(TQBLGrabber& g, const char* line, TLogLevel level, Step&& step) {
  try {
    step();
  } catch (const std::exception& failure) {
    EndRun(g, line, failure, level);
  }
}

// Whole seconds since `since`; the unsigned difference survives a wrap of the tick.
int32_t SecondsSince(uint32_t since) {
  return static_cast<int32_t>(static_cast<uint32_t>(GetTickMs() - since) / 1000);
}

}  // namespace

void TQBLGrabber::HandleHTTPError(const EIdHTTPProtocolException& E, TChannel* Chan) {
  struct Reply {
    const char* code;
    const char* message;
  };
  static const Reply kReplies[] = {
      {"404",
       "Channel: \"%s\", ID: %d doesn't exist,\n"
       "please regenerate your channel list (configure, regenerate channels)"},
      {"401",
       "When retrieving channel: \"%s\", ID: %d an \"Unauthorised\" error was encountered,\n"
       "please check my website for updates or click on check for updates above"},
      {"403",
       "When retrieving channel: \"%s\", ID: %d a \"Forbidden\" error was encountered,\n"
       "please check my website for updates or click on check for updates above"},
      // Every server error from 500 to 509, and anything else whose status line holds "50".
      {"50",
       "When retrieving channel: \"%s\", ID: %d a server error was encountered,\n"
       "Radio Times is probably having problems,\n"
       "please try again later"},
  };
  for (const Reply& reply : kReplies) {
    if (PosFirst(E.Message(), reply.code) > 0) {
      LogFmt(reply.message, {Chan->Name, Chan->Number}, llInfo);
      LogError(E, llError);
      return;
    }
  }
  LogError(E, llInfo);
  Log(kDownloadLine, llError);
}

void TQBLGrabber::Grab() {
  FGrabbing = true;
  const auto status = [this](const std::string& text) {
    if (FOnStatus) FOnStatus(text);
  };
  try {
    int32_t channels = 0;
    uint32_t startTick = 0;
    uint32_t listingTick = 0;
    bool sort = false;
    EndRunOnFailure(*this, kOuterLine, llFatal, [&] {
      // What the start-up could not tell anyone comes first, also when nothing is selected.
      LogHeldChannelReport();
      channels = FUserChannels ? FUserChannels->Count() : 0;
      if (channels == 0) {
        Log("No Channels selected, please select configure and add some channels", llFatal);
        throw RunEnded{};
      }
      FCancel = false;
      FPagesRequested = 0;
      FBytesDownloaded = 0;
      FLastBytes = 0;
      startTick = GetTickMs();
      FLastTick = startTick;
      FProgressBase = 0;
      FFirstDate.Year = 4000;
      FLastDate.Year = 0;
      // Programmes are collected channel by channel in the user's order, each listing in file
      // order: that is "CAO" already, which needs a sort only when one is forced.
      sort = FOutputOrder.size() == 3 && (FForceSort || FOutputOrder != "CAO");
    });

    std::unique_ptr<TProgList> progs;
    EndRunOnFailure(*this, kCreateLine, llFatal, [&] { progs = std::make_unique<TProgList>(); });

    EndRunOnFailure(*this, kListingLine, llError, [&] {
      listingTick = GetTickMs();
      SetProgress(pkMin, 0, 1);
      SetProgress(pkMax, kStepUnits * (channels + (sort ? 2 : 1)), 1);
      SetProgress(pkPosition, 0, 1);
      LogFmt("Grabbing 14 days of programs for %d channels", {channels}, llInfo);

      TChannel* chan = FUserChannels->First();
      for (int32_t pass = 0; pass < channels; ++pass) {
        if (FCancel) break;
        status(Format("Getting listings for %s", {chan->Name}));

        std::string received;
        if (chan->Number >= 0) {
          try {
            Download(ListingURL(chan->Number), received);
          } catch (const EIdHTTPProtocolException& failure) {
            HandleHTTPError(failure, chan);
          } catch (const std::exception& failure) {
            EndRun(*this, kDownloadLine, failure, llError);
          }
        }

        EndRunOnFailure(*this, kParseLine, llError, [&] {
          if (received.empty() && chan->Number >= 0) {
            LogFmt(
                "Radio Times returned no data for Channel: \"%s\" ID: %d, skipping processing of "
                "channel",
                {chan->Name, chan->Number}, llInfo);
          } else {
            // An empty text for a placeholder channel makes the parser add its placeholders.
            ParseListings(received, progs.get(), chan);
          }
        });

        UpdateProgress(listingTick);
        if (FUserChannels->CurrentIndex() < channels) chan = FUserChannels->Next();
      }

      LogFmt("Got listings in %s", {FormatDuration(SecondsSince(listingTick))}, llInfo);
      if (progs->Count() == 0) Log("Error: No programs found", llFatal);
    });

    EndRunOnFailure(*this, kOuterLine, llFatal, [&] {
      TSystemTime span;
      SystemTimeDiff(FFirstDate, FLastDate, span);
      LogFmt("   %d pages requested", {FPagesRequested}, llInfo);
      LogFmt("   %sB downloaded", {FormatBytes(1, FBytesDownloaded)}, llInfo);
      LogFmt("   %d programs found", {progs->Count()}, llInfo);
      LogFmt("   %d days found", {span.Day + 1}, llInfo);
    });

    if (sort) {
      EndRunOnFailure(*this, kSortLine, llError, [&] {
        Log("Sorting programs", llInfo);
        status("Sorting Programs");
        progs->Sort(FOutputOrder, FReverseOrder, FUserChannels.get());
        UpdateProgress(listingTick);
      });
    }

    EndRunOnFailure(*this, kWriteLine, llFatal, [&] {
      Log("Writing XML", llInfo);
      status("Writing XML");
      WriteXML(progs.get());
      Log("XML Written", llInfo);
      UpdateProgress(listingTick);
    });

    EndRunOnFailure(*this, kOuterLine, llFatal, [&] { status("Done"); });
    EndRunOnFailure(*this, kReleaseLine, llFatal, [&] { progs.reset(); });
    EndRunOnFailure(*this, kOuterLine, llFatal, [&] {
      LogFmt("Finished in %s", {FormatDuration(SecondsSince(startTick))}, llInfo);
      Log("", llInfo);
    });
  } catch (const RunEnded&) {
    // The guard has logged the failure; the programmes collected so far are discarded.
  } catch (...) {
    // A failure inside a guard's own report, or one that is no exception class at all: the run
    // ends here, because Grab must not raise into the front end's event handler.
  }
  FGrabbing = false;
}

}  // namespace quibrel
