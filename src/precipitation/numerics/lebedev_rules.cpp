// Lebedev-Laikov rules built from their orbit values, the tables that
// index the rules, and the conversion of points to spherical angles.
#include "precipitation/numerics/lebedev_rules.hpp"

#include <sys/time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <numbers>
#include <string>

#include "precipitation/numerics/lebedev_orbits.hpp"
#include "precipitation/numerics/numerics_errors.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Rule numbers are 1-based, so rule r sits at kRulePoints[r - 1].
constexpr i64 kRuleMax = 65;

// Point counts of rules 1 .. 65.
constexpr std::array<i64, kRuleMax> kRulePoints{
    6,    14,   26,   38,   50,   74,   86,   110,  146,  170,  194,  230,  266,
    302,  350,  386,  434,  482,  530,  590,  650,  698,  770,  830,  890,  974,
    1046, 1118, 1202, 1274, 1358, 1454, 1538, 1622, 1730, 1814, 1910, 2030, 2126,
    2222, 2354, 2450, 2558, 2702, 2810, 2930, 3074, 3182, 3314, 3470, 3590, 3722,
    3890, 4010, 4154, 4334, 4466, 4610, 4802, 4934, 5090, 5294, 5438, 5606, 5810};

// Scans the held rules for an exact point count and returns a pointer into that table. A null
// result means that no orbits are held for this count, so it has to be tested before use.
const LebedevRuleOrbits* held_rule(i64 points) {
  for (const LebedevRuleOrbits& rule : held_lebedev_rules()) {
    if (rule.points == points) return &rule;
  }
  return nullptr;
}

// A rule is one of the 32 of the family when its number is 1 .. 15 or
// 17, 20, ..., 65.
bool in_family(i64 rule) { return (rule >= 1 && rule <= 15) || (rule >= 17 && (rule - 17) % 3 == 0 && rule <= kRuleMax); }

// Writes the sign variants of (p, q, r) from position k on: the sign of
// the first non-zero coordinate alternates fastest, + before -.
struct OrbitWriter {
  // The four arrays run in parallel, one entry per point, and belong to the caller. k carries over
  // from one call of variants to the next, so the permutations of an orbit follow one another
  // without gaps.
  double* x;
  double* y;
  double* z;
  double* w;
  double v;
  i64 k = 0;

  void variants(double p, double q, double r) {
    std::array<double, 3> base{p, q, r};
    std::array<int, 3> nonzero{};
    int count = 0;
    for (int i = 0; i < 3; ++i) {
      // Only non-zero coordinates take a sign. Flipping a zero would write the same point twice,
      // and its weight would count double in the quadrature sum.
      if (base[static_cast<std::size_t>(i)] != 0.0) nonzero[static_cast<std::size_t>(count++)] = i;
    }
    // Each bit of s is the sign of one non-zero coordinate. For (0, a, a) count is 2 and s runs 0
    // .. 3, which gives (0, a, a), (0, -a, a), (0, a, -a), (0, -a, -a).
    for (int s = 0; s < (1 << count); ++s) {
      std::array<double, 3> point = base;
      for (int bit = 0; bit < count; ++bit) {
        if (s & (1 << bit)) point[static_cast<std::size_t>(nonzero[static_cast<std::size_t>(bit)])] *= -1.0;
      }
      x[k] = point[0];
      y[k] = point[1];
      z[k] = point[2];
      w[k] = v;
      ++k;
    }
  }
};

// Expands the orbits of one rule, one after another, through gen_oh. The arrays need room for
// `points` entries each; when the rule is not held, the error is reported under the name in
// routine and the arrays stay untouched.
void build_rule(const char* routine, i64 points, double* x, double* y, double* z, double* w) {
  const LebedevRuleOrbits* rule = held_rule(points);
  if (rule == nullptr) {
    st2err(kNumericsArgumentError, routine,
           concat({"The rule of ", fmt_i(points, 0), " points is not held."}));
    return;
  }
  // count is one more than the number of points written, because gen_oh adds the size of each
  // orbit to it. For the 14-point rule it goes 1, 7, 15: the 6 axis points start at offset 0, the
  // 8 points of code 3 at offset 6.
  i64 count = 1;
  for (const LebedevOrbit& orbit : rule->orbits) {
    // gen_oh takes a and b by reference and overwrites one of them for codes 1 to 5, so it gets
    // copies; the held orbits are const.
    double a = orbit.a;
    double b = orbit.b;
    const i64 at = count - 1;
    gen_oh(orbit.code, count, a, b, orbit.v, x + at, y + at, z + at, w + at);
  }
}

// Rounding can leave a cosine just outside [-1, 1], for example 1.0000000000000002, where acos
// returns NaN; the clamp turns that into an angle of 0 or pi.
double clamped_acos(double c) { return std::acos(std::clamp(c, -1.0, 1.0)); }

}  // namespace

void gen_oh(i64 code, i64& num, double& a, double& b, double v, double* x, double* y, double* z,
            double* w) {
  // The orbit is written from index 0 of the arrays whatever num holds. num is only a running
  // total, so a caller that chains orbits has to advance the pointers itself, as build_rule does.
  OrbitWriter out{x, y, z, w, v};
  switch (code) {
    case 1:
      a = 1.0;
      out.variants(a, 0, 0);
      out.variants(0, a, 0);
      out.variants(0, 0, a);
      break;
    case 2:
      a = std::sqrt(0.5);
      out.variants(0, a, a);
      out.variants(a, 0, a);
      out.variants(a, a, 0);
      break;
    case 3:
      a = std::sqrt(1.0 / 3.0);
      out.variants(a, a, a);
      break;
    case 4:
      // The point must lie on the unit sphere, so b follows from 2a^2 + b^2 = 1. This needs 2a^2
      // <= 1, otherwise the root is NaN. Three places for b times 8 sign choices give the 24
      // points.
      b = std::sqrt(1.0 - 2.0 * a * a);
      out.variants(a, a, b);
      out.variants(a, b, a);
      out.variants(b, a, a);
      break;
    case 5:
      b = std::sqrt(1.0 - a * a);
      out.variants(a, b, 0);
      out.variants(b, a, 0);
      out.variants(a, 0, b);
      out.variants(b, 0, a);
      out.variants(0, a, b);
      out.variants(0, b, a);
      break;
    case 6: {
      const double c = std::sqrt(1.0 - a * a - b * b);
      out.variants(a, b, c);
      out.variants(a, c, b);
      out.variants(b, a, c);
      out.variants(b, c, a);
      out.variants(c, a, b);
      out.variants(c, b, a);
      break;
    }
    default:
      st2err(kNumericsArgumentError, "GEN_OH", "GEN_OH - Fatal error! Illegal value of CODE.");
      return;
  }
  num += out.k;
}

void ld_by_order(i64 n, double* x, double* y, double* z, double* w) {
  for (i64 rule = 1; rule <= kRuleMax; ++rule) {
    // The table also lists counts of rules outside the family, so a matching count is not enough:
    // 434 points is rule 17 and is built, 386 points is rule 16 and ends in the error below.
    if (in_family(rule) && kRulePoints[static_cast<std::size_t>(rule - 1)] == n) {
      build_rule("LD_BY_ORDER", n, x, y, z, w);
      return;
    }
  }
  st2err(kNumericsArgumentError, "LD_BY_ORDER",
         "LD_BY_ORDER - Fatal error! Unexpected value of ORDER.");
}

void ld0006(double* x, double* y, double* z, double* w) { build_rule("LD0006", 6, x, y, z, w); }
void ld0014(double* x, double* y, double* z, double* w) { build_rule("LD0014", 14, x, y, z, w); }
void ld0026(double* x, double* y, double* z, double* w) { build_rule("LD0026", 26, x, y, z, w); }
void ld0038(double* x, double* y, double* z, double* w) { build_rule("LD0038", 38, x, y, z, w); }
void ld0050(double* x, double* y, double* z, double* w) { build_rule("LD0050", 50, x, y, z, w); }
void ld0074(double* x, double* y, double* z, double* w) { build_rule("LD0074", 74, x, y, z, w); }
void ld0086(double* x, double* y, double* z, double* w) { build_rule("LD0086", 86, x, y, z, w); }
void ld0110(double* x, double* y, double* z, double* w) { build_rule("LD0110", 110, x, y, z, w); }
void ld0146(double* x, double* y, double* z, double* w) { build_rule("LD0146", 146, x, y, z, w); }
void ld0170(double* x, double* y, double* z, double* w) { build_rule("LD0170", 170, x, y, z, w); }
void ld0194(double* x, double* y, double* z, double* w) { build_rule("LD0194", 194, x, y, z, w); }
void ld0230(double* x, double* y, double* z, double* w) { build_rule("LD0230", 230, x, y, z, w); }
void ld0266(double* x, double* y, double* z, double* w) { build_rule("LD0266", 266, x, y, z, w); }
void ld0302(double* x, double* y, double* z, double* w) { build_rule("LD0302", 302, x, y, z, w); }
void ld0350(double* x, double* y, double* z, double* w) { build_rule("LD0350", 350, x, y, z, w); }
void ld0434(double* x, double* y, double* z, double* w) { build_rule("LD0434", 434, x, y, z, w); }
void ld0590(double* x, double* y, double* z, double* w) { build_rule("LD0590", 590, x, y, z, w); }
void ld0770(double* x, double* y, double* z, double* w) { build_rule("LD0770", 770, x, y, z, w); }
void ld0974(double* x, double* y, double* z, double* w) { build_rule("LD0974", 974, x, y, z, w); }
void ld1202(double* x, double* y, double* z, double* w) { build_rule("LD1202", 1202, x, y, z, w); }
void ld1454(double* x, double* y, double* z, double* w) { build_rule("LD1454", 1454, x, y, z, w); }
void ld1730(double* x, double* y, double* z, double* w) { build_rule("LD1730", 1730, x, y, z, w); }
void ld2030(double* x, double* y, double* z, double* w) { build_rule("LD2030", 2030, x, y, z, w); }
void ld2354(double* x, double* y, double* z, double* w) { build_rule("LD2354", 2354, x, y, z, w); }
void ld2702(double* x, double* y, double* z, double* w) { build_rule("LD2702", 2702, x, y, z, w); }
void ld3074(double* x, double* y, double* z, double* w) { build_rule("LD3074", 3074, x, y, z, w); }
void ld3470(double* x, double* y, double* z, double* w) { build_rule("LD3470", 3470, x, y, z, w); }
void ld3890(double* x, double* y, double* z, double* w) { build_rule("LD3890", 3890, x, y, z, w); }
void ld4334(double* x, double* y, double* z, double* w) { build_rule("LD4334", 4334, x, y, z, w); }
void ld4802(double* x, double* y, double* z, double* w) { build_rule("LD4802", 4802, x, y, z, w); }
void ld5294(double* x, double* y, double* z, double* w) { build_rule("LD5294", 5294, x, y, z, w); }
void ld5810(double* x, double* y, double* z, double* w) { build_rule("LD5810", 5810, x, y, z, w); }

i64 order_table(i64 rule) {
  if (rule < 1) {
    st2err(kNumericsArgumentError, "ORDER_TABLE", "ORDER_TABLE - Fatal error! RULE < 1.");
    return -1;
  }
  if (rule > kRuleMax) {
    st2err(kNumericsArgumentError, "ORDER_TABLE", "ORDER_TABLE - Fatal error! RULE_MAX < RULE.");
    return -1;
  }
  return kRulePoints[static_cast<std::size_t>(rule - 1)];
}

i64 precision_table(i64 rule) {
  if (rule < 1) {
    st2err(kNumericsArgumentError, "PRECISION_TABLE",
           "PRECISION_TABLE - Fatal error! RULE < 1.");
    return -1;
  }
  if (rule > kRuleMax) {
    st2err(kNumericsArgumentError, "PRECISION_TABLE",
           "PRECISION_TABLE - Fatal error! RULE_MAX < RULE.");
    return -1;
  }
  return 2 * rule + 1;
}

i64 available_table(i64 rule) {
  if (rule < 1 || rule > kRuleMax) return -1;
  // Rule 16 gives 0 here although order_table knows its point count; a family member gives 1 only
  // if its orbits are really found.
  if (!in_family(rule)) return 0;
  return held_rule(kRulePoints[static_cast<std::size_t>(rule - 1)]) != nullptr ? 1 : 0;
}

void xyz_to_tp2(double x, double y, double z, double& t, double& p) {
  const double rho = std::sqrt(x * x + y * y);
  // For a unit vector rho is sin p, so x / rho is cos t. On the z axis rho is 0 and the division
  // must be avoided; x is 0 there as well, and acos(0) gives t = pi/2.
  const double alpha = rho == 0.0 ? clamped_acos(x) : clamped_acos(x / rho);
  // acos covers only [0, pi], so the sign of y selects the half plane. (0, -1, 0) gives -pi/2, and
  // (-1, 0, 0) gives +pi since y = 0 takes the positive branch.
  t = y >= 0.0 ? alpha : -alpha;
  p = clamped_acos(z);
}

void xyz_to_tp(double x, double y, double z, double& t, double& p) {
  xyz_to_tp2(x, y, z, t, p);
  t *= 180.0 / std::numbers::pi;
  p *= 180.0 / std::numbers::pi;
}

void timestamp() {
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  const std::time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  const i64 millis = static_cast<i64>(now.tv_usec / 1000);
  i64 hour = local.tm_hour;
  std::string suffix;
  if (hour < 12) {
    suffix = "AM";
  } else if (hour == 12) {
    // Only 12:00:00 prints as Noon, whatever the milliseconds; the rest of that hour is PM and
    // keeps 12, while 13 .. 23 become 1 .. 11 below.
    suffix = (local.tm_min == 0 && local.tm_sec == 0) ? "Noon" : "PM";
  } else {
    hour -= 12;
    suffix = "PM";
  }
  output_line(concat({fmt_i(local.tm_mday, 2), " ", fixed_width(kMonths[local.tm_mon], 9), " ",
                      fmt_i(local.tm_year + 1900, 4), "  ", fmt_i(hour, 2), ":",
                      fmt_i(local.tm_min, 2, 2), ":", fmt_i(local.tm_sec, 2, 2), ".",
                      fmt_i(millis, 3, 3), " ", fixed_width(suffix, 8)}));
}

}  // namespace vn
