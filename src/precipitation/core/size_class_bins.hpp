// What the lists of particle size classes and of grain classes share: the
// words of a class (rates at R and U, number, R, L, U and the two list
// links), the density laws and the arithmetic of a merge and a split, the
// crushed-class test, and the walks over a list that move its classes over
// a step, drop the unfit ones and re-bin it. Both lists run from the
// largest class to the smallest, and neighbouring classes touch.
#pragma once

#include <string_view>

#include "precipitation/core/precipitation_records.hpp"
#include "support/types.hpp"

namespace vn::precipitation_bins {

// The words of a class in one kind of list.
template <class Kind>
struct BinWords {
  IntWord<Kind> next;
  IntWord<Kind> previous;
  RealWord<Kind> rate;
  RealWord<Kind> upper_rate;
  RealWord<Kind> number;
  RealWord<Kind> radius;
  RealWord<Kind> lower;
  RealWord<Kind> upper;
};
inline constexpr BinWords<SizeClass> kParticleBin{psize::kNext,      psize::kPrevious, psize::kRate,
                                                  psize::kUpperRate, psize::kParticles, psize::kRadius,
                                                  psize::kLower,     psize::kUpper};
inline constexpr BinWords<GrainList> kGrainBin{pgrain::kNext,      pgrain::kPrevious, pgrain::kRate,
                                               pgrain::kUpperRate, pgrain::kGrains,   pgrain::kRadius,
                                               pgrain::kLower,     pgrain::kUpper};

// The geometry and number of one class.
struct Bin {
  double lower = 0.0;
  double radius = 0.0;
  double upper = 0.0;
  double number = 0.0;
};

template <class Kind>
Bin read_bin(Ws w, i64 r, const BinWords<Kind>& b) {
  const RecordView<Kind> v(w, r);
  return {v[b.lower], v[b.radius], v[b.upper], v[b.number]};
}

// A density law through two points (x1, y1), (x2, y2) evaluated at x; it
// may raise y1 and y2 and write them back. The particle and grain lists
// each have their own, which differ in the routine named by their error.
using TwoPointDensity = double (*)(double x1, double x2, double& y1, double& y2, double x);
// The power law through two points with y1, y2 raised to at least 1e-15;
// a radius at or below 0 is error 2008 of the routine named and gives 0.
double power_law_density(double x1, double x2, double& y1, double& y2, double x,
                         std::string_view routine);
// The density at x from three points in increasing x, through the pair of
// them that brackets or lies nearest x; a node's own value at a node;
// "IMPOSSIBLE !" on the output unit and 0 when x fits no case.
double three_point_density(double x1, double x2, double x3, double y1, double y2, double y3, double x,
                           TwoPointDensity two_point);

// Three neighbouring classes (P the larger, M, X the smaller) made two,
// touching at the geometric mean of their outer boundaries, with the sum
// of N R^3 kept. False when the interpolation failed (its error pending)
// or gave no density; nothing is written then.
struct MergedPair {
  Bin larger;
  Bin smaller;
  double middle = 0.0;  // the common boundary, where M collapses
};
bool merge_values(const Bin& p, const Bin& m, const Bin& x, TwoPointDensity two_point, MergedPair& out);

// One class at position i of n split at the geometric mean of its
// boundaries, its N R^3 kept; the density from its smaller neighbour
// (first class), its larger one (last class) or both. False when the
// interpolation failed (its error pending).
struct SplitHalves {
  Bin upper_half;
  Bin lower_half;
};
bool split_values(i64 i, i64 n, const Bin& c, const Bin& smaller, const Bin& larger,
                  TwoPointDensity two_point, SplitHalves& out);

// The shares of two volumes (first, second) of their sum; all to the first
// when both are 0, so that amounts are never lost.
struct Shares {
  double first = 1.0;
  double second = 0.0;
};
Shares volume_shares(double first, double second);

// Whether a class with radius r, upper boundary u and rates vr, vu is
// about to be crushed, by its own boundaries or by the upper boundary
// u_next (rate vu_next) of its smaller neighbour when it has one.
bool about_to_crush(double r, double u, double vr, double vu, bool has_next, double u_next,
                    double vu_next);

// The straight line through (x1, y1) and (x2, y2) at x.
double straight_line(double x1, double x2, double y1, double y2, double x);

// Moves the first `count` classes of a list over a step, each radius by
// advance(radius, rate): R and U of every class, U also as the larger
// neighbour's L, and the last class's L with the rate interpolated on the
// line through (R, v_R) and (U, v_U). Stops at a crashed class (R' >= U' >
// 0, or U' beyond the larger neighbour's new R' or U' while that R' is
// positive) and returns its position; 0 when none crashed.
template <class Kind, class Advance>
i64 advance_bins(Ws w, i64 first, i64 count, const BinWords<Kind>& b, Advance advance) {
  i64 i = 0;
  i64 larger = 0;
  double larger_radius = 0.0;
  double larger_upper = 0.0;
  for (const i64 r : chain<Kind>(w, first)) {
    if (++i > count) break;
    const RecordView<Kind> v(w, r);
    const double radius = v[b.radius];
    const double upper = v[b.upper];
    const double lower = v[b.lower];
    const double rate = v[b.rate];
    const double upper_rate = v[b.upper_rate];
    const double new_radius = advance(radius, rate);
    const double new_upper = advance(upper, upper_rate);
    if (new_radius >= new_upper && new_upper > 0.0) return i;
    v[b.radius] = new_radius;
    v[b.upper] = new_upper;
    if (i > 1) {
      RecordView<Kind>(w, larger)[b.lower] = new_upper;
      if ((new_upper > larger_radius || new_upper > larger_upper) && larger_radius > 0.0) return i;
    }
    if (i == count) {
      v[b.lower] = advance(lower, straight_line(radius, upper, rate, upper_rate, lower));
    }
    larger = r;
    larger_radius = new_radius;
    larger_upper = new_upper;
  }
  return 0;
}

// Drops the unfit classes among the first `count` of a list: erase(larger,
// smaller, record) unlinks one; while one class is left the last unfit
// class stays as the empty placeholder (N, R, U, L and the rate at R 0).
// A list of one class is left alone. Returns the classes left.
template <class Kind, class Unfit, class Erase>
i64 drop_unfit(Ws w, i64 first, i64 count, const BinWords<Kind>& b, Unfit unfit, Erase erase) {
  if (count == 1) return count;
  i64 left = count;
  i64 i = 0;
  i64 r = first;
  while (r > 0 && ++i <= count) {
    // The link is read before erase() unlinks the record.
    const RecordView<Kind> v(w, r);
    const i64 next = v[b.next];
    if (unfit(r)) {
      if (left > 1) {
        erase(v[b.previous], next, r);
        --left;
      } else {
        v[b.number] = 0.0;
        v[b.radius] = 0.0;
        v[b.upper] = 0.0;
        v[b.lower] = 0.0;
        v[b.rate] = 0.0;
      }
    }
    r = next;
  }
  return left;
}

// The record at position k of a list (0 when it is shorter).
template <class Kind>
i64 record_at(Ws w, i64 first, i64 k) {
  i64 i = 0;
  for (const i64 r : chain<Kind>(w, first)) {
    if (++i == k) return r;
  }
  return 0;
}

// Re-bins the `count` classes of a list: the merge pass over the positions
// the classes had at entry, where only the middles at positions 4 .. n-3
// are tested and merge(smaller, middle, larger) takes a middle whose
// neighbours lie closer than f2 or which crushed(middle) finds about to be
// crushed; then the split pass, where split(i, count, record, spare) halves
// a class wider than f3 and the same class is tested again. The spare is
// the record chained after the n-th one at entry. A failed merge or split
// (false) stops the re-binning. True when a class was merged or split.
template <class Kind, class Crushed, class Merge, class Split>
bool rebin_bins(Ws w, i64 first, i64& count, const BinWords<Kind>& b, double f2, double f3,
                Crushed crushed, Merge merge, Split split) {
  bool changed = false;
  const i64 n = count;
  const i64 last_at_entry = record_at<Kind>(w, first, n);
  i64 middle = first > 0 ? i64(RecordView<Kind>(w, first)[b.next]) : 0;
  for (i64 i = 1; i <= n - 1 && middle > 0; ++i) {
    const RecordView<Kind> m(w, middle);
    const i64 after = m[b.next];
    if (i >= 3 && i <= n - 4) {
      const i64 larger = m[b.previous];
      const double ratio =
          double(RecordView<Kind>(w, larger)[b.radius]) / double(RecordView<Kind>(w, after)[b.radius]);
      if (f2 > ratio || crushed(middle)) {
        if (!merge(after, middle, larger)) return changed;
        --count;
        changed = true;
      }
    }
    middle = after;
  }
  i64 spare = last_at_entry > 0 ? i64(RecordView<Kind>(w, last_at_entry)[b.next]) : 0;
  i64 i = 1;
  i64 r = first;
  // A split class is tested again, so the walk is written out.
  while (r > 0 && i <= count) {
    const RecordView<Kind> v(w, r);
    // A class reaching down to radius 0 has no finite width ratio: halving
    // it at the geometric mean would never make it narrower.
    const double lower = v[b.lower];
    if (lower > 0.0 && double(v[b.upper]) / lower > f3) {
      if (!split(i, count, r, spare)) return changed;
      changed = true;
      continue;
    }
    r = v[b.next];
    ++i;
  }
  return changed;
}

}  // namespace vn::precipitation_bins
