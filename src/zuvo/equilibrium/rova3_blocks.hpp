// Global blocks of the equilibrium module: numerical defaults, status names,
// settings kept with the workspace, and the scratch blocks shared by its
// routines (phase structures, one species, the species table). The scratch
// blocks hold valid data only until the next routine that fills them.
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"

namespace vn {

// Defaults of a new workspace: iteration limit, patience of an addition
// request, required accuracy, smallest site fraction.
struct PdftBlock {
  i64 max_iterations = 500;
  i64 patience = 8;
  double accuracy = 1.0e-6;
  double smallest_fraction = 1.0e-12;
};
extern PdftBlock pdft;

// Status names (10 characters) and their codes: phases SUSPENDED, ENTERED,
// DORMANT, FIXED; components and species SUSPENDED, ENTERED, SPECIAL.
struct Qstus1Block {
  std::array<std::string, 7> names = {"SUSPENDED ", "ENTERED   ", "DORMANT   ", "FIXED     ",
                                      "SUSPENDED ", "ENTERED   ", "SPECIAL   "};
};
struct Qstus2Block {
  std::array<i64, 7> codes = {-3, 1, -1, 2, 0, 1, 2};
};
extern Qstus1Block qstus1;
extern Qstus2Block qstus2;

// Global-test interval of stepping and mapping.
struct IedensBlock {
  i64 interval = 3;
};
extern IedensBlock iedens;

// The result-store file.
struct IstfilBlock {
  i64 in_use = 1;
  i64 unit = 37;
  i64 file_type = 492;
};
extern IstfilBlock istfil;

// 384 blanks.
struct QxxblkBlock {
  std::string text = std::string(384, ' ');
};
extern QxxblkBlock qxxblk;

// Phase-structure scratch. Integers: word 1 the number of sublattices,
// words 2-11 the constituents of each sublattice, from word 12 the
// constituents' species, from word 5012 the element count and elements of
// one species. Reals: words 1-10 the sites, from word 11 the site
// fractions, from word 5011 the constituent charges (when asked for; the
// fractions then use words 11-5010), words 10011-10015 further values per
// formula unit. One species: words 1-10 its factors, 11 its atoms, 12 its
// charge.
inline constexpr i64 kWorkSpeciesFirst = 12;
inline constexpr i64 kWorkFractionFirst = 11;
inline constexpr i64 kWorkChargeFirst = 5011;
inline constexpr i64 kWorkSumsFirst = 10011;
inline constexpr i64 kWorkElementCount = 5012;
inline constexpr i64 kWorkStructurePlaces = 5000;
// The words of a phase structure as gsphs writes them: the number of
// sublattices, the constituents of each from word 2, the constituent
// species from word kWorkSpeciesFirst.
struct Qworki1Block : WordBlock<5022> {
  i64& sublattices() { return w[0]; }
  i64* constituent_counts() { return w + 1; }
  i64* species() { return w + (kWorkSpeciesFirst - 1); }
};
using Qworkr1Block = RealBlock<10015>;
using Qworkr2Block = RealBlock<24>;
extern Qworki1Block qworki1;
extern Qworkr1Block qworkr1;
extern Qworkr2Block qworkr2;

// The species table. iqspec counts from 0: word 0 the species handed out
// last, s the first entry of species s, 5000 + s its number of entries,
// 10000 + i the element (or component) of entry i. qspec counts from 1:
// s the species' atoms, 5000 + s its charge, 10000 + i the factor of
// entry i.
inline constexpr i64 kSpeciesTableSpecies = 5000;
inline constexpr i64 kSpeciesTableEntries = 25000;
struct IqspecBlock {
  std::array<i64, 35001> w{};
  i64& operator[](i64 k) { return w[static_cast<std::size_t>(k)]; }
  // The species whose data the old-style reader handed out last.
  i64& last_handed_out() { return w[0]; }
};
using QspecBlock = RealBlock<35000>;
extern IqspecBlock iqspec;
extern QspecBlock qspec;

}  // namespace vn
