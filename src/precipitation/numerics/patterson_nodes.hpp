// The nested Gauss-Kronrod-Patterson rules of 43 and 87 points that the
// non-adaptive integrator dqng adds to the 10/21-point Gauss-Kronrod pair
// (whose abscissae and weights it takes from gauss_kronrod_nodes.hpp).
#pragma once

#include <array>

namespace vn {

// The 11 abscissae the 43-point rule adds, and the 22 the 87-point rule
// adds, decreasing.
extern const std::array<double, 11> kPattersonX43;
extern const std::array<double, 22> kPattersonX87;
// 43-point weights: of the 10 Gauss abscissae and the 10 Kronrod-only ones
// of the 21-point rule (in that order), then of the 11 new abscissae and
// the centre.
extern const std::array<double, 10> kPattersonW43Old;
extern const std::array<double, 12> kPattersonW43New;
// 87-point weights: of the 21 abscissae of the 43-point rule other than the
// centre (as above, then the 11 of the 43-point rule), then of the 22 new
// abscissae and the centre.
extern const std::array<double, 21> kPattersonW87Old;
extern const std::array<double, 23> kPattersonW87New;

}  // namespace vn
