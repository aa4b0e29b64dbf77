#pragma once
// The atmospheres and the gravity of the method, h the height above the
// muzzle in metres (the muzzle at sea level).
//
// Source: the method of W. J. Jurens, "Exterior Ballistics with
// Microcomputers", Warship International No. 1 (1984), whose drag functions
// are in drag_tables.cpp: the ratio of the air's density to 1.2250 kg/m^3 at
// sea level,
//   US standard of the period  10^(-0.000045 h)
//   British                    0.1^(0.141 h / 3048)
//   ICAO                       1 - 9.69888e-5 h + 3.90849e-9 h^2
//                                - 9.87941e-14 h^3 + 1.34279e-18 h^4
// the speed of sound 344 - 0.004 h m/s, gravity 9.80665 - 3.07e-6 h m/s^2.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "trajectory/fault.h"

namespace nbl::trajectory {

enum class Atmosphere { US, British, ICAO };
inline constexpr Atmosphere kDefaultAtmosphere = Atmosphere::US;
inline constexpr std::size_t kAtmosphereCount = 3;

inline constexpr double kSeaLevelDensity = 1.2250;  // kg/m^3

// The names a user gives ("US", "British", "ICAO"), for a list or a "did
// you mean"; matched without regard to case.
const std::array<std::string_view, kAtmosphereCount>& AtmosphereNames();
const std::array<Atmosphere, kAtmosphereCount>& Atmospheres();
std::string_view NameOf(Atmosphere a);
std::optional<Atmosphere> AtmosphereNamed(std::string_view name);
// The same, with the fault UnknownAtmosphere (and the name as given) for any
// other name.
Result<Atmosphere> AtmosphereOf(std::string_view name);

// The density ratio to sea level. The ICAO polynomial falls through zero
// near 25,000 m, far above any shell's path of the period; above its last
// zero-free height the air holds no density at all (the ratio is 0, never
// below).
double DensityRatio(Atmosphere a, double h);

inline double SpeedOfSound(double h) { return 344.0 - 0.004 * h; }

inline double Gravity(double h) { return 9.80665 - 3.07e-6 * h; }

}  // namespace nbl::trajectory
