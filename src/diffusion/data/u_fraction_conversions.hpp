// The composition variables of the diffusion module and the conversions
// from the site fractions of one phase to u-fractions: per element (all of
// them, or the independent ones of a phase record), per constituent
// species, for one grid point or a whole profile, and the extension of
// independent u-fractions to all elements.
//
// A constituent occurrence k on sublattice s contributes a(s)·y(k)·b(k,e)
// to element e (a the sites, b the stoichiometric factor); the vacancy
// contributes to nothing. The u-fraction of an element is its amount over
// the substitutional sum S, the sum of the contributions that pass the
// routine's substitutional test; in a one-sublattice phase every result is
// further divided by F = (sum of all contributions)/a(1). A zero S where
// the u-fractions have no meaning gives zeros and error 1000
// "ZERO SUBSTITUTIONAL SUM", never non-finite values. The electron, when a
// database entered it, has no place in the results and is skipped.
//
// Element-indexed results carry the offset v = 1 when the vacancy element
// is selected (diffusion-data header word 21 not NONE), so that the
// vacancy element takes position 1; results are 0-based arrays here, the
// value of position p at index p - 1. Profile arrays are constituent-major:
// quantity i at grid point p of npt is at index (p - 1) + (i - 1)·npt.
#pragma once

#include "support/types.hpp"

namespace vn {

// Room of the work arrays: element positions, species positions and
// constituents of a profile point.
inline constexpr i64 kConversionElements = 80;
inline constexpr i64 kConversionSpecies = 1000;
inline constexpr i64 kProfileConstituents = 1000;

// u-fractions of every element of phase iph, xe[e + v - 1] for element e;
// spy2ae counts a contribution as substitutional when e is not zero-volume
// in iph, spy2se when its species is not zero-volume there (or, in a
// one-sublattice phase, e is not). A one-sublattice phase with S = 0 gives
// 1 for every element. The fourth argument is not read.
void spy2ae(const double* yf, double* xe, i64 iph, Ws unused, Ws iwg);
void spy2se(const double* yf, double* xe, i64 iph, Ws unused, Ws iwg);
// spy2se for a caller whose REZ and diffusion data stay the same while
// generation (non-zero) does: the walk over the phase's species and
// elements is taken once per copy of the phase's structure in the
// constitution cache and replayed over new fractions.
void spy2se_kept(const double* yf, double* xe, i64 iph, i64 generation, Ws iwg);
// u-fractions of the constituent species of lap's phase at their ixcspb
// positions; S = 0 gives the plain amounts over F. lap 0: error 1234
// "Pointer = 0 " (routine "spy2au"); errors of the structure query are
// reported and cleared.
void spy2au(const double* yf, double* u, i64 lap, Ws iw, Ws unused, Ws iwg);
// u-fractions of the species of the independent elements, compactly; one
// species only: u[0] = 1. lap 0 or no element records: error 1234
// "Pointer = 0 " (routine "spy2iu").
void spy2iu(const double* yf, double* u, i64 lap, Ws iw, Ws unused, Ws iwg);
// u-fractions of the independent elements, compactly in element order; in
// a one-sublattice phase of constitution class other than 3 every
// contribution counts as substitutional. A phase without diffusion-data
// record converts and leaves "NO DIFFUSION DATA RECORD" pending. lap 0 or
// no element records: error 1234 "Pointer = 0 " (routine "spy2ie").
void spy2ie(const double* yf, double* u, i64 lap, Ws iw, Ws unused, Ws iwg);
// The three phase-record conversions for every grid point of a profile;
// x is handed to the point routine. The first point whose conversion
// leaves an error ends the loop (reported); earlier points are stored.
void nsy2iu(const double* yall, double* uall, i64 npt, i64 lap, Ws iw, Ws x, Ws iwg);
void nsy2au(const double* yall, double* uall, i64 npt, i64 lap, Ws iw, Ws x, Ws iwg);
void nsy2ie(const double* yall, double* uall, i64 npt, i64 lap, Ws iw, Ws x, Ws iwg);
// From the u-fractions of the independent elements ui to those of every
// element record of lap (the vacancy element left out) in ua: the
// dependent substitutional element gets 1 less the independent
// substitutional ones, the dependent zero-volume element 1 less the
// independent zero-volume ones, or, without independent zero-volume
// elements, its sublattice's site ratio. Entries of elements absent from
// the phase are left as they are.
void diu2ua(const double* ui, double* ua, i64 lap, Ws iw, Ws iwg);

}  // namespace vn
