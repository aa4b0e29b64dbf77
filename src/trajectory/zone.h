#pragma once
// Where a verdict of range holds, and the immune zone of a belt and a deck.
//
// A verdict is any function of the range (yards) to true or false: the belt
// resists, the deck resists. Nothing is assumed of its shape: a 16-inch
// shell's striking velocity falls and then rises again at long range, so a
// belt that resists at middle ranges may be perforated again beyond them.
// The finder scans at a coarse step (100 yards unless told), and bisects
// every change it finds to the resolution (10 yards): each end of a span it
// reports is a range where the verdict was found to hold, within the
// resolution of the range where it stops holding. A run of ranges narrower
// than the step, holding or not, can pass between two scanned ranges
// unseen.
//
// The immune zone is the set of ranges at which both the belt and the deck
// resist. Where it is one span, its least range is the inner edge (in the
// usual case, where the belt begins to resist as the shell falls more
// steeply and slows), its greatest the outer edge (where the deck ceases to,
// as the shell falls more steeply still), and its width their difference.
// Where the ranges at which both resist are none, or more than one span (the
// belt perforated again inside the deck's zone, say), there is no single
// zone: none, with the spans of each verdict for a front end to show.
#include <functional>
#include <vector>

namespace nbl::trajectory {

struct Scan {
  double from = 0;          // yards, the first range scanned
  double to = 0;            // the last
  double step = 100;        // between scanned ranges
  double resolution = 10;   // of each change
};

// A run of ranges over which a verdict holds: both ends were found to hold.
struct RangeSpan {
  double from = 0, to = 0;
  bool operator==(const RangeSpan&) const = default;
};

// The spans over which `holds` holds, in rising range.
std::vector<RangeSpan> Where(const std::function<bool(double)>& holds, const Scan& scan);

// Several verdicts at once, from one call at each range (bit k of the
// result is verdict k, of `count`, up to 32): the spans of each. Each range is
// asked once.
std::vector<std::vector<RangeSpan>> WhereEach(const std::function<unsigned(double)>& verdicts, int count,
                                              const Scan& scan);

struct ZoneVerdicts {
  bool belt_resists = false;
  bool deck_resists = false;
};

struct ImmuneZone {
  std::vector<RangeSpan> belt;  // where the belt resists
  std::vector<RangeSpan> deck;  // where the deck resists
  std::vector<RangeSpan> both;  // where both resist
  bool single = false;          // both is one span: the zone
  double inner = 0;             // the zone's edges and width, when single
  double outer = 0;
  double width = 0;
  bool from_start = false;  // the zone begins at the first range scanned: the true edge may lie nearer
  bool to_end = false;      // the zone reaches the last range scanned
};

ImmuneZone FindImmuneZone(const std::function<ZoneVerdicts(double)>& verdicts, const Scan& scan);

}  // namespace nbl::trajectory
