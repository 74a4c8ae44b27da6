// The temperature history of a set-up (a fixed temperature, a table of up
// to 999 points or an expression of TIME) and its stress-strain table.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The temperature at `time`: the current temperature (condition word 12) in
// a TTT run; else interpolated in the table when it holds a point; else the
// expression of TIME. `temperature` comes in as the current value and keeps
// it where no rule gives one (a one-point table, a time behind the last
// point, no compiled expression).
void teval(i64 root, double& temperature, double time, Ws w);
// The expression at t1 + (i-1)(t2-t1)/n, i = 1 .. n.
void tevalv(i64 root, double t1, double t2, i64 n, double* values, Ws w);
// Stores, clears, copies out and releases the temperature table.
void sttab(i64 root, const double* temperatures, const double* times, i64 n, Ws w);
void cleartab(i64 root, Ws w);
void gttab(i64 root, double* temperatures, double* times, i64 n, Ws w);
void dttab(i64 root, Ws w);
// Enters the temperature as an expression of TIME for the range from start
// to end; the caller's text becomes "0+0*TIME+" and the text, cut to 256
// characters. single 1: one range; else the range is appended to
// `previous` and must join it.
void addtpr(i64 root, std::string& text, double start, double end, i64 single, i64 previous,
            Ws w);
// Deletes every range of the expression; root word 14 := 0.
void deltpr(i64 root, Ws w);
// Enters the expression as the host does and makes the temperature at the
// start time the current temperature.
void initemp(i64 root, const std::string& text, Ws w);
// A fixed profile: 1173 K after 18000 s, else 973 K.
void tevaltt(double& temperature, double time);
// Stores and clears the stress-strain table.
void stsst(i64 root, const double* first, const double* second, i64 n, Ws w);
void clearsst(i64 root, Ws w);

}  // namespace vn
