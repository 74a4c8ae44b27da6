// Three small additions at the end of a phase calculation: the Einstein
// term of THETA, the two-state term of a glass-transition record (driven
// by TC) or of GD, and the ZrO2 transition term driven by BMAGN. The terms
// themselves are those of the end-member road (rez/gibbs/
// other_additions.hpp), evaluated here on Jets for their fraction
// derivatives.

#include "rez/gibbs/einstein_glass_zro2.hpp"

#include <cmath>

#include "rez/gibbs/other_additions.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

constexpr i64 kTcSlot = 2;
constexpr i64 kBmagnSlot = 3;
constexpr i64 kThetaSlot = 4;
constexpr i64 kGdSlot = 9;
constexpr double kZrO2Temperature = 2650.0;
constexpr double kZrO2Energy = 40000.0;

using J = Jet<3>;  // T, P, the driving parameter

template <class Term>
void add_one_parameter_term(i64 slot, Term term, const ParameterUse& use, const ResultView& r,
                            Ws w) {
  const double rgas = rsi(w);
  const double t = rez508.tp[0];
  const J g = term(J::variable(t, 0), J::variable(r.c0(slot, 1), 2), rgas);
  add_term(g, &use, 1, r, rgas * t);
}

}  // namespace

void geinst(i64 slot, const ResultView& r, Ws w) {
  add_one_parameter_term(
      slot, [](const J& t, const J& l, double rgas) { return einstein_gibbs(l, t, rgas); },
      ParameterUse{slot, true, true}, r, w);
}

void geinsto(i64 slot, const ResultView& r, Ws w) {
  add_one_parameter_term(
      slot,
      [](const J& t, const J& th, double rgas) { return einstein_gibbs_of_theta(th, t, rgas); },
      ParameterUse{slot, true, true}, r, w);
}

void gglass(i64 slot, const ResultView& r, Ws w) {
  add_one_parameter_term(
      slot, [](const J& t, const J& gd, double rgas) { return two_state_gibbs(gd, t, rgas); },
      ParameterUse{slot, true, true}, r, w);
}

void gzqein(i64 /*mode*/, Ws w) { geinst(kThetaSlot, engine_results(w), w); }
void gsqgls(i64 /*lad*/, Ws w) { gglass(kTcSlot, engine_results(w), w); }
void gsqglq(i64 /*mode*/, Ws w) { gglass(kGdSlot, engine_results(w), w); }

void zro2_term(const ResultView& r, Ws w) {
  const double b = r.c0(kBmagnSlot, 1);
  const double c = 1.0 - b;
  const double t = rez508.tp[0];
  if (c <= 0.0 || t > kZrO2Temperature * std::sqrt(c)) return;
  // BMAGN is taken as independent of T, and its second fraction
  // derivatives are not used.
  add_one_parameter_term(
      kBmagnSlot,
      [](const J& tj, const J& bj, double) {
        const J a = tj / kZrO2Temperature - sqrt(1.0 - bj);
        return -kZrO2Energy * a * a;
      },
      ParameterUse{kBmagnSlot, false, false}, r, w);
}

void gzro2o(i64 /*lad*/, Ws w) { zro2_term(engine_results(w), w); }

}  // namespace vn
