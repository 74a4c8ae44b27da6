#include "zuvo/stepmap/traced_lines.hpp"

#include <algorithm>
#include <cmath>

#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"

namespace vn {

namespace {

constexpr i64 kTemperature = 1;
constexpr i64 kPressure = 2;
constexpr i64 kChemicalPotential = 7;
constexpr i64 kStable = 1;
constexpr i64 kHeldAtZero = 3;
// A point lies on a segment of a line when its distance from the segment
// is at most this part of the segment's length: consecutive points of a
// line are at most about one axis increment apart, so the line between
// them bends away from the chord by far less, while another line of the
// same phases lies many increments away.
constexpr double kOffLine = 0.05;

bool in_set(i64 status) { return status == kStable || status == kHeldAtZero; }

// Whether the potential of list position k counts: temperature, pressure
// and the chemical potentials (the values that identify a node).
std::vector<bool> counted_potentials(i64 eq, Ws w) {
  std::vector<bool> counted;
  for (const i64 p : chain(w, w[eq + eqw::kPotentials])) {
    const i64 kind = w[p + ptw::kKind];
    counted.push_back(kind == kTemperature || kind == kPressure || kind == kChemicalPotential);
  }
  return counted;
}

// The phases of a point's set, each with its site fractions.
struct Block {
  i64 phase = 0;
  std::vector<double> y;
  bool operator<(const Block& o) const { return phase != o.phase ? phase < o.phase : y < o.y; }
};

// The phase set of a point and its values: the counted potentials, then
// the site fractions of the phases in the order of phase and
// constitution. Which composition set of a phase holds which side of a
// tie-line is left out, as the sets of a phase are ordered afresh at
// every start point: the same tie-line is the same point of a line.
void arrange(std::vector<Block>& blocks, std::vector<i64>& phases, std::vector<double>& values) {
  std::sort(blocks.begin(), blocks.end());
  phases.clear();
  for (const Block& b : blocks) {
    phases.push_back(b.phase);
    values.insert(values.end(), b.y.begin(), b.y.end());
  }
}

// Stored point r, false when it does not fit the potential list of the
// current equilibrium.
bool stored_point(i64 r, Ws s, const std::vector<bool>& counted, std::vector<i64>& phases,
                  std::vector<double>& values) {
  values.clear();
  const i64 m = rword(s, r, stored::kPotentialCount);
  if (m != static_cast<i64>(counted.size())) return false;
  const i64 pa = rword(s, r, stored::kPotentials);
  for (i64 k = 0; k < m; ++k) {
    if (counted[static_cast<std::size_t>(k)]) values.push_back(loadr(pa + k, s));
  }
  std::vector<Block> blocks;
  for (const i64 e : chain<StoredPhaseRecord>(s, rword(s, r, stored::kFirstPhase))) {
    if (!in_set(rword(s, e, sphase::kStatus))) continue;
    Block& b = blocks.emplace_back();
    b.phase = rword(s, e, sphase::kPhase);
    const i64 a = rword(s, e, sphase::kConstitution);
    if (a <= 0) continue;
    const i64 ny = s[a] - 2;
    for (i64 i = 0; i < ny; ++i) b.y.push_back(loadr(a + 2 + i, s));
  }
  arrange(blocks, phases, values);
  return true;
}

// The same for the current equilibrium.
void current_point(i64 eq, Ws w, const std::vector<bool>& counted, std::vector<i64>& phases,
                   std::vector<double>& values) {
  values.clear();
  std::size_t k = 0;
  for (const i64 p : chain(w, w[eq + eqw::kPotentials])) {
    if (counted[k++]) values.push_back(loadr(p + ptw::kValue, w));
  }
  std::vector<Block> blocks;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (!in_set(w[loc + zpw::kStatus])) continue;
    Block& b = blocks.emplace_back();
    b.phase = w[loc + zpw::kPhase];
    const i64 ny = w[loc + zpw::kFractions];
    for (i64 i = 0; i < ny; ++i) b.y.push_back(loadr(loc + zpw::kFirstFraction + i, w));
  }
  arrange(blocks, phases, values);
}

// Whether q is the point at `at` of a line: every value agrees within the
// accuracy, relative to the value for the potentials (as two nodes agree)
// and absolute for the fractions.
bool same_point(const std::vector<double>& q, const double* at, std::size_t potentials, double eps) {
  for (std::size_t i = 0; i < q.size(); ++i) {
    const double scale = i < potentials ? std::max(1.0, std::fabs(q[i])) : 1.0;
    if (std::fabs(q[i] - at[i]) > scale * eps) return false;
  }
  return true;
}

// Whether q lies on the segment from a to b, in values scaled by the size
// of the potentials (fractions as they are).
bool on_segment(const std::vector<double>& q, const double* a, const double* b, std::size_t potentials) {
  double dd = 0.0;
  double de = 0.0;
  for (std::size_t i = 0; i < q.size(); ++i) {
    const double scale = i < potentials ? std::max(1.0, std::fabs(q[i])) : 1.0;
    const double d = (b[i] - a[i]) / scale;
    const double e = (q[i] - a[i]) / scale;
    dd += d * d;
    de += d * e;
  }
  if (dd <= 0.0) return false;
  const double t = de / dd;
  if (t < 0.0 || t > 1.0) return false;
  double rr = 0.0;
  for (std::size_t i = 0; i < q.size(); ++i) {
    const double scale = i < potentials ? std::max(1.0, std::fabs(q[i])) : 1.0;
    const double r = (q[i] - a[i] - t * (b[i] - a[i])) / scale;
    rr += r * r;
  }
  return rr <= kOffLine * kOffLine * dd;
}

}  // namespace

void start_traced_lines(TracedLines& traced, Ws store) {
  traced.clear();
  traced.foreign += chain<StoreRegionRecord>(store, store[storeh::kFirstRegion]).count();
}

void note_traced_lines(TracedLines& traced, Ws store, Ws w, bool written) {
  traced.lines.resize(traced.kept);
  const i64 eq = iqpreq(w);
  if (eq != 0) {
    i64 skip = traced.foreign;
    const std::vector<bool> counted = counted_potentials(eq, w);
    const auto potentials = static_cast<std::size_t>(std::count(counted.begin(), counted.end(), true));
    std::vector<i64> phases;
    std::vector<double> values;
    for (const i64 r : chain<StoreRegionRecord>(store, store[storeh::kFirstRegion])) {
      if (skip > 0) {
        --skip;
        continue;
      }
      if (rword(store, r, region::kSuspended) == 1) continue;
      // A new line at the region's start and wherever the phase set or
      // the number of values changes.
      bool open = false;
      for (const i64 p :
           chain<StoredEquilibriumRecord>(store, rword(store, r, region::kFirstPoint))) {
        if (!stored_point(p, store, counted, phases, values)) {
          open = false;
          continue;
        }
        if (!open || phases != traced.lines.back().phases || values.size() != traced.lines.back().width) {
          traced.lines.push_back(TracedLine{phases, {}, values.size(), potentials});
          open = true;
        }
        traced.lines.back().values.insert(traced.lines.back().values.end(), values.begin(), values.end());
      }
    }
  }
  // A line of fewer than two points has no inside.
  std::erase_if(traced.lines, [&](const TracedLine& l) { return l.size() < 2; });
  if (written) {
    traced.kept = traced.lines.size();
    traced.foreign = 0;
  }
}

bool on_traced_line(const TracedLines& traced, Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return false;
  const std::vector<bool> counted = counted_potentials(eq, w);
  std::vector<i64> phases;
  std::vector<double> q;
  current_point(eq, w, counted, phases, q);
  const double eps = loadr(r3h::kAccuracy, w);
  for (const TracedLine& line : traced.lines) {
    if (line.phases != phases || line.width != q.size()) continue;
    const std::size_t n = line.size();
    const double* first = line.values.data();
    const double* last = first + (n - 1) * line.width;
    if (same_point(q, first, line.potentials, eps) || same_point(q, last, line.potentials, eps)) continue;
    for (std::size_t k = 0; k + 1 < n; ++k) {
      const double* a = first + k * line.width;
      if (on_segment(q, a, a + line.width, line.potentials)) return true;
    }
  }
  return false;
}

}  // namespace vn
