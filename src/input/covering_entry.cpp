// Windscreen and hood. A hood excludes the AP cap: it zeroes the cap and puts
// every cap entry back to its default.
#include "input/derivations.h"
#include "input/entry.h"
#include "input/field.h"
#include "texts/screens.h"

namespace nbl {

namespace {

// Tested after rounding, so -0.0004 is a legal "no windscreen".
const Field kWindscreen{
    .prompt = "Percent Windscreen Weight (0-25): ",
    .value = &RunState::WSPCT,
    .tested = Tested::Rounded,
    .legal = [](RunState&, float v) { return v >= 0.0f && v <= 25.0f; },
    .reset = 0.0f,
    .echo = {"Windscreen Percent Used is", "percent", "", "No windscreen."},
    .accepted =
        [](RunState& s, Console& c, float) {
          if (s.WSPCT == 0.0f) c.PrintLine("No windscreen.");
        },
};

const Field kWindscreenMultiplier{
    .prompt = "Windscreen Effects Multiplier (to fit tests) (Default=1): ",
    .value = &RunState::WSMULT,
    .legal = [](RunState&, float v) { return v > 0.0f; },
    .reset = 1.0f,
    .echo = {"Windscreen Effects Multiplier Used is"},
};

// Tested before rounding, so 50.0004 is rejected and 0.0004 means no hood.
const Field kHood{
    .prompt = "Percent Hood Weight (0-50): ",
    .value = &RunState::HOODPCT,
    .legal = [](RunState&, float v) { return v >= 0.0f && v <= 50.0f; },
    .reset = 0.0f,
    .echo = {"Hood Percent Used is", "percent", "", "No Hood."},
    .accepted =
        [](RunState& s, Console& c, float) {
          if (s.HOODPCT == 0.0f) c.PrintLine("No Hood.");
        },
};

}  // namespace

Next WindscreenAndHoodEntry(RunState& s, Console& c) {
  RunField(s, c, kWindscreen);
  if (s.WSPCT == 0.0f) {
    s.WSMULT = 1.0f;  // a later windscreen starts from 1
  } else {
    c.PrintLine();
    HelpWindscreenVariants(c);
    c.PrintLine();
    RunField(s, c, kWindscreenMultiplier);
  }

  c.PrintLine();
  c.PrintLine("HOOD REMAINS UNDAMAGED & PENETRATES ALONG WITH PROJECTILE IF ANY IRON OR STEEL");
  c.PrintLine("PLATE IS UNDER 0.1 CALIBER.  ALSO, HOOD REMAINS ATTACHED TO PROJECTILE NOSE IF");
  c.PrintLine("PLATE IS UNDER 0.0805 CALIBER, JUST LIKE A TYPE 1 AP CAP.  HOOD EFFECT FOR");
  c.PrintLine("THESE PLATES IS THUS CAUSED BY THICK RING AT BASE OF NOSE, NOT BY DAMAGE.");
  c.PrintLine();
  RunField(s, c, kHood);
  if (s.HOODPCT > 0.0f) {
    CapReset(s);
    c.PrintLine("Hood replaces AP Cap, so AP Cap Weight zeroed & cap entries set to defaults.");
    return Next::Velocities;
  }
  c.PrintLine();
  return Next::CapEntry;
}

}  // namespace nbl
