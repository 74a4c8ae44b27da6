#include "numerics/powell_hybrid.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "numerics/solver_status.hpp"
#include "numerics/matrix_inverse.hpp"
#include "numerics/solver_cancellation.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

Ns01bBlock ns01b;
SolbugBlock solbug;

namespace {

constexpr double kTiny = 1.0e-35;
constexpr double kResidualCap = 1.0e18;

// A denominator z becomes min(z, -1e-35) when negative, max(z, 1e-35) else.
double clamped(double z) { return z < 0.0 ? std::min(z, -kTiny) : std::max(z, kTiny); }

// Kind of the evaluation pending when the residual function is called.
enum class Kind { regular = 1, plain = 2, difference = 3, short_newton = 4, first = 5 };

void write_blank_lines(i64 unit, int count) {
  for (int i = 0; i < count; ++i) unit_write_line(unit, "");
}

// The table of X and F: a header, then one line per unknown.
void write_table(i64 unit, i64 n, const double* x, const double* f) {
  unit_write_line(unit, "");
  unit_write_line(unit, "    I       X(I)            F(I)");
  for (i64 i = 0; i < n; ++i) {
    unit_write_line(unit, fmt_i(i + 1, 5) + fmt_e(x[i], 17, 8) + fmt_e(f[i], 17, 8));
  }
}

void write_sum_line(i64 unit, double s) {
  unit_write_line(unit, "");
  unit_write_line(unit, "     THE SUM OF SQUARES IS" + fmt_e(s, 17, 8));
}

// Free-format dump of an n x n matrix, one row per line; at(i, k) gives
// element (i, k) with 1-based indices.
template <class At>
void dump_matrix(i64 unit, std::string_view title, i64 n, At at) {
  unit_write_line(unit, title);
  std::vector<FmtArg> row;
  row.reserve(static_cast<std::size_t>(n));
  for (i64 i = 1; i <= n; ++i) {
    row.clear();
    for (i64 k = 1; k <= n; ++k) row.emplace_back(at(i, k));
    unit_write_line(unit, list_directed(row));
  }
}

void write_failure_message(i64 unit, i64 status, i64 n, i64 nfev) {
  write_blank_lines(unit, 3);
  const std::string head = "     ERROR RETURN FROM NS01A BECAUSE";
  switch (status) {
    case kNs01NoImprovement:
      unit_write_line(unit, head + fmt_i(n + 4, 5) +
                                " CALLS OF CALFUN FAILED TO IMPROVE THE RESIDUALS");
      break;
    case kNs01NewJacobianFailed:
      unit_write_line(unit, head + " F(X) FAILED TO DECREASE USING A NEW JACOBIAN");
      break;
    case kNs01TooManyCalls:
      unit_write_line(unit, head + " THERE HAVE BEEN" + fmt_i(nfev, 5) + " CALLS OF CALFUN");
      break;
    case kNs01StationaryPoint:
      unit_write_line(unit, head + " A NEARBY STATIONARY POINT OF F(X) IS PREDICTED");
      break;
    case kNs01NotANumber:
      unit_write_line(unit, head + " THE SUM OF SQUARES IS NOT A NUMBER");
      break;
    case kNs01BadOrder:
      unit_write_line(unit, head + " THE ORDER" + fmt_i(n, 5) + " IS NOT IN 0 TO 500");
      break;
    default:
      break;
  }
}

}  // namespace

void ns01ad(i64 n, double* x, double* f, double* ajinv, double dstep,
            double dmax, double& acc, i64 maxfun, i64 iprint, double* w,
            Ns01Calfun calfun, void* a1, void* a2, void* a3, void* a4,
            void* a5, void* a6, void* a7, void* a8, void* a9) {
  ns01b.status = kNs01Converged;
  const i64 unit = output_unit();
  if (n < 0 || n > kNs01MaxOrder) {
    ns01b.status = kNs01BadOrder;
    if (iprint >= 0) write_failure_message(unit, kNs01BadOrder, n, 0);
    return;
  }

  const double dss = dstep * dstep;
  const double dmm = dmax * dmax;
  const double dm4 = 4.0 * dmm;
  const double age_limit = 2.0 * static_cast<double>(n) - 0.5;
  const std::size_t nn = static_cast<std::size_t>(n);

  // Work array: Jacobian by rows, best point, its residuals, predicted
  // residuals (also scratch), update scratch, ages, search directions.
  double* jac = w;
  double* xbest = w + nn * nn;
  double* fbest = xbest + nn;
  double* pred = fbest + nn;
  double* scratch = pred + nn;
  double* age = scratch + nn;
  double* dirs = age + nn;
  auto J = [jac, n](i64 i, i64 k) -> double& { return jac[(i - 1) * n + (k - 1)]; };
  auto H = [ajinv, n](i64 i, i64 k) -> double& { return ajinv[(k - 1) * n + (i - 1)]; };
  auto dir = [dirs, n](i64 j) { return dirs + (j - 1) * n; };

  Kind kind = Kind::first;
  i64 countdown = n + 4;
  double sbest = 0.0;
  double dd = 0.0;     // squared step bound, 0 until the first step is chosen
  double tgrow = 1.0;  // growth allowance of the bound
  double ppred = 0.0;  // predicted sum of squares of the pending trial
  i64 column = 0;      // difference column being formed
  i64 nfev = 0;

  if (iprint > 0) unit_write_line(unit, " ");

  auto debug_dump = [&](bool jacobian) {
    if (vokdbg.level <= 1) return;
    if (jacobian) {
      dump_matrix(unit, "  NS01AD - JACOBIAN ", n, [&](i64 i, i64 k) { return J(i, k); });
    } else {
      dump_matrix(unit, "  NS01AD - INVERSE JACOBIAN ", n, [&](i64 i, i64 k) { return H(i, k); });
    }
  };

  // Ends the solve: restores the best point when asked, then the message and
  // the final report.
  auto finish = [&](i64 status, bool restore, double s) {
    if (restore) {
      std::copy(xbest, xbest + n, x);
      std::copy(fbest, fbest + n, f);
      s = sbest;
      vokcm5.sum_of_squares = sbest;
    }
    ns01b.status = status;
    if (status != kNs01Converged && iprint >= 0) write_failure_message(unit, status, n, nfev);
    if (iprint > 0) {
      unit_write_line(unit, "");
      unit_write_line(unit, " THE FINAL SOLUTION CALCULATED BY NS01A REQUIRED" + fmt_i(nfev, 5) +
                                " CALLS OF CALFUN, AND IS");
      write_table(unit, n, x, f);
      write_sum_line(unit, s);
    }
  };

  // Moves the first search direction to the back after a special step.
  auto rotate_directions = [&]() {
    for (i64 j = 1; j < n; ++j) age[j - 1] = age[j] + 1.0;
    age[n - 1] = 1.0;
    std::copy(dir(1), dir(1) + n, scratch);
    std::memmove(dir(1), dir(2), sizeof(double) * nn * (nn - 1));
    std::copy(scratch, scratch + n, dir(n));
  };

  // Special step: x* + DSTEP * d_1, then the directions rotate.
  auto special_step = [&]() {
    for (i64 i = 0; i < n; ++i) x[i] = xbest[i] + dstep * dir(1)[i];
    rotate_directions();
    kind = Kind::plain;
  };

  // Makes the step s (held in x) the last search direction and keeps the
  // others orthonormal; the direction that s mostly lies in is absorbed.
  auto update_directions = [&]() {
    kind = Kind::regular;
    const double* s = x;
    double* dproj = scratch;
    double ss = 0.0;
    for (i64 i = 0; i < n; ++i) ss += s[i] * s[i];
    if (!(ss > 0.0)) return;  // a zero step leaves the directions as they are
    for (i64 j = 1; j <= n; ++j) dproj[j - 1] = fm02ad(n, dir(j), 1, s, 1);
    i64 r = n;
    double cum = 0.0;
    for (i64 j = 1; j <= n; ++j) {
      cum += dproj[j - 1] * dproj[j - 1];
      if (cum > 0.25 * ss) {
        r = j;
        break;
      }
    }
    for (i64 j = 1; j < r; ++j) age[j - 1] += 1.0;
    for (i64 j = r; j < n; ++j) age[j - 1] = age[j] + 1.0;
    age[n - 1] = 1.0;
    // d_r moves to the front, the directions before it move down one place.
    if (r > 1) {
      std::copy(dir(r), dir(r) + n, pred);
      std::memmove(dir(2), dir(1), sizeof(double) * nn * static_cast<std::size_t>(r - 1));
      std::copy(pred, pred + n, dir(1));
      const double dr = dproj[r - 1];
      std::memmove(dproj + 1, dproj, sizeof(double) * static_cast<std::size_t>(r - 1));
      dproj[0] = dr;
    }
    double* v = pred;
    std::fill(v, v + n, 0.0);
    double sj = 0.0;
    for (i64 j = 1; j < n; ++j) {
      sj += dproj[j - 1] * dproj[j - 1];
      const double sj1 = sj + dproj[j] * dproj[j];
      double* dj = dir(j);
      for (i64 i = 0; i < n; ++i) v[i] += dproj[j - 1] * dj[i];
      const double a = std::sqrt(sj / sj1);
      const double b = dproj[j] / std::max(std::sqrt(sj * sj1), kTiny);
      const double* dnext = dir(j + 1);
      for (i64 i = 0; i < n; ++i) dj[i] = a * dnext[i] - b * v[i];
    }
    const double len = std::max(std::sqrt(ss), kTiny);
    for (i64 i = 0; i < n; ++i) dir(n)[i] = s[i] / len;
  };

  // Trial point x* + s with s held in x; the predicted residuals f* + J s.
  auto set_trial = [&]() {
    ppred = 0.0;
    for (i64 i = 1; i <= n; ++i) {
      pred[i - 1] = fbest[i - 1] + fm02ad(n, &J(i, 1), 1, x, 1);
      ppred += pred[i - 1] * pred[i - 1];
    }
    for (i64 i = 0; i < n; ++i) x[i] += xbest[i];
  };

  // Starts a difference Jacobian at x*: perturbs the first unknown.
  auto start_differences = [&]() {
    std::copy(xbest, xbest + n, x);
    column = 1;
    x[0] += dstep;
    kind = Kind::difference;
  };

  // Step choice from x* and f*. Returns false when the solve ended.
  auto choose_step = [&](bool jacobian_updated) -> bool {
    double* g = pred;        // gradient half J^T f*
    double* newton = scratch;  // -H f*
    double gg = 0.0;
    for (i64 k = 1; k <= n; ++k) {
      double sum = 0.0;
      for (i64 i = 1; i <= n; ++i) sum += J(i, k) * fbest[i - 1];
      g[k - 1] = sum;
      gg += sum * sum;
    }
    if (sbest * sbest > dm4 * gg) {
      if (jacobian_updated) {
        countdown = 0;
        start_differences();
        return true;
      }
      finish(kNs01StationaryPoint, true, sbest);
      return false;
    }
    double nn2 = 0.0;
    for (i64 i = 1; i <= n; ++i) {
      double sum = 0.0;
      for (i64 k = 1; k <= n; ++k) sum += H(i, k) * fbest[k - 1];
      newton[i - 1] = -sum;
      nn2 += sum * sum;
    }
    kind = Kind::plain;
    bool have_cauchy = false;
    bool retried = false;
    double alpha = 0.0;
    double cc = 0.0;
    for (;;) {
      if (nn2 <= dd) {
        std::copy(newton, newton + n, x);
        dd = std::max(nn2, dss);
        tgrow = 1.0;
        if (nn2 < dss) {
          kind = Kind::short_newton;
        } else {
          update_directions();
        }
        set_trial();
        return true;
      }
      if (!have_cauchy) {
        double jg2 = 0.0;
        for (i64 i = 1; i <= n; ++i) {
          const double t = fm02ad(n, &J(i, 1), 1, g, 1);
          jg2 += t * t;
        }
        alpha = gg / std::max(jg2, kTiny);
        cc = alpha * alpha * gg;
        have_cauchy = true;
      }
      if (dd <= 0.0 && !retried) {
        // First step: the bound starts at the Cauchy step's length.
        dd = std::max(dss, std::min(dmm, cc));
        retried = true;
        continue;
      }
      break;
    }
    if (cc >= dd) {
      const double scale = gg > 0.0 ? -std::sqrt(dd) / std::sqrt(gg) : 0.0;
      for (i64 i = 0; i < n; ++i) x[i] = scale * g[i];
    } else {
      double cn = 0.0;  // c . n with c = -alpha g
      for (i64 i = 0; i < n; ++i) cn -= alpha * g[i] * newton[i];
      const double root =
          std::sqrt((cn - dd) * (cn - dd) - (nn2 - dd) * (cc - dd));
      const double lambda = (dd - cc) / clamped((cn - cc) + root);
      for (i64 i = 0; i < n; ++i) {
        const double c = -alpha * g[i];
        x[i] = c + lambda * (newton[i] - c);
      }
    }
    // Independence check: an old first direction nearly orthogonal to the
    // step is refreshed by a special step.
    double ss = 0.0;
    for (i64 i = 0; i < n; ++i) ss += x[i] * x[i];
    const double d1s = fm02ad(n, dir(1), 1, x, 1);
    if (age[0] > age_limit && d1s * d1s < 0.25 * ss) {
      special_step();
      return true;
    }
    update_directions();
    set_trial();
    return true;
  };

  // Broyden update of J and of its inverse H with the evaluation in x, f
  // against the best point.
  auto broyden_update = [&]() {
    double* wv = pred;
    double* u = scratch;
    double ss = 0.0;
    for (i64 i = 0; i < n; ++i) ss += (x[i] - xbest[i]) * (x[i] - xbest[i]);
    for (i64 i = 1; i <= n; ++i) {
      double js = 0.0;
      for (i64 k = 1; k <= n; ++k) js += J(i, k) * (x[k - 1] - xbest[k - 1]);
      wv[i - 1] = (f[i - 1] - fbest[i - 1]) - js;
    }
    double shy = 0.0;
    for (i64 i = 1; i <= n; ++i) {
      double hy = 0.0;
      for (i64 k = 1; k <= n; ++k) hy += H(i, k) * (f[k - 1] - fbest[k - 1]);
      u[i - 1] = hy;
      shy += (x[i - 1] - xbest[i - 1]) * hy;
    }
    const double theta = std::fabs(shy) >= 0.1 * ss ? 1.0 : 0.8;
    const double fj = theta / clamped(ss);
    for (i64 i = 1; i <= n; ++i) {
      for (i64 k = 1; k <= n; ++k) J(i, k) += fj * wv[i - 1] * (x[k - 1] - xbest[k - 1]);
    }
    for (i64 i = 0; i < n; ++i) u[i] = (x[i] - xbest[i]) - u[i];
    double* v = pred;
    for (i64 k = 1; k <= n; ++k) {
      double sum = 0.0;
      for (i64 i = 1; i <= n; ++i) sum += H(i, k) * (x[i - 1] - xbest[i - 1]);
      v[k - 1] = sum;
    }
    const double fh = theta / clamped(theta * shy + (1.0 - theta) * ss);
    for (i64 k = 1; k <= n; ++k) {
      for (i64 i = 1; i <= n; ++i) H(i, k) += fh * u[i - 1] * v[k - 1];
    }
    debug_dump(false);
  };

  // The evaluated point becomes the best one; the old best point takes its
  // place as the evaluation that the update uses.
  auto accept = [&](double s) {
    sbest = s;
    std::swap_ranges(x, x + n, xbest);
    std::swap_ranges(f, f + n, fbest);
  };

  for (;;) {
    // Evaluation at x.
    ++nfev;
    for (i64 j = 0; j < n; ++j) std::copy(ajinv + j * n, ajinv + (j + 1) * n, solbug.a + j * kNs01MaxOrder);
    i64 flag = 0;
    calfun(n, x, f, flag, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    i64 code = 0;
    if (sg2err(code)) {
      ns01b.status = code;
      return;
    }
    if (solver_cancellation_tests.in_progress()) {
      ns01b.status = kNs01Cancelled;
      return;
    }
    for (i64 j = 0; j < n; ++j) std::copy(solbug.a + j * kNs01MaxOrder, solbug.a + j * kNs01MaxOrder + n, ajinv + j * n);

    double s = 0.0;
    for (i64 i = 0; i < n; ++i) {
      const double r = std::min(f[i], kResidualCap);
      s += r * r;
    }
    vokcm5.sum_of_squares = s;
    if (nfev == 1) acc = std::max(acc, acc * s);

    if (s <= acc || n == 0) {
      finish(kNs01Converged, false, s);
      return;
    }
    const bool have_best = kind != Kind::first;
    if (std::isnan(s)) {
      finish(kNs01NotANumber, have_best, s);
      return;
    }
    if (kind == Kind::regular || kind == Kind::short_newton) {
      if (s < sbest) {
        countdown = n + 4;
      } else if (dd <= dss) {
        --countdown;
        if (countdown < 0) {
          finish(kNs01NewJacobianFailed, true, s);
          return;
        }
        if (countdown == 0) {
          finish(kNs01NoImprovement, true, s);
          return;
        }
      }
    }
    if (nfev >= maxfun) {
      finish(kNs01TooManyCalls, have_best && !(s < sbest), s);
      return;
    }

    if (iprint == 2) {
      unit_write_line(unit, "");
      unit_write_line(unit, "      AFTER" + fmt_i(nfev, 5) + " ITERATION(S) WE HAVE THE SUM OF SQUARES " +
                                fmt_e(s, 17, 8, 1));
    } else if (iprint > 0) {
      write_blank_lines(unit, 3);
      unit_write_line(unit, "     AT THE" + fmt_i(nfev, 5) + " TH CALL OF CALFUN WE HAVE");
      write_table(unit, n, x, f);
      write_sum_line(unit, s);
    }

    bool go_on = true;
    switch (kind) {
      case Kind::first:
        sbest = s;
        std::copy(x, x + n, xbest);
        std::copy(f, f + n, fbest);
        start_differences();
        break;
      case Kind::difference: {
        for (i64 i = 1; i <= n; ++i) J(i, column) = (f[i - 1] - fbest[i - 1]) / dstep;
        x[column - 1] = xbest[column - 1];
        if (column < n) {
          ++column;
          x[column - 1] += dstep;
          break;
        }
        for (i64 i = 1; i <= n; ++i) {
          for (i64 k = 1; k <= n; ++k) H(i, k) = J(i, k);
        }
        std::fill(dirs, dirs + nn * nn, 0.0);
        for (i64 j = 1; j <= n; ++j) {
          dir(j)[j - 1] = 1.0;
          age[j - 1] = static_cast<double>(n - j + 1);
        }
        debug_dump(true);
        mb01b(ajinv, n, n);
        debug_dump(false);
        go_on = choose_step(false);
        break;
      }
      case Kind::regular: {
        const double margin = 0.9 * sbest + 0.1 * ppred - s;
        if (margin < 0.0) {
          dd = std::max(dss, 0.25 * dd);
          tgrow = 1.0;
          if (s < sbest) accept(s);
        } else {
          double sse = 0.0;
          double spe = 0.0;
          for (i64 i = 0; i < n; ++i) {
            const double diff = f[i] - pred[i];
            sse += diff * diff;
            spe += std::fabs(f[i] * diff);
          }
          const double q = 1.0 + margin / std::max(kTiny, spe + std::sqrt(spe * spe + sse * margin));
          const double growth = std::min({4.0, tgrow, q});
          tgrow = q / clamped(growth);
          dd = std::min(dmm, dd * growth);
          accept(s);
        }
        broyden_update();
        go_on = choose_step(true);
        break;
      }
      case Kind::short_newton:
        if (s < sbest) accept(s);
        special_step();
        break;
      case Kind::plain:
        broyden_update();
        go_on = choose_step(true);
        break;
    }
    if (!go_on) return;
  }
}

}  // namespace vn
