// One row of nbl-table: the dialogue's entries by the dialogue's own field
// descriptions and derivations, the model in the driver's order, and the
// values the report would print, each only where the report prints it.
#include "app/table_rows.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "input/derivations.h"
#include "input/fields.h"
#include "input/rounding.h"
#include "model/model.h"
#include "model/nbl_change.h"

namespace nbl::table {

namespace {

// One field: the option's value, or ENTER alone when it is not given.
bool Enter(RunState& s, const RowEntries& e, Input input, std::string* error) {
  // A missing value goes in as nullopt, and that can be refused too, hence the separate "is needed
  // here" message below. Callers that want no text pass a null error.
  const Value* v = e.Of(input);
  const NumericOption& o = OptionOf(input);
  if (ApplyEntry(s, *o.field, v ? std::optional<float>(v->number) : std::nullopt)) return true;
  if (error) {
    if (!v) {
      *error = "--" + std::string(o.name) + " is needed here: legal is " + std::string(o.legal);
    } else if (input == Input::Plate) {
      *error = "--plate " + v->text + ": legal is " + std::string(o.legal) + "; the diameter is " +
               Plain(s.D, 3) + (s.D <= 1.0f ? " inch" : " inches");
    } else {
      *error = "--" + std::string(o.name) + " " + v->text + ": legal is " + std::string(o.legal);
    }
  }
  return false;
}

std::string Text(const Value* v) { return v ? v->text : std::string("(start-up value)"); }

// The AP cap dialogue and its intact and edge questions (the cap is above 0).
bool EnterCap(const RowEntries& e, RunState& s, std::string* error) {
  // The steps work on the shared state in the dialogue's order, so an entry must stay ahead of the
  // derivation that follows it. A false return leaves s with the entries made up to that point.
  CapReplacesHood(s);
  // The cap type has to be given with a cap: ENTER alone is not tried for it, unlike the other
  // fields.
  if (!e.Of(Input::CapType)) {
    if (error) *error = "--cap " + Text(e.Of(Input::Cap)) + " needs --cap-type 1 or 2";
    return false;
  }
  if (!Enter(s, e, Input::CapType, error)) return false;
  CapBaseWeight(s);
  s.SOFTCAP = 0.0f;
  const bool soft = e.Has(Flag::SoftCap);
  // Soft wins over notched: with both flags set, notched is passed as false.
  CapHardness(s, soft, !soft && e.Has(Flag::NotchedCap));

  if (!Enter(s, e, Input::Decap, error)) return false;
  DecappedByThickness(s);
  if (!Enter(s, e, Input::ShatterMult, error)) return false;
  ShatterThicknessAtObliquity(s);
  if (!Enter(s, e, Input::ShatterNormal, error)) return false;
  ShatterThicknessFromNormal(s);
  DecappedByShatter(s);

  s.INTACTCAP = 0.0f;
  const bool intact = e.Has(Flag::IntactCap);
  IntactCapAnswer(s, intact);
  if (intact && !Enter(s, e, Input::IntactMult, error)) return false;

  // A soft cap turns the edge effect off even when the row asks for it, and the two edge entries
  // are then not looked at.
  if (s.SOFTCAP == 1.0f || !e.Has(Flag::EdgeEffect)) {
    EdgeEffectOff(s);
    return true;
  }
  EdgeEffectAllowed(s);
  if (!Enter(s, e, Input::EdgeDrop, error)) return false;
  if (!Enter(s, e, Input::EdgeMult, error)) return false;
  EdgeEffectOccurs(s);
  return true;
}

// The model up to the True NBL, in the driver's order.
void LimitModel(RunState& s) {
  // Runs after EnterRow and before HasBallisticLimit or Perforates, which judge the state it
  // leaves.
  PenetratorWeight(s);
  BaselineLimit(s);
  CoveringEffects(s);
}

// Equality counts: a striking velocity exactly at the limit perforates.
bool Perforates(const RunState& s) { return s.TN <= s.VINT; }

// Flags are singles compared with exactly 1; any other value reads as no.
std::string YesNo(float flag) { return flag == 1.0f ? "yes" : "no"; }

using Cell = std::function<std::string(const Row&)>;

bool HasCap(const Row& r) { return r.s.CAPPCT > 0.0f; }

// A value of the report's outcome half: empty for a row without a limit.
Cell Outcome(Cell f) {
  // f is not called for a row without a limit, so a wrapped cell may read what EvaluateRow works
  // out only after its early return.
  return [f = std::move(f)](const Row& r) { return r.limit ? f(r) : std::string(); };
}

}  // namespace

namespace {

// printf's "%.*f" of a single: its exact value rounded to the places, ties to
// even. Worked out in integers where they hold it (every value a table
// prints), as printf of a double costs far more, above all where long double
// is emulated in software (WebAssembly); printf itself elsewhere.
std::string Fixed(float x, int places) {
  constexpr std::uint64_t kPow10[] = {1,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};
  // x must be finite, which Plain sees to: frexp leaves the exponent unspecified for infinity and
  // NaN. Zero gives fraction 0 and exponent 0, hence m = 0, and needs no case of its own.
  int exponent = 0;
  const float fraction = std::frexp(std::fabs(x), &exponent);  // |x| = fraction * 2^exponent
  // |x| = m / 2^shift, m a whole number below 2^24.
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
  const int shift = 24 - exponent;
  if (places >= 0 && places <= 9) {
    bool fits = true;
    std::uint64_t q = 0;
    if (shift <= 0) {
      // A whole number, below 2^34 here, so that q stays below 2^64.
      fits = shift >= -10;
      if (fits) q = (m << -shift) * kPow10[places];
    } else {
      const std::uint64_t scaled = m * kPow10[places];  // below 2^54
      // A shift by 64 or more is undefined for a 64-bit integer, so values that small skip the
      // division and keep q = 0.
      if (shift < 64) {
        q = scaled >> shift;
        const std::uint64_t rest = scaled - (q << shift);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        // Ties go to the even digit. For 2.5 at 0 places, m = 10485760 and shift = 22, so q = 2
        // and rest = half = 2097152: q is even and stays 2. For 3.5 the same tie finds q = 3 and
        // makes it 4.
        if (rest > half || (rest == half && (q & 1u) != 0)) ++q;
      }  // else below 2^54 / 2^64: less than half a unit, q = 0
    }
    if (fits) {
      std::string digits = std::to_string(q);
      const auto p = static_cast<std::size_t>(places);
      if (p > 0) {
        // Pads so that at least one digit stands before the point: 0.05 at 3 places gives q = 50,
        // padded to "0050", and the point makes it "0.050".
        if (digits.size() <= p) digits.insert(0, p + 1 - digits.size(), '0');
        digits.insert(digits.size() - p, 1, '.');
      }
      // signbit also sees the sign of -0 and of a negative that rounded to zero, as printf does;
      // Plain takes that sign off again.
      if (std::signbit(x)) digits.insert(0, 1, '-');
      return digits;
    }
  }
  // Reached from 2^34 upwards or for places outside 0 to 9. The largest single has 39 digits
  // before the point, so the buffer is ample for the few places the columns ask for.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", places, static_cast<double>(x));
  return buf;
}

}  // namespace

// Infinity and NaN give an empty text, which in a table is an empty cell.
std::string Plain(float x, int places) {
  if (!std::isfinite(x)) return {};
  std::string s = Fixed(x, places);
  // Zeros are cut only behind a point, so "100" keeps its own: "12.500" becomes "12.5", and
  // "3.000" becomes "3." and then "3".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // -0.0004 at 3 places arrives here as "-0", by way of "-0.000".
  if (s == "-0") s = "0";
  return s;
}

// Counts through the combinations like an odometer, the last sweep turning fastest: sweeps of 2
// and 3 values give the index pairs 0,0 0,1 0,2 1,0 1,1 1,2. The one RowEntries is changed in
// place between visits and points into r, so a visitor must not keep a reference to it, and r must
// stay unchanged meanwhile.
void ForEachRow(const Request& r, const std::function<void(const RowEntries&)>& visit) {
  RowEntries e;
  for (int f = 0; f < kFlagCount; ++f) e.flags[f] = r.flags[f];
  const std::size_t n = r.sweeps.size();
  std::vector<std::size_t> at(n, 0);
  // An empty sweep means no rows; without this check the first visit would index past its end.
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
      // A sweep that still has values ends the carry. One that has run out goes back to 0 and
      // passes the carry to the sweep before it; a carry out of the first one ends the walk.
      if (++at[i] < r.sweeps[i].values.size()) break;
      at[i] = 0;
      if (i == 0) return;
    }
    // Without sweeps there is exactly one row, of the flags alone; the loop above never runs then
    // and cannot end the walk.
    if (n == 0) return;
  }
}

// Loads the start-up values for every row, where the interactive driver loads them once per
// session. An option left out therefore means the start-up value and not the previous row's, and
// callers can reuse one RunState.
bool EnterRow(const RowEntries& e, RunState& s, std::string* error) {
  LoadStartUpValues(s);

  // Projectile and plate.
  if (!Enter(s, e, Input::Diameter, error)) return false;
  if (!Enter(s, e, Input::Weight, error)) return false;
  WeightAndScale(s);
  // The diameter must be in place by now, since the plate's legal range is measured in calibers.
  if (!Enter(s, e, Input::Plate, error)) return false;
  ClampPlate(s);
  if (!Enter(s, e, Input::Quality, error)) return false;
  if (!Enter(s, e, Input::Elongation, error)) return false;
  if (!Enter(s, e, Input::Obliquity, error)) return false;
  ClampObliquity(s);
  ObliquityAndExactPlate(s);

  // Windscreen and hood; the multiplier is asked only for a windscreen.
  if (!Enter(s, e, Input::Windscreen, error)) return false;
  if (s.WSPCT == 0.0f) {
    NoWindscreen(s);
  } else if (!Enter(s, e, Input::WindscreenMult, error)) {
    return false;
  }
  if (!Enter(s, e, Input::Hood, error)) return false;
  if (s.HOODPCT > 0.0f) {
    // A hood skips the cap dialogue; a cap in the same row contradicts it.
    if (const Value* cap = e.Of(Input::Cap)) {
      // The cap is tried on a copy so that s keeps the hood's state. A cap of 0, or one that is
      // refused as an entry, is no contradiction and is passed over.
      RunState probe = s;
      if (ApplyEntry(probe, kCapWeight, cap->number) && probe.CAPPCT > 0.0f) {
        if (error) {
          *error = "--hood " + Text(e.Of(Input::Hood)) + " with --cap " + cap->text +
                   ": a hood and an AP cap exclude each other (one of them must be 0)";
        }
        return false;
      }
    }
    CapReset(s);
  } else {
    // The cap options are asked only for a cap.
    if (!Enter(s, e, Input::Cap, error)) return false;
    if (s.CAPPCT == 0.0f) {
      CapReset(s);
    } else if (!EnterCap(e, s, error)) {
      return false;
    }
  }

  if (!Enter(s, e, Input::UserNbl, error)) return false;
  return Enter(s, e, Input::Velocity, error);
}

// Ignores EnterRow's result and asks for no error text, so the row must be one that CheckRows
// accepts.
Row EvaluateRow(const RowEntries& e) {
  Row r;
  RunState& s = r.s;
  EnterRow(e, s, nullptr);
  LimitModel(s);
  r.limit = HasBallisticLimit(s);
  // The outcome quantities are not worked out on this path; the columns that show them stay empty
  // through Outcome.
  if (!r.limit) return r;
  OutcomeBeforeReport(s);

  // What the report works out on its way: the edge drop it shows, then the
  // outcome quantities on the paths that print them.
  if (s.CAPPCT > 0.0f && s.EDGEALLOW == 1.0f) EdgeDropUsed(s);
  OutcomeOfReport(s);
  // These two record which parts the report would print; Columns leaves the energy limit or the
  // exit values empty where they are false.
  r.energy = ShowsEnergyLimit(s);
  r.exit = ShowsExit(s);
  return r;
}

// The number of thousandths of an inch to scan for this diameter. Anything above kMaxPlateSteps
// means too many, and CheckRows turns such a row down.
long long PlateSteps(float diameter) {
  // Plates up to the largest whose T/D still rounds to 6 (taken as 6 calibers).
  const double top = static_cast<double>(diameter) * 6.0005 * 1000.0;
  // Tested before the cast, because converting a double beyond the range of long long is
  // undefined. The negated form also sends NaN this way.
  if (!(top < static_cast<double>(kMaxPlateSteps) * 2)) return kMaxPlateSteps + 1;
  // The extra step makes up for the fraction the cast drops: 1 inch gives 6000.5, cut to 6000, so
  // the scan starts at 6001. A plate that is then too thick is refused by EnterRow.
  return static_cast<long long>(top) + 1;
}

// Finds the thickest plate the row's velocity perforates by trying thicknesses from the top down
// and stopping at the first that does. It does not rely on the limit rising steadily with
// thickness, as a bisection would. The price is a whole EnterRow and LimitModel per step,
// thousands of them for a diameter of one inch.
Row SolvePlate(const RowEntries& entries) {
  RowEntries e = entries;
  Row r;
  // Supplies the diameter that sizes the scan, and the inputs to show if no plate is found.
  EnterRow(e, r.s, nullptr);  // the row at the start-up plate
  const long long steps = PlateSteps(r.s.D);
  Value plate;
  // e is a copy, so the caller's entries stay as they are. It points at the local plate, and
  // changing plate.number in the loop is enough to change the row.
  e.values[static_cast<int>(Input::Plate)] = &plate;
  RunState s;
  for (long long k = steps; k >= 1; --k) {
    // The plate typed as k thousandths of an inch.
    plate.number = static_cast<float>(static_cast<double>(k) / 1000.0);
    if (!EnterRow(e, s, nullptr)) continue;  // below .001 or above 6 calibers
    LimitModel(s);
    if (!Perforates(s) || !HasBallisticLimit(s)) continue;
    // Only the limit model has run on this state. No outcome is worked out, which is why Columns
    // ends early for a solved table.
    r.s = s;
    r.limit = true;
    r.solved = true;
    break;
  }
  return r;
}

// Gives the first refused row's message, or an empty text when every row can be entered.
std::string CheckRows(const Request& r) {
  std::string error;
  RunState s;
  bool failed = false;
  // ForEachRow has no way to stop early, so after a failure the remaining visits return at once
  // and the first message is kept.
  ForEachRow(r, [&](const RowEntries& e) {
    if (failed) return;
    if (!EnterRow(e, s, &error)) {
      failed = true;
      return;
    }
    if (r.solve_plate && PlateSteps(s.D) > kMaxPlateSteps) {
      // The 1666 in the text is written by hand but follows from kMaxPlateSteps and the factor in
      // PlateSteps; change them together.
      error = "--solve plate with --diameter " + Plain(s.D, 3) +
              ": too many plates of .001 inch to scan (legal is a diameter up to 1666 inches)";
      failed = true;
    }
  });
  return failed ? error : std::string();
}

// The order of the add calls is the order of the columns. With solve_plate the plate is an answer,
// so its two columns move from the inputs to the end and are followed by the limit alone.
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
  // Read back from the multiplier, where 0.75 marks a notched cap. 0.75 is exact in binary, so the
  // comparison with == holds.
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
  // edge is captured by value because the cells are called after this function has returned.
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
    // Empty when unsolved: the state then holds the start-up plate, which would look like an
    // answer.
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
  // Destroyed is tested first; the TD threshold only tells separated from attached for a hood that
  // survives.
  add("hood_fate", Outcome([](const Row& r) {
        if (!(r.s.HOODPCT > 0.0f)) return std::string();
        if (r.s.HOODGONE == 1.0f) return std::string("destroyed");
        return std::string(r.s.TD >= 0.0805f ? "separated" : "attached");
      }));
  // Shattered takes precedence over decapped when both flags are set.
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
        // The parts are added before rounding, so the total can differ in its last places from the
        // sum of the change columns, which are cut to 2 places.
        return Plain(total, 3);
      }));

  // The outcome at the striking velocity.
  add("vtn", Outcome([](const Row& r) { return Plain(r.s.VTN, 4); }));
  // Not wrapped in Outcome, since a row without a limit needs a word here and not an empty cell.
  // That case must be tested first, because VTN and BFSTATE belong to rows with a limit.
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
