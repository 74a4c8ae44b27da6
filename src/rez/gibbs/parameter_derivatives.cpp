/*
 * Points a ResultView at the engine's global result arrays, so that add_term writes straight into
 * them, and derives from the phase bits and gzfast which fraction derivatives it fills.
 */
#include "rez/gibbs/parameter_derivatives.hpp"

#include "rez/gibbs/gibbs.hpp"
#include "support/packed_text.hpp"

namespace vn {

ResultView engine_results(Ws w) {
  ResultView r;
  r.q0 = gsq0.r;
  r.q1 = gsq1.r;
  r.q2 = gsq2.r;
  r.n = gsq5.count;
  const i64 rec = gsq7.phase_record;
  const bool values_only = rec > 0 && testb(phase_bit::kValuesOnly, w.at(rec + phw::kBits));
  r.first = !values_only && !is_true(gzfast.values_only) && r.n > 0;
  r.second = r.first && !is_true(gzfast.no_second_derivatives);
  r.diagonal = rec > 0 && testb(phase_bit::kIdeal, w.at(rec + phw::kBits));
  return r;
}

}  // namespace vn
