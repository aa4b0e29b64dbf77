#pragma once
// The one run state, owned by the driver for the life of the program: the
// run parameters and every quantity that the dialogue and the model derive.
// Nothing is reset between runs; each pass recomputes what it uses.
// All reals are single precision, as the model's results depend on it.

#include "state/run_parameters.h"

namespace nbl::state {

// Base-first state of a run; selects report lines.
enum class BaseFirst {
  NOSE_ONLY = 0,        // base-first not modelled: OB <= 45 or a user NBL
  NO_BAND = -1,         // nose-first NBL equals the True NBL
  AT_OR_ABOVE_NF = -2,  // a base-first band exists and VINT >= NF
  BELOW_NF = 1,         // a base-first band exists and VINT < NF
};

struct RunState : RunParameters {
  // Dialogue: projectile and plate.
  float TD = 0;       // plate thickness in calibers, rounded to 3 places
  float TDEXACT = 0;  // T/D, not rounded
  float WD3 = 0;      // WT / D^3
  float SCALE = 0;    // (1 - 0.04 ln(D/3))^0.5
  float OBR = 0;      // OB in radians
  float COSOB = 0;
  float COS2OB = 0;

  // Dialogue: AP cap.
  float CAPBASEPCT = 0;    // baseline weight percent of the selected cap
  float TMK35SHAT = 0;     // cap #1 shatter thickness at OB, calibers
  float SHATOB = 0;        // cap shatter thickness at OB, calibers
  float DECAPPED = 0;      // flag: the plate knocks the cap off
  float EDGEMINT = 0;      // minimum plate for the cap edge effect, calibers
  float EDGEON = 0;        // flag: the cap edge effect occurs
  float EDGEDROPUSED = 0;  // percent NBL drop used, for the report

  // Baseline M79 limit.
  float OBTABV = 0;  // obliquity table value before division by COSOB
  int OTDI = 0;      // T/D cell of the 2-D obliquity lookup (OB >= 45)
  float OTDF = 0;    // fraction within that cell
  float OBFAC = 0;
  int M79RANGE = 0;
  float ACOEF = 0;
  float BEXP = 0;
  float SINFAC = 0;
  float M79NBL = 0;

  // Covering effects and True NBL.
  float PENWT = 0;     // penetrator weight, pounds
  float WSGONE = 0;    // flag: windscreen destroyed on the plate face
  float HOODGONE = 0;  // flag: hood destroyed on the plate face
  float CAPSHAT = 0;   // flag: AP cap shattered on the plate face
  float HOODEFF = 0;   // fractional NBL changes
  float WSEFF = 0;
  float CAPEFF = 0;
  int CVOBI = 0;       // covering-table obliquity column and fraction
  float CVOBF = 0;
  int CVTDI = 0;       // covering-table T/D row and fraction
  float CVTDF = 0;
  float HOODVAL = 0;
  float WSVAL = 0;
  float CAPRATIO = 0;
  float TNRAW = 0;     // True NBL, ft/sec
  float TN = 0;        // True NBL, whole
  float M79INT = 0;    // M79NBL, whole
  float VINT = 0;      // V, whole

  // Penetration outcome.
  float NFRAW = 0;  // nose-first NBL
  float NF = 0;
  BaseFirst BFSTATE = BaseFirst::NOSE_ONLY;
  float KED = 0;    // KE density of the hole, ft-lb per cubic inch
  float KEDN = 0;   // its normal component
  float VTN = 0;    // ratios, 4 places
  float NFTN = 0;
  float ENBLRAW = 0;  // energy NBL
  float ENBL = 0;
  float ENTN = 0;
  float VREF = 0;   // limit velocity for exit angle and remaining velocity
  float DEF = 0;    // deflection angle, degrees
  float EX = 0;     // exit angle, degrees
  float VR = 0;     // remaining velocity, ft/sec
};

}  // namespace nbl::state
