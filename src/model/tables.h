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

// --- Where the model switches ------------------------------------------------
// The values the model's branches switch at, named once: the model compares
// with these, and so do the plate bounds that mirror its branches and the
// entries' legal ranges. Each is the very single (or double) compared with.

// Plates, in calibers (T/D): the thinnest and the thickest the model takes;
// a plate of the thickest or more is taken as D x kThickestPlateUsed.
inline constexpr float kThinnestPlate = 0.001f;
inline constexpr float kThickestPlate = 6.0f;
inline constexpr double kThickestPlateUsed = 5.99999;

// A windscreen is destroyed by a plate of 0.03 caliber or more; on a thinner
// one it stays whole (with a multiplier of 0.75 or more, or of 0.4 or more on
// a plate below 0.015 caliber) or is crushed.
inline constexpr float kWindscreenDestroyingPlate = 0.03f;
inline constexpr float kWindscreenKeepingPlate = 0.015f;
// A hood is destroyed, and takes the windscreen with it, by a plate of 0.1
// caliber or more.
inline constexpr float kHoodDestroyingPlate = 0.1f;

// Degrees: from 45 the obliquity factor is read against the plate too, in
// columns of 0.05 caliber (every plate of 0.9 caliber or more reads the
// last); above 45 a base-first band may lie below the nose-first limit, and
// the energy limit is worked out.
inline constexpr float kHighObliquity = 45.0f;
inline constexpr float kObliquityColumn = 0.05f;
inline constexpr float kObliquityLastColumn = 0.9f;
// The cap edge effect occurs from 50 degrees on.
inline constexpr float kEdgeEffectObliquity = 50.0f;
// The steepest obliquity, degrees, taken as kSteepestObliquityUsed.
inline constexpr float kSteepestObliquity = 80.0f;
inline constexpr float kSteepestObliquityUsed = 79.9999f;

// The fastest striking velocity, ft/sec: no verdict of a perforation above
// it, and no user NBL above it either.
inline constexpr float kFastestVelocity = 3500.0f;

// The plate's percent elongation against which the model is made (STS of 25
// %): above it elongation changes nothing; below it, and for projectiles
// above 8 inches, the limit falls.
inline constexpr float kFullElongation = 25.0f;

// Degrees per radian, and pi in double, as the model turns angles.
inline constexpr float kDegreesPerRadian = 57.29578f;
inline constexpr double kPi = 3.1415927;

// 1/64.372: lb (ft/sec)^2 to ft-lb, for the KE density.
inline constexpr float kFootPoundsPerPoundFps2 = 0.015534705f;

}  // namespace nbl::model
