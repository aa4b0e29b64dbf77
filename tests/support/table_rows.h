#pragma once
// The rows of nbl-table one at a time, for the tests: the entries of every
// row, a row evaluated on its own, and the plate solve two ways, the fast
// one and the scan of every plate it is tested against. nbl-table itself
// evaluates its rows with a RowEvaluator per thread (table/rows.h).
#include <functional>

#include "table/options.h"
#include "table/row.h"
#include "table/rows.h"

namespace nbl::table {

// Calls visit with the entries of every row, the last sweep varying fastest.
void ForEachRow(const Request& r, const std::function<void(const RowEntries&)>& visit);

// Enters the row (the entries must be legal) and runs the model and the
// outcome computations.
Row EvaluateRow(const RowEntries& e);

// --solve plate: the thickest plate, in steps of .001 inch up to 6 calibers,
// whose True NBL is at or below the striking velocity (and for which the
// model gives a limit); and perforated_to, the thickest plate such that every
// plate from the thinnest up to it is perforated. Without a plate, solved is
// false, the record holds the row's inputs at the start-up plate, and the
// plate, its calibers, the True NBL and perforated_to are absent.
Row SolvePlate(const RowEntries& e);

// The same found by trying every plate, each entered as a whole run: the
// reference the fast solve is tested against.
Row ScanPlate(const RowEntries& e);

}  // namespace nbl::table
