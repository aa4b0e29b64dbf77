#pragma once
// The empirical tables of the ballistic model, as constant data. Angles are in
// degrees, plate thickness in calibers (T/D). Every lookup is done by the
// model's own code; the tables only hold values.
#include <array>

namespace nbl::model {

struct ModelTables {
  // Obliquity factor of the bare M79 shot before division by COS(OB).
  // OBFAC1[k]: OB = 2.5 k degrees, k = 0..18 (0 to 45).
  std::array<float, 19> OBFAC1;
  // OBFAC2[k][j]: OB = 45 + 2.5 k degrees (k = 0..14), T/D = 0.05 j (j = 0..18).
  std::array<std::array<float, 19>, 15> OBFAC2;
  // OBPEAK[j]: largest OBFAC2 of the T/D column 0.05 j, j = 0..5.
  std::array<float, 6> OBPEAK;

  // The M79 power law by T/D range r = 1..11; entry 0 is not a range (TDBRK[0]
  // = 0 is the lower bound of range 1, the other entries of row 0 are 0).
  std::array<float, 12> TDBRK;   // upper T/D bound of range r
  std::array<float, 12> M79A;    // coefficient
  std::array<float, 12> M79B;    // exponent of T/D
  std::array<float, 12> SINAMP;  // sine-bump amplitude, fraction of the limit
  std::array<float, 12> SINFRQ;  // degrees of sine argument per caliber
  std::array<float, 12> SINPHS;  // degrees subtracted from the argument

  // Hood and windscreen tables: row i at T/D = CVRTD[i] (i = 0..16), column j
  // at OB = 5 j degrees (j = 0..16). Fractional NBL change of a covering of the
  // baseline weight (hood 5.2 %, windscreen 5.1 %).
  std::array<float, 17> CVRTD;
  std::array<std::array<float, 17>, 17> HOODTAB;  // [i][j]
  std::array<std::array<float, 17>, 17> WSTAB;    // [i][j]

  // Intact (tilted) AP cap: OB = 40 + 2.5 k degrees, k = 0..15.
  std::array<float, 16> INTACTTAB;
  // Shattered AP cap #1 and #2: OB = 5 j degrees, j = 0..16.
  std::array<float, 17> SHAT1TAB;
  std::array<float, 17> SHAT2TAB;
};

// The one set of tables; read-only for the life of the program.
const ModelTables& Tables();

}  // namespace nbl::model
