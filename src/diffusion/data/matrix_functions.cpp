// The matrix function of a region: the matrix value of a region for a pair
// of elements, from the values of each of its phases, by the user's
// expression of the phases' values and volume fractions or by the series
// rule (the volume-fraction-weighted harmonic mean of the phase matrices).
#include <array>
#include <vector>

#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/time_functions.hpp"
#include "numerics/matrix_inverse.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/workspace.hpp"
#include "support/fatal_stop.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

namespace {

// Bounds the expression's variable list: dcepps stores two numbers a phase, so 8 phases fill its
// 16 values.
constexpr i64 kMaxRegionPhases = 8;
// Lifts very small matrix entries toward unity before they are inverted; dserie takes the factor
// out again at the end.
constexpr double kScale = 1e20;

// Offsets of A(i, j, phase, set) and VF(phase, set).
std::size_t a_at(i64 i, i64 j, i64 phase, i64 set) {
  // Subscripts start at 1 and the first one runs fastest, so each index is lowered by one before
  // it is scaled.
  return static_cast<std::size_t>((i - 1) + kMatrixRows * (j - 1) +
                                  kMatrixRows * kMatrixRows * (phase - 1) +
                                  kMatrixRows * kMatrixRows * kMatrixPhaseSlots * (set - 1));
}
std::size_t vf_at(i64 phase, i64 set) {
  // With 40 slots a set, phase 3 of set 2 lies at 2 + 40 = 42.
  return static_cast<std::size_t>((phase - 1) + kMatrixPhaseSlots * (set - 1));
}

// Phase and set of phase record lap, false with the error set when the
// phase lies beyond the arrays' 40 slots a set.
bool slot(i64 lap, Ws iw, std::string_view routine, i64& phase, i64& set) {
  // Both outputs are filled before the test. Only the lower bound of the set is tested, so the
  // caller's arrays must reach the highest set used in the region.
  phase = PhaseView(iw, lap)[phrec::kPhase];
  set = PhaseView(iw, lap)[phrec::kSet];
  if (phase < 1 || phase > kMatrixPhaseSlots || set < 1) {
    st2err(1234, routine, "PHASE OUTSIDE THE MATRIX ARRAYS");
    return false;
  }
  return true;
}

}  // namespace

// Sums fraction times inverse over the phases and inverts the sum. For n = 1, two phases of
// fraction 0.5 with values 1e-20 and 3e-20 scale to 1 and 3, sum to 0.5 + 0.1667 = 0.6667, invert
// to 1.5 and come back as 1.5e-20.
void dserie(const double* a, double* res, const double* vf, i64 lrg, i64 n, Ws iw, Ws rez) {
  if (n < 0 || n > kSeriesRows) {
    st2err(1234, "DSERIE", "TOO MANY ROWS FOR THE SERIES RULE");
    return;
  }
  // Cleared ahead of the region test, so a missing region gives zeros, while a bad n leaves res
  // untouched.
  for (i64 k = 0; k < kSeriesRows * n; ++k) res[k] = 0.0;
  if (lrg <= 0) {
    st2err(1234, "DSERIE", " NO REGION");
    return;
  }
  std::array<double, kSeriesRows * kSeriesRows> inverse{};
  for (const i64 lap : chain<DiffusionRecord>(iw, RegionView(iw, lrg)[regrec::kFirstPhase])) {
    i64 phase = 0;
    i64 set = 0;
    if (!slot(lap, iw, "DSERIE", phase, set)) return;
    i64 ldd = 0;
    if (!dfddph(phase, ldd, rez)) {
      dstop("DSERIE : LDD=0");
      return;
    }
    // Such a phase adds nothing and its fraction is not shared out among the others. It must still
    // pass the slot and data record tests above.
    if (igpmod(phase, rez) == 3) continue;
    for (i64 j = 1; j <= n; ++j) {
      for (i64 i = 1; i <= n; ++i) {
        inverse[static_cast<std::size_t>((i - 1) + kSeriesRows * (j - 1))] =
            a[a_at(i, j, phase, set)] * kScale;
      }
    }
    mb01b(inverse.data(), n, kSeriesRows);
    const double fraction = vf[vf_at(phase, set)];
    for (i64 j = 1; j <= n; ++j) {
      for (i64 i = 1; i <= n; ++i) {
        const std::size_t k = static_cast<std::size_t>((i - 1) + kSeriesRows * (j - 1));
        res[k] += fraction * inverse[k];
      }
    }
  }
  mb01b(res, n, kSeriesRows);
  for (i64 j = 1; j <= n; ++j) {
    for (i64 i = 1; i <= n; ++i) res[(i - 1) + kSeriesRows * (j - 1)] *= 1.0 / kScale;
  }
}

// Fills res only for pairs of elements that the matrix phase lists and idx maps to a row within n;
// other entries keep what the caller put there, unless the series rule takes over.
void dcepps(const double* a, double* res, const double* vf, i64 lrg, const i64* idx, i64 n, Ws iw,
            Ws rez) {
  if (lrg <= 0) {
    st2err(1234, "DCEPPS", " NO REGION");
    return;
  }
  // The matrix phase and the position of its V value among the variables.
  i64 matrix = 0;
  // Counts the phases past the matrix phase too, so the limit holds for the whole region before
  // values is filled.
  i64 count = 0;
  i64 v_matrix = 0;
  for (const i64 lap : chain<DiffusionRecord>(iw, RegionView(iw, lrg)[regrec::kFirstPhase])) {
    ++count;
    if (count > kMaxRegionPhases) {
      st2err(1234, "DCEPPS", "TOO MANY PHASES IN REGION");
      return;
    }
    if (matrix == 0 && PhaseView(iw, lap)[phrec::kType] == phrec::kMatrix) {
      matrix = lap;
      // Position counted from 1 in the list value, fraction, value, fraction: a matrix phase that
      // is third in the chain has its fraction at 6, which is values[5].
      v_matrix = 2 * count;
    }
  }
  if (matrix == 0) {
    st2err(1234, "DCEPPS", "NO MATRIX PHASE IN REGION");
    return;
  }
  i64 mphase = 0;
  i64 mset = 0;
  if (!slot(matrix, iw, "DCEPPS", mphase, mset)) return;
  const double vmatrix = vf[vf_at(mphase, mset)];
  for (const i64 r : chain<DiffusionRecord>(iw, RegionView(iw, lrg)[regrec::kMatrixFunction])) {
    // Both ends belong to the range, and the first range that holds the fraction decides: a
    // fraction on a shared bound goes to the earlier one.
    if (RangeView(iw, r)[rangerec::kLow] <= vmatrix &&
        vmatrix <= RangeView(iw, r)[rangerec::kHigh]) {
      if (RangeView(iw, r)[rangerec::kKind] == 1) {
        dserie(a, res, vf, lrg, n, iw, rez);
        return;
      }
      break;
    }
  }

  const i64 header = lgwvok(rez);
  const i64 vacancy = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  std::vector<i64> elements;
  for (const i64 r : chain<DiffusionRecord>(iw, PhaseView(iw, matrix)[phrec::kElements])) {
    const i64 e = ElementView(iw, r)[elrec::kElement];
    // This test must come before idx is read, since e - 1 is the subscript.
    if (e == vacancy || e < 1) continue;
    const i64 row = idx[e - 1];
    if (row >= 1 && row <= n && row <= kMatrixRows) elements.push_back(e);
  }
  std::array<double, 2 * kMaxRegionPhases> values{};
  for (i64 e1 : elements) {
    for (i64 e2 : elements) {
      const i64 i = idx[e1 - 1];
      const i64 j = idx[e2 - 1];
      i64 k = 0;
      // Walks the phases in the same order as the count above; v_matrix points at the right
      // fraction only because of that.
      for (const i64 lap : chain<DiffusionRecord>(iw, RegionView(iw, lrg)[regrec::kFirstPhase])) {
        i64 phase = 0;
        i64 set = 0;
        if (!slot(lap, iw, "DCEPPS", phase, set)) return;
        values[static_cast<std::size_t>(k++)] = a[a_at(i, j, phase, set)];
        values[static_cast<std::size_t>(k++)] = vf[vf_at(phase, set)];
      }
      // The address of the region's link word, not of the first range record, set afresh for each
      // pair.
      i64 lpos = lrg + regrec::kMatrixFunction;
      double value = 0.0;
      drtmll(lpos, std::span<const double>(values.data(), static_cast<std::size_t>(k)), value,
             v_matrix, iw);
      if (error_pending()) return;
      res[(i - 1) + kMatrixRows * (j - 1)] = value;
    }
  }
}

}  // namespace vn
