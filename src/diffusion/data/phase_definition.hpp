// The diffusion matrix of the phase at one grid point ("phase definition"):
// for N components the N×N matrix G of diffusion coefficients in the
// volume-fixed frame with respect to gradients of u-fractions, one
// component dependent, plus the vectors F (always 0) and C (always 1). The
// phase is the one of the phase record named by main-record word 1. G comes
// from an interpolation scheme of equilibrium values, from the direct
// evaluation of mobilities and second derivatives of G (pdef1), or from
// the kinetic-coefficient matrix times the thermodynamic factors (pdef2).
// The intermediate matrices and phase scalars are left in dcdd, sdphd0 and
// sdphd1 for the console's matrix check, the interface grid-point routines
// and the precipitation model.
//
// Matrices are column by column: G(k, j) at g[(j - 1)·N + k - 1], the
// blocks of dcdd with leading dimension 80. Not re-entrant: the stores kept
// between calls are static.
#pragma once

#include "support/types.hpp"

namespace vn {

// Largest order of G and number of grid points of the per-point stores.
inline constexpr i64 kPdefComponents = 80;
inline constexpr i64 kPdefPoints = 1000;

// Seven consecutive blocks of reals: the mobility vector V (80), the frame
// matrix Λ0, the L-matrix Λ, the flux matrix K (80×80 each), the element
// potentials μ (80), the potential derivatives Φ (80×80) and one block
// that the phase definition does not write (80×80).
namespace dcddw {
inline constexpr i64 kVector = 1;
inline constexpr i64 kFrame = kVector + 80;
inline constexpr i64 kLMatrix = kFrame + 6400;
inline constexpr i64 kFlux = kLMatrix + 6400;
inline constexpr i64 kPotentials = kFlux + 6400;
inline constexpr i64 kDerivatives = kPotentials + 80;
inline constexpr i64 kLast = kDerivatives + 6400;
inline constexpr i64 kWords = kLast + 6400 - 1;  // 32,160
}  // namespace dcddw
using DcddBlock = RealBlock<dcddw::kWords>;
extern DcddBlock dcdd;
// Element (i, j) of the matrix block starting at word `block`.
inline double& dcdd_at(i64 block, i64 i, i64 j) { return dcdd[block + (j - 1) * 80 + i - 1]; }

// The relative site numbers of sublattices 1-5, and the sites of the
// sublattices without zero-volume constituents.
struct Sdphd0Block {
  RealBlock<5> site_ratio;
  double plain_sites = 0.0;
  double unused = 0.0;  // cleared by the matrix check, read by nobody
};
extern Sdphd0Block sdphd0;
// Word 1 the vacancy factor (a real), word 2 one plus the site fractions of
// the zero-volume constituents (a real), word 3 the number of elements the
// blocks of dcdd cover (an integer).
struct Sdphd1Block {
  double vacancy_factor = 0.0;
  double zero_volume_sum = 0.0;
  i64 elements = 0;
};
extern Sdphd1Block sdphd1;
// Word 160 + i: the REZ element of entry i of the dcdd blocks, written by
// the direct path for the grid-point routines that look the entries up.
inline constexpr i64 kSdphd2Keys = 160;
using Sdphd2Block = WordBlock<kSdphd2Keys + kPdefComponents>;
extern Sdphd2Block sdphd2;

// The diffusion matrix `dcout` (order `order`) as the product of the
// kinetic coefficients `lbout` and the thermodynamic factors `tfout` of phase
// iph with dependent element dep, over the `count` elements listed. The two
// matrices list their elements in different orders, so both are first taken
// over the listed elements into `lsub` and `tsub`.
void diffusion_matrix_product(const i64* elements, i64 count, i64 order, i64 iph, i64 dep,
                              const double* lbout, const double* tfout, double* lsub, double* tsub,
                              double* dcout, Ws iwg);

// The entry of every caller. mode 0 from the engines; 1 evaluates exactly
// the current phase record (no region redirection, no interpolation
// scheme, no per-point reuse); another value is 0 without the scheme. n
// (in/out) the order of G (a phase with diffusivity data returns the rows
// it filled); inc the spacing of the components in u; ip the grid point
// (1..1000) of the per-point store; reuse non-zero lets pdef1 return its
// previous result for an unchanged u. u holds the scaled u-fractions, scale
// the scale factors; du and cell are not read; region is the region link
// of the point, read unless mode is 1; count must exceed 1 for the
// same-point reuse. Missing records: the fatal stops of the diffusion code
// ("PDEF: LIC=0", "PDEF: LAP=0", "PDEF : LDD=0"). n outside 1..80 or ip
// outside 1..1000: error 1000 (routine "PDEF"), nothing written.
void pdef(i64 mode, i64& n, i64 inc, i64 ip, double reuse, const double* u, const double* du,
          double* f, double* g, double* c, const double* scale, i64 cell, i64 region, i64 count,
          Ws iwg, Ws iwp, Ws iwd);
// The general path, called by pdef.
void pdef2(i64 mode, i64 n, i64 inc, i64 ip, const double* u, const double* du, double* f,
           double* g, double* c, const double* scale, i64 cell, i64 region, i64 count, Ws iwg,
           Ws iwp, Ws iwd);
// The direct path, called by pdef.
void pdef1(i64& n, i64 inc, double reuse, const double* u, const double* du, double* f, double* g,
           double* c, const double* scale, Ws iwg, Ws iwp, Ws iwd);
// While a DirectMatrixMemoScope is open (REZ and the diffusion data do not
// change), pdef1 keeps the element answers of the phase it evaluated last
// (species, constituent, fraction place, sublattice, zero volume, fixed
// site) and takes them again while the constitution cache holds the same
// copy of that phase's structure; closing the scope drops them.
class DirectMatrixMemoScope {
 public:
  DirectMatrixMemoScope();
  ~DirectMatrixMemoScope();
  DirectMatrixMemoScope(const DirectMatrixMemoScope&) = delete;
  DirectMatrixMemoScope& operator=(const DirectMatrixMemoScope&) = delete;
};

}  // namespace vn
