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
#include "table/row.h"

namespace nbl::table {

// A --solve plate row without a plate: the inputs at the start-up plate of
// the row's state, the plate and its calibers absent.
Row Unsolved(const state::RunState& row);

// The number of plates the scan for a diameter tries, and the most it may.
long long PlateSteps(float diameter);
inline constexpr long long kMaxPlateSteps = 10000000;

// The plate of k thousandths of an inch, as the tool types it.
float PlateOfThousandths(long long k);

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
