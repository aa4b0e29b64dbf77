// One row of nbl-table: the dialogue's entries by the dialogue's own field
// descriptions and derivations, the model in the driver's order, and the
// values the report would print, each only where the report prints it.
#include "table/rows.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "console/null_console.h"
#include "input/answers.h"
#include "input/derivations.h"
#include "input/entry.h"
#include "input/fields.h"
#include "state/rounding.h"
#include "model/model.h"
#include "state/nbl_change.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::model;
using namespace nbl::input;

namespace {

// A row that cannot be entered: the message for the user.
struct RowFault {
  std::string message;
};

std::string Text(const Value* v) { return v ? v->text : std::string("(start-up value)"); }

Input InputOf(const Field& f) {
  for (const NumericOption& o : NumericOptions())
    if (o.field == &f) return o.input;
  throw std::logic_error("a field without an option");
}

Flag FlagOf(Question q) {
  switch (q) {
    case Question::SoftCap:
      return Flag::SoftCap;
    case Question::NotchedCap:
      return Flag::NotchedCap;
    case Question::IntactCap:
      return Flag::IntactCap;
    case Question::EdgeEffect:
      break;
  }
  return Flag::EdgeEffect;
}

// The dialogue answered from the row's options: each field takes the option's
// value, or ENTER alone when it is not given; an illegal value is the row's
// fault.
class OptionAnswers final : public Answers {
 public:
  explicit OptionAnswers(const RowEntries& e) : e_(e) {}

  Entry Number(RunState& s, const Field& f) override {
    const Input input = InputOf(f);
    const Value* v = e_.Of(input);
    if (ApplyEntry(s, f, v ? std::optional<float>(v->number) : std::nullopt))
      return v ? Entry::Typed : Entry::Kept;
    const NumericOption& o = OptionOf(input);
    if (!v && input == Input::CapType)
      throw RowFault{"--cap " + Text(e_.Of(Input::Cap)) + " needs --cap-type 1 or 2"};
    if (!v) throw RowFault{"--" + std::string(o.name) + " is needed here: legal is " + std::string(o.legal)};
    if (input == Input::Plate) {
      throw RowFault{"--plate " + v->text + ": legal is " + std::string(o.legal) + "; the diameter is " +
                     Plain(s.D, 3) + (s.D <= 1.0f ? " inch" : " inches")};
    }
    throw RowFault{"--" + std::string(o.name) + " " + v->text + ": legal is " + std::string(o.legal)};
  }

  bool YesNo(Question q, std::string_view) override { return e_.Has(FlagOf(q)); }

  Console& Screen() override { return screen_; }

  // A hood skips the cap dialogue; a cap above 0 in the same row contradicts it.
  void NotAsked(const RunState& s, const Field& f) override {
    const Value* cap = e_.Of(Input::Cap);
    if (&f != &kCapWeight || !cap) return;
    RunState probe = s;
    if (ApplyEntry(probe, kCapWeight, cap->number) && probe.CAPPCT > 0.0f) {
      throw RowFault{"--hood " + Text(e_.Of(Input::Hood)) + " with --cap " + cap->text +
                     ": a hood and an AP cap exclude each other (one of them must be 0)"};
    }
  }

 private:
  const RowEntries& e_;
  NullConsole screen_;
};

// The model up to the True NBL, in the driver's order.
void LimitModel(RunState& s) {
  PenetratorWeight(s);
  BaselineLimit(s);
  CoveringEffects(s);
}

bool Perforates(const RunState& s) { return s.TN <= s.VINT; }

std::string YesNo(float flag) { return flag == 1.0f ? "yes" : "no"; }

using Cell = std::function<std::string(const Row&)>;

bool HasCap(const Row& r) { return r.s.CAPPCT > 0.0f; }

// A value of the report's outcome half: empty for a row without a limit.
Cell Outcome(Cell f) {
  return [f = std::move(f)](const Row& r) { return r.limit ? f(r) : std::string(); };
}

}  // namespace

std::string Plain(float x, int places) {
  if (!std::isfinite(x)) return {};
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", places, static_cast<double>(x));
  std::string s(buf);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

void ForEachRow(const Request& r, const std::function<void(const RowEntries&)>& visit) {
  RowEntries e;
  for (int f = 0; f < kFlagCount; ++f) e.flags[f] = r.flags[f];
  const std::size_t n = r.sweeps.size();
  std::vector<std::size_t> at(n, 0);
  for (const Sweep& s : r.sweeps)
    if (s.values.empty()) return;
  for (;;) {
    for (std::size_t i = 0; i < n; ++i) {
      e.values[static_cast<int>(r.sweeps[i].input)] = &r.sweeps[i].values[at[i]];
    }
    visit(e);
    std::size_t i = n;
    while (i > 0) {
      --i;
      if (++at[i] < r.sweeps[i].values.size()) break;
      at[i] = 0;
      if (i == 0) return;
    }
    if (n == 0) return;
  }
}

bool EnterRow(const RowEntries& e, RunState& s, std::string* error) {
  LoadStartUpValues(s);
  OptionAnswers answers(e);
  try {
    EnterRun(s, answers);
  } catch (const RowFault& fault) {
    if (error) *error = fault.message;
    return false;
  }
  return true;
}

Row EvaluateRow(const RowEntries& e) {
  Row r;
  RunState& s = r.s;
  EnterRow(e, s, nullptr);
  LimitModel(s);
  r.limit = HasBallisticLimit(s);
  if (!r.limit) return r;
  OutcomeBeforeReport(s);

  // What the report works out on its way: the edge drop it shows, then the
  // outcome quantities on the paths that print them.
  if (s.CAPPCT > 0.0f && s.EDGEALLOW == 1.0f) EdgeDropUsed(s);
  OutcomeOfReport(s);
  r.energy = ShowsEnergyLimit(s);
  r.exit = ShowsExit(s);
  return r;
}

long long PlateSteps(float diameter) {
  // Plates up to the largest whose T/D still rounds to 6 (taken as 6 calibers).
  const double top = static_cast<double>(diameter) * 6.0005 * 1000.0;
  if (!(top < static_cast<double>(kMaxPlateSteps) * 2)) return kMaxPlateSteps + 1;
  return static_cast<long long>(top) + 1;
}

Row SolvePlate(const RowEntries& entries) {
  RowEntries e = entries;
  Row r;
  EnterRow(e, r.s, nullptr);  // the row at the start-up plate
  const long long steps = PlateSteps(r.s.D);
  Value plate;
  e.values[static_cast<int>(Input::Plate)] = &plate;
  RunState s;
  for (long long k = steps; k >= 1; --k) {
    // The plate typed as k thousandths of an inch.
    plate.number = static_cast<float>(static_cast<double>(k) / 1000.0);
    if (!EnterRow(e, s, nullptr)) continue;  // below .001 or above 6 calibers
    LimitModel(s);
    if (!Perforates(s) || !HasBallisticLimit(s)) continue;
    r.s = s;
    r.limit = true;
    r.solved = true;
    break;
  }
  return r;
}

std::string CheckRows(const Request& r) {
  std::string error;
  RunState s;
  bool failed = false;
  ForEachRow(r, [&](const RowEntries& e) {
    if (failed) return;
    if (!EnterRow(e, s, &error)) {
      failed = true;
      return;
    }
    if (r.solve_plate && PlateSteps(s.D) > kMaxPlateSteps) {
      error = "--solve plate with --diameter " + Plain(s.D, 3) +
              ": too many plates of .001 inch to scan (legal is a diameter up to 1666 inches)";
      failed = true;
    }
  });
  return failed ? error : std::string();
}

std::vector<Column> Columns(bool solve_plate) {
  std::vector<Column> c;
  auto add = [&c](std::string name, Cell cell) { c.push_back({std::move(name), std::move(cell)}); };

  // The inputs as used.
  add("diameter", [](const Row& r) { return Plain(RoundPlaces(r.s.D, 3), 3); });
  add("weight", [](const Row& r) { return Plain(RoundPlaces(r.s.WT, 5), 5); });
  if (!solve_plate) {
    add("plate", [](const Row& r) { return Plain(RoundPlaces(r.s.T, 3), 3); });
    add("plate_cal", [](const Row& r) {
      const float calibers = r.s.T / r.s.D;
      return Plain(RoundPlaces(calibers, 3), 3);
    });
  }
  add("quality", [](const Row& r) { return Plain(RoundPlaces(r.s.PQF, 3), 3); });
  add("elongation", [](const Row& r) { return Plain(RoundPlaces(r.s.PE, 3), 3); });
  add("obliquity", [](const Row& r) { return Plain(RoundPlaces(r.s.OB, 2), 2); });
  add("windscreen", [](const Row& r) { return Plain(r.s.WSPCT, 3); });
  add("windscreen_mult",
      [](const Row& r) { return r.s.WSPCT > 0.0f ? Plain(r.s.WSMULT, 3) : std::string(); });
  add("hood", [](const Row& r) { return Plain(r.s.HOODPCT, 3); });
  add("cap", [](const Row& r) { return Plain(r.s.CAPPCT, 3); });
  add("cap_type", [](const Row& r) { return HasCap(r) ? Plain(r.s.CAPNO, 0) : std::string(); });
  add("soft_cap", [](const Row& r) { return HasCap(r) ? YesNo(r.s.SOFTCAP) : std::string(); });
  add("notched_cap", [](const Row& r) {
    return HasCap(r) && r.s.SOFTCAP == 0.0f ? YesNo(r.s.CAPMULT == 0.75f ? 1.0f : 0.0f) : std::string();
  });
  add("decap", [](const Row& r) {
    return r.s.HOODPCT > 0.0f || HasCap(r) ? Plain(r.s.DECAPT, 4) : std::string();
  });
  add("shatter_mult", [](const Row& r) { return HasCap(r) ? Plain(r.s.SHATMULT, 3) : std::string(); });
  add("shatter_normal", [](const Row& r) { return HasCap(r) ? Plain(r.s.SHATNORM, 3) : std::string(); });
  add("shatter_plate", [](const Row& r) { return HasCap(r) ? Plain(r.s.SHATOB, 3) : std::string(); });
  add("intact_cap", [](const Row& r) { return HasCap(r) ? YesNo(r.s.INTACTCAP) : std::string(); });
  add("intact_mult", [](const Row& r) {
    return HasCap(r) && r.s.INTACTCAP != 0.0f ? Plain(r.s.INTMULT, 3) : std::string();
  });
  add("edge_effect", [](const Row& r) { return HasCap(r) ? YesNo(r.s.EDGEALLOW) : std::string(); });
  auto edge = [](const Row& r) { return HasCap(r) && r.s.EDGEALLOW == 1.0f; };
  add("edge_drop", [edge](const Row& r) {
    return edge(r) ? Plain(RoundPlaces(r.s.EDGEDROP, 3), 3) : std::string();
  });
  add("edge_mult", [edge](const Row& r) { return edge(r) ? Plain(r.s.EDGEMULT, 3) : std::string(); });
  add("edge_plate", [edge](const Row& r) {
    return edge(r) && r.s.OB >= 50.0f ? Plain(RoundPlaces(r.s.EDGEMINT, 3), 3) : std::string();
  });
  add("user_nbl", [](const Row& r) { return r.s.USERNBL > 0.0f ? Plain(r.s.USERNBL, 0) : std::string(); });
  add("velocity", [](const Row& r) { return Plain(r.s.V, 0); });  // whole, as VINT

  if (solve_plate) {
    add("plate", [](const Row& r) { return r.solved ? Plain(RoundPlaces(r.s.T, 3), 3) : std::string(); });
    add("plate_cal", [](const Row& r) {
      const float calibers = r.s.T / r.s.D;
      return r.solved ? Plain(RoundPlaces(calibers, 3), 3) : std::string();
    });
    add("true_nbl", [](const Row& r) { return r.solved ? Plain(r.s.TN, 0) : std::string(); });
    return c;
  }

  // Fates, limits and the change of the NBL by covering.
  add("penetrator_weight", Outcome([](const Row& r) { return Plain(r.s.PENWT, 5); }));
  add("windscreen_fate", Outcome([](const Row& r) {
        if (!(r.s.WSPCT > 0.0f)) return std::string();
        return std::string(r.s.WSGONE == 1.0f ? "destroyed" : "attached");
      }));
  add("hood_fate", Outcome([](const Row& r) {
        if (!(r.s.HOODPCT > 0.0f)) return std::string();
        if (r.s.HOODGONE == 1.0f) return std::string("destroyed");
        return std::string(r.s.TD >= 0.0805f ? "separated" : "attached");
      }));
  add("cap_fate", Outcome([](const Row& r) {
        if (!HasCap(r)) return std::string();
        if (r.s.CAPSHAT == 1.0f) return std::string("shattered");
        return std::string(r.s.DECAPPED == 1.0f ? "decapped" : "attached");
      }));
  add("m79_nbl", Outcome([](const Row& r) { return Plain(r.s.M79INT, 0); }));
  add("true_nbl", Outcome([](const Row& r) { return Plain(r.s.TN, 0); }));
  add("nose_first_nbl", Outcome([](const Row& r) {
        const bool band = r.s.BFSTATE == BaseFirst::AT_OR_ABOVE_NF || r.s.BFSTATE == BaseFirst::BELOW_NF;
        return band ? Plain(r.s.NF, 0) : std::string();
      }));
  add("energy_nbl", Outcome([](const Row& r) { return r.energy ? Plain(r.s.ENBL, 0) : std::string(); }));
  add("windscreen_change", Outcome([](const Row& r) {
        return r.s.WSPCT > 0.0f ? Plain(NblChangePercent(r.s.WSEFF), 2) : std::string();
      }));
  add("hood_change", Outcome([](const Row& r) {
        return r.s.HOODPCT > 0.0f ? Plain(NblChangePercent(r.s.HOODEFF), 2) : std::string();
      }));
  add("cap_change", Outcome([](const Row& r) {
        return HasCap(r) ? Plain(NblChangePercent(r.s.CAPEFF), 2) : std::string();
      }));
  add("edge_change", Outcome([](const Row& r) { return HasCap(r) ? Plain(r.s.EDGEDROPUSED, 3) : std::string(); }));
  add("total_change", Outcome([](const Row& r) {
        if (r.s.WSPCT == 0.0f && r.s.HOODPCT == 0.0f && r.s.CAPPCT == 0.0f) return std::string();
        const float total = NblChangePercent(r.s.WSEFF) + NblChangePercent(r.s.HOODEFF) +
                            NblChangePercent(r.s.CAPEFF) + r.s.EDGEDROPUSED;
        return Plain(total, 3);
      }));

  // The outcome at the striking velocity.
  add("vtn", Outcome([](const Row& r) { return Plain(r.s.VTN, 4); }));
  add("verdict", [](const Row& r) {
    if (!r.limit) return std::string("no-limit");
    if (r.s.TN > 3500.0f || r.s.VTN < 1.0f) return std::string("none");
    return std::string(r.s.BFSTATE == BaseFirst::BELOW_NF ? "base-first" : "nose-first");
  });
  add("ked", Outcome([](const Row& r) { return Plain(RoundPlaces(r.s.KED, 0), 0); }));
  add("kedn", Outcome([](const Row& r) { return Plain(RoundPlaces(r.s.KEDN, 0), 0); }));
  add("exit_angle", Outcome([](const Row& r) { return r.exit ? Plain(RoundPlaces(r.s.EX, 1), 1) : std::string(); }));
  add("deflection", Outcome([](const Row& r) { return r.exit ? Plain(RoundPlaces(r.s.DEF, 1), 1) : std::string(); }));
  add("remaining_velocity",
      Outcome([](const Row& r) { return r.exit ? Plain(RoundPlaces(r.s.VR, 0), 0) : std::string(); }));
  return c;
}

}  // namespace nbl::table
