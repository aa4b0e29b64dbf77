// nbl-table's words for the faults of the inputs.
#include "table/fault_text.h"

#include "digits/number_form.h"
#include "table/columns.h"
#include "table/options.h"
#include "input/units.h"

namespace nbl::table {

using input::FaultKind;
using input::Given;
using input::Quantity;
using input::Units;

namespace {

// "--velocity 4000", "--plate 300 mm", "--soft-cap"; a value given in a cell
// of a file is named by the place, the option by its column.
std::string Named(const Given& g, bool by_option = true) {
  std::string text;
  if (by_option) text = "--" + std::string(g.Name().TableOption());
  if (g.value.empty()) return text;
  if (!text.empty()) text += ' ';
  text += Shown(g.value);
  if (g.Metric()) text += " " + std::string(input::InfoOf(g.input).Unit(Units::Metric));
  return text;
}

}  // namespace

std::string DiameterText(float d, Units units) {
  const std::string inches = digits::CellText(d, 3);
  if (units == Units::Metric) {
    return ToMetric(Quantity::Length, inches, input::UnitsOf(Quantity::Length).places_as_used, true) + " " +
           std::string(input::UnitsOf(Quantity::Length).metric);
  }
  return inches + (d <= 1.0f ? " inch" : " inches");
}

namespace {

// "legal is ...", with the diameter an illegal plate is measured against.
std::string LegalText(const input::Fault& f) {
  std::string text = "legal is " + std::string(input::InfoOf(f.subject.input).Legal(f.subject.units));
  if (f.diameter) text += "; the diameter is " + DiameterText(*f.diameter, f.subject.units);
  return text;
}

std::string Words(const input::Fault& f) {
  switch (f.kind) {
    case FaultKind::NotANumber:
      return Named(f.subject, !f.cell) + ": not a number";
    case FaultKind::Illegal:
      return Named(f.subject, !f.cell) + ": " + LegalText(f);
    case FaultKind::TooLarge:
      return Named(f.subject, !f.cell) + ": too large a number; " + LegalText(f);
    case FaultKind::Needed:
      return Named(f.subject) + " needs --" + std::string(f.other.Name().TableOption()) + " " +
             std::string(input::InfoOf(f.other.input).Legal(f.other.units));
    case FaultKind::Excludes:
      return Named(f.subject) + " with " + Named(f.other) + ": " + std::string(f.reason);
    case FaultKind::Requires:
      return Named(f.subject) + " without " + Named(f.other) + ": " + std::string(f.reason);
    case FaultKind::TooManyPlates:
      break;
  }
  return "--solve plate with --diameter " + digits::CellText(f.diameter.value_or(0.0f), 3) +
         ": too many plates of .001 inch to scan (legal is a diameter up to 1666 inches)";
}

}  // namespace

std::string FaultText(const input::Fault& f) {
  const std::string words = Words(f);
  return f.where.empty() ? words : f.where + ": " + words;
}

std::string FaultText(input::Fault f, const std::string& where) {
  if (f.where.empty()) f.where = where;
  return FaultText(f);
}

}  // namespace nbl::table
