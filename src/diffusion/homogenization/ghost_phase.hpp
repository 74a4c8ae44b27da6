// The ghost phase "ZZVOLKEN_GHOST": a fallback phase of all the system's
// elements that a subregion can hold when its phases cannot dissolve some
// element. Its Gibbs energy parameters are the REZ function GHOSTFUN (one
// per element) and an interaction of -1.0 per pair of elements; ROVA-3
// keeps it suspended.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

inline constexpr std::string_view kGhostPhaseName = "ZZVOLKEN_GHOST";
inline constexpr std::string_view kGhostFunctionName = "GHOSTFUN";

// Rewrites the system record's phase list (an entry negative for a phase
// that cannot dissolve every element) and defines the ghost phase when
// some phase lacks solubility or when forced; never with utilities word
// 480 = 1. status is set to 1 when a phase is missing from the list and
// left as it is otherwise.
void mrxvolkenghost(bool forced, Ws iw, Ws rova3, Ws rez, Ws scratch, i64& status);
// The body: the solubility test of every phase and the definition. The
// vacancy and electron elements (flags and indices) are left out of the
// n elements; the vacancy species is not counted as a constituent.
void mrxvolkenghost_1(bool forced, bool vacancy, bool electron, i64 n, i64 vacancy_element,
                      i64 vacancy_species, i64 electron_element, Ws iw, Ws rova3, Ws rez,
                      Ws scratch, i64& status);
// GHOSTFUN from the largest Gibbs energy per mole of atoms of the run's
// phases at the corners of the temperature and pressure range, plus an
// ideal-mixing margin; once per system record (word 30).
void mrxvolkenghost_2(i64 root, i64 nph, const i64* phases, Ws rova3, Ws rez, Ws iw,
                      double p_low, double p_high, double t_low, double t_high);
// Gives GHOSTFUN the constant `value` (a number as text) from 298.15 to
// 6000 K.
void amend_ghostfun(std::string_view value, Ws rez);

}  // namespace vn
