#pragma once
// Rounding to n decimal places, as the dialogue and the report use it:
// floor(x * 10^n + 0.5) / 10^n, with the sum formed in double precision and
// held as a single before the floor, the quotient held as a single.
// 3 places for most inputs, 4 for the decapping thickness, 5 for weights
// below 1 pound, 0 for whole velocities.

namespace nbl::state {

float RoundPlaces(float x, int n);

// The same rounding with the scale already held as a single (the shatter
// thickness uses 1515.1515 = 1000/0.66): floor(sum + 0.5) / 1000 in single.
float RoundThousandths(float scaled);

}  // namespace nbl::state
