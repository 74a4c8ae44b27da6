// Phase structures for the equilibrium module: the size check of a phase,
// the structure without the constituents that do not count in the current
// equilibrium, site fractions between phase records and the Gibbs energy
// system, the smallest fraction of a phase and phase names with a set.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// "TOO MANY SUBLATTICES" of a phase, "TOO MANY COMPONENTS" of the system.
inline constexpr i64 kTooManySublattices = 1621;

// Most sublattices of a phase; most constituents of a phase, and of a phase
// that the Gibbs energy system marks ideal.
inline constexpr i64 kMaxPhaseSublattices = 10;
inline constexpr i64 kMaxConstituents = 200;
inline constexpr i64 kMaxIdealConstituents = 5000;
// The smallest site fraction of an ideal phase of one sublattice.
inline constexpr double kIdealSmallestFraction = 1.0e-30;

// A phase structure: sublattices, constituents per sublattice, their
// species, sites, site fractions, charges (only when asked for) and the
// further values per formula unit, constituents sublattice by sublattice.
struct PhaseStructure {
  i64 nsub = 0;
  std::array<i64, kMaxPhaseSublattices + 1> counts{};
  std::array<double, kMaxPhaseSublattices> sites{};
  std::vector<i64> species;
  std::vector<double> fractions;
  std::vector<double> charges;
  std::array<double, 5> sums{};
};

// Loads the structure of a phase's composition set from the Gibbs energy
// system (with the constituent charges when asked for); false with the
// error set when it cannot be read.
bool load_phase_structure(i64 phase, i64 set, bool with_charges, PhaseStructure& s, Ws g);

// Size of a phase (its first composition set): ndim constituents, nsub
// sublattices and mdim the constituents of sublattices with more than one.
// Errors 1621 "TOO MANY SUBLATTICES" and 1622 "TOO MANY CONSTITUENTS" (200
// or more) or, for an ideal phase, "TOO MANY CONSTITUENTS IN AN IDEAL
// PHASE" (5000 or more), routine QPHDIM.
void qphdim(i64 phase, i64& ndim, i64& nsub, i64& mdim, Ws g);
// qphdim, its structure read as qtrany reads it: composition set 1 into the
// scratch blocks, where qtrany_from_scratch finds it for that set's record
// while nothing else has used the blocks. False, with nothing read, when
// the phase does not fit the blocks; qphdim and qtrany then do the work.
bool qphdim_into_scratch(i64 phase, i64& ndim, i64& nsub, i64& mdim, Ws g);
// qtrany of a record of composition set 1 of the phase whose structure
// qphdim_into_scratch has just read, from the scratch blocks.
void qtrany_from_scratch(i64 loc, Ws w);
// The structure of the phase record's phase and set (with charges when the
// phase may be charged) without the constituents that do not count in the
// current equilibrium: the later constituents move down and the sublattice
// counts shrink; the number of sublattices stays. True when every
// constituent counts and the phase takes no charges (the structure is then
// the whole one that load_phase_structure gives without charges); false
// when some were dropped, charges were read or the read failed.
bool qgetkp(i64 loc, PhaseStructure& s, Ws w, Ws g);
// Whether equilibrium eq (not 0) lets every constituent of record loc count
// without asking each one: all its components are entered and none of the
// record's constituents is suspended (qgetkp then drops none).
bool every_constituent_counts(i64 loc, i64 eq, Ws w);
// Reads again into s the whole structure of the phase's set that
// load_phase_structure (without charges) read into it before, while no
// constituent of the phase has been added, removed or suspended since: the
// species and counts are those read before, so the lists keep their sizes
// and only the fractions, sums and (for an ionic liquid) site numbers are
// read anew. False with the error set when it cannot be read.
bool reload_whole_structure(i64 phase, i64 set, PhaseStructure& s, Ws g);
// Structure into qworki1/qworkr1 and the Gibbs energy system's site
// fractions into the record (words 20 on).
void qtrany(i64 loc, Ws w, Ws g);
// The record's site fractions to the Gibbs energy system.
void qytran(i64 loc, Ws w, Ws g);
// qtrany, normalisation around suspended constituents, qytran.
void qtrany_normalize(i64 loc, Ws w, Ws g);
// Header word 26, lowered as far as the fraction conditions of the current
// equilibrium need (trace_fraction_floor), or at most 1.0E-30 for an ideal
// phase of one sublattice.
void qgetymin(i64 phase, double& ymin, Ws w, Ws g);
// Phase and set from NAME or NAME#n; the set must exist.
void qpname(std::string_view name, i64& phase, i64& set, Ws w, Ws g);

}  // namespace vn
