// The reaction that the TAB module keeps: its parsed form, its record in
// the TAB workspace and the routines that read, store and list it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// A reaction holds at most this many species and element entries.
inline constexpr i64 kMaxReactionSpecies = 20;
inline constexpr i64 kMaxReactionElements = 20;

// A parsed reaction; after sorting the species run by increasing factor.
struct Reaction {
  std::vector<double> factors;            // negative on the left of "="
  std::vector<std::string> names;         // species text without its phase part
  std::vector<i64> element_counts;
  std::vector<std::string> element_names; // one block per species
  std::vector<double> stoichiometries;
  std::vector<std::string> phases;        // blank when none was given
};

// One species of the stored reaction: phase index (0 when free), species
// index, factor.
struct ReactionSpecies {
  i64 phase = 0;
  i64 species = 0;
  double factor = 0.0;
};

// Word numbers of the stored reaction's record in the TAB workspace, for a
// reaction of n species (i = 0 to n-1).
namespace rxw {
inline constexpr i64 kSpeciesCount = 1;  // n
// The REZ phase record of species i (0 when no phase was given), its REZ
// species record and its factor (real).
constexpr i64 phase(i64 i) { return 5 + 2 * i; }
constexpr i64 species(i64 i) { return 6 + 2 * i; }
constexpr i64 factor(i64 n, i64 i) { return 5 + 2 * n + i; }
// The number of words of a reaction of n species.
constexpr i64 words(i64 n) { return 3 * n + 5; }
}  // namespace rxw

// Reads a reaction from the line (prompting "Reaction: "), fetches its
// species from a database and stores it, replacing the stored one.
void reacnw(std::string& line, i64& pos, Ws tab, Ws rez, Ws database);
// Stores the reaction as a record of the TAB workspace (word 10 points to it).
void rcstor(const Reaction& reaction, Ws tab, Ws rez);
// The species of REZ with these n elements and stoichiometries and an
// isomer suffix beginning with `suffix` (blank: the one without suffix).
// Error 1283 when there is none.
void gsspfs(i64 n, const std::string* elements, const double* stoichiometries,
            std::string_view suffix, i64& species, Ws rez);
// Fetches the species of the reaction from the database by their names.
void rcdbdt(const Reaction& reaction, std::string_view database, Ws rez, Ws db_ws);
// Appends the stored reaction as text (beginning with a blank) at pos.
void rclist(std::string& line, i64& pos, Ws tab, Ws rez);
// The species of the stored reaction; empty when none is stored.
std::vector<ReactionSpecies> stored_reaction(Ws tab, Ws rez);
// Releases the stored reaction's record.
void release_reaction(Ws tab);

}  // namespace vn
