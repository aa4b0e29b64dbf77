// Projectile and plate: diameter, weight, thickness, quality, elongation,
// obliquity, and the quantities the model derives from them.
#include "input/derivations.h"
#include "input/entry.h"
#include "input/field.h"
#include "input/rounding.h"
#include "texts/screens.h"

namespace nbl {

namespace {

bool Positive(RunState&, float v) { return v > 0.0f; }

const Field kDiameter{
    .prompt = "Projectile Diameter (Inches): ",
    .value = &RunState::D,
    .tested = Tested::Rounded,
    .legal = Positive,
    .reset = 3.0f,
    .echo = {"Projectile Diameter Used is", "inch", "inches"},
};

// Weights below 1 pound keep 5 places.
const Field kWeight{
    .prompt = "Projectile Total Weight (Pounds): ",
    .value = &RunState::WT,
    .places_below_one = 5,
    .tested = Tested::Rounded,
    .legal = Positive,
    .reset = 15.0f,
    .echo = {"Projectile Weight Used is", "pound", "pounds"},
};

// The thickness is tested in calibers: TD from .001 to 6. TD is worked out
// again before every prompt so that a kept T always has its own TD.
const Field kThickness{
    .prompt = "Plate Thickness (Inches): ",
    .value = &RunState::T,
    .tested = Tested::Rounded,
    .legal =
        [](RunState& s, float t) {
          s.TD = RoundPlaces(t / s.D, 3);
          const double td = s.TD;
          return td >= 0.001 && td <= 6.00000001;
        },
    .reset = 3.0f,
    .echo = {"Plate Thickness Used is", "inch", "inches"},
    .before_prompt = PlateCalibers,
};

const Field kQuality{
    .prompt = "Plate Quality Factor (Dimensionless): ",
    .value = &RunState::PQF,
    .tested = Tested::Rounded,
    .legal = Positive,
    .reset = 1.0f,
    .echo = {"Plate Quality Factor Used is"},
};

// At least 10 as entered; above 25 once rounded is taken as 25.
const Field kElongation{
    .prompt = "Percent Elongation of Armor Metal Used (Range Allowed 10-25): ",
    .value = &RunState::PE,
    .legal = [](RunState&, float v) { return v >= 10.0f; },
    .reset = 25.0f,
    .echo = {"Percent Elongation Used is", "percent"},
    .accepted =
        [](RunState& s, Console& c, float) {
          if (s.PE > 25.0f) {
            s.PE = 25.0f;
            c.PrintLine("Percent Elongation Used is 25 percent");
          }
        },
};

const Field kObliquity{
    .prompt = "Obliquity Angle ('OB' = 0 = Right Angles) (Degrees) (80 Deg Maximum): ",
    .value = &RunState::OB,
    .legal = [](RunState&, float v) { return v >= 0.0f && v <= 80.0f; },
    .reset = 0.0f,
    .echo = {"Obliquity Angle Used is", "degree", "degrees"},
};

}  // namespace

void ProjectileAndPlateEntry(RunState& s, Console& c) {
  RunField(s, c, kDiameter);
  c.PrintLine();

  c.PrintLine("WEIGHT CAN BE ENTERED TO 5 DECIMAL PLACES FOR VERY SMALL PROJECTILES.");
  c.PrintLine("IF PROJECTILE WEIGHS 1 POUND OR MORE, 3-DECIMAL-PLACE RULE APPLIES.");
  c.PrintLine();
  RunField(s, c, kWeight);
  WeightAndScale(s);

  c.PrintLine();
  const float thickest = 6.0f * s.D;
  c.PrintText("MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS =");
  c.PrintNumber(thickest);
  c.PrintLine(thickest <= 1.0f ? "INCH" : "INCHES");
  c.PrintText("MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER =");
  c.PrintNumber(0.001f * s.D);
  c.PrintLine("INCH");
  c.PrintLine();
  RunField(s, c, kThickness);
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
  RunField(s, c, kQuality);
  c.PrintLine();

  c.PrintLine("PERCENT ELONGATION (PE) IS HOW MUCH A SAMPLE STRETCHED BEFORE SNAPPING IN TWO");
  c.PrintLine("WHEN IT IS SLOWLY PULLED WITH INCREASING FORCE IN A TENSILE TESTING MACHINE.");
  c.PrintLine("PE MEASURES RESILIENCE AS A HOLE WIDENS. A LOWER PE INCREASES SCALING EFFECTS.");
  c.PrintLine("PE DECREASES NBL WITH INCREASING PROJECTILE SIZE ONLY IF PROJECTILE OVER 8 INCH.");
  c.PrintLine("IF PE IS 25% OR MORE, IT HAS NO EFFECT & ONLY SMALL DEFAULT SCALING USED.  THE");
  c.PrintLine("DEFAULT PE IS 25% (US NAVY WWII STS/CLASS 'B' ARMOR), WHICH IS MAXIMUM USED.");
  c.PrintLine();
  RunField(s, c, kElongation);
  c.PrintLine();

  RunField(s, c, kObliquity);
  c.PrintLine();
  ClampObliquity(s);
  ObliquityAndExactPlate(s);

  HelpActualPlateThickness(c);
  c.PrintLine();
}

}  // namespace nbl
