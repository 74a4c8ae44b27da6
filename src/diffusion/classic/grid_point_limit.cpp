#include "diffusion/classic/grid_point_limit.hpp"

#include "support/text.hpp"

namespace vn {

std::string classic_grid_limit_text(std::string_view region, i64 points, bool grows) {
  return concat({"REGION ", trim_blanks(region), grows ? " WOULD GROW TO " : " HAS ",
                 std::to_string(points), " GRID POINTS; THE CLASSIC MODEL TAKES AT MOST ",
                 std::to_string(kClassicGridPoints),
                 ": ENTER FEWER POINTS OR USE THE HOMOGENIZATION MODEL"});
}

}  // namespace vn
