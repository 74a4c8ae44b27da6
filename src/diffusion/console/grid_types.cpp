/*
 * Turns a grid type chosen at the prompt, and the answers to its questions, into grid coordinates
 * or profile values. dinvct settles the type, then the number of points, then compares that number
 * with the capacity, and after that lets the branch for the type write into v; sub-regions leave
 * this path early because they count and check their own points. The command line and the position
 * in it are passed by reference from question to question, so the order of the questions is also
 * the order in which answers are taken. Failures travel through the shared error state, which is
 * tested before an answer is used.
 */
#include "diffusion/console/grid_types.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "support/support.hpp"

namespace vn {

namespace {

// The type constants are positions, counted from 1, in the table that grid_types returns, because
// the result of ncomp2 is compared with them directly. A result of 0 is handled as no match and a
// negative one as ambiguous. Table and constants must be reordered together.
constexpr i64 kLinear = 1;
constexpr i64 kSubLinear = 2;
constexpr i64 kReadPointByPoint = 3;
constexpr i64 kGeometric = 4;
constexpr i64 kDoubleGeometric = 5;
constexpr i64 kFunction = 6;
constexpr i64 kSubRegion = 7;
// AUTO has to stay last: without limits dinvct hides it by passing 7 instead of 8 as the length of
// the table.
constexpr i64 kAuto = 8;
constexpr i64 kAutoPoints = 256;
constexpr i64 kDefaultPoints = 50;
// Two values closer than this are the same point.
constexpr double kZeroTolerance = 1.0e-36;

const std::array<std::string, 8>& grid_types() {
  static const std::array<std::string, 8> t = {
      fixed_width("LINEAR", 24),   fixed_width("SUB_LINEAR", 24),
      fixed_width("READ_POINT_BY_POINT", 24), fixed_width("GEOMETRIC", 24),
      fixed_width("DOUBLE_GEOMETRIC", 24),    fixed_width("FUNCTION", 24),
      fixed_width("SUB_REGION", 24),          fixed_width("AUTO", 24)};
  return t;
}

// Blanks alone do not count, and a negative position is read as 0. Callers use the result to tell
// an answer already typed on the line from an empty rest.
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
  // The text was parsed once into root, and each r[i] is now put in for X. The loop stops at the
  // first failed evaluation, leaving later values as they were, and falls through rather than
  // returning so that delfun still receives the root.
  for (i64 i = 0; i < n && !error_pending(); ++i) {
    const std::array<double, 1> x = {r[i]};
    v[i] = evalf(root, x, expressions);
  }
  i64 code = 0;
  if (error_pending()) sg1err(code);
  delfun(root, expressions);
}


// v(1..n) evenly from first to last, both included.
void even_points(double* v, i64 n, double first, double last) {
  // n must be at least 2 because n - 1 is the divisor; the callers see to that. The last point is
  // written again after the loop, since adding up first + (n - 1) * step can miss it by a rounding
  // error.
  const double step = (last - first) / static_cast<double>(n - 1);
  for (i64 i = 0; i < n; ++i) v[i] = first + static_cast<double>(i) * step;
  v[n - 1] = last;
}

// Strictly increasing: equal neighbours fail, and so does a NaN, for which the negated comparison
// is true. Fewer than two values pass.
bool is_increasing(const double* v, i64 n) {
  for (i64 i = 1; i < n; ++i) {
    if (!(v[i] > v[i - 1])) return false;
  }
  return true;
}

// A ratio of 1 would make the divisor 1 - ratio^(n-1) of the geometric formulas zero; even spacing
// is what LINEAR is for. A NaN is refused too.
bool r_applicable(double ratio) { return ratio > 0.0 && ratio != 1.0; }

// v(1..n) from first to last with each interval `ratio` times the one
// before it.
void geometric_points(double* v, i64 n, double first, double last, double ratio) {
  v[0] = first;
  v[n - 1] = last;
  // c scales the partial sums of the series so that point n falls on last. From 0 to 7 with 4
  // points and ratio 2, c = 7 / (1 - 8) = -1 and the points are 0, 1, 3, 7, with intervals 1, 2,
  // 4.
  const double c = (last - first) / (1.0 - std::pow(ratio, static_cast<double>(n - 1)));
  for (i64 k = 1; k <= n - 2; ++k) v[k] = first + c * (1.0 - std::pow(ratio, static_cast<double>(k)));
}

void ask_limits(std::string& line, i64& pos, double& first, double& last) {
  gparrd("VALUE OF FIRST POINT :", line, pos, first, 0.0, filhlp);
  if (error_pending()) return;
  gparrd("VALUE OF LAST POINT :", line, pos, last, first, filhlp);
}

void sub_linear(std::string& line, i64& pos, double* v, i64 n, bool coordinates) {
  double first = 0.0;
  double second = 0.0;
  double second_last = 0.0;
  double last = 0.0;
  gparrd("VALUE OF FIRST POINT :", line, pos, first, 0.0, filhlp);
  if (error_pending()) return;
  gparrd("VALUE OF SECOND POINT :", line, pos, second, first, filhlp);
  if (error_pending()) return;
  gparrd("VALUE OF SECOND LAST POINT  :", line, pos, second_last, second, filhlp);
  if (error_pending()) return;
  gparrd("VALUE OF LAST POINT  :", line, pos, last, second_last, filhlp);
  if (error_pending()) return;
  // The even part runs from the second to the second last point, which leaves n - 3 intervals; the
  // outermost two intervals are free. With 6 points and the answers 0, 1, 4, 10 the step is 3 / 3
  // = 1 and v becomes 0, 1, 2, 3, 4, 10.
  const double step = (second_last - second) / static_cast<double>(n - 3);
  if (coordinates && step < 0.0) {
    st1err(1722, "DINVCT", "NOT IN INCREASING ORDER");
    return;
  }
  v[0] = first;
  for (i64 i = 1; i <= n - 2; ++i) v[i] = second + static_cast<double>(i - 1) * step;
  v[n - 1] = last;
}

void double_geometric(std::string& line, i64& pos, double* v, i64 n, double first,
                      double last) {
  double lower = 1.0;
  double upper = 1.0;
  gparr("VALUE OF R IN THE GEOMETRICAL SERIE FOR LOWER PART OF REGION:", line, pos, lower, 1.0,
        filhlp);
  if (error_pending()) return;
  gparr("VALUE OF R IN THE GEOMETRICAL SERIE FOR UPPER PART OF REGION:", line, pos, upper, 1.0,
        filhlp);
  if (error_pending()) return;
  v[0] = first;
  v[n - 1] = last;
  // The middle point belongs to both halves. The lower one has m - 1 intervals and the upper one n
  // - m, so 5 points give 2 and 2, while 6 points give 2 and 3.
  const i64 m = n % 2 == 0 ? n / 2 : (n + 1) / 2;  // the middle point, from 1
  const double middle = first + (last - first) / 2.0;
  v[m - 1] = middle;
  if (!r_applicable(lower) || !r_applicable(upper)) {
    st2err(1723, "DINVCT", "NOT APPLICABLE R");
    return;
  }
  // Each half is a geometric series of its own. From 0 to 6 with 5 points, a lower ratio of 2 and
  // an upper ratio of 0.5, the middle is 3, c_lower is -1 and c_upper is 4; the points are 0, 1,
  // 3, 5, 6, dense at both ends.
  const double c_lower = (middle - first) / (1.0 - std::pow(lower, static_cast<double>(m - 1)));
  for (i64 k = 2; k <= m - 1; ++k) {
    v[k - 1] = first + c_lower * (1.0 - std::pow(lower, static_cast<double>(k - 1)));
  }
  const double c_upper = (last - middle) / (1.0 - std::pow(upper, static_cast<double>(n - m)));
  for (i64 k = m + 1; k <= n - 1; ++k) {
    v[k - 1] = middle + c_upper * (1.0 - std::pow(upper, static_cast<double>(k - m)));
  }
}

// Consecutive sub-regions from 0 up to `last`, each LINEAR or GEOMETRIC.
void sub_regions(std::string& line, i64& pos, double* v, i64& n, double last, i64 capacity) {
  i64 total = 0;
  double start = 0.0;
  for (;;) {
    double end = 0.0;
    gparrd("END COORDINATE IN SUB-REGION  :", line, pos, end, last, filhlp);
    if (error_pending()) return;
    if (end > last + kZeroTolerance || !(end > start)) {
      st2err(1723, "DINVCT", "ILLEGAL VALUE");
      return;
    }
    i64 points = 0;
    gparid("NUMBER OF POINTS ", line, pos, points, kDefaultPoints, filhlp);
    if (error_pending()) return;
    if (points < 2) {
      st2err(1723, "DINVCT", "ILLEGAL VALUE");
      return;
    }
    // Must come before the piece is written, as the pieces are laid directly one after another in
    // v.
    if (total + points > capacity) {
      st2err(1234, "DINVCT", "TOO MANY POINTS");
      return;
    }
    std::string answer(24, ' ');
    gparcd("TYPE ", line, pos, 1, answer, "LINEAR", filhlp);
    if (error_pending()) return;
    i64 after = 0;
    const i64 type = ncomp2(to_upper(trim_blanks(answer)), grid_types().data(), 8, after);
    if (type < 0) {
      st2err(1721, "DINVCT", "AMBIGUOUS TYPE");
      return;
    }
    double* part = v + total;
    if (type == kLinear) {
      even_points(part, points, start, end);
    } else if (type == kGeometric) {
      double ratio = 1.0;
      gparr("VALUE OF R IN THE GEOMETRICAL SERIE :", line, pos, ratio, 1.0, filhlp);
      if (error_pending()) return;
      if (!r_applicable(ratio)) {
        st2err(1723, "DINVCT", "NOT APPLICABLE");
        return;
      }
      geometric_points(part, points, start, end, ratio);
    } else {
      st1err(1722, "DINVCT", "NOT ALLOWED IN SUB-REGION");
      return;
    }
    total += points;
    // Reaching last is the way out without an error, and n is set here alone, so a failed dialogue
    // leaves the caller's n unchanged.
    if (std::abs(end - last) <= kZeroTolerance) {
      n = total;
      return;
    }
    // The next piece starts one interval beyond the end of this one, so that the shared end is not
    // stored twice. After 0, 1, 2, 3, 4 it starts at 2 * 4 - 3 = 5, and an end coordinate of 5 or
    // less is then refused.
    start = 2.0 * v[total - 1] - v[total - 2];
  }
}

// One value of a file: column 1 reads the next item; a higher column
// reads a line and takes its c-th item. False at the end of the file;
// a bad item sets the error state.
bool next_file_value(std::ifstream& in, i64 column, double& x) {
  // False without an error means the end of the file, which the caller may accept; false with an
  // error means a bad item or a line with too few items. For columns above 1 a blank line is such
  // a line, and commas separate like blanks.
  std::string item;
  if (column <= 1) {
    if (!(in >> item)) return false;
  } else {
    std::string text;
    if (!std::getline(in, text)) return false;
    for (char& ch : text) {
      if (ch == ',') ch = ' ';
    }
    std::istringstream fields(text);
    for (i64 c = 0; c < column; ++c) {
      if (!(fields >> item)) {
        st2err(1999, "DINVCT", " NOT ENOUGH VALUES ");
        return false;
      }
    }
  }
  char* stop = nullptr;
  x = std::strtod(item.c_str(), &stop);
  // The whole item has to be a number: 1.5x stops at the x and is refused.
  if (stop == item.c_str() || *stop != '\0') {
    st2err(1234, "DINVCT", "NOT A NUMBER IN THE INPUT FILE");
    return false;
  }
  return true;
}

void points_from_file(std::string& line, i64& pos, const std::string& name, double* v, i64 n,
                      double first, double last, bool limits, bool coordinates) {
  std::ifstream in(name);
  if (!in) {
    // The fallback 1 keeps the error code nonzero when the failed open left errno at 0.
    st2err(errno != 0 ? errno : 1, "DINVCT", "FILE SYSTEM ERROR ");
    return;
  }
  i64 column = 1;
  if (line_holds_more(line, pos)) {
    gparid("COLUMN # ", line, pos, column, 1, filhlp);
    if (error_pending()) return;
  }
  if (limits) {
    v[0] = first;
    v[n - 1] = last;
  }
  for (i64 i = 0; i < n; ++i) {
    double x = 0.0;
    if (!next_file_value(in, column, x)) {
      if (error_pending()) return;
      if (i == n - 1) break;
      st1err(1999, "DINVCT", " NOT ENOUGH VALUES ");
      return;
    }
    // With limits the file may leave out the end points. A first value other than first is taken
    // as point 2, and at the last place a value other than last is dropped. For limits 0 and 10, 4
    // points and a file holding 2 and 5, v becomes 0, 2, 5, 10.
    if (limits && i == 0 && std::abs(x - first) > kZeroTolerance) i = 1;
    if (limits && i == n - 1 && x != last) break;
    v[i] = x;
    if (coordinates && i > 0 && !(v[i] > v[i - 1])) {
      st1err(1722, "DINVCT", "NOT IN INCREASING ORDER");
      return;
    }
  }
  // The loop can end before it has compared the last point with its neighbour, so the order is
  // tested once more over all points.
  if (coordinates && !is_increasing(v, n)) st1err(1722, "DINVCT", "NOT IN INCREASING ORDER");
}

void read_point_by_point(std::string& line, i64& pos, double* v, i64 n, double first,
                         double last, bool limits, bool coordinates) {
  std::string name(256, ' ');
  gpartd("INPUT FILE ", line, pos, 1, name, "SCREEN", "dat", 0, filhlp);
  if (error_pending()) return;
  const std::string file(trim_blanks(name));
  // Four letters decide, in either case, so a file whose name starts with SCRE cannot be read by
  // that name.
  if (to_upper(file.substr(0, 4)) != "SCRE") {
    points_from_file(line, pos, file, v, n, first, last, limits, coordinates);
    return;
  }
  for (i64 i = 0; i < n; ++i) {
    std::string number = std::to_string(i + 1);
    number.insert(0, number.size() < 4 ? 4 - number.size() : 0, ' ');
    double x = 0.0;
    gparr("VALUE OF POINT " + number + " :", line, pos, x, 0.0, filhlp);
    if (error_pending()) return;
    v[i] = x;
    if (coordinates && i > 0 && !(v[i] > v[i - 1])) {
      st1err(1722, "DINVCT", "NOT IN INCREASING ORDER");
      return;
    }
  }
}

}  // namespace

void dinvct(std::string& line, i64& pos, double* v, i64& n, double first, double last,
            bool coordinates, bool automatic, const double* r, i64 capacity, Ws expressions) {
  const bool limits = first != 0.0 || last != 0.0;
  std::string answer(24, ' ');
  gparcd("TYPE ", line, pos, 1, answer, "LINEAR", filhlp);
  if (error_pending()) return;
  i64 after = 0;
  // The table length decides whether AUTO can be chosen at all; it needs limits.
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
    // An answer that matches no type is taken as LINEAR with the caller's n if nothing follows it
    // on the line. If n is 0 no points are asked for, and v stays untouched.
    type = kLinear;
    ask_points = false;
  }
  if (type == kAuto) {
    // The negative count tells the caller that the grid is automatic. Its absolute value is used
    // below, so v is still filled with 256 points and needs room for them.
    n = -kAutoPoints;
    ask_points = false;
  }
  if (type == kSubRegion) {
    sub_regions(line, pos, v, n, last, capacity);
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
  switch (type) {
    case kFunction:
      if (coordinates) {
        // Grid coordinates are F over X running evenly across the region.
        std::vector<double> x(static_cast<std::size_t>(std::max<i64>(points, 1)), first);
        if (points > 1) even_points(x.data(), points, first, last);
        function_values(line, pos, v, points, x.data(), expressions);
        if (!error_pending() && !is_increasing(v, points)) {
          st1err(1722, "DINVCT", "NOT IN INCREASING ORDER");
        }
        return;
      }
      function_values(line, pos, v, points, r, expressions);
      return;
    case kSubLinear:
      if (limits) {
        st2err(1723, "DINVCT", "NOT APPLICABLE");
        return;
      }
      sub_linear(line, pos, v, points, coordinates);
      return;
    case kDoubleGeometric:
      if (!limits) {
        st2err(1723, "DINVCT", "NOT APPLICABLE");
        return;
      }
      double_geometric(line, pos, v, points, first, last);
      return;
    case kReadPointByPoint:
      if (!coordinates && automatic) {
        st2err(1723, "DINVCT", "CANNOT USE READ POINT BY POINT WITH AUTO GRID");
        return;
      }
      read_point_by_point(line, pos, v, points, first, last, limits, coordinates);
      return;
    default:
      break;
  }
  // LINEAR, GEOMETRIC and AUTO get this far, and AUTO already has limits; the other types have
  // returned.
  if (!limits) {
    ask_limits(line, pos, first, last);
    if (error_pending()) return;
  }
  if (points < 2) {
    if (points == 1) v[0] = first;
    return;
  }
  if (type == kGeometric) {
    double ratio = 1.0;
    gparr("VALUE OF R IN THE GEOMETRICAL SERIE :", line, pos, ratio, 1.0, filhlp);
    if (error_pending()) return;
    if (!r_applicable(ratio)) {
      st2err(1723, "DINVCT", "NOT APPLICABLE");
      return;
    }
    geometric_points(v, points, first, last, ratio);
    return;
  }
  if (coordinates) {
    if ((last - first) / static_cast<double>(points - 1) < 0.0) {
      st1err(1722, "DINVCT", "NOT IN INCREASING ORDER");
      return;
    }
    even_points(v, points, first, last);
    return;
  }
  // Profile values are linear in the coordinate, not in the point number, for a grid that starts
  // at 0. With r = 0, 1, 4 and values from 0.1 to 0.5, the middle point gets 0.1 + 1 * 0.4 / 4 =
  // 0.2.
  const double span = r[points - 1] - r[0];
  for (i64 i = 0; i < points; ++i) v[i] = first + r[i] * (last - first) / span;
}

}  // namespace vn
