// The strain energy and surface-area factor of a nucleus of a class, which
// the nucleation code multiplies into the nucleation barrier.
#include "precipitation/core/misfit_strain_energy.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/shape.hpp"

namespace vn {

// Zero unless the class nucleates in the bulk with its misfit energy on;
// spheroids by the stored inclusion tensor, every other shape by the
// sphere's energy factor.
double caleleng(i64 state, Ws w) {
  const StateView s(w, state);
  const ClassView k(w, s[pstate::kClass]);
  if (k[pclass::kMisfitEnergy] == 0 || k[pclass::kSiteKind] != 0) return 0.0;
  load_elastic_constants(s[pstate::kTimeRecord], w);
  calcstrn(state, w);
  strain.delta = k[pclass::kLinearMisfit];
  const i64 code = k[pclass::kShape];
  if (code == 1 || code == 2) {
    Tensor4 d{}, sh{};
    Tensor2 sigma{};
    getsehd(k.address(), d, w);
    calceshs(d, sh);
    const Tensor2 eps = misfit_tensor();
    calestr(eps, sh, sigma);
    return elaseng(sigma, eps);
  }
  const double f = elastsph();
  elastfac.sphere = f;
  const double delta = strain.delta;
  return f * elastcon.c44 * delta * delta;
}

double calsfact(i64 state, Ws w) {
  const ClassView k(w, StateView(w, state)[pstate::kClass]);
  if (k[pclass::kSiteKind] != 0 || !fixaspec(k.address(), w)) return 1.0;
  return calsrfc(k[pclass::kShape], k[pclass::kAspectRatio]);
}

}  // namespace vn
