#pragma once
// One finished row of nbl-table, as the writers, the columns and the Python
// module read it.
#include <array>
#include <string>
#include <string_view>

#include "input/inputs.h"
#include "report/values.h"
#include "table/shot.h"

namespace nbl::table {

// The gun, the flight and the strike of a row given by range, each as the
// single its column shows (absent where the row has none).
struct RangeValues {
  report::Number muzzle_velocity;  // ft/sec
  std::string_view drag = {};      // the drag function's name
  std::string_view atmosphere = {};
  report::Number form_factor;      // at the flight's elevation
  report::Number range;            // yards
  report::Number elevation;        // degrees
  report::Number time_of_flight;   // seconds
  report::Number striking_velocity;  // ft/sec, before it is taken as whole
  report::Number angle_of_fall;    // degrees
  report::Number max_height;       // feet
  std::string_view armour = {};    // belt or deck
  report::Number target_angle;     // degrees
  report::Number belt_inclination;
  report::Number deck_slope;
  report::Number obliquity;        // on the armour, degrees, as the obliquity field takes it
  report::Answer outside_model;    // the obliquity is outside the model
};

// The immune zone of a gun on a belt and a deck at a target angle.
struct ZoneValues {
  std::string_view zone = {};  // "zone", "none" or "split"
  report::Number belt;         // inches, as used
  report::Number deck;
  report::Number inner;        // yards: the least range from which the belt resists
  report::Number outer;        // the greatest range up to which the deck resists
  report::Number width;
  report::Answer from_nearest;  // the inner edge is the nearest range scanned
  report::Answer to_maximum;    // the outer edge is the gun's maximum range
};

// A finished row: the record of the report's values for it, and for
// --solve plate whether a plate was found and the thickest plate up to which
// every plate is perforated.
struct Row {
  report::ReportValues v;
  bool solved = false;
  report::Number perforated_to;
  // The impact's name, when the impacts have names.
  std::string_view name = {};
  // With --keep-going: why the row could not be evaluated (the record then
  // holds only the inputs the row gives, as given), else empty.
  std::string fault = {};
  // The numeric inputs as the row gives them, as written (an option's value,
  // a range's value written out, an impact's cell), empty where it gives
  // none; only where the table has a column of them.
  std::array<std::string, input::kInputCount> given = {};
  // A row given by range (or a row of a range table): its gun, flight and
  // strike, as the columns show them.
  RangeValues range = {};
  // A row of --immune-zone: the zone found.
  ZoneValues zone = {};
};

}  // namespace nbl::table
