// The fast one-phase path: values-only calculations through the phase
// engine's values-only entry, with a per-phase refusal mark.

#include "rez/gibbs/fast_phase_path.hpp"

#include <string>

#include "rez/gibbs/outside_services.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "rez/gibbs/getter_entries.hpp"

namespace vn {

namespace {

// Change counter of the workspace at the last call of the fast front.
i64 last_counter = -1;

bool fast_model(i64 model) {
  return model == 1 || model == 3 || model == 4 || model == 9 || model == 30;
}

bool refuse(i64 lokph, Ws w) {
  i64& bits = w[lokph + phw::kBits];
  clrb(phase_bit::kCalculated, &bits);
  setb(phase_bit::kRefusedOnce, &bits);
  return false;
}

}  // namespace

bool gztrbo1(i64 lokph, i64 ics, const i64* ispec, double* val, i64 itype, Ws w) {
  if (ics < 1) ics = 1;
  const i64* bits = w.at(lokph + phw::kBits);
  if (!testb(phase_bit::kCalculated, bits) &&
      (testb(phase_bit::kRefusedOnce, bits) || testb(phase_bit::kNeverFast, bits) ||
       !fast_model(w[lokph + phw::kExcessModel]))) {
    return refuse(lokph, w);
  }
  const i64 counter = w[rezh::kChangeCounter];
  if (w[lokph + phw::kIndex] != gsqc.phase || ics != gsqc.composition_set ||
      counter != last_counter) {
    if (testb(phase_bit::kAqueous, bits)) {
      gzqaql1(lokph, ics, w);
    } else {
      i64 set = ics;
      gzqall1(lokph, set, w);
    }
    last_counter = counter;
  }
  if (error_pending()) {
    reserr();
    return refuse(lokph, w);
  }
  if (!copy_results(lokph, ispec, val, itype, true, w)) return refuse(lokph, w);
  return true;
}

void native_kzgmc1(i64 iph, i64 ics, double& g, Ws w) {
  i64 lokph = 0;
  ixind(iph, rezh::kPhaseTable, lokph, w);
  if (error_pending()) return;
  rez501.composition_set = ics;
  i64 ispec[4] = {0, 0, 0, 0};
  if (gztrbo1(lokph, ics, ispec, rez505.r, 0, w)) {
    g = rez505.g_over_rt() * gzrt(w);
    return;
  }
  std::string name = "Cannot use turbo for " + loadc(24, w.at(lokph));
  name.resize(70, ' ');
  st2err(1100, "KZGMZ", name);
}

void kzgmb1(i64 iph, i64 ics, const double* tp, double& g, Ws w) {
  puttp(tp, w);
  if (error_pending()) return;
  native_kzgmc1(iph, ics, g, w);
}

void kzgma1(i64 iph, i64 ics, const double* tp, const double* y, double& g, Ws w) {
  i64 lokph = 0;
  ixind(iph, rezh::kPhaseTable, lokph, w);
  if (error_pending()) return;
  gzpyf(lokph, ics < 1 ? 1 : ics, y, w);
  if (error_pending()) return;
  kzgmb1(iph, ics, tp, g, w);
}

void gsznot(Ws w) {
  for (i64 iph = 1;; ++iph) {
    i64 rec = 0;
    ixind(iph, rezh::kPhaseTable, rec, w);
    if (error_pending()) {
      reserr();
      return;
    }
    clrb(phase_bit::kRefusedOnce, w.at(rec + phw::kBits));
  }
}

}  // namespace vn
