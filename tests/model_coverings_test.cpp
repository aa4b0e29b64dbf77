// Nose coverings: penetrator weight and fate flags, the table effects of
// windscreen, hood and AP cap, and the True NBL.
#include <gtest/gtest.h>

#include "model/model.h"
#include "model_fixture.h"
#include "report/engine.h"

using namespace nbl::state;

namespace nbl {
namespace {

using testing::StateFor;
using report::TrueLimit;

// The baseline shot (3 in, 15 lb) against a plate of the given thickness in
// inches (T/D = T/3) at the given obliquity.
RunState Plate(float t, float ob = 0.0f) { return StateFor({.T = t, .OB = ob}); }

// A fitted AP cap as the cap dialogue leaves it (cap #1 by default).
void FitCap(RunState& s, float pct, float shatob, float capno = 1.0f) {
  s.CAPPCT = pct;
  s.CAPNO = capno;
  s.CAPBASEPCT = capno == 2.0f ? CAP2BASEPCT : CAP1BASEPCT;
  s.SHATOB = shatob;
  s.EDGEALLOW = 1.0f;
}

TEST(Coverings, NoCoveringLeavesTheBareLimit) {
  RunState s = Plate(3.0f);
  TrueLimit(s);
  EXPECT_EQ(s.PENWT, 15.0f);
  EXPECT_EQ(s.WSEFF, 0.0f);
  EXPECT_EQ(s.HOODEFF, 0.0f);
  EXPECT_EQ(s.CAPEFF, 0.0f);
  EXPECT_EQ(s.TNRAW, s.M79NBL);
  EXPECT_EQ(s.TN, 1583.0f);
  EXPECT_EQ(s.M79INT, 1583.0f);
  EXPECT_EQ(s.VINT, 1500.0f);
}

TEST(Coverings, WindscreenOnATenthCaliber) {
  RunState s = Plate(0.3f);
  s.WSPCT = 5.1f;
  TrueLimit(s);
  EXPECT_EQ(s.CVTDI, 4);
  EXPECT_FLOAT_EQ(s.CVTDF, 1.0f);
  EXPECT_FLOAT_EQ(s.WSVAL, 0.228f);
  EXPECT_FLOAT_EQ(s.WSEFF, 0.228f);
  EXPECT_EQ(s.PENWT, 14.235f);  // INT(0.949 x 1000 x 15 + 0.5) / 1000
  EXPECT_EQ(s.WSGONE, 1.0f);
  EXPECT_FLOAT_EQ(s.TNRAW, 1.228f * s.M79NBL);
}

TEST(Coverings, HoodIsLostFromATenthCaliberButActsOnThinnerPlates) {
  RunState s = Plate(0.3f);
  s.HOODPCT = 5.2f;
  TrueLimit(s);
  EXPECT_FLOAT_EQ(s.HOODEFF, 0.382f);
  EXPECT_EQ(s.HOODGONE, 1.0f);
  EXPECT_EQ(s.PENWT, 14.22f);

  RunState thin = Plate(0.297f);  // T/D 0.099
  thin.HOODPCT = 5.2f;
  TrueLimit(thin);
  EXPECT_EQ(thin.HOODGONE, 0.0f);
  EXPECT_EQ(thin.PENWT, 15.0f);
  // 0.62 + (0.382 - 0.62) x 0.96 between the 0.075 and 0.1 rows.
  EXPECT_NEAR(thin.HOODEFF, 0.39152f, 1e-5f);
}

TEST(Coverings, HoodAndWindscreenOnA0Point05CaliberPlate) {
  RunState s = Plate(0.15f);
  s.HOODPCT = 5.0f;
  s.WSPCT = 3.0f;
  TrueLimit(s);
  EXPECT_EQ(s.PENWT, 14.55f);  // INT(0.97 x 1000 x 15 + 0.5) / 1000
  EXPECT_EQ(s.WSGONE, 1.0f);
  EXPECT_EQ(s.HOODGONE, 0.0f);
  EXPECT_FLOAT_EQ(s.HOODEFF, 5.0f * 0.96f / 5.2f);
  EXPECT_FLOAT_EQ(s.WSEFF, 3.0f * 0.586f / 5.1f);
}

TEST(Coverings, PenetratorWeightToThePlacesOfTheWeight) {
  // Under 1 pound the penetrator is weighed to 5 places, from 1 pound on to 3.
  enum Covering { WINDSCREEN, HOOD, CAP };
  struct {
    float D, WT, T;
    Covering covering;
    float pct;
    float PENWT;
  } cases[] = {
      {0.1f, 0.00056f, 0.01f, WINDSCREEN, 5.0f, 0.00053f},  // to 3 places .001, above WT
      {0.1f, 0.0004f, 0.01f, WINDSCREEN, 5.0f, 0.00038f},   // to 3 places 0
      {0.5f, 0.05f, 0.05f, HOOD, 5.2f, 0.0474f},            // to 3 places .047
      {1.0f, 0.99999f, 0.5f, CAP, 20.0f, 0.79999f},         // to 3 places .8
      {1.0f, 1.0f, 0.1f, HOOD, 5.2f, 0.948f},
      {3.0f, 15.0f, 0.3f, WINDSCREEN, 5.1f, 14.235f},
      {3.0f, 1.23456f, 1.0f, CAP, 20.0f, 0.988f},
  };
  for (const auto& c : cases) {
    RunState s = StateFor({.D = c.D, .WT = c.WT, .T = c.T});
    if (c.covering == WINDSCREEN) s.WSPCT = c.pct;
    if (c.covering == HOOD) s.HOODPCT = c.pct;
    if (c.covering == CAP) FitCap(s, c.pct, 0.3f);
    TrueLimit(s);
    EXPECT_EQ(s.PENWT, c.PENWT) << "WT " << c.WT;
    EXPECT_LT(s.PENWT, s.WT) << "WT " << c.WT;
  }
}

struct ThinPlateCase {
  float T;       // inches, D = 3 (T/D = T/3)
  float WSMULT;
  bool no_effect;
};

// Below 0.03 calibers a strong windscreen stays whole and becomes the nose;
// a weak one is crushed and acts as on a 0.03-caliber plate.
class ThinPlateWindscreen : public ::testing::TestWithParam<ThinPlateCase> {};

TEST_P(ThinPlateWindscreen, NoEffectOrWeakWindscreen) {
  const ThinPlateCase& c = GetParam();
  RunState s = Plate(c.T);
  s.WSPCT = 5.1f;
  s.WSMULT = c.WSMULT;
  // Left by the dialogue and an earlier run; the no-effect case clears them.
  s.DECAPPED = 1.0f;
  s.EDGEON = 1.0f;
  s.EDGEDROPUSED = -12.0f;
  s.CAPSHAT = 1.0f;
  TrueLimit(s);
  EXPECT_EQ(s.PENWT, 15.0f);
  if (c.no_effect) {
    EXPECT_EQ(s.WSEFF, 0.0f);
    EXPECT_EQ(s.WSGONE, 0.0f);
    EXPECT_EQ(s.TNRAW, s.M79NBL);
    EXPECT_EQ(s.DECAPPED, 0.0f);
    EXPECT_EQ(s.EDGEON, 0.0f);
    EXPECT_EQ(s.EDGEDROPUSED, 0.0f);
    EXPECT_EQ(s.CAPSHAT, 0.0f);
    // The cap stage is skipped: no cap reset (which would allow the edge effect).
    EXPECT_EQ(s.EDGEALLOW, 0.0f);
  } else {
    EXPECT_FLOAT_EQ(s.WSVAL, 0.865f);  // WSTAB row 0.03 at 0 degrees
    EXPECT_FLOAT_EQ(s.WSEFF, c.WSMULT * 0.865f);
    EXPECT_EQ(s.WSGONE, 1.0f);
    EXPECT_EQ(s.EDGEALLOW, 1.0f);  // the cap stage ran the cap reset
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ThinPlateWindscreen,
                         ::testing::Values(ThinPlateCase{0.06f, 1.0f, true},     // T/D 0.02
                                           ThinPlateCase{0.06f, 0.5f, false},    // T/D 0.02
                                           ThinPlateCase{0.087f, 0.75f, true},   // T/D 0.029
                                           ThinPlateCase{0.087f, 0.7f, false},
                                           ThinPlateCase{0.042f, 0.4f, true},    // T/D 0.014
                                           ThinPlateCase{0.045f, 0.4f, false},   // T/D 0.015
                                           ThinPlateCase{0.042f, 0.399f, false}));

TEST(Coverings, ThicknessRows) {
  struct {
    float T;        // inches, D = 3
    float OB;
    bool hood;      // else windscreen
    int row;
    float value;
  } cases[] = {
      {6.0f, 30.0f, false, 16, 0.068f},  // T/D 2: row 2.5 alone, not towards 1.5's 0.0695
      {9.0f, 30.0f, false, 16, 0.068f},  // T/D 3
      {6.0f, 65.0f, true, 16, 0.025f},
      {4.5f, 30.0f, false, 15, 0.0695f},  // T/D 1.5 exactly
      {0.045f, 0.0f, true, 1, 2.257f + (1.52f - 2.257f) * 0.5f},  // T/D 0.015
  };
  for (const auto& c : cases) {
    RunState s = Plate(c.T, c.OB);
    (c.hood ? s.HOODPCT : s.WSPCT) = 5.0f;
    TrueLimit(s);
    EXPECT_EQ(s.CVTDI, c.row) << "T " << c.T;
    EXPECT_FLOAT_EQ(c.hood ? s.HOODVAL : s.WSVAL, c.value) << "T " << c.T;
  }
}

TEST(Coverings, HoodOnAPlateOfZeroCalibers) {
  // A kept thickness after a larger diameter can round to 0 calibers.
  RunState s = StateFor({.D = 3000.0f, .WT = 15.0f, .T = 1.0f});
  ASSERT_EQ(s.TD, 0.0f);
  s.HOODPCT = 5.2f;
  TrueLimit(s);
  EXPECT_EQ(s.CVTDI, 0);
  EXPECT_EQ(s.HOODVAL, 2.257f);
}

TEST(Coverings, ObliquityColumnOfTheCapTables) {
  // OB 37: column 7, fraction 0.4; cap #1 of its baseline weight shatters.
  RunState s = Plate(3.0f, 37.0f);
  FitCap(s, 20.0f, 0.5f);
  TrueLimit(s);
  EXPECT_EQ(s.CVOBI, 7);
  EXPECT_NEAR(s.CVOBF, 0.4f, 1e-6f);
  EXPECT_EQ(s.CAPSHAT, 1.0f);
  EXPECT_NEAR(s.CAPEFF, 0.177f + (0.146f - 0.177f) * 0.4f, 1e-6f);
}

TEST(Coverings, ShatteredCap1ScaledByWeight) {
  struct {
    float CAPPCT;
    float PENWT;
    float CAPEFF;
  } cases[] = {
      {20.0f, 12.0f, 0.167f},
      {10.0f, 13.5f, (0.6f * (0.5f - 1.0f) + 1.0f) * 0.167f},
  };
  for (const auto& c : cases) {
    RunState s = Plate(3.0f, 30.0f);
    FitCap(s, c.CAPPCT, 0.54f);
    s.CAPMULT = 0.6f;
    TrueLimit(s);
    EXPECT_EQ(s.CAPSHAT, 1.0f);
    EXPECT_EQ(s.WSGONE, 1.0f);
    EXPECT_EQ(s.PENWT, c.PENWT) << c.CAPPCT << " %";
    EXPECT_FLOAT_EQ(s.CAPEFF, c.CAPEFF) << c.CAPPCT << " %";
    EXPECT_FLOAT_EQ(s.TNRAW, (1.0f + c.CAPEFF) * s.M79NBL);
  }
}

TEST(Coverings, ShatteredCapEffectEndsAtEachCapsObliquityLimit) {
  struct {
    float CAPNO;
    float OB;
    float CAPEFF;  // SHAT table at OB, cap of its baseline weight
  } cases[] = {
      {1.0f, 45.0f, 0.055f}, {1.0f, 50.0f, 0.0f},  {2.0f, 60.0f, 0.006f},
      {2.0f, 65.0f, 0.0f},   {0.0f, 55.0f, 0.035f},  // no cap number: cap #2
      {3.0f, 55.0f, 0.035f},
  };
  for (const auto& c : cases) {
    RunState s = Plate(3.0f, c.OB);
    FitCap(s, c.CAPNO == 1.0f ? 20.0f : 13.9f, 0.4f, c.CAPNO);
    s.CAPBASEPCT = c.CAPNO == 1.0f ? CAP1BASEPCT : CAP2BASEPCT;
    TrueLimit(s);
    EXPECT_EQ(s.CAPSHAT, 1.0f);
    EXPECT_FLOAT_EQ(s.CAPEFF, c.CAPEFF) << "cap " << c.CAPNO << " at " << c.OB;
  }
}

TEST(Coverings, IntactCapEffect) {
  struct {
    float OB;
    float INTACTCAP;
    float DECAPPED;
    float CAPEFF;
  } cases[] = {
      {55.0f, 1.0f, 1.0f, 0.082f * 1.5f * 10.0f / 20.0f},
      {41.25f, 1.0f, 1.0f, 0.0025f * 1.5f * 10.0f / 20.0f},  // half way to 42.5
      {40.0f, 1.0f, 1.0f, 0.0f},
      {75.0f, 1.0f, 1.0f, 0.0f},
      {55.0f, 0.0f, 1.0f, 0.0f},
      {55.0f, 1.0f, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    RunState s = Plate(0.9f, c.OB);  // T/D 0.3, below the shatter thickness
    FitCap(s, 10.0f, 0.5f);
    s.INTACTCAP = c.INTACTCAP;
    s.DECAPPED = c.DECAPPED;
    s.INTMULT = 1.5f;
    TrueLimit(s);
    EXPECT_EQ(s.CAPSHAT, 0.0f);
    EXPECT_NEAR(s.CAPEFF, c.CAPEFF, 1e-7f) << "OB " << c.OB;
  }
}

TEST(Coverings, ThinnerPlateAfterAShatteredCap) {
  RunState s = Plate(3.0f, 30.0f);
  FitCap(s, 20.0f, 0.54f);
  TrueLimit(s);
  ASSERT_EQ(s.CAPSHAT, 1.0f);
  s.T = 1.2f;  // T/D 0.4, below 0.54
  s.TD = 0.4f;
  s.TDEXACT = 0.4f;
  TrueLimit(s);
  EXPECT_EQ(s.CAPSHAT, 0.0f);
  EXPECT_EQ(s.PENWT, 15.0f);
}

TEST(Coverings, NoCapResetsTheCapEntries) {
  RunState s = Plate(3.0f);
  s.EDGEALLOW = 0.0f;
  s.DECAPT = 0.1f;
  s.SHATMULT = 2.0f;
  s.CAPNO = 2.0f;
  TrueLimit(s);
  EXPECT_EQ(s.EDGEALLOW, 1.0f);
  EXPECT_EQ(s.DECAPT, 0.0805f);
  EXPECT_EQ(s.SHATMULT, 1.0f);
  EXPECT_EQ(s.CAPNO, 0.0f);
}

TEST(Coverings, UserNblReplacesTheM79Limit) {
  RunState s = Plate(3.0f);
  s.HOODPCT = 5.2f;  // 0.073 at T/D 1, 0 degrees
  s.USERNBL = 1200.0f;
  TrueLimit(s);
  EXPECT_FLOAT_EQ(s.TNRAW, 1.073f * 1200.0f);
  EXPECT_EQ(s.TN, 1288.0f);
  EXPECT_EQ(s.M79INT, 1583.0f);
}

TEST(Coverings, CapEdgeEffectLowersTheLimit) {
  for (float user : {0.0f, 1200.0f}) {
    RunState s = Plate(1.5f, 60.0f);  // T/D 0.5, below the shatter thickness
    FitCap(s, 20.0f, 0.6f);
    s.EDGEON = 1.0f;
    s.EDGEDROP = -12.0f;
    s.USERNBL = user;
    TrueLimit(s);
    EXPECT_EQ(s.CAPEFF, 0.0f);
    EXPECT_FLOAT_EQ(s.TNRAW, 0.88f * (user > 0.0f ? user : s.M79NBL));
  }
}

}  // namespace
}  // namespace nbl
