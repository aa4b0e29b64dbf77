// The atmospheres' density ratios.
#include "trajectory/atmosphere.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "trajectory/names.h"

namespace nbl::trajectory {

namespace {

constexpr std::array<Atmosphere, kAtmosphereCount> kAtmospheres = {
    Atmosphere::US,
    Atmosphere::British,
    Atmosphere::ICAO,
};
constexpr std::array<std::string_view, kAtmosphereCount> kNames = {"US", "British", "ICAO"};

// 10^(-0.000045 h) and 0.1^(0.141 h / 3048), as exponentials: the same
// functions, at a fraction of the cost of pow.
constexpr double kUsPerMetre = -0.000045 * std::numbers::ln10;
constexpr double kBritishPerMetre = -0.141 / 3048.0 * std::numbers::ln10;
// The ICAO polynomial's first zero: it dips below zero just above and then
// climbs without bound, so it says nothing there.
constexpr double kIcaoZero = 24688.6;

}  // namespace

const std::array<std::string_view, kAtmosphereCount>& AtmosphereNames() { return kNames; }

const std::array<Atmosphere, kAtmosphereCount>& Atmospheres() { return kAtmospheres; }

std::string_view NameOf(Atmosphere a) { return kNames.at(static_cast<std::size_t>(a)); }

std::optional<Atmosphere> AtmosphereNamed(std::string_view name) {
  return Named(kNames, kAtmospheres, name);
}

Result<Atmosphere> AtmosphereOf(std::string_view name) {
  if (const auto a = AtmosphereNamed(name)) return *a;
  Fault fault = FaultOf(FaultKind::UnknownAtmosphere);
  fault.name = std::string(name);
  return fault;
}

double DensityRatio(Atmosphere a, double h) {
  switch (a) {
    case Atmosphere::US:
      return std::exp(kUsPerMetre * h);
    case Atmosphere::British:
      return std::exp(kBritishPerMetre * h);
    case Atmosphere::ICAO:
      if (!(h < kIcaoZero)) return 0.0;
      return std::max(0.0, 1.0 - 9.69888e-5 * h + 3.90849e-9 * h * h - 9.87941e-14 * h * h * h +
                               1.34279e-18 * h * h * h * h);
  }
  return 1.0;
}

}  // namespace nbl::trajectory
