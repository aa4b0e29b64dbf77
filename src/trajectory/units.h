#pragma once
// The units the trajectory layer speaks and the exact factors between them
// and SI. The model's own units are inches, pounds, feet per second and
// yards; the flight itself is integrated in SI (metres, kilograms, seconds),
// each quantity converted once on the way in and once on the way out.
namespace nbl::trajectory {

inline constexpr double kMetresPerInch = 0.0254;
inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kMetresPerYard = 0.9144;
inline constexpr double kKilogramsPerPound = 0.45359237;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRadiansPerDegree = kPi / 180.0;

}  // namespace nbl::trajectory
