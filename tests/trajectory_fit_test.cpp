// The form factor fitted to published rows: figures made by a flight of a
// known form factor give it back; several rows make a law the range table
// meets row by row; the faults of rows; and the choice of drag function.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "trajectory/fit.h"
#include "trajectory/range_table.h"

namespace nbl::trajectory {
namespace {

const Gun kBritish{16, 2048, 2525, DragFunction::KD8, Atmosphere::British};
const Gun kUs{16, 2100, 2600, DragFunction::KD8, Atmosphere::US};
const Gun kSix{6, 105, 2800, DragFunction::KD6, Atmosphere::ICAO};

FitRow Row(double range, FitKind kind, double value) { return {range, kind, value}; }

// The figures of a flight as published rows of each kind.
std::vector<FitRow> RowsOf(const Flight& f) {
  return {Row(f.range, FitKind::Elevation, f.elevation), Row(f.range, FitKind::TimeOfFlight, f.time),
          Row(f.range, FitKind::AngleOfFall, f.fall)};
}

TEST(Fit, EachKindOfFigureGivesBackTheFormFactorThatMadeIt) {
  struct Case {
    Gun gun;
    double form_factor, elevation;
  } cases[] = {
      {kBritish, 0.87, 20}, {kBritish, 1.3, 42}, {kUs, 0.61, 8}, {kSix, 2.2, 30}, {kSix, 0.45, 3},
  };
  for (const Case& c : cases) {
    const auto flown = Fly(c.gun, c.form_factor, c.elevation);
    ASSERT_TRUE(flown.ok());
    for (const FitRow& row : RowsOf(*flown)) {
      const auto fit = FitFormFactor(c.gun, std::span(&row, 1));
      ASSERT_TRUE(fit.ok()) << c.form_factor << " kind " << static_cast<int>(row.kind);
      ASSERT_EQ(fit->rows.size(), 1u);
      EXPECT_NEAR(fit->rows[0].form_factor, c.form_factor, 1e-5 * c.form_factor)
          << c.form_factor << " at " << c.elevation << " kind " << static_cast<int>(row.kind);
      EXPECT_NEAR(fit->rows[0].elevation, c.elevation, 1e-4);
      EXPECT_TRUE(fit->law.constant());
      EXPECT_EQ(fit->law.At(0), fit->rows[0].form_factor);
    }
  }
}

// Rows of each kind from flights of different form factors: the law holds
// each at its elevation, and the range table made with it meets every row.
TEST(Fit, TheRangeTableOfTheFitMeetsEveryRow) {
  const double truth[][2] = {{8, 0.9}, {18, 0.95}, {30, 1.0}, {41, 1.08}};  // elevation, form factor
  std::vector<FitRow> rows;
  std::vector<Flight> flights;
  for (int k = 0; k < 4; ++k) {
    flights.push_back(*Fly(kBritish, truth[k][1], truth[k][0]));
    const auto all = RowsOf(flights.back());
    rows.push_back(all[static_cast<std::size_t>(k % 3)]);  // elevation, time, fall, elevation
  }
  const auto fit = FitFormFactor(kBritish, rows);
  ASSERT_TRUE(fit.ok());
  ASSERT_EQ(fit->law.points().size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(fit->law.points()[static_cast<std::size_t>(k)].elevation, truth[k][0], 1e-4);
    EXPECT_NEAR(fit->law.points()[static_cast<std::size_t>(k)].form_factor, truth[k][1], 1e-5);
  }
  const auto table = RangeTable::Make(kBritish, fit->law);
  ASSERT_TRUE(table.ok());
  for (int k = 0; k < 4; ++k) {
    const Flight& f = flights[static_cast<std::size_t>(k)];
    const auto at = table->AtRange(f.range);
    ASSERT_TRUE(at.ok());
    EXPECT_NEAR(at->elevation, f.elevation, 1e-4) << k;
    EXPECT_NEAR(at->time, f.time, 1e-4) << k;
    EXPECT_NEAR(at->fall, f.fall, 1e-4) << k;
  }
  // Rows given in any order make the same law.
  std::vector<FitRow> reversed(rows.rbegin(), rows.rend());
  EXPECT_EQ(FitFormFactor(kBritish, reversed)->law, fit->law);
}

// The figures of one range are one published row: one point, at the
// geometric mean of their form factors, where that mean reaches the range.
TEST(Fit, SeveralFiguresOfOneRangeAreOnePoint) {
  const Flight f = *Fly(kUs, 1.0, 30);
  // An angle of fall a little steeper than the flight's own asks more drag.
  const FitRow rows[] = {Row(f.range, FitKind::Elevation, f.elevation), Row(f.range, FitKind::AngleOfFall, f.fall + 0.5)};
  const auto fit = FitFormFactor(kUs, rows);
  ASSERT_TRUE(fit.ok());
  ASSERT_EQ(fit->rows.size(), 2u);
  EXPECT_NEAR(fit->rows[0].form_factor, 1.0, 1e-5);
  EXPECT_GT(fit->rows[1].form_factor, 1.005);
  ASSERT_EQ(fit->law.points().size(), 1u);
  const FormFactorPoint& p = fit->law.points()[0];
  EXPECT_NEAR(p.form_factor, std::sqrt(fit->rows[0].form_factor * fit->rows[1].form_factor), 1e-12);
  EXPECT_NEAR(Fly(kUs, p.form_factor, p.elevation)->range, f.range, 1e-3);
  EXPECT_GT(p.elevation, f.elevation);
}

TEST(Fit, AFigureNoFormFactorOfTheBandMeets) {
  const Flight f = *Fly(kBritish, 1.0, 25);
  struct Case {
    FitRow row;
    const char* why;
  } cases[] = {
      {Row(f.range * 1.6, FitKind::Elevation, 25), "farther than the least drag carries"},
      {Row(f.range * 0.3, FitKind::Elevation, 25), "shorter than the most drag holds it to"},
      {Row(f.range, FitKind::TimeOfFlight, f.time * 0.6), "sooner than any"},
      {Row(f.range, FitKind::TimeOfFlight, f.time * 2), "later than any low-branch flight"},
      {Row(f.range, FitKind::AngleOfFall, f.fall * 0.4), "flatter than any"},
      {Row(f.range, FitKind::AngleOfFall, 80), "steeper than any low-branch flight"},
      {Row(80000, FitKind::TimeOfFlight, 100), "beyond the maximum of every form factor"},
  };
  for (const Case& c : cases) {
    const FitRow rows[] = {Row(10000, FitKind::Elevation, 5.1), c.row};
    const auto fit = FitFormFactor(kBritish, rows);
    ASSERT_FALSE(fit.ok()) << c.why;
    EXPECT_EQ(fit.fault().kind, FaultKind::FitRowUnreachable) << c.why;
    EXPECT_EQ(fit.fault().row, 1) << c.why;
    EXPECT_EQ(fit.fault().value, c.row.value) << c.why;
    EXPECT_EQ(fit.fault().low, kLeastFormFactor);
    EXPECT_EQ(fit.fault().high, kMostFormFactor);
  }
}

TEST(Fit, FaultsOfTheRowsThemselves) {
  struct Case {
    std::vector<FitRow> rows;
    FaultKind kind;
    int row, other_row;
  } cases[] = {
      {{}, FaultKind::NoFitRows, -1, -1},
      {{Row(20000, FitKind::Elevation, 12.5), Row(0, FitKind::Elevation, 5)}, FaultKind::RangeNotPositive, 1, -1},
      {{Row(-5, FitKind::TimeOfFlight, 5)}, FaultKind::RangeNotPositive, 0, -1},
      {{Row(20000, FitKind::Elevation, 0)}, FaultKind::FitValueOutOfRange, 0, -1},
      {{Row(20000, FitKind::Elevation, 90)}, FaultKind::FitValueOutOfRange, 0, -1},
      {{Row(20000, FitKind::AngleOfFall, -3)}, FaultKind::FitValueOutOfRange, 0, -1},
      {{Row(20000, FitKind::AngleOfFall, 95)}, FaultKind::FitValueOutOfRange, 0, -1},
      {{Row(20000, FitKind::TimeOfFlight, 0)}, FaultKind::FitValueOutOfRange, 0, -1},
      {{Row(20000, FitKind::Elevation, 12.5), Row(30000, FitKind::Elevation, 23.7), Row(20000, FitKind::Elevation, 12.6)},
       FaultKind::FitFigureRepeated, 0, 2},
      {{Row(20000, FitKind::Elevation, 12.5), Row(21000, FitKind::Elevation, 12.5)},
       FaultKind::FitRowsAtOneElevation, 0, 1},
  };
  for (const Case& c : cases) {
    const auto fit = FitFormFactor(kBritish, c.rows);
    ASSERT_FALSE(fit.ok()) << static_cast<int>(c.kind);
    EXPECT_EQ(fit.fault().kind, c.kind);
    EXPECT_EQ(fit.fault().row, c.row) << static_cast<int>(c.kind);
    EXPECT_EQ(fit.fault().other_row, c.other_row) << static_cast<int>(c.kind);
  }
  const FitRow fine = Row(20000, FitKind::Elevation, 12.5);
  const auto bad_gun = FitFormFactor({16, 2048, 0}, std::span(&fine, 1));
  ASSERT_FALSE(bad_gun.ok());
  EXPECT_EQ(bad_gun.fault().kind, FaultKind::MuzzleVelocityNotPositive);
  const auto values = FitFormFactor(kBritish, std::vector<FitRow>{Row(20000, FitKind::TimeOfFlight, -1)});
  EXPECT_EQ(values.fault().low, 0.0);
  EXPECT_EQ(values.fault().high, kUnbounded);
}

// At the greatest muzzle velocity KD8 covers, a steep flight's Mach number
// leaves the table on the way up: the fit ends with that fault, whatever
// the figure.
TEST(Fit, AFlightsFaultEndsTheFit) {
  const Gun fast{16, 2048, GreatestMuzzleVelocity(DragFunction::KD8), DragFunction::KD8, Atmosphere::US};
  for (const FitRow& row : {Row(60000, FitKind::Elevation, 60), Row(60000, FitKind::AngleOfFall, 70),
                            Row(60000, FitKind::TimeOfFlight, 150)}) {
    const auto fit = FitFormFactor(fast, std::span(&row, 1));
    ASSERT_FALSE(fit.ok()) << static_cast<int>(row.kind);
    EXPECT_EQ(fit.fault().kind, FaultKind::MachAboveTable) << static_cast<int>(row.kind);
  }
}

// Figures made by one drag function with one form factor agree with each
// other under that function alone: it is the one chosen.
TEST(BestDrag, TheFunctionThatMadeTheFiguresIsChosen) {
  for (const DragFunction truth : {DragFunction::KD1, DragFunction::F1938, DragFunction::KD7}) {
    Gun gun = kUs;
    gun.drag = truth;
    std::vector<FitRow> rows;
    for (const double e : {12.0, 28.0, 40.0}) {
      const Flight f = *Fly(gun, 0.8, e);
      rows.push_back(Row(f.range, FitKind::Elevation, f.elevation));
      rows.push_back(Row(f.range, FitKind::AngleOfFall, f.fall));
    }
    gun.drag = DragFunction::KD8;  // not read
    const auto choice = BestDrag(gun, rows);
    ASSERT_TRUE(choice.ok()) << NameOf(truth);
    EXPECT_EQ(choice->drag, truth);
    const auto truth_score = choice->spread[static_cast<std::size_t>(truth)];
    ASSERT_TRUE(truth_score.has_value());
    EXPECT_LT(*truth_score, 1e-5);
    for (std::size_t k = 0; k < kDragFunctionCount; ++k) {
      if (DragFunctions()[k] != truth && choice->spread[k]) {
        EXPECT_GT(*choice->spread[k], 10 * *truth_score) << k;
      }
    }
    EXPECT_NEAR(choice->fit.law.At(30), 0.8, 1e-5);
  }
}

TEST(BestDrag, OneFigureTellsNothingAndTheDefaultStands) {
  const FitRow row = Row(30000, FitKind::Elevation, 23.7);
  const auto choice = BestDrag(kBritish, std::span(&row, 1));
  ASSERT_TRUE(choice.ok());
  EXPECT_EQ(choice->drag, DragFunction::KD8);
  for (const auto& score : choice->spread) {
    ASSERT_TRUE(score.has_value());
    EXPECT_EQ(*score, 0.0);
  }
}

// Rows of one figure each: the spread of their form factors over the rows.
TEST(BestDrag, WithOneFigureARowTheSpreadAcrossTheRows) {
  const FitRow rows[] = {Row(10000, FitKind::Elevation, 5.1), Row(30000, FitKind::Elevation, 23.7)};
  const auto choice = BestDrag(kBritish, rows);
  ASSERT_TRUE(choice.ok());
  for (std::size_t k = 0; k < kDragFunctionCount; ++k) {
    Gun gun = kBritish;
    gun.drag = DragFunctions()[k];
    const auto fit = FitFormFactor(gun, rows);
    ASSERT_TRUE(fit.ok());
    EXPECT_NEAR(*choice->spread[k], std::fabs(std::log(fit->rows[1].form_factor / fit->rows[0].form_factor)), 1e-12);
    EXPECT_GE(*choice->spread[k], *choice->spread[static_cast<std::size_t>(choice->drag)]);
  }
}

TEST(BestDrag, AFunctionThatCannotFlyTheGunIsPassedOver) {
  // 3,100 ft/sec is above what KD6 covers (3,047).
  const Gun fast{16, 2048, 3100, DragFunction::KD8, Atmosphere::US};
  std::vector<FitRow> rows;
  for (const double e : {10.0, 30.0}) {
    const Flight f = *Fly({16, 2048, 3100, DragFunction::KD7, Atmosphere::US}, 1.0, e);
    rows.push_back(Row(f.range, FitKind::Elevation, f.elevation));
    rows.push_back(Row(f.range, FitKind::TimeOfFlight, f.time));
  }
  const auto choice = BestDrag(fast, rows);
  ASSERT_TRUE(choice.ok());
  EXPECT_EQ(choice->drag, DragFunction::KD7);
  EXPECT_FALSE(choice->spread[static_cast<std::size_t>(DragFunction::KD6)].has_value());
}

TEST(BestDrag, FaultsOfTheRowsComeAtOnce) {
  const FitRow rows[] = {Row(0, FitKind::Elevation, 10)};
  const auto choice = BestDrag(kBritish, rows);
  ASSERT_FALSE(choice.ok());
  EXPECT_EQ(choice.fault().kind, FaultKind::RangeNotPositive);
  // A row no function meets: the default function's fault.
  const FitRow far[] = {Row(90000, FitKind::Elevation, 20)};
  const auto none = BestDrag(kBritish, far);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.fault().kind, FaultKind::FitRowUnreachable);
}

}  // namespace
}  // namespace nbl::trajectory
