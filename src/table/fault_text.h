#pragma once
// nbl-table's words for a fault of the inputs: its options, each value as
// written (escaped, as Shown), its unit where it was given in metric units,
// the legal range in the value's units, and the place in an --impacts file.
#include <functional>
#include <string>

#include "input/faults.h"

namespace nbl::table {

std::string FaultText(const input::Fault& f);

// The same with the place it is found at, when the fault has none of its own.
std::string FaultText(input::Fault f, const std::string& where);

// An input as a front end names it, with its value ("--range 45000",
// "range=45000"); by_option false for a value named by its place in a file.
using GivenNamer = std::function<std::string(const input::Given&, bool by_option)>;

// The words of a fault of the gun and its target (an unknown name, a fault
// of the trajectory, a striking velocity the model does not take), each
// input named by `named`: for every front end.
std::string ShotFaultWords(const input::Fault& f, const GivenNamer& named);

// How a front end names an input in a fault: as the input it is (beside
// another, or needing it), as the value at fault (illegal, too large: by its
// place in a file where it was read from one), or as a value that is no
// number (where a unit would say it is one).
enum class Naming { Input, ValueAtFault, NotANumber };

// A front end's terms for the faults of the inputs.
struct FaultTerms {
  // An input with its value as given ("--velocity 4000", "velocity=4000",
  // "Striking velocity 1100 m/s").
  std::function<std::string(const input::Given&, Naming)> named;
  // The input a fault needs, without a value ("--cap-model", "cap_type").
  std::function<std::string(const input::Given&)> needed;
  // A diameter with too many plates to scan for the plate solve.
  std::function<std::string(const input::Fault&)> too_many_plates;
};

// The words of any fault of the inputs in a front end's terms, without the
// place in a file: the one wording every front end shares.
std::string FaultWords(const input::Fault& f, const FaultTerms& terms);

// A diameter as used (inches) as the message of an illegal plate gives it, in
// the units of the plate: "3 inches", "0.5 inch", "37.01 mm".
std::string DiameterText(float d, input::Units units);

}  // namespace nbl::table
