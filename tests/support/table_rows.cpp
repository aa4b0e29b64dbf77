// The rows of nbl-table one at a time, for the tests.
#include "support/table_rows.h"

#include "input/faults.h"
#include "report/engine.h"
#include "report/values.h"
#include "state/rounding.h"
#include "table/solve.h"

namespace nbl::table {

using input::Input;
using report::ReportValues;
using state::RunState;

void ForEachRow(const Request& r, const std::function<void(const RowEntries&)>& visit) {
  RowCursor c(r);
  // The loop visits before it calls Next, so without this return an empty request would still hand
  // visit a row.
  if (c.rows() == 0) return;
  do {
    visit(c.entries());
  } while (c.Next());
}

Row EvaluateRow(const RowEntries& e) {
  Row r;
  RunState s;
  EnterRow(e, s);
  r.v = report::Evaluate(s);
  return r;
}

Row SolvePlate(const RowEntries& e) {
  RowEvaluator evaluator(true);
  return evaluator.Evaluate(e, kAllInputs);
}

Row ScanPlate(const RowEntries& entries) {
  RowEntries e = entries;
  RunState s;
  EnterRow(e, s);  // the row at the start-up plate
  // Copied before the trials because perforated overwrites s, and Unsolved needs the start-up
  // plate's state.
  const RunState row = s;
  const long long steps = PlateSteps(s.D);
  // Whether the plate of k thousandths is perforated, with its record.
  const auto perforated = [&](long long k, bool& legal, ReportValues* v) {
    e.Type(Input::Plate, PlateOfThousandths(k));
    try {
      EnterRow(e, s);
      legal = true;
    } catch (const input::Fault&) {  // below .001 or above 6 calibers
      legal = false;
      return false;
    }
    report::TrueLimit(s);
    // The negated form also rejects a NaN on either side, and WorkOut runs only for plates that
    // pass.
    if (!(s.TN <= s.VINT)) return false;
    const ReportValues values = report::WorkOut(s);
    if (v) *v = values;
    return values.limit;
  };
  Row r;
  long long found = 0;
  // Counting down makes the first hit the thickest perforated plate, and stopping there leaves its
  // record in r.v.
  for (long long k = steps; k >= 1; --k) {
    bool legal = false;
    if (perforated(k, legal, &r.v)) {
      found = k;
      break;
    }
  }
  if (found == 0) return Unsolved(row);
  r.solved = true;
  // Counts up to find where the unbroken run of perforated plates ends: if 1 to 3 are perforated,
  // 4 is not and found is 5, perforated_to comes from 3. Plates that fault are passed over without
  // ending the run.
  for (long long k = 1; k <= found; ++k) {
    bool legal = false;
    if (perforated(k, legal, nullptr)) {
      r.perforated_to = state::RoundPlaces(s.T, 3);
    } else if (legal) {
      break;
    }
  }
  return r;
}

}  // namespace nbl::table
