/*
 * Prompts for one numeric field until ENTER alone keeps its value or a typed number passes
 * rules::TestAndRound, which ApplyEntry shares. The result stays in the RunState member the Field
 * points to; the return value tells only how the entry ended.
 */
#include "input/field.h"

#include <cmath>
#include <string>

#include "digits/number_form.h"
#include "state/rounding.h"

namespace nbl::input {

using namespace nbl::state;
using namespace nbl::console;

void EchoValue(Console& c, const Echo& echo, float value) {
  if (value == 0.0f && !echo.zero_message.empty()) {
    c.PrintLine(echo.zero_message);
    return;
  }
  if (echo.label.empty()) return;
  c.PrintText(echo.label);
  if (echo.singular.empty()) {
    c.PrintNumberLine(value);
    return;
  }
  // With both unit words, 1 takes the singular and 1.5 the plural; an empty plural leaves the
  // singular for 25 too.
  const bool singular = echo.plural.empty() || value <= 1.0f;
  c.PrintNumber(value);
  c.PrintLine(singular ? echo.singular : echo.plural);
}

float RoundedEntry(const Field& f, float entered) { return rules::Rounded(f, entered); }

bool TooLarge(const Field& f, float entered) {
  // NaN has no size to refuse; TestAndRound rejects it as not finite.
  if (std::isnan(entered)) return false;
  return std::isinf(entered) || (f.places != kWhole && std::isinf(rules::Rounded(f, entered)));
}

Entry RunField(RunState& s, Console& c, const Field& f) {
  for (;;) {
    if (f.before_prompt) f.before_prompt(s);
    const EnteredLine line = c.EnterLine(f.prompt);
    if (f.after_entry) f.after_entry(c);
    const std::string& text = line.text;
    if (!line.too_long && text.empty()) {
      if (f.no_value_yet && f.no_value_yet(s)) continue;
      EchoValue(c, f.echo, s.*f.value);
      return Entry::Kept;
    }
    // A line too long to hold, and a number that runs on past a comma (2,700
    // would read as 2), are illegal at every field.
    if (line.too_long || digits::NumberRunsOnPastAComma(text)) {
      // This path bypasses TestAndRound, so the reset must be stored here.
      s.*f.value = f.reset;
      continue;
    }
    const float entered = digits::NumberFromText(text);
    if (!rules::TestAndRound(s, f, entered)) continue;
    // The field already holds the rounded value, while entered is still unrounded.
    if (f.accepted) f.accepted(s, &c, entered);
    return Entry::Typed;
  }
}


}  // namespace nbl::input
