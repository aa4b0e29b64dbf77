// The scan and bisection of verdicts of range, and the immune zone.
#include "trajectory/zone.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace nbl::trajectory {

namespace {

// The verdicts at each range asked, asked once.
class Verdicts {
 public:
  explicit Verdicts(const std::function<unsigned(double)>& ask) : ask_(ask) {}
  unsigned At(double range) {
    const auto it = known_.find(range);
    if (it != known_.end()) return it->second;
    const unsigned v = ask_(range);
    known_.emplace(range, v);
    return v;
  }

 private:
  // A reference, not a copy: the function must outlive this object.
  const std::function<unsigned(double)>& ask_;
  // Keyed by the exact double. Verdicts that change between the same two ranges bisect through
  // identical midpoints, so later bits find them here.
  std::map<double, unsigned> known_;
};

}  // namespace

std::vector<std::vector<RangeSpan>> WhereEach(const std::function<unsigned(double)>& verdicts, int count,
                                              const Scan& scan) {
  std::vector<std::vector<RangeSpan>> spans(static_cast<std::size_t>(count));
  // Written as negations so that NaN limits return here too. The result still has `count` empty
  // lists, which callers index without checking.
  if (!(scan.to >= scan.from) || !(scan.step > 0.0) || !(scan.resolution > 0.0)) return spans;
  Verdicts at(verdicts);
  // The scanned ranges: from, a step apart, and to.
  std::vector<double> ranges;
  // From 0 to 250 by 100 gives 3 steps: 0, 100 and 200, with 250 added below. When from equals to
  // there are no steps, and `to` alone is scanned.
  const auto steps = static_cast<long>(std::ceil((scan.to - scan.from) / scan.step));
  for (long k = 0; k < steps; ++k) ranges.push_back(scan.from + static_cast<double>(k) * scan.step);
  if (ranges.empty() || ranges.back() < scan.to) ranges.push_back(scan.to);

  for (int bit = 0; bit < count; ++bit) {
    const unsigned mask = 1u << bit;
    auto& out = spans[static_cast<std::size_t>(bit)];
    bool open = (at.At(ranges[0]) & mask) != 0;
    double start = ranges[0];
    for (std::size_t k = 1; k < ranges.size(); ++k) {
      const bool holds = (at.At(ranges[k]) & mask) != 0;
      if (holds == open) continue;
      // A change between the last two ranges: bisected down to the
      // resolution, keeping a range on either side of it.
      double a = ranges[k - 1], b = ranges[k];
      // Throughout, a has the old verdict and b the new one. A gap of 100 with resolution 10
      // halves four times, to 6.25.
      while (b - a > scan.resolution) {
        const double mid = a + (b - a) / 2;
        if (((at.At(mid) & mask) != 0) == open) {
          a = mid;
        } else {
          b = mid;
        }
      }
      // A closing span ends at a, the last range found to hold; an opening one starts at b, the
      // first found to hold.
      if (open) {
        out.push_back({start, a});
      } else {
        start = b;
      }
      open = holds;
    }
    if (open) out.push_back({start, ranges.back()});
  }
  return spans;
}

std::vector<RangeSpan> Where(const std::function<bool(double)>& holds, const Scan& scan) {
  return WhereEach([&](double r) { return holds(r) ? 1u : 0u; }, 1, scan)[0];
}

ImmuneZone FindImmuneZone(const std::function<ZoneVerdicts(double)>& verdicts, const Scan& scan) {
  auto spans = WhereEach(
      [&](double r) {
        const ZoneVerdicts v = verdicts(r);
        // The third bit gives the joint verdict its own bisected edges, instead of intersecting
        // the belt's and deck's spans.
        return (v.belt_resists ? 1u : 0u) | (v.deck_resists ? 2u : 0u) | (v.belt_resists && v.deck_resists ? 4u : 0u);
      },
      3, scan);
  ImmuneZone z;
  z.belt = std::move(spans[0]);
  z.deck = std::move(spans[1]);
  z.both = std::move(spans[2]);
  if (z.both.size() == 1) {
    z.single = true;
    z.inner = z.both[0].from;
    z.outer = z.both[0].to;
    z.width = z.outer - z.inner;
    // Exact equality works because a span already open at the first range copies scan.from
    // unchanged, while a bisected start lies above it.
    z.from_start = z.inner == scan.from;
    z.to_end = z.outer == scan.to;
  }
  return z;
}

}  // namespace nbl::trajectory
