// Services of subsystems above stepping and mapping that it calls: the
// equilibrium console's point dump, its lines of TABLE symbols, its value
// writer, its axis listing and its command-line entry. Declared here, once,
// so that no file of this folder includes a header of a folder above it;
// the owners' headers include this one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Equilibrium console (zuvo/console/point_dump.cpp).
// The point dump of calculated equilibria: code 0 writes the current
// equilibrium to an active dump and returns its mode (1 to 4, 0 when none);
// code 100 marks a new line; code -1 returns the dump's list unit (0 when
// none). The scratch workspace is not used.
void qb1dmp(i64& code, Ws scratch, Ws w, Ws g);

// Equilibrium console (zuvo/console/value_writers.cpp).
// The head line (row 0) or a value line with `digits` digits of the TABLE
// symbol (its index, negative as iqcons gives it) on the unit, broken at
// the items on the output unit; count returns the number of columns. flag
// is not read.
void qwthed(i64 unit, i64 table, i64 row, i64 flag, i64& count, i64 digits, Ws w, Ws g);

// Equilibrium console (zuvo/console/value_writers.cpp).
// Writes every instance of the state variable (code and four index words)
// into text from pos; count below 0 gives name=value pairs.
void qwastv(std::string& text, i64& pos, i64& count, i64 filter, i64 row, i64 denominator,
            i64 code, const i64* indices, Ws w, Ws g);

// Equilibrium console (zuvo/console/rova3_monitor.cpp).
// Runs the commands of the line from after pos (its first `length`
// characters; -1: the whole text) as the console's command-line entry.
void qequic(std::string& line, i64& pos, Ws rova3, Ws store, Ws rez, i64 length);

// Equilibrium console (zuvo/console/axis_definitions.cpp).
// LIST_AXIS_VARIABLE: one line per set axis of the current equilibrium on
// the unit (" Axis No ", its number, ": ", the condition with its value,
// "Min: ", "Max: " and "Inc: " from columns 35, 50 and 65, "*" after the
// factor of a logarithmic axis). Nothing without a current equilibrium or
// axis list; a failing condition writer ends the listing with its error.
void qwaxis(i64 unit, Ws w, Ws g);

// Equilibrium console (zuvo/console/value_writers.cpp).
// "@" and the value in scientific form with `digits` significant digits,
// right-aligned in digits + 6 characters, then a blank, written into text
// from pos; pos advances by digits + 8.
void qwvalu(std::string& text, i64& pos, i64 digits, double value);

}  // namespace vn
