// The TP-functions of the first phase's property records evaluated into
// groups of words, for hosts that tabulate them.

#include <cmath>

#include "rez/data/data.hpp"
#include "rez/gibbs/einstein_glass_zro2.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"

namespace vn {

void gscag(i64 option, double* values, Ws w) {
  if (option == 2 || option == 4 || option == 5) {
    st2err(1319, "GSCAG", "INVALID OPTION");
    return;
  }
  const i64 words = option == 1 ? 1 : option == 3 ? 3 : 6;
  i64 rec = 0;
  ixind(1, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  const double t = rez508.tp[0];
  // Evaluator order value, T, P, TT, TP, PP; the groups hold value, T, TT,
  // then P, TP, PP.
  constexpr int kGroupOrder[6] = {0, 1, 3, 2, 4, 5};
  i64 next = 0;
  for (const i64 em : chain<LinkedThrough<emw::kNext>>(w, w[rec + phw::kEndMembers])) {
    for (const i64 pr : chain<LinkedThrough<prw::kNext>>(w, w[em + emw::kProperties])) {
      double v[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
      i64 f = w[pr + prw::kFunctions];
      if (f > 0) {
        gsrsel(f, w);
        if (error_pending()) return;
        gzefun(f, -1, 0, rez508.tp, v, w);
        if (error_pending()) return;
      }
      for (i64 k = 0; k < words; ++k) values[next + k] = v[kGroupOrder[k]] / t;
      next += words;
    }
  }
}

}  // namespace vn
