// The last inputs of a pass: the user's own bare-nosed NBL (0 = the M79
// computation) and the striking velocity, both whole ft/sec.
#include "input/entry.h"
#include "input/field.h"
#include "texts/screens.h"

namespace nbl {

namespace {

constexpr Echo kUserNblEcho{"USING NON-M79 NBL =", "FT/SEC + CAP/HOOD/WINDSCREEN.", "",
                            "ZERO: NBL = M79 CALCULATIONS + CAP/HOOD/WINDSCREEN."};

// Whole and at most 3500; 0 or less asks for the M79 computation.
const Field kUserNbl{
    .prompt = "Non-M79 Bare-Nosed NBL (Ft/Sec; 3500 Maximum): ",
    .value = &RunState::USERNBL,
    .places = kWhole,
    .legal = [](RunState&, float v) { return v <= 3500.0f; },
    .reset = 0.0f,
    .echo = kUserNblEcho,
    .after_entry = [](Console& c) { c.PrintLine(); },
    .accepted =
        [](RunState& s, Console& c, float) {
          if (s.USERNBL <= 0.0f) s.USERNBL = 0.0f;
          EchoValue(c, kUserNblEcho, s.USERNBL);
        },
};

// Whole, from 1 to 3500; an illegal entry restores 1500.
const Field kVelocity{
    .prompt = "Striking Velocity (Ft/Sec) (3500 Maximum): ",
    .value = &RunState::V,
    .places = kWhole,
    .legal = [](RunState&, float v) { return v > 0.0f && v <= 3500.0f; },
    .reset = 1500.0f,
    .echo = {"Striking Velocity Used is", "ft/sec"},
};

}  // namespace

void NblAndVelocityEntry(RunState& s, Console& c) {
  c.PrintLine();
  HelpVelocities(c);
  c.PrintLine();
  RunField(s, c, kUserNbl);
  c.PrintLine();
  RunField(s, c, kVelocity);
}

}  // namespace nbl
