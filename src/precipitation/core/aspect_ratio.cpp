// Equilibrium aspect ratios of the size classes of a class and the growth
// shape factor of a size class.
#include "precipitation/core/aspect_ratio.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "precipitation/core/class_interfacial_energy.hpp"
#include "precipitation/core/heat_treatment.hpp"
#include "precipitation/core/misfit_strain_energy.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/radius_integration.hpp"
#include "precipitation/core/shape.hpp"
#include "precipitation/core/size_class_quantities.hpp"
#include "precipitation/numerics/brent_methods.hpp"
#include "precipitation/numerics/numerics_errors.hpp"
#include "precipitation/numerics/table_interpolation.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

// Shape codes of the class record. Needles and plates are spheroids whose ratio is found by a
// numerical search, cuboids use the closed form of findpmn2, and other codes get a ratio of 1 in
// calptasp.
constexpr i64 kNeedle = 1;
constexpr i64 kPlate = 2;
constexpr i64 kCuboid = 3;
// A value of the class's energy option, not a shape code: prepspln then evaluates the interfacial
// energy for each table volume instead of taking the state's value.
constexpr i64 kUserExpression = 4;
// The largest aspect ratio searched, and the table's size.
constexpr double kBoundStart = 50.0;
// calcnint gives at most 99 points, so a table fits both the arrays of this size and the 1-based
// volume array of prepspln.
constexpr std::size_t kTableSize = 100;
// Searches that end at 90 or more are repeated with a tolerance ten times
// finer, at most this often.
constexpr int kMaxSearchRetries = 5;
// Restarts of the table from a larger spherical volume, at most.
constexpr int kMaxTableRestarts = 100;

std::string real_text(double v) { return fmt_g(v, 16, 8); }

ClassView class_of_size(i64 size_class, Ws w) {
  return ClassView(w, StateView(w, SizeClassView(w, size_class)[psize::kOwner])[pstate::kClass]);
}

double volume_at_upper(i64 size_class, Ws w) {
  const double u = SizeClassView(w, size_class)[psize::kUpper];
  return 4.0 * std::numbers::pi / 3.0 * u * u * u;
}

i64 condition_record(i64 root, Ws w) { return RootView(w, root)[proot::kCondition]; }

bool constant_energy(i64 root, i64 state, Ws w) { return is_true(integncs(root, state, w)); }

// The last size class of the list (count - 1 steps on from the first).
i64 last_size_class(i64 state, Ws w) {
  const StateView s(w, state);
  i64 r = s[pstate::kFirstSizeClass];
  for (i64 k = 1; k < s[pstate::kSizeClassCount] && r > 0; ++k) r = SizeClassView(w, r)[psize::kNext];
  return r;
}

// The aspect ratio of a spheroidal size class at volume v.
double spheroid_at(i64 size_class, i64 code, double v, Ws w) {
  const ClassView k = class_of_size(size_class, w);
  if (fixaspec(k.address(), w)) return k[pclass::kAspectRatio];
  if (k[pclass::kMisfitEnergy] == 0) return 1.0;
  ellisoid.code = code;
  const double bound = calcpmax(size_class, w);
  if (bound <= 1.01) return 1.0;
  double alpha = 1.0;
  getellsz(v, bound, 1.0, alpha);
  return std::max(1.0, alpha);
}

}  // namespace

// The area of the sphere of equal volume times a factor for the shape. For alpha = 8 the factor is
// 2 for a needle (8^(1/3)) and 4 for a plate (8^(2/3)); at alpha = 1 both give the plain sphere.
double calintfe(double v, i64 code, double alpha, double sigma) {
  const double r0 = std::cbrt(3.0 * v / (4.0 * std::numbers::pi));
  const double k = code == kNeedle ? std::cbrt(alpha) : code == kPlate ? std::pow(alpha, 2.0 / 3.0) : 1.0;
  return 4.0 * std::numbers::pi * r0 * r0 * sigma * k;
}

double totaleng() {
  Tensor4 d{}, s{};
  Tensor2 sigma{};
  geteheld(d);
  calceshs(d, s);
  const Tensor2 eps = misfit_tensor();
  calestr(eps, s, sigma);
  const double v = particle.volume;
  return elaseng(sigma, eps) * v + calintfe(v, ellisoid.code, ellisoid.aspect, shape_energy.interfacial_energy);
}

// The function that Brent's search minimises. It takes only alpha, so the rest arrives through
// shared records: getellsz sets particle.volume, its callers set ellisoid.code, and the
// interfacial energy must be current before the search. Dividing by the volume, which is constant
// during one search, leaves the minimum where it is.
double tengwasp(double alpha) {
  setpshp(alpha, particle.volume);
  return totaleng() / particle.volume;
}

void getellsz(double v, double upper, double lower, double& alpha) {
  double eps = 0.001;
  const double t = 0.001;
  particle.volume = v;
  for (int retry = 0;; ++retry) {
    local_min(std::max(1.0, lower), upper, eps, t, tengwasp, alpha);
    // Bounds are normally at most about 50, so a result of 90 or more is taken as a failed search
    // and repeated with a tenth of the tolerance. After five repeats an error is set and the last
    // alpha is still passed on.
    if (alpha < 90.0) break;
    sdebugmes(" ABNORMAL ASPECT RATIO RESULT SUSPECTED!       DO IT AGAIN...");
    sdebugmes(concat({"V = ", real_text(v), " ASPECT RATIO = ", real_text(alpha)}));
    if (retry == kMaxSearchRetries) {
      st2err(kNumericsArgumentError, "GETELLSZ",
             "ASPECT RATIO SEARCH ENDS AT 90 OR MORE AFTER REPEATED SEARCHES");
      break;
    }
    eps *= 0.1;
  }
  alpha = snap_aspect_ratio(alpha);
}

double snap_aspect_ratio(double alpha) {
  // The exact value matters: prepintn compares asp1 with 1.0 to skip the second search, and a raw
  // result such as 1.003 would miss that test.
  if (std::fabs(alpha - 1.0) <= 0.005) return 1.0;
  if (std::fabs(alpha - 50.0) <= 0.005) return 50.0;
  return alpha;
}

double calaspel(double v, i64 code, double upper, double lower) {
  // An upper bound of 1.01 or less leaves practically no interval to search, so the particle
  // counts as a sphere.
  if ((code != kNeedle && code != kPlate) || upper <= 1.01) return 1.0;
  ellisoid.code = code;
  double alpha = 1.0;
  getellsz(v, upper, lower, alpha);
  return alpha;
}

// Minimises the elastic plus interfacial energy of a cuboid in eta. The energy is quadratic in
// eta, and setting its derivative work * h + (2.794 eta - 2.7937) * surface to zero gives the
// quotient below. Only the upper end, sqrt(2), is limited here. Without elastic work eta comes out
// near 0.9999, which claspcub raises to 1.
void findpmn2(double v, double delta, double sigma, double& eta, double& energy) {
  const double r0 = std::cbrt(3.0 * v / (4.0 * std::numbers::pi));
  const double area = 4.0 * std::numbers::pi * r0 * r0;
  const double work = elastcon.c44 * v * delta * delta;
  const double fs = elastfac.sphere;
  const double fc = elastfac.cube;
  const double h = (fc - fs) / 0.38;
  const double surface = area * sigma;
  if (surface > 0.0) {
    eta = std::min(std::sqrt(2.0), (2.7937 * surface - work * h) / (2.794 * surface));
  } else {
    // No interfacial energy: the elastic term alone, linear in eta.
    eta = work * h < 0.0 ? std::sqrt(2.0) : 1.0;
  }
  energy = work * (fs + h * (eta - 1.0)) + (1.397 * eta * eta - 2.7937 * eta + 2.3968) * surface;
}

// Upper end of the search, the smaller of two limits: the upper ratio of the next larger size
// class, and the ratio of the source record plus 2. With 6.5 and 3.0 the result is min(6.5, 5.0) =
// 5.0. A neighbour whose ratio is still 0 sets no limit, which leaves 50.
double calcpmax(i64 size_class, Ws w) {
  const SizeClassView t(w, size_class);
  double p1 = kBoundStart;
  const i64 larger = t[psize::kPrevious];
  if (larger > 0) {
    const double a = SizeClassView(w, larger)[psize::kUpperAspectRatio];
    if (a > 1.0) p1 = a;
  }
  double p2 = kBoundStart;
  const i64 before = t[psize::kSource];
  if (before > 0) {
    const double a = SizeClassView(w, before)[psize::kUpperAspectRatio];
    if (a >= 1.0) p2 = a + 2.0;
  }
  return std::min(p1, p2);
}

double claspell(i64 size_class, i64 code, Ws w) {
  return spheroid_at(size_class, code, gtptvol1(size_class, w), w);
}

double claspelr(i64 size_class, i64 code, Ws w) {
  return spheroid_at(size_class, code, volume_at_upper(size_class, w), w);
}

double claspcub(i64 size_class, Ws w) {
  double eta = 1.0, energy = 0.0;
  findpmn2(gtptvol1(size_class, w), strain.delta, shape_energy.interfacial_energy, eta, energy);
  return std::max(1.0, eta);
}

void calptasp(i64 root, i64 size_class, Ws w) {
  const SizeClassView t(w, size_class);
  const i64 state = t[psize::kOwner];
  const ClassView k = class_of_size(size_class, w);
  if (fixaspec(k.address(), w)) {
    t[psize::kAspectRatio] = double(k[pclass::kAspectRatio]);
    t[psize::kUpperAspectRatio] = double(k[pclass::kAspectRatio]);
    return;
  }
  // Must precede the shape branches, since both the spheroid search and findpmn2 read this shared
  // value. The same energy serves the ratio at the radius and the one at the upper boundary.
  shape_energy.interfacial_energy = setinteg(condition_record(root, w), state, size_class, 0, w);
  const i64 code = k[pclass::kShape];
  if (code == kNeedle || code == kPlate) {
    t[psize::kAspectRatio] = claspell(size_class, code, w);
    t[psize::kUpperAspectRatio] = claspelr(size_class, code, w);
  } else if (code == kCuboid) {
    const double eta = claspcub(size_class, w);
    t[psize::kAspectRatio] = eta;
    t[psize::kUpperAspectRatio] = eta;
  } else {
    t[psize::kAspectRatio] = 1.0;
    t[psize::kUpperAspectRatio] = 1.0;
  }
}

// Fills in a missing ratio only; a stored value of 1 or more is kept. With both neighbours known
// it interpolates linearly in the radius: 4 at radius 10 and 2 at radius 6 give 3.5 at radius 9.
// Otherwise calptasp does the full calculation. Interpolation leaves the upper ratio untouched.
void estimasp(i64 size_class, Ws w) {
  const SizeClassView t(w, size_class);
  if (double(t[psize::kAspectRatio]) >= 1.0) return;
  const SizeClassView larger(w, t[psize::kPrevious]);
  const SizeClassView smaller(w, t[psize::kNext]);
  const double a_prev = larger ? double(larger[psize::kAspectRatio]) : 0.0;
  const double a_next = smaller ? double(smaller[psize::kAspectRatio]) : 0.0;
  if (a_prev >= 1.0 && a_next >= 1.0) {
    const double r = t[psize::kRadius];
    const double r_prev = larger[psize::kRadius];
    const double r_next = smaller[psize::kRadius];
    t[psize::kAspectRatio] = a_prev + (r - r_prev) / (r_next - r_prev) * (a_next - a_prev);
    return;
  }
  calptasp(w[kRootWord], size_class, w);
}

double calcshpf(i64 size_class, i64 selector, Ws w) {
  const ClassView k = class_of_size(size_class, w);
  if (k[pclass::kSiteKind] != 0) return 1.0;
  // May write to the size class record, so it has to come before the ratio is read.
  estimasp(size_class, w);
  const SizeClassView t(w, size_class);
  double alpha = 0.0;
  if (fixaspec(k.address(), w)) {
    alpha = k[pclass::kAspectRatio];
  } else {
    alpha = selector != 0 ? t[psize::kUpperAspectRatio] : t[psize::kAspectRatio];
  }
  return calcfasp(std::max(1.0, alpha), k[pclass::kShape]);
}

void updtaspa(i64 root, i64 state, Ws w) {
  const StateView s(w, state);
  const ClassView k(w, s[pstate::kClass]);
  if (k[pclass::kSiteKind] != 0 || k[pclass::kShape] == 0) return;
  i64 left = s[pstate::kSizeClassCount];
  // The list runs from the largest size class down, so calcpmax finds the ratio of the larger
  // neighbour already refreshed. The stored count ends the walk even if the chain is longer.
  for (const i64 r : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
    if (left-- <= 0) break;
    calptasp(root, r, w);
  }
  checkasp(state, w);
}

// calcnint, prepspln and upintasp all use this test on the same pair of ratios. They must agree,
// because it decides between a two-point linear table and a longer spline table.
bool needlinr(double a, double b) { return std::fabs(a - b) <= 0.01; }

i64 calcnint(double asp1, double aspn) {
  if (needlinr(asp1, aspn)) return 2;
  // Two intervals for each whole unit of difference: 7.6 against 1.0 gives 2 * 6 + 1 = 13 points.
  // The count is always odd, also after clamping to 3 or 99, so the intervals pair up for
  // piecewise parabolas.
  const i64 m = 2 * static_cast<i64>(std::trunc(asp1 - aspn)) + 1;
  return std::clamp<i64>(m, 3, 99);
}

void prepintn(i64 root, i64 state, double& asp1, double& aspn, double& v1, double& vn, i64& n,
              Ws w) {
  const StateView s(w, state);
  const ClassView k(w, s[pstate::kClass]);
  const i64 code = k[pclass::kShape];
  const i64 cond = condition_record(root, w);
  const i64 first = s[pstate::kFirstSizeClass];
  shape_energy.interfacial_energy = setinteg(cond, state, first, 1, w);
  v1 = volume_at_upper(first, w);
  // Never below 50, so a ratio left from an earlier step cannot cut off the search for the largest
  // size class.
  const double bound = std::max(calcpmax(first, w), kBoundStart);
  asp1 = calaspel(v1, code, bound, 1.0);
  SizeClassView(w, first)[psize::kUpperAspectRatio] = asp1;
  const bool constant = constant_energy(root, state, w);
  // Elastic energy grows with the volume but interfacial energy only with its 2/3 power, so at
  // constant interfacial energy the particles smaller than a sphere of least energy are spheres
  // too. The limit kept here lets the test on vn below skip a search.
  if (asp1 <= 1.0 && constant) k[pclass::kSphericalVolumeLimit] = v1;
  sdebugmes(concat({"V1 = ", real_text(v1), " ASP1 = ", real_text(asp1)}));
  const i64 last = last_size_class(state, w);
  vn = gtptvol1(last, w);
  shape_energy.interfacial_energy = setinteg(cond, state, last, 0, w);
  if (asp1 == 1.0 && constant) {
    aspn = 1.0;
  } else if (constant && double(k[pclass::kSphericalVolumeLimit]) >= vn) {
    aspn = 1.0;
  } else {
    aspn = calaspel(vn, code, calcpmax(last, w), 1.0);
  }
  // This value and the upper ratio of the first size class are the two that assign_from_table
  // leaves out, so they have to be stored here.
  SizeClassView(w, last)[psize::kAspectRatio] = aspn;
  sdebugmes(concat({"VN = ", real_text(vn), " ASPN = ", real_text(aspn)}));
  n = calcnint(asp1, aspn);
}

void prepspln(i64 root, i64 state, i64 class_record, i64 code, double asp1, double aspn,
              double v1, double& vn, i64 n, double* yvalint, double* xvalint, Ws w) {
  auto x = [xvalint](i64 i) -> double& { return xvalint[i - 1]; };
  auto y = [yvalint](i64 i) -> double& { return yvalint[i - 1]; };
  const ClassView k(w, class_record);
  const StateView s(w, state);
  // Nearly equal end ratios need no further searches: two points over log10(v1 / vn) are enough,
  // and vn stays the reference volume.
  if (needlinr(asp1, aspn)) {
    x(1) = 0.0;
    x(2) = std::log10(v1 / vn);
    y(1) = aspn;
    y(2) = asp1;
    return;
  }
  const double temperature = PrecipitationConditionView(w, condition_record(root, w))[pcond::kTemperature];
  double vmin = vn;
  double y1 = aspn;
  if (constant_energy(root, state, w)) {
    vmin = std::max(double(k[pclass::kSphericalVolumeLimit]), vn);
    y1 = 1.0;
  }
  const bool size_independent = is_true(integnsz(root, state, w));
  const double bound = std::max(kBoundStart, asp1);
  std::array<double, kTableSize + 1> volume{};
  // Each pass searches from the large volumes down. The first spherical one becomes the new lower
  // end and the grid is rebuilt above it with the same n, so the points gather where the ratio
  // really varies.
  for (int restart = 0;; ++restart) {
    if (restart > kMaxTableRestarts) {
      st2err(kNumericsArgumentError, "PREPSPLN", "ASPECT RATIO TABLE RESTARTED TOO OFTEN");
      break;
    }
    // The grid of volumes from vmin to v1, evenly spaced in the logarithm.
    const double q = std::pow(v1 / vmin, 1.0 / static_cast<double>(n - 1));
    // A geometric grid: v1 / vmin = 16 with n = 5 gives q = 2 and the volumes 1, 2, 4, 8 and 16
    // times vmin. Both ends are set directly, so rounding in the powers cannot move them.
    volume[1] = vmin;
    volume[static_cast<std::size_t>(n)] = v1;
    for (i64 i = 2; i <= n - 1; ++i) {
      volume[static_cast<std::size_t>(i)] = vmin * std::pow(q, static_cast<double>(i - 1));
      if (volume[static_cast<std::size_t>(i)] > v1) sdebugmes("ANOMALY: TABLE VOLUME ABOVE V1");
    }
    for (i64 i = 1; i < n; ++i) {
      if (volume[static_cast<std::size_t>(i)] > volume[static_cast<std::size_t>(i + 1)]) {
        swarnmes("ANOMALY IN ASP XVALINT ARRAY!");
      }
    }
    y(1) = y1;
    y(n) = asp1;
    bool restarted = false;
    for (i64 i = n - 1; i >= 2; --i) {
      const double vi = volume[static_cast<std::size_t>(i)];
      if (k[pclass::kEnergyOption] == kUserExpression) {
        double sigma = 0.0;
        // An energy that depends on size is evaluated at the radius of the sphere with the same
        // volume.
        tkgsef(k[pclass::kEnergyFunction], sigma, std::cbrt(3.0 * vi / (4.0 * std::numbers::pi)),
               temperature, w);
        shape_energy.interfacial_energy = sigma;
      } else {
        shape_energy.interfacial_energy = s[pstate::kInterfacialEnergy];
      }
      double yi = calaspel(vi, code, bound, 1.0);
      if (yi <= 1.0 && size_independent) {
        vmin = vi;
        y1 = 1.0;
        restarted = true;
        break;
      }
      // The ratio may not rise towards smaller volumes. A value of 4.02 below a neighbour of 4.00
      // is replaced by 3.96, which keeps the table monotonic for the interpolation. It needs y(i +
      // 1), hence the downward loop.
      if (yi > y(i + 1)) {
        sdebugmes("ANOMALY IN ASP YVALINT ARRAY!");
        sdebugmes(concat({"YVALINT = ", real_text(yi), "VS ", real_text(y(i + 1))}));
        yi = 0.99 * y(i + 1);
      }
      x(i) = std::log10(vi / vmin);
      y(i) = yi;
    }
    if (!restarted) break;
  }
  x(1) = 0.0;
  x(n) = std::log10(v1 / vmin);
  // The abscissas are logarithms relative to the final vmin, so the caller must get it back
  // through vn and pass it on as vref.
  vn = vmin;
  k[pclass::kSphericalVolumeLimit] = vmin;
}

namespace {

// Walks the size classes from the largest: every one but the last gets
// the table's value at the volume of R (word 73), every one but the first
// the value at the volume of U (word 74). `value` maps x = log10(V/Vref)
// and the volume to an aspect ratio, given the last value assigned.
template <typename Value>
void assign_from_table(i64 state, double vref, double start, Value value, Ws w) {
  const StateView s(w, state);
  const i64 count = s[pstate::kSizeClassCount];
  double last = start;
  i64 r = s[pstate::kFirstSizeClass];
  for (i64 k = 1; k <= count && r > 0; ++k) {
    const SizeClassView t(w, r);
    if (k < count) {
      const double v = gtptvol1(r, w);
      last = std::max(1.0, value(std::log10(v / vref), v, last, false));
      t[psize::kAspectRatio] = last;
    }
    r = t[psize::kNext];
  }
  // The second pass starts again from the ratio at the largest volume; otherwise the first upper
  // boundary would be compared with the smallest size class.
  last = start;
  r = s[pstate::kFirstSizeClass];
  for (i64 k = 1; k <= count && r > 0; ++k) {
    const SizeClassView t(w, r);
    if (k > 1) {
      const double v = volume_at_upper(r, w);
      last = std::max(1.0, value(std::log10(v / vref), v, last, true));
      t[psize::kUpperAspectRatio] = last;
    }
    r = t[psize::kNext];
  }
}

}  // namespace

void linearin(i64 state, const double* xvalint, const double* yvalint, i64 n, double vref, Ws w) {
  assign_from_table(
      state, vref, yvalint[n - 1],
      [&](double x, double, double last, bool upper) {
        const double a = islinear(x, xvalint, yvalint, n);
        // A rise towards smaller sizes is only reported here and the value is kept, unlike in
        // splineint.
        if (a > last) {
          sdebugmes(upper ? "ANOMALY IN ASR LINEAR INTERPOLATION!" : "ANOMALY IN ASP LINEAR INTERPOLATION!");
        }
        return a;
      },
      w);
}

void splineint(i64 state, const double* xvalint, const double* yvalint, i64 n, double vref,
               Ws w) {
  assign_from_table(
      state, vref, yvalint[n - 1],
      [&](double x, double v, double last, bool upper) {
        // Volumes below the reference lie outside the table, on its spherical side, and get 1
        // without evaluating the spline.
        if (v < vref) return 1.0;
        double a = 0.0, slope = 0.0;
        spline_quadratic_val(n, xvalint, yvalint, x, a, slope);
        // A parabola can overshoot between its points. When the ratio would rise towards smaller
        // sizes, linear interpolation in the same table replaces it.
        if (a > last) {
          sdebugmes(upper ? "ANOMALY IN ASR SPLINE INTERPOLATION!" : "ANOMALY IN ASP SPLINE INTERPOLATION!");
          a = islinear(x, xvalint, yvalint, n);
        }
        return a;
      },
      w);
}

void upintasp(i64 root, i64 state, Ws w) {
  const StateView s(w, state);
  const ClassView k(w, s[pstate::kClass]);
  if (k[pclass::kSiteKind] != 0) return;
  bool table_done = false;
  if (!fixaspec(k.address(), w)) {
    if (k[pclass::kMisfitEnergy] == 0) return;
    // The misfit strain has to be current before any energy is evaluated, by the table or by
    // updtaspa.
    calcstrn(state, w);
    const i64 code = k[pclass::kShape];
    if (code == 0) return;
    // A table pays only when there are size classes between the first and the last. Cuboids have a
    // closed form and go to updtaspa, as do fixed ratios and lists of one or two size classes.
    if (code != kCuboid && s[pstate::kSizeClassCount] > 2) {
      static std::array<double, kTableSize> xvalint{}, yvalint{};
      xvalint.fill(0.0);
      yvalint.fill(0.0);
      shape_energy.interfacial_energy = s[pstate::kInterfacialEnergy];
      double asp1 = 0, aspn = 0, v1 = 0, vn = 0;
      i64 n = 0;
      prepintn(root, state, asp1, aspn, v1, vn, n, w);
      prepspln(root, state, k.address(), code, asp1, aspn, v1, vn, n, yvalint.data(),
               xvalint.data(), w);
      if (needlinr(asp1, aspn)) {
        linearin(state, xvalint.data(), yvalint.data(), n, vn, w);
      } else {
        splineint(state, xvalint.data(), yvalint.data(), n, vn, w);
      }
      table_done = true;
    }
  }
  if (!table_done) updtaspa(root, state, w);
  checkasp(state, w);
  // The mean is taken last, after every size class has its new ratio.
  s[pstate::kMeanAspectRatio] = calcavgp(state, w);
  sdebugmes(concat({"MEAN ASPECT RATIO = ", real_text(s[pstate::kMeanAspectRatio])}));
}

bool usesvasp(i64 root, Ws w) { return is_true(isotherm(root, w)); }

// Tests whether alpha lies on the grid 1, 1.5, 2, ... and gives its 1-based position. For 2.5, m =
// 4 and 1 + 3 / 2 = 2.5, so the position is 4; for 2.4, m = 3 stands for 2.0 and the result is
// false with position 0.
bool savespln(double alpha, i64& position) {
  const i64 m = static_cast<i64>(std::trunc(2.0 * alpha - 1.0));
  if (std::fabs(alpha - (1.0 + static_cast<double>(m - 1) / 2.0)) <= 0.0005) {
    position = m;
    return true;
  }
  position = 0;
  return false;
}

// 1-based number of the interval that holds x, closed below and open above. In the table 1, 2, 4
// the value 2 gives 2, while 4 and anything outside give 0.
i64 lsplnpos(double x, const double* table, i64 count) {
  for (i64 i = 2; i <= count; ++i) {
    if (table[i - 2] <= x && x < table[i - 1]) return i - 1;
  }
  return 0;
}

void gblock() {}

}  // namespace vn
