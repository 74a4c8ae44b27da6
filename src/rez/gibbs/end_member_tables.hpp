// End-member tables for the global minimiser: the number of end members of
// a phase, their Gibbs energies, element fractions, atoms and charges, the
// site fractions of one end member, and the Gibbs energy of a disordered
// part at its stored fractions.
//
// End members are the records of the phase's end-member list for an ionic
// liquid (status bit 10) and for phases of four or more sublattices whose
// end members come in permuted copies (bit 32 or 22: only the copy in
// standard order counts); otherwise every combination of one constituent
// per sublattice.
#pragma once

#include "support/types.hpp"

namespace vn {

// At most this many elements, sublattices and constituents in the tables.
inline constexpr i64 kTableElements = 40;
inline constexpr i64 kTableSublattices = 10;
inline constexpr i64 kTableConstituents = 200;

// nem := the number of end members of phase index iph.
void gsnem(i64 iph, i64& nem, Ws w);
// End-member table of phase iph. nem: the capacity on entry, the number of
// entries on return; nel := the number of elements without the vacancy and
// the leading dimension of xem. Per end member k (from 0): gem[k] G/RT per
// mole of atoms, xem[k * nel + e - 1] the fraction of element e, nat[k] the
// atoms per formula unit, qem[k] the net charge (with charged
// constituents).
void gsmem(i64 iph, i64& nem, double* gem, i64& nel, double* xem, double* nat, double* qem,
           Ws w);
// Site fractions y of end member iem (constituents numbered through the
// sublattices); ny: the capacity on entry, the number of constituents on
// return. iem < 0 asks only for the number of end members (returned in
// iem).
void gsmemy(i64 iph, i64& iem, i64& ny, double* y, Ws w);
// G/RT per formula unit of the disordered part lpd at the fractions stored
// in its constituent records (at most two sublattices).
void gsmemd(i64 lpd, double& gd, Ws w);

}  // namespace vn
