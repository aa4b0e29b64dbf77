#pragma once
// The engine: what every front end runs on a run state whose inputs are
// entered (by the dialogue's stages, whoever answers them). The model's steps
// stand here once, in their order: the penetrator weight, the baseline M79
// limit, the covering effects, then the outcome and the record the report
// prints from. Nothing else writes that order out.
#include "report/values.h"
#include "state/run_state.h"

namespace nbl::report {

// The model up to the True NBL: PENWT and the fates on the plate face, the
// baseline limit, the covering effects, TN and VINT. For a search that needs
// the limit of many runs and the record of few (nbl-table's plate solve); the
// record of such a run is WorkOut's.
void TrueLimit(state::RunState& s);

// The whole engine: TrueLimit, then WorkOut. The record of the run; the
// state holds every quantity the model and the report derive. A run that
// differs from it only in the velocity goes on from there with
// WorkOutAtVelocity (report/values.h): the model up to the True NBL reads
// nothing of the velocity but its whole ft/sec, VINT.
ReportValues Evaluate(state::RunState& s);

}  // namespace nbl::report
