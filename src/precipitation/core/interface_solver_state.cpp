#include "precipitation/core/interface_solver_state.hpp"

#include <vector>

#include "precipitation/core/rova3_helpers.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/site_fractions.hpp"
#include "support/error_state.hpp"

namespace vn {

Qcic1Block qcic1;
Qcic2Block qcic2;
Qcic3Block qcic3;
Qcic4Block qcic4;
Qcic5Block qcic5;
Main2dllBlock main2dll;

Main2dllBlock::Main2dllBlock() { names.fill(std::string(kMain2dllNameWidth, ' ')); }

void save_constitution(i64 phase, i64 set, i64 b, Ws rez) {
  if (error_pending()) return;
  static std::vector<double> y(kMaxPhaseConstituents, 0.0);
  i64 count = 0;
  gsphgy(phase, set, count, y.data(), rez);
  if (error_pending()) return;
  if (count > kInterfaceSiteFractions) {
    st2err(3412, "QQCIC", "TOO MANY SITE FRACTIONS");
    return;
  }
  double* block = constitution_block(b);
  for (i64 i = 0; i < count; ++i) block[i] = y[static_cast<std::size_t>(i)];
}

void load_constitution(i64 phase, i64 set, i64 b, Ws rova3, Ws rez) {
  if (error_pending()) return;
  // The setter reads as many fractions as the phase has: from a buffer
  // that has room for any phase, zero beyond the block.
  static std::vector<double> y(kMaxPhaseConstituents, 0.0);
  const double* block = constitution_block(b);
  bool empty = true;
  for (i64 i = 0; i < kInterfaceSiteFractions; ++i) {
    y[static_cast<std::size_t>(i)] = block[i];
    empty = empty && block[i] == 0.0;
  }
  // A block that was never filled holds no constitution: the phase keeps
  // the one it has.
  if (empty) return;
  sgyfr(phase, set, y.data(), rova3, rez);
}

bool listed_interstitial(i64 e) {
  for (i64 j = 1; j <= qcic1[qcic1w::kInterstitialCount] && j <= kInterfaceMaxElements; ++j) {
    if (qcic1[qcic1w::interstitial(j)] == e) return true;
  }
  return false;
}

double interface_added_energy(const RwsArray& a, double y) {
  const double r = a[rws::kRadius];
  const double v = -0.01 * y * a[rws::kVelocityScale] / r;
  return a[rws::kEnergy] + a[rws::kSecondEnergy] +
         a[rws::kMolarVolume] * (2.0 * a[rws::kInterfacialEnergy] / r + v / a[rws::kMobility]);
}

}  // namespace vn
