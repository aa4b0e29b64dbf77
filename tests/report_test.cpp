// The results report, line by line, on run states built for each case.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/fake_console.h"
#include "model/model.h"
#include "model_fixture.h"
#include "report/engine.h"
#include "report/report.h"
#include "report/values.h"

using namespace nbl::state;
using namespace nbl::report;

namespace nbl {
namespace {

using testing::StateFor;
using model::OutcomeBeforeReport;
using report::TrueLimit;
using Lines = std::vector<std::string>;

// The transcript as lines; a report begins with the form feed of the cleared
// screen, which is taken off.
Lines LinesOf(FakeConsole& c, bool cleared) {
  // Expectations here report a failure but let the function run on, so the caller gets lines back
  // even when the transcript has the wrong shape.
  std::string text = c.transcript();
  if (cleared) {
    EXPECT_EQ(text.substr(0, 1), "\f");
    text.erase(0, 1);
  }
  // Each line is stored without its newline, and blank lines are kept as empty strings because the
  // expected blocks count them.
  Lines lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  // After the loop, start is one past the last newline, so it equals the size only when the text
  // ends in a newline. An unfinished last line would not be in the result, hence the separate
  // check. An empty text passes with no lines.
  EXPECT_EQ(start, text.size()) << "the report leaves a line open";
  return lines;
}

// The record of a state whose KE density is in place, as the report reads it.
ReportValues ValuesOf(RunState& s) {
  // The state goes in by reference and may be changed: the edge effect tests read EDGEDROPUSED
  // back from it after the report has been worked out.
  const ReportValues v = WorkOutFromKeDensity(s);
  EXPECT_TRUE(v.limit) << "the case has no ballistic limit";
  return v;
}

// Runs the working-out and prints the limits part alone. A state without a limit has already
// failed in ValuesOf; nothing is printed for it and the result is empty.
Lines LimitsOf(RunState& s) {
  FakeConsole c;
  const ReportValues v = ValuesOf(s);
  if (v.limit) PrintLimits(v, c);
  return LinesOf(c, false);
}

// The counterpart of LimitsOf for the second half of the report, from the V/TN ratio down to the
// remaining velocity.
Lines OutcomeOf(RunState& s) {
  FakeConsole c;
  const ReportValues v = ValuesOf(s);
  if (v.limit) PrintOutcome(v, c);
  return LinesOf(c, false);
}

// Whether the block of lines stands in the report, one after the other.
::testing::AssertionResult HasBlock(const Lines& report, const Lines& block) {
  // The sum is compared, rather than a difference of the two sizes, because the sizes are unsigned
  // and a block longer than the report would wrap round. An empty block matches at once, so
  // block.front() below is reached only with a line to show.
  for (std::size_t i = 0; i + block.size() <= report.size(); ++i) {
    bool all = true;
    for (std::size_t k = 0; all && k < block.size(); ++k) all = report[i + k] == block[k];
    if (all) return ::testing::AssertionSuccess();
  }
  // The bars make trailing blanks visible in the failure message. They matter because a number in
  // the standard form ends in a blank, and a line lacking it is a different line.
  std::string shown;
  for (const auto& l : report) shown += "  |" + l + "|\n";
  return ::testing::AssertionFailure() << "block starting |" << block.front() << "| not in:\n" << shown;
}

// Compares whole lines, trailing blanks included; a line that merely contains the text does not
// count.
bool HasLine(const Lines& report, const std::string& line) {
  for (const auto& l : report)
    if (l == line) return true;
  return false;
}

const std::string kKeHeader1 = "True NBL Penetration Energy/Hole Volume (KE Density) & KE Density Component for";
const std::string kKeHeader2 = "a Normal (Minimum) Hole Size=Cylinder of projectile diameter & plate thickness:";
// The 1 here belongs to fixed wording and has no blank after it, while a ratio printed as a
// number, such as 1.05, is followed by one.
const std::string kNotPossible = "Base-First penetration not possible:  NBL(N.F.)/TRUE NBL (NF/TN) Ratio = 1";
const std::string kNoseOnlyFormula = "**OB<=45 penetration, VR=[COS(DEF)]xSQRT[(PENWT/WT)x(V^2-(TRUE NBL)^2)]";
const std::string kUndefined = ">>** NO COMPLETE PENETRATION -- EX & VR are UNDEFINED.";
const std::string kNoPenetration = ">>** COMPLETE PENETRATION DID NOT OCCUR:  V/TN < 1";
const std::string kNoseFirst = ">>** A NOSE-FIRST PENETRATION OCCURRED:  V/TN >= NF/TN";
const std::string kTumbling1 = "Base-First penetration:  Projectile tumbling, any base fuze very rarely works,";
const std::string kTumbling2 = "Remaining Velocity is zero or very low, & Exit Angle is 0-80 degrees at random.";
const std::string kEnergyNbl = "ENERGY NBL=NBL using energy estimate to make hole if OB>45 deg (ignore glancing)";

// Runs the steps in the order a state needs: the limit, the outcome, the record, then the
// printing. The V/TN ratio is taken from the limit as rounded: 1500 / 1583 gives .9476, while 1500
// / 1583.058 would give .9475. The KE density uses the unrounded limit.
TEST(Report, TheTypicalFirstRun) {
  RunState s = StateFor({});
  TrueLimit(s);
  OutcomeBeforeReport(s);
  FakeConsole c;
  PrintReport(ValuesOf(s), c);
  // TNRAW 1583.058: KED = 1583.058^2 x 0.015534705 x 15 / (1.5^2 x 3 x pi) = 27538.1.
  const Lines expected = {
      "BEGIN OUTPUTS:",
      "Actual Plate Thickness = 3 inches --- 1 caliber",
      "% Elongation = 25 -- Plate Quality (T(STS)/T(Plate w/Same NBL))= 1 ",
      "Projectile Diameter = 3 inches",
      "Projectile Full Weight = 15 lb -- Penetrator Weight > NBL = 15 lb",
      "",
      "****>>>> No AP Cap, Hood, or Windscreen",
      "",
      "Striking Velocity (V) = 1500 ft/sec -- Obliquity Angle (OB) = 0 deg",
      "",
      "***TRUE Navy Ballistic Limit   = 1583 ft/sec (M79 + All effects)",
      ">>>BASE-FIRST IF NBL(True) <= V < NBL(N.F.)<<<",
      "***M79  Navy Ballistic Limit   = 1583 ft/sec (Baseline AP Shot)",
      "***     Navy B.L. (Nose-First) = TRUE NAVY B.L. (Never Base-First)",
      "Using Bare-Nose NBL for all computations",
      "",
      "STRIKING VELOCITY/TRUE NBL (V/TN) Ratio = .9476 ",
      kNotPossible,
      kNoPenetration,
      "",
      kKeHeader1,
      kKeHeader2,
      "True NBL Energy/Unit Hole Volume = 27538 ft-lbs/in^3 (Total Energy)",
      "DITTO X [COS(OB)]^2              = 27538 ft-lbs/in^3 (Normal Component)",
      kNoseOnlyFormula,
      kUndefined,
  };
  // The whole report is compared in order, so an added, lost or moved line fails here even where
  // the block checks of the other tests would still pass.
  EXPECT_EQ(LinesOf(c, true), expected);
}

// The baseline run of the typical first run, ready for the report.
RunState Baseline() {
  // Tests that change fields of this state afterwards do not run TrueLimit again. They choose the
  // flags and effects the report is to print, and the limit stays that of the plain run.
  RunState s = StateFor({});
  TrueLimit(s);
  OutcomeBeforeReport(s);
  return s;
}

TEST(ReportLimits, WindscreenAlone) {
  RunState s = StateFor({.T = 0.3f});
  // Set before TrueLimit so that the model works out the windscreen's effect itself. The
  // penetrator loses the windscreen's weight: 15 lb less 5.1 % (.765 lb) is 14.235 lb.
  s.WSPCT = 5.1f;
  TrueLimit(s);
  OutcomeBeforeReport(s);
  const Lines r = LimitsOf(s);
  EXPECT_TRUE(HasBlock(r, {
                              "Actual Plate Thickness = .3 inch --- .1 caliber",
                              "% Elongation = 25 -- Plate Quality (T(STS)/T(Plate w/Same NBL))= 1 ",
                              "Projectile Diameter = 3 inches",
                              "A HOOD/CAP/WINDSCREEN SEPARATED OR DECAPPED PENETRATES WITH SHELL UP TO 45 DEG",
                              "OBLIQUITY. >45 DEG THEY RICOCHET OFF. THEY USUALLY BREAK APART DURING IMPACTS.",
                              "Projectile Full Weight = 15 lb -- Penetrator Weight > NBL = 14.235 lb",
                              "",
                              "****>>>> No AP Cap or Hood",
                              "% Windscreen Weight = 5.1 -- Windscreen destroyed on plate face",
                              "Windscreen Effects Multiplier = 1 ",
                              "",
                              "Striking Velocity (V) = 1500 ft/sec -- Obliquity Angle (OB) = 0 deg",
                          }));
  // With neither hood nor cap, the change line names the windscreen alone and the total equals its
  // share.
  EXPECT_EQ(r.back(), "% NBL Change: Windscrn= 22.8 >TOTAL= 22.8 ");
}

// HOODGONE decides first: the hood is destroyed although TD is .1. Otherwise TD is compared with
// .0805, and the boundary itself counts as separated; .08 leaves the hood attached.
TEST(ReportLimits, HoodFate) {
  struct {
    float HOODGONE;
    float TD;
    const char* fate;
  } cases[] = {
      {1.0f, 0.1f, "% Hood       Weight = 5.2 -- Hood destroyed on plate face"},
      {0.0f, 0.0805f, "% Hood       Weight = 5.2 -- Hood separated (penetrates)"},
      {0.0f, 0.08f, "% Hood       Weight = 5.2 -- Hood attached (penetrates)"},
  };
  for (const auto& c : cases) {
    RunState s = Baseline();
    s.HOODPCT = 5.2f;
    s.HOODGONE = c.HOODGONE;
    s.TD = c.TD;
    // The value still shows in the decapping line, as .1 caliber x 3 inches = .3 inch. Were it the
    // hood's threshold, the second case at .0805 would print as attached.
    s.DECAPT = 0.1f;  // the hood is judged against 0.0805, not this
    s.HOODEFF = 0.05f;
    const Lines r = LimitsOf(s);
    EXPECT_TRUE(HasBlock(r, {
                                "Decapping Plate Thickness = .3 inch --- .1 caliber",
                                "****>>>> No AP Cap or Windscreen",
                                c.fate,
                                "",
                            }));
    // Effects are held as fractions and printed as percentages, so .05 becomes 5.
    EXPECT_EQ(r.back(), "% NBL Change: Hood= 5 >TOTAL= 5 ");
  }
}

// A hard cap #1 of 20 %, fitted and not shattered, at the given obliquity.
RunState CapRun(float ob) {
  RunState s = Baseline();
  // The obliquity is changed after the baseline was worked out at 0 degrees, so it steers the
  // wording and the edge lines but not the limit already in the state.
  s.OB = ob;
  s.CAPPCT = 20.0f;
  s.CAPNO = 1.0f;
  // Zero prints the cap as HARD, and 1 as SOFT/TOUGH.
  s.SOFTCAP = 0.0f;
  // In calibers; the report multiplies by the diameter, so .54 x 3 gives the 1.62 inches expected
  // below.
  s.SHATOB = 0.54f;
  s.CAPSHAT = 0.0f;
  s.DECAPPED = 0.0f;
  s.EDGEALLOW = 1.0f;
  // The drop is entered in percent and is negative, whereas CAPEFF is a fraction; the change line
  // adds the two as percentages.
  s.EDGEDROP = -12.0f;
  s.EDGEMULT = 1.0f;
  s.CAPEFF = 0.0f;
  return s;
}

// Below 50 degrees the minimum thickness prints as UNDEFINED, and the drop used is 0 although -12
// was entered. The zero total has no blank after it, unlike a total that is not zero.
TEST(ReportLimits, EdgeEffectAllowedButNotOccurring) {
  RunState s = CapRun(45.0f);
  s.EDGEON = 0.0f;
  s.EDGEDROPUSED = -12.0f;  // left over; the report sets it again
  const Lines r = LimitsOf(s);
  EXPECT_TRUE(HasBlock(r, {
                              "Decapping Plate Thickness = .2415 inch --- .0805 caliber",
                              "****>>>> No Hood or Windscreen",
                              "% AP Cap     Weight = 20 -- AP Cap attached (penetrates)",
                              "AP Cap #: 1 = Navy 6-in Mk 35 MOD 5 AP -- HARD",
                              "AP Cap Shatter Plate Thickness = 1.62 inches --- .54 caliber",
                              "Edge Effect % NBL Drop Entered = -12 -- % NBL Drop Used =  0",
                              "Edge Effect Minimum Thickness Used @ OB = UNDEFINED -- OB < 50 DEG",
                              "Effect Multiplier: Intact=INHBTD --Shattered= 1 --Edge Min Cal Thkns= 1 ",
                              "",
                              "Striking Velocity (V) = 1500 ft/sec -- Obliquity Angle (OB) = 45 deg",
                          }));
  EXPECT_EQ(r.back(), "% NBL Change: AP Cap= 0 --Edge= 0 >TOTAL= 0");
  // The report's working-out must overwrite the leftover -12 in the state, not just print 0.
  EXPECT_EQ(s.EDGEDROPUSED, 0.0f);
}

// The total is the cap's percentage plus the drop: 5 - 12 = -7, and 15.34 - 12 = 3.34. When 12 and
// -12 cancel, the total takes the form without a trailing blank.
TEST(ReportLimits, EdgeEffectOccurring) {
  struct {
    float CAPEFF;
    const char* change;
  } cases[] = {
      {0.0f, "% NBL Change: AP Cap= 0 --Edge= -12 >TOTAL= -12 "},
      {0.05f, "% NBL Change: AP Cap= 5 --Edge= -12 >TOTAL= -7 "},
      {0.12f, "% NBL Change: AP Cap= 12 --Edge= -12 >TOTAL= 0"},
      {0.1534f, "% NBL Change: AP Cap= 15.34 --Edge= -12 >TOTAL= 3.34 "},
  };
  for (const auto& c : cases) {
    RunState s = CapRun(60.0f);
    s.EDGEON = 1.0f;
    s.EDGEMINT = 0.25f;
    // Starts at 0, the opposite of the expected result, so the check of -12 at the end shows that
    // the report sets the field.
    s.EDGEDROPUSED = 0.0f;
    s.CAPEFF = c.CAPEFF;
    const Lines r = LimitsOf(s);
    EXPECT_TRUE(HasBlock(r, {
                                "Edge Effect % NBL Drop Entered = -12 -- % NBL Drop Used = -12 ",
                                "Edge Effect Minimum Thickness Used @ OB = .75 inch = .25 caliber",
                            }));
    EXPECT_EQ(r.back(), c.change);
    EXPECT_EQ(s.EDGEDROPUSED, -12.0f);
  }
}

// At exactly 50 degrees the minimum is already defined, and it is shown even though the effect
// does not occur. The inches follow the diameter: .5 caliber x 6 = 3 inches.
TEST(ReportLimits, EdgeMinimumInInchesAndCalibers) {
  RunState s = CapRun(50.0f);
  s.EDGEON = 0.0f;
  s.EDGEMINT = 0.5f;
  s.D = 6.0f;
  EXPECT_TRUE(HasLine(LimitsOf(s), "Edge Effect Minimum Thickness Used @ OB = 3 inches = .5 caliber"));
}

// Covers the wording the other cap cases leave out: a shattered soft cap, an allowed intact
// multiplier and an inhibited edge effect. The shatter thickness is .33 x 3 = .99 inch, and the
// changes add up as 1.23 + 20 + 0 = 21.23.
TEST(ReportLimits, ShatteredSoftCap2WithIntactEffectAllowed) {
  RunState s = CapRun(30.0f);
  s.CAPPCT = 13.9f;
  s.CAPNO = 2.0f;
  s.SOFTCAP = 1.0f;
  s.CAPSHAT = 1.0f;
  s.SHATOB = 0.33f;
  s.INTACTCAP = 1.0f;
  s.INTMULT = 1.5f;
  s.SHATMULT = 2.0f;
  s.EDGEALLOW = 0.0f;
  s.WSPCT = 2.0f;
  s.WSEFF = 0.0123f;
  s.CAPEFF = 0.2f;
  const Lines r = LimitsOf(s);
  EXPECT_TRUE(HasBlock(r, {
                              "****>>>> No Hood",
                              "% Windscreen Weight = 2 -- Windscreen attached (penetrates)",
                              "Windscreen Effects Multiplier = 1 ",
                              "% AP Cap     Weight = 13.9 -- AP Cap shattered on plate face",
                              "AP Cap #: 2 = Army 76mm (3-in) M62 APC -- SOFT/TOUGH",
                              "AP Cap Shatter Plate Thickness = .99 inch --- .33 caliber",
                              "Effect Multiplier: Intact= 1.5 --Shattered= 2 --Edge Min Cal Thkns=INHBTD",
                          }));
  EXPECT_EQ(r.back(), "% NBL Change: Windscrn= 1.23 --AP Cap= 20 --Edge= 0 >TOTAL= 21.23 ");
}

// CAPSHAT stays 0 from CapRun, so the DECAPPED flag alone turns "attached" into "decapped".
TEST(ReportLimits, DecappedCap) {
  RunState s = CapRun(30.0f);
  s.DECAPPED = 1.0f;
  EXPECT_TRUE(HasLine(LimitsOf(s), "% AP Cap     Weight = 20 -- AP Cap decapped (penetrates)"));
}

TEST(ReportLimits, UserNbl) {
  RunState s = StateFor({});
  // Must be set before TrueLimit, which then builds the true limit on 1200. The M79 limit of 1583
  // is still printed beside it for comparison.
  s.USERNBL = 1200.0f;
  TrueLimit(s);
  OutcomeBeforeReport(s);
  EXPECT_TRUE(HasBlock(LimitsOf(s), {
                                        "***TRUE Navy Ballistic Limit   = 1200 ft/sec (User NBL + All effects)",
                                        ">>>ALWAYS NOSE-FIRST (NO BASE-FIRST DATA)<<<",
                                        "***User Navy Ballistic Limit   = 1200 ft/sec (Baseline AP Shot)",
                                        "***M79  Navy Ballistic Limit   = 1583 ft/sec (Baseline AP Shot)",
                                        "***     Navy B.L. (Nose-First) = TRUE NAVY B.L. (Never Base-First)",
                                    }));
}

TEST(ReportLimits, NoseFirstLimitOfABaseFirstBand) {
  // The record works out the outcome too: the state is a whole run at 70 degrees.
  RunState s = StateFor({.OB = 70.0f});
  TrueLimit(s);
  OutcomeBeforeReport(s);
  // Set after the run, so the printed 1650 comes straight from the state and not from the model.
  s.NF = 1650.0f;
  s.BFSTATE = BaseFirst::BELOW_NF;
  EXPECT_TRUE(HasLine(LimitsOf(s), "***     Navy B.L. (Nose-First) = 1650 ft/sec (adjusted True NBL)"));
  // NF is still 1650 here; the band state alone decides whether the figure or the fixed wording is
  // printed.
  s.BFSTATE = BaseFirst::NO_BAND;
  EXPECT_TRUE(HasLine(LimitsOf(s), "***     Navy B.L. (Nose-First) = TRUE NAVY B.L. (Never Base-First)"));
}

// The plural starts above 1, and inches and calibers are judged separately. Calibers follow the
// changed T and D: 1 / .5 = 2, though nothing but those two fields was altered.
TEST(ReportLimits, UnitWordsFollowThePrintedValue) {
  struct {
    float D, T;
    const char* plate;
    const char* diameter;
  } cases[] = {
      {1.0f, 1.0f, "Actual Plate Thickness = 1 inch --- 1 caliber", "Projectile Diameter = 1 inch"},
      {1.0f, 1.001f, "Actual Plate Thickness = 1.001 inches --- 1.001 calibers", "Projectile Diameter = 1 inch"},
      {3.0f, 3.0f, "Actual Plate Thickness = 3 inches --- 1 caliber", "Projectile Diameter = 3 inches"},
      {0.5f, 1.0f, "Actual Plate Thickness = 1 inch --- 2 calibers", "Projectile Diameter = .5 inch"},
  };
  for (const auto& c : cases) {
    RunState s = Baseline();
    s.D = c.D;
    s.T = c.T;
    const Lines r = LimitsOf(s);
    // The plate is the second line and the diameter the fourth. at() throws on a shorter report
    // instead of reading past its end.
    EXPECT_EQ(r.at(1), c.plate);
    EXPECT_EQ(r.at(3), c.diameter);
  }
}

// A weight under one pound keeps its decimals. With no cap, hood or windscreen, the penetrator's
// weight is the full weight.
TEST(ReportLimits, WeightBelowOnePoundInFull) {
  RunState s = StateFor({.D = 0.5f, .WT = 0.12345f, .T = 0.5f});
  TrueLimit(s);
  OutcomeBeforeReport(s);
  const Lines r = LimitsOf(s);
  EXPECT_TRUE(HasBlock(r, {
                              "Projectile Diameter = .5 inch",
                              "Projectile Full Weight = .12345 lb -- Penetrator Weight > NBL = .12345 lb",
                          }));
}

// Outcome cases: the True NBL and KE density as given, the outcome lines.
RunState Outcome(float ob, float tnraw, float v, BaseFirst state, float nf = 0.0f) {
  RunState s = StateFor({.OB = ob});
  s.TNRAW = tnraw;
  // The limit is kept twice, as worked out and rounded to a whole number with halves going up, so
  // a test can give a raw value and get a matching pair.
  s.TN = std::floor(tnraw + 0.5f);
  s.V = v;
  s.VINT = v;
  // Equal weights make PENWT/WT equal to 1, so the expected remaining velocities depend on the
  // velocities and angles alone.
  s.PENWT = s.WT;
  s.NF = nf;
  s.BFSTATE = state;
  // Fixed for each obliquity, so the same five lines can be expected throughout. The pair fits 30
  // degrees, 24724.25 x .75 = 18543.19, yet it is printed unchanged at 60 and 70 degrees.
  s.KED = 24724.25f;
  s.KEDN = 18543.19f;
  return s;
}

// Begins with the blank line that parts the outcome from the energy figures.
const Lines kKeLines = {
    "",
    kKeHeader1,
    kKeHeader2,
    "True NBL Energy/Unit Hole Volume = 24724 ft-lbs/in^3 (Total Energy)",
    "DITTO X [COS(OB)]^2              = 18543 ft-lbs/in^3 (Normal Component)",
};

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A velocity equal to the limit counts as a penetration. Nothing is left over, so the remaining
// velocity is 0, the exit angle is 0 and the deflection is the whole 30 degrees.
TEST(ReportOutcome, PerforationAtTheLimit) {
  RunState s = Outcome(30.0f, 1500.0f, 1500.0f, BaseFirst::NOSE_ONLY);
  EXPECT_EQ(OutcomeOf(s), Join({{"", "STRIKING VELOCITY/TRUE NBL (V/TN) Ratio = 1 ", kNotPossible, kNoseFirst},
                                kKeLines,
                                {kNoseOnlyFormula,
                                 "Exit Angle (EX)              = 0 deg (assumed in same plane as OB)",
                                 "Deflection Angle (DEF=OB-EX) = 30 deg",
                                 "Remaining Velocity (VR)      = 0 ft/sec (VR of penetrator only)"}}));
}

// SQRT(2000^2 - 1500^2) is 1322.9, and times COS(8.5 deg) it gives 1308.
TEST(ReportOutcome, PerforationAboveTheLimit) {
  RunState s = Outcome(30.0f, 1500.0f, 2000.0f, BaseFirst::NOSE_ONLY);
  EXPECT_EQ(OutcomeOf(s), Join({{"", "STRIKING VELOCITY/TRUE NBL (V/TN) Ratio = 1.3333 ", kNotPossible, kNoseFirst},
                                kKeLines,
                                {kNoseOnlyFormula,
                                 "Exit Angle (EX)              = 21.5 deg (assumed in same plane as OB)",
                                 "Deflection Angle (DEF=OB-EX) = 8.5 deg",
                                 "Remaining Velocity (VR)      = 1308 ft/sec (VR of penetrator only)"}}));
}

// At 0 degrees there is no deflection and the cosine is 1, so the same velocities leave the full
// 1323 ft/sec.
TEST(ReportOutcome, NormalImpactPerforation) {
  RunState s = Outcome(0.0f, 1500.0f, 2000.0f, BaseFirst::NOSE_ONLY);
  const Lines r = OutcomeOf(s);
  EXPECT_TRUE(HasBlock(r, {"Exit Angle (EX)              = 0 deg (assumed in same plane as OB)",
                           "Deflection Angle (DEF=OB-EX) = 0 deg",
                           "Remaining Velocity (VR)      = 1323 ft/sec (VR of penetrator only)"}));
}

// The ratio 1.005 lies from 1 up to but not including NF/TN, 1.05. The two tumbling lines then
// stand in place of the formula, the angles and the remaining velocity.
TEST(ReportOutcome, BaseFirstPenetrationTumbles) {
  RunState s = Outcome(70.0f, 1000.0f, 1005.0f, BaseFirst::BELOW_NF, 1050.0f);
  EXPECT_EQ(OutcomeOf(s),
            Join({{"", "STRIKING VELOCITY/TRUE NBL (V/TN) Ratio = 1.005 ",
                   "Base-First penetration possible:  NBL(N.F.)/TRUE NBL (NF/TN) Ratio = 1.05 ",
                   ">>** A BASE-FIRST PENETRATION OCCURRED:  1 <= V/TN < NF/TN"},
                  kKeLines,
                  {kTumbling1, kTumbling2}}));
}

// The tumbling lines follow the band state and not the ratio: they are printed at .9 too, where no
// penetration occurred, instead of the UNDEFINED line.
TEST(ReportOutcome, BelowTheTrueLimitInTheBaseFirstBand) {
  RunState s = Outcome(70.0f, 1000.0f, 900.0f, BaseFirst::BELOW_NF, 1050.0f);
  EXPECT_EQ(OutcomeOf(s),
            Join({{"", "STRIKING VELOCITY/TRUE NBL (V/TN) Ratio = .9 ",
                   "Base-First penetration possible:  NBL(N.F.)/TRUE NBL (NF/TN) Ratio = 1.05 ", kNoPenetration},
                  kKeLines,
                  {kTumbling1, kTumbling2}}));
}

// One line replaces both the base-first line and the verdict on the penetration; the energy
// figures and the formula still follow.
TEST(ReportOutcome, TrueLimitAboveTheHighestStrikingVelocity) {
  RunState s = Outcome(30.0f, 4000.0f, 1500.0f, BaseFirst::NOSE_ONLY);
  EXPECT_EQ(OutcomeOf(s),
            Join({{"", "STRIKING VELOCITY/TRUE NBL (V/TN) Ratio = .375 ",
                   ">>** TRUE NBL ABOVE MAXIMUM STRIKING VELOCITY -- NO PENETRATION POSSIBLE"},
                  kKeLines,
                  {kNoseOnlyFormula, kUndefined}}));
}

// Above 45 degrees the energy limit and its own formula are printed even when nothing penetrates,
// and the UNDEFINED line takes the place of the results.
TEST(ReportOutcome, EnergyLimitWithoutPerforation) {
  RunState s = Outcome(60.0f, 1000.0f, 900.0f, BaseFirst::NO_BAND, 1000.0f);
  const Lines r = OutcomeOf(s);
  EXPECT_EQ(r, Join({{"", "STRIKING VELOCITY/TRUE NBL (V/TN) Ratio = .9 ", kNotPossible, kNoPenetration},
                     kKeLines,
                     {kEnergyNbl, "ENERGY NBL = 937 ft/sec -- ENERGY NBL/TRUE NBL Ratio = .937 ",
                      "**OB>45 & Nose-1st only, VR=[COS(DEF)]xSQRT[(PENWT/WT)x(V^2-(ENERGY NBL)^2)]", kUndefined}}));
  // The line fills an 80-column screen exactly, so one more character would make it wrap.
  EXPECT_EQ(kEnergyNbl.size(), 80u);
}

TEST(ReportOutcome, NoseFirstAboveTheBandUsesTheEnergyLimit) {
  // ENBLRAW = 0.80975 x 1000; exit angle and VR worked out from it.
  RunState s = Outcome(70.0f, 1000.0f, 1500.0f, BaseFirst::AT_OR_ABOVE_NF, 1010.0f);
  // The ratio comes from the rounded energy limit, 810 / 1000 = .81. The velocity uses the
  // unrounded one: SQRT(1500^2 - 809.75^2) is 1262.7, times COS(2.9 deg) = 1261. The true limit of
  // 1000 would give about 1117.
  EXPECT_EQ(OutcomeOf(s),
            Join({{"", "STRIKING VELOCITY/TRUE NBL (V/TN) Ratio = 1.5 ",
                   "Base-First penetration possible:  NBL(N.F.)/TRUE NBL (NF/TN) Ratio = 1.01 ", kNoseFirst},
                  kKeLines,
                  {kEnergyNbl, "ENERGY NBL = 810 ft/sec -- ENERGY NBL/TRUE NBL Ratio = .81 ",
                   "**OB>45 & Nose-1st only, VR=[COS(DEF)]xSQRT[(PENWT/WT)x(V^2-(ENERGY NBL)^2)]",
                   "Exit Angle (EX)              = 67.1 deg (assumed in same plane as OB)",
                   "Deflection Angle (DEF=OB-EX) = 2.9 deg",
                   "Remaining Velocity (VR)      = 1261 ft/sec (VR of penetrator only)"}}));
}

TEST(ReportOutcome, UserNblAboveFortyFiveDegreesGoesNoseFirstFromTheTrueLimit) {
  RunState s = Outcome(60.0f, 1000.0f, 1500.0f, BaseFirst::NOSE_ONLY);
  s.USERNBL = 1000.0f;
  const Lines r = OutcomeOf(s);
  // Here the true limit goes into the formula despite the 60 degrees: SQRT(1500^2 - 1000^2) is
  // 1118, times COS(6.4 deg) = 1111.
  EXPECT_TRUE(HasBlock(r, {kNoseOnlyFormula,
                           "Exit Angle (EX)              = 53.6 deg (assumed in same plane as OB)",
                           "Deflection Angle (DEF=OB-EX) = 6.4 deg",
                           "Remaining Velocity (VR)      = 1111 ft/sec (VR of penetrator only)"}));
  EXPECT_FALSE(HasLine(r, kEnergyNbl));
}

TEST(ReportNoLimit, SaysSoAndNothingMore) {
  FakeConsole c;
  // A default record has no limit. The transcript is compared raw, so the form feed of the cleared
  // screen is checked as well.
  PrintReport(ReportValues{}, c);
  EXPECT_EQ(c.transcript(),
            "\fBEGIN OUTPUTS:\n"
            ">>** THE MODEL GIVES NO BALLISTIC LIMIT FOR THESE INPUTS.\n"
            "     (M79 OR TRUE NBL BELOW 1 FT/SEC, OR A RESULT TOO LARGE TO COMPUTE)\n");
}

// The report's text, as the page and the Python module show it, is what nbl
// prints below the cleared screen: for a run with a limit, one without, and
// after a line left open on the screen.
TEST(ReportText, IsWhatTheReportPrintsBelowTheClearedScreen) {
  RunState capped = StateFor({.T = 1.0f, .OB = 60.0f});
  capped.CAPPCT = 20.0f;
  capped.CAPNO = 1.0f;
  const ReportValues limit = Evaluate(capped);
  // Stops the test here on failure, since the loop would otherwise run twice on records without a
  // limit and leave the full report unchecked.
  ASSERT_TRUE(limit.limit);
  for (const ReportValues& v : {limit, ReportValues{}}) {
    FakeConsole c;
    c.PrintText("an open line");
    PrintReport(v, c);
    const std::string text = ReportText(v);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the heading.
    EXPECT_EQ(text.rfind("BEGIN OUTPUTS:\n", 0), 0u);
    EXPECT_EQ(text.back(), '\n');
    // The newline that closes the open line comes before the form feed and belongs to the screen;
    // ReportText must contain neither of them.
    EXPECT_EQ(c.transcript(), "an open line\n\f" + text);
  }
}

}  // namespace
}  // namespace nbl
