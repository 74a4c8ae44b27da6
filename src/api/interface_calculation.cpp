#include "api/interface_calculation.hpp"

#include <string>

#include "bridge/bridge.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

void kzce(std::string_view /*target*/, i64 /*index1*/, i64 /*index2*/, double /*value*/, Ws rez,
          Ws rova3) {
  i64 result = 0;
  qequil(0, result, rova3, rez);
  if (!error_pending()) return;
  // A failed iteration often only needs better start values.
  reserr();
  std::string answers = " ,,,,,,,,, ";
  i64 pos = 1;
  qstart(answers, pos, 1, rova3, rez);
  qequil(0, result, rova3, rez);
}

}  // namespace vn
