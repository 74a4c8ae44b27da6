// Run-mode entries: the entry points through which the engine reaches the
// Gibbs energy services. Each one routes by the run mode to the engine's own
// body (native_...), to the Java side, or to both. For now the Java side is
// not present: every entry runs the engine's own body and the mirroring
// calls do nothing.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// The effective run mode: 11 (the engine's own Gibbs energy system only),
// 12, 13 or 14 when the Java side takes part. Always 11 for now.
i64 get_run_mode();

// Enters a species (body native_gsspnw).
void gsspnw(std::string_view name, i64 n, const i64* elements, const double* factors,
            i64& species, Ws w);
// Sets the current temperature and pressure (body native_puttp).
void puttp(const double* tp, Ws w);
// Gas constant in SI units (body native_rsi).
double rsi(Ws w);

// Site fractions and default constitutions of a composition set (bodies
// native_gspyf ... native_gsmjyf); the arguments are those of the bodies.
void gspyf(i64 phase, i64& set, const double* y, Ws w);
void gspyfg(i64 phase, i64& set, const double* y, double* amounts, Ws w);
void gspy1f(i64 phase, i64 set, i64 sublattice, i64 species, i64 mode, double& value, Ws w);
void gzswy(i64 phase, i64 set, Ws w);
void gzswy2(i64 phase, i64 s, i64 t, Ws w);
void gsdyf(i64 phase, i64& set, double* y, Ws w);
void gsdys(i64 phase, i64& set, Ws w);
void gsdys2(i64 phase, i64& s, i64& t, Ws w);
void gsdys3(i64 phase, i64& set, i64& flag, i64 unused, Ws w);
void gsdyfm(i64 phase, i64& set, i64& loop, double* y, Ws w);
void gsmjyf(i64 phase, i64& set, double* y, bool& done, Ws w);
// Properties of a phase and composition set at the current state, per mole
// of formula units (bodies native_gmc ... native_cpc; icon names a
// constituent or a pair as (sublattice, species)).
void gmc(i64 phase, i64 set, double& g, Ws w);
void dgmc(i64 phase, i64 set, const i64* icon, double& v, Ws w);
void d2gmc(i64 phase, i64 set, const i64* icon, double& v, Ws w);
void smc(i64 phase, i64 set, double& s, Ws w);
void dsmc(i64 phase, i64 set, const i64* icon, double& v, Ws w);
void vmc(i64 phase, i64 set, double& v, Ws w);
void dvmc(i64 phase, i64 set, const i64* icon, double& v, Ws w);
void vexc(i64 phase, i64 set, double& a, Ws w);
void vcbc(i64 phase, i64 set, double& k, Ws w);
void hmc(i64 phase, i64 set, double& h, Ws w);
void cpc(i64 phase, i64 set, double& cp, Ws w);
// R*T at the current temperature (body native_gzrt).
double gzrt(Ws w);
// Critical temperature, magnetic moment or Neel temperature of the last
// magnetic evaluation of a phase (body native_gzaddp).
void gzaddp(i64 phase, i64 set, std::string_view ident, double& val, Ws w);

// Mirroring of data changes to the Java side; nothing to do in run mode 11.
void java_set_stable_element_reference(std::string_view element, std::string_view phase,
                                       double mass, double h298, double s298);
void java_set_species_selection_status(std::string_view name, i64 status);
void java_set_phase_selection_status(std::string_view name, i64 status);

// Status and amount of phase records of the current equilibrium (body
// native_qphsts of the equilibrium module).
void qphsts(i64 phase, i64 set, i64 status, double amount, Ws zw, Ws w);
// A model property ("TC", "THCD", "VISC", ...) of the phase's last
// calculation (body native_get_property_value).
void get_property_value(i64 phase, i64 set, std::string_view name, double& value, Ws w);
// A derived property ("SURF"), computed only by the Java side: without it
// error 1789 "Property <name> not supported in DUZ5" and value 0.
void get_derived_property_value(i64 phase, i64 set, std::string_view name, double& value,
                                Ws w);

// Java-side state of the Gibbs energy system. The run mode for reading a
// saved state back (11: not read); the size in bytes of the serialised
// state (0 while there is no Java side); copying it out; loading one
// (refused with an error while there is no Java side).
i64 get_read_vez6_state_run_mode();
i64 java_get_system_state(i64 selector);
void java_copy_system_state(unsigned char* target, i64 bytes);
void java_set_system_state(const unsigned char* source, i64 bytes);

}  // namespace vn
