#pragma once
// The form factor fitted to published rows of a range table.
//
// A published row is a range with one or more of its figures: the
// elevation, the time of flight, the angle of fall. Each figure is one
// FitRow; the figures of one range (FitRows with the same range) are one
// published row. For each figure the fit finds the one form factor, from 0.3
// to 3, with which the flight to that range (on the low branch; a figure of
// elevation is flown as given) meets the figure.
//
// Each published row gives the law one point: its form factor (the
// geometric mean of its figures', where it has several) at the elevation
// that reaches its range with that form factor. With several rows the form
// factor is taken against the elevation: straight lines between the points,
// the first point's form factor below it and the last's above it
// (FormFactor). A row of one figure is then met exactly by the gun's range
// table, which flies each point's elevation; a row of several figures is met
// only as closely as the drag function's shape allows.
//
// The drag function that fits best (BestDrag) is the one whose form factors
// agree best where they ought to be one: the figures of one published row.
// Its score is the spread of the logarithms of a row's form factors (the
// largest less the least), averaged over the rows with more than one figure.
// Where every row has one figure, the score is the spread over all the rows,
// a weaker guide: the law follows a form factor that changes with the
// elevation, and the elevations alone say little of the striking velocity
// and the angle of fall. With a single figure every function meets it
// exactly and nothing tells them apart: the choice is the default, KD8.
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "trajectory/drag.h"
#include "trajectory/fault.h"
#include "trajectory/flight.h"

namespace nbl::trajectory {

enum class FitKind { Elevation, TimeOfFlight, AngleOfFall };

// A published row: a range in yards and, by its kind, an elevation or angle
// of fall in degrees or a time of flight in seconds.
struct FitRow {
  double range = 0;
  FitKind kind = FitKind::Elevation;
  double value = 0;
};

// The band of form factors a fit searches.
inline constexpr double kLeastFormFactor = 0.3;
inline constexpr double kMostFormFactor = 3.0;

// What one figure gave, alone: its elevation (as given, or of the flight
// found) and its form factor.
struct FittedRow {
  double elevation = 0;
  double form_factor = 0;
};

struct FormFactorFit {
  FormFactor law;               // one point for each range
  std::vector<FittedRow> rows;  // each figure's, in the order of the rows given
};

// The fit of a gun's form factor to its rows. Faults: the gun's (CheckGun),
// no rows (NoFitRows), a range of 0 or less (RangeNotPositive, with the
// row), an elevation or angle of fall outside 0 to 90 or a time of 0 or less
// (FitValueOutOfRange), a figure no form factor of the band meets
// (FitRowUnreachable, with the row and the band), two figures of one kind at
// one range (FitFigureRepeated) or two ranges whose points fall at one
// elevation (FitRowsAtOneElevation), with both rows.
Result<FormFactorFit> FitFormFactor(const Gun& gun, std::span<const FitRow> rows, double step = kStep);

struct DragChoice {
  DragFunction drag = kDefaultDrag;
  FormFactorFit fit;
  // Each function's score (as DragFunctions() lists them; the least is
  // best); none where the function cannot fit the rows.
  std::array<std::optional<double>, kDragFunctionCount> spread{};
};

// The drag function that fits the rows best, of those that fit them all
// (gun.drag is not read). Ties go to KD8, then to the order of the list. The
// fault of the default function's fit when none fits; a fault of the rows
// themselves (as FitFormFactor's) at once.
Result<DragChoice> BestDrag(const Gun& gun, std::span<const FitRow> rows, double step = kStep);

}  // namespace nbl::trajectory
