// Start constitutions of the phases of a classic run, the question that
// follows SET_ALL_START_VALUES: either the interface equilibria take them
// from the profile ends, or each phase gets saved lower and upper start
// constitutions (phase-record words 15 and 16, records of m + 2 words:
// word 1 the number of constituents m, then the fractions sublattice by
// sublattice) from its major constituents or from explicit values.
// Phases of any size REZ holds are handled; the working arrays are sized
// from the phase.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// "AUTOMATIC STARTING VALUES FOR PHASE COMPOSITIONS" for the last time
// step of the chain from its. YES releases the saved constitutions of
// every region phase (and the lower ones of the inactive phases); NO asks
// for the major constituents of every region phase (from the mean of its
// profile ends) and of every inactive phase (from its current
// constitution). Errors stay pending; the first failing phase ends it.
void dsscf0(std::string& line, i64& last, i64 its, Ws iw, Ws p3, Ws rez);
// One phase record lap (lrg its region-definition record, npt the region's
// grid points where the entry reads the profile):
//   dsscf1 explicit lower and upper values, the profile ends as defaults;
//   dsscf2 explicit values stored as the lower constitution only;
//   dsscf3 major constituents, from the mean of the profile ends;
//   dsscf4 major constituents, from the phase's current constitution.
// A failing call changes no saved constitution.
void dsscf1(std::string& line, i64& last, i64 lrg, i64 lap, i64 npt, Ws iw, Ws p3, Ws rez);
void dsscf2(std::string& line, i64& last, i64 lrg, i64 lap, i64 npt, Ws iw, Ws p3, Ws rez);
void dsscf3(std::string& line, i64& last, i64 lrg, i64 lap, i64 npt, Ws iw, Ws p3, Ws rez);
void dsscf4(std::string& line, i64& last, i64 lrg, i64 lap, i64 npt, Ws iw, Ws p3, Ws rez);

}  // namespace vn
