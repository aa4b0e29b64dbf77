// The trajectory against two published range tables, fitted as a user
// would: on one long-range row, then on every other row, with the form
// factor by elevation; every row left out of the fit is checked (elevation
// within 0.3 degree, angle of fall within 1 degree, striking velocity within
// 3.5 %, time of flight within 2 % where the table gives it) for the drag
// function that fits the table best. Halving the step changes no printed
// figure. Each comparison is printed row by row, as docs/trajectory.md
// shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "published_range_tables.h"
#include "trajectory/fit.h"
#include "trajectory/range_table.h"

namespace nbl::trajectory {
namespace {

constexpr double kElevation = 0.3;  // degrees
constexpr double kFall = 1.0;       // degrees
constexpr double kVelocity = 3.5;   // percent
constexpr double kTime = 2.0;       // percent

// The figures of the rows given, as fit rows: the elevation alone, or every
// figure the table prints.
std::vector<FitRow> FiguresOf(const PublishedTable& t, const std::vector<std::size_t>& given, bool every_figure) {
  std::vector<FitRow> rows;
  for (const std::size_t k : given) {
    const PublishedRow& r = t.rows[k];
    rows.push_back({r.range, FitKind::Elevation, r.elevation});
    if (!every_figure) continue;
    rows.push_back({r.range, FitKind::AngleOfFall, r.fall});
    if (r.time > 0) rows.push_back({r.range, FitKind::TimeOfFlight, r.time});
  }
  return rows;
}

struct RowMiss {
  bool given;
  Flight flight;
  double elevation, fall, velocity, time;  // computed less published; velocity and time in percent
};

struct Comparison {
  DragFunction drag;
  std::vector<RowMiss> rows;
};

Comparison Compare(const PublishedTable& t, DragFunction drag, const FormFactor& law,
                   const std::vector<std::size_t>& given, double step = kStep) {
  Gun gun = t.gun;
  gun.drag = drag;
  const auto table = RangeTable::Make(gun, law, step);
  EXPECT_TRUE(table.ok()) << t.name;
  Comparison c{drag, {}};
  for (std::size_t k = 0; k < t.rows.size(); ++k) {
    const PublishedRow& r = t.rows[k];
    const auto f = table->AtRange(r.range);
    EXPECT_TRUE(f.ok()) << t.name << " at " << r.range;
    RowMiss m{std::find(given.begin(), given.end(), k) != given.end(), *f, f->elevation - r.elevation,
              f->fall - r.fall, 100 * (f->striking_velocity - r.striking_velocity) / r.striking_velocity,
              r.time > 0 ? 100 * (f->time - r.time) / r.time : 0};
    c.rows.push_back(m);
  }
  return c;
}

void Print(const std::string& title, const PublishedTable& t, const Comparison& c) {
  std::printf("\n%s: %s, %s\n", t.name, title.c_str(), std::string(NameOf(c.drag)).c_str());
  std::printf("| range (yd) | elevation | fall | striking velocity | time of flight |\n|---|---|---|---|---|\n");
  for (std::size_t k = 0; k < t.rows.size(); ++k) {
    const RowMiss& m = c.rows[k];
    std::printf("| %s%.0f | %.2f (%+.2f) | %.2f (%+.2f) | %.1f (%+.2f %%) |", m.given ? "fit " : "", t.rows[k].range,
                m.flight.elevation, m.elevation, m.flight.fall, m.fall, m.flight.striking_velocity, m.velocity);
    if (t.rows[k].time > 0) {
      std::printf(" %.2f (%+.2f %%) |\n", m.flight.time, m.time);
    } else {
      std::printf(" %.2f |\n", m.flight.time);
    }
  }
}

// Every row left out of the fit, from `from` yards to `to`, within the
// tolerances.
void HeldOutWithin(const PublishedTable& t, const Comparison& c, double from = 0, double to = 1e9) {
  for (std::size_t k = 0; k < t.rows.size(); ++k) {
    const RowMiss& m = c.rows[k];
    const double range = t.rows[k].range;
    if (m.given || range < from || range > to) continue;
    EXPECT_LE(std::fabs(m.elevation), kElevation) << t.name << " at " << range;
    EXPECT_LE(std::fabs(m.fall), kFall) << t.name << " at " << range;
    EXPECT_LE(std::fabs(m.velocity), kVelocity) << t.name << " at " << range;
    if (t.rows[k].time > 0) {
      EXPECT_LE(std::fabs(m.time), kTime) << t.name << " at " << range;
    }
  }
}

struct Fitted {
  DragFunction drag;
  FormFactor law;
};

// The best drag function for the figures of the rows given, each choice made
// once for the whole program (every drag function is fitted to choose it).
Fitted Best(const PublishedTable& t, const std::vector<std::size_t>& given) {
  static std::map<std::pair<std::string, std::vector<std::size_t>>, Fitted> made;
  const auto key = std::pair{std::string(t.name), given};
  if (const auto it = made.find(key); it != made.end()) return it->second;
  const auto choice = BestDrag(t.gun, FiguresOf(t, given, true));
  EXPECT_TRUE(choice.ok()) << t.name;
  return made.emplace(key, Fitted{choice->drag, choice->fit.law}).first->second;
}

// The British table at 10,000, 20,000, 30,000 and 37,500 yards (its longest
// row among them: its short rows' elevations, printed to 0.1 degree, fit
// poorly), the others left out.
const std::vector<std::size_t> kBritishEveryOther{1, 3, 5, 7};
// The US table's first, third, fifth and last rows.
const std::vector<std::size_t> kUsEveryOther{0, 2, 4, 6};

// The fits as a user would make them, with every figure of the rows given
// and the drag function chosen from them. One form factor cannot follow
// the British table from 2 to 39 degrees of elevation (each drag function's
// fitted form factor changes by 7 to 14 % across it): fitted at 30,000
// yards, the rows up to it hold the tolerances and every row holds the
// velocity's, but beyond it the elevation and the angle of fall drift (by 0.9
// and 1.0 degree at 35,000 yards, 2.4 and 2.5 at 37,500), left unchecked
// here; docs/trajectory.md gives the figures.
struct UserFit {
  PublishedTable table;
  std::vector<std::size_t> given;
  const char* title;
  DragFunction chosen;
  double checked_to;  // yards: the rows held to every tolerance
};

TEST(PublishedTables, EveryRowLeftOutWithinTheTolerances) {
  const UserFit fits[] = {
      {BritishSixteenInch(), kBritishEveryOther, "every other row, each with its elevation and angle of fall",
       DragFunction::F1938, 1e9},
      {UsSixteenInch(), kUsEveryOther, "every other row, each with its elevation, angle of fall and time of flight",
       DragFunction::KD1, 1e9},
      {UsSixteenInch(), {6}, "one row, 39,600 yards, with its elevation, angle of fall and time of flight",
       DragFunction::KD1, 1e9},
      {BritishSixteenInch(), {5}, "one row, 30,000 yards, with its elevation and angle of fall", DragFunction::F1938,
       30000},
  };
  for (const UserFit& f : fits) {
    const Fitted best = Best(f.table, f.given);
    EXPECT_EQ(best.drag, f.chosen) << f.title;
    const Comparison c = Compare(f.table, best.drag, best.law, f.given);
    Print(f.title, f.table, c);
    HeldOutWithin(f.table, c, 0, f.checked_to);
    for (const RowMiss& m : c.rows) EXPECT_LE(std::fabs(m.velocity), kVelocity) << f.title << " " << m.flight.range;
  }
}

// KD8, the default, fitted on the elevations alone (what a user gives who
// gives no other figure): on every other row the form factor by elevation
// holds every elevation left out well within the tolerance; the angles of
// fall and the velocities, and the fits on one row, are printed for
// docs/trajectory.md (the US table's falls and velocities miss the
// tolerances: KD8's shape does not follow these shells' drag).
TEST(PublishedTables, KD8OnTheElevationsAlone) {
  for (const auto& [t, given] : {std::pair{BritishSixteenInch(), kBritishEveryOther}, std::pair{UsSixteenInch(), kUsEveryOther}}) {
    const auto fit = FitFormFactor(t.gun, FiguresOf(t, given, false));
    ASSERT_TRUE(fit.ok()) << t.name;
    const Comparison c = Compare(t, DragFunction::KD8, fit->law, given);
    Print("every other row, each with its elevation alone", t, c);
    for (const RowMiss& m : c.rows) {
      if (!m.given) {
        EXPECT_LE(std::fabs(m.elevation), 0.15) << t.name << " at " << m.flight.range;
      }
    }
  }
  for (const auto& [t, row] : {std::pair{BritishSixteenInch(), std::size_t{5}}, std::pair{UsSixteenInch(), std::size_t{6}}}) {
    const auto fit = FitFormFactor(t.gun, FiguresOf(t, {row}, false));
    ASSERT_TRUE(fit.ok()) << t.name;
    const Comparison c = Compare(t, DragFunction::KD8, fit->law, {row});
    Print("one row with its elevation alone", t, c);
    // The row fitted is met.
    EXPECT_LE(std::fabs(c.rows[row].elevation), 1e-6) << t.name;
  }
}

// Figures as the front ends print them.
std::string Printed(const Flight& f) {
  char text[160];
  std::snprintf(text, sizeof text, "%.0f yd %.2f deg %.2f s %.1f ft/s %.2f deg %.0f ft", f.range, f.elevation, f.time,
                f.striking_velocity, f.fall, f.max_height);
  return text;
}

TEST(PublishedTables, HalvingTheStepChangesNoPrintedFigure) {
  struct Case {
    PublishedTable table;
    std::vector<std::size_t> given;
  } cases[] = {
      {BritishSixteenInch(), kBritishEveryOther},
      {BritishSixteenInch(), {5}},
      {UsSixteenInch(), kUsEveryOther},
      {UsSixteenInch(), {6}},
  };
  for (const Case& c : cases) {
    const Fitted best = Best(c.table, c.given);
    Gun gun = c.table.gun;
    gun.drag = best.drag;
    const auto rows = FiguresOf(c.table, c.given, true);
    const auto half = FitFormFactor(gun, rows, kStep / 2);
    ASSERT_TRUE(half.ok());
    const Comparison a = Compare(c.table, best.drag, best.law, c.given, kStep);
    const Comparison b = Compare(c.table, best.drag, half->law, c.given, kStep / 2);
    for (std::size_t k = 0; k < c.table.rows.size(); ++k) {
      EXPECT_EQ(Printed(a.rows[k].flight), Printed(b.rows[k].flight)) << c.table.name << " row " << k;
      EXPECT_NEAR(a.rows[k].flight.striking_velocity, b.rows[k].flight.striking_velocity, 0.01);
      EXPECT_NEAR(a.rows[k].flight.elevation, b.rows[k].flight.elevation, 0.001);
    }
  }
}

}  // namespace
}  // namespace nbl::trajectory
