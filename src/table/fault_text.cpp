// nbl-table's words for the faults of the inputs.
#include "table/fault_text.h"

#include <cmath>
#include <span>
#include <vector>

#include "digits/number_form.h"
#include "table/columns.h"
#include "table/options.h"
#include "input/units.h"
#include "table/shot.h"

namespace nbl::table {

using input::FaultKind;
using input::Given;
using input::Quantity;
using input::Units;

namespace {

// "--velocity 4000", "--plate 300 mm", "--soft-cap"; a value given in a cell
// of a file is named by the place, the option by its column.
std::string Named(const Given& g, bool by_option = true) {
  // With by_option false the text starts empty, so a value from a cell gets no option and no
  // leading blank.
  std::string text;
  if (by_option) text = "--" + std::string(g.Name().TableOption());
  // An answer such as --soft-cap has no value, so its option stands alone.
  if (g.value.empty()) return text;
  if (!text.empty()) text += ' ';
  text += Shown(g.value);
  // Only a metric value carries its unit: 300 given in millimetres reads "--plate 300 mm", while a
  // value in nbl's own units stays a bare number.
  if (g.Metric()) text += " " + std::string(g.Unit());
  return text;
}

}  // namespace

// The diameter is put to 3 places of an inch first, and millimetres are worked out from that text,
// not from d. So 37 mm, used as 1.457 inches, is told as 37.01 mm, the size the plate's limit was
// worked out with.
std::string DiameterText(float d, Units units) {
  const std::string inches = digits::CellText(d, 3);
  if (units == Units::Metric) {
    return ToMetric(Quantity::Length, inches, input::UnitsOf(Quantity::Length).places_as_used, true) + " " +
           std::string(input::UnitsOf(Quantity::Length).metric);
  }
  // The singular holds up to and including 1 inch: "0.5 inch", but "3 inches".
  return inches + (d <= 1.0f ? " inch" : " inches");
}

namespace {

// A figure of the trajectory in the units of the value it is about: a range
// in yards or metres (whole, less than the figure, so that it can be
// reached), a velocity in ft/sec or m/s to a tenth.
std::string RangeIn(double yards, Units units) {
  // Converted before the floor, so that the figure is cut in the unit it is shown in: 1000.9 yards
  // gives "1000 yards", or 915.2 m and so "915 m".
  const double shown = units == Units::Metric ? yards * 0.9144 : yards;
  return digits::PlainFixed(static_cast<float>(std::floor(shown)), 0) + (units == Units::Metric ? " m" : " yards");
}

std::string VelocityIn(double fps, Units units) {
  // The velocity comes in ft/sec whatever the units: 2800 is 853.44 m/s and is shown as 853.4 m/s.
  const double shown = units == Units::Metric ? fps * 0.3048 : fps;
  return digits::PlainFixed(static_cast<float>(shown), 1) + (units == Units::Metric ? " m/s" : " ft/sec");
}

// The names nearest to a name given, without regard to case, for "did you
// mean".
std::string NearestName(std::string_view name, std::span<const std::string_view> names) {
  // Changes the letters a to z alone and keeps the length, which the replacing of names further
  // down relies on.
  const auto upper = [](std::string_view t) {
    std::string u(t);
    for (char& c : u) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return u;
  };
  std::vector<std::string> uppers;
  for (const std::string_view n : names) uppers.push_back(upper(n));
  // Views into the strings of uppers, so they are made only once it is full: a push_back after
  // this could move the strings and leave the views dangling.
  const std::vector<std::string_view> views(uppers.begin(), uppers.end());
  // The answer is a text in capitals that may hold several names, or none when nothing is near
  // enough.
  const std::string near = Nearest(upper(name), views, "");
  // Back to the names as the table has them.
  std::string text = near;
  // Each name is looked for in its capitals and overwritten with the table's spelling. Both have
  // the same length, so the places after it do not shift and the search can go on from at + 1.
  for (std::size_t k = 0; k < names.size(); ++k) {
    for (std::size_t at = text.find(uppers[k]); at != std::string::npos; at = text.find(uppers[k], at + 1)) {
      // A match counts only as a whole word, between the text's ends, blanks or a comma. Otherwise
      // a short name would also be replaced inside a longer one that contains it.
      const bool starts = at == 0 || text[at - 1] == ' ';
      const std::size_t end = at + uppers[k].size();
      if (starts && (end == text.size() || text[end] == ' ' || text[end] == ',')) {
        text.replace(at, uppers[k].size(), names[k]);
      }
    }
  }
  return text;
}

std::string Legal(const Given& g) { return g.Legal(); }

// The words of a fault of the trajectory.
std::string FlightWords(const input::Fault& f, const GivenNamer& named) {
  namespace T = nbl::trajectory;
  // The fault must carry a trajectory fault, as this is dereferenced at once; ShotFaultWords comes
  // here for FaultKind::Flight alone.
  const T::Fault& t = *table::FlightOf(f);
  const std::string subject = named(f.subject, !f.cell);
  // The limits in t are in yards and ft/sec; they are told in the units the subject was given in,
  // so that the reader can compare the two.
  const Units units = f.subject.units;
  switch (t.kind) {
    case T::FaultKind::MuzzleVelocityAboveTable:
      return subject + ": legal is above 0 and at most " + VelocityIn(t.high, units) + ", the fastest the drag function " +
             std::string(f.drag) + " covers at the muzzle";
    case T::FaultKind::MachAboveTable:
      return subject + ": in flight the shell is faster than the drag function " + std::string(f.drag) +
             " covers (Mach " + digits::PlainFixed(static_cast<float>(t.value), 3) + ", where it ends at Mach " +
             digits::PlainFixed(static_cast<float>(t.high), 3) + ")";
    case T::FaultKind::RangeBeyondMaximum:
      return subject + ": beyond the gun's maximum range, " + RangeIn(t.high, units) + " (at " +
             digits::PlainFixed(static_cast<float>(t.elevation), 2) + " degrees of elevation)";
    case T::FaultKind::FitRowUnreachable:
      // The other input is named with its option even when the subject comes from a cell, since
      // the place in front of the message speaks for the subject only.
      return subject + " at " + named(f.other, true) + ": no form factor from " + digits::PlainFixed(static_cast<float>(t.low), 2) +
             " to " + digits::PlainFixed(static_cast<float>(t.high), 2) + " meets this published row";
    case T::FaultKind::FitFigureRepeated:
      return subject + ": two published rows at one range";
    case T::FaultKind::FitRowsAtOneElevation:
      return subject + " and " + Shown(f.other.value) + ": the two published rows are met at one elevation";
    case T::FaultKind::NoFitRows:
      return subject + ": no published row";
    // These kinds need no more than the legal range given after the switch. They are listed
    // without a default so that a compiler that warns of unhandled enumerators points out a kind
    // added later.
    case T::FaultKind::UnknownDragFunction:
    case T::FaultKind::UnknownAtmosphere:
    case T::FaultKind::DiameterNotPositive:
    case T::FaultKind::WeightNotPositive:
    case T::FaultKind::MuzzleVelocityNotPositive:
    case T::FaultKind::FormFactorNotPositive:
    case T::FaultKind::RangeNotPositive:
    case T::FaultKind::FitValueOutOfRange:
    case T::FaultKind::InclinationOutOfRange:
    case T::FaultKind::TargetAngleOutOfRange:
    case T::FaultKind::DeckSlopeOutOfRange:
      break;
  }
  return subject + ": legal is " + Legal(f.subject);
}

}  // namespace

std::string ShotFaultWords(const input::Fault& f, const GivenNamer& named) {
  switch (f.kind) {
    case FaultKind::UnknownName: {
      std::string text = named(f.subject, !f.cell) + ": legal is " + Legal(f.subject);
      // The subject of an unknown name must have its choice set, since the names to compare with
      // are that choice's.
      const std::string near = NearestName(f.subject.value, input::InfoOf(*f.subject.choice).names);
      if (!near.empty()) text += " (did you mean " + near + "?)";
      return text;
    }
    case FaultKind::Flight:
      return FlightWords(f, named);
    case FaultKind::StrikingVelocity: {
      Given velocity = f.other;
      // The copy takes the subject's units, so that both the velocity and its legal range are
      // worded in metric when the range was given in metres. The value itself is text in ft/sec,
      // converted only for showing.
      velocity.units = f.subject.units;
      const std::string shown = velocity.Metric()
                                    ? input::ToMetric(Quantity::Velocity, velocity.value, 2, false) + " m/s"
                                    : velocity.value + " ft/sec";
      return named(f.subject, !f.cell) + ": the striking velocity there, " + shown + ", is beyond the model's (legal is " +
             Legal(velocity) + ")";
    }
    default:
      break;
  }
  return named(f.subject, !f.cell) + ": legal is " + Legal(f.subject);
}

std::string FaultWords(const input::Fault& f, const FaultTerms& t) {
  const auto named = [&](const Given& g, Naming n) { return t.named(g, n); };
  switch (f.kind) {
    case FaultKind::NotANumber:
      return named(f.subject, Naming::NotANumber) + ": not a number";
    case FaultKind::Illegal:
    case FaultKind::TooLarge: {
      // Both kinds end with the legal range; a number too large says so first.
      std::string text = named(f.subject, Naming::ValueAtFault) +
                         (f.kind == FaultKind::TooLarge ? ": too large a number; " : ": ") + "legal is " +
                         f.subject.Legal();
      // A limit that hangs on the diameter makes sense only beside it, so it is added, in the
      // units of the value at fault, when the fault carries one.
      if (f.diameter) text += "; the diameter is " + DiameterText(*f.diameter, f.subject.units);
      return text;
    }
    case FaultKind::Needed:
      // The needed input has no value to show, so its legal values follow its name.
      return named(f.subject, Naming::Input) + " needs " + t.needed(f.other) + " " + f.other.Legal();
    case FaultKind::UnknownName:
    case FaultKind::Flight:
    case FaultKind::StrikingVelocity:
      // Turns the yes/no of a GivenNamer into a Naming: with its option it is an input, without it
      // the value at fault, which a front end may name by its place.
      return ShotFaultWords(f, [&](const Given& g, bool by_option) {
        return named(g, by_option ? Naming::Input : Naming::ValueAtFault);
      });
    case FaultKind::Excludes:
      return named(f.subject, Naming::Input) + " with " + named(f.other, Naming::Input) + ": " + std::string(f.reason);
    case FaultKind::Requires:
      return named(f.subject, Naming::Input) + " without " + named(f.other, Naming::Input) + ": " +
             std::string(f.reason);
    case FaultKind::TooManyPlates:
      // Leaves the switch for the return below it, which also gives the function a result on every
      // path.
      break;
  }
  return t.too_many_plates(f);
}

std::string FaultText(const input::Fault& f) {
  // A value read from a cell of a file is named by its place, the option
  // by the cell's column.
  const FaultTerms terms{
      [&f](const Given& g, Naming n) { return Named(g, n == Naming::Input || !f.cell); },
      [](const Given& g) { return "--" + std::string(g.Name().TableOption()); },
      [](const input::Fault& fault) {
        // A fault without a diameter is worded with 0 instead of throwing.
        return "--solve plate with --diameter " + digits::CellText(fault.diameter.value_or(0.0f), 3) +
               ": too many plates of .001 inch to scan (legal is a diameter up to 1666 inches)";
      }};
  const std::string words = FaultWords(f, terms);
  return f.where.empty() ? words : f.where + ": " + words;
}

std::string FaultText(input::Fault f, const std::string& where) {
  // The fault is a copy, so the caller's stays as it was. A place it already has is kept, as it
  // may name the column where the caller knows less.
  if (f.where.empty()) f.where = where;
  return FaultText(f);
}

}  // namespace nbl::table
