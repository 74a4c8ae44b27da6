// Grids of phases whose constituents carry charges that must balance: the
// points are evenly spaced mixtures of neutral end members, made from the
// neutral end members themselves and from pairs of end members of opposite
// charge mixed in the proportion that cancels the charge.
#pragma once

#include <vector>

#include "zuvo/global/grid_records.hpp"
#include "support/types.hpp"

namespace vn::grid {

void calculategridforchargedphase(i64 phase, Ws w, Ws g);
// Settings copies and data stamp unchanged (no structural test).
bool chargedgridpointsvalid(const phasegrid_t& pg, Ws g);
void assambleneutralendmembers(realmatrix_t& neutral, const std::vector<i64>& suspended,
                               i64 phase, Ws w, Ws g);
// Charge times the sites of its sublattice, per constituent of set 1.
void sitefractionchargeges(std::vector<double>& weights, i64 phase, Ws g);
void chargetimesnumberofsites(i64 nsubl, const i64* ncl, const double* sites,
                              std::vector<double>& weights);
// One column per end member, in phase-mesh order with one division.
void endmembers(const std::vector<i64>& suspended, realmatrix_t& em, i64 nsubl, const i64* ncl);
void evaluatecharge(const realmatrix_t& em, std::vector<double>& charges,
                    const std::vector<double>& weights);
// Mixes end members with a residual charge below 1E-8 with the end member
// of largest opposite charge until neutral.
void removesmallcharge(realmatrix_t& em, std::vector<double>& charges);
// a / (a - b), or 0 when the two differ by less than 1E-6.
void findzero(double& result, double a, double b);
void sortbycharge(std::vector<i64>& positive, std::vector<i64>& neutral,
                  std::vector<i64>& negative, const std::vector<double>& charges);
void createneutralem(realmatrix_t& neutral, const realmatrix_t& em,
                     const std::vector<double>& charges, const std::vector<i64>& positive,
                     const std::vector<i64>& neutrals, const std::vector<i64>& negative);
void removeredundantem(realmatrix_t& m);
void removeredundantgridpoints(phasegrid_t& pg);
// Drops columns equal within 1E-6 to their predecessor in lexicographic
// order; with none dropped the matrix is left as it was.
void removeredundantsitefractions(realmatrix_t& m);
void creategridfromendmembers(const realmatrix_t& neutral, phasegrid_t& pg);
void updatesitefractions(phasegrid_t* pg, i64 phase, Ws w, Ws g);
// As removeredundantgridpoints, but `y` always ends sorted.
void removeredundantgridpoints1(phasegrid_t& pg);

}  // namespace vn::grid
