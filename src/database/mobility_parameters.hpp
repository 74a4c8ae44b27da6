// Mobility parameters of a diffusion database: the hidden shadow phases
// (mother phase + "&" or "@" + species, with "#" and the sublattice when
// known) that carry them as TC (Q kinds) and BMAGN (F kinds) parameters,
// the phase mobility records of the diffusion-data record, and the volume
// functions of VS records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Words of a phase mobility record (4n + 19 words, n its constituents).
namespace mobrec {
inline constexpr i64 kNext = 1;
inline constexpr i64 kCount = 3;
inline constexpr i64 kPhase = 4;
inline constexpr i64 kOne = 5;
inline constexpr i64 kType = 6;
inline constexpr i64 kSolvent = 7;
inline constexpr i64 kClass = 8;
inline constexpr i64 kAlpha = 9;
inline constexpr i64 kAlphaVariables = 10;
inline constexpr i64 kVacancyFlags = 11;
inline constexpr i64 kOrdering = 12;
inline constexpr i64 kCorrection = 13;
inline constexpr i64 kOrderKind = 14;
inline constexpr i64 kOrderedPartner = 15;
inline constexpr i64 kName = 16;
inline constexpr i64 kSlots = 18;
inline i64 size(i64 n) { return 4 * n + 19; }
}  // namespace mobrec

// Data types of a phase mobility record.
namespace mobtype {
inline constexpr i64 kMobility = 0;
inline constexpr i64 kDiffusivity = 1;
inline constexpr i64 kDilute = 2;
inline constexpr i64 kNone = 3;
inline constexpr i64 kSimple = 4;
inline constexpr i64 kSimplistic = 5;
inline constexpr i64 kGeneral = 7;
}  // namespace mobtype

// Phases named by SIMPLISTIC (list A: words 1-100, count 101) and by
// ORDERED or OLD_ORDERED (list B: words 102-201, count 202) DIFFUSION texts.
using SmplphBlock = WordBlock<202>;
extern SmplphBlock smplph;

// Rebuilds smplph from the database's DIFFUSION texts.
void tdbsmp(Ws rez, Ws diffusion);
// One mobility parameter: identifier (changed to TC or BMAGN), the phase
// part before "&" (changed to the shadow phase's name) and the species
// part after it. Error 9845 "NO SUCH SPECIES IN PHASE" (silent) when the
// species is no constituent: the record is then skipped.
void tdbppm(std::string_view record, std::string& identifier, std::string& phase,
            std::string& species, Ws rez, Ws diffusion);
// Stores one parameter of a shadow phase with its function (read after the
// first ")" of the record) and reference, once for every constituent that
// a "*" stands for.
void dsphpd(const std::string& record, std::string& identifier, std::string& phase, i64 n,
            std::vector<std::string>& names, i64 m, std::vector<i64>& sublattices,
            std::vector<std::string>& interacting, i64 degree, Ws rez);
// A VS(phase) record: a volume record with the function read under VS.
void dmkvnm(const std::string& record, Ws rez, Ws diffusion);

// The shadow phase of one mobility parameter (mother negative for a
// SIMPLISTIC mother, species below 0 for the "&VOLUME" phase); index
// receives the mother's index.
void deshph(bool order, i64 mother, i64 set, i64 species, i64 sublattice, i64& index, Ws rez,
            Ws diffusion);
// Phase index by name or abbreviation (upper-cased first); error 1115
// "NO OR AMBIGUOUS PHASE NAME: " (routine "DSPHD").
void dsphd(std::string_view name, i64& index, Ws rez);
// Hides the shadow phase |index| and sets its status bit 25; for a
// positive index it takes the mother's sublattice record.
void gsphsw(i64 index, i64 mother, Ws rez);
// Name of the constituent at position (1-based over all sublattices)
// followed by "#" and its sublattice.
void gspnam(i64 phase, i64 set, std::string& name, i64 position, Ws rez);
// Number of constituents summed over the sublattices.
i64 idgns(i64 phase, Ws rez);
// True when the species is a constituent of the phase.
bool dphqsp(i64 phase, i64 set, i64 species, Ws rez);

// The phase mobility record of the name; 0 when none.
i64 find_mobility_record(std::string_view name, Ws rez);
// Appends a new record of n constituents at the end of the chain.
i64 append_mobility_record(i64 n, Ws rez);

}  // namespace vn
