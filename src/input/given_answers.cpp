// The faults of a row entered from given values.
#include "input/given_answers.h"

#include <stdexcept>
#include <utility>

#include "input/fields.h"

namespace nbl::input {

using namespace nbl::state;

void GivenAnswers::Refuse(const RunState& s, Input input, bool given) const {
  Fault fault;
  fault.where = names_->Where();
  if (!given) {
    // The only field without a value of its own: the cap type of a cap.
    if (input != Input::CapType) throw std::logic_error("a field without a value");
    fault.kind = FaultKind::Needed;
    fault.subject = names_->Named(Input::Cap);
    fault.other = Given::Number(input);
    throw fault;
  }
  Fault refused = Refused(*InfoOf(input).field, (*number_)[static_cast<std::size_t>(input)], names_->Named(input));
  refused.where = std::move(fault.where);
  if (input == Input::Plate) refused.diameter = s.D;
  throw refused;
}

void GivenAnswers::NotAsked(const RunState& s, const Field& f) {
  if (&f != &kCapWeight) return;
  read |= Bit(Input::Cap);
  const auto cap = static_cast<std::size_t>(Input::Cap);
  if (!(*given_)[cap]) return;
  RunState probe = s;
  if (ApplyEntry(probe, kCapWeight, (*number_)[cap]) && probe.CAPPCT > 0.0f) {
    Fault fault = HoodWithCap(names_->Named(Input::Hood), names_->Named(Input::Cap));
    fault.where = names_->Where();
    throw fault;
  }
}

}  // namespace nbl::input
