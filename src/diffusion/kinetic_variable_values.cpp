#include "diffusion/kinetic_variable_values.hpp"

#include "diffusion/external_variables.hpp"
#include "support/error_state.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

namespace {
constexpr i64 kNoSuchVariable = 1661;
}  // namespace

void dmqget(i64 /*flag*/, i64 /*entry*/, double& value, Ws /*iwp*/, Ws /*iwg*/) {
  value = kKineticMissingValue;
}

void dxrget(i64 /*flag*/, i64 /*entry*/, double& value, Ws /*iwp*/, Ws /*iwg*/) {
  value = kKineticMissingValue;
}

void calxrd(i64 /*mode*/, i64 /*iph*/, i64 /*ics*/, double& s, Ws /*iwp*/, Ws /*iwg*/) { s = 0.0; }

void dqcget(i64 /*flag*/, i64 /*entry*/, double& value, Ws /*iwp*/, Ws /*iwg*/, Ws /*iwd*/) {
  value = kKineticMissingValue;
}

void qexcal(i64& code, const i64* /*indices*/, double& value, Ws /*w*/, Ws g) {
  code = code > 0 ? -code : code;
  value = 0.0;
  if (kinetic_variable_entry(code, g) == 0) {
    st2err(kNoSuchVariable, "QEXCAL", "NO SUCH VARIABLE");
    return;
  }
  st2err(kNoSuchVariable, "QEXCAL", "UNKNOWN DIFFUSION COEFFICIENT TYPE");
}

void qwestv(std::string& /*text*/, i64& /*pos*/, i64& /*count*/, i64 /*filter*/, i64 /*row*/,
            i64 /*denominator*/, i64 /*code*/, const i64* /*indices*/, Ws /*w*/, Ws /*g*/) {}

}  // namespace vn
