// Values of a state variable for every phase, component, species or
// constituent that its wildcards ("*", "$") stand for: written as
// name=value pairs (SHOW_VALUE), as table column heads and value fields
// (TABLE symbols), or collected into arrays; and the lines of a TABLE
// symbol.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn {

struct QtbosBlock {
  i64 head_columns = 0;  // of the last table head line
};
extern QtbosBlock qtbos;

// Expands the state variable (code and four index words; `denominator` a
// condition-shaped record of a dot derivative, 0 for a plain value) and
// writes each instance into text from pos. count below 0: name=value pairs
// (qwostv); 0 or more: table mode, every instance raises count and is
// written by qwtstv with the row flag (0 the head row, else the number of
// digits of a value row). filter 0 lists phases that are not suspended,
// otherwise only phases above status 0. In a value row a phase that no
// longer qualifies keeps its column from the head row with " NONE ".
// Errors of the values end the expansion; what was written stays. A code
// below -10000 (a kinetic variable of the diffusion data) is handed whole
// to qwestv.
// qwastv (declared in zuvo/stepmap/outside_services.hpp).
// The same expansion in table mode (count 0 or more), collecting the
// values and the four index words of each instance; n their number. A
// phase column that drops out gets the missing-value marker. A kinetic
// variable (code below -10000) gives its one value through qexcal.
void np3gav(i64& n, std::vector<double>& values, i64& count, i64 filter, i64 row,
            i64 denominator, i64 code, const i64* indices, std::vector<i64>& found, Ws w,
            Ws g);
// One instance as name, "=", the value with 8 significant digits and ",@".
void qwostv(std::string& text, i64& pos, i64 denominator, i64 code, const i64* indices, Ws w,
            Ws g);
// One table instance: "col-", the column, "=", the name and ",@" in the
// head row; the value field in a value row.
void qwtstv(std::string& text, i64& pos, i64 column, i64 row, i64 denominator, i64 code,
            const i64* indices, Ws w, Ws g);
// qwthed, the lines of a TABLE symbol, and qwvalu, one value field, are
// declared in zuvo/stepmap/outside_services.hpp.

}  // namespace vn
