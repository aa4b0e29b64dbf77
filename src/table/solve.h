#pragma once
// --solve plate without trying every plate: the True NBL against the plate
// is searched by pieces (model/plate_bounds.h), bisecting where the bounds
// of a piece decide and splitting it where they do not, down to single
// plates, whose limits are real evaluations. The answer is the plate a scan
// of every plate finds, with that plate's own record.
//
// A curve holds the plates evaluated for one gun and obliquity (every input
// but the velocity): the rows of the same gun at other velocities search the
// same plates and find most of them evaluated.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/plate_bounds.h"
#include "state/run_state.h"
#include "table/rows.h"

namespace nbl::table {

// The model up to the True NBL, in the driver's order.
void LimitModel(state::RunState& s);

// The plate typed again into a row whose entries are all in place
// (EnterPlateAgain). False for an illegal plate, which leaves s unusable.
bool EnterPlate(state::RunState& s, float plate);

class PlateSolver {
 public:
  PlateSolver();
  ~PlateSolver();
  // The row whose entries (at the start-up plate) are in `row`, solved.
  void Solve(const state::RunState& row, Row& out);
  // Plates evaluated so far, for tests and benchmarks.
  std::size_t evaluations() const { return evaluations_; }

  class Curve;

 private:
  Curve& CurveFor(const state::RunState& row);
  std::vector<std::unique_ptr<Curve>> curves_;  // the most recently used first
  std::size_t evaluations_ = 0;
};

}  // namespace nbl::table
