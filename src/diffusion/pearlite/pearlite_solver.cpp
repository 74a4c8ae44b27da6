#include "diffusion/pearlite/pearlite_solver.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "numerics/matrix_inverse.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

Nsx1bjBlock nsx1bj;

namespace {

constexpr double kTiny = 1.0e-33;

// A divisor between -kTiny and kTiny is moved out to -kTiny or kTiny (0
// itself to kTiny).
double guarded(double z) {
  if (z >= 0.0 && z < kTiny) return kTiny;
  if (z < 0.0 && z > -kTiny) return -kTiny;
  return z;
}

double dot(i64 n, const double* a, const double* b) {
  double s = 0.0;
  for (i64 i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

void blank_lines(i64 unit, int count) {
  for (int i = 0; i < count; ++i) unit_write_line(unit, "");
}

void write_table(i64 unit, i64 n, const double* x, const double* f) {
  blank_lines(unit, 2);
  unit_write_line(unit, "    I       X(I)            F(I)");
  unit_write_line(unit, "");
  for (i64 i = 0; i < n; ++i) {
    unit_write_line(unit, fmt_i(i + 1, 5) + fmt_e(x[i], 17, 8) + fmt_e(f[i], 17, 8));
  }
}

void write_sum_of_squares(i64 unit, double fsq) {
  unit_write_line(unit, "");
  unit_write_line(unit, "     THE SUM OF SQUARES IS" + fmt_e(fsq, 17, 8));
}

void write_failure(i64 unit, const std::string& text) {
  blank_lines(unit, 3);
  unit_write_line(unit, "     ERROR RETURN FROM NS01A BECAUSE" + text);
}

// What the evaluation in progress is.
enum class State { trial = 1, special = 2, difference = 3, short_newton = 4, first = 5 };

// What follows an evaluation once its result has been taken in.
enum class Next { difference_column, prediction, special_step };

}  // namespace

void nsx1sd(i64 n, double* x, double* f, double* h, double dstep, double dmax,
            double& acc, i64 maxfun, i64 iprint, double* w, void* p1, void* p2,
            void* p3, Nsx1Residual fun) {
  ns01b.status = kNsx1Converged;
  nsx1bj.calls = 0;
  const i64 list_unit = ns01b.list_unit;
  const i64 message_unit = ns01b.message_unit;

  const double dss = dstep * dstep;
  const double dm = dmax * dmax;
  const double dmm = 4.0 * dm;
  const i64 nt = n + 4;
  const double dtest = 2.0 * static_cast<double>(n) - 0.5;

  // Work array: Jacobian by rows, best point, its residuals, predicted
  // residuals (also the Newton step and update scratch), a second scratch
  // vector, the ages of the directions, the directions by columns.
  double* jac = w;
  double* xbest = w + n * n;
  double* fbest = xbest + n;
  double* pred = fbest + n;
  double* scratch = pred + n;
  double* age = scratch + n;
  double* dirs = age + n;
  auto J = [jac, n](i64 i, i64 j) -> double& { return jac[i * n + j]; };
  auto H = [h, n](i64 i, i64 j) -> double& { return h[j * n + i]; };
  auto d = [dirs, n](i64 k) { return dirs + k * n; };

  double fsq = 0.0;
  double fmin = 0.0;
  double dd = 0.0;
  double fpred = 0.0;
  double tinc = 1.0;
  i64 ntest = nt;
  i64 ic = 0;  // difference column being formed (1-based)
  State is = State::first;

  auto restore_best = [&] {
    std::copy(xbest, xbest + n, x);
    std::copy(fbest, fbest + n, f);
    fsq = fmin;
  };
  auto finish = [&] {
    if (iprint > 0) {
      blank_lines(list_unit, 3);
      unit_write_line(list_unit, "     THE FINAL SOLUTION CALCULATED BY NS01A REQUIRED" +
                                     fmt_i(nsx1bj.calls, 5) + " CALLS OF CALFUN, AND IS");
      write_table(list_unit, n, x, f);
      write_sum_of_squares(list_unit, fsq);
    }
  };
  auto fail = [&](i64 status, const std::string& text) {
    ns01b.status = status;
    if (iprint > 0) write_failure(message_unit, text);
    restore_best();
    finish();
  };
  // The new point becomes the best; x and f keep the previous best.
  auto accept = [&] {
    fmin = fsq;
    for (i64 i = 0; i < n; ++i) {
      std::swap(x[i], xbest[i]);
      std::swap(f[i], fbest[i]);
      pred[i] = -pred[i];
    }
  };
  // Rank-one corrections of J and of its inverse H from the step between
  // x and the best point.
  auto update = [&] {
    double dxsq = 0.0;
    for (i64 i = 0; i < n; ++i) {
      x[i] -= xbest[i];
      f[i] -= fbest[i];
      dxsq += x[i] * x[i];
    }
    // u = dx - H df into scratch, y = H^T dx into pred.
    for (i64 i = 0; i < n; ++i) {
      double hdf = 0.0;
      double htdx = 0.0;
      for (i64 j = 0; j < n; ++j) {
        hdf += H(i, j) * f[j];
        htdx += H(j, i) * x[j];
      }
      scratch[i] = x[i] - hdf;
      pred[i] = htdx;
    }
    const double tau = dot(n, pred, f);
    const double lambda = std::fabs(tau) < 0.1 * dxsq ? 0.8 : 1.0;
    const double hfac = lambda / guarded(lambda * tau + (1.0 - lambda) * dxsq);
    for (i64 j = 0; j < n; ++j) {
      for (i64 i = 0; i < n; ++i) H(i, j) += hfac * scratch[i] * pred[j];
    }
    // v = df - J dx into pred.
    for (i64 i = 0; i < n; ++i) {
      double jdx = 0.0;
      for (i64 j = 0; j < n; ++j) jdx += J(i, j) * x[j];
      pred[i] = f[i] - jdx;
    }
    const double jfac = lambda / guarded(dxsq);
    for (i64 i = 0; i < n; ++i) {
      for (i64 j = 0; j < n; ++j) J(i, j) += jfac * pred[i] * x[j];
    }
  };
  // Next point along the oldest direction; the directions age by one and
  // rotate, the oldest becoming the newest.
  auto special_step = [&] {
    is = State::special;
    for (i64 i = 0; i < n; ++i) x[i] = xbest[i] + dstep * d(0)[i];
    for (i64 k = 0; k + 1 < n; ++k) age[k] = age[k + 1] + 1.0;
    if (n > 0) age[n - 1] = 1.0;
    std::rotate(dirs, dirs + n, dirs + n * n);
  };
  // Replaces one direction by the step s (held in x): the direction that
  // carries the first quarter of |s|^2 is dropped, the others are
  // orthogonalised against s, which becomes the last direction.
  auto update_directions = [&](double z) {
    double* c = scratch;
    double* t = pred;
    for (i64 k = 0; k < n; ++k) c[k] = dot(n, d(k), x);
    i64 kk = n - 1;
    double sum = 0.0;
    for (i64 k = 0; k < n; ++k) {
      sum += c[k] * c[k];
      if (sum > z) {
        kk = k;
        break;
      }
    }
    is = State::trial;
    std::rotate(dirs, dirs + kk * n, dirs + (kk + 1) * n);
    std::rotate(c, c + kk, c + kk + 1);
    for (i64 k = 0; k < kk; ++k) age[k] += 1.0;
    for (i64 k = kk; k + 1 < n; ++k) age[k] = age[k + 1] + 1.0;
    age[n - 1] = 1.0;
    std::fill(t, t + n, 0.0);
    double sigma = c[0] * c[0];
    for (i64 k = 0; k + 1 < n; ++k) {
      const double next_sigma = sigma + c[k + 1] * c[k + 1];
      const double r = guarded(std::sqrt(sigma * next_sigma));
      double* dk = d(k);
      const double* dk1 = d(k + 1);
      for (i64 i = 0; i < n; ++i) {
        t[i] += c[k] * dk[i];
        dk[i] = (sigma / r) * dk1[i] - (c[k + 1] / r) * t[i];
      }
      sigma = next_sigma;
    }
    const double slen = std::max(std::sqrt(dot(n, x, x)), kTiny);
    for (i64 i = 0; i < n; ++i) d(n - 1)[i] = x[i] / slen;
  };
  // Trial point best + s (s held in x) and the residuals the linear model
  // predicts there.
  auto set_trial = [&] {
    fpred = 0.0;
    for (i64 i = 0; i < n; ++i) {
      double js = 0.0;
      for (i64 j = 0; j < n; ++j) js += J(i, j) * x[j];
      pred[i] = fbest[i] + js;
      fpred += pred[i] * pred[i];
    }
    for (i64 i = 0; i < n; ++i) x[i] += xbest[i];
  };

  if (n <= 0) {
    // Nothing to solve: one call of the residual function, which has no
    // residual to return.
    ++nsx1bj.calls;
    fun(n, x, f, p1, p2, p3);
    finish();
    return;
  }

  for (;;) {
    ++nsx1bj.calls;
    fun(n, x, f, p1, p2, p3);
    fsq = dot(n, f, f);
    if (nsx1bj.calls == 1) acc = std::max(acc, acc * fsq);
    if (fsq <= acc) {
      finish();
      return;
    }
    if (is == State::trial || is == State::short_newton) {
      if (fsq < fmin) {
        ntest = nt;
      } else if (dd <= dss) {
        --ntest;
        if (ntest == -1) {
          fail(kNsx1NewJacobianFailed, " F(X) FAILED TO DECREASE USING A NEW JACOBIAN");
          return;
        }
        if (ntest == 0) {
          fail(kNsx1NoImprovement,
               fmt_i(nt, 5) + " CALLS OF CALFUN FAILED TO IMPROVE THE RESIDUALS");
          return;
        }
      }
    }
    if (nsx1bj.calls >= maxfun) {
      ns01b.status = kNsx1TooManyCalls;
      // Before the first evaluation is taken in, it is the best point.
      if (is != State::first && !(fsq < fmin)) restore_best();
      finish();
      return;
    }
    if (iprint > 0) {
      blank_lines(list_unit, 3);
      unit_write_line(list_unit, "     AT THE" + fmt_i(nsx1bj.calls, 5) +
                                     " TH CALL OF CALFUN WE HAVE");
      write_table(list_unit, n, x, f);
      write_sum_of_squares(message_unit, fsq);
    }

    Next next = Next::prediction;
    switch (is) {
      case State::first:
        fmin = fsq;
        std::copy(x, x + n, xbest);
        std::copy(f, f + n, fbest);
        ic = 0;
        next = Next::difference_column;
        break;
      case State::difference:
        for (i64 i = 0; i < n; ++i) J(i, ic - 1) = (f[i] - fbest[i]) / dstep;
        x[ic - 1] = xbest[ic - 1];
        if (ic < n) {
          next = Next::difference_column;
          break;
        }
        for (i64 i = 0; i < n; ++i) {
          for (i64 j = 0; j < n; ++j) {
            H(i, j) = J(i, j);
            d(j)[i] = i == j ? 1.0 : 0.0;
          }
          age[i] = static_cast<double>(n - i);
        }
        mb01b(h, n, n);
        break;
      case State::trial: {
        const double q = 0.9 * fmin + 0.1 * fpred - fsq;
        if (q < 0.0) {
          dd = std::max(0.25 * dd, dss);
          tinc = 1.0;
          if (fsq < fmin) accept();
        } else {
          double ss = 0.0;
          double sp = 0.0;
          for (i64 i = 0; i < n; ++i) {
            const double diff = f[i] - pred[i];
            ss += diff * diff;
            sp += std::fabs(f[i] * diff);
          }
          const double r = sp + std::sqrt(sp * sp + q * ss);
          const double grow = 1.0 + q / std::max(r, kTiny);
          const double m = std::min({4.0, tinc, grow});
          tinc = grow / guarded(m);
          dd = std::min(m * dd, dm);
          accept();
        }
        update();
        break;
      }
      case State::special:
        update();
        break;
      case State::short_newton:
        if (fsq < fmin) accept();
        next = Next::special_step;
        break;
    }

    if (next == Next::prediction) {
      // g = -J^T fbest into scratch, the Newton step -H fbest into pred.
      double ds = 0.0;
      double dn = 0.0;
      double sp = 0.0;
      for (i64 j = 0; j < n; ++j) {
        double g = 0.0;
        double nw = 0.0;
        for (i64 i = 0; i < n; ++i) {
          g -= J(i, j) * fbest[i];
          nw -= H(j, i) * fbest[i];
        }
        scratch[j] = g;
        pred[j] = nw;
        ds += g * g;
        dn += nw * nw;
        sp += g * nw;
      }
      if (fmin * fmin > dmm * ds) {
        if (is == State::difference) {
          fail(kNsx1StationaryPoint, " A NEARBY STATIONARY POINT OF F(X) IS PREDICTED");
          return;
        }
        // The updated matrices no longer describe F: start afresh.
        ntest = 0;
        std::copy(xbest, xbest + n, x);
        ic = 0;
        next = Next::difference_column;
      } else {
        is = State::special;
        bool take_special = false;
        for (;;) {
          if (dn <= dd) {
            dd = std::max(dn, dss);
            tinc = 1.0;
            std::copy(pred, pred + n, x);
            if (dn < dss) {
              is = State::short_newton;
            } else {
              update_directions(0.25 * dn);
            }
            break;
          }
          double jgsq = 0.0;
          for (i64 i = 0; i < n; ++i) {
            double jg = 0.0;
            for (i64 j = 0; j < n; ++j) jg += J(i, j) * scratch[j];
            jgsq += jg * jg;
          }
          const double alpha = ds / std::max(jgsq, kTiny);
          const double cs = alpha * alpha * ds;
          if (dd == 0.0) {
            dd = std::max(std::min(cs, dm), dss);
            continue;
          }
          if (cs < dd) {
            const double asp = alpha * sp;
            const double root =
                std::sqrt(std::max(0.0, (asp - dd) * (asp - dd) - (cs - dd) * (dn - dd)));
            const double theta = -(cs - dd) / guarded((asp - cs) + root);
            for (i64 i = 0; i < n; ++i) {
              x[i] = (1.0 - theta) * alpha * scratch[i] + theta * pred[i];
            }
          } else {
            const double factor = alpha * std::sqrt(dd / std::max(cs, kTiny));
            for (i64 i = 0; i < n; ++i) x[i] = factor * scratch[i];
          }
          const double z = 0.25 * dot(n, x, x);
          const double c1 = dot(n, d(0), x);
          if (age[0] > dtest && c1 * c1 < z) {
            take_special = true;
          } else {
            update_directions(z);
          }
          break;
        }
        if (take_special) {
          next = Next::special_step;
        } else {
          set_trial();
          continue;
        }
      }
    }

    if (next == Next::difference_column) {
      is = State::difference;
      ++ic;
      x[ic - 1] += dstep;
    } else {
      special_step();
    }
  }
}

}  // namespace vn
