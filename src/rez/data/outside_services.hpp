// Services of subsystems above the data model that it calls: the disordered
// fractions of a partitioned phase (Gibbs energy engine), element and
// reference texts and constituent checks of the database module, the
// save-file state and small writers of the equilibrium module, the grid of
// the global minimisation and the diffusion module's phase look-ups and
// caches. They are declared here, once, so that no file of the data model
// includes a header of a folder above it; the owners' headers include this
// one.
#pragma once

#include "support/outside_services.hpp"
#include "support/types.hpp"
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vn {

// Gibbs energy engine (rez/gibbs/partitioned_phases.cpp).
// After new fractions y (array order) of composition set `set` of the
// ordered phase (record pointer rec), of which n belong to its first
// sublattice: stores the disordered part's fractions of that set and its
// disordered flag (bit set + 5 of word 1 of the disordered part's sublattice
// record).
void gzdis1(i64 rec, i64 set, i64 n, const double* y, Ws w);

// Database module.
// Phase record pointer: the wrapper that the data model calls.
void suspend_zero_site_fraction_constituents_at_phase(i64 phase_record, Ws w);
// True when every species index of species[0..n-1] other than 9999 (any
// constituent) is a listed constituent of some sublattice of the phase
// (index), as the phase structure query reports it; false otherwise, also
// when the phase cannot be read (its error is then left set).
bool gsslsp(i64 phase, i64 n, const i64* species, Ws w);
// Chooses and opens a database. text (its size is its declared length) and
// pos (last character consumed) hold the caller's choice; mode: -3 query
// (or open the default when none is open), -2 open the default when none
// is open, -1 choose by the name or number in text, 0 the default, n >= 1
// database n. On an open mode becomes the database's number. append only
// changes how the compatibility with the Java side is kept. The workspace
// is not used.
void sgtbeg(std::string& text, i64& pos, Ws w, i64& mode, bool append);
// Builds the element's line ("ELEMENT", the name, the reference phase, the
// mass, H298-H0 and S298, then ",,,") from the current database's tables
// into `line`. Error 1000 "NO SUCH ELEMENT" (routine "SGTGEL", silent) when
// the database has no such element.
void sgtgel(std::string_view name, std::string& line, Ws w);
// Places the text of reference `number` in text after position pos (the
// text's size is the buffer's length) and moves pos to the end of it. The
// text comes from the database's reference file (reference n begins in
// record n, records beginning with "&" continue it) or, for a database
// with its own list of references, from that list. A number of 0 or less
// closes the reference file. Errors (code 1000, routine "TDBGRT", set
// silently): "NO REFERENCE FILE", "NO SUCH REFERENCE".
void tdbgrt(i64 number, std::string& text, i64& pos);

// With a preferred Gibbs energy system other than the engine's own and no
// directory read yet: reads it and records the database of that name as
// the current one without opening it.
void set_current_database_index(std::string_view name);

// Equilibrium module (zuvo/equilibrium/).
// The Java side's serialised state as a workspace: its word 2 holds its
// length in words, word 3 the record of the state's bytes and word 4 their
// number (0 while the engine's own system serves alone). Defined with the
// save files.
void getstateasworkspace(std::vector<i64>& state, i64 mode);
// Hands a serialised state (a workspace of state.size() words) to the Java
// side.
void setstatefromworkspace(std::span<const i64> state);
void restore_state_to_vez6(i64 unit, i64 list);
// Writes the phase's name, "#" and the set number (one digit for sets 0 to
// 9) into text, cut or blank-padded to its length (26 characters when it is
// empty). When the name look-up fails the text is "*" and its error is
// cleared; an error pending before the call is pending again afterwards.
void qbphn1(i64 phase, i64 set, std::string& text, Ws w);
// "-" for a negative value ("+" before another one in mode 1), then the
// magnitude through wrreal.
void qrealw(i64 mode, double value, i64 digits, std::string& text, i64& pos);

// Global minimisation (zuvo/global/grid_settings.cpp, grid_storage.cpp):
// the grid settings and the release of the whole grid.
// Word 1 the grid option, word 2 the grid points per phase, word 3 the count
// of changes of the thermodynamic system (the data model raises it so that
// the grid is rebuilt before its next use).
struct Roptim1Block : WordBlock<3> {
  Roptim1Block() {
    w[0] = 0;
    w[1] = 2000;
    w[2] = 1;
  }
};
extern Roptim1Block roptim1;

// Diffusion module (diffusion/data/phase_lookup.cpp, diffusion_blocks.cpp).
// Caches of the diffusion side that a changed REZ workspace invalidates:
// word 3 of dpst the key of the last phase look-up, dcgsph the phase key of
// the cached constitution (0 forces a new look-up or calculation).
using DpstBlock = WordBlock<3>;
extern DpstBlock dpst;
using DcgsphBlock = WordBlock<1>;
extern DcgsphBlock dcgsph;

// Records the current index of the ghost phase "ZZVOLKEN_GHOST" (0 when
// there is no such phase) and marks the block as initialised.
void init_ghost_phase_index(Ws w);
// Index of the phase whose name (upper-cased) is the given one or is
// abbreviated by it unambiguously, among the phases whose names hold no
// "&". Otherwise error "NO PHASE NAMED " + name (routine "DGSPHA").
void dgspha(std::string_view name, i64& phase, Ws w);

}  // namespace vn

namespace vn::grid {

// Frees the system grid of phase constitutions.
void deallocateglobalgrid();

}  // namespace vn::grid
