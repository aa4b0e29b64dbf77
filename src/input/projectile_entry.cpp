// Projectile and plate: diameter, weight, thickness, quality, elongation,
// obliquity, and the quantities the model derives from them.
#include "input/derivations.h"
#include "input/entry.h"
#include "input/fields.h"
#include "input/given_answers.h"
#include "model/tables.h"
#include "texts/screens.h"

namespace nbl::input {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::texts;

namespace {

template <class A>
void ProjectileAndPlateEntry(RunState& s, A& a) {
  auto& c = a.Screen();
  a.Number(s, Input::Diameter);
  c.PrintLine();

  c.PrintLine("WEIGHT CAN BE ENTERED TO 5 DECIMAL PLACES FOR VERY SMALL PROJECTILES.");
  c.PrintLine("IF PROJECTILE WEIGHS 1 POUND OR MORE, 3-DECIMAL-PLACE RULE APPLIES.");
  c.PrintLine();
  a.Number(s, Input::Weight);
  WeightAndScale(s);

  c.PrintLine();
  const float thickest = model::kThickestPlate * s.D;
  c.PrintText("MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS =");
  c.PrintNumber(thickest);
  c.PrintLine(thickest <= 1.0f ? "INCH" : "INCHES");
  c.PrintText("MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER =");
  c.PrintNumber(model::kThinnestPlate * s.D);
  c.PrintLine("INCH");
  c.PrintLine();
  a.Number(s, Input::Plate);
  ClampPlate(s);
  c.PrintText("PLATE THICKNESS IN CALIBERS =");
  c.PrintNumberLine(s.TD);
  c.PrintLine();

  c.PrintLine("PLATE QUALITY FACTOR = MULTIPLIER TO GIVE ACTUAL PLATE THICKNESS WITH SAME NAVY");
  c.PrintLine("BALLISTIC LIMIT (MINIMUM STRIKING VELOCITY TO ALLOW PROJECTILE TO GO ENTIRELY");
  c.PrintLine("THROUGH PLATE) AS THE STANDARD NAVY STS/CLASS 'B' ARMOR MATERIALS HAVE UNDER");
  c.PrintLine("THE GIVEN IMPACT CONDITIONS, ASSUMING NO PROJECTILE DAMAGE (BEST ENEMY SHELL).");
  c.PrintLine("= T(STS)/T(PLATE).  STANDARD US NAVY WWII STS/CLASS 'B' ARMOR DEFAULT = 1.00.");
  c.PrintLine();
  a.Number(s, Input::Quality);
  c.PrintLine();

  c.PrintLine("PERCENT ELONGATION (PE) IS HOW MUCH A SAMPLE STRETCHED BEFORE SNAPPING IN TWO");
  c.PrintLine("WHEN IT IS SLOWLY PULLED WITH INCREASING FORCE IN A TENSILE TESTING MACHINE.");
  c.PrintLine("PE MEASURES RESILIENCE AS A HOLE WIDENS. A LOWER PE INCREASES SCALING EFFECTS.");
  c.PrintLine("PE DECREASES NBL WITH INCREASING PROJECTILE SIZE ONLY IF PROJECTILE OVER 8 INCH.");
  c.PrintLine("IF PE IS 25% OR MORE, IT HAS NO EFFECT & ONLY SMALL DEFAULT SCALING USED.  THE");
  c.PrintLine("DEFAULT PE IS 25% (US NAVY WWII STS/CLASS 'B' ARMOR), WHICH IS MAXIMUM USED.");
  c.PrintLine();
  a.Number(s, Input::Elongation);
  c.PrintLine();

  a.Number(s, Input::Obliquity);
  c.PrintLine();
  ClampObliquity(s);
  ObliquityAndExactPlate(s);

  Show(c, HelpActualPlateThickness);
  c.PrintLine();
}

// What the plate's entry changes in a pass whose entries are all in place.
void AfterPlateAgain(RunState& s) {
  ClampPlate(s);
  // The obliquity's terms are those already in place.
  ExactPlate(s);
  // A cap weight above 0 means the AP cap stage was entered (a hood or a cap
  // of 0 resets it to 0), and an allowed edge effect with it that the edge
  // questions were answered Yes.
  if (s.CAPPCT > 0.0f) {
    DecappedByThickness(s);
    DecappedByShatter(s);
    if (s.EDGEALLOW == 1.0f) EdgeEffectOccurs(s);
  }
}

template <class A>
void EnterPlateAgain(RunState& s, A& a) {
  a.Number(s, Input::Plate);
  AfterPlateAgain(s);
}

}  // namespace

bool EnterPlateAgain(RunState& s, float plate) {
  if (!ApplyEntry(s, kThickness, plate)) return false;
  AfterPlateAgain(s);
  return true;
}

// The stages for the console's seam and for given values.
void ProjectileAndPlateEntry(RunState& s, Answers& a) { ProjectileAndPlateEntry<Answers>(s, a); }
void EnterPlateAgain(RunState& s, Answers& a) { EnterPlateAgain<Answers>(s, a); }
void ProjectileAndPlateEntry(RunState& s, GivenAnswers& a) { ProjectileAndPlateEntry<GivenAnswers>(s, a); }
void EnterPlateAgain(RunState& s, GivenAnswers& a) { EnterPlateAgain<GivenAnswers>(s, a); }

}  // namespace nbl::input
