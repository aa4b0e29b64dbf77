// Where a range becomes an impact (table/shot.h): the values the dialogue
// is given from the trajectory, the strikes outside the model, the faults of
// a gun and a range named by the input they are about, the rules of the
// inputs given together, and the guns made once for every thread.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "digits/number_form.h"
#include "input/faults.h"
#include "input/inputs.h"
#include "input/units.h"
#include "table/shot.h"
#include "trajectory/obliquity.h"
#include "trajectory/range_table.h"

namespace nbl::input {
namespace {

namespace T = nbl::trajectory;
using table::GunKey;
using table::GunTable;
using table::GunTables;
using table::PublishedRow;
using table::ShotInputs;
using table::ShotSolver;

// Holds only what belongs to the range inputs. The diameter of 16 inches and the weight of 2700
// pounds are passed to the solver at each call, and a test that needs an impact must still set the
// range.
ShotInputs Gun16(float muzzle_velocity = 2500.0f) {
  ShotInputs in;
  in.Set(RangeInput::MuzzleVelocity, muzzle_velocity);
  return in;
}

// The flight of the same gun straight from the trajectory layer.
T::Flight Flown(double range, double mv = 2500.0) {
  T::Gun gun{16.0, 2700.0, mv, T::kDefaultDrag, T::kDefaultAtmosphere};
  auto table = T::RangeTable::Make(gun, T::FormFactor());
  EXPECT_TRUE(table.ok());
  auto f = table->AtRange(range);
  EXPECT_TRUE(f.ok());
  return *f;
}

// The fault a call throws (a failure where it throws none).
Fault Thrown(const std::function<void()>& call) {
  try {
    call();
  } catch (const Fault& f) {
    return f;
  }
  ADD_FAILURE() << "no fault";
  return Fault{};
}

// The options and keywords of the plain numbers and flags go into the sets first, so the later
// insertions fail on a clash with those as well as on a repeat among the range inputs. The choices
// are checked in the same way, by option.
TEST(ShotInputsTable, EveryInputNamedOnceWithItsUnitsAndLegalValues) {
  std::set<std::string_view> options, keywords;
  for (const NumberInput& n : NumberInputs()) options.insert(n.option), keywords.insert(n.keyword);
  for (const FlagInput& f : FlagInputs()) options.insert(f.option), keywords.insert(f.keyword);
  int k = 0;
  for (const RangeNumberInput& r : RangeNumberInputs()) {
    // Each entry must stand at the position of its enum value, counting from 0. An input added to
    // the enum and to the table at different places fails here.
    EXPECT_EQ(static_cast<int>(r.input), k++) << r.option;
    // Compares addresses, so looking up an input must give the table's own entry and not a copy or
    // a neighbour.
    EXPECT_EQ(&InfoOf(r.input), &r);
    EXPECT_TRUE(options.insert(r.option).second) << r.option;
    EXPECT_TRUE(keywords.insert(r.keyword).second) << r.keyword;
    // The keyword has to be the option with its hyphens turned into underscores, so
    // "muzzle-velocity" requires "muzzle_velocity".
    std::string underscored(r.option);
    for (char& c : underscored) c = c == '-' ? '_' : c;
    EXPECT_EQ(underscored, r.keyword);
    EXPECT_FALSE(r.label.empty() || r.group.empty() || r.unit.empty() || r.legal.empty() || r.meaning.empty())
        << r.option;
    EXPECT_EQ(r.stage, Stage::Done) << r.option;
    // A unit that changes has a metric unit other than its own.
    if (r.quantity != Quantity::None) {
      EXPECT_NE(r.Unit(Units::Metric), r.Unit(Units::Imperial)) << r.option;
    }
  }
  k = 0;
  for (const ChoiceInput& c : ChoiceInputs()) {
    EXPECT_EQ(static_cast<int>(c.choice), k++) << c.option;
    EXPECT_TRUE(options.insert(c.option).second) << c.option;
    // The default has to be one of the names the choice itself accepts; a misspelt default would
    // have no index.
    EXPECT_TRUE(ChoiceIndex(c.choice, c.default_name).has_value()) << c.option;
    EXPECT_FALSE(c.meaning.empty());
  }
  EXPECT_EQ(InfoOf(RangeInput::Range).Unit(Units::Metric), "m");
  EXPECT_EQ(InfoOf(RangeInput::MuzzleVelocity).Unit(Units::Metric), "m/s");
  EXPECT_EQ(InfoOf(Choice::Drag).Legal(), "KD1, KD2, KD6, KD7, KD8, 1938, 1940 or best");
  // Names of choices are matched without regard to case.
  EXPECT_EQ(ChoiceIndex(Choice::Drag, "kd8"), ChoiceIndex(Choice::Drag, "KD8"));
  EXPECT_FALSE(ChoiceIndex(Choice::Armour, "turret").has_value());
}

TEST(ShotInputsTable, TheMuzzleVelocityAndARangeConvertExactlyFromMetric) {
  // Not to the whole ft/sec, as a striking velocity does.
  EXPECT_EQ(FromMetric(Quantity::Speed, 790.0), static_cast<float>(790.0 / 0.3048));
  // 790 m/s is about 2591.86 ft/sec. Quantity::Velocity rounds that to 2592, while Quantity::Speed
  // above keeps the fraction.
  EXPECT_EQ(FromMetric(Quantity::Velocity, 790.0), 2592.0f);
  // Distances are in yards and heights in feet: 9144 m is 10000 yards, and 1000 feet is 304.8 m.
  EXPECT_EQ(FromMetric(Quantity::Distance, 9144.0), 10000.0f);
  EXPECT_EQ(ToMetric(Quantity::Distance, "10000", 1, false), "9144");
  EXPECT_EQ(ToMetric(Quantity::Height, "1000", 1, false), "304.8");
}

struct LegalCase {
  RangeInput input;
  float value;
  bool legal;
};

// The cases sit on and just beyond each limit. The target angle includes both 0 and 180, and the
// belt and deck angles include 90, but a published elevation or fall must stay below 90. NaN is
// tried because it compares false with everything, so a check written only as "refuse if too
// small" would let it through.
TEST(ShotInputsTable, ValuesLegalOnTheirOwnAsTheirSentencesSay) {
  const LegalCase cases[] = {
      {RangeInput::MuzzleVelocity, 0.0f, false},   {RangeInput::MuzzleVelocity, 1.0f, true},
      {RangeInput::FormFactor, 0.0f, false},       {RangeInput::FormFactor, -1.0f, false},
      {RangeInput::FormFactor, 0.5f, true},        {RangeInput::Range, 0.0f, false},
      {RangeInput::Range, 1.0f, true},             {RangeInput::TargetAngle, -0.001f, false},
      {RangeInput::TargetAngle, 0.0f, true},       {RangeInput::TargetAngle, 180.0f, true},
      {RangeInput::TargetAngle, 180.01f, false},   {RangeInput::BeltInclination, -90.0f, true},
      {RangeInput::BeltInclination, 90.5f, false}, {RangeInput::DeckSlope, -91.0f, false},
      {RangeInput::DeckSlope, 90.0f, true},        {RangeInput::FitElevation, 0.0f, false},
      {RangeInput::FitElevation, 89.9f, true},     {RangeInput::FitElevation, 90.0f, false},
      {RangeInput::FitFall, 90.0f, false},         {RangeInput::FitTime, 0.0f, false},
      {RangeInput::FitTime, 0.01f, true},          {RangeInput::FitRange, 0.0f, false},
      {RangeInput::Range, std::nanf(""), false},
  };
  for (const LegalCase& c : cases) {
    EXPECT_EQ(table::RangeValueLegal(c.input, c.value), c.legal) << InfoOf(c.input).option << " " << c.value;
  }
}

TEST(Shot, TheDialogueIsGivenTheWholeVelocityAndTheObliquityOfThreePlaces) {
  ShotSolver solver(std::make_shared<GunTables>());
  for (const double range : {5000.0, 12345.0, 20000.0, 31000.0}) {
    ShotInputs in = Gun16();
    in.Set(RangeInput::Range, static_cast<float>(range));
    const table::Shot s = solver.At(in, 16.0f, 2700.0f);
    const T::Flight f = Flown(range);
    EXPECT_EQ(s.flight.striking_velocity, f.striking_velocity) << range;
    // Rounds to the nearest whole ft/sec with halves going up, so 1500.5 would become 1501. The
    // unrounded velocity stays available in the flight.
    EXPECT_EQ(s.velocity_entry, static_cast<float>(std::floor(f.striking_velocity + 0.5))) << range;
    // Beam on, upright: the obliquity is the angle of fall.
    EXPECT_EQ(s.obliquity, f.fall) << range;
    // The expected entry goes through text on purpose: the fall is narrowed to float, written to
    // three places and read back, as if a user had typed it. Rounding by arithmetic could give a
    // neighbouring float and break the exact comparison.
    const std::string typed = digits::FixedDigits(static_cast<float>(f.fall), 3);
    EXPECT_EQ(s.obliquity_entry, digits::NumberFromText(typed)) << range;
    // Half of the last place kept is 0.0005 degrees; the small addition allows for the float's own
    // rounding.
    EXPECT_LE(std::fabs(static_cast<double>(s.obliquity_entry) - f.fall), 0.0005 + 1e-6) << range;
    EXPECT_FALSE(s.outside_model) << range;
  }
}

// On a level deck the obliquity is 90 degrees less the angle of fall, so a flat trajectory strikes
// at a glancing angle: a fall of 6 degrees gives 84, beyond the model's 80. Longer ranges fall
// more steeply and come back inside.
TEST(Shot, ADeckAtShortRangeIsOutsideTheModelAndSteepFireIsNot) {
  ShotSolver solver(std::make_shared<GunTables>());
  ShotInputs in = Gun16();
  in.Choose(Choice::Armour, "deck");
  in.Set(RangeInput::Range, 8000.0f);
  const table::Shot near = solver.At(in, 16.0f, 2700.0f);
  EXPECT_GT(near.obliquity, 80.0);
  EXPECT_TRUE(near.outside_model);
  in.Set(RangeInput::Range, 30000.0f);
  const table::Shot far = solver.At(in, 16.0f, 2700.0f);
  EXPECT_NEAR(far.obliquity, 90.0 - Flown(30000.0).fall, 1e-9);
  EXPECT_FALSE(far.outside_model);
  // 80 degrees once rounded is still the model's (taken as 79.9999); the
  // next thousandth is not.
  const GunTable& gun = solver.Gun(in, 16.0f, 2700.0f);
  bool crossed = false;
  // Walks outward one yard at a time, with the obliquity shrinking as the fall steepens, and stops
  // at the first entry of 80 or less. The small step is what brings the checks close to the limit
  // on both sides.
  for (double r = 14000.0; r < 22000.0 && !crossed; r += 1.0) {
    const table::Shot s = solver.At(gun, in, r, Armour::Deck);
    // The limit is applied to the rounded entry and not to the exact obliquity, so 80.0004 is
    // entered as 80 and counts as inside.
    if (s.obliquity_entry <= 80.0f) {
      EXPECT_FALSE(s.outside_model) << r;
      crossed = true;
    } else {
      EXPECT_TRUE(s.outside_model) << r;
    }
  }
  // Guards against a loop that ends without reaching the limit, in which case the inside half of
  // the rule would go unchecked.
  EXPECT_TRUE(crossed);
}

// With the target beam on, the fall and the 19 degrees of lean would simply add up. A target angle
// of 60 also turns the belt 30 degrees sideways to the line of fire, so the obliquity must exceed
// that sum.
TEST(Shot, TheStrikeOnAnInclinedBeltAtATargetAngle) {
  ShotSolver solver(std::make_shared<GunTables>());
  ShotInputs in = Gun16();
  in.Set(RangeInput::Range, 20000.0f);
  in.Set(RangeInput::TargetAngle, 60.0f);
  in.Set(RangeInput::BeltInclination, 19.0f);
  const table::Shot s = solver.At(in, 16.0f, 2700.0f);
  const T::Flight f = Flown(20000.0);
  const auto expected = T::OnBelt(f.fall, 60.0, 19.0, 80.0);
  ASSERT_TRUE(expected.ok());
  EXPECT_EQ(s.obliquity, expected->obliquity);
  // Leaning outboard, the belt meets a falling shell less squarely.
  EXPECT_GT(s.obliquity, f.fall + 19.0);
}

// The maximum reached travels in the flight fault's high value, and the bounds around it show that
// it is a computed range and not the 60000 asked for. No drag function was chosen here, so KD8 is
// the default being named.
TEST(Shot, ARangeBeyondTheMaximumNamesTheRangeAndTheMaximum) {
  ShotSolver solver(std::make_shared<GunTables>());
  ShotInputs in = Gun16();
  in.Set(RangeInput::Range, 60000.0f);
  const Fault f = Thrown([&] { solver.At(in, 16.0f, 2700.0f); });
  EXPECT_EQ(f.kind, FaultKind::Flight);
  ASSERT_TRUE(f.subject.range.has_value());
  EXPECT_EQ(*f.subject.range, RangeInput::Range);
  EXPECT_EQ(f.subject.value, "60000");
  ASSERT_NE(table::FlightOf(f), nullptr);
  EXPECT_EQ(table::FlightOf(f)->kind, T::FaultKind::RangeBeyondMaximum);
  EXPECT_GT(table::FlightOf(f)->high, 30000.0);
  EXPECT_LT(table::FlightOf(f)->high, 60000.0);
  EXPECT_EQ(f.drag, "KD8");
}

// The flight itself succeeds: at 1000 yards a shell fired at 3600 ft/sec has not yet slowed to the
// 3500 the model accepts. The range is therefore the subject of the fault, and the velocity it led
// to is given as the other input.
TEST(Shot, AStrikingVelocityAboveTheModelsIsTheRangesFault) {
  ShotSolver solver(std::make_shared<GunTables>());
  ShotInputs in = Gun16(3600.0f);
  in.Set(RangeInput::Range, 1000.0f);
  const Fault f = Thrown([&] { solver.At(in, 16.0f, 2700.0f); });
  EXPECT_EQ(f.kind, FaultKind::StrikingVelocity);
  ASSERT_TRUE(f.subject.range.has_value());
  EXPECT_EQ(*f.subject.range, RangeInput::Range);
  EXPECT_EQ(f.other.input, Input::Velocity);
  EXPECT_GT(digits::NumberFromText(f.other.value), 3500.0f);
}

// The same range is no obstacle in itself; the drag function's table ends below 3100 ft/sec. The
// fault must therefore name the muzzle velocity even though a range was also given, and its high
// value is the greatest velocity KD6 allows.
TEST(Shot, AMuzzleVelocityAboveTheDragFunctionNamesItAndTheFunction) {
  ShotSolver solver(std::make_shared<GunTables>());
  ShotInputs in = Gun16(3100.0f);
  in.Choose(Choice::Drag, "KD6");
  in.Set(RangeInput::Range, 10000.0f);
  const Fault f = Thrown([&] { solver.At(in, 16.0f, 2700.0f); });
  EXPECT_EQ(f.kind, FaultKind::Flight);
  ASSERT_NE(table::FlightOf(f), nullptr);
  EXPECT_EQ(*f.subject.range, RangeInput::MuzzleVelocity);
  EXPECT_EQ(f.subject.value, "3100");
  EXPECT_EQ(table::FlightOf(f)->kind, T::FaultKind::MuzzleVelocityAboveTable);
  EXPECT_NEAR(table::FlightOf(f)->high, T::GreatestMuzzleVelocity(T::DragFunction::KD6), 1e-9);
  EXPECT_EQ(f.drag, "KD6");
}

TEST(Shot, APublishedRowNoFormFactorMeetsNamesItsFigureAndRange) {
  ShotSolver solver(std::make_shared<GunTables>());
  ShotInputs in = Gun16();
  // The first row is attainable, but no form factor makes this gun reach just 1000 yards at 60
  // degrees of elevation. Rows count from 0, so the fault's item is 1, with the elevation as its
  // subject and the row's range as the other value.
  const std::vector<PublishedRow> rows = {{20000.0f, 12.5f, {}, {}}, {1000.0f, 60.0f, {}, {}}};
  in.published = rows;
  in.Set(RangeInput::Range, 10000.0f);
  const Fault f = Thrown([&] { solver.At(in, 16.0f, 2700.0f); });
  EXPECT_EQ(f.kind, FaultKind::Flight);
  ASSERT_NE(table::FlightOf(f), nullptr);
  EXPECT_EQ(table::FlightOf(f)->kind, T::FaultKind::FitRowUnreachable);
  EXPECT_EQ(*f.subject.range, RangeInput::FitElevation);
  EXPECT_EQ(f.subject.item, 1);
  EXPECT_EQ(f.subject.value, "60");
  EXPECT_EQ(*f.other.range, RangeInput::FitRange);
  EXPECT_EQ(f.other.value, "1000");
}

TEST(Shot, AFittedGunMeetsItsPublishedElevation) {
  ShotSolver solver(std::make_shared<GunTables>());
  ShotInputs in = Gun16();
  const std::vector<PublishedRow> rows = {{20000.0f, 12.5f, {}, {}}};
  in.published = rows;
  const GunTable& gun = solver.Gun(in, 16.0f, 2700.0f);
  // The form factor is searched for until the flight agrees with the row, so the elevation is
  // compared within a ten-thousandth of a degree and not exactly.
  EXPECT_NEAR(solver.FlightTo(gun, in, 20000.0).elevation, 12.5, 1e-4);
}

TEST(GunTablesTest, AGunIsMadeOnceForEveryThreadThatAsks) {
  auto guns = std::make_shared<GunTables>();
  std::vector<std::thread> threads;
  // Sized before the threads start, so each writes to an element of its own and the storage never
  // moves under them.
  std::vector<float> velocity(6);
  for (std::size_t t = 0; t < velocity.size(); ++t) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    // Each thread has its own solver, and only the gun tables are shared.
    threads.emplace_back([&, t] {
      ShotSolver solver(guns);
      ShotInputs in = Gun16();
      in.Set(RangeInput::Range, 15000.0f);
      velocity[t] = solver.At(in, 16.0f, 2700.0f).velocity_entry;
    });
  }
  // All threads must be joined before the velocities and the count are read, since these reads
  // have no other synchronisation with them.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(guns->made(), 1u);
  for (const float v : velocity) EXPECT_EQ(v, velocity[0]);
  // Another gun is another table; the first is still there.
  ShotSolver solver(guns);
  ShotInputs in = Gun16(2400.0f);
  in.Set(RangeInput::Range, 15000.0f);
  solver.At(in, 16.0f, 2700.0f);
  // Going back to 2500 ft/sec must find the table the threads made. The count is thus 2, one for
  // each muzzle velocity, and not 3.
  in.Set(RangeInput::MuzzleVelocity, 2500.0f);
  solver.At(in, 16.0f, 2700.0f);
  EXPECT_EQ(guns->made(), 2u);
}

struct RuleCase {
  std::string name;
  std::vector<Input> numbers;
  std::vector<RangeInput> range;
  std::vector<Choice> choices;
  // Kept apart from the list of choices: that list says a drag function or an armour was named,
  // while these say it was "best" or a deck. The rules need both, since only "best" calls for
  // published rows.
  bool best = false, deck = false;
  ShotUse use = ShotUse::Impact;
  // When false, the kind, subject and other fields below are not looked at.
  bool fault = false;
  FaultKind kind = FaultKind::Excludes;
  std::string subject = {}, other = {};
};

TEST(CheckShotTest, TheInputsThatCannotStandTogether) {
  using R = RangeInput;
  // The use decides several outcomes. A gun without a range is a fault for an impact but complete
  // for a range table, and an immune zone accepts a deck slope beside a belt inclination, which a
  // single impact does not. The subject is the input at fault, and the other is the one it clashes
  // with or lacks.
  const RuleCase cases[] = {
      {"a range and its gun", {}, {R::Range, R::MuzzleVelocity}, {}, false, false, ShotUse::Impact, false},
      {"nothing of a gun", {Input::Velocity, Input::Obliquity}, {}, {}, false, false, ShotUse::Impact, false},
      {"range with velocity", {Input::Velocity}, {R::Range, R::MuzzleVelocity}, {}, false, false, ShotUse::Impact,
       true, FaultKind::Excludes, "range", "velocity"},
      {"range with obliquity", {Input::Obliquity}, {R::Range, R::MuzzleVelocity}, {}, false, false, ShotUse::Impact,
       true, FaultKind::Excludes, "range", "obliquity"},
      {"range without a gun", {}, {R::Range}, {}, false, false, ShotUse::Impact, true, FaultKind::Requires, "range",
       "muzzle-velocity"},
      {"a gun without a range", {}, {R::MuzzleVelocity}, {}, false, false, ShotUse::Impact, true,
       FaultKind::Requires, "muzzle-velocity", "range"},
      {"a gun without a range, for a range table", {}, {R::MuzzleVelocity}, {}, false, false, ShotUse::RangeTable,
       false},
      {"an armour without a range", {}, {}, {Choice::Armour}, false, false, ShotUse::Impact, true,
       FaultKind::Requires, "armour", "range"},
      {"form factor and a fit", {}, {R::Range, R::MuzzleVelocity, R::FormFactor, R::FitRange, R::FitElevation}, {},
       false, false, ShotUse::Impact, true, FaultKind::Excludes, "form-factor", "fit-range"},
      {"a figure without its range", {}, {R::MuzzleVelocity, R::FitTime}, {}, false, false, ShotUse::ImmuneZone,
       true, FaultKind::Requires, "fit-time", "fit-range"},
      {"a range without a figure", {}, {R::MuzzleVelocity, R::FitRange}, {}, false, false, ShotUse::RangeTable, true,
       FaultKind::Requires, "fit-range", "fit-elevation"},
      {"best without rows", {}, {R::MuzzleVelocity}, {Choice::Drag}, true, false, ShotUse::RangeTable, true,
       FaultKind::Requires, "drag", "fit-range"},
      {"best with rows", {}, {R::MuzzleVelocity, R::FitRange, R::FitFall}, {Choice::Drag}, true, false,
       ShotUse::RangeTable, false},
      {"inclination on a deck", {}, {R::Range, R::MuzzleVelocity, R::BeltInclination}, {Choice::Armour}, false, true,
       ShotUse::Impact, true, FaultKind::Excludes, "belt-inclination", "armour"},
      {"slope on a belt", {}, {R::Range, R::MuzzleVelocity, R::DeckSlope}, {}, false, false, ShotUse::Impact, true,
       FaultKind::Requires, "deck-slope", "armour"},
      {"both for an immune zone", {}, {R::MuzzleVelocity, R::DeckSlope, R::BeltInclination}, {}, false, false,
       ShotUse::ImmuneZone, false},
  };
  for (const RuleCase& c : cases) {
    ShotGiven g;
    // The flags are indexed by enum value, so the order of the inputs in a case makes no
    // difference to the check.
    for (const Input i : c.numbers) g.number[static_cast<std::size_t>(i)] = true;
    for (const RangeInput r : c.range) g.range[static_cast<std::size_t>(r)] = true;
    for (const Choice ch : c.choices) g.choice[static_cast<std::size_t>(ch)] = true;
    g.best_drag = c.best;
    g.deck = c.deck;
    try {
      CheckShot(g, c.use);
      // Reached only when CheckShot returned normally, so a case that expects a fault fails here.
      EXPECT_FALSE(c.fault) << c.name << ": no fault";
    } catch (const Fault& f) {
      EXPECT_TRUE(c.fault) << c.name << ": " << f.subject.Name().option;
      // An unexpected fault has already been reported with the option it names; comparing it with
      // the unused defaults of the case would only add misleading failures.
      if (!c.fault) continue;
      EXPECT_EQ(f.kind, c.kind) << c.name;
      EXPECT_EQ(f.subject.Name().option, c.subject) << c.name;
      EXPECT_EQ(f.other.Name().option, c.other) << c.name;
      EXPECT_FALSE(f.reason.empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace nbl::input
