// Equilibrium calculations of the programming interface: the ordinary
// calculation with its retry, global minimisation, a target condition,
// mixed streams with an invariant, the driving force of a precipitate, the
// options and start values of a calculation, and the listings.
#pragma once

#include <array>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Computes the current equilibrium (mixing the streams first when there
// are any); when the iteration fails, computes automatic start values and
// tries once more, whose outcome stands. An error of the stream set-up is
// left for the caller as it is.
void kzce(std::string_view target, i64 index1, i64 index2, double value, Ws rez, Ws rova3);
// Computes by global minimisation; a condition it does not take (2004)
// computes by the ordinary iteration instead.
void kzceg(Ws rez, Ws rova3);
// Sets the target as a condition and computes (one retry).
void kzcea(std::string_view target, i64 index1, i64 index2, double value, Ws rez, Ws rova3);
// The streams mixed and the invariant set (HD, VD, GD or SD; 2020 "WRONG
// STREAM INVARIANT VARIABLE", KZCES).
void kzces(std::string_view target, i64 index1, i64 index2, double value, Ws rez, Ws rova3);
// The streams as input amounts of a fresh equilibrium, their H, V, G, S
// summed in kzsm.
void kzsmix(Ws rez, Ws rova3);
// H, V, G, S of the phase made of one constituent: per mole of the
// species (values[0], [2], [4], [6]) and per user mass unit ([1], [3], ...).
void qgsphm(i64 phase, i64 constituent, std::array<double, 8>& values, Ws rova3, Ws scratch,
            Ws rez);
// Driving force (J/mol) of precipitate phase `precipitate` in matrix
// `matrix` at the matrix composition (n components, mole fractions).
void kzgdf(i64 matrix, i64 precipitate, i64 phases, i64 components, const double* matrix_x,
           double* precipitate_x, double temperature, double& force, Ws rez, Ws rova3);
// A fresh ROVA-3 workspace with equilibrium 1, keeping the components and
// their reference states.
void kzpini(Ws rez, Ws rova3);
// The phase's major-constituent constitution as its start values.
void kzsdmc(i64 phase, Ws rez, Ws rova3);
// Start value of a state variable.
void kzssv(std::string_view name, i64 index1, i64 index2, double value, Ws rez, Ws rova3);
// Adds a composition set to the phase (through the ADVANCED_OPTIONS
// command NEW_COMPOSITION_SET with its defaults); a phase without a name
// changes nothing. An index outside the phase table leaves the error of
// KZGPN.
void kzpacs(i64 phase, Ws rez, Ws rova3);
// Options: grid points of the global minimisation; positive-definite
// Hessian and step control (bits 5 and 9); keeping the composition sets.
void kzsmng(i64 points, Ws rez, Ws rova3);
void kzseco(i64 hessian, i64 step, Ws rez, Ws rova3);
void kzgeco(i64& hessian, i64& step, Ws rez, Ws rova3);
void kzkeep_cs_numbers(Ws rova3, i64 keep);
// Listings on the output unit: the equilibrium, the conditions, the
// statuses.
void kzle(Ws rez, Ws rova3);
void kzlc(Ws rez, Ws rova3);
void kzls(Ws rez, Ws rova3);
void kzcom(Ws rez, Ws rova3);
void kzmon(Ws rez, Ws rova3);

}  // namespace vn
