// Overall component and element fractions for the global minimiser: the
// composition of the current result, component fractions into element
// fractions, and whether an element is suspended.
#pragma once

#include <functional>

#include "support/types.hpp"

namespace vn {

// Hands the elements (indices) and stoichiometric factors of the species
// of each component numbered 1 or more in the component list (header word
// 20) to visit(c, n, elements, factors); visit returns false to stop.
// Returns the number of components visited, or -1 when stopped or when
// the species look-up failed (its error pending).
i64 each_component_stoichiometry(
    const std::function<bool(i64, i64, const i64*, const double*)>& visit, Ws w, Ws g);

// Elements without the vacancy and the electron: the element count of
// the Gibbs energy system without the vacancy (nelnova), less the electron
// when a database entered it as an element (its index is -1, so the
// count's highest index then has no element).
i64 indexed_elements(Ws g);
// flag := true (-1) when the element's entry in the current equilibrium
// has status 0 (suspended); false without an entry. An error finding the
// equilibrium is left pending and the flag stays false.
void iselementsuspended(i64& flag, i64 element, Ws w);
// ne := indexed_elements; x(1..ne) := the mole fraction X(c)
// of each component in the current result. Errors of the evaluation stay
// pending; the loop does not stop on them.
void qbzmbv2(i64& ne, double* x, Ws w, Ws g);
// Mole fractions of the components into those of the elements, in place,
// normalised to sum 1. 2141 (routine QMJBSV2) "Problem converting
// component to atomic fractions" for a species element below 1 (the
// vacancy, the electron) or beyond 80 and for a sum that is not positive,
// "Number of components inconsistent" when the component list and the
// count of components differ.
void rc2a(double* x, Ws w, Ws g);

}  // namespace vn
