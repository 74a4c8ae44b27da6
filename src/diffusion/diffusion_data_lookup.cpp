#include "diffusion/diffusion_data_lookup.hpp"

#include <cmath>

#include "database/database.hpp"
#include "support/support.hpp"

namespace vn {

namespace {
constexpr double kTiny = 1.0e-36;
}  // namespace

bool dfddph(i64 phase, i64& record, Ws rez) {
  const i64 data = lgwvok(rez);
  if (data <= 0) {
    st2err(1000, "DMCALC", "No diffusion data");
    return false;
  }
  for (i64 rec = rez[data + ddr::kMobilityChain]; rec > 0; rec = rez[rec + mobrec::kNext]) {
    if (rez[rec + mobrec::kPhase] == phase) {
      record = rec;
      return true;
    }
  }
  record = kMissingInt;
  st2err(1000, "DFDDPH", "NO DIFFUSION DATA RECORD");
  return false;
}

bool dzero(double value) { return std::abs(value) <= kTiny; }

}  // namespace vn
