// Shape checks of the model tables: each would catch a mistyped or misplaced
// value that a few worked examples could miss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/tables.h"

using namespace nbl::model;

namespace nbl {
namespace {

const ModelTables& m = Tables();

TEST(ModelTables, ObliquityFactorIsContinuousAt45Degrees) {
  EXPECT_EQ(m.OBFAC1[18], 0.885f);
  for (int j = 0; j < 19; ++j) EXPECT_EQ(m.OBFAC2[0][j], m.OBFAC1[18]) << "T/D column " << j;
}

TEST(ModelTables, ObliquityPeakIsTheColumnMaximum) {
  for (int j = 0; j < 6; ++j) {
    float peak = 0.0f;
    for (int k = 0; k < 15; ++k) peak = std::max(peak, m.OBFAC2[k][j]);
    EXPECT_EQ(m.OBPEAK[j], peak) << "T/D column " << j;
  }
}

TEST(ModelTables, PowerLawsJoinAtEveryBreakpoint) {
  for (int r = 1; r < 11; ++r) {
    const double x = m.TDBRK[r];
    const double lower = m.M79A[r] * std::pow(x, static_cast<double>(m.M79B[r]));
    const double upper = m.M79A[r + 1] * std::pow(x, static_cast<double>(m.M79B[r + 1]));
    EXPECT_LT(std::fabs(lower - upper), 0.4) << "breakpoint of range " << r << " at " << x;
  }
}

TEST(ModelTables, BreakpointsRiseToSixCalibers) {
  EXPECT_EQ(m.TDBRK[0], 0.0f);
  for (int r = 1; r <= 11; ++r) EXPECT_LT(m.TDBRK[r - 1], m.TDBRK[r]) << "range " << r;
  EXPECT_EQ(m.TDBRK[11], 6.0f);
  EXPECT_EQ(m.TDBRK[7], 1.0f);
}

// The bump of ranges 2, 3 and 6 runs from 0 degrees at the lower bound of the
// range to 180 at its upper bound; every other range has none.
TEST(ModelTables, SineBumpsSpanTheirRanges) {
  for (int r = 1; r <= 11; ++r) {
    if (r == 2 || r == 3 || r == 6) {
      const double lo = static_cast<double>(m.SINFRQ[r]) * m.TDBRK[r - 1] - m.SINPHS[r];
      const double hi = static_cast<double>(m.SINFRQ[r]) * m.TDBRK[r] - m.SINPHS[r];
      EXPECT_NEAR(lo, 0.0, 0.01) << "range " << r;
      EXPECT_NEAR(hi, 180.0, 0.01) << "range " << r;
    } else {
      EXPECT_EQ(m.SINAMP[r], 0.0f) << "range " << r;
    }
  }
  EXPECT_EQ(m.SINAMP[2], -0.02f);
  EXPECT_EQ(m.SINAMP[3], -0.01f);
  EXPECT_EQ(m.SINAMP[6], 0.02f);
  // Range 3 spans exactly.
  EXPECT_EQ(m.SINFRQ[3] * 0.05f - m.SINPHS[3], 0.0f);
  EXPECT_EQ(m.SINFRQ[3] * 0.075f - m.SINPHS[3], 180.0f);
}

TEST(ModelTables, Ranges7And8ShareTheirCoefficient) {
  EXPECT_EQ(m.M79A[7], m.M79A[8]);
  EXPECT_EQ(m.M79A[7], 1179.9418f);
}

TEST(ModelTables, CoveringRowsRiseFromZeroTo2Point5Calibers) {
  EXPECT_EQ(m.CVRTD[0], 0.0f);
  for (int i = 1; i < 17; ++i) EXPECT_LT(m.CVRTD[i - 1], m.CVRTD[i]) << "row " << i;
  EXPECT_EQ(m.CVRTD[16], 2.5f);
}

// Row i is T/D, column j is OB = 5 j: a transposed table fails here.
TEST(ModelTables, CoveringTablesAreIndexedByThicknessThenObliquity) {
  EXPECT_EQ(m.HOODTAB[0][0], 2.257f);
  EXPECT_EQ(m.HOODTAB[4][0], 0.382f);
  EXPECT_EQ(m.HOODTAB[0][16], 0.084f);
  EXPECT_EQ(m.WSTAB[4][0], 0.228f);
  EXPECT_EQ(m.WSTAB[1][0], 0.865f);
  EXPECT_EQ(m.WSTAB[15][6], 0.0695f);
  EXPECT_EQ(m.WSTAB[16][6], 0.068f);
  EXPECT_EQ(m.WSTAB[15][7], 0.0755f);
  EXPECT_EQ(m.WSTAB[16][7], 0.074f);
  for (int j = 0; j < 17; ++j) EXPECT_EQ(m.WSTAB[0][j], 0.0f) << "OB column " << j;
  // The hood effect falls from the thinnest plate to 0.2 calibers at every
  // obliquity.
  for (int j = 0; j < 17; ++j)
    for (int i = 1; i <= 6; ++i) EXPECT_LT(m.HOODTAB[i][j], m.HOODTAB[i - 1][j]) << i << "," << j;
}

TEST(ModelTables, CapTablesVanishWhereTheEffectEnds) {
  EXPECT_EQ(m.INTACTTAB[0], 0.0f);  // 40 degrees
  EXPECT_EQ(m.INTACTTAB[6], 0.082f);  // 55 degrees
  EXPECT_EQ(m.INTACTTAB[14], 0.0f);  // 75 degrees
  EXPECT_EQ(m.INTACTTAB[15], 0.0f);
  for (int j = 0; j < 17; ++j) {
    EXPECT_EQ(m.SHAT1TAB[j] == 0.0f, j >= 10) << "cap #1 at " << 5 * j << " degrees";
    EXPECT_EQ(m.SHAT2TAB[j] == 0.0f, j >= 13) << "cap #2 at " << 5 * j << " degrees";
  }
  EXPECT_EQ(m.SHAT1TAB[6], 0.167f);
}

}  // namespace
}  // namespace nbl
