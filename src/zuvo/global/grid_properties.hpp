// Properties of grid points (Gibbs energy per mole of atoms over RT, element
// mole fractions, the invalid mark) and the validity tests and stamp that
// decide what of a phase grid must be made again.
#pragma once

#include "zuvo/global/grid_records.hpp"
#include "support/types.hpp"

namespace vn::grid {

// Energies, mole fractions and marks of every point.
void computeenergyandmolefraction(phasegrid_t& pg, Ws w, Ws g);
void updategridpointatindexproperties(phasegrid_t& pg, i64 point, i64 phase, const double* y,
                                      i64 nlimits, const i64* elements, const double* low,
                                      const double* high, Ws g);
// Energies of the points not marked invalid.
void computeenergy(phasegrid_t& pg, Ws w, Ws g);
void updategridpointenergy(phasegrid_t& pg, i64 point, Ws g);

// Settings copies and data stamp unchanged.
bool phasegridpointsvalidfast(const phasegrid_t& pg, Ws g);
// Structure, divisions and suspended constituents unchanged.
bool phasegridpointsvalid(i64 phase, i64 ndiv, const phasegrid_t& pg, Ws w, Ws g);
// Temperature, pressure and data stamp unchanged.
bool gridenergiesvalid(const phasegrid_t& pg, Ws g);
bool isdifferent(double a, double b, double tolerance);
// Stamps the grid with the current T, P, settings and data stamp.
void makephasegridvalid(phasegrid_t* pg, Ws g);

}  // namespace vn::grid
