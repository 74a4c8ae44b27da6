// Default constitutions and major constituents: start fractions for the
// composition sets of a phase built from the major-constituent marks (bit k
// of constituent word 3: major in set k), the enumerations that step through
// the choices of one major constituent per sublattice, the console question
// for the marks and their derivation from a computed constitution.
//
// A major constituent starts at 0.99, any other at 0.01 (not normalised
// unless a routine says so). A sublattice with one constituent is never
// changed; where a routine returns a fraction array it gets 1.0 in its place.
// Fraction arrays follow the order of site_fractions.hpp.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Majors 0.99, others 0.01; without majors on a sublattice 0.99 shared
// equally among its constituents.
void native_gsdyf(i64 phase, i64& set, double* y, Ws w);
// As native_gsdyf for the constituents whose fraction is not zero; zero
// fractions stay zero.
void native_gsdys(i64 phase, i64& set, Ws w);
// A pair of different start constitutions for sets s and t of one phase.
void native_gsdys2(i64 phase, i64& s, i64& t, Ws w);
// One step of the enumeration by a moving mark (bit set + 10 of word 3):
// flag -1 starts it, 0 applies the stored marks, any other value advances.
// On return 1 when a new combination was set, -1 when the enumeration is
// complete or nothing was set. The fourth argument is not used.
void native_gsdys3(i64 phase, i64& set, i64& flag, i64 unused, Ws w);
// Enumeration of every choice of one major per sublattice, one per call:
// loop below 1 starts it; loop := 0 when all choices were given.
void native_gsdyfm(i64 phase, i64& set, i64& loop, double* y, Ws w);
// Normalised fractions from the majors, each weighted by 1 + 0.01 * phase *
// place so that no two start points coincide. y on entry: a value below
// -1.5 excludes the constituent of that place (fraction 0).
void native_gsmjyf(i64 phase, i64& set, double* y, bool& done, Ws w);
// Variant without the weight and with a charge check.
void gsmjyf3(i64 phase, i64& set, double* y, bool& done, Ws w);
// Console question for the majors of one set, sublattice by sublattice
// (phase record pointer / phase index).
void gsetmj(std::string& line, i64& pos, i64 rec, Ws w);
void gzetmj(std::string& line, i64& pos, i64 phase, Ws w);
// Marks the majors of a set from its current fractions (set below 1: the
// highest set).
void gssmc(i64 phase, i64 set, Ws w);

}  // namespace vn
