#include "bridge/run_mode_entries.hpp"

#include <string>

#include "rez/rez.hpp"
#include "support/error_state.hpp"
#include "zuvo/state_variable_values.hpp"
#include "zuvo/statuses.hpp"

namespace vn {

namespace {
constexpr i64 kOwnSystemOnly = 11;
}  // namespace

// No Java side is reachable yet, so the engine's own system serves alone.
i64 get_run_mode() { return kOwnSystemOnly; }

void gsspnw(std::string_view name, i64 n, const i64* elements, const double* factors,
            i64& species, Ws w) {
  native_gsspnw(name, n, elements, factors, species, w);
}

void puttp(const double* tp, Ws w) { native_puttp(tp, w); }

double rsi(Ws w) { return native_rsi(w); }

void gspyf(i64 phase, i64& set, const double* y, Ws w) { native_gspyf(phase, set, y, w); }
void gspyfg(i64 phase, i64& set, const double* y, double* amounts, Ws w) {
  native_gspyfg(phase, set, y, amounts, w);
}
void gspy1f(i64 phase, i64 set, i64 sublattice, i64 species, i64 mode, double& value, Ws w) {
  native_gspy1f(phase, set, sublattice, species, mode, value, w);
}
void gzswy(i64 phase, i64 set, Ws w) { native_gzswy(phase, set, w); }
void gzswy2(i64 phase, i64 s, i64 t, Ws w) { native_gzswy2(phase, s, t, w); }
void gsdyf(i64 phase, i64& set, double* y, Ws w) { native_gsdyf(phase, set, y, w); }
void gsdys(i64 phase, i64& set, Ws w) { native_gsdys(phase, set, w); }
void gsdys2(i64 phase, i64& s, i64& t, Ws w) { native_gsdys2(phase, s, t, w); }
void gsdys3(i64 phase, i64& set, i64& flag, i64 unused, Ws w) {
  native_gsdys3(phase, set, flag, unused, w);
}
void gsdyfm(i64 phase, i64& set, i64& loop, double* y, Ws w) {
  native_gsdyfm(phase, set, loop, y, w);
}
void gsmjyf(i64 phase, i64& set, double* y, bool& done, Ws w) {
  native_gsmjyf(phase, set, y, done, w);
}
void gmc(i64 phase, i64 set, double& g, Ws w) { native_gmc(phase, set, g, w); }
void dgmc(i64 phase, i64 set, const i64* icon, double& v, Ws w) {
  native_dgmc(phase, set, icon, v, w);
}
void d2gmc(i64 phase, i64 set, const i64* icon, double& v, Ws w) {
  native_d2gmc(phase, set, icon, v, w);
}
void smc(i64 phase, i64 set, double& s, Ws w) { native_smc(phase, set, s, w); }
void dsmc(i64 phase, i64 set, const i64* icon, double& v, Ws w) {
  native_dsmc(phase, set, icon, v, w);
}
void vmc(i64 phase, i64 set, double& v, Ws w) { native_vmc(phase, set, v, w); }
void dvmc(i64 phase, i64 set, const i64* icon, double& v, Ws w) {
  native_dvmc(phase, set, icon, v, w);
}
void vexc(i64 phase, i64 set, double& a, Ws w) { native_vexc(phase, set, a, w); }
void vcbc(i64 phase, i64 set, double& k, Ws w) { native_vcbc(phase, set, k, w); }
void hmc(i64 phase, i64 set, double& h, Ws w) { native_hmc(phase, set, h, w); }
void cpc(i64 phase, i64 set, double& cp, Ws w) { native_cpc(phase, set, cp, w); }
double gzrt(Ws w) { return native_gzrt(w); }
void gzaddp(i64 phase, i64 set, std::string_view ident, double& val, Ws w) {
  native_gzaddp(phase, set, ident, val, w);
}

// Nothing is mirrored while the run mode is the engine's own.
void java_set_stable_element_reference(std::string_view /*element*/, std::string_view /*phase*/,
                                       double /*mass*/, double /*h298*/, double /*s298*/) {}

void java_set_species_selection_status(std::string_view /*name*/, i64 /*status*/) {}

void java_set_phase_selection_status(std::string_view /*name*/, i64 /*status*/) {}

void qphsts(i64 phase, i64 set, i64 status, double amount, Ws zw, Ws w) {
  native_qphsts(phase, set, status, amount, zw, w);
}

void get_property_value(i64 /*phase*/, i64 /*set*/, std::string_view name, double& value,
                        Ws w) {
  native_get_property_value(name, value, w);
}

void get_derived_property_value(i64 /*phase*/, i64 /*set*/, std::string_view name,
                                double& value, Ws /*w*/) {
  value = 0.0;
  st2err(1789, "GET_DERIVED_PROPERTY_VALUE",
         "Property " + std::string(name) + " not supported in DUZ5");
}

i64 get_read_vez6_state_run_mode() { return kOwnSystemOnly; }

i64 java_get_system_state(i64 /*selector*/) { return 0; }

void java_copy_system_state(unsigned char* /*target*/, i64 /*bytes*/) {}

void java_set_system_state(const unsigned char* /*source*/, i64 /*bytes*/) {
  st2err(1640, "JAVA_SET_SYSTEM_STATE", "NO JAVA SIDE");
}

}  // namespace vn
