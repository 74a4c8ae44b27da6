// ENTER_COMPOSITIONS: the initial composition profiles of a region's
// phases, stored as site fractions.
//
// Built: the MOLE_FRACTION, MOLE_PERCENT, WEIGHT_FRACTION and
// WEIGHT_PERCENT types and the equilibrium value of a spheroid phase. Not
// yet built: SITE_FRACTION and U_FRACTION (error 1234 "COMPOSITION TYPE
// NOT AVAILABLE", routine "DMECMP"), lamellar regions, the volume-fraction
// profile of a spheroid or second matrix phase entered by hand, and the
// Scheil profile input.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The lists of one phase hold at most this many constituents and
// components.
inline constexpr i64 kMaxEntryConstituents = 80;

// ENTER_COMPOSITIONS: "REGION NAME :" (default `region`, which follows the
// answer), "PHASE NAME: ", for a spheroid or second matrix phase
// "USE EQUILIBRIUM VALUE ", else the composition (dmecmp). `values` is
// the console workspace, taken as reals for the profiles and the site
// fractions; `work` receives the region's grid coordinates.
void dentcs(std::string& line, i64& pos, i64 cell_record, i64 lts, std::string& answer,
            std::string& region, std::string& text, Ws iw, Ws rez, Ws rova3, Ws scratch,
            Ws values, Ws work);

// The composition of phase record lap of region definition d: the
// dependent component (in/out), "COMPOSITION TYPE " and the profiles.
// site_ratio receives the phase's substitutional sites per formula unit.
void dmecmp(std::string& line, i64& pos, i64& dependent, i64 d, i64 lap, i64 points,
            double& site_ratio, double* values, i64 capacity, Ws iw, Ws rova3, Ws rez, Ws scratch,
            const double* grid);

// The dependent component of a matrix phase: without a question where the
// constitution fixes it, else "DEPENDENT COMPONENT ?".
void dgtdel(std::string& line, i64& pos, i64 phase, i64 set, i64& dependent, std::string& prompt,
            Ws iw, Ws rova3, Ws rez);

// The dependent component of the region's first phase record lap0 (its
// element record with word 3 = 0, the last such), for phase record lap.
void dupdsc(i64 lap0, i64 lap, i64& dependent, Ws iw, Ws rova3, Ws rez);

}  // namespace vn
