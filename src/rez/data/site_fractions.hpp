// Site fractions: the constitution of every composition set of a phase.
//
// Each constituent record carries one fraction per composition set: word 2
// is a work word of the Gibbs energy engine, word 3 the major-constituent
// bits (bit k: major in set k; bit k + 10: the moving mark of gsdys3),
// word 3 + k the fraction of set k (real).
//
// Fraction arrays: every routine that passes the fractions of a whole phase
// uses one array in sublattice order, the constituents of a sublattice in
// list order (increasing species index). Constituents of suspended species
// have no place in it and their stored fractions are neither read nor
// written. A composition set below 1 is taken as 1 (and written back where
// the argument is in/out); one above the phase's number of sets is error
// 1110 "ILLEGAL COMPOSITION SET NUMBER".
#pragma once

#include <string>
#include <string_view>

#include "rez/data/phases.hpp"
#include "support/types.hpp"

namespace vn {

// Moles of non-vacancy constituents per formula unit of the constitution
// set last by gspyf, gzpyf, gspyfg or gzpyfg.
struct GsvavaBlock {
  double amount = 0.0;
};
extern GsvavaBlock gsvava;

// Sets all fractions of a composition set, checks single-constituent
// sublattices, classifies the charge state (phase bits 12 and 30) and
// updates the disordered part. The neutrality error 1118 leaves the new
// fractions stored.
void native_gspyf(i64 phase, i64& set, const double* y, Ws w);
// The same for a phase record pointer; the set is used as given.
void gzpyf(i64 rec, i64 set, const double* y, Ws w);
// As native_gspyf without the charge classification and with a two-sided
// unity check; amounts[0] moles of constituents per formula unit,
// amounts[1] moles of atoms; for an ionic two-sublattice liquid also
// amounts[2] = P and amounts[3] = Q (its derived site numbers, which are
// stored).
void native_gspyfg(i64 phase, i64& set, const double* y, double* amounts, Ws w);
void gzpyfg(i64 rec, i64 set, const double* y, double* amounts, Ws w);
// One fraction: mode 0 reads it into value, any other mode stores value.
void native_gspy1f(i64 phase, i64 set, i64 sublattice, i64 species, i64 mode, double& value,
                   Ws w);
// Stores the fraction, or returns the stored one in value when value < 0.
void putyf(i64 phase, i64 set, i64 sublattice, i64 species, double& value, Ws w);
// Forwards to gspyf.
void putayf(i64 phase, i64& set, const double* y, Ws w);
// Reads the fractions of a set in array order; count := number of places.
void gsphgy(i64 phase, i64 set, i64& count, double* y, Ws w);
void gzphy(i64 rec, i64 set, i64& count, double* y, Ws w);
// Exchange the fractions of sets 1 and s (not on a one-sublattice phase),
// and of sets s and t, of every constituent.
void native_gzswy(i64 phase, i64 set, Ws w);
void native_gzswy2(i64 phase, i64 s, i64 t, Ws w);
// Clear constituent word 2 of every constituent of the phase; gzclfr only
// when phase bit 18 is set.
void gsskz(i64 phase, Ws w);
void gzclfr(i64 rec, Ws w);
// Console dialogue asking for the fractions of composition set 1; fills y
// only (array order), the caller sets them.
void gsphyi(std::string& line, i64& pos, i64 phase, double* y, Ws w);

// Helpers shared by the constitution routines of this folder.
namespace constitution {

// Phase status bits used by the setters.
inline constexpr i64 kKeepWorkWordBit = 18;
inline constexpr i64 kTurboNoticeBit = 19;
inline constexpr i64 kVacancyLastOnlyBit = 30;

// The phase record of an index with the set checked: below 1 taken as 1
// and written back, above the phase's sets error 1110 under `routine`.
// 0 when the look-up or the check failed (error set).
i64 phase_with_set(i64 phase, i64& set, std::string_view routine, Ws w);
// A listed constituent: its species is not suspended.
bool listed(Ws w, i64 con);
double fraction(Ws w, i64 con, i64 set);
// The word that holds the fraction of constituent record con in set `set`.
constexpr i64 fraction_word(i64 con, i64 set) { return con + conw::fraction(set); }
void store_fraction(Ws w, i64 con, i64 set, double value);
// Number of listed constituents of the phase (record pointer).
i64 listed_count(Ws w, i64 rec);
// Total number of constituents in the phase's lists (suspended included);
// 0 for a phase without sublattices.
i64 constituent_count(Ws w, i64 rec);

}  // namespace constitution

}  // namespace vn
