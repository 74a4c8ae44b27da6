// Storing a homogenization step as a diffusion time step: the diffusion
// cell's regions follow the solver's subregions (new ones created from the
// inactive phases at their position, removed ones handing their phases
// back), their boundaries and grids follow the finite volumes, and every
// grid point gets a composition and its phases' site fractions.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The sixteen work arrays of the reconstruction's QMR solve, n reals each.
inline constexpr int kStoreSolverArrays = 16;

// One diffusion cell `dcell` of time step `time_step` from homogenization
// cell `cell`. accuracy: the grid settings' accuracy factor (the
// reconstruction's tolerance is 1e-5 times it); time: the current time.
// composition and copy: nel reals per grid point of the largest region;
// rhs, solution and each solver array: one real per point; scratch: at
// least 2 (points + 1) and 2 nel reals. int_work is not read. error 0, or
// the failure's flag with its message; a region whose site fractions fail
// leaves the flag set and the other regions are still stored.
void mrxdsave(i64 nel, i64 nph, i64 dcell, i64 cell, i64 time_step, i64& error, i64* int_work,
              Ws iw, Ws rova3, Ws rez, Ws third, double accuracy, double time, double* composition,
              double* copy, double* rhs, double* solution,
              double* const solver_work[kStoreSolverArrays], double* scratch);

// Makes `name` (24 characters) unique among the cell's subregion names by
// inserting a number after its first character: R_X, R1_X, R2_X, ...
void mrxdsave_chknam(i64 cell, Ws iw, std::string& name);

// result := value * weight.
void mrxdsave_01(double& result, double value, double weight);

// The moles of interface volume `volume` (nel each) that belong to the
// subregion below it and to the one above it, from its phases' fractions
// and compositions: a pair of only one side goes to that side (of neither
// side to the upper one), a pair of both sides half to each.
void mrxdsave_03(i64 volume, i64 grid, i64 nel, i64 nph, const i64* substitutional, double total,
                 const double* phase_x, const double* fractions, double* lower_share,
                 double* upper_share, Ws iw);

}  // namespace vn
