#pragma once
// Where a range becomes an impact. A row given by range names a gun (the
// model's diameter and weight as the dialogue takes them, a muzzle
// velocity, a drag function, an atmosphere, a form factor or the published
// rows it is fitted to), a range, and the armour struck (a belt or a deck,
// inclined or sloped, at a target angle). The gun's trajectory to the range
// gives the striking velocity and the angle of fall; the angle of fall and
// the armour give the obliquity. Both then enter the dialogue as typed
// values, as a user would type them:
//   - the striking velocity as the whole number of ft/sec nearest the
//     trajectory's (the dialogue takes whole velocities; halves round up);
//     one the velocity field refuses (above 3500 ft/sec) is the range's
//     fault;
//   - the obliquity as the decimal of 3 places nearest the geometry's (the
//     obliquity field's places), read as a typed number is read.
// So a row given by range is, byte for byte, the row given by that velocity
// and obliquity. An obliquity the obliquity field refuses (above 80 degrees
// once rounded, or a path that misses the plate's face) is outside the
// model: the row has no verdict of the model, and no number stands for one
// (a shell falling at a few degrees on a deck glances off).
//
// Every front end (nbl-table, the Python module, the web page) goes through
// here: it stands on both the input layer and the trajectory, which know
// nothing of each other (a flight's fault reaches the input layer's faults
// only as an opaque FlightDetail). A gun's fitted form factor, its best drag function and its range
// table are made once and kept (GunTables, shared by threads); each thread
// keeps the gun it used last (ShotSolver).
#include <array>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "input/faults.h"
#include "input/inputs.h"
#include "state/run_state.h"
#include "trajectory/drag.h"
#include "trajectory/fault.h"
#include "trajectory/fit.h"
#include "trajectory/flight.h"
#include "trajectory/obliquity.h"
#include "trajectory/range_table.h"
#include "trajectory/zone.h"

namespace nbl::table {

// Whether a value of a gun or target input is legal on its own, as the
// table of inputs says (the muzzle velocity against the drag function, the
// range against the maximum range and the belt and deck against the
// diameter are checked with the row).
bool RangeValueLegal(input::RangeInput input, float value);

// One published row: a range and the figures given for it.
struct PublishedRow {
  float range = 0;  // yards
  std::optional<float> elevation;  // degrees
  std::optional<float> time;       // seconds
  std::optional<float> fall;       // degrees
  bool operator==(const PublishedRow&) const = default;
};

// The inputs of a gun and its target that one row gives, in nbl's units
// (ft/sec, yards, degrees, inches). The list inputs (the published rows) are
// in `published`.
struct ShotInputs {
  std::array<float, input::kRangeInputCount> number{};
  std::array<bool, input::kRangeInputCount> given{};
  std::array<int, input::kChoiceCount> choice{};  // the index among the choice's names
  std::array<bool, input::kChoiceCount> chosen{};
  std::span<const PublishedRow> published;  // held by the front end

  bool Given(input::RangeInput r) const { return given[static_cast<std::size_t>(r)]; }
  float Number(input::RangeInput r) const { return number[static_cast<std::size_t>(r)]; }
  // The value given, else the input's start-up value.
  float NumberOr(input::RangeInput r) const;
  // The name chosen, else the default.
  std::string_view Name(input::Choice c) const;
  bool Deck() const;
  bool BestDrag() const;
  void Set(input::RangeInput r, float x) {
    number[static_cast<std::size_t>(r)] = x;
    given[static_cast<std::size_t>(r)] = true;
  }
  // Chooses a name; false for one that is none of the choice's.
  bool Choose(input::Choice c, std::string_view name);
  // What the row gives, for CheckShot.
  input::ShotGiven GivenOf(const std::array<bool, input::kInputCount>& numbers) const;
};

// A gun as its row gives it: the model's diameter and weight as used, and
// the gun's own inputs. Two rows of the same gun have equal keys.
struct GunKey {
  float diameter = 0;  // inches, as used
  float weight = 0;    // pounds, as used
  float muzzle_velocity = 0;
  int drag = 0;        // the drag choice's index (best among them)
  int atmosphere = 0;
  bool form_factor_given = false;
  float form_factor = 1;
  std::vector<PublishedRow> published;
  bool operator==(const GunKey&) const = default;
};

// A gun made ready to fly: its drag function (the one chosen, for best), its
// form factor and its range table.
struct GunTable {
  trajectory::DragFunction drag = trajectory::kDefaultDrag;
  std::shared_ptr<const trajectory::RangeTable> table;
};

// The guns made ready so far, for every thread of a run: a gun's fit and
// table are made once, by the first thread that asks, while the others that
// ask for it wait. A gun that cannot fly keeps its fault. Holds the most
// recently used `keep` guns.
class GunTables {
 public:
  explicit GunTables(std::size_t keep = 64) : keep_(keep) {}
  GunTables(const GunTables&) = delete;
  GunTables& operator=(const GunTables&) = delete;

  struct Made {
    GunKey key;
    std::optional<GunTable> gun;
    std::optional<trajectory::Fault> fault;
    // The figure of each trajectory fit row: which published row, and which
    // figure (the list it is in).
    std::vector<std::pair<int, input::RangeInput>> figures;
  };
  std::shared_ptr<const Made> For(const GunKey& key);
  // Guns made so far (for tests and benchmarks).
  std::size_t made() const;

 private:
  struct Entry {
    std::mutex m;
    std::shared_ptr<const Made> made;
  };
  mutable std::mutex m_;
  std::size_t keep_;
  std::size_t made_ = 0;
  std::list<std::pair<GunKey, std::shared_ptr<Entry>>> entries_;  // the most recently used first
};

// The strike of the shell at a range, and the values the dialogue takes
// from it.
struct Shot {
  trajectory::Flight flight;
  trajectory::DragFunction drag = trajectory::kDefaultDrag;
  double obliquity = 0;        // degrees, from the geometry
  float velocity_entry = 0;    // the striking velocity typed: whole ft/sec
  float obliquity_entry = 0;   // the obliquity typed: 3 places
  bool outside_model = false;  // the obliquity field refuses obliquity_entry
};

// The shots of one thread: the gun of the row (from the shared GunTables,
// kept while rows repeat it) and its strike at a range. Throws the
// input::Fault of a row that cannot fly or strike, its subject the input at
// fault (its value as the number's shortest text; a front end names it as
// written) and, for a published row, `item`, the row.
class ShotSolver {
 public:
  explicit ShotSolver(std::shared_ptr<GunTables> guns);

  // The gun of a row whose diameter and weight are as used.
  const GunTable& Gun(const ShotInputs& in, float diameter, float weight);
  // The strike at the row's range on the row's armour.
  Shot At(const ShotInputs& in, float diameter, float weight);
  // The strike at a range, on a belt or a deck at the row's target angle.
  Shot At(const GunTable& gun, const ShotInputs& in, double range, input::Armour armour);
  // The flight to a range.
  trajectory::Flight FlightTo(const GunTable& gun, const ShotInputs& in, double range);

  const std::shared_ptr<GunTables>& guns() const { return guns_; }

 private:
  std::shared_ptr<GunTables> guns_;
  GunKey key_;
  std::shared_ptr<const GunTables::Made> last_;
  state::RunState probe_;
};

// The model's diameter and weight as the dialogue takes a row's values (the
// start-up values where none is given). False, with nothing set, where the
// field refuses one: the row's entry finds that fault.
bool DiameterAndWeight(const std::array<bool, input::kInputCount>& given, const std::array<float, input::kInputCount>& number,
                       float& diameter, float& weight);

// The trajectory's fault that an input::Fault of kind Flight carries.
struct FlightDetail final : input::FaultDetail {
  explicit FlightDetail(trajectory::Fault f) : flight(std::move(f)) {}
  trajectory::Fault flight;
};

// The trajectory's fault of an input::Fault of kind Flight; null for any
// other.
const trajectory::Fault* FlightOf(const input::Fault& f);

// The input::Fault of a trajectory fault of a row: its subject the gun or
// target input it is about.
input::Fault FlightFault(const trajectory::Fault& f, const GunTables::Made* made, const ShotInputs& in);

}  // namespace nbl::table
