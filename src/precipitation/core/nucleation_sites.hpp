// Nucleation sites of the matrix: the site numbers of the site kinds from
// the grain size, grain aspect ratio and dislocation density, their
// inverse for the host interface, and the site number of a class.
#pragma once

#include "support/types.hpp"

namespace vn {

// Site kinds of a class (class word 9).
namespace psite {
inline constexpr i64 kBulk = 0;
inline constexpr i64 kDislocations = 1;
inline constexpr i64 kGrainBoundaries = 2;
inline constexpr i64 kGrainEdges = 3;
inline constexpr i64 kGrainCorners = 4;
inline constexpr i64 kSubgrainBoundaries = 5;
inline constexpr i64 kGivenNumber = 6;
}  // namespace psite

// The factor that turns a class's mean radius into the radius reported
// for it: sqrt(area factor / pi) for particles on grain faces, edges and
// corners (site kinds 2 to 4), 1 for any other kind.
double boundary_radius_scale(i64 class_record, Ws w);

// The site number of the class's site kind in the time record: time words
// 7 .. 12 for kinds 0 .. 5, the precipitate's own site number (precipitate
// word 20) for kind 6, 0 for any other kind.
double getsn(i64 class_record, i64 time_record, Ws w);

// The grain-shape factors F1, F2, F3 of grain faces, edges and corners
// for the aspect ratio b (b <= 0 takes those of b = 1).
struct GrainShapeFactors {
  double f1;
  double f2;
  double f3;
};
GrainShapeFactors grain_shape_factors(double b);

// The site number of a kind for the whole system (condition word 15 moles,
// 0 taken as 1) of molar volume v: x is the dislocation density (kind 1)
// or the grain size (kinds 2 to 4), the aspect ratio condition word 21.
// An aspect ratio <= 0 writes two console lines and takes 1. The structure
// code is not read.
double sitesn(double v, i64 kind, i64 structure, double x, Ws w);
// The same per mole of matrix with the aspect ratio b given, silently.
double sitesn2(double v, i64 kind, i64 structure, double x, double b);
// The density (kind 1) or grain size (kinds 2 to 4) that gives the site
// number s per mole; s is overwritten with s / N_A, which any other kind
// returns.
double densiz(double v, i64 kind, i64 structure, double& s, Ws w);
// The older site formulas by lattice structure (1 BCC, otherwise FCC).
double sitesn1(double v, i64 kind, i64 structure, double x);
// 1 when the name of the start state's matrix phase holds "BCC", 2 when it
// holds "FCC", else 0.
void pstruc(i64 root, i64& structure, Ws rez, Ws w);
// The site numbers of the time record at the start of a run (only for a
// set-up with a simulation type and before its first accepted step), with
// a molar volume of 7e-6 m3/mol; condition word 24 := the heterogeneous
// sites.
void inimste(i64 root, i64 time_record, Ws rez, Ws w);
// True when the matrix phase's diffusion data are of kind 1, 2 or 4. A
// phase without diffusion data is refused with error 3411 (MDILUTE).
i64 mdilute(i64 phase, Ws rez);

}  // namespace vn
