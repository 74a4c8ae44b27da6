#include "diffusion/classic_step_services.hpp"

#include <algorithm>

#include "database/outside_services.hpp"
#include "diffusion/diffusion_workspace.hpp"
#include "diffusion/unknown_layout.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

VokitrBlock vokitr;
VokfstBlock vokfst;

void dcdepf(i64 lts, double* /*w*/, const double* /*x*/, double /*dt*/, double* /*u*/, Ws iw,
            Ws /*p3*/, Ws /*rez*/) {
  if (lts <= 0) return;
  for (i64 lc = iw[lts + tsrec::kFirstCell]; lc > 0; lc = iw[lc + 1]) {
    for (i64 lr = iw[lc + cellrec::kFirstLink]; lr > 0; lr = iw[lr + 1]) {
      const i64 lrg = iw[lr + linkrec::kRegion];
      if (lrg <= 0) continue;
      for (i64 lap = iw[lrg + regrec::kFirstPhase]; lap > 0; lap = iw[lap + 1]) {
        for (i64 le = iw[lap + phrec::kElements]; le > 0; le = iw[le + 1]) {
          iw[le + 9] = iw[le + 7];
          iw[le + 10] = iw[le + 8];
        }
      }
    }
  }
}

void dcamcs(i64, i64, Ws, Ws, Ws, Ws) {}

void panda(double, i64, i64, i64, Ws, Ws, Ws) { st1err(1000, "PANDA ", "ERROR IN PANDA "); }

void cmpcal(i64, std::string&, Ws, Ws, Ws, Ws, Ws) {}

void dcgrdp(i64, Ws, double*, double*, Ws, Ws, Ws) {}
void dradgp(i64, double*, double*, Ws) {}
void dremgp(i64, i64, double*, double*, Ws, Ws) {}
void decwuf(Ws, Ws, Ws, Ws) {}
void dsphgc(i64, Ws, Ws, Ws) {}
void dpatut(Ws, Ws, Ws, i64, i64) {}
void dchkms(double*, double*, Ws, Ws, Ws, Ws) {}
i64 dcintp(i64, Ws, Ws) { return kFalse; }

void dgttnm(i64 mode, i64, double* rntot, double* voltot, double* rnsto, double* volsto,
            const double*, double*, double*, Ws, Ws, Ws) {
  if (mode != 0) return;
  for (int i = 0; i < 80; ++i) rntot[i] = voltot[i] = rnsto[i] = volsto[i] = 0.0;
}

void dient(i64, double& h, double*, double*, Ws, Ws, Ws, Ws) { h = 0.0; }

namespace {

void side_values(i64 rr, bool right, double* cex, double* fex, Ws iw, Ws rez) {
  if (rr <= 0) {
    st1err(1234, "DGTBCR", "no pointer to phase L ");
    return;
  }
  const i64 ldef = iw[rr + linkrec::kRegion];
  i64 lap = ldef > 0 ? iw[ldef + regrec::kFirstPhase] : 0;
  while (lap > 0 && iw[lap + phrec::kType] != phrec::kMatrix) lap = iw[lap + 1];
  if (lap <= 0) {
    st1err(1234, "DGTBCR", "no pointer to phase");
    return;
  }
  const i64 header = lgwvok(rez);
  const i64 va = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  std::fill(cex, cex + 80, 0.0);
  std::fill(fex, fex + 80, 0.0);
  i64 i = 0;
  for (i64 iel = dffc(rez); iel != kMissingInt && i < 80; iel = dfnc(iel, rez)) {
    if (iel == va) continue;
    ++i;
    for (i64 le = iw[lap + phrec::kElements]; le > 0; le = iw[le + 1]) {
      if (iw[le + elrec::kElement] != iel) continue;
      if (iw[le + elrec::kRole] == 1) {
        cex[i - 1] = loadr(le + (right ? elrec::kLeftU : elrec::kRightU), iw);
      }
      fex[i - 1] = loadr(le + (right ? elrec::kLowerFixedFlux : elrec::kUpperFixedFlux), iw);
    }
  }
}

}  // namespace

void dgtbcr(i64 rr, double, double, double*, double*, double* cex, double* fex, Ws iw, Ws, Ws rez,
            Ws) {
  side_values(rr, true, cex, fex, iw, rez);
}
void dgtbcl(i64 rr, double, double, double*, double*, double* cex, double* fex, Ws iw, Ws, Ws rez,
            Ws) {
  side_values(rr, false, cex, fex, iw, rez);
}

void dqqqqq(i64, double, double& h, const double*, double*, double*, Ws, Ws, Ws, Ws) {
  h = 0.0;
  st1err(1234, "DQQQQQ", "NO ENTHALPY OF A TRIAL STEP");
}

}  // namespace vn
