// Misfit strain energy of precipitates in a cubic matrix: energy factors in
// closed form, the inclusion tensor D by Lebedev integration of the
// matrix's Green's function, the Eshelby tensor, stress and energy, the run
// set-up of every class, and the energies of a superellipsoid.
#include "precipitation/core/misfit_strain_energy.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/shape.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "precipitation/numerics/lebedev_rules.hpp"
#include "support/record_chain.hpp"

namespace vn {

// Working copy of the elastic constants that the formulas below read. It is zero until
// load_elastic_constants or setecon fills it, and omega divides by c44, so one of them has to run
// before anything is integrated.
ElastconBlock elastcon;
StrainBlock strain;
ElastfacBlock elastfac;
ShapeEnergyBlock shape_energy;
ParticleBlock particle;
// Hands the component to the integrand, since a quadrature passes directions only. Each component
// must be finished before the indices are changed for the next.
IndexijBlock indexij;

namespace {

constexpr i64 kNeedle = 1;
constexpr i64 kPlate = 2;
// The Lebedev rule that D is integrated with (5810 points, degree 131).
constexpr i64 kInclusionRule = 65;
// The volume at which a class's D is computed: D depends on the shape only.
constexpr double kReferenceVolume = 1e-26;

// Indices count from 1 and the first runs fastest: (2,1,1,1) is position 1 and (3,3,3,3) is 2 + 6
// + 18 + 54 = 80. The range is not checked.
std::size_t at(i64 i, i64 j, i64 k, i64 l) {
  return static_cast<std::size_t>((i - 1) + 3 * (j - 1) + 9 * (k - 1) + 27 * (l - 1));
}
std::size_t at(i64 i, i64 j) { return static_cast<std::size_t>((i - 1) + 3 * (j - 1)); }

// D(i,j,k,l) and its three index-symmetric places.
void put_symmetric(Tensor4& d, i64 i, i64 j, i64 k, i64 l, double v) {
  // Values are assigned, not added, so it does no harm that the places coincide when i = j or k =
  // l. D(k,l,i,j) is not filled here: it is a component of its own.
  d[at(i, j, k, l)] = v;
  d[at(j, i, k, l)] = v;
  d[at(i, j, l, k)] = v;
  d[at(j, i, l, k)] = v;
}

// Calls f(s, i, j, k, l) for every independent component in its order.
template <typename F>
void for_each_independent(F f) {
  // The order fixes where a component lies in the class record: 11 with 11, 22, 33 gives 1 to 3,
  // then 1212 is 4, 1313 is 5, 2211 to 2233 are 6 to 8, 2323 is 9 and 3311 to 3333 are 10 to 12.
  // calsehd writes and getsehd reads by this number, so a changed order would misread stored
  // tensors.
  i64 s = 0;
  for (i64 i = 1; i <= 3; ++i) {
    for (i64 j = i; j <= 3; ++j) {
      for (i64 k = 1; k <= 3; ++k) {
        for (i64 l = k; l <= 3; ++l) {
          if (ispivotl(i, j, k, l)) f(++s, i, j, k, l);
        }
      }
    }
  }
}

// The elastic factor of the given shape constants c1, c2.
double energy_factor(double c1, double c2) {
  const double a = elastcon.c11, b = elastcon.c12, c = elastcon.c44;
  const double k = a + 2.0 * b;
  // The deviation from isotropy. With h = 0 both shape terms vanish, and as a - b = 2c the factor
  // becomes 2k/a whatever c1 and c2 are.
  const double h = a - b - 2.0 * c;
  const double g = a + b + 2.0 * c;
  return k / (2.0 * c) *
         (2.0 * (a - b) / a - 12.0 * (k / a) * h * c1 / g -
          54.0 * (k / a) * h * h * c2 / (g * (k + 4.0 * c)));
}

}  // namespace

void load_elastic_constants(i64 time_record, Ws w) {
  const TimeView t(w, time_record);
  elastcon.c11 = t[ptime::kElasticC11];
  elastcon.c12 = t[ptime::kElasticC12];
  elastcon.c44 = t[ptime::kElasticC44];
}

// The azimuth phi comes before the polar angle theta here, while dsurfel2 takes them the other way
// round.
double unitvect(i64 component, double phi, double theta) {
  switch (component) {
    case 1: return std::sin(theta) * std::cos(phi);
    case 2: return std::sin(theta) * std::sin(phi);
    case 3: return std::cos(theta);
    default: return 0.0;
  }
}

// The determinant of the cubic matrix's elastic equations for direction n, divided by c44 squared.
// Along a cube axis the products of the squares vanish and c11 is left; in an isotropic matrix xi
// = 0 and it is c11 in every direction.
double calcdn(double phi, double theta) {
  const double c11 = elastcon.c11, c12 = elastcon.c12, c44 = elastcon.c44;
  const double xi = (c11 - c12 - 2.0 * c44) / c44;
  const double n1 = unitvect(1, phi, theta), n2 = unitvect(2, phi, theta), n3 = unitvect(3, phi, theta);
  const double q1 = n1 * n1, q2 = n2 * n2, q3 = n3 * n3;
  return c11 + xi * (c11 + c12) * (q1 * q2 + q2 * q3 + q3 * q1) +
         xi * xi * (c11 + 2.0 * c12 + c44) * q1 * q2 * q3;
}

void getindex(i64 i, i64 j, i64& first, i64& second) {
  if (i == j) {
    first = i == 1 ? 2 : 1;
    second = i == 3 ? 2 : 3;
  } else {
    // The indices 1, 2 and 3 add up to 6, so i = 1 and j = 3 leave 2.
    first = second = 6 - i - j;
  }
}

// Element (i, j) of the inverse of the matrix's elastic equations for direction n, as cofactor
// over determinant. For i = j = 1 it gives 1/c11 with n along axis 1, and c11/(c44 c11) = 1/c44
// with n along axis 2.
double omega(i64 i, i64 j, double phi, double theta) {
  const double c11 = elastcon.c11, c12 = elastcon.c12, c44 = elastcon.c44;
  const double xi = (c11 - c12 - 2.0 * c44) / c44;
  i64 a = 0, b = 0;
  getindex(i, j, a, b);
  double n = 0.0;
  if (i == j) {
    const double na = unitvect(a, phi, theta), nb = unitvect(b, phi, theta);
    n = c44 + (c11 - c44) * (na * na + nb * nb) + xi * (c11 + c12) * na * na * nb * nb;
  } else {
    const double nm = unitvect(a, phi, theta);
    n = -(c12 + c44) * (1.0 + xi * nm * nm) * unitvect(i, phi, theta) * unitvect(j, phi, theta);
  }
  return n / (c44 * calcdn(phi, theta));
}

double betacube(double phi, double theta) {
  const double n1 = unitvect(1, phi, theta), n2 = unitvect(2, phi, theta), n3 = unitvect(3, phi, theta);
  // Scaling all three semi-axes by f scales the result by f cubed, which cancels against the
  // product a1 a2 a3 in front of the integral. D therefore depends on the shape and not on the
  // size.
  const double b2 = ellisoid.a1 * ellisoid.a1 * n1 * n1 + ellisoid.a2 * ellisoid.a2 * n2 * n2 +
                    ellisoid.a3 * ellisoid.a3 * n3 * n3;
  return b2 * std::sqrt(b2);
}

double dsurfel2(double theta, double phi) {
  return omega(indexij.i, indexij.j, phi, theta) * unitvect(indexij.k, phi, theta) *
         unitvect(indexij.l, phi, theta) / betacube(phi, theta);
}

// A function of phi alone, as the inner quadrature of caehelbd needs it; theta must already be in
// shape_angle.
double dsurfell(double phi) { return dsurfel2(shape_angle.theta, phi) * std::sin(shape_angle.theta); }

double caehelb4() {
  const i64 n = order_table(kInclusionRule);
  // Kept between calls so that the buffers are not allocated anew for each component; the points
  // and weights are still refilled every time.
  static std::vector<double> x, y, z, wt;
  const auto size = static_cast<std::size_t>(n);
  x.resize(size);
  y.resize(size);
  z.resize(size);
  wt.resize(size);
  ld_by_order(n, x.data(), y.data(), z.data(), wt.data());
  double sum = 0.0;
  for (std::size_t p = 0; p < size; ++p) {
    double t = 0.0, polar = 0.0;
    // t receives the azimuth and polar the angle from axis 3, hence their order in the call of
    // dsurfel2.
    xyz_to_tp2(x[p], y[p], z[p], t, polar);
    sum += wt[p] * dsurfel2(polar, t);
  }
  // There is no division by 4 pi as in caehelbd, because the weights of a Lebedev rule already
  // average over the sphere.
  return -ellisoid.a1 * ellisoid.a2 * ellisoid.a3 * sum;
}

double caehelbd() {
  // Composite Simpson over theta in [0, pi] with step pi/1000.
  constexpr int kIntervals = 1000;
  constexpr double h = std::numbers::pi / kIntervals;
  double sum = 0.0;
  for (int k = 0; k <= kIntervals; ++k) {
    // Must be set before the inner integral, whose integrand dsurfell reads theta from here.
    shape_angle.theta = k * h;
    const double inner = calintgr(0.0, 2.0 * std::numbers::pi, dsurfell);
    // Simpson weights 1, 4, 2, ..., 4, 1 times h/3; the pattern needs an even number of intervals.
    const double weight = (k == 0 || k == kIntervals) ? h / 3.0 : (k % 2 == 1 ? 4.0 * h / 3.0 : 2.0 * h / 3.0);
    sum += weight * inner;
  }
  return -ellisoid.a1 * ellisoid.a2 * ellisoid.a3 / (4.0 * std::numbers::pi) * sum;
}

bool ispivotl(i64 i, i64 j, i64 k, i64 l) {
  return (i == j && k == l) || (i == k && j == l) || (i == l && j == k);
}

// Found by walking the components in order, so only the form with i <= j and k <= l is recognised:
// (1,2,1,2) gives 4, but (2,1,1,2) gives 0.
i64 getsindx(i64 i, i64 j, i64 k, i64 l) {
  i64 found = 0;
  for_each_independent([&](i64 s, i64 a, i64 b, i64 c, i64 d) {
    if (a == i && b == j && c == k && d == l) found = s;
  });
  return found;
}

double cubelasc(i64 i, i64 j, i64 k, i64 l) {
  auto inside = [](i64 v) { return v >= 1 && v <= 3; };
  if (!inside(i) || !inside(j) || !inside(k) || !inside(l)) return 0.0;
  if (i == j && j == k && k == l) return elastcon.c11;
  if (i == j && k == l && i != k) return elastcon.c12;
  // Both index orders count, so the shear constant enters twice in a sum over all k and l.
  if (i != j && ((i == k && j == l) || (i == l && j == k))) return elastcon.c44;
  return 0.0;
}

double deltafun(i64 i, i64 j) { return i == j ? 1.0 : 0.0; }

// Integrates the twelve components for the class's shape and stores them in its record, from where
// getsehd rebuilds the full tensor without integrating. The elastic constants must be loaded
// first. Classes without misfit energy are skipped and keep what their record holds.
void calsehd(i64 class_record, Ws w) {
  const ClassView k(w, class_record);
  if (k[pclass::kMisfitEnergy] == 0) return;
  // The shape block is set up before the loop because caehelb4 takes the semi-axes from it.
  ellisoid.code = k[pclass::kShape];
  const double alpha = fixaspec(class_record, w) ? double(k[pclass::kAspectRatio]) : 1.0;
  setpshp(alpha, kReferenceVolume);
  for_each_independent([&](i64 s, i64 i, i64 j, i64 kk, i64 l) {
    indexij.i = i;
    indexij.j = j;
    indexij.k = kk;
    indexij.l = l;
    k[nth(pclass::kInclusionTensor, s)] = caehelb4();
  });
}

void getsehd(i64 class_record, Tensor4& d, Ws w) {
  const ClassView k(w, class_record);
  d.fill(0.0);
  for_each_independent([&](i64 s, i64 i, i64 j, i64 kk, i64 l) {
    put_symmetric(d, i, j, kk, l, k[nth(pclass::kInclusionTensor, s)]);
  });
}

// Integrates D for whatever shape ellisoid holds at the moment, without reading or writing a class
// record.
void geteheld(Tensor4& d) {
  d.fill(0.0);
  for_each_independent([&](i64, i64 i, i64 j, i64 k, i64 l) {
    indexij.i = i;
    indexij.j = j;
    indexij.k = k;
    indexij.l = l;
    put_symmetric(d, i, j, k, l, caehelb4());
  });
}

// S(i,j,k,l) is -1/2 C(n,m,k,l) (D(i,m,n,j) + D(j,m,n,i)), summed over m and n. The two D terms
// make S symmetric in i and j. D and the constants in elastcon must belong to the same matrix.
void calceshs(const Tensor4& d, Tensor4& s) {
  for (i64 i = 1; i <= 3; ++i)
    for (i64 j = 1; j <= 3; ++j)
      for (i64 k = 1; k <= 3; ++k)
        for (i64 l = 1; l <= 3; ++l) {
          double sum = 0.0;
          for (i64 m = 1; m <= 3; ++m)
            for (i64 n = 1; n <= 3; ++n)
              sum += cubelasc(n, m, k, l) * (d[at(i, m, n, j)] + d[at(j, m, n, i)]);
          s[at(i, j, k, l)] = -0.5 * sum;
        }
}

// The strain in the inclusion is S eps, of which eps itself is free of stress; Hooke's law is
// applied to the difference.
void calestr(const Tensor2& eps, const Tensor4& s, Tensor2& sigma) {
  Tensor2 e{};
  for (i64 i = 1; i <= 3; ++i)
    for (i64 j = 1; j <= 3; ++j) {
      double sum = 0.0;
      for (i64 k = 1; k <= 3; ++k)
        for (i64 l = 1; l <= 3; ++l) sum += s[at(i, j, k, l)] * eps[at(k, l)];
      e[at(i, j)] = sum - eps[at(i, j)];
    }
  // A second pass, because each stress component may draw on all of e, which has to be complete
  // first.
  for (i64 i = 1; i <= 3; ++i)
    for (i64 j = 1; j <= 3; ++j) {
      double sum = 0.0;
      for (i64 k = 1; k <= 3; ++k)
        for (i64 l = 1; l <= 3; ++l) sum += cubelasc(i, j, k, l) * e[at(k, l)];
      sigma[at(i, j)] = sum;
    }
}

double elaseng(const Tensor2& sigma, const Tensor2& eps) {
  double sum = 0.0;
  // All nine places are summed, so each shear pair counts twice, as the full contraction requires.
  // The stress opposes the misfit, and the minus sign makes the energy positive.
  for (std::size_t q = 0; q < 9; ++q) sum += sigma[q] * eps[q];
  return -0.5 * sum;
}

Tensor2 misfit_tensor() {
  Tensor2 eps{};
  for (std::size_t q = 0; q < 9; ++q) eps[q] = strain.tensor[q];
  return eps;
}

double elastsph() { return energy_factor(1.0 / 15.0, 1.0 / 105.0); }
double elastcub() { return energy_factor(0.006931, 0.000959); }

void calefac() {
  elastfac.sphere = elastsph();
  elastfac.cube = elastcub();
}

// Fills the strain block from one of two sources: the six strains given in the class record, or an
// equal strain on the diagonal from the molar volumes. Without misfit energy the tensor is left at
// zero.
void steigstn(i64 state, Ws w) {
  const StateView s(w, state);
  const ClassView k(w, s[pstate::kClass]);
  strain.tensor.fill(0.0);
  if (k[pclass::kMisfitEnergy] == 0) return;
  auto put = [](i64 i, i64 j, double v) {
    strain.tensor[at(i, j)] = v;
    strain.tensor[at(j, i)] = v;
  };
  if (k[pclass::kMisfitTensor] == 1) {
    put(1, 1, k[nth(pclass::kMisfitStrain, 1)]);
    put(2, 2, k[nth(pclass::kMisfitStrain, 2)]);
    put(3, 3, k[nth(pclass::kMisfitStrain, 3)]);
    // The stored order is 11, 22, 33, 12, 13, 23; put also writes the mirrored place of each shear
    // strain.
    put(1, 2, k[nth(pclass::kMisfitStrain, 4)]);
    put(1, 3, k[nth(pclass::kMisfitStrain, 5)]);
    put(2, 3, k[nth(pclass::kMisfitStrain, 6)]);
    return;
  }
  // Cube roots turn volumes into lengths: a precipitate volume 1.030301 times the matrix's gives a
  // delta of 0.01.
  const double vp = std::cbrt(double(s[pstate::kMolarVolume]));
  const double vm = std::cbrt(double(TimeView(w, s[pstate::kTimeRecord])[ptime::kMatrixVolume]));
  const double delta = (vp - vm) / vm;
  strain.delta = delta;
  put(1, 1, delta);
  put(2, 2, delta);
  put(3, 3, delta);
  k[pclass::kLinearMisfit] = delta;
}

// For any other site kind the strain block stays as the previous call left it.
void calcstrn(i64 state, Ws w) {
  const ClassView k(w, StateView(w, state)[pstate::kClass]);
  if (k[pclass::kSiteKind] == 0) steigstn(state, w);
}

void setshpf(i64 root, Ws w) {
  // Comes first, since both the D components and the closed-form factors are computed from these
  // constants.
  load_elastic_constants(RootView(w, root)[proot::kStartTime], w);
  i64 left = getnsize(root, w);
  for (const i64 c : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    if (left-- <= 0) break;
    calsehd(c, w);
  }
  calefac();
}

// Replaces the constants with fixed values and writes them to the start time record too, so that a
// later load from that record gives the same ones. The factors are renewed, the stored D
// components are not.
void setecon(i64 root, Ws w) {
  elastcon.c11 = 1.082e11;
  elastcon.c12 = 6.13e10;
  elastcon.c44 = 2.85e10;
  const TimeView t(w, RootView(w, root)[proot::kStartTime]);
  t[ptime::kElasticC11] = elastcon.c11;
  t[ptime::kElasticC12] = elastcon.c12;
  t[ptime::kElasticC44] = elastcon.c44;
  calefac();
}

void setestn2() {
  strain.tensor.fill(0.0);
  strain.tensor[at(1, 1)] = 0.0057;
  strain.tensor[at(2, 2)] = 0.0057;
  strain.tensor[at(3, 3)] = -0.077;
}

void setestn() {
  for (i64 i = 1; i <= 3; ++i) strain.tensor[at(i, i)] = strain.delta;
  setestn2();
}

// Maps the exponent to 1 for a sphere (p = 2) and towards the square root of 2 for a cube (p
// growing without limit). getpval is the inverse: eta = 1 gives log 4 / log 2 = 2, and eta must
// stay below the square root of 2.
double geteta(double p) { return std::sqrt(2.0) * std::pow(2.0, -1.0 / p); }
double getpval(double eta) { return std::log(4.0) / (std::log(2.0) - 2.0 * std::log(eta)); }

double celasfac(double p) {
  const double eta = geteta(p);
  // Reached at p of about 28. The line below arrives at the cube's factor at 1.38 as well, so
  // there is no jump; at eta = 1 it gives the sphere's. calefac must have run before.
  if (eta >= 1.38) return elastfac.cube;
  return elastfac.sphere + (elastfac.cube - elastfac.sphere) * (eta - 1.0) / 0.38;
}

double celaseng(double v, double p, double delta) {
  return celasfac(p) * elastcon.c44 * delta * delta * v;
}

double cintfeng(double v, double p, double sigma) {
  const double a = getrsize(v, p);
  // sspharea takes no arguments, so the exponent and half width are put into ssphere before it is
  // called, and they stay there afterwards.
  ssphere.exponent = p;
  ssphere.half_width = a;
  return 8.0 * a * a * sspharea() * sigma;
}

double callfeng(double v, double p, double delta, double sigma) {
  return cintfeng(v, p, sigma) + celaseng(v, p, delta);
}

}  // namespace vn
