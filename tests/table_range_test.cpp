// nbl-table's rows given by range: each is, byte for byte in the model's
// columns, the row given by the striking velocity and obliquity it shows;
// the immune zone's edges against a scan of the belt's and the deck's
// verdicts every 10 yards; the range table against the trajectory's own
// figures; the impacts files and the threads; and every fault of the gun and
// its target in nbl-table's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "digits/number_form.h"
#include "support/table_run.h"
#include "trajectory/range_table.h"

namespace nbl::table {
namespace {

namespace T = nbl::trajectory;

using Args = std::vector<std::string>;

// Takes its first list by value, so the caller's list is left as it was. The options of b go after
// those of a, which lets nested calls build a command line from gun, plate, target and ranges.
Args Join(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs nbl-table inside the test and parses its standard output; file is the text that an
// --impacts option reads. Standard error must be empty too, so a run that succeeds but writes a
// message there fails the test. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value.
CsvTable Csv(const Args& args, const std::string& file = "") {
  const TableResult r = RunTableHere(args, file);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return ReadCsv(r.out);
}

// The columns of the gun, the flight and the strike: every other column of a
// row given by range is the model's.
const std::set<std::string> kRangeColumns = {
    "muzzle_velocity", "muzzle_velocity_mps", "drag",         "atmosphere",       "form_factor",
    "range",           "range_m",             "elevation",    "time_of_flight",   "striking_velocity",
    "striking_velocity_mps", "angle_of_fall", "armour",      "target_angle",     "belt_inclination",
    "deck_slope",      "strike_obliquity",    "outside_model"};

// One gun stated twice: args goes to nbl-table, while the numbers go straight to the trajectory
// library to give figures to compare with. The two must describe the same gun, so change them
// together.
struct Gun {
  std::string name;
  Args args;  // the projectile, its coverings and the gun
  double diameter, weight, muzzle_velocity;
  // The defaults stand for guns whose args name no --drag or --atmosphere. A gun that names either
  // must set the matching field as the 15-inch does, or the library would compute another
  // trajectory than the program.
  T::DragFunction drag = T::kDefaultDrag;
  T::Atmosphere atmosphere = T::kDefaultAtmosphere;
};

// Built once and kept for the whole run, so the references and ZoneCase's pointers into it stay
// valid. Tests pick guns by index (0, 1 and 2), so a new gun belongs at the end.
const std::vector<Gun>& Guns() {
  static const std::vector<Gun> guns = {
      {"16-inch super-heavy",
       {"--diameter", "16", "--weight", "2700", "--cap", "10", "--cap-type", "1", "--muzzle-velocity", "2500"},
       16, 2700, 2500},
      {"15-inch, British air and 1938",
       {"--diameter", "15", "--weight", "1938", "--windscreen", "3", "--cap", "8", "--cap-type", "1",
        "--muzzle-velocity", "2458", "--drag", "1938", "--atmosphere", "British"},
       15, 1938, 2458, T::DragFunction::F1938, T::Atmosphere::British},
      {"8-inch with a hood", {"--diameter", "8", "--weight", "335", "--hood", "5", "--muzzle-velocity", "2500"},
       8, 335, 2500},
      {"6-inch, soft cap", {"--diameter", "6", "--weight", "130", "--cap", "12", "--cap-type", "2", "--soft-cap",
                            "--muzzle-velocity", "2665", "--form-factor", "0.9"},
       6, 130, 2665},
  };
  return guns;
}

// The gun's greatest range in yards, computed by the library and not read from nbl-table. Gun
// holds no form factor, so a gun whose args give --form-factor needs the same number passed here.
double MaximumRange(const Gun& g, double form_factor = 1.0) {
  T::Gun gun{g.diameter, g.weight, g.muzzle_velocity, g.drag, g.atmosphere};
  auto law = T::FormFactor::Constant(form_factor);
  auto table = T::RangeTable::Make(gun, *law);
  EXPECT_TRUE(table.ok());
  return table->maximum().range;
}

// Spells a number as an option's text with no decimals. It rounds, so callers that must not pass a
// limit, such as the fine scan of the immune zone, apply floor first.
std::string Whole(double x) { return digits::PlainFixed(static_cast<float>(x), 0); }

// Each row given by range, entered again as the velocity and obliquity it
// shows: every cell of the model's columns is the same.
void ExpectTheModelsRowsOf(const Args& by_range, const Args& given, const std::string& what) {
  // This run goes through the trajectory: by_range holds the gun, the target and --range. The
  // other list, given, must describe the same projectile and plate without them, so that the
  // second run reaches the model by velocity and obliquity alone.
  const CsvTable ranged = Csv(by_range);
  ASSERT_FALSE(ranged.rows.empty()) << what;
  // The units are read from the option list itself, since they decide the column names: velocity
  // and range, or velocity_mps and range_m.
  const bool metric = std::find(by_range.begin(), by_range.end(), "metric") != by_range.end();
  int outside = 0;
  for (const CsvRow& row : ranged.rows) {
    // A row outside the model has empty cells where the model's results would be, so there is
    // nothing to compare. Such rows are counted, and the count is checked at the end.
    if (row.at("outside_model") == "yes") {
      ++outside;
      continue;
    }
    // This is the model's own velocity column, not striking_velocity, which belongs to the flight.
    // Entering the velocity the row shows is what makes an exact comparison possible.
    const std::string velocity = metric ? row.at("velocity_mps") : row.at("velocity");
    // One velocity, one obliquity and the single plate in given make one row; a list of plates in
    // given would break the check that follows.
    const CsvTable again = Csv(Join(given, {"--velocity", velocity, "--obliquity", row.at("strike_obliquity")}));
    ASSERT_EQ(again.rows.size(), 1u) << what;
    const CsvRow& model = again.rows[0];
    // Cells are compared as text, so a difference in the last printed digit fails. The columns of
    // the gun, flight and strike are passed over because the second run has no gun.
    for (const std::string& column : ranged.header) {
      if (kRangeColumns.count(column) != 0) continue;
      // Checked before the cell is read, because at() throws when the column is missing, and the
      // failure would then not name the column.
      ASSERT_EQ(model.count(column), 1u) << what << ": " << column;
      EXPECT_EQ(row.at(column), model.at(column)) << what << " at " << row.at(metric ? "range_m" : "range") << ": "
                                                  << column;
    }
    // The model's columns are the rest of the row given by range, in order.
    std::vector<std::string> rest;
    for (const std::string& c : ranged.header) {
      if (kRangeColumns.count(c) == 0) rest.push_back(c);
    }
    // The loop above walks only the columns of the row given by range. This comparison also
    // catches a column that the model's row has and the ranged row lacks, and a change of order.
    EXPECT_EQ(rest, again.header) << what;
  }
  // At least one row must have been compared. If all of, say, 3 rows were outside the model, 3 < 3
  // fails here instead of the test passing with nothing checked.
  EXPECT_LT(outside, static_cast<int>(ranged.rows.size())) << what;
}

TEST(ByRange, ARowIsTheRowOfTheVelocityAndObliquityItShows) {
  for (const Gun& g : Guns()) {
    // The 0.9 repeats the --form-factor in the 6-inch gun's args. With 1.0 the end of the ranges
    // would be worked out for a different trajectory from the one nbl-table flies.
    const std::string ranges = "5000:" + Whole(MaximumRange(g, g.name == "6-inch, soft cap" ? 0.9 : 1.0)) + ":2500";
    // The 16-inch and 15-inch guns strike 13.5 inches of plate, the 8-inch and 6-inch guns 4
    // inches.
    const Args plate = {"--plate", g.diameter > 10 ? "13.5" : "4"};
    // The empty list leaves the target at its defaults. The others turn the target to either side
    // of 90 degrees, incline the belt both ways, and try a deck flat and sloped.
    for (const Args& target : std::vector<Args>{{},
                                               {"--target-angle", "55", "--belt-inclination", "12.5"},
                                               {"--target-angle", "120", "--belt-inclination", "-8"},
                                               {"--armour", "deck"},
                                               {"--armour", "deck", "--deck-slope", "20", "--target-angle", "70"}}) {
      const Args by_range = Join(Join(Join(g.args, plate), target), {"--range", ranges});
      // The same projectile and plate, without the gun and the target.
      Args given;
      // Copies the options one word at a time. A flag without a value, such as --soft-cap,
      // therefore needs no special case: only the four options dropped below must be known to take
      // a value.
      for (std::size_t k = 0; k < g.args.size(); ++k) {
        if (g.args[k] == "--muzzle-velocity" || g.args[k] == "--drag" || g.args[k] == "--atmosphere" ||
            g.args[k] == "--form-factor") {
          // Skips the option's value along with its name. For the 15-inch gun, the 1938 after
          // --drag goes while the 1938 after --weight stays.
          ++k;
        } else {
          // Keeps projectile words, names and values alike. The 15-inch gun is left with its
          // diameter, weight, windscreen, cap and cap type.
          given.push_back(g.args[k]);
        }
      }
      ExpectTheModelsRowsOf(by_range, Join(given, plate), g.name);
    }
  }
}

TEST(ByRange, InMetricUnitsAndWithTheSolveToo) {
  const Gun& g = Guns()[0];
  // The first gun in metric: 16 inches x 25.4 is 406.4 mm, and its 2500 ft/sec x 0.3048 is the 762
  // m/s given below. The muzzle velocity stays out of this list because the list also serves the
  // run without a gun.
  const Args metric = {"--units", "metric", "--diameter", "406.4", "--weight", "1224.7", "--cap", "10",
                       "--cap-type", "1"};
  ExpectTheModelsRowsOf(Join(metric, {"--plate", "343", "--muzzle-velocity", "762", "--range", "4600:36600:4000"}),
                        Join(metric, {"--plate", "343"}), "metric");
  // With --solve plate the thickness is a result, so neither run is given --plate, and the plate
  // column is compared like the model's other columns.
  const Args solve = Join(g.args, {"--solve", "plate", "--range", "8000:38000:3000"});
  ExpectTheModelsRowsOf(solve, {"--diameter", "16", "--weight", "2700", "--cap", "10", "--cap-type", "1", "--solve",
                                "plate"},
                        "solve");
}

TEST(ByRange, ADeckAtShortRangeIsOutsideTheModelWithNoNumberForIt) {
  // The two ranges lie on either side of the model's limit for a deck: at 2000 yards the shell
  // falls too flat, at 30000 steeply enough. One table thus shows both kinds of row.
  const CsvTable t = Csv(Join(Guns()[0].args, {"--plate", "6", "--armour", "deck", "--range", "2000,30000"}));
  ASSERT_EQ(t.rows.size(), 2u);
  const CsvRow& near = t.rows[0];
  EXPECT_EQ(near.at("outside_model"), "yes");
  EXPECT_EQ(near.at("verdict"), "outside-model");
  // A flat fall meets a level deck at a grazing angle, so the obliquity is large. It is shown in
  // strike_obliquity, while the model's own obliquity column stays empty below.
  EXPECT_GT(std::stod(near.at("strike_obliquity")), 80.0);
  // An empty cell and not a zero, so that a reader of the table cannot take it for a result.
  for (const char* none : {"obliquity", "true_nbl", "m79_nbl", "vtn", "shatter_plate", "remaining_velocity"}) {
    EXPECT_EQ(near.at(none), "") << none;
  }
  // What the row gives stands: the plate, the velocity, the gun's flight.
  EXPECT_EQ(near.at("plate"), "6");
  EXPECT_FALSE(near.at("velocity").empty());
  EXPECT_FALSE(near.at("angle_of_fall").empty());
  EXPECT_EQ(t.rows[1].at("outside_model"), "no");
  EXPECT_NE(t.rows[1].at("verdict"), "outside-model");
  // Here the plate is what is solved for, so its cell is empty too, unlike the given thickness of
  // 6 inches above.
  const CsvTable solve = Csv(Join(Guns()[0].args, {"--armour", "deck", "--range", "2000", "--solve", "plate"}));
  EXPECT_EQ(solve.rows.at(0).at("plate"), "");
  EXPECT_EQ(solve.rows.at(0).at("perforated_to"), "");
  EXPECT_EQ(solve.rows.at(0).at("outside_model"), "yes");
}

// --- The range table -------------------------------------------------------------

TEST(RangeTableRows, TheTrajectorysOwnFiguresAsTheColumnsPrintThem) {
  const Gun& g = Guns()[1];
  // The options are spelled out because --trajectory accepts only the gun: the 15-inch gun's args
  // also hold a windscreen and a cap. These values must match the fields of g, from which the
  // expected figures are computed.
  Args args = {"--trajectory", "--diameter", "15", "--weight", "1938", "--muzzle-velocity", "2458", "--drag", "1938",
               "--atmosphere", "British", "--range", "1000,5000:35000:5000,36123.5"};
  const CsvTable t = Csv(args);
  const std::vector<std::string> expected = {"diameter",  "weight",         "muzzle_velocity",   "drag",
                                             "atmosphere", "form_factor",   "range",             "elevation",
                                             "time_of_flight", "striking_velocity", "angle_of_fall", "max_height"};
  // Compares the whole header, so an added, missing or moved column fails.
  EXPECT_EQ(t.header, expected);
  T::Gun gun{g.diameter, g.weight, g.muzzle_velocity, g.drag, g.atmosphere};
  auto table = T::RangeTable::Make(gun, T::FormFactor());
  ASSERT_TRUE(table.ok());
  // One row for 1000, seven from 5000 to 35000 by 5000, and one for 36123.5.
  ASSERT_EQ(t.rows.size(), 9u);
  for (const CsvRow& row : t.rows) {
    // The range is taken back from the printed row, so the library is asked about the very range
    // the row claims to show.
    const double range = std::stod(row.at("range"));
    const auto f = table->AtRange(range);
    ASSERT_TRUE(f.ok());
    // Each figure is narrowed to float and printed to the column's own number of places, then
    // compared as text. A change to a column's decimals in nbl-table needs the same change in the
    // calls below.
    const auto cell = [](double x, int places) { return digits::CellText(static_cast<float>(x), places); };
    EXPECT_EQ(row.at("elevation"), cell(f->elevation, 2)) << range;
    EXPECT_EQ(row.at("time_of_flight"), cell(f->time, 2)) << range;
    EXPECT_EQ(row.at("striking_velocity"), cell(f->striking_velocity, 1)) << range;
    EXPECT_EQ(row.at("angle_of_fall"), cell(f->fall, 2)) << range;
    EXPECT_EQ(row.at("max_height"), cell(f->max_height, 0)) << range;
    EXPECT_EQ(row.at("drag"), "1938");
    EXPECT_EQ(row.at("atmosphere"), "British");
  }
  // A fractional range keeps its fraction in the cell.
  EXPECT_EQ(t.rows.back().at("range"), "36123.5");
}

TEST(RangeTableRows, AFittedGunMeetsItsPublishedRowAndBestChoosesFromTheRows) {
  // The US 16-inch gun's 1935 table at 39,600 yards: its elevation, angle of
  // fall and time of flight (tests/published_range_tables.h).
  const Args gun = {"--trajectory", "--diameter", "16", "--weight", "2100", "--muzzle-velocity", "2600",
                    "--fit-range", "39600", "--fit-elevation", "45.248", "--fit-fall", "55.9", "--fit-time", "94.6",
                    "--range", "37000,39600"};
  // The drag function is added here, not put in gun, so that the same fit can also be run with the
  // default function.
  const CsvTable best = Csv(Join(gun, {"--drag", "best"}));
  ASSERT_EQ(best.rows.size(), 2u);
  EXPECT_EQ(best.rows[0].at("drag"), "KD1");
  // No --drag is given, so this run uses the default function, KD8, fitted to the same published
  // row.
  const CsvTable kd8 = Csv(gun);
  EXPECT_EQ(kd8.rows[0].at("drag"), "KD8");
  // One published row of three figures is met as closely as the drag
  // function's shape allows: the best function within the validation's 0.3
  // degree, KD8 (whose shape does not follow this shell's drag) within 0.7
  // (docs/trajectory.md).
  EXPECT_NEAR(std::stod(best.rows[1].at("elevation")), 45.248, 0.3);
  EXPECT_NEAR(std::stod(kd8.rows[1].at("elevation")), 45.248, 0.7);
  // The elevation alone is met exactly, whatever the function.
  const CsvTable elevation = Csv({"--trajectory", "--diameter", "16", "--weight", "2100", "--muzzle-velocity", "2600",
                                  "--fit-range", "39600", "--fit-elevation", "45.248", "--range", "39600"});
  // One form factor is fitted to one figure, so the elevation is met, and 45.248 prints as 45.25
  // at 2 places.
  EXPECT_EQ(elevation.rows.at(0).at("elevation"), "45.25");
}

// --- The immune zone ---------------------------------------------------------------

struct ZoneCase {
  std::string what;
  // Points into Guns(), which outlives the cases.
  const Gun* gun;
  // Pairs of option and value only: BothResist walks the list two words at a time, so a flag
  // without a value would shift the rest.
  Args target;      // target angle, inclination, slope
  // Thicknesses in inches, kept as text because they go straight into the options.
  std::string belt, deck;
  std::string zone;  // what --immune-zone must find
};

// The ranges every 10 yards from 100 at which both plates resist, from rows
// given by range.
std::vector<bool> BothResist(const ZoneCase& c, double maximum, std::vector<double>& ranges,
                             std::vector<double>& velocity) {
  // The end is brought down to a multiple of 10, so it falls on a step and not beyond the maximum,
  // which would be a fault. A maximum of 38456.7 would give 100:38450:10, which is 3836 ranges.
  const std::string scan = "100:" + Whole(std::floor(maximum / 10) * 10) + ":10";
  std::vector<std::vector<bool>> resists;
  // The belt goes first and the deck second, which fixes the meaning of resists[0] and resists[1]
  // below.
  for (const bool deck : {false, true}) {
    Args args = Join(c.gun->args, {"--plate", deck ? c.deck : c.belt, "--range", scan, "--columns",
                                   "range,striking_velocity,verdict"});
    // The target angle goes to both plates; the other options go only to the plate they belong to,
    // because nbl-table refuses a deck slope on a belt and a belt inclination on a deck. With
    // angle 60, inclination 10 and slope -5, the belt gets 60 and 10, the deck 60 and -5.
    for (std::size_t k = 0; k < c.target.size(); k += 2) {
      // The belt's options on the belt, the deck's on the deck.
      if ((c.target[k] == "--deck-slope") != deck && c.target[k] != "--target-angle") continue;
      args.push_back(c.target[k]);
      args.push_back(c.target[k + 1]);
    }
    if (deck) args = Join(args, {"--armour", "deck"});
    const CsvTable t = Csv(args);
    std::vector<bool> v;
    // Cleared on each pass, so the caller receives the deck's lists. They serve for both plates:
    // the gun and the ranges scanned are the same, so index k means the same range in each pass.
    ranges.clear();
    velocity.clear();
    for (const CsvRow& row : t.rows) {
      ranges.push_back(std::stod(row.at("range")));
      velocity.push_back(std::stod(row.at("striking_velocity")));
      const std::string& verdict = row.at("verdict");
      // A verdict of outside-model counts as resisting. It arises on a deck at short range, where
      // the shell strikes at a grazing angle; counting it as a failure would cut the near end off
      // the zone.
      v.push_back(verdict == "none" || verdict == "outside-model");
    }
    resists.push_back(v);
  }
  std::vector<bool> both(ranges.size());
  for (std::size_t k = 0; k < both.size(); ++k) both[k] = resists[0][k] && resists[1][k];
  return both;
}

TEST(ImmuneZone, TheEdgesAgreeWithAScanOfTheVerdictsEvery10Yards) {
  const std::vector<Gun>& g = Guns();
  const std::vector<ZoneCase> cases = {
      {"16-inch on 14-inch belt, 7-inch deck, beam on", &g[0], {}, "14", "7", "zone"},
      {"16-inch, belt too thin", &g[0], {}, "12", "5", "none"},
      {"16-inch at 60 degrees on an inclined belt, sloped deck", &g[0],
       {"--target-angle", "60", "--belt-inclination", "10", "--deck-slope", "-5"}, "13", "6", "zone"},
      {"15-inch on a 13-inch belt, 6-inch deck", &g[1], {}, "13", "6", "zone"},
      {"8-inch on a 6-inch belt and 3-inch deck, deck holds to the maximum", &g[2], {}, "6", "3", "zone"},
      {"8-inch, deck too thin", &g[2], {}, "6", "0.5", "none"},
  };
  bool rising = false;
  for (const ZoneCase& c : cases) {
    // The default form factor of 1.0 is right here because no case uses the 6-inch gun.
    const double maximum = MaximumRange(*c.gun);
    // The zone search takes both plates and all the target's options in one run, while the scan
    // needs a separate run for each plate.
    Args zone_args = Join(c.gun->args, {"--immune-zone", "--belt", c.belt, "--deck", c.deck});
    zone_args = Join(zone_args, c.target);
    const CsvTable zone = Csv(zone_args);
    ASSERT_EQ(zone.rows.size(), 1u) << c.what;
    const CsvRow& z = zone.rows[0];
    EXPECT_EQ(z.at("zone"), c.zone) << c.what;
    std::vector<double> ranges, velocity;
    const std::vector<bool> both = BothResist(c, maximum, ranges, velocity);
    // The spans of the fine scan.
    std::vector<std::pair<double, double>> spans;
    for (std::size_t k = 0; k < both.size(); ++k) {
      if (!both[k]) continue;
      // A resisting range after one that does not resist opens a new span, and the next line
      // stretches the latest span to it. If only 110, 120 and 140 resist, the spans are 110 to 120
      // and 140 to 140.
      if (k == 0 || !both[k - 1]) spans.emplace_back(ranges[k], ranges[k]);
      spans.back().second = ranges[k];
    }
    if (z.at("zone") == "none") {
      // Even a single resisting range in the scan contradicts a verdict of none.
      EXPECT_TRUE(spans.empty()) << c.what << ": the scan finds " << spans.size() << " spans";
      EXPECT_EQ(z.at("inner_edge"), "") << c.what;
    } else if (z.at("zone") == "zone") {
      ASSERT_EQ(spans.size(), 1u) << c.what;
      const double inner = std::stod(z.at("inner_edge"));
      const double outer = std::stod(z.at("outer_edge"));
      // The true edge lies between the last range that fails and the first that resists, so the
      // scan's step of 10 yards is the greatest difference allowed.
      EXPECT_LE(std::fabs(inner - spans[0].first), 10.0) << c.what;
      // The last range scanned finely is within 10 yards of the maximum.
      EXPECT_LE(std::fabs(outer - spans[0].second), z.at("to_maximum") == "yes" ? 10.5 : 10.0) << c.what;
      // The width is checked against the edges as printed, so the row agrees with itself.
      EXPECT_EQ(std::stod(z.at("width")), std::round(outer - inner)) << c.what;
      // The zone reaches the nearest range when the very first range scanned, 100 yards, already
      // resists.
      EXPECT_EQ(z.at("from_nearest"), spans[0].first == ranges.front() ? "yes" : "no") << c.what;
      EXPECT_EQ(z.at("to_maximum"), spans[0].second == ranges.back() ? "yes" : "no") << c.what;
    }
    // A 16-inch shell slows and then speeds up again near its maximum range:
    // the scans cross the turn.
    const auto slowest = std::min_element(velocity.begin(), velocity.end());
    // The velocities are in order of range, so the last belongs to the farthest. It must exceed
    // the slowest by more than 20 ft/sec, so that a difference in rounding does not count as a
    // turn.
    if (slowest != velocity.end() && velocity.back() > *slowest + 20.0) rising = true;
  }
  // One case with such a turn is enough; without it the search would not have been tested where
  // velocity rises again with range.
  EXPECT_TRUE(rising);
}

TEST(ImmuneZone, OneRowForEachGunAndTargetAngleInEitherUnits) {
  const CsvTable t = Csv(Join(Guns()[0].args, {"--immune-zone", "--belt", "14,16", "--deck", "7", "--target-angle",
                                               "60,90"}));
  // The angle changes fastest: the rows are belt 14 at 60 and 90 degrees, then belt 16 at 60 and
  // 90. Rows 0 and 2 therefore differ only in the belt.
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[0].at("belt"), "14");
  EXPECT_EQ(t.rows[1].at("target_angle"), "90");
  EXPECT_EQ(t.rows[3].at("belt"), "16");
  // A thicker belt resists from nearer.
  EXPECT_LT(std::stod(t.rows[2].at("inner_edge")), std::stod(t.rows[0].at("inner_edge")));
  // 2700 pounds to 8 digits (1224.69940 kg): the same gun as used.
  const CsvTable metric =
      Csv({"--units", "metric", "--diameter", "406.4", "--weight", "1224.6994", "--cap", "10", "--cap-type", "1",
           "--muzzle-velocity", "762", "--immune-zone", "--belt", "355.6", "--deck", "177.8", "--target-angle", "60"});
  ASSERT_EQ(metric.rows.size(), 1u);
  // Yards x 0.9144 are metres. The margin of 1 metre leaves room for the rounding of both printed
  // edges; the plates are the same, 14 and 7 inches being 355.6 and 177.8 mm.
  EXPECT_NEAR(std::stod(metric.rows[0].at("inner_edge_m")), std::stod(t.rows[0].at("inner_edge")) * 0.9144, 1.0);
  EXPECT_NEAR(std::stod(metric.rows[0].at("outer_edge_m")), std::stod(t.rows[0].at("outer_edge")) * 0.9144, 1.0);
  EXPECT_EQ(metric.rows[0].at("belt_mm"), "355.60");
}

// --- Impacts files and threads ------------------------------------------------------

TEST(ByRange, ImpactsFilesGiveEveryInputAsAColumnAndReadATableBack) {
  // An empty cell means the option is not given, and a quoted cell holds a list, such as the two
  // fitted ranges. The header mixes cap-type and muzzle_velocity, so names with hyphens and with
  // underscores are both read.
  const std::string file =
      "name,diameter,weight,cap,cap-type,plate,muzzle_velocity,range,armour,target_angle,drag,fit_range,"
      "fit_elevation\n"
      "belt,16,2700,10,1,13.5,2500,20000,,70,,,\n"
      "deck,16,2700,10,1,6,2500,30000,deck,,,,\n"
      "fitted,16,2700,10,1,13.5,2500,20000,,,KD1,\"15000,30000\",\"8.5,23.7\"\n";
  const CsvTable t = Csv({"--impacts", "guns.csv"}, file);
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].at("target_angle"), "70");
  EXPECT_EQ(t.rows[1].at("armour"), "deck");
  EXPECT_EQ(t.rows[2].at("drag"), "KD1");
  // The same rows from the options.
  const CsvTable belt = Csv(Join(Guns()[0].args, {"--plate", "13.5", "--range", "20000", "--target-angle", "70"}));
  const CsvTable fitted = Csv(Join(Guns()[0].args, {"--plate", "13.5", "--range", "20000", "--drag", "KD1",
                                                    "--fit-range", "15000,30000", "--fit-elevation", "8.5,23.7"}));
  // Walks the columns of the run by options, so columns that only the impacts table has, such as
  // name, are not compared.
  for (const std::string& column : belt.header) {
    EXPECT_EQ(t.rows[0].at(column), belt.rows.at(0).at(column)) << column;
    EXPECT_EQ(t.rows[2].at(column), fitted.rows.at(0).at(column)) << column;
  }
  // A table read back as impacts gives its rows again.
  const TableResult out = RunTableHere(Join(Guns()[0].args, {"--plate", "13.5", "--range", "10000:30000:10000"}));
  ASSERT_EQ(out.status, 0) << out.err;
  // The first table's output, results included, is the second run's input. The result columns must
  // not disturb the reading of the inputs.
  const TableResult back = RunTableHere({"--impacts", "guns.csv"}, out.out);
  EXPECT_EQ(back.err, "");
  // Compares the whole text, so header, order of rows and every digit must survive the round trip.
  EXPECT_EQ(back.out, out.out);
}

TEST(ByRange, TheSameTableOnOneThreadAndOnMany) {
  // Two plates at 121 ranges each make 242 rows, enough to be shared among 8 threads.
  const Args args = Join(Guns()[1].args, {"--plate", "11,13", "--armour", "deck", "--range", "5000:35000:250"});
  const TableResult one = RunTableHere(Join(args, {"--jobs", "1"}));
  const TableResult many = RunTableHere(Join(args, {"--jobs", "8"}));
  ASSERT_EQ(one.status, 0) << one.err;
  // Compares the output as a whole, so rows written in the order the threads finish would fail
  // even if each row were right.
  EXPECT_EQ(one.out, many.out);
  // Three belts, two decks and seven target angles make 42 zones.
  const Args zone = Join(Guns()[0].args, {"--immune-zone", "--belt", "13,14,15", "--deck", "6,7", "--target-angle",
                                          "45:135:15"});
  EXPECT_EQ(RunTableHere(Join(zone, {"--jobs", "1"})).out, RunTableHere(Join(zone, {"--jobs", "6"})).out);
}

TEST(ByRange, KeepGoingWritesARangeBeyondTheMaximumAsAFaultyRow) {
  const TableResult r =
      RunTableHere(Join(Guns()[0].args, {"--plate", "13", "--range", "30000,50000", "--keep-going"}));
  // Csv() cannot be used here: the run succeeds but also reports its faulty row on standard error.
  ASSERT_EQ(r.status, 0) << r.err;
  const CsvTable t = ReadCsv(r.out);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].at("fault"), "");
  EXPECT_EQ(t.rows[1].at("verdict"), "fault");
  // rfind with position 0 tests for a prefix. The message goes on with the maximum range, which is
  // left out so that this test does not depend on the figure.
  EXPECT_EQ(t.rows[1].at("fault").rfind("--range 50000: beyond the gun's maximum range, ", 0), 0u)
      << t.rows[1].at("fault");
  // The faulty row still shows its inputs, so a reader can tell which range and gun it came from.
  EXPECT_EQ(t.rows[1].at("range"), "50000");
  EXPECT_EQ(t.rows[1].at("muzzle_velocity"), "2500");
  EXPECT_NE(r.err.find("1 of 2 rows is a fault"), std::string::npos) << r.err;
}

// --- Faults ---------------------------------------------------------------------------

struct FaultCase {
  Args args;
  // Without the leading program name and the final newline, which the loop below adds.
  std::string message;
};

TEST(ByRangeFaults, EachInNblTablesWordsWithStatus2AndNothingOnStandardOutput) {
  // Most cases give no --plate either, yet expect only the fault under test. The order in which
  // nbl-table checks its options is therefore part of what is tested.
  const Args gun = {"--diameter", "16", "--weight", "2700"};
  const Args metric = {"--units", "metric", "--diameter", "406.4", "--weight", "1224.6994"};
  const Args mv = {"--muzzle-velocity", "2500"};
  // The message gives the maximum rounded down, so the figure it names is itself within the gun's
  // reach.
  const std::string maximum = Whole(std::floor(MaximumRange(Guns()[0])));
  // Converted first and then rounded down; converting the whole yards instead could come out a
  // metre short.
  const std::string maximum_m = Whole(std::floor(MaximumRange(Guns()[0]) * 0.9144));
  // Values are chosen to pass earlier limits and meet one fault. A muzzle velocity of 3600 is
  // below KD8's 4965.9, but the shell still has 3550 ft/sec at 1000 yards, above the model's 3500.
  // A belt of 120 inches exceeds 6 calibers of 16 inches, which is 96.
  const std::vector<FaultCase> cases = {
      {Join(gun, {"--muzzle-velocity", "0", "--range", "1000"}),
       "--muzzle-velocity 0: legal is above 0 and no faster than the drag function covers at the muzzle"},
      {Join(gun, {"--muzzle-velocity", "5000", "--range", "1000"}),
       "--muzzle-velocity 5000: legal is above 0 and at most 4965.9 ft/sec, the fastest the drag function KD8 "
       "covers at the muzzle"},
      {Join(gun, {"--muzzle-velocity", "3100", "--drag", "KD6", "--range", "1000"}),
       "--muzzle-velocity 3100: legal is above 0 and at most 3047.2 ft/sec, the fastest the drag function KD6 "
       "covers at the muzzle"},
      {Join(metric, {"--muzzle-velocity", "1600", "--range", "1000"}),
       "--muzzle-velocity 1600 m/s: legal is above 0 and at most 1513.6 m/s, the fastest the drag function KD8 "
       "covers at the muzzle"},
      {Join(Join(gun, mv), {"--range", "0"}), "--range 0: legal is above 0, up to the gun's maximum range"},
      {Join(Join(gun, mv), {"--range", "5000,60000"}),
       "--range 60000: beyond the gun's maximum range, " + maximum + " yards (at 46.86 degrees of elevation)"},
      {Join(metric, {"--muzzle-velocity", "762", "--range", "50000"}),
       "--range 50000 m: beyond the gun's maximum range, " + maximum_m + " m (at 46.86 degrees of elevation)"},
      {Join(Join(gun, mv), {"--drag", "KD9", "--range", "1000"}),
       "--drag KD9: legal is KD1, KD2, KD6, KD7, KD8, 1938, 1940 or best (did you mean KD1, KD2, KD6, KD7 or "
       "KD8?)"},
      {Join(Join(gun, mv), {"--drag", "1983", "--range", "1000"}),
       "--drag 1983: legal is KD1, KD2, KD6, KD7, KD8, 1938, 1940 or best (did you mean 1938?)"},
      {Join(Join(gun, mv), {"--atmosphere", "icoa", "--range", "1000"}),
       "--atmosphere icoa: legal is US, British or ICAO (did you mean ICAO?)"},
      {Join(Join(gun, mv), {"--armour", "turret", "--range", "1000"}), "--armour turret: legal is belt or deck"},
      {Join(Join(gun, mv), {"--form-factor", "0", "--range", "1000"}), "--form-factor 0: legal is above 0"},
      {Join(Join(gun, mv), {"--form-factor", "-1.5", "--range", "1000"}), "--form-factor -1.5: legal is above 0"},
      {Join(Join(gun, mv), {"--fit-range", "1000", "--fit-elevation", "60", "--range", "1000"}),
       "--fit-elevation 60 at --fit-range 1000: no form factor from 0.3 to 3 meets this published row"},
      {Join(Join(gun, mv), {"--fit-range", "20000,30000", "--fit-elevation", "12", "--range", "1000"}),
       "--fit-elevation: 1 value where --fit-range has 2 (one for each published row)"},
      {Join(Join(gun, mv), {"--fit-range", "20000", "--fit-fall", "90", "--range", "1000"}),
       "--fit-fall 90: legal is above 0 and below 90"},
      {Join(Join(gun, mv), {"--fit-range", "20000", "--range", "1000"}),
       "--fit-range without --fit-elevation: a published range needs its elevation, time of flight or angle of "
       "fall"},
      {Join(Join(gun, mv), {"--fit-time", "30", "--range", "1000"}),
       "--fit-time without --fit-range: a published figure goes with its range"},
      {Join(Join(gun, mv), {"--form-factor", "1", "--fit-range", "20000", "--fit-elevation", "12", "--range", "1000"}),
       "--form-factor with --fit-range: the form factor is fitted to the published rows"},
      {Join(Join(gun, mv), {"--drag", "best", "--range", "1000"}),
       "--drag best without --fit-range: best is the drag function that fits the published rows best"},
      {Join(Join(gun, mv), {"--belt-inclination", "-91", "--range", "1000"}),
       "--belt-inclination -91: legal is -90 to 90"},
      {Join(Join(gun, mv), {"--target-angle", "181", "--range", "1000"}), "--target-angle 181: legal is 0 to 180"},
      {Join(Join(gun, mv), {"--armour", "deck", "--deck-slope", "95", "--range", "1000"}),
       "--deck-slope 95: legal is -90 to 90"},
      {Join(Join(gun, mv), {"--deck-slope", "5", "--range", "1000"}),
       "--deck-slope without --armour deck: the slope is a deck's"},
      {Join(Join(gun, mv), {"--armour", "deck", "--belt-inclination", "5", "--range", "1000"}),
       "--belt-inclination with --armour deck: the inclination is a belt's (a deck has a slope)"},
      {Join(gun, {"--range", "1000"}),
       "--range without --muzzle-velocity: the gun's trajectory needs its muzzle velocity"},
      {Join(gun, mv), "--muzzle-velocity without --range: it applies to a row given by range"},
      {Join(Join(gun, mv), {"--range", "1000", "--velocity", "1800"}),
       "--range with --velocity: the range gives the striking velocity"},
      {Join(Join(gun, mv), {"--range", "1000", "--obliquity", "30"}),
       "--range with --obliquity: the range gives the obliquity, from the angle of fall and the armour"},
      {Join(gun, {"--muzzle-velocity", "3600", "--range", "1000"}),
       "--range 1000: the striking velocity there, 3550 ft/sec, is beyond the model's (legal is whole, 1 to "
       "3500)"},
      {Join(Join(gun, mv), {"--range", "1000", "--belt", "12"}),
       "--belt without --immune-zone: the belt's and the deck's thickness are for the immune zone (a row given by "
       "range strikes --plate, on the armour of --armour)"},
      {Join(Join(gun, mv), {"--trajectory", "--range", "1000", "--plate", "3"}),
       "--trajectory with --plate: a range table is the gun's alone (its diameter, weight, muzzle velocity, drag, "
       "atmosphere and form factor, at each --range)"},
      {Join(gun, {"--trajectory", "--range", "1000"}), "--trajectory needs --muzzle-velocity and --range (the ranges "
                                                      "of the table)"},
      {Join(Join(gun, mv), {"--immune-zone", "--belt", "12"}), "--immune-zone needs --muzzle-velocity, --belt and "
                                                               "--deck"},
      {Join(Join(gun, mv), {"--immune-zone", "--belt", "12", "--deck", "5", "--range", "1000"}),
       "--immune-zone with --range: the zone is found over every range, on the belt (--belt) and the deck (--deck), "
       "from the trajectory"},
      {Join(Join(gun, mv), {"--immune-zone", "--belt", "120", "--deck", "5"}),
       "--belt 120: legal is .001 to 6 calibers as T/D rounded to 3 places (the thickness is rounded to 3 places; 6 "
       "calibers is taken as D x 5.99999); the diameter is 16 inches"},
      {Join(Join(gun, mv), {"--immune-zone", "--trajectory"}), "--immune-zone with --trajectory: give one of them"},
  };
  for (const FaultCase& c : cases) {
    const TableResult r = RunTableHere(c.args);
    // The command line is joined only to label a failure, since all the cases share the same
    // checks.
    std::string call;
    for (const std::string& a : c.args) call += a + " ";
    EXPECT_EQ(r.status, 2) << call;
    EXPECT_EQ(r.out, "") << call;
    // The whole of standard error must match, so a second message after the expected one fails as
    // well.
    EXPECT_EQ(r.err, "nbl-table: " + c.message + "\n") << call;
  }
}

}  // namespace
}  // namespace nbl::table
