// The Eulerian alternative to moving size classes: the particle numbers of
// fixed size cells advected along the radius axis with the growth rate as
// velocity, by an implicit step whose face values carry a limited slope.
#include <cmath>
#include <vector>

#include "numerics/lapack.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kUpwind = 1;
constexpr i64 kMinmod = 2;
constexpr i64 kNotImplemented = 3;
constexpr i64 kSuperbee = 4;

// One cell of the class's list: its particle number, velocity and width.
struct Cell {
  i64 size_class;
  double number;
  double velocity;
  double width;
};

double cell_width(i64 size_class, Ws w) {
  const RecordView<CompanionRecord> cell(w, SizeClassView(w, size_class)[psize::kCell]);
  return cell[pgrid::kUpperRadius] - cell[pgrid::kLowerRadius];
}

}  // namespace

void smetp(i64 root, i64 method, Ws w) { condition_of(root, w)[pcond::kSizeClassMode] = method; }

i64 gmetp(i64 root, Ws w) { return condition_of(root, w)[pcond::kSizeClassMode]; }

double cminmod(double a, double b) {
  if (a * b <= 0.0) return 0.0;
  if (std::abs(b) >= std::abs(a)) return a;
  if (std::abs(a) > std::abs(b)) return b;
  write_list(output_unit(), {"ERROR IN CMINMOD"});
  return 0.0;
}

double cmaxmod(double a, double b) {
  if (a * b <= 0.0) return 0.0;
  if (std::abs(a) >= std::abs(b)) return a;
  if (std::abs(b) > std::abs(a)) return b;
  write_list(output_unit(), {"ERROR IN CMAXMOD"});
  return 0.0;
}

void callim(i64 root, i64 /*unused*/, double& slope, double u_before, double u, double u_after,
            double width_before, double width, double width_after, Ws w) {
  const double s1 = (u - u_before) / (0.5 * (width_before + width));
  const double s2 = (u_after - u) / (0.5 * (width + width_after));
  switch (gmetp(root, w)) {
    case kUpwind: slope = 0.0; break;
    case kMinmod: slope = cminmod(s1, s2); break;
    case kNotImplemented: write_list(output_unit(), {"ERROR IN CALLIM, METHOD NOT IMPLEMENTED"}); break;
    case kSuperbee: slope = cmaxmod(cminmod(s2, 2.0 * s1), cminmod(2.0 * s2, s1)); break;
    default: break;
  }
}

void dtsel(i64 /*unused*/, i64 state, double& dt, i64 /*unused*/, Ws w) {
  const StateView s(w, state);
  const i64 first = s[pstate::kFirstSizeClass];
  double narrowest = HUGE_VAL;
  if (first > 0) {
    for (const i64 c : chain<CompanionRecord>(w, SizeClassView(w, first)[psize::kCell])) {
      const RecordView<CompanionRecord> cell(w, c);
      narrowest = std::min(narrowest, cell[pgrid::kUpperRadius] - cell[pgrid::kLowerRadius]);
    }
  }
  double fastest = 0.0;
  for (const i64 k : chain<SizeClass>(w, first)) {
    fastest = std::max(fastest, std::abs(double(SizeClassView(w, k)[psize::kRate])));
  }
  // Nothing moves without a velocity: a step of 0 leaves the numbers.
  dt = fastest > 0.0 && std::isfinite(narrowest) ? narrowest / fastest : 0.0;
  write_list(output_unit(), {"DT,V=", dt, fastest});
  s[pstate::kAdvectionStep] = dt;
}

void caldis(i64 root, i64 state, i64 n, i64 /*unused*/, i64 /*unused*/, Ws w) {
  std::vector<Cell> cells;
  for (const i64 k : chain<SizeClass>(w, StateView(w, state)[pstate::kFirstSizeClass])) {
    if (static_cast<i64>(cells.size()) == n) break;
    const SizeClassView v(w, k);
    cells.push_back({k, v[psize::kParticles], v[psize::kRate], cell_width(k, w)});
  }
  n = static_cast<i64>(cells.size());
  double dt = 0.0;
  dtsel(0, state, dt, 0, w);
  // A single cell has no neighbour to exchange with.
  if (n < 2) return;

  // Cells 1 .. n as in the list; A column-major.
  const auto N = [&](i64 i) { return cells[static_cast<std::size_t>(i - 1)].number; };
  const auto V = [&](i64 i) { return cells[static_cast<std::size_t>(i - 1)].velocity; };
  const auto D = [&](i64 i) { return cells[static_cast<std::size_t>(i - 1)].width; };
  const auto c = [&](i64 i) { return dt / D(i); };
  std::vector<double> a(static_cast<std::size_t>(n * n), 0.0);
  const auto A = [&](i64 i, i64 j) -> double& { return a[static_cast<std::size_t>((j - 1) * n + (i - 1))]; };
  std::vector<double> f(static_cast<std::size_t>(n));
  for (i64 i = 1; i <= n; ++i) f[static_cast<std::size_t>(i - 1)] = N(i);
  const auto F = [&](i64 i) -> double& { return f[static_cast<std::size_t>(i - 1)]; };

  std::vector<double> sigma(static_cast<std::size_t>(n));
  for (i64 i = 1; i <= n; ++i) {
    const i64 before = i == 1 ? 1 : i - 1;
    const i64 after = i == n ? n : i + 1;
    double slope = 0.0;
    callim(root, 0, slope, N(before), N(i), N(after), D(before), D(i), D(after), w);
    sigma[static_cast<std::size_t>(i - 1)] = slope;
  }
  const auto S = [&](i64 i) { return sigma[static_cast<std::size_t>(i - 1)]; };

  // First row.
  if (V(1) > 0.0) {
    A(1, 1) = 1.0 + 0.5 * c(1) * (V(1) - V(2));
    F(1) += 0.5 * (V(1) - V(2)) * (S(1) * dt + c(1) * N(1));
  } else {
    A(1, 1) = 1.0 - 0.5 * c(1) * V(1);
    A(1, 2) = 0.5 * c(1) * V(2);
    F(1) += 0.5 * c(1) * (S(2) * D(2) * V(2) + S(1) * D(1) * V(1) + (V(1) - V(2)) * N(2));
  }
  // Inner rows by the directions of the faces' velocities.
  for (i64 i = 2; i <= n - 1; ++i) {
    const double wi = V(i);
    const double wn = V(i + 1);
    const double ci = c(i);
    if (wn > 0.0 && wi > 0.0) {
      A(i, i - 1) = -0.5 * ci * wi;
      A(i, i) = 1.0 + 0.5 * ci * wn;
      F(i) += 0.5 * ci * (wi * (N(i - 1) + S(i - 1) * D(i - 1)) - wn * (N(i) + S(i) * D(i)));
    } else if (wn > 0.0) {
      A(i, i) = 1.0 + 0.5 * ci * (wn - wi);
      F(i) += -0.5 * ((wi + wn) * S(i) * dt + (wn - wi) * ci * N(i));
    } else if (wi > 0.0) {
      A(i, i - 1) = -0.5 * ci * wi;
      A(i, i) = 1.0;
      A(i, i + 1) = 0.5 * ci * wn;
      F(i) += 0.5 * ci * (wn * (S(i + 1) * D(i + 1) - N(i + 1)) + wi * (S(i - 1) * D(i - 1) + N(i - 1)));
    } else {
      A(i, i) = 1.0 - 0.5 * ci * wi;
      A(i, i + 1) = 0.5 * ci * wn;
      F(i) += 0.5 * ci * (wn * (S(i + 1) * D(i + 1) - N(i + 1)) + wi * (N(i) - S(i) * D(i)));
    }
  }
  // The last cell keeps its number.
  for (i64 j = 1; j <= n; ++j) A(n, j) = 0.0;
  A(n, n) = 1.0;
  F(n) = N(n);

  const int order = static_cast<int>(n);
  const int one = 1;
  int info = 0;
  std::vector<int> pivots(static_cast<std::size_t>(n));
  dgesv_(&order, &one, a.data(), &order, pivots.data(), f.data(), &order, &info);
  for (i64 i = 1; i <= n; ++i) SizeClassView(w, cells[static_cast<std::size_t>(i - 1)].size_class)[psize::kParticles] = F(i);
}

}  // namespace vn
