#pragma once
// The range table of a gun: its flights at elevations from 0 to just past
// the maximum range, and at the maximum itself, from which the flight to any
// range is read.
//
// The flight to a range is on the low branch, the one every range table
// gives: the least elevation that reaches the range. Its elevation, time of
// flight, striking velocity, angle of fall and greatest height are read from
// the table by a cubic in the elevation through the four nearest flights
// (the range's cubic solved for the elevation), never across an elevation
// where a fitted form factor bends (each such elevation is a flight of the
// table). The flights start an eighth of a degree apart at the low
// elevations and half a degree apart above 10 degrees; wherever the cubics
// through neighbouring flights part by more than a thousandth of a yard, two
// thousandths of a ft/sec or a hundred-thousandth of a degree or second, a
// flight is added between. A range's figures then stay within a centimetre
// of range, a hundredth of a ft/sec and a ten-thousandth of a degree or
// second of a flight at the elevation found: the tests hold them to that.
//
// A table never changes once made: threads may share one.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "trajectory/fault.h"
#include "trajectory/flight.h"

namespace nbl::trajectory {

// The elevations of the table's flights: closer at the low elevations, where
// a step of elevation spans the most range and the shell the most Mach
// numbers. Each band's step divides its lower end.
struct GridBand {
  double below;  // degrees
  double step;
};
inline constexpr std::array<GridBand, 3> kTableGrid = {{{4.0, 0.125}, {10.0, 0.25}, {90.0, 0.5}}};
// The step of the band an elevation lies in.
double GridStep(double elevation);

class RangeTable {
 public:
  // The table of a gun with a form factor, or the gun's fault (CheckGun) or
  // a flight's.
  static Result<RangeTable> Make(const Gun& gun, const FormFactor& law, double step = kStep);

  // The flight to a range in yards, on the low branch. A fault for a range
  // of 0 or less (RangeNotPositive) or beyond the maximum
  // (RangeBeyondMaximum, with the maximum range and its elevation).
  Result<Flight> AtRange(double range) const;

  // The flight of the greatest range.
  const Flight& maximum() const { return nodes_[top_].flight; }

  // The flights the table is made of, in rising elevation, the first at 0.
  std::vector<Flight> flights() const;

  const Gun& gun() const { return gun_; }
  const FormFactor& form_factor() const { return law_; }
  double step() const { return step_; }

 private:
  struct Node {
    Flight flight;
    bool bend = false;  // an elevation where the form factor bends
  };
  // The cubic of each figure between two neighbouring flights, in the
  // elevation above the first of them: c[0] + c[1] u + c[2] u^2 + c[3] u^3.
  using Cubic = std::array<double, 4>;
  struct Span {
    Cubic range, time, velocity, fall, height;
  };

  // The flights between two bends (or the ends) around a span, by index.
  struct Piece {
    std::size_t first, last;
  };

  RangeTable() = default;
  Piece PieceOf(std::size_t span) const;
  // The cubics of span j through `count` flights from `first`.
  Span Through(std::size_t j, std::size_t first, std::size_t count) const;
  void Fit();
  // More flights where the cubics of neighbouring stencils disagree.
  std::optional<Fault> Refine();

  Gun gun_;
  FormFactor law_;
  double step_ = kStep;
  std::vector<Node> nodes_;
  std::vector<Span> spans_;          // spans_[j]: from node j to node j + 1
  std::vector<double> reach_;        // the greatest range of nodes 0..j
  std::size_t top_ = 0;              // the node of the greatest range
};

// The last few tables made, for a front end that asks one gun for many
// ranges: a table is made once and shared. Not for two threads at once (give
// each thread its own); the tables it hands out may outlive it.
class RangeTables {
 public:
  explicit RangeTables(std::size_t keep = 8) : keep_(keep) {}
  Result<std::shared_ptr<const RangeTable>> For(const Gun& gun, const FormFactor& law, double step = kStep);
  std::size_t made() const { return made_; }

 private:
  std::size_t keep_;
  std::size_t made_ = 0;
  std::vector<std::shared_ptr<const RangeTable>> tables_;  // the most recently used first
};

}  // namespace nbl::trajectory
