#include "diffusion/external_variables.hpp"

#include "support/error_state.hpp"

namespace vn {

namespace {
// No code of its own is given for this failure; the equilibrium module's
// state-variable code "NO SUCH STATE VARIABLE" is used.
constexpr i64 kNoSuchVariable = 1661;
}  // namespace

void qexfnd(std::string_view /*text*/, i64& /*pos*/, i64& /*code*/, i64* /*indices*/, Ws /*w*/,
            Ws /*g*/) {
  st2err(kNoSuchVariable, "QEXFND", "NO SUCH EXTERNAL VARIABLE");
}

void qexcal(i64 /*code*/, const i64* /*indices*/, double& value, Ws /*w*/, Ws /*g*/) {
  value = 0.0;
  st2err(kNoSuchVariable, "QEXCAL", "NO SUCH EXTERNAL VARIABLE");
}

void qexvaw(std::string& /*text*/, i64& /*pos*/, i64 /*code*/, const i64* /*indices*/, Ws /*w*/,
            Ws /*g*/) {
  st2err(kNoSuchVariable, "QEXVAW", "NO SUCH EXTERNAL VARIABLE");
}

}  // namespace vn
