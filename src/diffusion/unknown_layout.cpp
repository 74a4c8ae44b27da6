#include "diffusion/unknown_layout.hpp"

#include <algorithm>

#include "database/outside_services.hpp"
#include "diffusion/component_queries.hpp"
#include "diffusion/diffusion_records.hpp"
#include "diffusion/diffusion_workspace.hpp"
#include "diffusion/element_records.hpp"
#include "diffusion/interface_routines.hpp"
#include "diffusion/interface_services.hpp"
#include "diffusion/timestep_solve.hpp"
#include "numerics/outside_services.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"

namespace vn {

namespace {

// Condition type of a gas interface at an outer boundary.
constexpr i64 kGasInterface = 9;

// Releases the unknown chain and clears the block heads.
void clear_layout(Ws iw) {
  const i64 m = iw[dws::kMainRecord];
  i64 first = iw[m + mainrec::kInterfaces];
  delrec(first, unkrec::kWords, 1, iw);
  for (i64 k = mainrec::kInterfaces; k <= mainrec::kTemperatureUnknown; ++k) iw[m + k] = 0;
}

}  // namespace

void nmklur(i64 lts, i64& neq, i64& nmb, i64& ncb, i64& nact, Ws iw, Ws p3, Ws /*scr*/, Ws rez) {
  const i64 m = iw[dws::kMainRecord];
  neq = nmb = ncb = nact = 0;
  // Moving boundaries: inner interfaces other than lamellar/matrix ones,
  // and gas interfaces at the outer boundaries.
  i64 cells = 0;
  i64 gas = 0;
  for (i64 lc = iw[lts + tsrec::kFirstCell]; lc > 0; lc = iw[lc + 1]) {
    ++cells;
    i64 previous = 0;
    for (i64 lr = iw[lc + cellrec::kFirstLink]; lr > 0; previous = lr, lr = iw[lr + 1]) {
      if (previous == 0 || iw[lr + 1] <= 0 || iw[lr + linkrec::kRegion] <= 0) continue;
      if (!dcipea(iw[previous + linkrec::kRegion], iw[lr + linkrec::kRegion], 0, nullptr, iw, p3, rez)) {
        ++nmb;
      }
    }
    const i64 lb = idglbc(iw[lc + cellrec::kNumber], iw);
    for (i64 side : {glist::kLower, glist::kUpper}) {
      const i64 r = lb > 0 ? iw[lb + side] : 0;
      if (r > 0 && iw[r + condrec::kType] == kGasInterface) ++gas;
    }
  }
  nmb += gas;
  // One velocity and the NC - 3 fixed potentials of each interface.
  const i64 per_interface =
      iw[dws::kParaequilibrium] != 0 ? idpneq(lts, iw, Ws(), rez, Ws()) : std::max<i64>(idnc(rez) - 2, 0);
  if (cells >= 2 && iw[m + mainrec::kCoarsening] == 0) ncb = per_interface;
  i64 left = 0;
  i64 right = 0;
  nact = iafabc(lts, left, right, iw);
  neq = nmb * per_interface + ncb + nact + (iw[m + mainrec::kTemperatureSource] == 1 ? 1 : 0);
  if (vokdbg[1] != 0) {
    const i64 unit = sgteio[2];
    write_list(unit, {" number of moving boundaries       :", nmb});
    write_list(unit, {" number of equations/interface     :", per_interface});
    write_list(unit, {" number of cell boundary equations :", ncb});
    write_list(unit, {" number of activity  equations     :", nact});
    write_list(unit, {" number of gas interface equations :", gas * per_interface});
    write_list(unit, {" number of equations               :", neq});
  }
  if (neq > kMaxInterfaceUnknowns) {
    // The solve holds at most this many unknowns; refuse before laying out.
    st1err(1234, "NMKLUR", "MORE THAN 500 UNKNOWNS IN THE INTERFACE EQUATIONS");
    return;
  }
  clear_layout(iw);
  if (neq < 1) return;
  // Unknowns of moving interfaces, cell boundaries, boundary activities and
  // the temperature are laid out by the moving-boundary model, which this
  // engine does not have yet.
  st1err(1234, "NMKLUR", "INTERFACE UNKNOWNS CANNOT BE LAID OUT");
}

}  // namespace vn
