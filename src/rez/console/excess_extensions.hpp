// Extension records of binary interactions: the ternary extrapolation lists
// (Toop-Kohler, Kohler for all, Muggianu restored) and the binary excess
// series (Legendre, polynomial, Redlich-Kister restored) that the Gibbs
// energy engine reads in front of a binary's parameter chain.
//
// An extension record sits between an interaction record (its word 2) and
// the parameter chain: 0 the former link, 1 code, 2-4 the number of entries
// in lists 1-3, 5 on the constituent records of the entries. Codes: -1
// lists only; -31/-11 Legendre/polynomial with the independent constituent
// first in the constituent order, -41/-21 with it second; one more (-30,
// -10, -40, -20) while the record holds no lists. A new record is 6 words.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Ternary extrapolation methods of gztxm.
inline constexpr i64 kToopKohler = 1;
inline constexpr i64 kKohlerAll = 2;
inline constexpr i64 kMuggianuRestored = 3;

// Reads one ternary of phase record lokph from the line (a constituent per
// sublattice, then two interaction constituents; "A:B" gives the next
// sublattice at once) and stores the method on the extension records of
// its binaries. mode 1 interactive, 2 a handed-in line (an unknown species
// ends the command, error cleared).
void gztxm(std::string& line, i64& pos, i64 lokph, i64 method, i64 mode, Ws w);
// Reads binaries of a one-sublattice phase (independent constituent,
// dependent constituent, model letter L, P or R) until the line ends or a
// blank or NONE constituent, and sets or removes their excess series.
void gzxfx(std::string& line, i64& pos, i64 lokph, i64 mode, Ws w);

// Words of an extension record that holds `entries` list entries.
inline i64 extension_words(i64 entries) { return 5 + (entries > 0 ? entries : 1); }
// The extension record of interaction record ir, or 0.
i64 extension_of(i64 ir, Ws w);

}  // namespace vn
