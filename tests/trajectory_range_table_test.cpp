// The range table: a range's figures against a flight at the elevation the
// table gives, the low branch, the maximum, the faults, the bends of a
// fitted form factor, the cache of tables, and two threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "trajectory/range_table.h"

namespace nbl::trajectory {
namespace {

struct Case {
  const char* name;
  Gun gun;
  FormFactor law;
};

FormFactor Constant(double i) { return *FormFactor::Constant(i); }

std::vector<Case> Cases() {
  return {
      {"16-inch, British air", {16, 2048, 2525, DragFunction::KD8, Atmosphere::British}, FormFactor()},
      {"16-inch, KD1", {16, 2100, 2600, DragFunction::KD1, Atmosphere::US}, Constant(0.61)},
      {"6-inch, ICAO, KD6", {6, 105, 2800, DragFunction::KD6, Atmosphere::ICAO}, Constant(1.1)},
      {"5-inch, KD2", {5, 55, 2600, DragFunction::KD2, Atmosphere::US}, Constant(1.3)},
      {"3-inch, KD7, subsonic at long range", {3, 13, 1800, DragFunction::KD7, Atmosphere::US}, FormFactor()},
      {"37 mm, KD8", {1.457, 1.6, 2900, DragFunction::KD8, Atmosphere::US}, FormFactor()},
      {"18.1-inch, 1940", {18.1, 3219, 2559, DragFunction::F1940, Atmosphere::US}, FormFactor()},
      {"16-inch, fitted by elevation",
       {16, 2048, 2525, DragFunction::KD8, Atmosphere::British},
       FormFactor::ByElevation({{5.1, 0.92}, {12.5, 0.95}, {23.7, 0.965}, {39.2, 1.0}})},
      // The range falls towards the last point, flown with no step's flight
      // after it, and rises again past it to a higher top.
      {"16-inch, a form factor rising steeply to its last point",
       {16, 2048, 2525, DragFunction::KD8, Atmosphere::British},
       FormFactor::ByElevation({{12.5, 0.9}, {23.7, 1.1}, {32.4, 1.0}, {39.4, 1.2}})},
  };
}

// Every figure read from the table is a flight's at the elevation the table
// gives, to far less than the front ends print (whole yards, 0.01 s, 0.1
// ft/sec, 0.01 degree, whole feet).
TEST(RangeTable, ARangesFiguresAreTheFlightsAtItsElevation) {
  for (const Case& c : Cases()) {
    const auto table = RangeTable::Make(c.gun, c.law);
    ASSERT_TRUE(table.ok()) << c.name;
    const double top = table->maximum().range;
    for (int k = 1; k <= 1500; ++k) {
      const double range = top * (k / 1500.0);
      const auto read = table->AtRange(range);
      ASSERT_TRUE(read.ok()) << c.name << " at " << range;
      EXPECT_EQ(read->range, range);
      const auto flown = Fly(c.gun, c.law, read->elevation);
      ASSERT_TRUE(flown.ok());
      EXPECT_NEAR(flown->range, range, 0.01) << c.name << " at " << range;
      EXPECT_NEAR(read->time, flown->time, 1e-4) << c.name << " at " << range;
      EXPECT_NEAR(read->striking_velocity, flown->striking_velocity, 0.01) << c.name << " at " << range;
      EXPECT_NEAR(read->fall, flown->fall, 1e-4) << c.name << " at " << range;
      EXPECT_NEAR(read->max_height, flown->max_height, 0.01) << c.name << " at " << range;
      EXPECT_EQ(read->form_factor, c.law.At(read->elevation));
    }
  }
}

TEST(RangeTable, TheMaximumIsAFlightAndNoElevationNearItGoesFarther) {
  for (const Case& c : Cases()) {
    const auto table = RangeTable::Make(c.gun, c.law);
    ASSERT_TRUE(table.ok()) << c.name;
    const Flight& top = table->maximum();
    const auto again = Fly(c.gun, c.law, top.elevation);
    EXPECT_EQ(again->range, top.range) << c.name;
    for (const double off : {-1.0, -0.1, -0.01, 0.01, 0.1, 1.0}) {
      EXPECT_LE(Fly(c.gun, c.law, top.elevation + off)->range, top.range + 1e-4) << c.name << " " << off;
    }
    for (double e = 1; e < 90; e += 1) EXPECT_LE(Fly(c.gun, c.law, e)->range, top.range) << c.name << " at " << e;
    // The maximum's own range reads back its flight.
    const auto at = table->AtRange(top.range);
    ASSERT_TRUE(at.ok()) << c.name;
    EXPECT_EQ(at->elevation, top.elevation) << c.name;
    EXPECT_EQ(at->striking_velocity, top.striking_velocity) << c.name;
  }
}

// A form factor that rises steeply with the elevation makes the range rise,
// fall and rise again: a range of the dip is reached first at a higher
// elevation than its nearer neighbours suggest, and the low branch is the
// least elevation that reaches it.
TEST(RangeTable, TheLowBranchIsTheLeastElevationThatReachesTheRange) {
  const Gun gun{16, 2048, 2525, DragFunction::KD8, Atmosphere::British};
  const FormFactor law = FormFactor::ByElevation({{12.5, 0.9}, {23.7, 1.1}, {32.4, 1.0}, {39.2, 1.2}});
  const auto table = RangeTable::Make(gun, law);
  ASSERT_TRUE(table.ok());
  // The local top near 34.5 degrees, below the maximum near 47.
  double local = 0;
  for (double e = 30; e <= 39; e += 0.01) local = std::max(local, Fly(gun, law, e)->range);
  ASSERT_LT(local + 100, table->maximum().range);
  for (const double range : {20000.0, 30000.0, local - 50, local + 50, local + 300, table->maximum().range - 1}) {
    const auto at = table->AtRange(range);
    ASSERT_TRUE(at.ok()) << range;
    for (double e = 0.05; e < at->elevation - 0.02; e += 0.05) {
      ASSERT_LT(Fly(gun, law, e)->range, range) << range << " reached at " << e << " below " << at->elevation;
    }
    EXPECT_NEAR(Fly(gun, law, at->elevation)->range, range, 0.01) << range;
  }
  EXPECT_GT(table->AtRange(local + 50)->elevation, 40.0);
}

TEST(RangeTable, EachBendOfTheFormFactorIsAFlightOfTheTable) {
  const Gun gun{16, 2048, 2525, DragFunction::KD8, Atmosphere::British};
  const FormFactor law = FormFactor::ByElevation({{5.1, 0.92}, {12.5, 0.95}, {23.7, 0.965}, {39.2, 1.0}});
  const auto table = RangeTable::Make(gun, law);
  ASSERT_TRUE(table.ok());
  const auto flights = table->flights();
  for (const FormFactorPoint& p : law.points()) {
    bool found = false;
    for (const Flight& f : flights) found = found || f.elevation == p.elevation;
    EXPECT_TRUE(found) << p.elevation;
    // Its range reads back its elevation and form factor exactly.
    const auto at = table->AtRange(Fly(gun, law, p.elevation)->range);
    EXPECT_NEAR(at->elevation, p.elevation, 1e-9);
    EXPECT_NEAR(at->form_factor, p.form_factor, 1e-9);
  }
  EXPECT_EQ(flights.front().elevation, 0.0);
  for (std::size_t k = 1; k < flights.size(); ++k) EXPECT_LT(flights[k - 1].elevation, flights[k].elevation);
}

TEST(RangeTable, RangeFaults) {
  const auto table = RangeTable::Make({16, 2048, 2525, DragFunction::KD8, Atmosphere::British}, FormFactor());
  ASSERT_TRUE(table.ok());
  for (const double bad : {0.0, -1.0, -0.0, std::nan("")}) {
    const auto at = table->AtRange(bad);
    ASSERT_FALSE(at.ok()) << bad;
    EXPECT_EQ(at.fault().kind, FaultKind::RangeNotPositive);
  }
  const Flight& top = table->maximum();
  for (const double beyond : {std::nextafter(top.range, 1e9), top.range + 1, 1e9, HUGE_VAL}) {
    const auto at = table->AtRange(beyond);
    ASSERT_FALSE(at.ok()) << beyond;
    EXPECT_EQ(at.fault().kind, FaultKind::RangeBeyondMaximum);
    EXPECT_EQ(at.fault().value, beyond);
    EXPECT_EQ(at.fault().high, top.range);
    EXPECT_EQ(at.fault().elevation, top.elevation);
  }
  EXPECT_TRUE(table->AtRange(1e-6).ok());
  EXPECT_LT(table->AtRange(1e-6)->elevation, 1e-6);
}

TEST(RangeTable, AGunsFaultIsTheTables) {
  const auto table = RangeTable::Make({16, 2048, 0, DragFunction::KD8, Atmosphere::US}, FormFactor());
  ASSERT_FALSE(table.ok());
  EXPECT_EQ(table.fault().kind, FaultKind::MuzzleVelocityNotPositive);
  const auto fast = RangeTable::Make({16, 2048, 3100, DragFunction::KD6, Atmosphere::US}, FormFactor());
  ASSERT_FALSE(fast.ok());
  EXPECT_EQ(fast.fault().kind, FaultKind::MuzzleVelocityAboveTable);
}

TEST(RangeTables, AGunsTableIsMadeOnceAndTheLeastRecentlyUsedGoes) {
  RangeTables tables(2);
  const Gun a{16, 2048, 2525, DragFunction::KD8, Atmosphere::British};
  Gun b = a;
  b.muzzle_velocity = 2500;
  Gun c = a;
  c.drag = DragFunction::KD1;
  const auto first = tables.For(a, FormFactor());
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(tables.For(a, FormFactor())->get(), first->get());
  EXPECT_EQ(tables.made(), 1u);
  // Another form factor, another table.
  EXPECT_NE(tables.For(a, Constant(0.9))->get(), first->get());
  EXPECT_EQ(tables.made(), 2u);
  EXPECT_EQ(tables.For(a, FormFactor())->get(), first->get());  // a used again: 0.9 is the older
  tables.For(b, FormFactor());                                   // 0.9 goes
  EXPECT_EQ(tables.made(), 3u);
  EXPECT_EQ(tables.For(a, FormFactor())->get(), first->get());
  tables.For(a, Constant(0.9));
  EXPECT_EQ(tables.made(), 4u);
  // A table outlives its cache's eviction of it.
  const double kept = first.value()->maximum().range;
  tables.For(c, FormFactor());
  tables.For(b, FormFactor());
  EXPECT_EQ(first.value()->maximum().range, kept);
  // A faulty gun is not kept.
  Gun bad = a;
  bad.muzzle_velocity = -1;
  EXPECT_FALSE(tables.For(bad, FormFactor()).ok());
}

// Two threads make tables and read ranges at once; each sees what one thread
// alone sees (and ThreadSanitizer sees no race).
TEST(RangeTable, TwoThreadsAtOnce) {
  const auto cases = Cases();
  std::vector<std::vector<double>> alone(cases.size()), together(cases.size());
  auto work = [&](std::size_t k, std::vector<double>& out) {
    const auto table = RangeTable::Make(cases[k].gun, cases[k].law);
    for (int r = 1; r <= 50; ++r) {
      const auto at = table->AtRange(table->maximum().range * (r / 50.0));
      out.push_back(at->elevation);
      out.push_back(at->striking_velocity);
    }
  };
  for (std::size_t k = 0; k < cases.size(); ++k) work(k, alone[k]);
  std::thread other([&] {
    for (std::size_t k = 0; k < cases.size(); k += 2) work(k, together[k]);
  });
  for (std::size_t k = 1; k < cases.size(); k += 2) work(k, together[k]);
  other.join();
  for (std::size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(alone[k], together[k]) << cases[k].name;
}

}  // namespace
}  // namespace nbl::trajectory
