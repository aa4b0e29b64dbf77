// The spans where a verdict of range holds, and the immune zone, against a
// fine scan every 10 yards: verdicts with no span, one, several, on curves
// that turn, and zones single, split and none.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "trajectory/obliquity.h"
#include "trajectory/range_table.h"
#include "trajectory/zone.h"

namespace nbl::trajectory {
namespace {

using Verdict = std::function<bool(double)>;

bool Inside(const std::vector<RangeSpan>& spans, double r) {
  for (const RangeSpan& s : spans) {
    if (r >= s.from && r <= s.to) return true;
  }
  return false;
}

// The spans agree with the verdict at every 10 yards of the scan but within
// the resolution of a span's end; each end holds, and the verdict fails
// within the resolution beyond it (unless it is an end of the scan).
void AgreesWithAFineScan(const Verdict& holds, const std::vector<RangeSpan>& spans, const Scan& scan,
                         const std::string& what) {
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const RangeSpan& s = spans[k];
    EXPECT_LE(s.from, s.to) << what;
    if (k > 0) {
      EXPECT_GT(s.from, spans[k - 1].to) << what;
    }
    EXPECT_TRUE(holds(s.from)) << what << ": span from " << s.from;
    EXPECT_TRUE(holds(s.to)) << what << ": span to " << s.to;
    if (s.from > scan.from) {
      EXPECT_FALSE(holds(s.from - scan.resolution)) << what << ": before " << s.from;
    }
    if (s.to < scan.to) {
      EXPECT_FALSE(holds(s.to + scan.resolution)) << what << ": after " << s.to;
    }
  }
  for (double r = scan.from; r <= scan.to; r += 10) {
    if (holds(r) == Inside(spans, r)) continue;
    bool near_an_end = false;
    for (const RangeSpan& s : spans) {
      near_an_end = near_an_end || std::fabs(r - s.from) < scan.resolution || std::fabs(r - s.to) < scan.resolution;
    }
    // A change between two scanned ranges and the bisection's bracket.
    EXPECT_TRUE(near_an_end) << what << ": at " << r << " the verdict is " << holds(r);
  }
}

const Scan kScan{5000, 40000, 100, 10};

TEST(Where, SpansOfSimpleVerdicts) {
  struct Case {
    const char* name;
    Verdict holds;
    std::size_t spans;
  } cases[] = {
      {"never", [](double) { return false; }, 0},
      {"always", [](double) { return true; }, 1},
      {"one span", [](double r) { return r >= 12345 && r <= 23456; }, 1},
      {"from the start", [](double r) { return r < 17777.7; }, 1},
      {"to the end", [](double r) { return r > 31234; }, 1},
      {"three spans", [](double r) { return (r > 5000 && r < 7000) || (r >= 9000.5 && r <= 9800) || r > 30000; }, 3},
      {"at the last range only", [](double r) { return r > 39995; }, 1},
  };
  for (const Case& c : cases) {
    const auto spans = Where(c.holds, kScan);
    EXPECT_EQ(spans.size(), c.spans) << c.name;
    AgreesWithAFineScan(c.holds, spans, kScan, c.name);
  }
  EXPECT_EQ(Where([](double) { return true; }, kScan), (std::vector<RangeSpan>{{5000, 40000}}));
  // "from the start" holds at the first range but not the second bracket's.
  const auto start = Where([](double r) { return r < 17777.7; }, kScan);
  EXPECT_EQ(start[0].from, 5000);
  EXPECT_LE(17777.7 - start[0].to, 10);
}

TEST(Where, EachRangeIsAskedOnce) {
  std::multiset<double> asked;
  const auto spans = WhereEach(
      [&](double r) {
        asked.insert(r);
        return (r > 12000 ? 1u : 0u) | (r > 12003 && r < 30000 ? 2u : 0u);
      },
      2, kScan);
  for (const double r : asked) EXPECT_EQ(asked.count(r), 1u) << r;
  EXPECT_EQ(spans.size(), 2u);
  // 351 scanned ranges and a few bisections for each of three changes.
  EXPECT_LT(asked.size(), 351u + 3 * 5);
}

// A 16-inch shell near its greatest range: its striking velocity falls to
// a least value and rises again.
const RangeTable& Sixteen() {
  static const RangeTable table = *RangeTable::Make({16, 2100, 2600, DragFunction::KD1, Atmosphere::US},
                                                   *FormFactor::Constant(0.61));
  return table;
}

TEST(Where, ACurveThatTurns) {
  const RangeTable& t = Sixteen();
  const Scan scan{5000, t.maximum().range, 100, 10};
  // The velocity's least value, and a threshold a little above it.
  double least = 1e9, at = 0;
  for (double r = scan.from; r <= scan.to; r += 10) {
    const double v = t.AtRange(r)->striking_velocity;
    if (v < least) least = v, at = r;
  }
  ASSERT_GT(at, 25000);
  ASSERT_LT(at, scan.to - 2000);
  const Verdict slow = [&](double r) { return t.AtRange(r)->striking_velocity < least + 20; };
  const auto spans = Where(slow, scan);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_LT(spans[0].from, at);
  EXPECT_GT(spans[0].to, at);
  EXPECT_LT(spans[0].to, scan.to);
  AgreesWithAFineScan(slow, spans, scan, "slow");
  // And the other way: fast at both ends, two spans.
  const Verdict fast = [&](double r) { return !slow(r); };
  const auto both_ends = Where(fast, scan);
  ASSERT_EQ(both_ends.size(), 2u);
  AgreesWithAFineScan(fast, both_ends, scan, "fast");
}

// Belt and deck verdicts from the 16-inch shell's flight: the belt resists
// where the velocity along its normal is below a threshold, the deck
// likewise. Toys, not the model; they move as the model's verdicts move.
struct ZoneCase {
  const char* name;
  std::function<bool(const Flight&)> belt, deck;
  enum { Single, None, Split } expect;
};

double Normal(const Flight& f, const Result<Strike>& s) {
  return f.striking_velocity * std::cos(s->obliquity * 3.14159265358979323846 / 180);
}

TEST(ImmuneZone, AgainstAFineScanOfEachVerdict) {
  const RangeTable& t = Sixteen();
  const Scan scan{5000, t.maximum().range, 100, 10};
  const auto belt_normal = [](const Flight& f) { return Normal(f, OnBelt(f.fall, 90, 0, 80)); };
  const auto deck_normal = [](const Flight& f) { return Normal(f, OnDeck(f.fall, 90, 0, 80)); };
  const ZoneCase cases[] = {
      {"a zone", [&](const Flight& f) { return belt_normal(f) < 1300; },
       [&](const Flight& f) { return deck_normal(f) < 900; }, ZoneCase::Single},
      {"the belt never resists", [&](const Flight& f) { return belt_normal(f) < 500; },
       [&](const Flight& f) { return deck_normal(f) < 900; }, ZoneCase::None},
      {"the deck fails before the belt holds", [&](const Flight& f) { return belt_normal(f) < 1000; },
       [&](const Flight& f) { return deck_normal(f) < 700; }, ZoneCase::None},
      {"the belt perforated again as the shell speeds up",
       [&](const Flight& f) { return f.striking_velocity < 1470; }, [](const Flight&) { return true; },
       ZoneCase::Single},
      {"a zone split by the rising velocity",
       [&](const Flight& f) { return f.striking_velocity < 1470 || f.fall > 52; }, [](const Flight&) { return true; },
       ZoneCase::Split},
      {"everything resists", [](const Flight&) { return true; }, [](const Flight&) { return true; },
       ZoneCase::Single},
  };
  for (const ZoneCase& c : cases) {
    const Verdict belt = [&](double r) { return c.belt(*t.AtRange(r)); };
    const Verdict deck = [&](double r) { return c.deck(*t.AtRange(r)); };
    const Verdict both = [&](double r) { return belt(r) && deck(r); };
    const ImmuneZone z = FindImmuneZone([&](double r) { return ZoneVerdicts{belt(r), deck(r)}; }, scan);
    AgreesWithAFineScan(belt, z.belt, scan, std::string(c.name) + ", belt");
    AgreesWithAFineScan(deck, z.deck, scan, std::string(c.name) + ", deck");
    AgreesWithAFineScan(both, z.both, scan, std::string(c.name) + ", both");
    switch (c.expect) {
      case ZoneCase::Single:
        ASSERT_TRUE(z.single) << c.name;
        EXPECT_EQ(z.inner, z.both[0].from);
        EXPECT_EQ(z.outer, z.both[0].to);
        EXPECT_EQ(z.width, z.outer - z.inner);
        break;
      case ZoneCase::None:
        EXPECT_FALSE(z.single) << c.name;
        EXPECT_TRUE(z.both.empty()) << c.name;
        break;
      case ZoneCase::Split:
        EXPECT_FALSE(z.single) << c.name;
        EXPECT_EQ(z.both.size(), 2u) << c.name;
        break;
    }
  }
}

TEST(ImmuneZone, TheUsualZoneFromTheBeltsEdgeToTheDecks) {
  const RangeTable& t = Sixteen();
  const Scan scan{5000, t.maximum().range, 100, 10};
  const auto verdicts = [&](double r) {
    const Flight f = *t.AtRange(r);
    return ZoneVerdicts{Normal(f, OnBelt(f.fall, 90, 0, 80)) < 1300, Normal(f, OnDeck(f.fall, 90, 0, 80)) < 900};
  };
  const ImmuneZone z = FindImmuneZone(verdicts, scan);
  ASSERT_TRUE(z.single);
  // The belt resists from the inner edge on, the deck up to the outer edge.
  ASSERT_EQ(z.belt.size(), 1u);
  ASSERT_EQ(z.deck.size(), 1u);
  EXPECT_EQ(z.inner, z.belt[0].from);
  EXPECT_EQ(z.belt[0].to, scan.to);
  EXPECT_EQ(z.deck[0].from, scan.from);
  EXPECT_EQ(z.outer, z.deck[0].to);
  EXPECT_GT(z.width, 1000);
  EXPECT_FALSE(z.from_start);
  EXPECT_FALSE(z.to_end);
  // Everything resisting reaches both ends of the scan.
  const ImmuneZone all = FindImmuneZone([](double) { return ZoneVerdicts{true, true}; }, scan);
  EXPECT_TRUE(all.single && all.from_start && all.to_end);
  EXPECT_EQ(all.width, scan.to - scan.from);
}

}  // namespace
}  // namespace nbl::trajectory
