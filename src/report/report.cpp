// The results report: the inputs as used, the coverings and their fate, the
// ballistic limits and the NBL change by covering, then the penetration
// outcome. Every number goes out in the standard numeric form, which brings
// its own sign place and trailing blank.
#include "report/report.h"

#include <string_view>

#include "input/rounding.h"
#include "model/model.h"
#include "model/nbl_change.h"

namespace nbl {

namespace {

// Unit and caliber words follow the value as printed: the singular for 1 or less.
std::string_view InchWord(float printed) { return printed <= 1.0f ? "inch" : "inches"; }
std::string_view CaliberWord(float printed) { return printed <= 1.0f ? "caliber" : "calibers"; }

// A value in inches, then " ---" and the same in calibers, which ends the line.
void InchesAndCalibers(Console& c, float inches, float calibers) {
  c.PrintNumber(inches);
  c.PrintText(InchWord(inches));
  c.PrintText(" ---");
  c.PrintNumber(calibers);
  c.PrintLine(CaliberWord(calibers));
}

std::string_view CoveringSummary(const RunState& s) {
  const bool hood = s.HOODPCT > 0.0f;
  const bool cap = !hood && s.CAPPCT > 0.0f;
  if (s.WSPCT == 0.0f) {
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

void ApCapLines(RunState& s, Console& c) {
  c.PrintText("% AP Cap     Weight =");
  c.PrintNumber(s.CAPPCT);
  c.PrintText("-- ");
  c.PrintText("AP Cap");
  if (s.CAPSHAT == 1.0f) {
    c.PrintLine(" shattered on plate face");
  } else if (s.DECAPPED == 1.0f) {
    c.PrintLine(" decapped (penetrates)");
  } else {
    c.PrintLine(" attached (penetrates)");
  }

  c.PrintText("AP Cap #: ");
  c.PrintText(s.CAPNO == 1.0f ? "1 = Navy 6-in Mk 35 MOD 5 AP -- " : "2 = Army 76mm (3-in) M62 APC -- ");
  c.PrintLine(s.SOFTCAP == 1.0f ? "SOFT/TOUGH" : "HARD");

  c.PrintText("AP Cap Shatter Plate Thickness =");
  const float shatter = s.SHATOB * s.D;
  InchesAndCalibers(c, RoundPlaces(shatter, 4), s.SHATOB);

  if (s.EDGEALLOW == 1.0f) {
    const float e3 = EdgeDropUsed(s);
    c.PrintText("Edge Effect % NBL Drop Entered = ");
    c.PrintNumber(e3);
    c.PrintText("-- % NBL Drop Used = ");
    if (s.EDGEDROPUSED == 0.0f) {
      c.PrintLine(" 0");
    } else {
      c.PrintNumberLine(s.EDGEDROPUSED);
    }
    c.PrintText("Edge Effect Minimum Thickness Used @ OB =");
    if (s.OB < 50.0f) {
      c.PrintLine(" UNDEFINED -- OB < 50 DEG");
    } else {
      const float edge = s.D * s.EDGEMINT;
      const float inches = RoundPlaces(edge, 3);
      c.PrintNumber(inches);
      c.PrintText(inches <= 1.0f ? "inch =" : "inches =");
      const float calibers = RoundPlaces(s.EDGEMINT, 3);
      c.PrintNumber(calibers);
      c.PrintLine(CaliberWord(calibers));
    }
  }

  c.PrintText("Effect Multiplier: Intact=");
  if (s.INTACTCAP == 0.0f) {
    c.PrintText("INHBTD ");
  } else {
    c.PrintNumber(s.INTMULT);
  }
  c.PrintText("--Shattered=");
  c.PrintNumber(s.SHATMULT);
  c.PrintText("--Edge Min Cal Thkns=");
  if (s.EDGEALLOW == 0.0f) {
    c.PrintLine("INHBTD");
  } else {
    c.PrintNumberLine(s.EDGEMULT);
  }
}

// A negative value is set off from the equals sign by a blank of its own, as
// the sign place sets off a positive one.
void SignedField(Console& c, float x) {
  if (x < 0.0f) c.PrintText(" ");
  c.PrintNumber(x);
}

void NblChangeLine(const RunState& s, Console& c) {
  const float ws = NblChangePercent(s.WSEFF);
  const float hood = NblChangePercent(s.HOODEFF);
  const float cap = NblChangePercent(s.CAPEFF);
  if (s.WSPCT == 0.0f && s.HOODPCT == 0.0f && s.CAPPCT == 0.0f) {
    c.PrintLine("Using Bare-Nose NBL for all computations");
    return;
  }
  c.PrintText("% NBL Change: ");
  if (s.WSPCT > 0.0f) {
    c.PrintText("Windscrn=");
    c.PrintNumber(ws);
    if (s.HOODPCT > 0.0f || s.CAPPCT > 0.0f) c.PrintText("--");
  }
  if (s.HOODPCT > 0.0f) {
    c.PrintText("Hood=");
    c.PrintNumber(hood);
  }
  if (s.CAPPCT > 0.0f) {
    c.PrintText("AP Cap=");
    c.PrintNumber(cap);
    c.PrintText("--Edge=");
    SignedField(c, s.EDGEDROPUSED);
  }
  const float total = ws + hood + cap + s.EDGEDROPUSED;
  c.PrintText(">TOTAL=");
  if (total == 0.0f) {
    c.PrintLine(" 0");
  } else {
    if (total < 0.0f) c.PrintText(" ");
    c.PrintNumberLine(total);
  }
}

}  // namespace

void ReportLimits(RunState& s, Console& c) {
  c.ClearScreen();
  c.PrintLine("BEGIN OUTPUTS:");

  c.PrintText("Actual Plate Thickness =");
  const float calibers = s.T / s.D;
  InchesAndCalibers(c, RoundPlaces(s.T, 3), RoundPlaces(calibers, 3));

  c.PrintText("% Elongation =");
  c.PrintNumber(RoundPlaces(s.PE, 3));
  c.PrintText("-- Plate Quality (T(STS)/T(Plate w/Same NBL))=");
  c.PrintNumberLine(RoundPlaces(s.PQF, 3));

  c.PrintText("Projectile Diameter =");
  const float d3 = RoundPlaces(s.D, 3);
  c.PrintNumber(d3);
  c.PrintLine(InchWord(d3));

  const float w5 = RoundPlaces(s.WT, 5);
  if (s.PENWT != w5) {
    c.PrintLine("A HOOD/CAP/WINDSCREEN SEPARATED OR DECAPPED PENETRATES WITH SHELL UP TO 45 DEG");
    c.PrintLine("OBLIQUITY. >45 DEG THEY RICOCHET OFF. THEY USUALLY BREAK APART DURING IMPACTS.");
  }
  c.PrintText("Projectile Full Weight =");
  c.PrintNumber(w5);
  c.PrintText("lb -- Penetrator Weight > NBL =");
  c.PrintNumber(s.PENWT);
  c.PrintLine("lb");

  if (s.HOODPCT > 0.0f || s.CAPPCT > 0.0f) {
    c.PrintText("Decapping Plate Thickness =");
    const float decap = s.DECAPT * s.D;
    const float inches = RoundPlaces(decap, 4);
    c.PrintNumber(inches);
    c.PrintText(InchWord(inches));
    c.PrintText(" ---");
    c.PrintNumber(s.DECAPT);
    c.PrintLine("caliber");
  } else {
    c.PrintLine();
  }

  c.PrintText("****>>>> ");
  c.PrintLine(CoveringSummary(s));

  if (s.WSPCT > 0.0f) {
    c.PrintText("% Windscreen Weight =");
    c.PrintNumber(s.WSPCT);
    c.PrintText("-- ");
    c.PrintText("Windscreen");
    c.PrintLine(s.WSGONE == 1.0f ? " destroyed on plate face" : " attached (penetrates)");
    c.PrintText("Windscreen Effects Multiplier =");
    c.PrintNumberLine(s.WSMULT);
  }

  if (s.HOODPCT > 0.0f) {
    c.PrintText("% Hood       Weight =");
    c.PrintNumber(s.HOODPCT);
    c.PrintText("-- ");
    c.PrintText("Hood");
    // Whether the hood separates is decided against the fixed 0.0805
    // calibers, not the decapping thickness entered for a cap.
    if (s.HOODGONE == 1.0f) {
      c.PrintLine(" destroyed on plate face");
    } else if (s.TD >= 0.0805f) {
      c.PrintLine(" separated (penetrates)");
    } else {
      c.PrintLine(" attached (penetrates)");
    }
  }

  if (s.CAPPCT > 0.0f) ApCapLines(s, c);

  c.PrintLine();
  c.PrintText("Striking Velocity (V) =");
  c.PrintNumber(s.VINT);
  c.PrintText("ft/sec -- ");
  c.PrintText("Obliquity Angle (OB) =");
  c.PrintNumber(RoundPlaces(s.OB, 2));
  c.PrintLine("deg");
  c.PrintLine();

  c.PrintText("***TRUE Navy Ballistic Limit   =");
  c.PrintNumber(s.TN);
  if (s.USERNBL > 0.0f) {
    c.PrintLine("ft/sec (User NBL + All effects)");
    c.PrintLine(">>>ALWAYS NOSE-FIRST (NO BASE-FIRST DATA)<<<");
    c.PrintText("***User Navy Ballistic Limit   =");
    c.PrintNumber(s.USERNBL);
    c.PrintLine("ft/sec (Baseline AP Shot)");
  } else {
    c.PrintLine("ft/sec (M79 + All effects)");
    c.PrintLine(">>>BASE-FIRST IF NBL(True) <= V < NBL(N.F.)<<<");
  }
  c.PrintText("***M79  Navy Ballistic Limit   =");
  c.PrintNumber(s.M79INT);
  c.PrintLine("ft/sec (Baseline AP Shot)");

  c.PrintText("***     Navy B.L. (Nose-First) =");
  if (s.BFSTATE == BaseFirst::NOSE_ONLY || s.BFSTATE == BaseFirst::NO_BAND) {
    c.PrintLine(" TRUE NAVY B.L. (Never Base-First)");
  } else {
    c.PrintNumber(s.NF);
    c.PrintLine("ft/sec (adjusted True NBL)");
  }

  NblChangeLine(s, c);
}

void ReportOutcome(RunState& s, Console& c) {
  BeginOutcome(s);

  c.PrintLine();
  c.PrintText("STRIKING VELOCITY/TRUE NBL (V/TN) Ratio =");
  c.PrintNumberLine(s.VTN);

  const bool base_first = s.BFSTATE == BaseFirst::AT_OR_ABOVE_NF || s.BFSTATE == BaseFirst::BELOW_NF;
  if (s.TN > 3500.0f) {
    // Above the highest striking velocity the dialogue accepts.
    c.PrintLine(">>** TRUE NBL ABOVE MAXIMUM STRIKING VELOCITY -- NO PENETRATION POSSIBLE");
  } else {
    if (base_first) {
      c.PrintText("Base-First penetration possible:  NBL(N.F.)/TRUE NBL (NF/TN) Ratio =");
      c.PrintNumberLine(s.NFTN);
    } else {
      c.PrintLine("Base-First penetration not possible:  NBL(N.F.)/TRUE NBL (NF/TN) Ratio = 1");
    }
    if (s.VTN < 1.0f) {
      c.PrintLine(">>** COMPLETE PENETRATION DID NOT OCCUR:  V/TN < 1");
    } else if (s.BFSTATE != BaseFirst::BELOW_NF) {
      c.PrintLine(">>** A NOSE-FIRST PENETRATION OCCURRED:  V/TN >= NF/TN");
    } else {
      c.PrintLine(">>** A BASE-FIRST PENETRATION OCCURRED:  1 <= V/TN < NF/TN");
    }
  }

  c.PrintLine();
  c.PrintLine("True NBL Penetration Energy/Hole Volume (KE Density) & KE Density Component for");
  c.PrintLine("a Normal (Minimum) Hole Size=Cylinder of projectile diameter & plate thickness:");
  c.PrintText("True NBL Energy/Unit Hole Volume =");
  c.PrintNumber(RoundPlaces(s.KED, 0));
  c.PrintLine("ft-lbs/in^3 (Total Energy)");
  c.PrintText("DITTO X [COS(OB)]^2              =");
  c.PrintNumber(RoundPlaces(s.KEDN, 0));
  c.PrintLine("ft-lbs/in^3 (Normal Component)");

  switch (s.BFSTATE) {
    case BaseFirst::NOSE_ONLY:
      c.PrintLine("**OB<=45 penetration, VR=[COS(DEF)]xSQRT[(PENWT/WT)x(V^2-(TRUE NBL)^2)]");
      break;
    case BaseFirst::BELOW_NF:
      c.PrintLine("Base-First penetration:  Projectile tumbling, any base fuze very rarely works,");
      c.PrintLine("Remaining Velocity is zero or very low, & Exit Angle is 0-80 degrees at random.");
      return;
    case BaseFirst::NO_BAND:
    case BaseFirst::AT_OR_ABOVE_NF:
      EnergyLimit(s);
      c.PrintLine("ENERGY NBL=NBL using energy estimate to make hole if OB>45 deg (ignore glancing)");
      c.PrintText("ENERGY NBL =");
      c.PrintNumber(s.ENBL);
      c.PrintText("ft/sec -- ENERGY NBL/TRUE NBL Ratio =");
      c.PrintNumberLine(s.ENTN);
      c.PrintLine("**OB>45 & Nose-1st only, VR=[COS(DEF)]xSQRT[(PENWT/WT)x(V^2-(ENERGY NBL)^2)]");
      break;
  }

  if (!ShowsExit(s)) {
    c.PrintLine(">>** NO COMPLETE PENETRATION -- EX & VR are UNDEFINED.");
    return;
  }
  ExitAngles(s);
  c.PrintText("Exit Angle (EX)              =");
  c.PrintNumber(RoundPlaces(s.EX, 1));
  c.PrintLine("deg (assumed in same plane as OB)");
  c.PrintText("Deflection Angle (DEF=OB-EX) =");
  c.PrintNumber(RoundPlaces(s.DEF, 1));
  c.PrintLine("deg");
  RemainingVelocity(s);
  c.PrintText("Remaining Velocity (VR)      =");
  c.PrintNumber(RoundPlaces(s.VR, 0));
  c.PrintLine("ft/sec (VR of penetrator only)");
}

void ReportNoLimit(Console& c) {
  c.ClearScreen();
  c.PrintLine("BEGIN OUTPUTS:");
  c.PrintLine(">>** THE MODEL GIVES NO BALLISTIC LIMIT FOR THESE INPUTS.");
  c.PrintLine("     (M79 OR TRUE NBL BELOW 1 FT/SEC, OR A RESULT TOO LARGE TO COMPUTE)");
}

}  // namespace nbl
