// Upkeep of the grain classes after a step: unfit classes dropped, close
// neighbours merged and wide classes split with the size classes' scheme,
// the grain volume kept, and the list scaled to fill the matrix at the end.
#include <cmath>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/grain_list_ops.hpp"
#include "precipitation/core/size_class_bins.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

using precipitation_bins::Bin;
using precipitation_bins::kGrainBin;
using precipitation_bins::read_bin;

namespace {

// Rates and links are not part of a Bin, so the record keeps its place in the list and its old
// rates.
void store(const GrainView& g, const Bin& b) {
  g[pgrain::kLower] = b.lower;
  g[pgrain::kRadius] = b.radius;
  g[pgrain::kUpper] = b.upper;
  g[pgrain::kGrains] = b.number;
}

}  // namespace

namespace precipitation_grains {

void split_class(const GrainListWords& l, precipitation_bins::TwoPointDensity two_point,
                 std::string_view routine, i64 i, i64& n, i64 root, i64 time_record, i64 record, i64& spare,
                 Ws w) {
  const GrainView c(w, record);
  const i64 next = c[pgrain::kNext];
  const i64 previous = c[pgrain::kPrevious];
  // The list runs from large to small, so the next record is the smaller neighbour. A class at
  // either end of the list gets a default Bin for the side that has no neighbour.
  const Bin smaller = next > 0 ? read_bin(w, next, kGrainBin) : Bin{};
  const Bin larger = previous > 0 ? read_bin(w, previous, kGrainBin) : Bin{};
  precipitation_bins::SplitHalves halves;
  if (!precipitation_bins::split_values(i, n, read_bin(w, record, kGrainBin), smaller, larger, two_point,
                                        halves)) {
    // The pending error is reset before the routine's own error 2009 is set. Nothing has been
    // stored yet, so the class and its neighbours are unchanged.
    reserr();
    sdebugmes(concat({routine, ": FAILURE IN SPLITTING A SIZE CLASS !"}));
    st1err(2009, routine, "FAILURE IN SPLITTING A SIZE CLASS !");
    return;
  }
  // The record of the lower half first: a full workspace leaves the class
  // whole.
  i64 lower = spare;
  if (lower > 0) {
    // The next spare has to be read now, because insert overwrites the kNext word of the record.
    spare = GrainView(w, lower)[pgrain::kNext];
  } else {
    append(l, root, time_record, lower, w);
    if (error_pending()) {
      reserr();
      sdebugmes(concat({routine, ": FAILURE IN TAKING WORKSPACE !"}));
      st1err(2011, routine, "FAILURE IN TAKING WORKSPACE !");
      return;
    }
  }
  // The lower half goes directly behind the class, which keeps the order from large to small.
  insert(l, time_record, record, next, lower, w);
  store(c, halves.upper_half);
  store(GrainView(w, lower), halves.lower_half);
  // `n` is the caller's running count. A record from append has also raised the count in the time
  // record, while a spare has not; regrain settles the difference by storing its own count at the
  // end.
  n += 1;
}

}  // namespace precipitation_grains

using precipitation_grains::kGrains;

double samgsd2(double x1, double x2, double& y1, double& y2, double x) {
  return precipitation_bins::power_law_density(x1, x2, y1, y2, x, "SAMGSD2");
}

double samgsd3(double x1, double x2, double x3, double y1, double y2, double y3, double x) {
  return precipitation_bins::three_point_density(x1, x2, x3, y1, y2, y3, x, samgsd2);
}

i64 needdisg(i64 /*mode*/, i64 grain, double smallest_radius, Ws w) {
  const GrainView g(w, grain);
  // One condition is enough to drop a class. With a smallest radius of 1e-9, a class with R = 5e-9
  // still goes if its lower bound has reached 0. A class without grains stays as long as its rate
  // is not 0.
  return logical_word(double(g[pgrain::kLower]) <= 0.0 || double(g[pgrain::kRadius]) <= smallest_radius ||
                      (double(g[pgrain::kGrains]) <= 0.0 && double(g[pgrain::kRate]) == 0.0));
}

void disgrain(i64 mode, i64 /*root*/, i64 time_record, double smallest_radius, Ws w) {
  const TimeView t(w, time_record);
  // dellgt does not adjust the count, so the result of drop_unfit is stored as the new one.
  t[ptime::kGrainCount] = precipitation_bins::drop_unfit(
      w, t[ptime::kFirstGrain], t[ptime::kGrainCount], kGrainBin,
      [&](i64 g) { return is_true(needdisg(mode, g, smallest_radius, w)); },
      [&](i64 larger, i64 smaller, i64 g) { dellgt(time_record, larger, smaller, g, w); });
}

i64 isgrnsml(i64 grain, Ws w) {
  const GrainView g(w, grain);
  const i64 next = g[pgrain::kNext];
  // For the last class `next` is 0; the view is still formed, but it is read only where next > 0.
  const GrainView x(w, next);
  return logical_word(precipitation_bins::about_to_crush(
      g[pgrain::kRadius], g[pgrain::kUpper], g[pgrain::kRate], g[pgrain::kUpperRate], next > 0,
      next > 0 ? double(x[pgrain::kUpper]) : 0.0, next > 0 ? double(x[pgrain::kUpperRate]) : 0.0));
}

void mergegrn(i64 /*root*/, i64 time_record, i64 smaller, i64 middle, i64 larger, Ws w) {
  precipitation_bins::MergedPair merged;
  // The merged values are worked out in full before any record is written, so a failure leaves all
  // three classes as they were.
  if (!precipitation_bins::merge_values(read_bin(w, larger, kGrainBin), read_bin(w, middle, kGrainBin),
                                        read_bin(w, smaller, kGrainBin), sampsd2, merged)) {
    reserr();
    st1err(2009, "MERGEGRN", "FAILURE IN MERGING SIZE CLASSES !");
    return;
  }
  store(GrainView(w, smaller), merged.smaller);
  store(GrainView(w, larger), merged.larger);
  store(GrainView(w, middle), {merged.middle, merged.middle, merged.middle, 0.0});
  // Three classes become two. The middle one must still lie between the other two, or dellgt
  // raises error 1116. The count is left to the caller.
  dellgt(time_record, larger, smaller, middle, w);
}

void splitlgt(i64 i, i64& n, i64 root, i64 time_record, i64 grain, i64& spare, Ws w) {
  precipitation_grains::split_class(kGrains, samgsd2, "SPLITLGT", i, n, root, time_record, grain, spare, w);
}

void regrain(i64 root, i64 time_record, double /*f1*/, double f2, double f3, Ws w) {
  const TimeView t(w, time_record);
  i64 count = t[ptime::kGrainCount];
  // A single class has no neighbour to merge with and is left as it is; it is also not split.
  if (count > 1) {
    precipitation_bins::rebin_bins(
        w, t[ptime::kFirstGrain], count, kGrainBin, f2, f3, [&](i64 m) { return is_true(isgrnsml(m, w)); },
        [&](i64 x, i64 m, i64 p) {
          mergegrn(root, time_record, x, m, p, w);
          // The result tells rebin_bins whether the merge went through without an error; the split
          // below reports in the same way.
          return !error_pending();
        },
        [&](i64 i, i64& n, i64 g, i64& spare) {
          splitlgt(i, n, root, time_record, g, spare, w);
          return !error_pending();
        });
    // This must come before volmresv, which sums and scales only as many records as the count
    // says.
    t[ptime::kGrainCount] = count;
  }
  // The scaling also runs for lists that were not re-binned, so the volume is brought back to that
  // of the matrix in either case.
  volmresv(root, time_record, w);
}

}  // namespace vn
