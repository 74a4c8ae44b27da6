// Getter entries: the Gibbs energy of a phase, its derivatives and derived
// properties as every other subsystem asks for them. Each entry asks its
// routing code and runs the engine's own body (native_...), the Java side,
// or both: under code 14 the Java value is saved, the own body runs, the
// two are compared (differences written on the output unit) and the own
// value is returned. An own body that fails leaves its error set and the
// comparison is skipped.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Properties of a phase and composition set at the current state, per mole
// of formula units; kd names a constituent (sublattice, position) or, for
// d2gmc, a pair of them.
void gmc(i64 phase, i64 set, double& g, Ws w);
void smc(i64 phase, i64 set, double& s, Ws w);
void vmc(i64 phase, i64 set, double& v, Ws w);
void dgmc(i64 phase, i64 set, const i64* kd, double& v, Ws w);
void d2gmc(i64 phase, i64 set, const i64* kd, double& v, Ws w);
void dsmc(i64 phase, i64 set, const i64* kd, double& v, Ws w);
void hmc(i64 phase, i64 set, double& h, Ws w);
void dvmc(i64 phase, i64 set, const i64* kd, double& v, Ws w);
void cpc(i64 phase, i64 set, double& cp, Ws w);
// Thermal expansivity and isothermal compressibility.
void vexc(i64 phase, i64 set, double& a, Ws w);
void vcbc(i64 phase, i64 set, double& k, Ws w);
// Property sextet of the end member of the phase holding species on the
// most sublattices.
void g3pc(i64 phase, i64 species, double* v, Ws w);
// Critical temperature, magnetic moment or Neel temperature of the last
// magnetic evaluation of a phase.
void gzaddp(i64 phase, i64 set, std::string_view ident, double& val, Ws w);
// A property that only the Java side derives ("SURF"). Where the engine's
// own system serves: error 1789 "Property <name> not supported in DUZ5",
// reported at once and handed to a graphical host, and value 0.
void get_derived_property_value(i64 phase, i64 set, std::string_view name, double& value,
                                Ws w);
// The stability value of the last calculation of the phase: false (and
// value 0) while the stability test is off.
bool gstabt(double& value, i64 phase, i64 set, Ws w);

// R*T at the current temperature.
double gzrt(Ws w);
// G by the fast path. Under code 14 a relative difference above 1E-11 (of
// a Java value above 1 in size) is also reported on standard output.
void kzgmc1(i64 phase, i64 set, double& g, Ws w);
// Reference energy of end member lref per mole of component (divided by
// ratio); a phase of status bit 23 is routed as its partner phase.
void gzcref(i64 phase, i64 k, i64 lref, double ratio, bool quick, double* v, Ws w);

}  // namespace vn
