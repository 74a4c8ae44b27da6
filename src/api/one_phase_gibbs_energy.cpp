#include "api/one_phase_gibbs_energy.hpp"

#include "api/interface_state.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Levels of the results that the calculation key records (word 3).
constexpr i64 kFirstDerivativeResults = 2;
constexpr i64 kAllResults = 3;
// Second derivatives exist for phases of at most this many constituents
// (the size of the engine's packed pair array).
constexpr i64 kMaxPairConstituents = 200;

bool fast_model(i64 model) { return model == 1 || model == 3 || model == 4 || model == 9; }

// The fast path's G of composition set `set` of the phase at record lokph.
// A refusal or a failed evaluation leaves "GZTRBO ERROR" in the error
// state: a library does not end its caller's process.
void fast_g(i64 lokph, i64 set, double& g, Ws rez) {
  rez501.composition_set = set;
  const i64 none[4] = {0, 0, 0, 0};
  if (!gztrbo1(lokph, set, none, rez505.r, 0, rez)) {
    st2err(1100, "KZGMC", "GZTRBO ERROR");
    return;
  }
  g = rez505.g_over_rt() * gzrt(rez);
}

// Phase number, set and record of an index; false with the error set.
bool phase_of(i64 index, const char* routine, i64& phase, i64& set, i64& lokph, Ws rez) {
  if (!kz2_entry(index, routine, phase, set)) return false;
  ixind(phase, rezh::kPhaseTable, lokph, rez);
  return !error_pending();
}

// The phase's results in the engine's arrays, calculated unless the key
// already holds results of at least `level` for the phase and set. False
// with error 1333 "NO TURBO FOR THIS PHASE" for a phase the one-phase
// entries may not calculate and for a failed calculation.
bool derivatives_ready(i64 index, const char* routine, i64 level, i64& lokph, Ws rez) {
  i64 phase = 0;
  i64 set = 0;
  if (!phase_of(index, routine, phase, set, lokph, rez)) return false;
  if (!one_phase_calculation_allowed(lokph, rez)) {
    st2err(1333, routine, "NO TURBO FOR THIS PHASE");
    return false;
  }
  if (gsqc.phase != phase || gsqc.composition_set != set || gsqc.content < level) {
    i64 ics = set;
    if (level >= kAllResults) {
      gzqall(lokph, ics, rez);
    } else {
      gzqallgy(lokph, ics, rez);
      if (!error_pending() && gsq5.count <= kMaxPairConstituents) {
        // No second derivatives were formed: mark them as missing.
        const i64 n = gsq5.count;
        for (i64 l = 1; l <= n; ++l) {
          for (i64 k = 1; k <= l; ++k) gsq2(result_pair(k, l), 1) = kMissingReal;
        }
        note_results_written(0, n * (n + 1) / 2);
      }
    }
    if (error_pending()) {
      st2err(1333, routine, "NO TURBO FOR THIS PHASE");
      return false;
    }
  }
  return true;
}

void first_derivatives(double rt, double* dg) {
  dg[0] = gsq0(1, 1) * rt;
  for (i64 k = 1; k <= gsq5.count; ++k) dg[k] = gsq1(k, 1, 1) * rt;
}

}  // namespace

bool one_phase_calculation_allowed(i64 lokph, Ws rez) {
  const i64* bits = rez.at(lokph + phw::kBits);
  return testb(phase_bit::kCalculated, bits) ||
         (!testb(phase_bit::kRefusedOnce, bits) && !testb(phase_bit::kNeverFast, bits) &&
          (testb(phase_bit::kOrdered, bits) || rez[lokph + phw::kIndependent] != 0) &&
          fast_model(rez[lokph + phw::kExcessModel]));
}

void kzgma(i64 index, const double* tp, const double* y, double& g, Ws rez, Ws /*rova3*/) {
  i64 phase = 0;
  i64 set = 0;
  i64 lokph = 0;
  if (!phase_of(index, "KZGMA", phase, set, lokph, rez)) return;
  gzpyf(lokph, 1, y, rez);
  puttp(tp, rez);
  if (error_pending()) return;
  fast_g(lokph, 1, g, rez);
}

void kzgmb(i64 index, const double* tp, double& g, Ws rez, Ws /*rova3*/) {
  puttp(tp, rez);
  i64 phase = 0;
  i64 set = 0;
  i64 lokph = 0;
  if (!phase_of(index, "KZGMB", phase, set, lokph, rez)) return;
  fast_g(lokph, set, g, rez);
}

void kzgmc(i64 index, double& g, Ws rez, Ws /*rova3*/) {
  i64 phase = 0;
  i64 set = 0;
  i64 lokph = 0;
  if (!phase_of(index, "KZGMC", phase, set, lokph, rez)) return;
  fast_g(lokph, set, g, rez);
}

void kzdgyy(i64 index, double* dg, double* d2g, Ws rez, Ws /*rova3*/) {
  i64 lokph = 0;
  if (!derivatives_ready(index, "KZDGYY", kAllResults, lokph, rez)) return;
  const i64 n = gsq5.count;
  if (n > kMaxPairConstituents) {
    st2err(1333, "KZDGYY", "TOO MANY CONSTITUENTS FOR SECOND DERIVATIVES");
    return;
  }
  const double rt = gzrt(rez);
  first_derivatives(rt, dg);
  // An ideal phase keeps only the diagonal blocks of the pair array.
  const bool ideal = testb(phase_bit::kIdeal, rez.at(lokph + phw::kBits));
  for (i64 l = 1; l <= n; ++l) {
    for (i64 k = 1; k <= l; ++k) {
      const double v = ideal ? (k == l ? gsq2(k, 1) : 0.0) : gsq2(result_pair(k, l), 1);
      d2g[result_pair(k, l) - 1] = v * rt;
    }
  }
}

void kzgmdy(i64 index, double* dg, Ws rez, Ws /*rova3*/) {
  i64 lokph = 0;
  if (!derivatives_ready(index, "KZDGZM", kFirstDerivativeResults, lokph, rez)) return;
  first_derivatives(gzrt(rez), dg);
}

void kzgmd2y(i64 index, double* dg, double* d2g, Ws rez) {
  i64 phase = 0;
  i64 set = 0;
  if (!kz2_entry(index, "DGZM", phase, set)) return;
  dgzm(phase, set, dg, d2g, rez);
}

void kzstp(const double* tp, Ws rez, Ws /*rova3*/) { puttp(tp, rez); }

void kzsyf(i64 index, const double* y, Ws rez, Ws /*rova3*/) {
  i64 phase = 0;
  i64 set = 0;
  if (!kz2_entry(index, "KZSYF", phase, set)) return;
  gspyf(phase, set, y, rez);
}

}  // namespace vn
