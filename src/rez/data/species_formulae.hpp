// Species formulae and reactions: reading a formula text into element names
// and stoichiometric factors, writing them back, reading a reaction and
// checking its balance, and checking identifiers and species names.
//
// Element names are 2-character fields (one-letter names blank padded); the
// electron is "/-" with factor +1 for a "/-" charge and -1 for "/+", so a
// species' charge is minus its electron factor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Reads one species formula from pos. n := the number of entries; names and
// factors hold them, followed by one blank name with factor 0. formula := the
// text read, phase := the phase name given between "<" and ">" (blank when
// none).
void gsspcf(std::string_view text, i64& pos, i64& n, std::vector<std::string>& names,
            std::vector<double>& factors, std::string& formula, std::string& phase);
// Reads one element name at pos and stores it as entry n+1 (n is raised).
void gselcv(std::string_view text, i64& pos, i64& n, std::vector<std::string>& names);
// Sorts n 2-character names ascending, the electron last; perm(k) is the
// original place (1-based) of the k-th name.
void sortel(std::string* names, i64 n, i64* perm);
// Writes n element names and factors as a formula from pos on (the text is
// lengthened when it is too short).
void gswsp(std::string& text, i64& pos, i64 n, const std::string* names, const double* factors);
// Reads a reaction (species with factors, one "=") and checks its element
// balance. Species on the left get negative factors. For species s its
// element entries are the next element_counts[s] entries of element_names
// and element_factors.
void gsreac(std::string_view text, i64& pos, i64& species_count,
            std::vector<double>& species_factors, std::vector<std::string>& formulas,
            std::vector<i64>& element_counts, std::vector<std::string>& element_names,
            std::vector<double>& element_factors, std::vector<std::string>& phases);
// True for a letter; capital := -1 for "A"-"Z", else 0.
bool chklet(char c, i64& capital);
// True when the identifier / species name is well formed (else an error).
bool gscid(std::string_view identifier);
bool gscspn(std::string_view name);

}  // namespace vn
