#pragma once
// The 23 inputs of a run, with their start-up values. Given those values once
// at start-up and never reset: what one pass leaves is what the next offers.
// Flags hold 1 for yes and 0 for no.

namespace nbl::state {

struct RunParameters {
  float D = 0;          // projectile diameter, inches
  float WT = 0;         // projectile total weight, pounds
  float T = 0;          // plate thickness, inches
  float PQF = 0;        // plate quality factor, T(STS)/T(plate)
  float PE = 0;         // percent elongation of the armour metal
  float OB = 0;         // obliquity, degrees; 0 = right angles to the plate
  float WSPCT = 0;      // windscreen weight, percent of WT; 0 = none
  float WSMULT = 0;     // windscreen effects multiplier
  float HOODPCT = 0;    // hood weight, percent of WT; 0 = none
  float CAPPCT = 0;     // AP cap weight, percent of WT; 0 = none
  float CAPNO = 0;      // AP cap the cap behaves like, 1 or 2; 0 = none chosen
  float SOFTCAP = 0;    // flag: the cap is soft or tough
  float CAPMULT = 0;    // shattered-cap weight sensitivity: 0.5, 0.6 or 0.75
  float DECAPT = 0;     // decapping plate thickness, calibers
  float SHATMULT = 0;   // shattered AP cap effects multiplier
  float SHATNORM = 0;   // cap shatter plate thickness at normal, calibers
  float INTACTCAP = 0;  // flag: intact cap effect allowed
  float INTMULT = 0;    // intact AP cap effects multiplier
  float EDGEALLOW = 0;  // flag: cap edge effect allowed
  float EDGEDROP = 0;   // percent NBL decrease of the cap edge effect (negative)
  float EDGEMULT = 0;   // cap edge effect minimum-thickness multiplier
  float USERNBL = 0;    // user's bare-nosed NBL, ft/sec; 0 = the M79 computation
  float V = 0;          // striking velocity, ft/sec
};

// Start-up constants, never changed.
inline constexpr float CAP1BASEPCT = 20.0f;   // weight percentage of AP cap 1
inline constexpr float CAP2BASEPCT = 13.9f;   // weight percentage of AP cap 2
inline constexpr float HOODBASEPCT = 5.2f;    // hood weight percentage of the reference shell
inline constexpr float WSBASEPCT = 5.1f;      // windscreen weight percentage of the reference shell

}  // namespace nbl::state
