#pragma once
// Whole sessions run in-process on the scripted console, watched as they run:
//   - every number the program prints in the numeric form is finite;
//   - after every completed run pass the run state holds only what the entry
//     rules can leave there;
//   - the session ends within its input: every read takes a byte (or finds the
//     end), and no read is followed by an unbounded flood of output.
// Used by the fuzz target and by the soak test in the normal suite.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "app/driver.h"
#include "state/run_state.h"
#include "console/script_console.h"

namespace nbl::check {

// --- The run state after a pass ------------------------------------------------

// Every run parameter with its name, for the finiteness check and the dump.
struct NamedField {
  const char* name;
  float state::RunParameters::*field;
};

inline constexpr NamedField kRunParameterFields[] = {
    {"D", &state::RunParameters::D},           {"WT", &state::RunParameters::WT},
    {"T", &state::RunParameters::T},           {"PQF", &state::RunParameters::PQF},
    {"PE", &state::RunParameters::PE},         {"OB", &state::RunParameters::OB},
    {"WSPCT", &state::RunParameters::WSPCT},   {"WSMULT", &state::RunParameters::WSMULT},
    {"HOODPCT", &state::RunParameters::HOODPCT}, {"CAPPCT", &state::RunParameters::CAPPCT},
    {"CAPNO", &state::RunParameters::CAPNO},   {"SOFTCAP", &state::RunParameters::SOFTCAP},
    {"CAPMULT", &state::RunParameters::CAPMULT}, {"DECAPT", &state::RunParameters::DECAPT},
    {"SHATMULT", &state::RunParameters::SHATMULT}, {"SHATNORM", &state::RunParameters::SHATNORM},
    {"INTACTCAP", &state::RunParameters::INTACTCAP}, {"INTMULT", &state::RunParameters::INTMULT},
    {"EDGEALLOW", &state::RunParameters::EDGEALLOW}, {"EDGEDROP", &state::RunParameters::EDGEDROP},
    {"EDGEMULT", &state::RunParameters::EDGEMULT}, {"USERNBL", &state::RunParameters::USERNBL},
    {"V", &state::RunParameters::V},
};
static_assert(sizeof(kRunParameterFields) / sizeof(kRunParameterFields[0]) * sizeof(float) ==
                  sizeof(state::RunParameters),
              "every run parameter is listed");

inline std::string DumpRunParameters(const state::RunState& s) {
  std::string out;
  char item[64];
  for (const NamedField& f : kRunParameterFields) {
    std::snprintf(item, sizeof item, "%s=%.9g ", f.name, static_cast<double>(s.*f.field));
    out += item;
  }
  std::snprintf(item, sizeof item, "TD=%.9g", static_cast<double>(s.TD));
  return out + item;
}

// The first rule of the entry fields that the run state breaks, or the empty
// text. Multipliers and the edge drop may round to 0 from a legal entry, so
// only their sign is checked.
inline std::string RunStateBreach(const state::RunState& s) {
  for (const NamedField& f : kRunParameterFields) {
    if (!std::isfinite(s.*f.field)) {
      return std::string(f.name) + " is not finite: " + DumpRunParameters(s);
    }
  }
  const auto whole = [](float x) { return std::floor(x) == x; };
  const auto flag = [](float x) { return x == 0.0f || x == 1.0f; };
  struct Rule {
    const char* text;
    bool holds;
  };
  const Rule rules[] = {
      {"D above 0", s.D > 0.0f},
      {"WT above 0", s.WT > 0.0f},
      {"T above 0", s.T > 0.0f},
      {"PQF above 0", s.PQF > 0.0f},
      {"PE from 10 to 25", s.PE >= 10.0f && s.PE <= 25.0f},
      {"OB from 0 to 79.9999", s.OB >= 0.0f && s.OB <= 79.9999f},
      {"TD at most 6", s.TD <= 6.0f},
      {"WSPCT from 0 to 25", s.WSPCT >= 0.0f && s.WSPCT <= 25.0f},
      {"WSMULT not below 0", s.WSMULT >= 0.0f},
      {"HOODPCT from 0 to 50", s.HOODPCT >= 0.0f && s.HOODPCT <= 50.0f},
      {"CAPPCT from 0 to 50", s.CAPPCT >= 0.0f && s.CAPPCT <= 50.0f},
      {"hood and AP cap never both", !(s.HOODPCT > 0.0f && s.CAPPCT > 0.0f)},
      {"CAPNO 0, 1 or 2", s.CAPNO == 0.0f || s.CAPNO == 1.0f || s.CAPNO == 2.0f},
      {"CAPNO 1 or 2 with a cap", !(s.CAPPCT > 0.0f) || s.CAPNO == 1.0f || s.CAPNO == 2.0f},
      {"SOFTCAP a flag", flag(s.SOFTCAP)},
      {"CAPMULT 0.5, 0.6 or 0.75",
       s.CAPMULT == 0.5f || s.CAPMULT == 0.6f || s.CAPMULT == 0.75f},
      {"DECAPT from 0.0301 to 0.25", s.DECAPT >= 0.0301f && s.DECAPT <= 0.25f},
      {"SHATMULT not below 0", s.SHATMULT >= 0.0f},
      {"SHATNORM from 0 to 1", s.SHATNORM >= 0.0f && s.SHATNORM <= 1.0f},
      {"INTACTCAP a flag", flag(s.INTACTCAP)},
      {"INTMULT not below 0", s.INTMULT >= 0.0f},
      {"EDGEALLOW a flag", flag(s.EDGEALLOW)},
      {"EDGEDROP not above 0", s.EDGEDROP <= 0.0f},
      {"EDGEMULT from 0.1 to 2", s.EDGEMULT >= 0.1f && s.EDGEMULT <= 2.0f},
      {"USERNBL 0 or whole from 1 to 3500",
       s.USERNBL == 0.0f || (whole(s.USERNBL) && s.USERNBL >= 1.0f && s.USERNBL <= 3500.0f)},
      {"V whole from 1 to 3500", whole(s.V) && s.V >= 1.0f && s.V <= 3500.0f},
  };
  for (const Rule& r : rules) {
    if (!r.holds) return std::string("broken: ") + r.text + ": " + DumpRunParameters(s);
  }
  return {};
}

// --- The console ------------------------------------------------------------------

// Output allowed after one read before the session counts as running away. The
// longest stretch the program writes without reading is a report or a help
// screen with the lines around it: a few kilobytes.
inline constexpr std::size_t kMaxOutputPerRead = 64 * 1024;

// The scripted console over a byte string, with nothing kept of the output but
// its size and its last bytes. Watches every printed number and every read.
class CheckedConsole : public console::ScriptConsole {
 public:
  explicit CheckedConsole(std::string keys, console::OutputMode mode = {})
      : console::ScriptConsole(mode), keys_(std::move(keys)) {
    SetNumberObserver(&CheckedConsole::OnNumber, this);
  }
  ~CheckedConsole() override {
    try {
      Flush();
    } catch (const console::OutputClosed&) {
    }
  }

  // The first breach seen, or the empty text.
  const std::string& breach() const { return breach_; }
  void Breach(const std::string& what) {
    if (breach_.empty()) breach_ = what + "\n--- last output ---\n" + tail_;
  }
  std::size_t reads() const { return reads_; }
  std::size_t keys_used() const { return pos_; }
  std::size_t output_bytes() const { return output_; }
  // The last bytes written: the prompt or question at a read.
  const std::string& tail() const { return tail_; }

 protected:
  // More keys when the script has run out: the soak's simulated user types
  // here. Returns false for the end of input.
  virtual bool MoreKeys(std::string& /*keys*/) { return false; }

  void Emit(std::string_view bytes) override {
    output_ += bytes.size();
    since_read_ += bytes.size();
    tail_.append(bytes);
    if (tail_.size() > 512) tail_.erase(0, tail_.size() - 256);
    if (since_read_ > kMaxOutputPerRead) {
      Breach("output runs on without reading a key");
      throw console::OutputClosed{};  // ends the session by the way out that is always caught
    }
  }

  int ReadByte() override {
    ++reads_;
    since_read_ = 0;
    if (pos_ == keys_.size() && (!MoreKeys(keys_) || pos_ == keys_.size())) {
      // Every read takes a byte or meets the end, which ends the session at
      // once (an entry line ended by the end of input meets it at the next read).
      if (++ends_ > 2) Breach("the end of input was met " + std::to_string(ends_) + " times");
      return -1;
    }
    return static_cast<unsigned char>(keys_[pos_++]);
  }

 private:
  static void OnNumber(void* context, float x) {
    if (!std::isfinite(x)) static_cast<CheckedConsole*>(context)->Breach("printed a number that is not finite");
  }

  std::string keys_;
  std::size_t pos_ = 0;
  std::size_t reads_ = 0;
  std::size_t ends_ = 0;
  std::size_t output_ = 0;
  std::size_t since_read_ = 0;
  std::string breach_;
  std::string tail_;
};

// --- A whole session ----------------------------------------------------------------

struct SessionResult {
  app::SessionEnd end = app::SessionEnd::OutputClosed;
  int passes = 0;      // completed run passes
  // Passes by what they had: how far a set of sessions reached.
  int with_windscreen = 0;
  int with_hood = 0;
  int with_cap = 0;
  int with_user_nbl = 0;
  std::string breach;  // empty when every check held
};

inline void AfterPass(const state::RunState& s, void* context) {
  auto* console = static_cast<CheckedConsole*>(context);
  const std::string breach = RunStateBreach(s);
  if (!breach.empty()) console->Breach("after a run pass: " + breach);
}

// Runs one session on the console and checks how it ended: the final No
// (status 0) or the end of input (status 1), within the keys it had.
inline SessionResult RunChecked(CheckedConsole& c) {
  struct Count {
    CheckedConsole* console;
    SessionResult* result;
  };
  SessionResult r;
  Count count{&c, &r};
  r.end = app::RunSession(
      c,
      [](const state::RunState& s, const report::ReportValues&, void* context) {
        const auto* k = static_cast<Count*>(context);
        ++k->result->passes;
        k->result->with_windscreen += s.WSPCT > 0.0f;
        k->result->with_hood += s.HOODPCT > 0.0f;
        k->result->with_cap += s.CAPPCT > 0.0f;
        k->result->with_user_nbl += s.USERNBL > 0.0f;
        AfterPass(s, k->console);
      },
      &count);
  if (r.end == app::SessionEnd::OutputClosed) c.Breach("the session ended by a closed output");
  // Each read took one key or met the end, which it meets at most twice.
  if (c.reads() > c.keys_used() + 2) {
    c.Breach(std::to_string(c.reads()) + " reads for " + std::to_string(c.keys_used()) + " keys");
  }
  r.breach = c.breach();
  return r;
}

inline SessionResult RunCheckedKeys(std::string_view keys, console::OutputMode mode = {}) {
  CheckedConsole c{std::string(keys), mode};
  return RunChecked(c);
}

}  // namespace nbl::check
