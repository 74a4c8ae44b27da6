// The first links of a homogenization run's set-up: the finite-volume grid
// of every cell with its closed outer ends (`mrxws1`), then the
// per-element arrays of the volumes and surfaces, the initial composition
// of every volume (from the regions' phases or from a composition file),
// its moles and the region blocks (`mrxws2`).
//
// Composition files hold mole fractions, or numbers proportional to them,
// of every node point: the grid points of the regions as entered (two
// neighbouring regions each count their shared border point), cells in
// order, regions and points upwards, the nel values of a point in element
// order, either as one line per point (layout A) or one value per line
// (layout B). "XF_FINAL.TXT", written at the end of a run, holds one
// composition per finite volume instead and is read so when a final state
// is loaded (utilities word 479).
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr const char* kInitialCompositionFile = "XF.TXT";
inline constexpr const char* kFinalCompositionFile = "XF_FINAL.TXT";

// error: 0, or the code of the first failure (1; 107 from the mesh; 601
// for a region block that does not cover its region's volumes), or what
// the solver set-up `mrxws4`, which follows, returns. work is the set-up's
// real work array; no_questions, the time loop's no-questions flag, is
// handed on unchanged.
void mrxws1(Ws iw, Ws rova3, Ws rez, Ws scratch, i64 no_questions, i64& error, double* work);
void mrxws2(Ws iw, Ws rova3, Ws rez, Ws scratch, i64 no_questions, i64& error, double* work);
// a(i) += b(i), i = 1..n.
void mrxws2_1(i64 n, double* a, const double* b);

}  // namespace vn
