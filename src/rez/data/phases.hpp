// Phases, sublattices and constituents of the REZ workspace.
//
// Phase record (13 words, reached through the phase table of header word
// 18): 0-2 name (24 characters, upper case), 3 phase index, 4 first
// end-member record, 5 sublattice record, 6 number of composition sets,
// 7 number of independent site fractions, 8 order/disorder cross record,
// 9 unused here, 10 excess model code, 11 first addition record, 12 model
// and status bits.
//
// Sublattice record (4n + 2 words for n sublattices): 0 n; for sublattice s
// word 3s-2 the number of constituents, 3s-1 the sublattice bits (2 cations,
// 1 anions, 3 charged species), 3s the first constituent record; 3n+1 the
// total number of sites and 3n+1+s the sites of sublattice s (reals).
//
// Constituent record (4 + c words for c composition sets): 0 next
// constituent of the sublattice, 1 species record, 2 and 3 work words,
// 3+k site fraction of set k (real). Lists are kept in increasing species
// index; a species occurs at most once in a list.
//
// End-member record (n + 3 words): 0 next end member, 1 and 2 parameter
// lists, 3..n+2 the constituent record chosen on sublattice 1..n.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/record_chain.hpp"
#include "support/types.hpp"

namespace vn {

// Words of sublattice s in the sublattice record, and of a constituent
// record, as laid out above.
namespace sublw {
constexpr i64 constituent_count(i64 s) { return 3 * s - 2; }
constexpr i64 bits(i64 s) { return 3 * s - 1; }
constexpr i64 first_constituent(i64 s) { return 3 * s; }
// The total sites and the sites of sublattice s (reals) of n sublattices.
constexpr i64 total_sites(i64 n) { return 3 * n + 1; }
constexpr i64 sites(i64 n, i64 s) { return 3 * n + 1 + s; }
// Word 1 of a disordered part's sublattice record (the count of its first
// sublattice) also carries the disordered flags of composition sets 1 to 9
// in its bits 6 to 14 (numbered from 1, most significant first); the count
// is what lies below them.
inline constexpr i64 kCountMask = (i64{1} << 50) - 1;
}  // namespace sublw

// Bits of a sublattice's bits word (sublw::bits): set on the last
// sublattice, it hides that sublattice from the count the structure query
// returns.
namespace sublattice_bit {
inline constexpr i64 kHidden = 5;
}  // namespace sublattice_bit

// The number of constituents of sublattice s of the sublattice record sub,
// without the disordered flags that share its word.
inline i64 sublattice_constituents(Ws w, i64 sub, i64 s) {
  return w[sub + sublw::constituent_count(s)] & sublw::kCountMask;
}
namespace conw {
inline constexpr i64 kNext = 0;
inline constexpr i64 kSpecies = 1;
inline constexpr i64 kWork = 2;  // the first of the two work words
// The second work word: marks of the constituent per composition set k,
// bit k a major constituent of the set's default constitution, bit k + 10
// the mark of the walk over its default constitutions.
inline constexpr i64 kSetMarks = 3;
// The site fraction of composition set k (real).
constexpr i64 fraction(i64 k) { return 3 + k; }
}  // namespace conw

// Word numbers of the phase record (counted from 0 at its pointer).
namespace phw {
inline constexpr i64 kName = 0;
inline constexpr i64 kIndex = 3;
inline constexpr i64 kEndMembers = 4;
inline constexpr i64 kSublattices = 5;
inline constexpr i64 kSets = 6;
inline constexpr i64 kIndependent = 7;
inline constexpr i64 kDisorderLink = 8;
// The change counter of T, P and the functions (REZ header) when the
// engine last completed a calculation of the phase.
inline constexpr i64 kCalculationStamp = 9;
inline constexpr i64 kExcessModel = 10;
inline constexpr i64 kAdditions = 11;
inline constexpr i64 kBits = 12;
}  // namespace phw

inline constexpr i64 kPhaseWords = 13;

// Status bits of the phase record (word phw::kBits, numbered from 1 at the
// most significant bit). Bit 27 depends on the model: with 26 the FACT
// variant, with 17 the extended cell model, with 28 the ordered binary
// tetrahedron.
namespace phase_bit {
inline constexpr i64 kIdeal = 1;
inline constexpr i64 kSuspended = 2;
inline constexpr i64 kGas = 5;
inline constexpr i64 kLiquid = 6;
inline constexpr i64 kIonicLiquid = 10;
inline constexpr i64 kMayBeCharged = 12;
inline constexpr i64 kAqueous = 13;
// The last evaluation of an end member left its temperature range.
inline constexpr i64 kOutOfRange = 16;
inline constexpr i64 kCellModel = 17;
inline constexpr i64 kCalculated = 18;
inline constexpr i64 kRefusedOnce = 19;
inline constexpr i64 kNeverFast = 20;
inline constexpr i64 kTwoPart = 21;
// The phase has a disordered part (an ordered phase of a two-part pair).
inline constexpr i64 kOrdered = 23;
inline constexpr i64 kDisorderedPart = 24;
inline constexpr i64 kValuesOnly = 25;
inline constexpr i64 kQuasichemical = 26;
inline constexpr i64 kFactQuasichemical = 27;
inline constexpr i64 kClusterVariation = 28;
inline constexpr i64 kNoSubtraction = 29;
// The output name carries the ordering label that the set's constitution
// gives a four-sublattice phase of the bcc family (22) or of the fcc or
// hcp family (32).
inline constexpr i64 kBccOrderLabel = 22;
inline constexpr i64 kFccOrderLabel = 32;
}  // namespace phase_bit

// Addition records (the chain of phase word 11, linked through word 0):
// word 1 the addition type (1 magnetic ordering ... 6 fraction limits).
namespace addw {
inline constexpr i64 kNext = 0;
inline constexpr i64 kType = 1;
}  // namespace addw

// Cross records of an ordered phase and its disordered part (the chain of
// phase word 8 of both, linked through word 2): word 1 the type (1 the
// order/disorder link), 3 the ordered phase record, 4 the two-part flag,
// 5 the disordered part's phase record.
namespace crossw {
inline constexpr i64 kType = 1;
inline constexpr i64 kNext = 2;
inline constexpr i64 kOrdered = 3;
inline constexpr i64 kTwoPart = 4;
inline constexpr i64 kDisordered = 5;
inline constexpr i64 kOrderDisorderType = 1;
}  // namespace crossw
// Cross-record chains, for chain() and find_in_chain().
using CrossRecord = LinkedThrough<crossw::kNext>;
// Limits: sublattices of a phase handled by the end-member enumeration, and
// constituents given to one call of gsphcl.
inline constexpr i64 kMaxSublattices = 10;
inline constexpr i64 kMaxPhaseConstituents = 5000;

// Readers of the sublattice record of phase record rec: the number of
// sublattices, the sites of sublattice s, the total sites, and the first
// constituent record of sublattice s.
i64 phase_sublattices(i64 rec, Ws w);
double sublattice_sites(i64 rec, i64 s, Ws w);
double phase_sites(i64 rec, Ws w);
i64 sublattice_first(i64 rec, i64 s, Ws w);

// Enters a new phase with n empty sublattices of the given sites (n reals).
void gsphnw(std::string_view name, std::string_view type, i64 n, const double* sites, Ws w);
// The model bits of a type code, in a cleared word.
void gzphtp(std::string_view type, i64& bits);
// Asks for the constituents of every sublattice of an existing phase (the
// answers are read from the command line from position pos on; see the
// question engine), completes the phase, then asks "WILL YOU ADD
// CONSTITUENTS LATER " and "DO YOU WANT A LIST OF POSSIBLE PARAMETERS ".
// A line such as "FE CR ; VA C ; N N" answers everything for a phase of two
// sublattices. verbose > 0 writes a header line per sublattice.
void gsphcl(std::string& line, i64& pos, std::string_view phase, i64 verbose, Ws w);
// Finds the species (index) in the list of sublattice s or inserts it at its
// sorted place; `position` is the workspace word number of word 3s-2 of the
// sublattice record. count is raised by 1 when the species was inserted.
void gzfrnn(i64 position, i64 species, i64& count, Ws w);
// As gzfrnn, but count is left alone: flag := 1 when the species was
// already in the list, else 0 (and the species was inserted).
void gzfrnq(i64 position, i64 species, i64& count, i64& flag, Ws w);
// Creates a constituent record for the species (index) and links it after
// the workspace word `link`.
void gzfrnw(i64 link, i64 species, Ws w);
// Completes a phase (record pointer): checks that every sublattice has a
// constituent, creates the missing end-member records, counts the
// constituents per sublattice and sets phase word 7.
void gzphds(i64 phase, Ws w);
// Suspends every phase whose current constitution cannot be made
// electrically neutral.
void gzscph(Ws w);
// Sorts keys[0..n-1] ascending in place and reorders names the same way
// (each name m characters).
void sortlsub(i64* keys, i64 n, std::string* names, i64 m);

// The options of AMEND_PHASE_DESCRIPTION, 18 characters each, in the
// order the command numbers them: the REZ console's command and the REZ
// lines of a database read them from this one table.
const std::array<std::string, 21>& amend_phase_options();

}  // namespace vn
