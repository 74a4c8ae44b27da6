/*
 * Holds the pearlite model's shared blocks and the routines that prepare them for a solve. mklpe
 * selects the record that getlpe later returns, while the two scaling routines split each unknown
 * between a scale in peanrm and the solver's x, so scales must be set before they are rescaled.
 */
#include "diffusion/pearlite/pearlite_data.hpp"

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/pearlite/pearlite_solver.hpp"
#include "support/error_state.hpp"
#include "support/fatal_stop.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

PealpeBlock pealpe;
Pea21Block pea21;
Pea22Block pea22;
Pea20Block pea20;
PeanamBlock peanam;
PeanrmBlock peanrm;
PeaxesBlock peaxes1;
PeaxesBlock peaxes2;
Peaxg0Block peaxg0;
PeaxfBlock peaxf;
PeafooBlock peafoo;

void reset_pearlite_blocks() {
  pealpe.reset();
  pea21.reset();
  pea22.reset();
  pea20.reset();
  peanam.reset();
  peanrm.reset();
  peaxes1.reset();
  peaxes2.reset();
  peaxg0.reset();
  peaxf.reset();
  peafoo.reset();
  nsx1bj.reset();
}

void getlpe(i64& record) { record = pealpe.record; }

void mklpe(i64 lr, Ws iw) {
  if (lr == 0) {
    dstop(" NO INTERFACE RECORD");
    return;
  }
  const i64 lrg = iw[lr + linkrec::kRegion];
  if (lrg == 0) {
    dstop(" NO REGION RECORD");
    return;
  }
  pealpe.record = iw[lrg + regrec::kPearlite];
}

void take_pearlite_start_record(i64& l, i64 n_elements, Ws iw) {
  l = 0;
  if (n_elements < 1) {
    st2err(100, "PEASVR", "NO PEARLITE ELEMENTS");
    return;
  }
  if (n_elements > pearlite::kMaxElements) {
    st2err(100, "PEASVR", "TOO MANY PEARLITE ELEMENTS");
    return;
  }
  const i64 n = pearlite_unknowns(n_elements);
  // Two elements give n = 4 x 2 + 2 = 10 unknowns and a record of 13 words.
  dtake(l, n + 3, iw);
  if (l == 0) return;
  iw[l + pearlsv::kStatus] = pearlsv::kNoValues;
  iw[l + pearlsv::kUnknowns] = n;
}

void scale_pearlite_unknowns(i64 n, const double* y, double* x) {
  for (i64 k = 1; k <= n; ++k) {
    // A start value of zero gives a zero scale, which later rescaling cannot change.
    peanrm.unknown[k] = y[k - 1];
    x[k - 1] = 1.0;
  }
}

void rescale_pearlite_unknowns(i64 n, double* x) {
  for (i64 k = 1; k <= n; ++k) {
    // Scale 4 with x = 1.5 becomes scale 6 with x = 1, leaving the product unchanged.
    peanrm.unknown[k] *= x[k - 1];
    x[k - 1] = 1.0;
  }
}

}  // namespace vn
