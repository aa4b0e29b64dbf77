#pragma once
// Run states for the model and report tests, built as the dialogue builds them.
#include "state/run_state.h"
#include "state/startup.h"
#include "input/derivations.h"

namespace nbl::testing {

struct Shot {
  float D = 3.0f;
  float WT = 15.0f;
  float T = 3.0f;
  float OB = 0.0f;
  float PQF = 1.0f;
  float PE = 25.0f;
};

// The start-up values with the given projectile and plate, and the quantities
// the projectile and plate entry derives from them.
inline state::RunState StateFor(const Shot& shot) {
  state::RunState s;
  state::LoadStartUpValues(s);
  s.D = shot.D;
  s.WT = shot.WT;
  s.T = shot.T;
  s.OB = shot.OB;
  s.PQF = shot.PQF;
  s.PE = shot.PE;
  input::WeightAndScale(s);
  input::PlateCalibers(s);
  input::ClampObliquity(s);
  input::ObliquityAndExactPlate(s);
  return s;
}

}  // namespace nbl::testing
