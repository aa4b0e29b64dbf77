// The results report: the inputs as used, the coverings and their fate, the
// ballistic limits and the NBL change by covering, then the penetration
// outcome. Every number goes out in the standard numeric form, which brings
// its own sign place and trailing blank.
#include "report/report.h"

#include <string_view>

#include "console/string_console.h"
#include "state/rounding.h"

namespace nbl::report {

using namespace nbl::state;
using namespace nbl::console;

namespace {

// Unit and caliber words follow the value as printed: the singular for 1 or less.
std::string_view InchWord(float printed) { return printed <= 1.0f ? "inch" : "inches"; }
std::string_view CaliberWord(float printed) { return printed <= 1.0f ? "caliber" : "calibers"; }

// A value in inches, then " ---" and the same in calibers, which ends the line.
void InchesAndCalibers(Console& c, float inches, float calibers) {
  c.PrintNumber(inches);
  // The word is chosen from the rounded inches in the record, not from the model's own figure: a
  // plate of 1.0004 inches is stored as 1 and so reads "inch".
  c.PrintText(InchWord(inches));
  c.PrintText(" ---");
  c.PrintNumber(calibers);
  c.PrintLine(CaliberWord(calibers));
}

// Names the coverings that are absent, judged by the entered weight percentages. The hood is
// tested first, so with a positive hood the cap's percentage is not looked at and the cap counts
// as absent. Windscreen 5, hood 0 and cap 10 gives "No Hood".
std::string_view CoveringSummary(const ReportValues& v) {
  const bool hood = *v.hood > 0.0f;
  const bool cap = !hood && *v.cap > 0.0f;
  if (*v.windscreen == 0.0f) {
    if (hood) return "No AP Cap or Windscreen";
    // A cap without a hood: cppcheck takes the test of hood above for one of cap.
    // cppcheck-suppress knownConditionTrueFalse
    if (cap) return "No Hood or Windscreen";
    return "No AP Cap, Hood, or Windscreen";
  }
  if (hood) return "No AP Cap";
  if (cap) return "No Hood";
  return "No AP Cap or Hood";
}

// Call it only when cap_fate is set. That happens for a cap percentage above 0, the same condition
// under which InputsOf fills the cap type, the shatter plate and the flags read here without a
// check.
void ApCapLines(const ReportValues& v, Console& c) {
  c.PrintText("% AP Cap     Weight =");
  c.PrintNumber(*v.cap);
  c.PrintText("-- ");
  c.PrintText("AP Cap");
  if (v.cap_fate == Fate::Shattered) {
    c.PrintLine(" shattered on plate face");
  } else if (v.cap_fate == Fate::Decapped) {
    c.PrintLine(" decapped (penetrates)");
  } else {
    c.PrintLine(" attached (penetrates)");
  }

  c.PrintText("AP Cap #: ");
  c.PrintText(*v.cap_type == 1.0f ? "1 = Navy 6-in Mk 35 MOD 5 AP -- " : "2 = Army 76mm (3-in) M62 APC -- ");
  c.PrintLine(*v.soft_cap ? "SOFT/TOUGH" : "HARD");

  c.PrintText("AP Cap Shatter Plate Thickness =");
  InchesAndCalibers(c, *v.shatter_plate_inches, *v.shatter_plate);

  // The star reads the flag itself; without it the test would ask whether the record holds a flag,
  // which is so for every capped run.
  if (*v.edge_effect) {
    c.PrintText("Edge Effect % NBL Drop Entered = ");
    c.PrintNumber(*v.edge_drop);
    c.PrintText("-- % NBL Drop Used = ");
    // The drop used is 0 when the edge effect is allowed but does not occur in this run (EDGEON
    // not 1), so an entered 10 can stand beside a used 0.
    if (*v.edge_change == 0.0f) {
      c.PrintLine(" 0");
    } else {
      c.PrintNumberLine(*v.edge_change);
    }
    c.PrintText("Edge Effect Minimum Thickness Used @ OB =");
    // Inside this block the edge effect is allowed, so a missing edge plate can only mean an
    // obliquity below 50 degrees. InputsOf fills the calibers and the inches together, and one
    // test covers both.
    if (!v.edge_plate) {
      c.PrintLine(" UNDEFINED -- OB < 50 DEG");
    } else {
      const float inches = *v.edge_plate_inches;
      c.PrintNumber(inches);
      c.PrintText(inches <= 1.0f ? "inch =" : "inches =");
      c.PrintNumber(*v.edge_plate);
      c.PrintLine(CaliberWord(*v.edge_plate));
    }
  }

  c.PrintText("Effect Multiplier: Intact=");
  // The multiplier is in the record only when the intact cap is allowed, so this test has to come
  // before the read. The edge multiplier below depends on edge_effect in the same way.
  if (!*v.intact_cap) {
    c.PrintText("INHBTD ");
  } else {
    c.PrintNumber(*v.intact_mult);
  }
  c.PrintText("--Shattered=");
  c.PrintNumber(*v.shatter_mult);
  c.PrintText("--Edge Min Cal Thkns=");
  if (!*v.edge_effect) {
    c.PrintLine("INHBTD");
  } else {
    c.PrintNumberLine(*v.edge_mult);
  }
}

// A negative value is set off from the equals sign by a blank of its own, as
// the sign place sets off a positive one.
void SignedField(Console& c, float x) {
  if (x < 0.0f) c.PrintText(" ");
  c.PrintNumber(x);
}

// Prints the parts of the change that the record holds, then their sum. The total is missing only
// when windscreen, hood and cap percentages are all 0, which is the bare-nose case.
void NblChangeLine(const ReportValues& v, Console& c) {
  if (!v.total_change) {
    c.PrintLine("Using Bare-Nose NBL for all computations");
    return;
  }
  c.PrintText("% NBL Change: ");
  if (v.windscreen_change) {
    c.PrintText("Windscrn=");
    c.PrintNumber(*v.windscreen_change);
    // The dashes go out only if another part follows; a windscreen alone runs straight on to
    // ">TOTAL=".
    if (v.hood_change || v.cap_change) c.PrintText("--");
  }
  if (v.hood_change) {
    c.PrintText("Hood=");
    c.PrintNumber(*v.hood_change);
  }
  if (v.cap_change) {
    c.PrintText("AP Cap=");
    c.PrintNumber(*v.cap_change);
    c.PrintText("--Edge=");
    SignedField(c, *v.edge_change);
  }
  // The total was formed by adding the percentages, not by compounding them: parts of 2 and 3 give
  // 5.
  const float total = *v.total_change;
  c.PrintText(">TOTAL=");
  if (total == 0.0f) {
    c.PrintLine(" 0");
  } else {
    // The same blank as in SignedField, which cannot be used here because it does not end the
    // line.
    if (total < 0.0f) c.PrintText(" ");
    c.PrintNumberLine(total);
  }
}

// values.cpp fills nose_first_nbl and nftn by its own copy of this test. The two must stay in
// step, or PrintOutcome would read a ratio that was never set.
bool BaseFirstBand(BaseFirst b) { return b == BaseFirst::AT_OR_ABOVE_NF || b == BaseFirst::BELOW_NF; }

}  // namespace

// Needs a record whose limit flag is true. A record from InputsOf alone has no penetrator weight
// or True NBL, and both are read here without a check; PrintReportLines makes that test.
void PrintLimits(const ReportValues& v, Console& c) {
  c.PrintLine("BEGIN OUTPUTS:");

  c.PrintText("Actual Plate Thickness =");
  InchesAndCalibers(c, *v.plate, *v.plate_cal);

  c.PrintText("% Elongation =");
  c.PrintNumber(*v.elongation);
  c.PrintText("-- Plate Quality (T(STS)/T(Plate w/Same NBL))=");
  c.PrintNumberLine(*v.quality);

  c.PrintText("Projectile Diameter =");
  c.PrintNumber(*v.diameter);
  c.PrintLine(InchWord(*v.diameter));

  if (*v.penetrator_weight != *v.weight) {
    c.PrintLine("A HOOD/CAP/WINDSCREEN SEPARATED OR DECAPPED PENETRATES WITH SHELL UP TO 45 DEG");
    c.PrintLine("OBLIQUITY. >45 DEG THEY RICOCHET OFF. THEY USUALLY BREAK APART DURING IMPACTS.");
  }
  c.PrintText("Projectile Full Weight =");
  c.PrintNumber(*v.weight);
  c.PrintText("lb -- Penetrator Weight > NBL =");
  c.PrintNumber(*v.penetrator_weight);
  c.PrintLine("lb");

  // Filled for a hood or a cap. With a windscreen alone or a bare nose a blank line takes its
  // place, so this choice does not shift the lines below.
  if (v.decap) {
    c.PrintText("Decapping Plate Thickness =");
    c.PrintNumber(*v.decap_inches);
    c.PrintText(InchWord(*v.decap_inches));
    c.PrintText(" ---");
    c.PrintNumber(*v.decap);
    c.PrintLine("caliber");
  } else {
    c.PrintLine();
  }

  c.PrintText("****>>>> ");
  c.PrintLine(CoveringSummary(v));

  // A fate is set only for a covering whose percentage is above 0, so testing the fate also tests
  // that the covering, and here its multiplier, is present.
  if (v.windscreen_fate) {
    c.PrintText("% Windscreen Weight =");
    c.PrintNumber(*v.windscreen);
    c.PrintText("-- ");
    c.PrintText("Windscreen");
    c.PrintLine(v.windscreen_fate == Fate::Destroyed ? " destroyed on plate face" : " attached (penetrates)");
    c.PrintText("Windscreen Effects Multiplier =");
    c.PrintNumberLine(*v.windscreen_mult);
  }

  if (v.hood_fate) {
    c.PrintText("% Hood       Weight =");
    c.PrintNumber(*v.hood);
    c.PrintText("-- ");
    c.PrintText("Hood");
    if (v.hood_fate == Fate::Destroyed) {
      c.PrintLine(" destroyed on plate face");
    } else if (v.hood_fate == Fate::Separated) {
      c.PrintLine(" separated (penetrates)");
    } else {
      c.PrintLine(" attached (penetrates)");
    }
  }

  if (v.cap_fate) ApCapLines(v, c);

  c.PrintLine();
  c.PrintText("Striking Velocity (V) =");
  // Whole ft/sec, rounded half up by adding 0.5 and taking the floor: 1999.5 prints as 2000.
  c.PrintNumber(*v.velocity);
  c.PrintText("ft/sec -- ");
  c.PrintText("Obliquity Angle (OB) =");
  // The angle used has 3 places; the report gives 2.
  c.PrintNumber(RoundPlaces(*v.obliquity, 2));
  c.PrintLine("deg");
  c.PrintLine();

  c.PrintText("***TRUE Navy Ballistic Limit   =");
  c.PrintNumber(*v.true_nbl);
  if (v.user_nbl) {
    c.PrintLine("ft/sec (User NBL + All effects)");
    c.PrintLine(">>>ALWAYS NOSE-FIRST (NO BASE-FIRST DATA)<<<");
    c.PrintText("***User Navy Ballistic Limit   =");
    c.PrintNumber(*v.user_nbl);
    c.PrintLine("ft/sec (Baseline AP Shot)");
  } else {
    c.PrintLine("ft/sec (M79 + All effects)");
    c.PrintLine(">>>BASE-FIRST IF NBL(True) <= V < NBL(N.F.)<<<");
  }
  // Also printed beside a user NBL, although the True NBL then does not rest on it.
  c.PrintText("***M79  Navy Ballistic Limit   =");
  c.PrintNumber(*v.m79_nbl);
  c.PrintLine("ft/sec (Baseline AP Shot)");

  c.PrintText("***     Navy B.L. (Nose-First) =");
  // Empty when there is no base-first band; the True NBL is then itself the nose-first limit.
  if (!v.nose_first_nbl) {
    c.PrintLine(" TRUE NAVY B.L. (Never Base-First)");
  } else {
    c.PrintNumber(*v.nose_first_nbl);
    c.PrintLine("ft/sec (adjusted True NBL)");
  }

  NblChangeLine(v, c);
}

// Needs a record with a limit, as PrintLimits does. It leaves early for the BELOW_NF state and for
// a run without an exit angle, so lines added at the end would not reach those reports.
void PrintOutcome(const ReportValues& v, Console& c) {
  c.PrintLine();
  c.PrintText("STRIKING VELOCITY/TRUE NBL (V/TN) Ratio =");
  c.PrintNumberLine(*v.vtn);

  // False for a True NBL above 3500 ft/sec; exactly 3500 still counts as possible. The NF/TN ratio
  // is left empty when this is false, so its printing must stay in the else branch.
  if (!*v.can_penetrate) {
    // Above the highest striking velocity the dialogue accepts.
    c.PrintLine(">>** TRUE NBL ABOVE MAXIMUM STRIKING VELOCITY -- NO PENETRATION POSSIBLE");
  } else {
    if (BaseFirstBand(v.base_first)) {
      c.PrintText("Base-First penetration possible:  NBL(N.F.)/TRUE NBL (NF/TN) Ratio =");
      c.PrintNumberLine(*v.nftn);
    } else {
      c.PrintLine("Base-First penetration not possible:  NBL(N.F.)/TRUE NBL (NF/TN) Ratio = 1");
    }
    // Must come before the verdict is read: below 1 the verdict is None, which the last branch
    // would report as base-first. Once this test and the one on can_penetrate are passed, the
    // verdict is either NoseFirst or BaseFirst.
    if (*v.vtn < 1.0f) {
      c.PrintLine(">>** COMPLETE PENETRATION DID NOT OCCUR:  V/TN < 1");
    } else if (v.verdict == Verdict::NoseFirst) {
      c.PrintLine(">>** A NOSE-FIRST PENETRATION OCCURRED:  V/TN >= NF/TN");
    } else {
      c.PrintLine(">>** A BASE-FIRST PENETRATION OCCURRED:  1 <= V/TN < NF/TN");
    }
  }

  c.PrintLine();
  c.PrintLine("True NBL Penetration Energy/Hole Volume (KE Density) & KE Density Component for");
  c.PrintLine("a Normal (Minimum) Hole Size=Cylinder of projectile diameter & plate thickness:");
  // Both densities belong to the True NBL, not to the striking velocity, so they are printed
  // whether or not the plate was penetrated.
  c.PrintText("True NBL Energy/Unit Hole Volume =");
  c.PrintNumber(*v.ked);
  c.PrintLine("ft-lbs/in^3 (Total Energy)");
  c.PrintText("DITTO X [COS(OB)]^2              =");
  c.PrintNumber(*v.kedn);
  c.PrintLine("ft-lbs/in^3 (Normal Component)");

  // Reads the energy limit in two of the cases without a check. Outcome fills it where
  // ShowsEnergyLimit holds, so that function and these cases have to agree.
  switch (v.base_first) {
    case BaseFirst::NOSE_ONLY:
      c.PrintLine("**OB<=45 penetration, VR=[COS(DEF)]xSQRT[(PENWT/WT)x(V^2-(TRUE NBL)^2)]");
      break;
    case BaseFirst::BELOW_NF:
      c.PrintLine("Base-First penetration:  Projectile tumbling, any base fuze very rarely works,");
      c.PrintLine("Remaining Velocity is zero or very low, & Exit Angle is 0-80 degrees at random.");
      return;
    case BaseFirst::NO_BAND:
    case BaseFirst::AT_OR_ABOVE_NF:
      c.PrintLine("ENERGY NBL=NBL using energy estimate to make hole if OB>45 deg (ignore glancing)");
      c.PrintText("ENERGY NBL =");
      c.PrintNumber(*v.energy_nbl);
      c.PrintText("ft/sec -- ENERGY NBL/TRUE NBL Ratio =");
      c.PrintNumberLine(*v.energy_ratio);
      c.PrintLine("**OB>45 & Nose-1st only, VR=[COS(DEF)]xSQRT[(PENWT/WT)x(V^2-(ENERGY NBL)^2)]");
      break;
  }

  // Exit angle, deflection and remaining velocity are filled together under ShowsExit, so this one
  // test guards all three.
  if (!v.exit_angle) {
    c.PrintLine(">>** NO COMPLETE PENETRATION -- EX & VR are UNDEFINED.");
    return;
  }
  c.PrintText("Exit Angle (EX)              =");
  c.PrintNumber(*v.exit_angle);
  c.PrintLine("deg (assumed in same plane as OB)");
  c.PrintText("Deflection Angle (DEF=OB-EX) =");
  c.PrintNumber(*v.deflection);
  c.PrintLine("deg");
  c.PrintText("Remaining Velocity (VR)      =");
  c.PrintNumber(*v.remaining_velocity);
  c.PrintLine("ft/sec (VR of penetrator only)");
}

void PrintNoLimit(Console& c) {
  c.PrintLine("BEGIN OUTPUTS:");
  c.PrintLine(">>** THE MODEL GIVES NO BALLISTIC LIMIT FOR THESE INPUTS.");
  c.PrintLine("     (M79 OR TRUE NBL BELOW 1 FT/SEC, OR A RESULT TOO LARGE TO COMPUTE)");
}

// The limit flag is set last, after every number in the record was found finite. Testing it first
// is what allows the two printers to read most values unchecked.
void PrintReportLines(const ReportValues& v, Console& c) {
  if (!v.limit) {
    PrintNoLimit(c);
    return;
  }
  PrintLimits(v, c);
  PrintOutcome(v, c);
}

void PrintReport(const ReportValues& v, Console& c) {
  c.ClearScreen();
  PrintReportLines(v, c);
}

// Runs the same printing code as the screen, into a console that collects text, so a change to a
// report line reaches both.
std::string ReportText(const ReportValues& v) {
  StringConsole c;
  PrintReportLines(v, c);
  return c.text();
}

}  // namespace nbl::report
