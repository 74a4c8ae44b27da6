// Minimal forms of the Gibbs energy models called by the phase engine:
// each one refuses with an error under its own name.

#include "rez/gibbs_energy_models.hpp"

#include <string_view>

#include "support/error_state.hpp"

namespace vn {

Gzlyt1Block gzlyt1;
Gzlyt2Block gzlyt2;
Gzi2p2Block gzi2p2;
Gesfq4Block gesfq4;

namespace {
void not_available(std::string_view routine) {
  st2err(1199, routine, "GIBBS ENERGY MODEL NOT AVAILABLE");
}
}  // namespace

void gzqaql(i64, i64, Ws) { not_available("GZQAQL"); }
void gslyt2(i64, i64, Ws) { not_available("GSLYT2"); }
void gslyt4(i64, Ws) { not_available("GSLYT4"); }
void gzkf01(i64, Ws) { not_available("GZKF01"); }
void gzkf02(i64, i64, Ws) { not_available("GZKF02"); }
void gzkf03(i64, i64, Ws) { not_available("GZKF03"); }
void gzfq03(i64, i64, Ws) { not_available("GZFQ03"); }
void gzqil3(i64, i64, Ws) { not_available("GZQIL3"); }
void gzcvm1(i64, i64, i64& flag, Ws) {
  flag = 0;
  not_available("GZCVM1");
}
void gz2phd(i64, Ws) { not_available("GZ2PHD"); }
void gz2ph1(Ws) { not_available("GZ2PH1"); }
void gz2ph2(Ws, double) { not_available("GZ2PH2"); }
void gz2ph3(Ws, double) { not_available("GZ2PH3"); }
void gsqgls(i64, Ws) { not_available("GSQGLS"); }
void gzro2o(i64, Ws) { not_available("GZRO2O"); }
void gzvol(i64, Ws) { not_available("GZVOL"); }
void gzqein(i64, Ws) { not_available("GZQEIN"); }
void gsqglq(i64, Ws) { not_available("GSQGLQ"); }
void gzqaql1(i64, i64, Ws) { not_available("GZQAQL1"); }
void aqsstdhkf(i64, double, double, i64, Ws) { not_available("AQSSTDHKF"); }
void gz2phy(i64, i64, i64, Ws) { not_available("GZ2PHY"); }
void gzvol1(i64, Ws) { not_available("GZVOL1"); }
void gzsrop(const double*, const double*, double& val, double*, double*) {
  val = 0.0;
  not_available("GZSROP");
}
void gzlegr(i64, double, double* fleg) {
  fleg[0] = fleg[1] = fleg[2] = 0.0;
  not_available("GZLEGR");
}

}  // namespace vn
