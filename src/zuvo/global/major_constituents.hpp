// Names that tell the constitutions of one phase apart: the major
// constituents of each sublattice as a short text such as (CR,FE:C),
// whether a phase with equivalent sublattices is ordered, and an
// alternative name for face-centred cubic composition sets such as
// FCC_A1#2(TI:C) or FCC_A1#1(AUSTENITE). Only read the workspaces; an
// error of a look-up is left set.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Per sublattice the constituents of site fraction 0.1 or more, largest
// first, until their sum exceeds 0.6; after that only those within 0.001
// of the one that passed 0.6. counts: per sublattice (cleared first);
// species: all sublattices one after the other.
void qmajor_index(i64& nsub, std::array<i64, 10>& counts, std::vector<i64>& species, i64 phase,
                  i64 set, Ws g);
// "(" the names of each sublattice separated by "," (NONE when it has none)
// with ":" between sublattices ")", cut at the text's size.
void qmajor_string(std::string& text, i64 nsub, const std::array<i64, 10>& counts,
                   const std::vector<i64>& species, Ws g);
// Both of the above for a phase and set.
void qmajor(std::string& text, i64 phase, i64 set, Ws g);
// The older form: "None" for a sublattice without a major constituent.
void qmajor_old(std::string& text, i64 phase, i64 set, Ws g);
// True when some sublattice equivalent to the first (same constituents in
// the same order, counted from the first) has a site fraction that differs
// from the first sublattice's by more than the tolerance; equivalent
// receives their number.
bool qorder(i64 phase, i64 set, i64& equivalent, double tolerance, Ws g);
// The name of a phase and set for diagrams: an FCC_A1 set with fewer than
// half vacancies on sublattice 2 is named by its major constituents, one
// rich in iron on sublattice 1 "(AUSTENITE)", a disordered L12 set as the
// A1 phase; any other keeps its output name.
void qphnadd(std::string& name, i64 phase, i64 set, Ws w, Ws g);

}  // namespace vn
