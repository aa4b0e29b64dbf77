#pragma once
// Rows of two published range tables, figures only, to fit a form factor on
// and to check the trajectory against.
#include <vector>

#include "trajectory/flight.h"

namespace nbl::trajectory {

struct PublishedRow {
  double range;               // yards
  double elevation;           // degrees
  double fall;                // angle of fall, degrees
  double time;                // time of flight, seconds; 0 where the table gives none
  double striking_velocity;   // ft/sec
};

struct PublishedTable {
  const char* name;
  Gun gun;
  std::vector<PublishedRow> rows;
};

constexpr double DegreesMinutes(double degrees, double minutes) { return degrees + minutes / 60; }

// British 16-inch/45 Mark I gun, 16-inch shell of 2,048 lb, 2,525 ft/sec;
// conical nose, flat base, no boattail; British air density. No times of
// flight. Elevations are printed to 0.1 degree.
// Source: the NavWeaps page on the British 16"/45 Mark I gun, as transcribed
// in the examples folder (16in-45-mk1.md) of the public repository
// sjjf/master_exterior_ballistics.
inline PublishedTable BritishSixteenInch() {
  return {"British 16-inch/45 Mark I",
          {16, 2048, 2525, DragFunction::KD8, Atmosphere::British},
          {
              {5000, 2.3, 2.5, 0, 2248},
              {10000, 5.1, 5.9, 0, 1996},
              {15000, 8.5, 10.2, 0, 1778},
              {20000, 12.5, 16.5, 0, 1606},
              {25000, 17.5, 24.6, 0, 1486},
              {30000, 23.7, 33.5, 0, 1431},
              {35000, 32.4, 43.7, 0, 1453},
              {37500, 39.2, 50.5, 0, 1503},
          }};
}

// US 16-inch gun, full charge, table published 1935: shell of 2,100 lb,
// 2,600 ft/sec, standard powder temperature 90 F; angles in degrees and
// minutes. The US standard atmosphere of the period.
// Source: the examples folder (16in_rt.md) of the public repository
// sjjf/master_exterior_ballistics, "selected data from US 16-inch gun, full
// charge, published 1935".
inline PublishedTable UsSixteenInch() {
  return {"US 16-inch (1935 table)",
          {16, 2100, 2600, DragFunction::KD8, Atmosphere::US},
          {
              {37000, DegreesMinutes(35, 27.7), DegreesMinutes(47, 47), 77.70, 1470},
              {37500, DegreesMinutes(36, 42.4), DegreesMinutes(48, 56), 79.94, 1485},
              {38000, DegreesMinutes(38, 4.0), DegreesMinutes(50, 9), 82.28, 1500},
              {38500, DegreesMinutes(39, 35.0), DegreesMinutes(51, 27), 84.69, 1515},
              {39000, DegreesMinutes(41, 20.0), DegreesMinutes(52, 53), 87.60, 1535},
              {39300, DegreesMinutes(42, 49.4), DegreesMinutes(54, 3), 90.38, 1547},
              {39600, DegreesMinutes(45, 14.9), DegreesMinutes(55, 54), 94.60, 1559},
          }};
}

}  // namespace nbl::trajectory
