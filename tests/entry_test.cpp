// The entry stages, field by field: what each accepts, rejects, rounds and
// replaces, driven through the scripted in-memory console.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/fake_console.h"
#include "input/derivations.h"
#include "input/entry.h"

using namespace nbl::state;
using namespace nbl::input;

namespace nbl {
namespace {

// Counts how often a text occurs in the transcript. The checks use it to tell how many times a
// prompt was shown, and so whether an entry was accepted or asked for again.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes one character after the start of the last match, so overlapping matches
  // would count too.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Gives a case its own state with the start-up values, so that no case depends on what another one
// left behind.
RunState StartUp() {
  RunState s;
  LoadStartUpValues(s);
  return s;
}

// Selects the entry function that a case drives. CapEffects also makes the test body put an AP cap
// in place first.
enum class Stage { Projectile, Coverings, Cap, CapEffects, Velocities };

// One scripted dialogue. The keys hold all the input of the stage: typed fields end in a newline,
// while Y or N answers are single keys without one. The setup may be null, but the check is called
// without a test for that, so a case has to supply one. The transcript given to the check holds
// the prompts, the echoed keys and the messages.
struct Case {
  const char* name;
  Stage stage;
  std::string keys;
  std::function<void(RunState&)> setup;  // before the stage
  std::function<void(const RunState&, const std::string& transcript)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// It makes a failure show the name of the case rather than the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Shared by the five instantiations below, one for each stage. The case names become test names,
// so within an instantiation they must be unique and made of letters, digits and underscores.
class EntryTest : public testing::TestWithParam<Case> {};

// Builds the state, applies the setup, runs one stage against the scripted keys, and then checks
// both the fields and the transcript. A case therefore covers a single stage, and whatever an
// earlier stage would have left behind has to come from its setup.
TEST_P(EntryTest, EntersFieldsByTheirRules) {
  const Case& c = GetParam();
  RunState s = StartUp();
  // The intact cap and edge effect questions follow the entry of an AP cap.
  if (c.stage == Stage::CapEffects) s.CAPPCT = 20.0f;
  // The setup runs after the cap weight is set, so a case can still override that weight.
  if (c.setup) c.setup(s);
  FakeConsole console(c.keys);
  ConsoleAnswers answers(console);
  switch (c.stage) {
    case Stage::Projectile:
      ProjectileAndPlateEntry(s, answers);
      break;
    case Stage::Coverings:
      WindscreenAndHoodEntry(s, answers);
      break;
    case Stage::Cap:
      ApCapEntry(s, answers);
      break;
    case Stage::CapEffects:
      CapIntactAndEdgeEntry(s, answers);
      break;
    case Stage::Velocities:
      NblAndVelocityEntry(s, answers);
      break;
  }
  // Left-over keys mean that the stage asked fewer questions than the case scripted, for instance
  // by accepting an entry that should be rejected. As this is an EXPECT, the check below still
  // runs and reports the fields as well.
  EXPECT_EQ(console.keys_left(), 0u) << "the stage did not take every key";
  c.check(s, console.transcript());
}

// Projectile and plate: six prompts; `at` places an entry at one of them.
std::string Plate(int at, const std::string& entry) {
  // The prompts come in the order diameter, weight, thickness, quality, elongation, obliquity,
  // numbered from 0. An empty line keeps the current value. The entry brings its own newlines, so
  // one that is rejected needs a further line for the repeated prompt: Plate(1, "-1\n\n") answers
  // the weight twice and the other five once. An index of -1 matches no prompt and keeps all six
  // values.
  std::string keys;
  for (int i = 0; i < 6; ++i) keys += (i == at) ? entry : "\n";
  return keys;
}

// These texts are searched for literally in the transcript, so they have to match the stage's
// wording to the last blank.
constexpr const char* kDiameterPrompt = "Projectile Diameter (Inches): ";
constexpr const char* kWeightPrompt = "Projectile Total Weight (Pounds): ";
constexpr const char* kThicknessPrompt = "Plate Thickness (Inches): ";
constexpr const char* kQualityPrompt = "Plate Quality Factor (Dimensionless): ";
constexpr const char* kElongationPrompt = "Percent Elongation of Armor Metal Used (Range Allowed 10-25): ";
constexpr const char* kObliquityPrompt = "Obliquity Angle ('OB' = 0 = Right Angles) (Degrees) (80 Deg Maximum): ";

// Checks a field's final value and how often its prompt was shown.
std::function<void(const RunState&, const std::string&)> Expect(float RunState::*field, float value,
                                                                 const char* prompt, int shown) {
  // The captures are copies because the lambda outlives this call. The prompt is copied as a
  // pointer only, so it has to point to text that lasts, as the string literals here do.
  return [=](const RunState& s, const std::string& t) {
    // The comparison is exact, so the value has to be the very single that the stage's rounding
    // gives.
    EXPECT_EQ(s.*field, value);
    // A count of 1 means that the first entry was accepted; 2 means that it was rejected and the
    // prompt shown again.
    EXPECT_EQ(Count(t, prompt), shown) << t;
  };
}

// An illegal entry puts the field back to its default and repeats the prompt; it does not bring
// back the earlier value. The obliquity cases that start from 30 show this by ending at 0.
// Rounding is to three places, or five for a weight below one pound, and may itself make an entry
// illegal: 0.0004 becomes 0, and 1e38 times 1000 is beyond single range. Obliquity accepts 0, so
// text without a number is legal there, while the same text is illegal as a diameter or quality.
INSTANTIATE_TEST_SUITE_P(
    ProjectileAndPlate, EntryTest,
    testing::Values(
        Case{"LetterDiameterIsResetTo3", Stage::Projectile, Plate(0, "abc\n\n"), nullptr,
             [](const RunState& s, const std::string& t) {
               // Text without a number is illegal here, so the diameter goes to 3 and the prompt
               // returns. The second newline then keeps that 3.
               EXPECT_EQ(s.D, 3.0f);
               EXPECT_EQ(Count(t, kDiameterPrompt), 2);
               // This line confirms a value kept with an empty entry.
               EXPECT_NE(t.find("Projectile Diameter Used is 3 inches\n"), std::string::npos);
             }},
        Case{"DiameterRoundingToZeroIsIllegal", Stage::Projectile, Plate(0, "0.0004\n\n"), nullptr,
             Expect(&RunState::D, 3.0f, kDiameterPrompt, 2)},
        Case{"DiameterOfHalfAThousandthRoundsUp", Stage::Projectile, Plate(0, "0.0005\n"), nullptr,
             Expect(&RunState::D, 0.001f, kDiameterPrompt, 1)},
        Case{"DiameterWhoseRoundingOverflowsIsIllegal", Stage::Projectile, Plate(0, "1e38\n\n"), nullptr,
             Expect(&RunState::D, 3.0f, kDiameterPrompt, 2)},
        Case{"DiameterBeyondSingleRangeIsIllegal", Stage::Projectile, Plate(0, "1e39\n\n"), nullptr,
             Expect(&RunState::D, 3.0f, kDiameterPrompt, 2)},
        // An entry holds 256 characters; a longer line is read to its end and
        // is illegal whatever it begins with (even where its text would read
        // as a legal 0), its first 256 characters echoed.
        Case{"EntryOf256CharactersIsRead", Stage::Projectile, Plate(0, "4.5" + std::string(253, ' ') + "\n"),
             nullptr, Expect(&RunState::D, 4.5f, kDiameterPrompt, 1)},
        Case{"EntryOf256CharactersBeforeCrLfIsRead", Stage::Projectile,
             Plate(0, "4.5" + std::string(253, ' ') + "\r\n"), nullptr,
             Expect(&RunState::D, 4.5f, kDiameterPrompt, 1)},
        Case{"EntryOf257CharactersIsIllegal", Stage::Projectile,
             Plate(0, "4.5" + std::string(254, ' ') + "\n\n"), nullptr,
             Expect(&RunState::D, 3.0f, kDiameterPrompt, 2)},
        Case{"LineOfAMegabyteIsIllegalAndEchoedShort", Stage::Projectile,
             Plate(0, "4.5" + std::string(1 << 20, '0') + "\n\n"), nullptr,
             [](const RunState& s, const std::string& t) {
               // The text would read as 4.5, but the length of the line makes it illegal, so the
               // default is used.
               EXPECT_EQ(s.D, 3.0f);
               // The echo stops after 256 characters, the three of "4.5" and 253 zeros. The
               // repeated prompt follows at once, which shows that the rest of the long line was
               // consumed and not taken as the next answer.
               EXPECT_NE(t.find(std::string(kDiameterPrompt) + "4.5" + std::string(253, '0') + "\n" +
                                kDiameterPrompt + "\nProjectile Diameter Used is 3 inches\n"),
                         std::string::npos);
             }},
        Case{"OverLongObliquityIsIllegalNotZero", Stage::Projectile,
             Plate(5, "45" + std::string(300, 'x') + "\n\n"), [](RunState& s) { s.OB = 30.0f; },
             Expect(&RunState::OB, 0.0f, kObliquityPrompt, 2)},
        // A number followed directly by a comma and a digit is illegal, the
        // same as any illegal value at its field; other text after a number
        // is ignored.
        Case{"WeightWithAThousandsSeparatorIsIllegal", Stage::Projectile, Plate(1, "2,700\n\n"), nullptr,
             Expect(&RunState::WT, 15.0f, kWeightPrompt, 2)},
        Case{"DiameterWithADecimalCommaIsIllegal", Stage::Projectile, Plate(0, " 4,5\n\n"), nullptr,
             Expect(&RunState::D, 3.0f, kDiameterPrompt, 2)},
        Case{"ObliquityWithACommaAfterItsDecimalsIsIllegal", Stage::Projectile, Plate(5, "12.5,25\n\n"),
             nullptr, Expect(&RunState::OB, 0.0f, kObliquityPrompt, 2)},
        Case{"ExponentThenCommaAndDigitIsIllegal", Stage::Projectile, Plate(1, "2e1,5\n\n"), nullptr,
             Expect(&RunState::WT, 15.0f, kWeightPrompt, 2)},
        Case{"CommaWithoutADigitAfterItIsIgnored", Stage::Projectile, Plate(1, "2, 700\n"), nullptr,
             Expect(&RunState::WT, 2.0f, kWeightPrompt, 1)},
        Case{"CommaAtTheEndIsIgnored", Stage::Projectile, Plate(1, "2,\n"), nullptr,
             Expect(&RunState::WT, 2.0f, kWeightPrompt, 1)},
        Case{"UnitWordAfterTheNumberIsIgnored", Stage::Projectile, Plate(0, "3.5 inches\n"), nullptr,
             Expect(&RunState::D, 3.5f, kDiameterPrompt, 1)},
        Case{"CommaAfterTextThatHoldsNoNumberIsZero", Stage::Projectile, Plate(5, "x,5\n"),
             [](RunState& s) { s.OB = 30.0f; }, Expect(&RunState::OB, 0.0f, kObliquityPrompt, 1)},
        Case{"SmallWeightKeepsFivePlaces", Stage::Projectile, Plate(1, "0.123456\n"), nullptr,
             Expect(&RunState::WT, 0.12346f, kWeightPrompt, 1)},
        Case{"WeightOfOnePoundOrMoreKeepsThree", Stage::Projectile, Plate(1, "1.2345\n"), nullptr,
             Expect(&RunState::WT, 1.235f, kWeightPrompt, 1)},
        Case{"WeightRoundingToZeroIsIllegal", Stage::Projectile, Plate(1, "0.000004\n\n"), nullptr,
             Expect(&RunState::WT, 15.0f, kWeightPrompt, 2)},
        Case{"NegativeWeightIsIllegal", Stage::Projectile, Plate(1, "-1\n\n"), nullptr,
             Expect(&RunState::WT, 15.0f, kWeightPrompt, 2)},
        Case{"WeightWhoseRoundingOverflowsIsIllegal", Stage::Projectile, Plate(1, "1e37\n\n"), nullptr,
             Expect(&RunState::WT, 15.0f, kWeightPrompt, 2)},
        Case{"SixCalibersIsClampedToJustUnder", Stage::Projectile, Plate(2, "18\n"), nullptr,
             [](const RunState& s, const std::string& t) {
               // Eighteen inches on a 3 inch projectile is exactly 6 calibers, which is legal but
               // is stored as 3 * 5.99999 = 17.99997 inches. The product is formed in double and
               // then narrowed, and the exact comparison depends on that.
               EXPECT_EQ(s.T, static_cast<float>(3.0 * 5.99999));
               // The ratio 5.99999 rounds to 6, so TD shows 6 although T lies just below it.
               EXPECT_EQ(s.TD, 6.0f);
               EXPECT_NE(t.find("PLATE THICKNESS IN CALIBERS = 6 \n"), std::string::npos);
               // The clamp is not a rejection, so the prompt appears once.
               EXPECT_EQ(Count(t, kThicknessPrompt), 1);
             }},
        Case{"AboveSixCalibersIsRejected", Stage::Projectile, Plate(2, "18.002\n\n"), nullptr,
             [](const RunState& s, const std::string& t) {
               // 18.002 / 3 is about 6.0007, which is above the limit even after rounding to three
               // places. The entry is rejected instead of clamped, and the thickness returns to 3
               // inches.
               EXPECT_EQ(s.T, 3.0f);
               EXPECT_EQ(s.TD, 1.0f);
               EXPECT_EQ(Count(t, kThicknessPrompt), 2);
               EXPECT_NE(t.find("Plate Thickness Used is 3 inches\n"), std::string::npos);
             }},
        Case{"ThinnestPlateIsOneThousandthCaliber", Stage::Projectile, Plate(2, "0.002\n"), nullptr,
             [](const RunState& s, const std::string&) {
               // The limit applies to the rounded ratio: 0.002 / 3 = 0.00067 rounds up to 0.001
               // and is legal. In the next case 0.001 / 3 = 0.00033 rounds to 0 and is rejected.
               EXPECT_EQ(s.TD, 0.001f);
               // Only the ratio is raised by the rounding; the thickness in inches stays as typed.
               EXPECT_EQ(s.T, 0.002f);
             }},
        Case{"PlateBelowOneThousandthCaliberIsRejected", Stage::Projectile, Plate(2, "0.001\n\n"),
             nullptr, Expect(&RunState::T, 3.0f, kThicknessPrompt, 2)},
        Case{"KeptPlateIsClampedWhenDiameterShrinks", Stage::Projectile,
             "0.25\n" + std::string(5, '\n'), nullptr,
             [](const RunState& s, const std::string& t) {
               // The plate of 3 inches is echoed before it is clamped, so the transcript shows the
               // old value although 3 / 0.25 is 12 calibers.
               EXPECT_NE(t.find("Plate Thickness Used is 3 inches\n"), std::string::npos);
               // A kept value has to pass the clamp too, or a smaller diameter would leave a plate
               // above the limit: 0.25 * 5.99999 is just under 1.5 inches.
               EXPECT_EQ(s.T, static_cast<float>(0.25 * 5.99999));
               EXPECT_NE(t.find("PLATE THICKNESS IN CALIBERS = 6 \n"), std::string::npos);
               // The limit is worked out from the new diameter, 6 * 0.25 = 1.5, and takes the
               // plural because it is above 1.
               EXPECT_NE(t.find("MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 1.5 INCHES\n"),
                         std::string::npos);
             }},
        Case{"SmallDiameterTakesSingularInch", Stage::Projectile, Plate(0, "0.1\n"), nullptr,
             [](const RunState&, const std::string& t) {
               // 6 * 0.1 gives .6, which takes the singular and is printed without a leading zero.
               EXPECT_NE(t.find("MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = .6 INCH\n"), std::string::npos);
               // 0.001 * 0.1 is printed in exponent form, with a two-digit exponent.
               EXPECT_NE(t.find("MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER = 1E-04 INCH\n"), std::string::npos);
             }},
        Case{"QualityRoundingToZeroIsIllegal", Stage::Projectile, Plate(3, "0.0004\n\n"), nullptr,
             Expect(&RunState::PQF, 1.0f, kQualityPrompt, 2)},
        Case{"LetterQualityIsIllegal", Stage::Projectile, Plate(3, "x\n\n"), nullptr,
             Expect(&RunState::PQF, 1.0f, kQualityPrompt, 2)},
        Case{"ElongationBelowTenIsIllegal", Stage::Projectile, Plate(4, "9.9999\n\n"), nullptr,
             Expect(&RunState::PE, 25.0f, kElongationPrompt, 2)},
        Case{"ElongationOfTenIsLegal", Stage::Projectile, Plate(4, "10\n"), nullptr,
             Expect(&RunState::PE, 10.0f, kElongationPrompt, 1)},
        Case{"ElongationAbove25IsSetTo25WithMessage", Stage::Projectile, Plate(4, "30\n"), nullptr,
             [](const RunState& s, const std::string& t) {
               // The two ends of the range behave differently: above 25 the value is set to 25 and
               // accepted, whereas below 10 it is illegal and asked for again.
               EXPECT_EQ(s.PE, 25.0f);
               EXPECT_EQ(Count(t, kElongationPrompt), 1);
               EXPECT_NE(t.find(std::string(kElongationPrompt) + "30\nPercent Elongation Used is 25 percent\n"),
                         std::string::npos);
             }},
        Case{"ElongationRoundingTo25PassesSilently", Stage::Projectile, Plate(4, "25.0004\n"), nullptr,
             [](const RunState& s, const std::string& t) {
               // The upper limit is tested after rounding: 25.0004 becomes 25 and passes without a
               // message.
               EXPECT_EQ(s.PE, 25.0f);
               EXPECT_EQ(Count(t, "Percent Elongation Used is"), 0);
             }},
        Case{"ElongationRoundingAbove25GetsMessage", Stage::Projectile, Plate(4, "25.0006\n"), nullptr,
             [](const RunState& s, const std::string& t) {
               // 25.0006 rounds to 25.001, which is over the limit, so the value is cut to 25 and
               // the message appears.
               EXPECT_EQ(s.PE, 25.0f);
               EXPECT_EQ(Count(t, "Percent Elongation Used is 25 percent\n"), 1);
             }},
        Case{"ObliquityOf80Becomes79_9999", Stage::Projectile, Plate(5, "80\n"), nullptr,
             Expect(&RunState::OB, 79.9999f, kObliquityPrompt, 1)},
        Case{"ObliquityRoundingTo80Becomes79_9999", Stage::Projectile, Plate(5, "79.9996\n"), nullptr,
             Expect(&RunState::OB, 79.9999f, kObliquityPrompt, 1)},
        Case{"ObliquityAbove80IsIllegal", Stage::Projectile, Plate(5, "80.0004\n\n"), nullptr,
             [](const RunState& s, const std::string& t) {
               // The limit of 80 is tested before rounding, unlike that of elongation: 80.0004
               // would round to a legal 80 but is rejected. In the case before it 79.9996 passes
               // the test, rounds to 80 and is then stored as 79.9999.
               EXPECT_EQ(s.OB, 0.0f);
               EXPECT_EQ(Count(t, kObliquityPrompt), 2);
               // Zero takes the singular "degree", as 1 does.
               EXPECT_NE(t.find("Obliquity Angle Used is 0 degree\n"), std::string::npos);
             }},
        Case{"NegativeObliquityIsIllegal", Stage::Projectile, Plate(5, "-1\n\n"), nullptr,
             Expect(&RunState::OB, 0.0f, kObliquityPrompt, 2)},
        Case{"LetterObliquityIsZeroAndLegal", Stage::Projectile, Plate(5, "abc\n"), nullptr,
             Expect(&RunState::OB, 0.0f, kObliquityPrompt, 1)},
        Case{"Kept80ObliquityBecomes79_9999", Stage::Projectile, Plate(-1, ""),
             [](RunState& s) { s.OB = 80.0f; },
             [](const RunState& s, const std::string& t) {
               // The replacement of 80 by 79.9999 applies to a kept value as well. It happens
               // after the echo, which still says 80.
               EXPECT_EQ(s.OB, 79.9999f);
               EXPECT_NE(t.find("Obliquity Angle Used is 80 degrees\n"), std::string::npos);
             }},
        Case{"OneDegreeIsSingular", Stage::Projectile, Plate(-1, ""), [](RunState& s) { s.OB = 1.0f; },
             [](const RunState&, const std::string& t) {
               EXPECT_NE(t.find("Obliquity Angle Used is 1 degree\n"), std::string::npos);
             }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The multiplier is asked for only when there is a windscreen, so the number of keys a case needs
// depends on its first answer.
constexpr const char* kWindscreenPrompt = "Percent Windscreen Weight (0-25): ";
constexpr const char* kMultiplierPrompt = "Windscreen Effects Multiplier (to fit tests) (Default=1): ";
constexpr const char* kHoodPrompt = "Percent Hood Weight (0-50): ";

INSTANTIATE_TEST_SUITE_P(
    WindscreenAndHood, EntryTest,
    testing::Values(
        Case{"WindscreenRoundingTo25IsLegal", Stage::Coverings, "25.0004\n\n\n", nullptr,
             Expect(&RunState::WSPCT, 25.0f, kWindscreenPrompt, 1)},
        Case{"NegativeWindscreenRoundingToZeroIsNone", Stage::Coverings, "-0.0004\n\n", nullptr,
             [](const RunState& s, const std::string& t) {
               // -0.0004 rounds to zero before the range test, so it means no windscreen and is
               // not illegal as a negative value. The comparison also holds for a negative zero.
               EXPECT_EQ(s.WSPCT, 0.0f);
               EXPECT_EQ(s.WSMULT, 1.0f);
               EXPECT_NE(t.find(std::string(kWindscreenPrompt) + "-0.0004\nNo windscreen.\n"), std::string::npos);
               // Without a windscreen the stage goes straight on to the hood.
               EXPECT_EQ(Count(t, kMultiplierPrompt), 0);
             }},
        Case{"IllegalWindscreenLeavesNone", Stage::Coverings, "26\n\n\n", nullptr,
             [](const RunState& s, const std::string& t) {
               // The rejected 26 leaves 0, which the empty second entry keeps.
               EXPECT_EQ(s.WSPCT, 0.0f);
               EXPECT_EQ(Count(t, kWindscreenPrompt), 2);
               // The message appears once, for the accepted answer and not for the rejected one.
               EXPECT_EQ(Count(t, "No windscreen.\n"), 1);
             }},
        Case{"ZeroWindscreenResetsMultiplier", Stage::Coverings, "0\n\n",
             [](RunState& s) { s.WSMULT = 0.5f; },
             [](const RunState& s, const std::string&) { EXPECT_EQ(s.WSMULT, 1.0f); }},
        Case{"TinyMultiplierRoundsToZeroAndStays", Stage::Coverings, "10\n0.0004\n\n", nullptr,
             Expect(&RunState::WSMULT, 0.0f, kMultiplierPrompt, 1)},
        Case{"MultiplierWhoseRoundingOverflowsIsIllegal", Stage::Coverings, "10\n1e38\n\n\n", nullptr,
             Expect(&RunState::WSMULT, 1.0f, kMultiplierPrompt, 2)},
        Case{"ZeroMultiplierIsIllegal", Stage::Coverings, "10\n0\n-1\n\n\n", nullptr,
             [](const RunState& s, const std::string& t) {
               // Zero and -1 are both refused, and the third, empty entry keeps 1. The test for a
               // positive value comes before rounding, so 0.0004 passes in the case above and is
               // stored as 0.
               EXPECT_EQ(s.WSMULT, 1.0f);
               EXPECT_EQ(Count(t, kMultiplierPrompt), 3);
               EXPECT_NE(t.find("Windscreen Effects Multiplier Used is 1 \n"), std::string::npos);
             }},
        Case{"HoodAbove50IsRejectedBeforeRounding", Stage::Coverings, "\n50.0004\n\n", nullptr,
             [](const RunState& s, const std::string& t) {
               // The first newline keeps a windscreen of 0, so the next two answers both go to the
               // hood.
               EXPECT_EQ(s.HOODPCT, 0.0f);
               EXPECT_EQ(Count(t, kHoodPrompt), 2);
               EXPECT_EQ(Count(t, "No Hood.\n\n"), 1);
             }},
        Case{"TinyHoodRoundsToNone", Stage::Coverings, "\n0.0004\n", nullptr,
             [](const RunState& s, const std::string& t) {
               // 0.0004 is within the range when tested and becomes 0 in rounding, so it counts as
               // no hood and the prompt is not repeated.
               EXPECT_EQ(s.HOODPCT, 0.0f);
               EXPECT_EQ(Count(t, "0.0004\nNo Hood.\n\n"), 1);
             }},
        Case{"HoodReplacesTheCap", Stage::Coverings, "\n5\n",
             [](RunState& s) {
               // These values differ from the ones the cap reset gives, apart from the intact
               // flag, which it leaves alone.
               s.CAPPCT = 20.0f;
               s.CAPNO = 2.0f;
               s.EDGEALLOW = 0.0f;
               s.DECAPT = 0.2f;
               s.INTACTCAP = 1.0f;
             },
             [](const RunState& s, const std::string& t) {
               EXPECT_EQ(s.HOODPCT, 5.0f);
               // A hood and an AP cap exclude each other. Entering a hood clears the cap through
               // the same reset values that the CapReset test pins, including EDGEALLOW at 1.
               EXPECT_EQ(s.CAPPCT, 0.0f);
               EXPECT_EQ(s.CAPNO, 0.0f);
               EXPECT_EQ(s.EDGEALLOW, 1.0f);
               EXPECT_EQ(s.DECAPT, 0.0805f);
               EXPECT_EQ(s.INTACTCAP, 1.0f) << "the cap reset leaves the intact flag";
               // A typed hood goes straight from its echo to this message.
               EXPECT_NE(t.find("5\nHood replaces AP Cap, so AP Cap Weight zeroed & cap entries set to defaults.\n"),
                         std::string::npos);
               // The confirmation line belongs to a kept hood, as the next case shows.
               EXPECT_EQ(Count(t, "Hood Percent Used is"), 0);
             }},
        Case{"KeptHoodEchoesAndReplacesTheCap", Stage::Coverings, "\n\n",
             [](RunState& s) { s.HOODPCT = 5.0f; },
             [](const RunState&, const std::string& t) {
               // Keeping an existing hood also replaces the cap, and the kept value is confirmed
               // first.
               EXPECT_NE(t.find("Hood Percent Used is 5 percent\nHood replaces AP Cap"), std::string::npos);
             }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The numbers in these prompts are the limits and defaults that the cases below probe from both
// sides.
constexpr const char* kCapPrompt = "Percent AP Cap Weight (0-50): ";
constexpr const char* kCapNumberPrompt = "Select AP Cap # --> 1 (6-in Mk 35-5) or 2 (Army 76mm M62): ";
constexpr const char* kDecapPrompt = "Decapping Plate Thickness in Calibers (0.0301-0.25; Default=0.0805): ";
constexpr const char* kShatterPrompt = "AP Cap Shatter Plate Thickness in Calibers @ Normal (Maximum=1): ";

// A whole cap dialogue: weight, number, the hardness answers, decapping,
// shattered multiplier, shatter at normal.
std::string Cap(const std::string& weight, const std::string& number, const std::string& hardness,
                const std::string& decap = "\n", const std::string& shatter = "\n") {
  // The hardness argument has no newline, as its answers are single keys: "y" for a soft cap, or
  // "n" followed by the notch answer. The fixed newline keeps the shattered multiplier.
  // Cap("20\n", "1\n", "nn") gives "20\n1\nnn\n\n\n".
  return weight + number + hardness + decap + "\n" + shatter;
}

// A shatter thickness of zero, a negative one and text without a number are all accepted and
// install the default for the cap: 0.66 for a hard cap 1, 0.528 for a hard cap 2 and 0.33 for a
// soft cap 1. A changed cap number alone does not do that; the thickness stays until it is
// entered. Decapping thickness is rounded to four places, so 0.03014 becomes the legal 0.0301.
INSTANTIATE_TEST_SUITE_P(
    ApCap, EntryTest,
    testing::Values(
        Case{"CapOf50IsLegal", Stage::Cap, Cap("50\n", "1\n", "nn"), nullptr,
             [](const RunState& s, const std::string& t) {
               EXPECT_EQ(s.CAPPCT, 50.0f);
               // A typed weight says "any Hood", while a kept one, two cases further on, says just
               // "Hood". Both wordings are pinned.
               EXPECT_NE(t.find("50\nAP Cap replaces any Hood, so Hood Weight zeroed.\n\n"), std::string::npos);
             }},
        Case{"CapAbove50IsRejectedBeforeRounding", Stage::Cap, "50.0004\n\n", nullptr,
             [](const RunState& s, const std::string& t) {
               // The limit is tested before rounding, which would have made 50 of it. The
               // rejection sets the weight to 0, and the empty entry keeps that.
               EXPECT_EQ(s.CAPPCT, 0.0f);
               EXPECT_EQ(Count(t, kCapPrompt), 2);
               EXPECT_EQ(Count(t, "No AP Cap.\n"), 1);
             }},
        Case{"TinyCapRoundsToNoneAndResetsCap", Stage::Cap, "0.0004\n",
             [](RunState& s) { s.CAPNO = 2.0f; s.EDGEALLOW = 0.0f; },
             [](const RunState& s, const std::string& t) {
               // The weight becomes 0 in rounding, so the stage ends after one answer and resets
               // the cap fields that the setup had changed.
               EXPECT_EQ(s.CAPPCT, 0.0f);
               EXPECT_EQ(s.CAPNO, 0.0f);
               EXPECT_EQ(s.EDGEALLOW, 1.0f);
               EXPECT_NE(t.find("0.0004\nNo AP Cap.\n"), std::string::npos);
             }},
        Case{"KeptCapEchoesAndZeroesHood", Stage::Cap, Cap("\n", "\n", "nn"),
             [](RunState& s) { s.CAPPCT = 20.0f; s.CAPNO = 1.0f; s.HOODPCT = 5.0f; },
             [](const RunState& s, const std::string& t) {
               // A kept cap removes the hood just as a typed one does.
               EXPECT_EQ(s.HOODPCT, 0.0f);
               EXPECT_NE(t.find("AP Cap Percent Used is 20 percent\nAP Cap replaces Hood, so Hood Weight zeroed.\n\n"),
                         std::string::npos);
               EXPECT_NE(t.find("AP Cap # Used is 1 \n"), std::string::npos);
             }},
        Case{"CapNumberMustBeWhole1Or2", Stage::Cap, Cap("20\n", "1.5\n0\n3\nabc\n\n\n2\n", "nn"), nullptr,
             [](const RunState& s, const std::string& t) {
               // Seven answers are needed: 1.5, 0, 3, text, two empty lines and finally 2. The
               // empty lines fail because no cap has been chosen yet; with a cap number already
               // set, as in the case above, an empty line keeps it.
               EXPECT_EQ(s.CAPNO, 2.0f);
               // Choosing cap 2 also sets its base percentage.
               EXPECT_EQ(s.CAPBASEPCT, 13.9f);
               EXPECT_EQ(Count(t, kCapNumberPrompt), 7);
             }},
        Case{"SoftCapSkipsNotchQuestion", Stage::Cap, Cap("20\n", "1\n", "y"), nullptr,
             [](const RunState& s, const std::string& t) {
               // A single "y" is the whole hardness answer here. A second key would be taken by
               // the decapping prompt.
               EXPECT_EQ(s.SOFTCAP, 1.0f);
               // The multiplier is 0.5 for a soft cap, 0.75 for a hard notched one and 0.6 for a
               // hard one without a notch.
               EXPECT_EQ(s.CAPMULT, 0.5f);
               EXPECT_EQ(Count(t, "Deeply Notched"), 0);
               EXPECT_NE(t.find("Everywhere? (Y or N) Yes\n\nSKIPPING AP CAP NOTCH/HARDNESS LOGIC\n"), std::string::npos);
             }},
        Case{"HardNotchedCap", Stage::Cap, Cap("20\n", "1\n", "ny"), nullptr,
             [](const RunState& s, const std::string&) {
               EXPECT_EQ(s.SOFTCAP, 0.0f);
               EXPECT_EQ(s.CAPMULT, 0.75f);
             }},
        Case{"HardUnnotchedCap", Stage::Cap, Cap("20\n", "1\n", "nn"),
             [](RunState& s) { s.SOFTCAP = 1.0f; s.CAPMULT = 0.5f; },
             [](const RunState& s, const std::string&) {
               // The setup leaves the values of an earlier soft cap, so the answers have to
               // overwrite both fields.
               EXPECT_EQ(s.SOFTCAP, 0.0f);
               EXPECT_EQ(s.CAPMULT, 0.6f);
             }},
        Case{"DecappingLimitsAreLegal", Stage::Cap, Cap("20\n", "1\n", "nn", "0.25\n"), nullptr,
             Expect(&RunState::DECAPT, 0.25f, kDecapPrompt, 1)},
        Case{"DecappingLowerLimitIsLegal", Stage::Cap, Cap("20\n", "1\n", "nn", "0.0301\n"), nullptr,
             Expect(&RunState::DECAPT, 0.0301f, kDecapPrompt, 1)},
        Case{"DecappingBelowLimitRestoresDefault", Stage::Cap, Cap("20\n", "1\n", "nn", "0.03\n\n"),
             [](RunState& s) { s.DECAPT = 0.2f; },
             [](const RunState& s, const std::string& t) {
               // 0.03 is just below the limit of 0.0301. The default replaces the earlier 0.2, and
               // the empty entry then keeps it.
               EXPECT_EQ(s.DECAPT, 0.0805f);
               EXPECT_EQ(Count(t, kDecapPrompt), 2);
               EXPECT_NE(t.find("Decapping Plate Thickness Used is .0805 Caliber\n"), std::string::npos);
             }},
        Case{"DecappingAboveLimitRestoresDefault", Stage::Cap, Cap("20\n", "1\n", "nn", "0.2501\n\n"), nullptr,
             Expect(&RunState::DECAPT, 0.0805f, kDecapPrompt, 2)},
        Case{"DecappingRoundsToFourPlaces", Stage::Cap, Cap("20\n", "1\n", "nn", "0.03014\n"), nullptr,
             Expect(&RunState::DECAPT, 0.0301f, kDecapPrompt, 1)},
        Case{"PlateAtDecappingThicknessDecaps", Stage::Cap, Cap("20\n", "1\n", "nn", "0.1\n"),
             [](RunState& s) { s.TD = 0.1f; },
             [](const RunState& s, const std::string&) { EXPECT_EQ(s.DECAPPED, 1.0f); }},
        Case{"ShatterPlateThinnerThanDecappingStillDecaps", Stage::Cap,
             Cap("20\n", "1\n", "nn", "0.25\n", "0.1\n"), [](RunState& s) { s.TD = 0.2f; },
             [](const RunState& s, const std::string&) {
               // The plate of 0.2 calibers is thinner than the decapping thickness of 0.25 but
               // thicker than the shatter thickness of 0.1, and reaching either one decaps. In the
               // next case the shatter thickness stays at 0.66, so 0.2 reaches neither. The case
               // above shows that a plate equal to the decapping thickness is enough.
               EXPECT_EQ(s.SHATOB, 0.1f);
               EXPECT_EQ(s.DECAPPED, 1.0f);
             }},
        Case{"ThinPlateNeitherDecapsNorShatters", Stage::Cap, Cap("20\n", "1\n", "nn", "0.25\n"),
             [](RunState& s) { s.TD = 0.2f; },
             [](const RunState& s, const std::string&) { EXPECT_EQ(s.DECAPPED, 0.0f); }},
        Case{"ShatterOfOneIsLegal", Stage::Cap, Cap("20\n", "1\n", "nn", "\n", "1\n"), nullptr,
             [](const RunState& s, const std::string& t) {
               // The maximum itself is legal. At an obliquity of 0 the two printed thicknesses are
               // the same.
               EXPECT_EQ(s.SHATNORM, 1.0f);
               EXPECT_NE(t.find("\n\n>>>NEW CAP SHATTER THICKNESS @ NORMAL        IS 1 CALIBER\n"
                                ">>>NEW CAP SHATTER THICKNESS AT NEW OB ANGLE IS 1 CALIBER\n"),
                         std::string::npos);
             }},
        Case{"ShatterAboveOneRestores066", Stage::Cap, Cap("20\n", "1\n", "nn", "\n", "1.0004\n\n"),
             [](RunState& s) { s.SHATNORM = 0.5f; },
             [](const RunState& s, const std::string& t) {
               // 1.0004 is refused before it can round to 1. The field goes to 0.66, not back to
               // the 0.5 it held.
               EXPECT_EQ(s.SHATNORM, 0.66f);
               EXPECT_EQ(Count(t, kShatterPrompt), 2);
               // "Unchanged" refers to the 0.66 restored by the rejection, since the empty entry
               // came after it.
               EXPECT_NE(t.find("\n\n>>CAP SHATTER THICKNESS AT NORMAL IN CALIBERS UNCHANGED\n"
                                ">>>NEW CAP SHATTER THICKNESS AT NEW OB ANGLE IS .66 CALIBER\n"),
                         std::string::npos);
             }},
        Case{"ZeroShatterInstallsCap2Default", Stage::Cap, Cap("20\n", "2\n", "nn", "\n", "0\n"), nullptr,
             Expect(&RunState::SHATNORM, 0.528f, kShatterPrompt, 1)},
        Case{"NegativeShatterInstallsSoftDefault", Stage::Cap, Cap("20\n", "1\n", "y", "\n", "-3\n"), nullptr,
             Expect(&RunState::SHATNORM, 0.33f, kShatterPrompt, 1)},
        Case{"LetterShatterInstallsCap1Default", Stage::Cap, Cap("20\n", "1\n", "nn", "\n", "x\n"),
             [](RunState& s) { s.SHATNORM = 0.5f; },
             Expect(&RunState::SHATNORM, 0.66f, kShatterPrompt, 1)},
        Case{"CapChangeKeepsShatterThickness", Stage::Cap, Cap("\n", "2\n", "nn"),
             [](RunState& s) { s.CAPPCT = 20.0f; s.CAPNO = 1.0f; },
             [](const RunState& s, const std::string&) { EXPECT_EQ(s.SHATNORM, 0.66f); }},
        Case{"OldAndNewShatterLinesAt45Degrees", Stage::Cap, Cap("20\n", "2\n", "nn", "\n", "0\n"),
             [](RunState& s) { s.OB = 45.0f; },
             [](const RunState& s, const std::string& t) {
               // The old pair is worked out and printed before the new thickness is entered. It
               // uses the start-up 0.66, which the curve turns into .48 at 45 degrees.
               EXPECT_NE(t.find(">>>OLD CAP SHATTER THICKNESS AT NORMAL (0 DEG) IS .66 CALIBER\n"
                                ">>>OLD CAP SHATTER THICKNESS AT OB ANGLE       IS .48 CALIBER\n\n"),
                         std::string::npos);
               // The 0 installs the cap 2 default of 0.528, and 0.48 * 0.528 / 0.66 gives .384.
               EXPECT_NE(t.find(">>>NEW CAP SHATTER THICKNESS @ NORMAL        IS .528 CALIBER\n"
                                ">>>NEW CAP SHATTER THICKNESS AT NEW OB ANGLE IS .384 CALIBER\n"),
                         std::string::npos);
               EXPECT_EQ(s.SHATOB, 0.384f);
             }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// As above, these are matched literally and carry the defaults and limits under test.
constexpr const char* kIntactMultPrompt = "Intact AP Cap Effects Multiplier (to fit tests) (Default=1): ";
constexpr const char* kDropPrompt = "% NBL Decrease for Cap Edge Effect (to fit tests) (Default=-12): ";
constexpr const char* kEdgeMultPrompt = "Cap Edge Effect Minimum Thickness Multiplier (0.1-2.0) (Default=1): ";

// Intact answer (with its multiplier), edge answer, drop and multiplier.
std::string Edge(const std::string& intact, const std::string& drop, const std::string& mult) {
  // The "y" allows the edge effect, without which the drop and the multiplier are not asked for.
  // Edge("n", "0\n\n", "\n") gives "ny0\n\n\n": not intact, edge allowed, a refused drop, a kept
  // drop and a kept multiplier.
  return intact + "y" + drop + mult;
}

// The test body has already set a cap of 20 percent. The drop is tested before rounding: 0 is
// illegal, but -0.0004 is negative, passes and is stored as 0. The edge multiplier is tested
// before rounding too, so 2.0004 is refused although it would round to 2, and 0.0999 although it
// would round to 0.1.
INSTANTIATE_TEST_SUITE_P(
    CapEffects, EntryTest,
    testing::Values(
        Case{"IntactNoResetsMultiplier", Stage::CapEffects, "nn", [](RunState& s) { s.INTMULT = 2.0f; },
             [](const RunState& s, const std::string& t) {
               // Answering "n" puts the multiplier back to 1 without asking for it, so an earlier
               // value of 2 cannot carry over to a later intact cap.
               EXPECT_EQ(s.INTACTCAP, 0.0f);
               EXPECT_EQ(s.INTMULT, 1.0f);
               EXPECT_EQ(Count(t, kIntactMultPrompt), 0);
               // The second "n" refuses the edge effect.
               EXPECT_EQ(s.EDGEALLOW, 0.0f);
               EXPECT_NE(t.find("('Y' or 'N'): No\nRESTORING DEFAULT DROP = -12% & THICKNESS MULTIPLIER = 1.00 FOR FUTURE RUN.\n"),
                         std::string::npos);
             }},
        Case{"IntactYesAsksMultiplier", Stage::CapEffects, "y\nn", nullptr,
             [](const RunState& s, const std::string& t) {
               // The keys are "y" for intact, an empty line that keeps the multiplier, and "n" for
               // the edge effect.
               EXPECT_EQ(s.INTACTCAP, 1.0f);
               EXPECT_NE(t.find("Intact AP Cap Multiplier Used is 1 \n"), std::string::npos);
             }},
        Case{"IntactMultiplierMustBePositive", Stage::CapEffects, "y0\nabc\n1.2345\nn", nullptr,
             Expect(&RunState::INTMULT, 1.235f, kIntactMultPrompt, 3)},
        Case{"SoftCapHasNoEdgeEffect", Stage::CapEffects, "n",
             [](RunState& s) {
               // Stale edge values from an earlier hard cap, which the soft cap path has to clear.
               s.SOFTCAP = 1.0f;
               s.EDGEALLOW = 1.0f;
               s.EDGEDROP = -20.0f;
               s.EDGEMULT = 2.0f;
               s.EDGEON = 1.0f;
               s.EDGEDROPUSED = -20.0f;
             },
             [](const RunState& s, const std::string& t) {
               // A soft cap turns the permission off, whereas a cap reset turns it on. The other
               // edge fields end the same either way.
               EXPECT_EQ(s.EDGEALLOW, 0.0f);
               EXPECT_EQ(s.EDGEDROP, -12.0f);
               EXPECT_EQ(s.EDGEMULT, 1.0f);
               EXPECT_EQ(s.EDGEON, 0.0f);
               EXPECT_EQ(s.EDGEDROPUSED, 0.0f);
               // The question is skipped, which is why this case has one key.
               EXPECT_EQ(Count(t, "Allow Cap Edge Effect?"), 0);
               EXPECT_NE(t.find("\nSOFT/TOUGH CAP HAS NO CAP EDGE EFFECT.\n"
                                "RESTORING DEFAULT DROP = -12% & THICKNESS MULTIPLIER = 1.00 FOR FUTURE RUN.\n"),
                         std::string::npos);
             }},
        Case{"EdgeDropEchoKeepsItsBlank", Stage::CapEffects, Edge("n", "\n", "\n"), nullptr,
             [](const RunState& s, const std::string& t) {
               // The permission is 0 at start-up, so the "y" is what sets it.
               EXPECT_EQ(s.EDGEALLOW, 1.0f);
               EXPECT_NE(t.find("Cap Edge Effect % NBL Decrease Used is -12 \n"), std::string::npos);
               // There are two blanks before the positive 1 and one before -12 above; both lines
               // also end in a blank.
               EXPECT_NE(t.find("Cap Edge Effect Plate Thickness Multiplier Used is  1 \n"), std::string::npos);
             }},
        Case{"EdgeDropOfZeroIsIllegal", Stage::CapEffects, Edge("n", "0\n\n", "\n"),
             [](RunState& s) { s.EDGEDROP = -20.0f; },
             Expect(&RunState::EDGEDROP, -12.0f, kDropPrompt, 2)},
        Case{"TinyNegativeDropRoundsToZero", Stage::CapEffects, Edge("n", "-0.0004\n", "\n"), nullptr,
             Expect(&RunState::EDGEDROP, 0.0f, kDropPrompt, 1)},
        Case{"EdgeMultiplierLimitsAreLegal", Stage::CapEffects, Edge("n", "\n", "0.1\n"), nullptr,
             Expect(&RunState::EDGEMULT, 0.1f, kEdgeMultPrompt, 1)},
        Case{"EdgeMultiplierUpperLimitIsLegal", Stage::CapEffects, Edge("n", "\n", "2\n"), nullptr,
             Expect(&RunState::EDGEMULT, 2.0f, kEdgeMultPrompt, 1)},
        Case{"EdgeMultiplierBelowLimitIsRejected", Stage::CapEffects, Edge("n", "\n", "0.0999\n\n"),
             nullptr, Expect(&RunState::EDGEMULT, 1.0f, kEdgeMultPrompt, 2)},
        Case{"EdgeMultiplierAboveLimitIsRejectedBeforeRounding", Stage::CapEffects,
             Edge("n", "\n", "2.0004\n\n"), nullptr, Expect(&RunState::EDGEMULT, 1.0f, kEdgeMultPrompt, 2)},
        Case{"EdgeBelow50DegreesNeverOccurs", Stage::CapEffects, Edge("n", "\n", "\n"),
             [](RunState& s) { s.OB = 49.999f; s.TD = 6.0f; s.EDGEMINT = 0.3f; },
             [](const RunState& s, const std::string&) {
               // The plate of 6 calibers is thick enough for any minimum in the table, so it is
               // the angle just under 50 degrees that rules the effect out.
               EXPECT_EQ(s.EDGEON, 0.0f);
               // Below 50 degrees the minimum is not worked out again, so EDGEMINT must not be
               // read as belonging to the current angle.
               EXPECT_EQ(s.EDGEMINT, 0.3f) << "kept from before";
             }},
        Case{"EdgeAt50DegreesOnHalfCaliberOccurs", Stage::CapEffects, Edge("n", "\n", "\n"),
             [](RunState& s) { s.OB = 50.0f; s.TD = 0.5f; },
             [](const RunState& s, const std::string&) {
               // Both limits are inclusive: 50 degrees is the first angle with a minimum, and a
               // plate equal to that minimum is enough.
               EXPECT_EQ(s.EDGEMINT, 0.5f);
               EXPECT_EQ(s.EDGEON, 1.0f);
             }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

constexpr const char* kUserNblPrompt = "Non-M79 Bare-Nosed NBL (Ft/Sec; 3500 Maximum): ";
constexpr const char* kVelocityPrompt = "Striking Velocity (Ft/Sec) (3500 Maximum): ";
constexpr const char* kZeroLine = "ZERO: NBL = M79 CALCULATIONS + CAP/HOOD/WINDSCREEN.\n";

// The two prompts treat similar input differently. Text without a number is accepted as 0 for the
// NBL, but is illegal as a velocity, as are zero and negative values. Both must be whole and at
// most 3500. The six velocity prompts in one case come from five refused entries followed by 2000.
INSTANTIATE_TEST_SUITE_P(
    Velocities, EntryTest,
    testing::Values(
        Case{"UserNbl3500IsLegal", Stage::Velocities, "3500\n\n", nullptr,
             [](const RunState& s, const std::string& t) {
               // The maximum is legal, and a value above 0 replaces the M79 calculation.
               EXPECT_EQ(s.USERNBL, 3500.0f);
               EXPECT_NE(t.find(std::string(kUserNblPrompt) + "3500\n\nUSING NON-M79 NBL = 3500 FT/SEC + CAP/HOOD/WINDSCREEN.\n\n"),
                         std::string::npos);
             }},
        Case{"UserNblAbove3500IsRejected", Stage::Velocities, "3501\n\n\n", nullptr,
             [](const RunState& s, const std::string& t) {
               // The refusal sets the field to 0, and keeping that with an empty line selects the
               // M79 calculation.
               EXPECT_EQ(s.USERNBL, 0.0f);
               // A blank line follows the NBL entry whether it is refused or accepted.
               EXPECT_NE(t.find(std::string(kUserNblPrompt) + "3501\n\n" + kUserNblPrompt + "\n\n" + kZeroLine),
                         std::string::npos);
             }},
        Case{"VelocityWithAThousandsSeparatorIsIllegal", Stage::Velocities, "\n2,700\n\n",
             [](RunState& s) { s.V = 2000.0f; }, Expect(&RunState::V, 1500.0f, kVelocityPrompt, 2)},
        // -2 alone would be set to 0 with a message and no repeat: with the
        // comma it is illegal, reset to 0 and asked again.
        Case{"UserNblWithAThousandsSeparatorIsIllegal", Stage::Velocities, "-2,700\n\n\n",
             [](RunState& s) { s.USERNBL = 1200.0f; }, Expect(&RunState::USERNBL, 0.0f, kUserNblPrompt, 2)},
        Case{"UserNblMustBeWhole", Stage::Velocities, "2000.5\n\n\n", nullptr,
             Expect(&RunState::USERNBL, 0.0f, kUserNblPrompt, 2)},
        Case{"NegativeWholeUserNblMeansM79", Stage::Velocities, "-5\n\n", nullptr,
             [](const RunState& s, const std::string& t) {
               // A negative whole number is accepted and stored as 0. Being whole is still
               // required, so -5.5 in the next case is refused.
               EXPECT_EQ(s.USERNBL, 0.0f);
               EXPECT_EQ(Count(t, kUserNblPrompt), 1);
               EXPECT_NE(t.find(std::string("-5\n\n") + kZeroLine), std::string::npos);
             }},
        Case{"NegativeFractionalUserNblIsRejected", Stage::Velocities, "-5.5\n\n\n", nullptr,
             Expect(&RunState::USERNBL, 0.0f, kUserNblPrompt, 2)},
        Case{"LetterUserNblMeansM79", Stage::Velocities, "abc\n\n", [](RunState& s) { s.USERNBL = 1200.0f; },
             Expect(&RunState::USERNBL, 0.0f, kUserNblPrompt, 1)},
        Case{"Velocity3500IsLegal", Stage::Velocities, "\n3500\n", nullptr,
             Expect(&RunState::V, 3500.0f, kVelocityPrompt, 1)},
        Case{"IllegalVelocitiesRestore1500", Stage::Velocities, "\n3501\n0\n-100\n1500.5\nabc\n2000\n",
             nullptr, Expect(&RunState::V, 2000.0f, kVelocityPrompt, 6)},
        Case{"KeptVelocityAfterRejectionIs1500", Stage::Velocities, "\n3501\n\n",
             [](RunState& s) { s.V = 2000.0f; },
             [](const RunState& s, const std::string& t) {
               // After the refusal the empty line keeps 1500, not the 2000 held before the stage.
               EXPECT_EQ(s.V, 1500.0f);
               EXPECT_NE(t.find("Striking Velocity Used is 1500 ft/sec\n"), std::string::npos);
             }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nbl
