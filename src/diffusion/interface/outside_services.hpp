// Services of the classic moving-boundary engine that the interface code
// calls: the scaling of the unknowns, the grid update and the layout of
// the interface unknowns. Declared here, once, so that no file of the
// interface code includes a header of a folder above it; the owners'
// headers include this one.
#pragma once

#include "support/types.hpp"

namespace vn {

// Equation scaling (diffusion/classic/equation_scaling.cpp).
// The reference element of the cell-boundary equations into main-record
// word 87: the first dependent element of the first cell's last region
// that is not zero-volume, else the first diffusion component.
void dcdpsc(i64 lts, Ws iw, Ws rez);

// Grid update (diffusion/classic/grid_update.cpp).
// Every region's grid follows its two boundaries over the main record's
// timestep: a growing end moves its end point or gains points, a region
// that shrinks is redistributed (its profiles remapped where the settings
// allow). Interface positions are left to dgrdup. wa is not read (the work
// space is sized from the regions); wb receives, after each region
// updated, the first NPTS coordinates of its grid, NPTS the count before
// the update. pw is the ROVA-3 workspace, gw the REZ workspace, sw the
// scratch ROVA-3 workspace. Ends that leave neither case are the fatal
// stop " FATAL GRID UPDATING ERROR ".
void dcgrdp(i64 lts, Ws iw, double* wa, double* wb, Ws pw, Ws gw, Ws sw);

// Layout of the unknowns (diffusion/classic/unknown_layout.cpp).
// Lays out the unknown records of time step lts: neq the number of
// equations, nmb the moving boundaries, ncb the cell-boundary and nact the
// boundary-activity equations. With no unknown the chain at main-record
// word 12 is released and words 12 to 16 are cleared. After the interface
// block come the cell-boundary block (kind 3, main-record word 14; its
// values and elements copied from the saved cell-boundary entries in
// order), the boundary-activity block (kind 4, main-record word 15; for
// each cell the lower end, then the upper end, one record per open value
// of its iterative activity condition, word 12 the cell number and word 13
// the end's ordinal, 1 for the lower end and the cell's last boundary for
// the upper one; values and elements copied from the saved activity
// entries in order) and, when the temperature is an unknown (main-record
// word 77 = 1), the temperature record (kind 5, main-record word 16, the
// value of main-record word 79), X indices running on in that order. An
// unknown without a saved entry starts at the missing marker. Gas-interface
// unknowns are refused with error 1234. Failures (routine "NMKLUR"): 1245
// " LSV = 0" without saved start values for the interface, cell-boundary
// or activity blocks, 1234 " (LIV) LUR = 0 ", " (LCS) LUR = 0 ",
// " (LJC) LUR = 0 " or " (LAC) LUR = 0 " when the saved velocity,
// potential, cell-boundary or activity entries outnumber their records.
void nmklur(i64 lts, i64& neq, i64& nmb, i64& ncb, i64& nact, Ws iw, Ws p3, Ws scr, Ws rez);

// Diffusion post-processor (diffusion/post/state_variable_values.cpp).
// As stvcal (diffusion/pearlite/outside_services.hpp), on a working copy of
// the descriptor of its own, so that it may run while a stvcal evaluation
// is under way.
void stvcl2(i64 lap, i64 lts, i64 code, const i64* desc, double& value, Ws rez, Ws iw, Ws p3);

}  // namespace vn
