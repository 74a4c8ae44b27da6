// Species. Species records (2n+10 words, n elements without the electron):
// 0-2 name (24 characters), 3 index (alphabetical order), 4-5 unused,
// 6 status bits (1 element's own species, 2 suspended, 3 suspended by the
// console, 4 suspended with an element, 5 charged, 6 negative, 7 positive,
// 8 the vacancy, 9 set with bit 1), 7 n, 8 number of atoms, 9 charge
// (reals), 10..9+n element records in increasing element index,
// 10+n..9+2n stoichiometric factors (reals).
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// At most 10 elements in a species, the electron included. Arrays that
// receive the composition of a species hold this many entries.
inline constexpr i64 kMaxSpeciesElements = 10;

// Word numbers of the species record, as laid out above.
namespace speciesw {
inline constexpr i64 kIndex = 3;
inline constexpr i64 kStatus = 6;
inline constexpr i64 kElementCount = 7;  // n
inline constexpr i64 kAtoms = 8;         // real
inline constexpr i64 kCharge = 9;        // real
// The record of element k (0 to n-1) and its stoichiometric factor (real).
constexpr i64 element(i64 k) { return 10 + k; }
constexpr i64 factor(i64 n, i64 k) { return 10 + n + k; }
// The number of words of a species of n elements.
constexpr i64 words(i64 n) { return 2 * n + 10; }
}  // namespace speciesw
// Status bits of the species record (word 6), as listed above.
namespace species_bit {
inline constexpr i64 kElementSpecies = 1;
inline constexpr i64 kSuspended = 2;
inline constexpr i64 kSuspendedByConsole = 3;
inline constexpr i64 kSuspendedWithElement = 4;
inline constexpr i64 kCharged = 5;
inline constexpr i64 kNegative = 6;
inline constexpr i64 kPositive = 7;
inline constexpr i64 kVacancy = 8;
inline constexpr i64 kEnteredWithElement = 9;
}  // namespace species_bit

// Enters a species of n elements (element record addresses) with their
// stoichiometric factors.
void native_gsspnw(std::string_view name, i64 n, const i64* elements, const double* factors,
                   i64& species, Ws w);
void gsspb(std::string& name, i64 index, Ws w);
// Species index from name or abbreviation, passing over suspended species.
void gsspa(std::string_view name, i64& index, Ws w);
void gzspa(std::string_view name, i64& index, i64& rec, Ws w);
// Composition: n, element indices and factors (arrays of at least
// kMaxSpeciesElements entries), number of atoms and charge.
void gssps(i64 index, i64& n, i64* elements, double* factors, double& atoms, double& charge,
           Ws w);
bool gstssp(i64 bit, i64 index, Ws w);
double wspa(i64 index, Ws w);
double wspn(i64 index, double& atoms, Ws w);
// The species of a formula, entered when it does not exist yet (created := 1).
void gsspz(std::string_view formula, i64& index, i64& created, Ws w);
// The species' composition as a formula text, the charge as "/-" or "/+".
void get_stoichiometry(std::string_view name, std::string& formula, Ws w);

}  // namespace vn
