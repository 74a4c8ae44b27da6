// Phase-level data of the Gibbs energy system through the host interface:
// the elements of the system, a phase's site fractions, its Gibbs energy
// with the derivatives with respect to its constituent fractions, the
// interfacial energy of a precipitate in a matrix, and a paraequilibrium
// with given interstitial elements.
#pragma once

#include <string_view>

#include "api/text_list.hpp"
#include "support/types.hpp"

namespace vn {

// The number of entries of the element table (electron and vacancy
// included).
i64 cfg5gn(i64& count);
// Their names into a list of form (a); an entry longer than its name ends
// with a NUL in its last character as well.
i64 cfg5ge(TextList names);
// Site fractions of composition set 1 of a phase.
i64 cfg5py(std::string_view phase, const double* fractions);
// G (J per mole of formula units) of the phase (optionally "#" and a
// composition set) at the current T, P and constitution in first[0], its
// derivatives with respect to the c constituent fractions in first[1..c],
// the second derivatives row by row, (1,1), (1,2) .. (1,c), (2,2) ..., in
// second (c(c+1)/2 values). 1333 "NO TURBO FOR THIS PHASE" (CFG5GD) for a
// phase the one-phase calculation may not take, or a failed calculation
// (whose code is returned).
i64 cfg5gd(std::string_view phase, double* first, double* second);
// Interfacial energy of a precipitate in a matrix phase.
i64 cfsigma(double& sigma, std::string_view matrix, std::string_view precipitate,
            i64 dependent, double temperature, const double* fractions, double first,
            double second);
// Paraequilibrium of two phases with the interstitial elements named:
// elements and fractions in the host's order, the per-element results in
// that order too. Errors 9201 "wrong number of elements", 9202 "no
// interstitial elements" (cfcpe, reported).
i64 cfcpe(i64 mode, std::string_view first_phase, std::string_view second_phase,
          std::string_view elements, std::string_view interstitials, const double* fractions,
          double temperature, double* results, double& scalar, double* first_results,
          double* second_results, double* third_results);

}  // namespace vn
