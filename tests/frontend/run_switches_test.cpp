// The command line's two switches: their positions, their case, and the parameters that select
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/run_modes.h"

namespace quibrel {
namespace {

TEST(RunSwitchesTest, GrabFirstAndSilentSecondInAnyAsciiCase) {
  struct Case {
    std::vector<std::string> parameters;
    RunSwitches expected;
  };
  // Each switch counts only at its own index. In {"/Grab", "-ns", "/Silent"} the second place
  // holds "-ns", so silent stays false, while {"-ns", "/Silent"} gives silent without grab. The
  // match covers the whole parameter: a trailing space, an extra letter or a missing slash selects
  // nothing.
  const Case cases[] = {
      {{}, {false, false}},
      {{"/Grab"}, {true, false}},
      {{"/gRAB"}, {true, false}},
      {{"/Grab", "/Silent"}, {true, true}},
      {{"/GRAB", "/silent", "-ns"}, {true, true}},
      {{"/Grab", "/Silent", "anything", "/Grab"}, {true, true}},
      {{"/Grab", "-ns", "/Silent"}, {true, false}},
      {{"-ns", "/Grab", "/Silent"}, {false, false}},
      {{"-ns", "/Silent"}, {false, true}},
      {{"x", "/Silent"}, {false, true}},
      {{"/Silent"}, {false, false}},
      {{"/Silent", "/Grab"}, {false, false}},
      {{"Grab"}, {false, false}},
      {{"/Grab "}, {false, false}},
      {{"/Grabs"}, {false, false}},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The brackets make a trailing space visible in a failure, as in "[/Grab ]".
    for (const std::string& p : c.parameters) shown += "[" + p + "]";
    EXPECT_EQ(ReadRunSwitches(c.parameters), c.expected) << shown;
  }
}

}  // namespace
}  // namespace quibrel
