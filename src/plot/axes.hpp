// The axis frame of a diagram: the left y and bottom x axes with ticks,
// labels, grids, exponent texts and titles, optional top and right axes,
// the diagram title, minor ticks of logarithmic axes, triangular diagrams
// and the secondary scales of reciprocal axes. The mapping left in pltcom
// and pltclp serves everything drawn afterwards.
#pragma once

#include <string_view>

#include "plot/device_model.hpp"

namespace vn {

// Where the last axis titles started (cm).
struct TitlePosition {
  double x = 0.0, y = 0.0;
};
struct P3pposBlock {
  TitlePosition x_title;  // the x title, or the last secondary scale title
  TitlePosition y_title;
  TitlePosition diagram_title;
};
extern P3pposBlock p3ppos;

// Option bits of mapit (value 2^bit).
namespace axis_option {
inline constexpr int kXLog = 0, kYLog = 1, kXGrid = 2, kYGrid = 3, kXFit = 4, kYFit = 5, kTopAxis = 6,
                     kRightAxis = 7, kFixed = 8, kNoXLabels = 9, kNoYLabels = 10, kTriangular = 11,
                     kThirdSide = 12, kXReciprocal = 13, kYReciprocal = 14, kXPrefix = 15,
                     kYPrefix = 16, kExponentText = 17;
}

// Draws the axis frame for the wanted ranges. pfx holds the prefix
// exponents of the x and y labels (-999 automatic). For a reciprocal axis
// the caller's limits come back as the reciprocals of the floored limits.
void mapit(double& xmin, double& xmax, double& ymin, double& ymax, std::string_view xtitle,
           std::string_view ytitle, std::string_view title, i64 iopt, std::string_view x2title,
           std::string_view y2title, const double* pfx);
// The scale of plain values vmin..vmax of a reciprocal axis: along the top
// (iax other than 2) or the right side (iax 2).
void gsliax(i64 iax, double vmin, double vmax, std::string_view title, i64 iopt);

}  // namespace vn
