// The double of the evaluation of all fluxes.
#include "diffusion/homogenization/all_fluxes_double.hpp"

#include <dlfcn.h>

#include "diffusion/homogenization/homogenization.hpp"
#include "diffusion/homogenization/solver_walk.hpp"
#include "support/support.hpp"

namespace vn {
namespace testing {
AllFluxes all_fluxes;
}  // namespace testing

using testing::all_fluxes;

void mrxcalc_all_fluxes(bool selector, i64 settings, i64 time_step, Ws iw, Ws rova3, Ws rez,
                        Ws companion, double* work, i64& error, double& t) {
  if (!all_fluxes.armed) {
    using Real = void (*)(bool, i64, i64, Ws, Ws, Ws, Ws, double*, i64&, double&);
    // The lookup is made once and finds the next definition behind this one in the search order.
    // The mangled name spells out the parameter types, so it has to change together with the
    // signature.
    static const auto real = reinterpret_cast<Real>(
        dlsym(RTLD_NEXT, "_ZN2vn18mrxcalc_all_fluxesEbllNS_2WsES0_S0_S0_PdRlRd"));
    real(selector, settings, time_step, iw, rova3, rez, companion, work, error, t);
    return;
  }
  ++all_fluxes.calls;
  const i64 nel = HomRunRecords(iw, settings).n;
  for (const i64 cell : hom_cells(iw, settings)) {
    const i64 grid = hom_cell_grid(iw, cell);
    for (const i64 f : chain<HomFaceRecord>(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstFace])) {
      const RecordView<HomFaceRecord> face(iw, f);
      // A face without a flux array gets one of at least two words, even for a single element;
      // later calls write into the same array.
      if (face[hface::kFluxStart] <= 0) {
        i64 at = 0;
        wtake(at, std::max<i64>(nel, 2), iw);
        face[hface::kFluxStart] = at;
      }
      const double x = hom_surface_position(iw, f);
      // With three elements, a face at 2e-6 gets 2e-6, 4e-6 and 6e-6, so a value tells both its
      // face and its element.
      for (i64 k = 0; k < nel; ++k) storr(face[hface::kFluxStart] + k, iw, x * double(k + 1));
    }
  }
  error = 0;
}

}  // namespace vn
