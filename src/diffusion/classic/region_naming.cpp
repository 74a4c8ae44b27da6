/*
 * Builds the name and number for a region from the entries chained to a cell record, so two
 * entries give "R_3" plus the phase name, and no cell record gives 1.
 */
#include "diffusion/classic/region_naming.hpp"

#include "diffusion/data/data.hpp"
#include "support/support.hpp"

namespace vn {

void dcrnrn(i64 cell_record, i64 phase, i64, std::string& name, i64& number, Ws iw, Ws, Ws rez) {
  number = 1;
  if (cell_record > 0) {
    for ([[maybe_unused]] const i64 e :
         chain<DiffusionRecord>(iw, CellView(iw, cell_record)[cellrec::kDrivingForces])) {
      ++number;
    }
  }
  const std::string phase_name = rez_phase_name(phase, rez);
  if (error_pending()) return;
  name = fixed_width(concat({"R_", std::to_string(number), phase_name}), 24);
}

}  // namespace vn
