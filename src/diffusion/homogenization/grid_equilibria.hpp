// What the grid changes at phase appearances ask of ROVA-3: command lines,
// the names of the elements and pairs, the ghost pair, the temperature at a
// finite volume and the conditions of an equilibrium at given amounts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Runs one command line through ROVA-3's command entry, from its first
// character, in a buffer of at least 128 characters and always longer
// than the text.
void hom_rova3_command(std::string_view text, Ws rova3, Ws scratch, Ws rez);
// The element name of element e (0-based) and the pair name of pair j, as
// stored (the pair's name keeps "#" and its composition set), trimmed.
std::string hom_element_name(Ws iw, i64 system, i64 e);
std::string hom_pair_name(Ws iw, i64 system, i64 j);
// The REZ phase index and composition set of pair j.
i64 hom_pair_phase(Ws iw, i64 system, i64 j);
i64 hom_pair_set(Ws iw, i64 system, i64 j);
// The pair (0-based) whose name cut at "#" is the ghost phase's, the last
// if several; -1 when the system has none.
i64 hom_ghost_pair(Ws iw, i64 system);
// The temperature at finite volume v at `time`: in a run whose temperature
// depends on position (root word 12 is 1) the temperature function at v's
// midpoint, else the system's temperature. Without a time: at the run's
// current time (cell-set word 3).
double hom_volume_temperature(Ws iw, i64 root, i64 v, double time);
double hom_volume_temperature(Ws iw, i64 root, i64 v);
// Sets "N(element)" to amounts / their sum for every element; returns the
// sum.
double hom_set_amount_conditions(Ws iw, i64 system, const double* amounts, Ws rova3, Ws rez);

// Sets up the interpolation-scheme branch of a phase set (set: nph flags,
// 1 = the pair is in it) with the run's interpolation settings; kind -1
// for one subregion's set, whose grid points (numbered per subregion) are
// own_points, and 0 for the union of two neighbouring sets. Returns the
// branch set-up's error code (0 = branch made).
i64 hom_phase_set_branch(i64 root, const std::vector<i64>& set, i64 kind, i64 own_points,
                         double temperature, Ws iw, Ws rova3, Ws scratch, Ws rez, i64& branch);

}  // namespace vn
