// ENTER_COMPOSITIONS: the initial composition profiles of a region's
// phases, stored as site fractions, entered as site fractions, mole or
// weight fractions or percent, or u-fractions, or copied from a Scheil
// segregation profile. A lamellar region's lamellae take their records
// from the pearlite record; a spheroid or second matrix phase takes its
// equilibrium composition or an entered one with its volume fractions.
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
// "USE EQUILIBRIUM VALUE " (on no the composition, then "VOLUME FRACTION
// OF " and its profile), else the composition (dmecmp). `values` is
// the console workspace, taken as reals for the profiles and the site
// fractions; `work` receives the region's grid coordinates.
void dentcs(std::string& line, i64& pos, i64 cell_record, i64 lts, std::string& answer,
            std::string& region, std::string& text, Ws iw, Ws rez, Ws rova3, Ws scratch,
            Ws values, Ws work);

// A segregation profile: the mole fraction of element j (1 to E, the
// elements without the vacancy) at point k (1 to points) at index
// (k-1)*E + j-1.
struct ScheilValues {
  const double* values = nullptr;
  i64 points = 0;
};

// ENTER_COMPOSITIONS with the profiles of the named elements copied from
// `scheil` instead of asked for; afterwards the element of the largest
// total u-fraction becomes the matrix phase's dependent component ("INFO:
// CHANGING DEPENDENT COMPONENT FROM " when it changes).
void dentcs_scheil(std::string& line, i64& pos, i64 cell_record, i64 lts, std::string& answer,
                   std::string& region, std::string& text, Ws iw, Ws rez, Ws rova3, Ws scratch,
                   Ws values, Ws work, const ScheilValues& scheil);

// The composition of phase record lap of region definition d: the
// dependent component (in/out), "COMPOSITION TYPE " and the profiles.
// site_ratio receives the phase's substitutional sites per formula unit.
void dmecmp(std::string& line, i64& pos, i64& dependent, i64 d, i64 lap, i64 points,
            double& site_ratio, double* values, i64 capacity, Ws iw, Ws rova3, Ws rez, Ws scratch,
            const double* grid, const double* scheil = nullptr);

// The dependent component of a matrix phase: without a question where the
// constitution fixes it, else "DEPENDENT COMPONENT ?".
void dgtdel(std::string& line, i64& pos, i64 phase, i64 set, i64& dependent, std::string& prompt,
            Ws iw, Ws rova3, Ws rez);

// The dependent component of the region's first phase record lap0 (its
// element record with word 3 = 0, the last such), for phase record lap.
void dupdsc(i64 lap0, i64 lap, i64& dependent, Ws iw, Ws rova3, Ws rez);

}  // namespace vn
