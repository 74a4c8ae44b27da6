// Points of the grid of an uncharged phase: the phase structure as the
// equilibrium sees it, the number of divisions for the wanted grid size,
// the evenly spaced site-fraction points with extra points near every end
// member, and the widening of a column around suspended constituents.
#pragma once

#include <vector>

#include "zuvo/global/grid_records.hpp"
#include "support/types.hpp"

namespace vn::grid {

// Sublattices and constituents per sublattice of the phase's composition
// set 1 in the current equilibrium, suspended constituents left out.
void phasestructurepoly(i64& nsubl, std::vector<i64>& ncl, i64 phase, Ws w, Ws g);
// As phasestructurepoly, with the number of site fractions of the phase
// record and the constituents' charges (filled only for a phase that may
// be charged).
void phasestructurepolyandcharge(i64& nsubl, std::vector<i64>& ncl, i64& nsitefractions,
                                 std::vector<double>& charges, i64 phase, Ws w, Ws g);
// The constituents of the phase that are suspended in the current
// equilibrium.
void setsuspendedconstituents(std::vector<i64>& list, i64 phase, Ws w, Ws g);

// Divisions for the grid-size setting (roptim1.grid_points).
void nopointsperdimneutralphase(i64 phase, i64& ndiv, Ws w, Ws g);
// Mesh points plus four points per end member when ndiv >= 3.
void nopointsmesh(i64& count, i64 ndiv, i64 nsubl, const i64* ncl);
bool gridnearendmembers(i64 ndiv);
i64 noendmembers(i64 nsubl, const i64* ncl);

// Makes the points of the phase grid (its site-fraction set and `y`).
void createsitefractionspointer(phasegrid_t& pg, i64 ndiv, i64 nsubl, const i64* ncl);
// Site fractions from integer coordinates: zeros become epsilon, the rest
// share what is left in proportion; then widened by insertzeroes.
void normalizecopysitefractions(double* column, const std::vector<i64>& suspended,
                                const i64* coordinates, i64 nsubl, const i64* ncl,
                                double epsilon);
// Spreads the first (length - suspended) places of the column so that each
// fraction lands on its constituent's place, suspended places getting 0.
void insertzeroes(double* column, i64 length, const std::vector<i64>& suspended);
// The phase name into the record; 24 blanks (error cleared) when it
// cannot be read.
void read_phase_name(phasegrid_t& pg, i64 phase, Ws g);
// Sizes the energies, mole fractions and marks for the points of `y`.
void initphasegrid(phasegrid_t& pg, i64 nel, i64 phase);

}  // namespace vn::grid
