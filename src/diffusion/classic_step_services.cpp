/*
 * Defines two global blocks and a set of step routines, most of which return at once and leave
 * their arguments untouched. Those with an effect work on the workspace or on the caller's arrays:
 * one copies words within element records, one fills the unknown vector with ones, and others
 * return zeros. panda and dmovel report through the error state, so a caller has to test that
 * state after them.
 */
#include "diffusion/classic_step_services.hpp"

#include "diffusion/diffusion_workspace.hpp"
#include "diffusion/unknown_layout.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

VokitrBlock vokitr;
VokfstBlock vokfst;

void dcdepf(i64 lts, double* /*w*/, const double* /*x*/, double /*dt*/, double* /*u*/, Ws iw,
            Ws /*p3*/, Ws /*rez*/) {
  // Word 1 of a record links to the next of its chain, and 0 ends it.
  if (lts <= 0) return;
  for (i64 lc = iw[lts + tsrec::kFirstCell]; lc > 0; lc = iw[lc + 1]) {
    for (i64 lr = iw[lc + cellrec::kFirstLink]; lr > 0; lr = iw[lr + 1]) {
      const i64 lrg = iw[lr + linkrec::kRegion];
      if (lrg <= 0) continue;
      for (i64 lap = iw[lrg + regrec::kFirstPhase]; lap > 0; lap = iw[lap + 1]) {
        for (i64 le = iw[lap + phrec::kElements]; le > 0; le = iw[le + 1]) {
          // Words 7 and 8 stay as they are; a second call without changes to them gives the same
          // result.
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
  // Any other mode leaves all four arrays as the caller had them; mode 0 needs room for 80 reals
  // in each.
  if (mode != 0) return;
  for (int i = 0; i < 80; ++i) rntot[i] = voltot[i] = rnsto[i] = volsto[i] = 0.0;
}

void dient(i64, double& h, double*, double*, Ws, Ws, Ws, Ws) { h = 0.0; }

void dmovel(const double*, i64, i64, double& dt, Ws iw, Ws) {
  // dt is set before the error is raised, so the caller gets a defined step even on failure.
  dt = loadr(iw[dws::kMainRecord] + mainrec::kTimestep, iw);
  st1err(1990, "DMOVEL", "ERROR MOVING VELOCITIES");
}

void drescl(double* x, Ws iw) {
  for (i64 lu = iw[iw[dws::kMainRecord] + mainrec::kInterfaces]; lu > 0; lu = iw[lu + 1]) {
    // Velocity records are numbered by their own index word. Both indices count from 1, so index 3
    // writes x[2], and a record still at 0 is skipped.
    const i64 k = iw[lu + unkrec::kKind] == unkrec::kVelocity ? iw[lu + unkrec::kVelocityIndex]
                                                               : iw[lu + unkrec::kIndex];
    if (k >= 1) x[k - 1] = 1.0;
  }
}

void deq2sv(i64, Ws) {}
void dccpir(i64, Ws, double*, double*) {}
void dcfvch(i64, double*, Ws) {}

void dcsfbqx(i64, double*, double*, bool, Ws, Ws, Ws, Ws, double*, double*, double*, i64,
             double*) {}
void dcsfab(i64, double*, double*, Ws, Ws, Ws, Ws, double*, double*, double*, i64, double*) {}
void dcsfcf(i64, double*, double*, Ws, Ws, Ws, Ws, double*, double*, double*, i64, double*) {}

}  // namespace vn
