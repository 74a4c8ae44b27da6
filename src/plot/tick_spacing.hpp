// Tick spacing of linear and logarithmic axes and the texts of their labels.
// A linear axis shows whole label values in units of 10^iexp; a logarithmic
// axis works in whole decade numbers.
#pragma once

#include <string>

#include "plot/device_model.hpp"

namespace vn {

// Limits, label range and power of ten of a linear axis with at most n
// intervals (n is raised to at least 1). xmin > xmax asks for a reversed
// axis: low is then the larger limit and step is negative. fit pushes a
// limit out to the next tick only beyond 0.8 of a step; fit with fixed keeps
// the limits at xmin and xmax.
void raxis(double xmin, double xmax, i64& n, bool fit, bool fixed, double& low, double& high,
           double& first, double& last, double& step, i64& iexp);
// The variant of the small axes: factors 1, 2, 5, 4, 3, 10 and coarser
// widening of a degenerate range.
void axis(double xmin, double xmax, i64& n, bool fit, bool fixed, double& low, double& high,
          double& first, double& last, double& step, i64& iexp);
// Decade limits (low <= high) and decade step of a logarithmic axis.
void laxis(double xmin, double xmax, i64 n, double& low, double& high, double& step);
// Rescales a linear axis to the exponent pfx, or to the engineering exponent
// when pfx is -999. A label value v then stands for v*10^iunit, its text
// shows v*10^ndec, and iexp is the exponent shown beside the axis.
void prefix(double& first, double& last, double& step, i64& iexp, i64& ndec, i64& iunit, double pfx);
// The text of a linear label; expflg tells that the power of ten is left to
// a separate exponent text.
void linlab(i64 ival, i64 ndec, std::string& text, bool& expflg, bool pfxon);
// The text of the label of decade idec in a field of the given length.
void loglab(i64 idec, std::string& text, std::size_t field_length = 24);
// Reads an integer written in the nine-column format of numstr (0 when the
// field holds none).
void strnum(i64& ival, std::string_view text);
// True when a/b equals its integer part (false for b = 0).
bool ldivds(double a, double b);

// The whole label value of v (truncated); values beyond what a label can
// show are held at +-1e12, which numstr writes as asterisks.
i64 label_value(double v);
// The digits of an integer as numstr writes them.
std::string number_text(i64 value);
// The exponent text of a power of ten: "10^up<E>#" in PostScript text mode,
// else raised digits between stroke escapes.
std::string exponent_text(i64 exponent);

}  // namespace vn
