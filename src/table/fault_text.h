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

// A diameter as used (inches) as the message of an illegal plate gives it, in
// the units of the plate: "3 inches", "0.5 inch", "37.01 mm".
std::string DiameterText(float d, input::Units units);

}  // namespace nbl::table
