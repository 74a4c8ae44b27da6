// Per-element conditions of an outer boundary (condition record of type
// 6) on the boundary's equilibrium, and their removal: a closed-system
// condition keeps the boundary phase's composition (its mole fraction, or
// in second-matrix mode the amount N of the element, the amounts summing
// to 1), an activity follows a function of time.
//
// Common arguments: the side region lrg, the boundary phase record lap,
// the condition record r, the addresses lc1, lc2, lc3 and elements of its
// arrays (entry k at word k), the boundary's grid point ipt, a command
// line buffer, tpa = (T, P, time) and the workspaces.
#pragma once

#include <span>
#include <string>

#include "support/types.hpp"

namespace vn {

void dsetbc(i64 lrg, i64 lap, i64 r, i64 lc1, i64 lc2, i64 lc3, i64 elements, i64 ipt,
            std::string& line, std::span<const double> tpa, Ws iw, Ws p3, Ws ws2, Ws rez);
void drstbc(i64 lrg, i64 lap, i64 r, i64 lc1, i64 lc2, i64 lc3, i64 elements, i64 ipt,
            std::string& line, std::span<const double> tpa, Ws iw, Ws p3, Ws ws2, Ws rez);
void dsttbc(i64 lrg, i64 lap, i64 r, i64 lc1, i64 lc2, i64 lc3, i64 elements, i64 ipt,
            std::string& line, std::span<const double> tpa, Ws iw, Ws p3, Ws ws2, Ws rez);
void drttbc(i64 lrg, i64 lap, i64 r, i64 lc1, i64 lc2, i64 lc3, i64 elements, i64 ipt,
            std::string& line, std::span<const double> tpa, Ws iw, Ws p3, Ws ws2, Ws rez);
// text := "N(" + component + ")+" for every diffusion component that is
// not a zero-volume element, the last character replaced by "=".
void dptsso(std::string& text, Ws iw, Ws p3, Ws rez);
// Writes "N(" + element + ")" at pos and leaves pos right after it.
void dtnwrt(i64 iel, std::string& text, i64& pos, Ws iw, Ws p3, Ws rez);

}  // namespace vn
