// Phase queries and phase status: names and indices, the structure and
// constitution of a phase in one call, type and charge state, the number of
// composition sets, names for output, and the suspension of phases.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The structure of phase `phase`, composition set `set` (below 1 taken as 1
// and written back): number of sublattices; constituents per sublattice
// (counts, at least 10 places); species indices, fractions (one place per
// listed constituent); sites (10 places); sums (3 reals: non-vacancy
// amount, charge, charge squared).
void gsphs(i64 phase, i64& set, i64& nsub, i64* counts, i64* species, double* fractions,
           double* sites, double* sums, Ws w);
// As gsphs, also the charge of every listed constituent.
void gsphq(i64 phase, i64& set, i64& nsub, i64* counts, i64* species, double* fractions,
           double* sites, double* charges, double* sums, Ws w);
// As gsphs, with a selector (a negative selector returns what gsphs returns).
void gsphz(i64 phase, i64& set, i64& nsub, i64* counts, i64* species, double* fractions,
           double* sites, double* sums, double selector, Ws w);
// Number of sublattices (sublattice record word 0).
void getnosl(i64& nsub, i64 phase, Ws w);

// The 24-character name of a phase (blank and error 1116 when none); an
// empty text is made 24 characters wide, a wider one is filled with blanks.
void gsphb(std::string& name, i64 phase, Ws w);
// Index of the phase of that (abbreviated) name.
void gspha(std::string_view name, i64& phase, Ws w);
void gzpha(std::string_view name, i64& phase, Ws w);
// Phase index from a name or abbreviation among the phases whose names do
// not hold sep (the pseudo-phases that carry mobility data hold "&" or
// "@"); error 1115 "NO PHASE NAMED " and the name (routine "DGSPHA").
// dgspha is dspha with sep "&".
void dspha(std::string_view name, std::string_view sep, i64& iph, Ws iw);
void dgspha(std::string_view name, i64& phase, Ws w);
// Name with ordering label and, with several sets, "#" and the set digit
// (26 characters used).
void gsphbo(std::string& name, i64 phase, i64 set, Ws w);
// True when an ordering text was produced into text.
bool gsorder(std::string& text, i64 phase, i64 set, Ws w);
// "_ORD", "_DISORD" or blank; flag true when sublattices equal to the first
// one were found.
void gzgopn(bool& flag, i64 phase, i64 set, std::string& text, Ws w);
// 0, 1 or 2 (see the ordering tests) with a value.
void gzphtyp(i64 phase, i64 set, i64& type, double& value, Ws w);
// Has a disordered part and bit 21 clear (record pointer / index).
bool gzord4(i64 rec, Ws w);
bool gsord4(i64 phase, Ws w);

// Number of composition sets (0 when the phase does not exist).
i64 nocs(i64 phase, Ws w);
// A bit of phase word 12.
bool gstsph(i64 bit, i64 phase, Ws w);
// The ordered phase of which the phase is the disordered part; the phase
// itself when it is no disordered part (or is not found: no error is left).
i64 ordered_phase_of(i64 phase, Ws w);
// The disordered part of an ordered phase; 0 when the phase has none (or
// is not found: no error is left).
i64 disordered_part_of(i64 phase, Ws w);
bool phase_is_ionic_liquid(i64 phase, Ws w);
bool phase_is_aqueous(i64 phase, Ws w);
bool phase_may_be_charged(i64 phase, Ws w);
bool phase_is_ionic_liquid_loc(i64 rec, Ws w);
bool phase_is_aqueous_loc(i64 rec, Ws w);
bool phase_may_be_charged_loc(i64 rec, Ws w);

// Net charge per formula unit of a set.
void native_gsphc(i64 phase, i64& set, double& charge, Ws w);
// Smallest number of atoms per formula unit over the end members.
void native_gspham(i64 phase, double& amin, Ws w);
// value := 1000 when the set's mark is on.
void gzphig(i64 phase, i64 set, double& value, Ws w);

// Suspension of a phase (record pointer) for two independent reasons, and
// its inverse.
void glphsx(i64 rec, Ws w);
void glphsi(i64 rec, Ws w);
void glphrx(i64 rec, Ws w);
void glphri(i64 rec, Ws w);

}  // namespace vn
