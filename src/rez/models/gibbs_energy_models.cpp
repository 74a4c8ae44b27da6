// Minimal forms of the Gibbs energy models called by the phase engine:
// each one refuses with an error under its own name.

#include "rez/gibbs/outside_services.hpp"

#include <string_view>

#include "support/error_state.hpp"

namespace vn {

Gesfq4Block gesfq4;

namespace {
void not_available(std::string_view routine) {
  st2err(1199, routine, "GIBBS ENERGY MODEL NOT AVAILABLE");
}
}  // namespace

void gzqaql(i64, i64, Ws) { not_available("GZQAQL"); }
void gzqaql1(i64, i64, Ws) { not_available("GZQAQL1"); }
void aqsstdhkf(i64, double, double, i64, Ws) { not_available("AQSSTDHKF"); }

}  // namespace vn
