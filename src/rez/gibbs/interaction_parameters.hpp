// Interaction parameters: the value of one parameter record of an
// interaction node with its own derivatives with respect to the site
// fractions (Redlich-Kister series with the Muggianu default, Kohler and
// Toop-Kohler extrapolation, ternary and reciprocal parameters, power
// series under marker records, the ionic-liquid variants).
//
// Record codes in word 1 of a parameter record besides the property types:
// -1 an extrapolation record (words 2-4 the group counts NA, NB, NC, from
// word 5 the constituent records of the groups A, B, C); -10/-20 power
// series and -30/-40 Legendre series markers, -11, -21, -31, -41 the same
// with a constituent list as in an extrapolation record.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kExtrapolationRecord = -1;
// Words of an extrapolation or marker record with a constituent list (it
// stands in a parameter chain, linked through word 0): its code, the number
// of entries of list l (1 to 3, the groups A, B, C), and the first entry.
namespace extw {
inline constexpr i64 kNext = 0;
inline constexpr i64 kCode = 1;
constexpr i64 list_size(i64 l) { return 1 + l; }
inline constexpr i64 kFirstEntry = 5;
}  // namespace extw
// At most this many entries in a constituent list.
inline constexpr i64 kMaxListEntries = 9;

// Evaluates parameter record lokpr of the interaction node described by
// gsq8 into gsq4 (result order). iptype := its type (negative: nothing to
// add). lokpr may advance to the record evaluated (after an extrapolation
// record or a marker with a list). iflag := 1 when the value depends on a
// constituent list.
void gsqcl(i64& lokpr, i64& iptype, i64& iflag, Ws w);
// The values-only form: the value alone in gsq4 word 1 (words 2-6 and the
// constituent derivatives zero), the functions through gzefun1, its errors
// under routine "GSQCL1".
void gsqcl1(i64& lokpr, i64& iptype, i64& iflag, Ws w);
// Forgets the extrapolation and marker state (at the start of a phase
// calculation, so that a calculation left by an error leaves nothing).
void gsqcl_reset();

}  // namespace vn
