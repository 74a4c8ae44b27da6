// Paraequilibrium at a moving phase interface.
#include "diffusion/homogenization/paraequilibrium.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/amount_limits.hpp"
#include "diffusion/homogenization/iterative_solvers.hpp"
#include "diffusion/homogenization/potentials_and_mobilities.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

void say(std::string_view text) { logtofileandfirelogevent(output_unit(), list_directed({text})); }

// The number tells the place of the failure: 6 and 7 are the first evaluation, 8 and 9 a Jacobian
// column, 10 the linear solve and 11 to 16 the line search, where the first of two codes means the
// lower side.
void failed(i64 step) { say(concat({"ERROR EVALUATING PARAEQUILIBRIUM ", std::to_string(step)})); }

using Vec = std::vector<double>;

Vec zeros(i64 count) { return Vec(static_cast<std::size_t>(count > 0 ? count : 0), 0.0); }

// What one look-up gives.
struct PointValues {
  // Per-phase arrays hold n values for pair 0, then n for pair 1 and so on, so element k of pair p
  // is at p * n + k. The buffers are sized once and overwritten by each look-up.
  Vec mu, mobility, fractions, phase_x, phase_u, derivatives, dmu, heats, molar_volume;
  void size(i64 n, i64 m) {
    const i64 o = n * m;
    for (Vec* v : {&mu, &dmu}) v->assign(static_cast<std::size_t>(n), 0.0);
    for (Vec* v : {&mobility, &phase_x, &phase_u, &heats})
      v->assign(static_cast<std::size_t>(o), 0.0);
    fractions.assign(static_cast<std::size_t>(m), 0.0);
    derivatives.assign(static_cast<std::size_t>(n * o + m), 0.0);
    molar_volume.assign(static_cast<std::size_t>(1 + 2 * m + o), 0.0);
  }
};

// The solver's working state; `evaluations` counts the look-ups so that
// the temperature failure hits the first one.
struct Solver {
  // The setup is held by reference and must outlive the solver. The three points are copies,
  // because look_up takes them as modifiable and the setup is const.
  const ParaequilibriumSetup& s;
  ParaequilibriumPoint interface, lower, upper;
  i64 ni = 0;
  std::vector<i64> interstitials;  // element indices (0-based)
  PointValues lo, up;
  Vec u_lo, u_up, x_side, r;
  i64 evaluations = 0;

  // One unknown per interstitial element plus one for the substitutional split, hence the ni + 1
  // residuals. The list keeps element order, which fixes the order of the unknowns.
  explicit Solver(const ParaequilibriumSetup& setup)
      : s(setup), interface(setup.interface), lower(setup.lower), upper(setup.upper) {
    for (i64 k = 0; k < s.n; ++k) {
      if (s.substitutional[k] != 1) interstitials.push_back(k);
    }
    ni = static_cast<i64>(interstitials.size());
    lo.size(s.n, s.m);
    up.size(s.n, s.m);
    u_lo = zeros(s.n);
    u_up = zeros(s.n);
    x_side = zeros(s.n);
    r = zeros(ni + 1);
  }

  // One look-up at the mole fractions x; false on failure (the look-up
  // has written its message).
  bool look_up(ParaequilibriumPoint& at, const double* x, PointValues& v) {
    i64 error = 0;
    // The count rises even when the temperature failure is reported, and the short circuit means
    // the flag is looked at only on the first call.
    if (evaluations++ == 0 && s.temperature_failed) return false;
    mrxmurmob2(s.n, s.m, at.grid_point, s.mode_word, at.branch, s.mole_fraction_basis, error, x,
               v.mu.data(), v.mobility.data(), v.fractions.data(), v.phase_x.data(),
               v.phase_u.data(), v.derivatives.data(), s.substitutional, s.included, s.kinds,
               at.region, s.t, s.thermal, v.dmu.data(), v.heats.data(), s.substitutional_floor,
               v.molar_volume.data(), s.keep_frame, s.rova3, s.scratch, s.rez, s.iw);
    return error == 0;
  }

  // Both sides at the variables (y per element, z): 0 on success, 1 when
  // the lower side failed, 2 when the upper one did. Fills r.
  i64 sides(const double* x, const double* y, double z) {
    // y is the share of an interstitial element that lies on the lower side and z the same share
    // for the substitutional elements together. The total composition x stays fixed while these
    // shares vary.
    mrxparacalc_4(s.n, s.substitutional, x, y, z, u_lo.data(), u_up.data());
    mrxnn2x(1, s.n, u_lo.data(), x_side.data());
    if (!look_up(lower, x_side.data(), lo)) return 1;
    // x_side can be used again because the lower look-up is finished; its results are kept in lo.
    mrxnn2x(1, s.n, u_up.data(), x_side.data());
    if (!look_up(upper, x_side.data(), up)) return 2;
    // Substitutional elements keep their proportions across the interface, so they give one joint
    // condition, the u-weighted sum of their potential differences, instead of one each. Their
    // u-fractions are equal on both sides, so taking u_lo loses nothing.
    double sum = 0.0;
    for (i64 k = 0; k < s.n; ++k) {
      if (s.substitutional[k] == 1) sum += u_lo[k] * (lo.mu[k] - up.mu[k]);
    }
    for (i64 i = 0; i < ni; ++i) {
      const i64 k = interstitials[static_cast<std::size_t>(i)];
      // Each interstitial must have equal potentials on the two sides, so its residual is the
      // plain difference.
      r[static_cast<std::size_t>(i)] = lo.mu[k] - up.mu[k];
    }
    r[static_cast<std::size_t>(ni)] = sum;
    return 0;
  }

  double squares() const {
    double f = 0.0;
    for (const double v : r) f += v * v;
    return f;
  }

  // Variables (y of the interstitials in element order, then z) to the
  // per-element y array and z.
  void unpack(const Vec& v, Vec& y, double& z) const {
    // Only the interstitial entries of y are written; mrxparacalc_4 does not read the
    // substitutional ones.
    for (i64 i = 0; i < ni; ++i) {
      y[static_cast<std::size_t>(interstitials[static_cast<std::size_t>(i)])] =
          v[static_cast<std::size_t>(i)];
    }
    z = v[static_cast<std::size_t>(ni)];
  }

  // Evaluates at v, reporting the lower or upper failure code.
  bool at(const double* x, const Vec& v, Vec& y, i64 lower_code, i64 upper_code, i64& error) {
    // A successful call leaves u_lo, u_up, lo, up and r all belonging to v. A later trial
    // overwrites them, so whoever needs the values of an accepted point must evaluate it last.
    double z = 0.0;
    unpack(v, y, z);
    const i64 which = sides(x, y.data(), z);
    if (which == 0) return true;
    error = 1;
    failed(which == 1 ? lower_code : upper_code);
    return false;
  }
};

bool lower_only(const ParaequilibriumSetup& s, i64 p) {
  return s.on_lower[p] == 1 && s.on_upper[p] != 1;
}
bool upper_only(const ParaequilibriumSetup& s, i64 p) {
  return s.on_upper[p] == 1 && s.on_lower[p] != 1;
}
bool shared(const ParaequilibriumSetup& s, i64 p) {
  return s.on_upper[p] == 1 && s.on_lower[p] == 1;
}

// The combined per-phase values of the two sides.
void combine(const ParaequilibriumSetup& s, const Vec& a, const Vec& b, Vec& out) {
  // A pair on one side only takes that side's values, a shared one the mean of both. A pair on
  // neither side stays zero, because out is cleared first.
  const i64 n = s.n;
  out.assign(static_cast<std::size_t>(n * s.m), 0.0);
  for (i64 p = 0; p < s.m; ++p) {
    for (i64 k = 0; k < n; ++k) {
      const auto at = static_cast<std::size_t>(p * n + k);
      if (lower_only(s, p)) {
        out[at] = a[at];
      } else if (upper_only(s, p)) {
        out[at] = b[at];
      } else if (shared(s, p)) {
        out[at] = 0.5 * (a[at] + b[at]);
      }
    }
  }
}

// The paraequilibrium's QMR solve of J d = -r on a dense pattern.
bool solve_dense(i64 size, const Vec& jacobian, const Vec& r, Vec& d, double tol) {
  std::vector<i64> columns(static_cast<std::size_t>(size + 1));
  std::vector<i64> rows(static_cast<std::size_t>(size * size));
  // Dense matrix in compressed column form with indices from 1: for size 3 the columns start at 1,
  // 4, 7 and 10 and each lists rows 1, 2, 3. The values must therefore be stored column by column.
  for (i64 c = 0; c <= size; ++c) columns[static_cast<std::size_t>(c)] = 1 + c * size;
  for (i64 c = 0; c < size; ++c) {
    for (i64 i = 0; i < size; ++i) rows[static_cast<std::size_t>(c * size + i)] = i + 1;
  }
  Vec b(static_cast<std::size_t>(size));
  for (i64 i = 0; i < size; ++i) b[static_cast<std::size_t>(i)] = -r[static_cast<std::size_t>(i)];
  std::vector<Vec> w(16, zeros(size));
  // The solution starts from zero, so nothing of the previous Newton step is carried into this
  // solve.
  d.assign(static_cast<std::size_t>(size), 0.0);
  i64 error = 0;
  double residual = 0.0;
  mrxqmr(columns.data(), rows.data(), jacobian.data(), size, 1, error, tol, residual, b.data(),
         d.data(), w[0].data(), w[1].data(), w[2].data(), w[3].data(), w[4].data(), w[5].data(),
         w[6].data(), w[7].data(), w[8].data(), w[9].data(), w[10].data(), w[11].data(),
         w[12].data(), w[13].data(), w[14].data(), w[15].data(), false);
  return error == 0;
}

}  // namespace

// The starting shares come from the phase amounts found at the interface composition. An element
// with 0.03 in lower phases and 0.01 in upper ones gets y = 0.03 / 0.04 = 0.75; phases on both
// sides are split in halves.
void mrxparacalc_2(i64 n, i64 m, const i64* substitutional, const i64* on_lower,
                   const i64* on_upper, const double* f0, const double* x0, double* y, double& z) {
  double s_lo = 0.0, s_up = 0.0;
  for (i64 k = 0; k < n; ++k) {
    double lo = 0.0, up = 0.0;
    for (i64 p = 0; p < m; ++p) {
      const double amount = f0[p] * x0[p * n + k];
      const bool l = on_lower[p] == 1, u = on_upper[p] == 1;
      if (l && u) {
        lo += 0.5 * amount;
        up += 0.5 * amount;
      } else if (l) {
        lo += amount;
      } else if (u) {
        up += amount;
      }
    }
    if (substitutional[k] == 1) {
      s_lo += lo;
      s_up += up;
      y[k] = 0.0;
    } else {
      // Without any amount the share is undefined, so 0.5 puts the start in the middle of the
      // range.
      y[k] = lo + up > 0.0 ? lo / (lo + up) : 0.5;
    }
  }
  z = s_lo + s_up > 0.0 ? s_lo / (s_lo + s_up) : 0.5;
}

void mrxparacalc_4(i64 n, const i64* substitutional, const double* x, const double* y, double z,
                   double* u_lower, double* u_upper) {
  double s = 0.0;
  for (i64 k = 0; k < n; ++k) {
    if (substitutional[k] == 1) s += x[k];
  }
  for (i64 k = 0; k < n; ++k) {
    if (substitutional[k] == 1) {
      // Dividing by the substitutional sum gives u-fractions, and both sides get the same value:
      // these elements do not redistribute.
      u_lower[k] = u_upper[k] = x[k] / s;
    } else {
      // With x = 0.02, s = 0.98, y = 0.75 and z = 0.5 the lower side gets 0.015 / 0.49 = 0.0306
      // and the upper 0.005 / 0.49 = 0.0102. Weighted by z and 1 - z they add up to x / s again. z
      // must lie strictly between 0 and 1.
      u_lower[k] = x[k] * y[k] / (s * z);
      u_upper[k] = x[k] * (1.0 - y[k]) / ((1.0 - z) * s);
    }
  }
}

void mrxparacalc_5(i64 n, i64 m, const i64* substitutional, const double* fractions,
                   const double* phase_x, double* weights, double* contents) {
  double total = 0.0;
  for (i64 p = 0; p < m; ++p) {
    double s = 0.0;
    for (i64 k = 0; k < n; ++k) {
      if (substitutional[k] == 1) s += phase_x[p * n + k];
    }
    // A phase without substitutional content gets weight zero instead of a division by zero. For
    // fractions 0.5 and 0.5 with s = 1 and 0.8 the raw weights are 0.5 and 0.625, which normalise
    // to 0.444 and 0.556.
    weights[p] = s != 0.0 ? fractions[p] / s : 0.0;
    total += weights[p];
  }
  for (i64 p = 0; p < m; ++p) {
    if (total != 0.0) weights[p] /= total;
    for (i64 k = 0; k < n; ++k) contents[p * n + k] = phase_x[p * n + k] * weights[p];
  }
}

void mrxparacalc_6(i64 n, i64 m, double x_j, double delta, const double* perturbed,
                   const double* base, double* d) {
  for (i64 i = 0; i < n * m; ++i) {
    // The perturbed composition was divided by 1 + delta x_j, so the factor takes its contents
    // back to the scale before that division. delta x_j is the amount of element j that was added.
    d[i] = x_j == 0.0 ? 0.0 : (perturbed[i] * (1.0 + delta * x_j) - base[i]) / (delta * x_j);
  }
}

void mrxparacalc_1(const ParaequilibriumSetup& s, const double* x, ParaequilibriumResult& result,
                   i64& status, i64& error) {
  status = paraeq::kConverged;
  const i64 n = s.n, m = s.m;
  Solver v(s);
  // Without interstitials nothing can be exchanged between the sides, so this is reported as an
  // error and not as a converged result.
  if (v.ni == 0) {
    error = 1;
    say("ERROR USING PARAEQUILIBRIUM MODEL");
    say("NO INTERSTITIALS IN SYSTEM");
    return;
  }
  const i64 size = v.ni + 1;

  // Potential slopes at the interface point.
  PointValues here;
  here.size(n, m);
  Vec slope = zeros(n), mu_up = zeros(n), xp(x, x + n);
  for (i64 j = 0; j < n; ++j) {
    // The composition is raised by 0.1 percent in one element without normalising the rest, then
    // put back before the next element.
    xp[static_cast<std::size_t>(j)] = x[j] * 1.001;
    if (!v.look_up(v.interface, xp.data(), here)) {
      error = 1;
      failed(3);
      return;
    }
    mu_up[static_cast<std::size_t>(j)] = here.mu[static_cast<std::size_t>(j)];
    xp[static_cast<std::size_t>(j)] = x[j];
  }
  // The unperturbed look-up comes last on purpose: the fractions and phase compositions in here
  // are used below and must belong to x itself.
  if (!v.look_up(v.interface, x, here)) {
    error = 1;
    failed(4);
    return;
  }
  for (i64 j = 0; j < n; ++j) {
    const auto at = static_cast<std::size_t>(j);
    slope[at] = x[j] == 0.0 ? 0.0 : (mu_up[at] - here.mu[at]) / (0.001 * x[j]);
  }

  // Which sides' phases are there.
  bool any_lower = false, any_upper = false;
  for (i64 p = 0; p < m; ++p) {
    // Only pairs with a positive amount count, and a pair that belongs to both sides is no
    // evidence for either of them.
    if (!(here.fractions[static_cast<std::size_t>(p)] > 0.0)) continue;
    any_lower = any_lower || lower_only(s, p);
    any_upper = any_upper || upper_only(s, p);
  }
  // With phases of one side only there is no split to solve for. The status says which side, error
  // stays clear and result is not filled.
  if (!any_lower || !any_upper) {
    if (any_lower) {
      status = paraeq::kLowerOnly;
    } else if (any_upper) {
      status = paraeq::kUpperOnly;
    } else {
      error = 1;
      failed(5);
    }
    return;
  }

  Vec y = zeros(n);
  double z = 0.0;
  mrxparacalc_2(n, m, s.substitutional, s.on_lower, s.on_upper, here.fractions.data(),
                here.phase_x.data(), y.data(), z);
  Vec var = zeros(size);
  for (i64 i = 0; i < v.ni; ++i) {
    var[static_cast<std::size_t>(i)] =
        y[static_cast<std::size_t>(v.interstitials[static_cast<std::size_t>(i)])];
  }
  var[static_cast<std::size_t>(v.ni)] = z;
  // This first evaluation supplies the residual for the first Jacobian and also u_lo, which the
  // tolerance tau_s needs.
  if (!v.at(x, var, y, 6, 7, error)) return;

  const double eps = s.epsilon;
  Vec tau = zeros(v.ni);
  double tau_s = 0.0;
  // The tolerance is the change of potential that a mole fraction change of 0.001 eps would cause,
  // so it follows how steeply the potential depends on the composition.
  for (i64 i = 0; i < v.ni; ++i) {
    tau[static_cast<std::size_t>(i)] =
        slope[static_cast<std::size_t>(v.interstitials[static_cast<std::size_t>(i)])] * eps * 0.001;
  }
  for (i64 k = 0; k < n; ++k) {
    if (s.substitutional[k] == 1)
      tau_s += slope[static_cast<std::size_t>(k)] * v.u_lo[static_cast<std::size_t>(k)];
  }
  tau_s *= 0.001 * eps;

  Vec jacobian = zeros(size * size), r0, delta, trial;
  for (i64 iteration = 0;; ++iteration) {
    // Numerical Jacobian, one column per variable.
    r0 = v.r;
    // Each column overwrites v.r, so the residual at the current point has been saved in r0 and
    // serves as the base of all differences.
    for (i64 c = 0; c < size; ++c) {
      const auto cc = static_cast<std::size_t>(c);
      trial = var;
      double h = 0.0;
      trial[cc] = var[cc] * (1.0 + eps);
      // The shares may not go beyond 1, so near the upper end the difference is taken backwards
      // and h becomes negative.
      if (trial[cc] > 1.0) {
        trial[cc] = var[cc] * (1.0 - eps);
        h = -eps * trial[cc];
      } else {
        h = eps * trial[cc];
      }
      // A variable at 0 gets a step of its own size.
      if (h == 0.0) {
        trial[cc] = eps;
        h = eps;
      }
      if (!v.at(x, trial, y, 8, 9, error)) return;
      // Column c starts at c * size, the order that the index arrays in solve_dense describe.
      for (i64 i = 0; i < size; ++i) {
        jacobian[static_cast<std::size_t>(c * size + i)] =
            (v.r[static_cast<std::size_t>(i)] - r0[static_cast<std::size_t>(i)]) / h;
      }
    }
    // The linear system is solved far more tightly than the Newton tolerance, so that its error
    // does not limit the step.
    if (!solve_dense(size, jacobian, r0, delta, eps * 1.0e-6)) {
      error = 1;
      failed(10);
      return;
    }
    // The whole step is scaled, not just the largest entry, so its direction is kept: a largest
    // entry of 0.4 multiplies all of them by 0.25.
    const double largest = *std::max_element(delta.begin(), delta.end());
    if (largest > 0.1) {
      for (double& d : delta) d *= 0.1 / largest;
    }
    auto scale = [&delta](double f) {
      for (double& d : delta) d *= f;
    };
    // A share that would reach 0 or 1 goes half the way to that limit instead. From 0.2 with a
    // step of -0.3 the factor is 1/3 and the share ends at 0.1; from 0.95 with 0.1 it is 0.25 and
    // the share ends at 0.975. The factor shrinks the whole step, so later entries are tested
    // against the reduced one.
    for (i64 i = 0; i < v.ni; ++i) {
      const auto at = static_cast<std::size_t>(i);
      const double yi = var[at];
      if (yi + delta[at] <= 0.0) {
        scale(-0.5 * yi / delta[at]);
      } else if (yi + delta[at] >= 1.0) {
        scale((0.5 - 0.5 * yi) / delta[at]);
      }
    }
    const auto zc = static_cast<std::size_t>(v.ni);
    // The same limit for z, which mrxparacalc_4 divides by. The status set here is provisional:
    // convergence sets it back after the loop.
    if (var[zc] + delta[zc] <= 0.0) {
      status = paraeq::kUpperOnly;
      scale(-0.5 * var[zc] / delta[zc]);
    } else if (var[zc] + delta[zc] >= 1.0) {
      status = paraeq::kLowerOnly;
      scale((0.5 - 0.5 * var[zc]) / delta[zc]);
    }

    // Three-point line search.
    double f0 = 0.0;
    // The starting value is summed from r0, since v.r now holds the residual of the last Jacobian
    // column.
    for (const double e : r0) f0 += e * e;
    trial = var;
    for (i64 i = 0; i < size; ++i)
      trial[static_cast<std::size_t>(i)] += 0.5 * delta[static_cast<std::size_t>(i)];
    if (!v.at(x, trial, y, 11, 12, error)) return;
    const double f_half = v.squares();
    for (i64 i = 0; i < size; ++i)
      trial[static_cast<std::size_t>(i)] =
          var[static_cast<std::size_t>(i)] + delta[static_cast<std::size_t>(i)];
    if (!v.at(x, trial, y, 13, 14, error)) return;
    const double f1 = v.squares();
    const double d = 4.0 * (f0 - 2.0 * f_half + f1);
    const double lambda = d == 0.0 ? 0.01 : std::clamp((f0 + f1) / d, 0.01, 1.0);
    for (i64 i = 0; i < size; ++i)
      var[static_cast<std::size_t>(i)] += lambda * delta[static_cast<std::size_t>(i)];
    // The accepted point is evaluated again because the solver still holds the full-step trial.
    // The convergence test, the next Jacobian and the results after the loop all read this state.
    if (!v.at(x, var, y, 15, 16, error)) return;

    bool converged = std::fabs(v.r[static_cast<std::size_t>(v.ni)]) <= tau_s;
    for (i64 i = 0; i < v.ni && converged; ++i) {
      converged = std::fabs(v.r[static_cast<std::size_t>(i)]) <=
                  std::fabs(tau[static_cast<std::size_t>(i)]);
    }
    if (converged) break;
    // The limit grows with the number of unknowns: one interstitial allows 100 iterations, and the
    // search gives up if the next one has not converged either.
    if (iteration + 1 > 50 * (v.ni + 1)) {
      say("PARAEQUILIBRIUM FAILED TO CONVERGE");
      error = 1;
      return;
    }
  }

  status = paraeq::kConverged;
  z = var[static_cast<std::size_t>(v.ni)];
  result.u_lower = v.u_lo;
  result.u_upper = v.u_up;
  // The lower side's potentials stand for the interface. For interstitials the two sides agree
  // within the tolerance; for single substitutional elements they need not, as only their weighted
  // sum is balanced.
  result.mu = v.lo.mu;
  combine(s, v.lo.mobility, v.up.mobility, result.mobility);
  combine(s, v.lo.phase_x, v.up.phase_x, result.phase_x);
  combine(s, v.lo.phase_u, v.up.phase_u, result.phase_u);
  result.fractions.assign(static_cast<std::size_t>(m), 0.0);
  for (i64 p = 0; p < m; ++p) {
    const auto at = static_cast<std::size_t>(p);
    // Each side's fractions refer to that side alone, so they are weighted with its share z or 1 -
    // z of the substitutional content.
    result.fractions[at] = z * v.lo.fractions[at] + (1.0 - z) * v.up.fractions[at];
  }
  if (s.thermal == 1) {
    combine(s, v.lo.heats, v.up.heats, result.heats);
    result.dmu_dt.assign(static_cast<std::size_t>(n), 0.0);
    for (i64 k = 0; k < n; ++k) {
      const auto at = static_cast<std::size_t>(k);
      result.dmu_dt[at] = 0.5 * (v.lo.dmu[at] + v.up.dmu[at]);
    }
  }
}

void mrxparacalc_0(const ParaequilibriumSetup& s, const double* x, ParaequilibriumResult& result,
                   double* derivatives, i64& status, i64& error) {
  constexpr double kDelta = 0.001;
  const i64 n = s.n, m = s.m, o = n * m;
  // The solve at x itself gives both the results for the caller and the base of the differences
  // below.
  mrxparacalc_1(s, x, result, status, error);
  if (error != 0) {
    failed(17);
    return;
  }
  // With one side's phases only there is nothing to differentiate.
  if (status != paraeq::kConverged) return;

  Vec w = zeros(m), base = zeros(o), w_p = zeros(m), perturbed = zeros(o), d = zeros(o);
  mrxparacalc_5(n, m, s.substitutional, result.fractions.data(), result.phase_x.data(), w.data(),
                base.data());
  Vec xp = zeros(n);
  ParaequilibriumResult moved;
  for (i64 j = 0; j < n; ++j) {
    const double xj = x[j];
    // An absent element has no relative step, so its derivatives are set to zero and the solve is
    // saved.
    if (xj == 0.0) {
      std::fill(d.begin(), d.end(), 0.0);
    } else {
      // Element j grows by 0.1 percent and all fractions are divided by the new sum. With x_j =
      // 0.2 that sum is 1.0002, provided that x added up to 1.
      for (i64 i = 0; i < n; ++i) {
        xp[static_cast<std::size_t>(i)] =
            (i == j ? xj * (1.0 + kDelta) : x[i]) / (1.0 + kDelta * xj);
      }
      // The result goes into moved, so the unperturbed one survives for the caller. status is
      // shared, though: a one-sided perturbed solve also ends the caller's work.
      mrxparacalc_1(s, xp.data(), moved, status, error);
      if (error != 0) {
        failed(1);
        return;
      }
      // A perturbed solve that finds one side only has no phase data.
      if (status != paraeq::kConverged) return;
      mrxparacalc_5(n, m, s.substitutional, moved.fractions.data(), moved.phase_x.data(),
                    w_p.data(), perturbed.data());
      mrxparacalc_6(n, m, xj, kDelta, perturbed.data(), base.data(), d.data());
    }
    // The element varied runs fastest, then the element of the content, then the pair: with n = 3,
    // j = 1, k = 2 and p = 1 the place is 1 + 6 + 9 = 16.
    for (i64 p = 0; p < m; ++p) {
      for (i64 k = 0; k < n; ++k)
        derivatives[j + k * n + p * n * n] = d[static_cast<std::size_t>(p * n + k)];
    }
  }
  // The m normalised weights follow the n * n * m derivatives, so the array must hold n * n * m +
  // m reals.
  for (i64 p = 0; p < m; ++p) derivatives[n * n * m + p] = w[static_cast<std::size_t>(p)];
}

void mrxparacalc(i64 settings, i64 cell, i64 interface, i64& status, i64& error, double* mobility,
                 double* fractions, double* phase_x, double* phase_u, double* derivatives,
                 double* heats, double* /*space*/, Ws rova3, Ws scratch, Ws rez, Ws iw) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  RecordView<HomGridSettings> integration(iw, root[hroot::kGridSettings]);
  RecordView<HomFunctionRecord> function(iw, root[hroot::kFunctionRecord]);
  RecordView<HomVolumeRecord> rec(iw, interface);
  const i64 n = system[hsys::kElements];
  const i64 m = system[hsys::kPairs];
  const i64 o = n * m;
  const i64 lower_volume = rec[hvol::kPrevious];
  const i64 upper_volume = rec[hvol::kNext];

  // The lower region: the first record with the lower volume's number,
  // searched up to the upper volume's region.
  const i64 geometry = RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry];
  const i64 grid = RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid];
  i64 lower = 0, upper = 0;
  // An interface at the end of the volume chain lacks a neighbour; both regions then stay 0 and
  // the error below is raised.
  if (lower_volume > 0 && upper_volume > 0) {
    const i64 lower_number = RecordView<HomVolumeRecord>(iw, lower_volume)[hvol::kRegion];
    const i64 upper_number = RecordView<HomVolumeRecord>(iw, upper_volume)[hvol::kRegion];
    for (const i64 e : chain<HomSubregionRecord>(
             iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstSubregion])) {
      const i64 number = RecordView<HomSubregionRecord>(iw, e)[hsubregion::kNumber];
      if (lower == 0 && number == lower_number) {
        lower = e;
      } else if (lower != 0 && number == upper_number) {
        upper = e;
        break;
      }
    }
  }
  if (lower == 0 || upper == 0) {
    error = 1;
    say("ERROR. NO REGIONS ON BOTH SIDES OF THE INTERFACE");
    failed(2);
    return;
  }

  ParaequilibriumSetup s;
  s.n = n;
  s.m = m;
  // These pointers lead straight into iw and nothing is copied, so the setup is valid only as long
  // as the records stay in place.
  s.substitutional = iw.at(system[hsys::kSubstitutional]);
  s.on_lower = iw.at(RecordView<HomSubregionRecord>(iw, lower)[hsubregion::kPhasesPresent]);
  s.on_upper = iw.at(RecordView<HomSubregionRecord>(iw, upper)[hsubregion::kPhasesPresent]);
  s.included = function.words_from(hfunc::kMobilityFlags);
  s.kinds = iw.at(system[hsys::kPhaseKinds]);
  auto point = [&iw](i64 volume) {
    RecordView<HomVolumeRecord> v(iw, volume);
    return ParaequilibriumPoint{v[hvol::kBranch], v[hvol::kGridPoint], v[hvol::kRegion]};
  };
  s.interface = point(interface);
  s.lower = point(lower_volume);
  s.upper = point(upper_volume);
  s.mode_word = root[hroot::kUseInterpolation];
  s.mole_fraction_basis = system[hsys::kMoleFractionBasis];
  s.thermal = root[hroot::kNonIsothermal] == 1 ? 1 : 0;
  // The volume temperature worked out here rather than by
  // hom_volume_temperature: a failing temperature function is kept.
  s.t = system[hsys::kTemperature];
  if (s.thermal == 1) {
    const double time = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kTime];
    i64 ierr = 0;
    s.t = dctemp(time, rec[hvol::kMidpoint], ierr, iw);
    // The failure is only noted here; the solver's first look-up turns it into an error, so it is
    // reported in the same way as a failed look-up.
    s.temperature_failed = ierr != 0;
  }
  // This one setting serves as the relative step of the Jacobian and also scales the convergence
  // and linear solver tolerances.
  s.epsilon = integration[hgrid::kAccuracyFactor];
  s.substitutional_floor = integration[hgrid::kRelativeTolerance];
  s.keep_frame = system[hsys::kLatticeFixed];
  s.rova3 = rova3;
  s.scratch = scratch;
  s.rez = rez;
  s.iw = iw;

  Vec x = zeros(n);
  loadrn(n, iw.at(rec[hvol::kMoleFractions]), x.data());
  ParaequilibriumResult result;
  mrxparacalc_0(s, x.data(), result, derivatives, status, error);
  if (error != 0) {
    failed(2);
    return;
  }
  // With one side only, the output arrays and the volume's records are left as they were, so the
  // caller has to look at status before using them.
  if (status != paraeq::kConverged) return;

  std::copy(result.fractions.begin(), result.fractions.end(), fractions);
  std::copy(result.phase_x.begin(), result.phase_x.end(), phase_x);
  std::copy(result.mobility.begin(), result.mobility.end(), mobility);
  std::copy(result.phase_u.begin(), result.phase_u.end(), phase_u);
  if (s.thermal == 1) std::copy(result.heats.begin(), result.heats.begin() + o, heats);
  storrn(n, iw.at(rec[hvol::kPotentials]), result.mu.data());
  // The array is optional; where present it holds 2 n reals, the lower side's u-fractions first
  // and the upper side's after them.
  if (rec[hvol::kInterfaceUFractions] > 0) {
    storrn(n, iw.at(rec[hvol::kInterfaceUFractions]), result.u_lower.data());
    storrn(n, iw.at(rec[hvol::kInterfaceUFractions] + n), result.u_upper.data());
  }
  if (s.thermal == 1 && rec[hvol::kPotentialSlopes] > 0) {
    storrn(n, iw.at(rec[hvol::kPotentialSlopes]), result.dmu_dt.data());
  }
}

}  // namespace vn
