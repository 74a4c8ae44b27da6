#include "diffusion/console/grid_types.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kLinear = 1;
constexpr i64 kFunction = 6;
constexpr i64 kAuto = 8;
constexpr i64 kAutoPoints = 256;
constexpr i64 kDefaultPoints = 50;

const std::array<std::string, 8>& grid_types() {
  static const std::array<std::string, 8> t = {
      fixed_width("LINEAR", 24),   fixed_width("SUB_LINEAR", 24),
      fixed_width("READ_POINT_BY_POINT", 24), fixed_width("GEOMETRIC", 24),
      fixed_width("DOUBLE_GEOMETRIC", 24),    fixed_width("FUNCTION", 24),
      fixed_width("SUB_REGION", 24),          fixed_width("AUTO", 24)};
  return t;
}

bool line_holds_more(const std::string& line, i64 pos) {
  const std::size_t from = static_cast<std::size_t>(std::max<i64>(pos, 0));
  return from < line.size() && line.find_first_not_of(' ', from) != std::string::npos;
}

void function_values(std::string& line, i64& pos, double* v, i64 n, const double* r,
                     Ws expressions) {
  std::string text(256, ' ');
  gzrfun("Function F(X)= ", line, pos, text, filhlp);
  if (error_pending()) return;
  std::array<std::string, 1> names = {"X"};
  std::array<i64, 1> addresses = {0};
  i64 root = 0;
  i64 used = 0;
  i64 at = 1;
  putfun(text, at, 1, names, addresses, root, used, expressions);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  for (i64 i = 0; i < n && !error_pending(); ++i) {
    const std::array<double, 1> x = {r[i]};
    v[i] = evalf(root, x, expressions);
  }
  i64 code = 0;
  if (error_pending()) sg1err(code);
  delfun(root, expressions);
}

}  // namespace

void dinvct(std::string& line, i64& pos, double* v, i64& n, double first, double last,
            bool coordinates, bool, const double* r, i64 capacity, Ws expressions) {
  const bool limits = first != 0.0 || last != 0.0;
  std::string answer(24, ' ');
  gparcd("TYPE ", line, pos, 1, answer, "LINEAR", filhlp);
  if (error_pending()) return;
  i64 after = 0;
  i64 type = ncomp2(to_upper(trim_blanks(answer)), grid_types().data(), limits ? 8 : 7, after);
  bool ask_points = n == 0;
  if (type < 0) {
    st2err(1721, "DINVCT", "AMBIGUOUS TYPE");
    return;
  }
  if (type == 0) {
    if (line_holds_more(line, pos)) {
      st2err(1722, "DINVCT", "NO SUCH TYPE OF GRID");
      return;
    }
    type = kLinear;
    ask_points = false;
  }
  if (type == kAuto) {
    n = -kAutoPoints;
    ask_points = false;
  }
  if (type != kLinear && type != kFunction && type != kAuto) {
    st2err(1234, "DINVCT", "GRID TYPE NOT AVAILABLE");
    return;
  }
  if (ask_points) {
    gparid("NUMBER OF POINTS ", line, pos, n, kDefaultPoints, filhlp);
    if (error_pending()) return;
    if (n < 3) {
      st2err(1723, "DINVCT", "NUMBER OF PONTS LESS THAN 3 ");
      return;
    }
  }
  const i64 points = std::abs(n);
  if (points > capacity) {
    st2err(1234, "DINVCT", "TOO MANY POINTS");
    return;
  }
  if (type == kFunction) {
    function_values(line, pos, v, points, r, expressions);
    return;
  }
  if (!limits) {
    gparrd("VALUE OF FIRST POINT :", line, pos, first, 0.0, filhlp);
    if (error_pending()) return;
    gparrd("VALUE OF LAST POINT :", line, pos, last, first, filhlp);
    if (error_pending()) return;
  }
  if (points < 2) {
    if (points == 1) v[0] = first;
    return;
  }
  if (coordinates) {
    const double step = (last - first) / static_cast<double>(points - 1);
    if (step < 0.0) {
      st1err(1722, "DINVCT", "NOT IN INCREASING ORDER");
      return;
    }
    for (i64 i = 0; i < points; ++i) v[i] = first + static_cast<double>(i) * step;
    v[points - 1] = last;
    return;
  }
  const double span = r[points - 1] - r[0];
  for (i64 i = 0; i < points; ++i) v[i] = first + r[i] * (last - first) / span;
}

}  // namespace vn
