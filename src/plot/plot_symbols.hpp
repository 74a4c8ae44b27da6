// Plot symbols drawn around the pen position in plot centimetres: stroke
// figures 1 to 19, the special figure 20, and geometric outlines and filled
// forms from 100 on.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

// Symbol n of size `size` cm at the pen. 1 to 19 return the pen to where it
// was; 20 leaves it at its last stroke; 100 and above go to symsol; other
// numbers draw nothing. A negative size mirrors a stroke figure.
void symbol(i64 n, double size);
// Geometric symbols 100-148, their filled forms 200-228 and the partly
// filled forms 300-387; the pen ends at the symbol's centre. Other numbers
// set "NO SUCH SYMBOL" silently and draw nothing. A negative size puts the
// lower-left corner of the symbol's square at the pen.
void symsol(i64 n, double size);
// A square symbol: line 1 midlines, 2 diagonals, 3 one midline, 4 one
// diagonal; fill 1 to 5 corner quarters, -1 to -5 side triangles.
void symsqu(i64 line, i64 fill, double size, double angle);
// A circle symbol: line 1 two diameters, 2 one; fill 1 to 3 one to three
// quarters, 4 the disc, 5 two opposite quarters.
void symcir(i64 line, i64 fill, double size, double angle);
// True when |n| names a symbol.
bool issym(i64 n);

inline constexpr i64 kNoSuchSymbol = 1;

}  // namespace vn
