// Soak: a few thousand whole sessions from fixed seeds, in-process, under the
// fuzz target's checks (fuzz/session_checks.h): no printed infinity or NaN, a
// run state inside the entry rules after every pass, every session over within
// its keys by the final No (status 0) or the end of its input (status 1).
// Half the sessions are random bytes; the other half a simulated user who
// answers every prompt with a value at or near an edge of that field's range.
// Also replays the fuzz seeds and every input the fuzzer ever broke a check with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/session_checks.h"
#include "input/derivations.h"
#include "input/fields.h"

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::input;
using namespace nbl::app;

namespace nbl::check {
namespace {

namespace fs = std::filesystem;

constexpr int kByteSessions = 2000;
constexpr int kUserSessions = 2000;
constexpr std::string_view kAnotherRun = ">>>>**** ANOTHER RUN (Y or N)? ";

// mt19937 gives the same numbers everywhere; the distributions of <random> need
// not, so draws are made from its raw output.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : gen_(seed) {}
  std::uint32_t Below(std::uint32_t n) { return gen_() % n; }
  bool Chance(std::uint32_t percent) { return Below(100) < percent; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<std::uint32_t>(N))];
  }
  char Pick(std::initializer_list<char> items) {
    return items.begin()[Below(static_cast<std::uint32_t>(items.size()))];
  }

 private:
  std::mt19937 gen_;
};

// --- Random bytes ------------------------------------------------------------------

// Mostly the keys that move a session on, so that it gets past the
// introduction and through several passes; now and then any byte at all.
std::string RandomKeys(Draw& d) {
  static constexpr char kKeys[] = {'y', 'n', 'Y', 'N', '\n', '\n', '\n', '\n', '\n', '0', '1',
                                   '2', '3', '5', '8', '9', '.', '-', 'e', ' ', '\r', 'x'};
  const std::uint32_t size = 20 + d.Below(1200);
  std::string keys;
  for (std::uint32_t i = 0; i < size; ++i) {
    keys += d.Chance(5) ? static_cast<char>(d.Below(256)) : d.Pick(kKeys);
  }
  return keys;
}

// --- The simulated user ----------------------------------------------------------------

// Where a field's legal range has its edges, and how near to them to go.
struct FieldEdges {
  const Field* field;
  std::vector<double> edges;
  int zero_percent = 0;  // share of plain "0" entries (a hood that leaves room for a cap)
};

std::vector<FieldEdges> AllFieldEdges() {
  return {
      {&kDiameter, {0, 0.001, 3, 16, 1e6}},
      {&kWeight, {0, 0.00001, 1, 15, 2000}},
      {&kThickness, {}},  // from the diameter on the screen
      {&kQuality, {0, 0.001, 1, 3}},
      {&kElongation, {10, 25}},
      {&kObliquity, {0, 30, 45, 50, 55, 60, 65, 70, 75, 80}},
      {&kWindscreen, {0, 5.1, 25}},
      {&kWindscreenMultiplier, {0, 0.001, 1, 100}},
      {&kHood, {0, 0.1, 5.2, 50}, 60},
      {&kCapWeight, {0, 13.9, 20, 50}},
      {&kCapNumber, {0, 1, 2, 3}},
      {&kDecapping, {0.0301, 0.0805, 0.25}},
      {&kShatterMultiplier, {0, 0.001, 1, 100}},
      {&kShatterNormal, {0, 0.33, 0.528, 0.66, 1}},
      {&kIntactMultiplier, {0, 0.001, 1, 100}},
      {&kEdgeDrop, {0, -12, -99.999, -100, -1000}},
      {&kEdgeMultiplier, {0.1, 1, 2}},
      {&kUserNbl, {0, 1, 1500, 3500}},
      {&kVelocity, {0, 1, 1500, 3500}},
  };
}

// Entries that every field must survive.
constexpr const char* kOddEntries[] = {
    "",     "x",      "-0",    ".",      "-",      "1e38",  "3.4e38", "1e39", "-1e38",
    "1e-45", "1e-39", "   7 ", "2.5E1",  "7 inches", "0x10", "nan",    "inf",  "99999999999"};

// One entry for the field: ENTER, an odd entry, or an edge of its range moved
// by less than, about and more than half of its last rounded place.
std::string EntryNear(Draw& d, const FieldEdges& f, std::vector<double> edges) {
  if (d.Chance(20)) return "";
  if (d.Chance(8)) return d.Pick(kOddEntries);
  if (f.zero_percent > 0 && d.Chance(static_cast<std::uint32_t>(f.zero_percent))) return "0";
  const double unit = f.field->places == kWhole ? 1.0 : std::pow(10.0, -f.field->places);
  static constexpr double kShifts[] = {-1.2, -0.6, -0.5, -0.4, 0, 0, 0, 0.4, 0.5, 0.6, 1.2};
  const double edge = edges[d.Below(static_cast<std::uint32_t>(edges.size()))];
  // Weights below a pound keep two more places.
  const double step = f.field == &kWeight && edge < 1 ? unit / 100 : unit;
  char text[48];
  std::snprintf(text, sizeof text, "%.9g", edge + d.Pick(kShifts) * step);
  return text;
}

// Answers what the program asks, as the last bytes of its output show it: a
// numeric prompt with an entry, a question or a pause with a key (now and then
// a key a question drops first). Declines another run after its passes, or
// stops typing after its keys.
class SimulatedUser : public CheckedConsole {
 public:
  SimulatedUser(std::uint32_t seed, int passes, std::size_t key_budget)
      : CheckedConsole({}), draw_(seed), passes_(passes), key_budget_(key_budget),
        fields_(AllFieldEdges()) {}

  bool declined() const { return declined_; }

 protected:
  bool MoreKeys(std::string& keys) override {
    if (keys.size() >= key_budget_) return false;
    const std::string& t = tail();
    for (const FieldEdges& f : fields_) {
      if (t.ends_with(f.field->prompt)) {
        keys += EntryNear(draw_, f, f.field == &kThickness ? ThicknessEdges(t) : f.edges) + "\n";
        return true;
      }
    }
    if (t.ends_with(kAnotherRun)) {
      declined_ = ++asked_ >= passes_;
      keys += declined_ ? draw_.Pick({'n', 'N'}) : draw_.Pick({'y', 'Y'});
      return true;
    }
    static constexpr char kAnswers[] = {'y', 'n', 'Y', 'N', 'y', 'n', '\n', 'q', '\x1b'};
    keys += draw_.Pick(kAnswers);
    return true;
  }

 private:
  // The plate's edges, 0.001 and 6 calibers, in inches of the diameter in
  // force, read from the line "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS =".
  static std::vector<double> ThicknessEdges(const std::string& tail) {
    constexpr std::string_view kMaximum = "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS =";
    const std::size_t at = tail.rfind(kMaximum);
    double d = 3;
    if (at != std::string::npos) d = std::atof(tail.c_str() + at + kMaximum.size()) / 6;
    return {0, 0.001 * d, 0.1 * d, d, 5.99999 * d, 6 * d, 7 * d};
  }

  Draw draw_;
  int passes_;
  int asked_ = 0;
  std::size_t key_budget_;
  bool declined_ = false;
  std::vector<FieldEdges> fields_;
};

// --- The soak ------------------------------------------------------------------------------

TEST(Soak, RandomKeySessions) {
  int finished = 0;
  int passes = 0;
  for (int seed = 1; seed <= kByteSessions; ++seed) {
    Draw d(static_cast<std::uint32_t>(seed));
    const std::string keys = RandomKeys(d);
    const SessionResult r = RunCheckedKeys(keys);
    ASSERT_EQ(r.breach, "") << "seed " << seed;
    ASSERT_TRUE(r.end == SessionEnd::Finished || r.end == SessionEnd::InputEnded) << "seed " << seed;
    finished += r.end == SessionEnd::Finished;
    passes += r.passes;
  }
  // The key mix does get sessions through passes and to their final No.
  EXPECT_GT(passes, kByteSessions);
  EXPECT_GT(finished, kByteSessions / 10);
}

TEST(Soak, SimulatedUsersAtTheFieldEdges) {
  SessionResult all;
  for (int seed = 1; seed <= kUserSessions; ++seed) {
    Draw plan(static_cast<std::uint32_t>(seed) * 7919u);
    const int wanted = 1 + static_cast<int>(plan.Below(4));
    // One session in five stops typing somewhere along the way.
    const std::size_t budget = plan.Chance(20) ? 1 + plan.Below(600) : std::size_t{1} << 20;
    SimulatedUser user(static_cast<std::uint32_t>(seed), wanted, budget);
    const SessionResult r = RunChecked(user);
    ASSERT_EQ(r.breach, "") << "seed " << seed;
    if (user.declined()) {
      EXPECT_EQ(r.end, SessionEnd::Finished) << "seed " << seed;
      EXPECT_EQ(r.passes, wanted) << "seed " << seed;
    } else {
      EXPECT_EQ(r.end, SessionEnd::InputEnded) << "seed " << seed;
    }
    all.passes += r.passes;
    all.with_windscreen += r.with_windscreen;
    all.with_hood += r.with_hood;
    all.with_cap += r.with_cap;
    all.with_user_nbl += r.with_user_nbl;
  }
  // The users reach every covering and the user NBL in a fair share of passes.
  EXPECT_GT(all.passes, kUserSessions);
  for (int reached : {all.with_windscreen, all.with_hood, all.with_cap, all.with_user_nbl}) {
    EXPECT_GT(reached, all.passes / 10) << "of " << all.passes << " passes";
  }
  std::printf("%d sessions, %d passes: windscreen %d, hood %d, AP cap %d, user NBL %d\n",
              kUserSessions, all.passes, all.with_windscreen, all.with_hood, all.with_cap,
              all.with_user_nbl);
}

// The seeds of the fuzz campaign (the transcript tests' key scripts and more)
// and every input the fuzzer broke a check with, after its fix.
TEST(Soak, FuzzSeedsAndFindingsHold) {
  const fs::path fuzz = fs::path(NBL_TRANSCRIPTS).parent_path() / "fuzz";
  int replayed = 0;
  for (const char* dir : {"corpus", "regressions"}) {
    if (!fs::exists(fuzz / dir)) continue;
    for (const fs::directory_entry& e : fs::directory_iterator(fuzz / dir)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream keys;
      keys << in.rdbuf();
      const SessionResult r = RunCheckedKeys(keys.str());
      EXPECT_EQ(r.breach, "") << e.path();
      EXPECT_NE(r.end, SessionEnd::OutputClosed) << e.path();
      ++replayed;
    }
  }
  EXPECT_GE(replayed, 20);
}

// --- The checks themselves ---------------------------------------------------------------------

RunState StartUp() {
  RunState s;
  LoadStartUpValues(s);
  return s;
}

TEST(SessionChecks, EachEntryRuleIsChecked) {
  EXPECT_EQ(RunStateBreach(StartUp()), "");
  struct Case {
    const char* name;
    void (*breakit)(RunState&);
  };
  const Case cases[] = {
      {"D 0", [](RunState& s) { s.D = 0; }},
      {"WT 0", [](RunState& s) { s.WT = 0; }},
      {"PQF 0", [](RunState& s) { s.PQF = 0; }},
      {"PE 9.999", [](RunState& s) { s.PE = 9.999f; }},
      {"PE 25.001", [](RunState& s) { s.PE = 25.001f; }},
      {"OB 80", [](RunState& s) { s.OB = 80; }},
      {"OB -0.001", [](RunState& s) { s.OB = -0.001f; }},
      {"TD 6.001", [](RunState& s) { s.TD = 6.001f; }},
      {"WSPCT 25.001", [](RunState& s) { s.WSPCT = 25.001f; }},
      {"HOODPCT 50.001", [](RunState& s) { s.HOODPCT = 50.001f; }},
      {"CAPPCT -1", [](RunState& s) { s.CAPPCT = -1; }},
      {"hood and cap", [](RunState& s) { s.HOODPCT = 1, s.CAPPCT = 1, s.CAPNO = 1; }},
      {"cap without a number", [](RunState& s) { s.CAPPCT = 1; }},
      {"DECAPT 0.03", [](RunState& s) { s.DECAPT = 0.03f; }},
      {"DECAPT 0.2501", [](RunState& s) { s.DECAPT = 0.2501f; }},
      {"V 1500.5", [](RunState& s) { s.V = 1500.5f; }},
      {"V 0", [](RunState& s) { s.V = 0; }},
      {"V 3501", [](RunState& s) { s.V = 3501; }},
      {"USERNBL 0.5", [](RunState& s) { s.USERNBL = 0.5f; }},
      {"USERNBL 3501", [](RunState& s) { s.USERNBL = 3501; }},
      {"WSMULT infinite", [](RunState& s) { s.WSMULT = INFINITY; }},
      {"EDGEDROP NaN", [](RunState& s) { s.EDGEDROP = NAN; }},
  };
  for (const Case& c : cases) {
    RunState s = StartUp();
    c.breakit(s);
    EXPECT_NE(RunStateBreach(s), "") << c.name;
  }
  // Legal edges: a cap with its number, multipliers and the drop rounded to 0.
  RunState s = StartUp();
  s.CAPPCT = 50, s.CAPNO = 2, s.OB = 79.9999f, s.TD = 6, s.USERNBL = 3500, s.V = 1;
  s.WSMULT = 0, s.SHATMULT = 0, s.INTMULT = 0, s.EDGEDROP = 0;
  EXPECT_EQ(RunStateBreach(s), "");
}

TEST(SessionChecks, PrintedInfinityAndOutputFloodAreBreaches) {
  CheckedConsole numbers("");
  numbers.PrintNumber(1.5f);
  EXPECT_EQ(numbers.breach(), "");
  numbers.PrintNumber(INFINITY);
  EXPECT_NE(numbers.breach(), "");

  CheckedConsole flood("");
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i) flood.PrintLine(std::string(1000, 'x'));
        flood.Flush();
      },
      OutputClosed);
  EXPECT_NE(flood.breach(), "");
}

}  // namespace
}  // namespace nbl::check
