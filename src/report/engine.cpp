// The engine: the model's steps in their one order.
#include "report/engine.h"

#include "model/model.h"

namespace nbl::report {

void TrueLimit(state::RunState& s) {
  model::PenetratorWeight(s);
  model::BaselineLimit(s);
  model::CoveringEffects(s);
}

ReportValues Evaluate(state::RunState& s) {
  TrueLimit(s);
  return WorkOut(s);
}

}  // namespace nbl::report
