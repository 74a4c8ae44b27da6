// Properties of one phase and composition set, per mole of formula units,
// in SI units: each front-end asks the calculation front for the values it
// needs (quantities divided by RT) and multiplies by RT.
//
// Three forms: current state (name ending in c: set ics), given T and P
// (ending in b: T, P set from tp first, also when the phase is unknown),
// and given T, P and the site fractions y of composition set 1 (ending in
// a). icon names a constituent as (sublattice, species) or a pair of them.
// An unknown phase leaves its error and the result untouched; a constituent
// not in the phase gives error 1149 "GZTRBO ERROR" (routine "GZTRBO").
#pragma once

#include "support/types.hpp"

namespace vn {

// Bodies behind the run-mode entries gmc ... cpc.
void native_gmc(i64 iph, i64 ics, double& g, Ws w);
void native_dgmc(i64 iph, i64 ics, const i64* icon, double& v, Ws w);
void native_d2gmc(i64 iph, i64 ics, const i64* icon, double& v, Ws w);
void native_smc(i64 iph, i64 ics, double& s, Ws w);
void native_dsmc(i64 iph, i64 ics, const i64* icon, double& v, Ws w);
void native_vmc(i64 iph, i64 ics, double& v, Ws w);
void native_dvmc(i64 iph, i64 ics, const i64* icon, double& v, Ws w);
void native_vexc(i64 iph, i64 ics, double& a, Ws w);
void native_vcbc(i64 iph, i64 ics, double& k, Ws w);
void native_hmc(i64 iph, i64 ics, double& h, Ws w);
void native_cpc(i64 iph, i64 ics, double& cp, Ws w);
void dhmc(i64 iph, i64 ics, const i64* icon, double& v, Ws w);
// Helmholtz energy F = G - P V.
void fmc(i64 iph, i64 ics, double& f, Ws w);
// R*T at the current temperature.
double native_gzrt(Ws w);

// Given T and P.
void gmb(i64 iph, i64 ics, const double* tp, double& g, Ws w);
void dgmb(i64 iph, i64 ics, const double* tp, const i64* icon, double& v, Ws w);
void smb(i64 iph, i64 ics, const double* tp, double& s, Ws w);
void dsmb(i64 iph, i64 ics, const double* tp, const i64* icon, double& v, Ws w);
void vmb(i64 iph, i64 ics, const double* tp, double& v, Ws w);
void dvmb(i64 iph, i64 ics, const double* tp, const i64* icon, double& v, Ws w);
void vexb(i64 iph, i64 ics, const double* tp, double& a, Ws w);
void vcbb(i64 iph, i64 ics, const double* tp, double& k, Ws w);
void hmb(i64 iph, i64 ics, const double* tp, double& h, Ws w);
void dhmb(i64 iph, i64 ics, const double* tp, const i64* icon, double& v, Ws w);

// Given T, P and the fractions of composition set 1.
void gma(i64 iph, const double* tp, const double* y, double& g, Ws w);
void dgma(i64 iph, const double* tp, const double* y, const i64* icon, double& v, Ws w);
void sma(i64 iph, const double* tp, const double* y, double& s, Ws w);
void dsma(i64 iph, const double* tp, const double* y, const i64* icon, double& v, Ws w);
void vma(i64 iph, const double* tp, const double* y, double& v, Ws w);
void dvma(i64 iph, const double* tp, const double* y, const i64* icon, double& v, Ws w);
void vexa(i64 iph, const double* tp, const double* y, double& a, Ws w);
void vcba(i64 iph, const double* tp, const double* y, double& k, Ws w);
void hma(i64 iph, const double* tp, const double* y, double& h, Ws w);
void dhma(i64 iph, const double* tp, const double* y, const i64* icon, double& v, Ws w);

}  // namespace vn
