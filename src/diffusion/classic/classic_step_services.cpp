#include "diffusion/classic/classic_step_services.hpp"

#include <algorithm>

#include "database/outside_services.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/classic/unknown_layout.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

VokitrBlock vokitr;
VokfstBlock vokfst;

void cmpcal(i64, std::string&, Ws, Ws, Ws, Ws, Ws) {}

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

}  // namespace vn
