// Partial derivatives of a phase's per-formula-unit quantities (families of
// the state-variable codes) and of the normalising factors, with respect to
// one site fraction at fixed T and P and with respect to T or P at fixed
// constitution. indices are the four index words (phase, set and the
// term's first two index words); a constituent is named by its sublattice
// and its species.
#pragma once

#include "support/types.hpp"

namespace vn {

// d(value per formula unit)/dy of the constituent (sublattice, species) of
// the phase record loc; fraction is the constituent's place in compressed
// order (for site numbers that depend on the constitution). With the
// reference flag the reference part (qrval, filled by qrecms) is taken off.
void qvader(bool reference, i64 fraction, i64 loc, i64 family, const i64* indices,
            i64 sublattice, i64 species, double& value, Ws w, Ws g);
// The part of that derivative from site numbers that depend on the
// constitution: type 10 moles of the component indices[2], 11 its mass, 12
// moles of all components, 13 their mass; weights (when not null, one per
// component from component 1) replace the type's own per-component factor.
// Another type ends the run with "INTERNAL ERROR NUMBER 13".
void qlyder(i64 type, i64 fraction, i64 loc, const i64* indices, const double* weights,
            double& value, Ws w, Ws g);
// d(value per formula unit)/dT (which 1) or /dP (which 2).
void qtpder(bool reference, i64 which, i64 family, const i64* indices, double& value, Ws w,
            Ws g);
// Derivatives of the normalising factor of a digit with respect to the
// fraction and to T or P.
void qnoder(i64 fraction, i64 loc, i64 digit, const i64* indices, i64 sublattice, i64 species,
            double& value, Ws w, Ws g);
void qnodtp(i64 which, i64 digit, const i64* indices, double& value, Ws w, Ws g);

}  // namespace vn
