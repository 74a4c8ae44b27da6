#include "numerics/least_squares.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "numerics/generalised_inverse.hpp"
#include "numerics/solver_cancellation.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

HslmsgBlock hslmsg;

namespace {

// Kind of the pending evaluation.
enum Kind : int { kRegular = 1, kPlain = 2, kShortMarquardt = 3, kDifference = 4 };

// Iteration state of the minimisation. It outlives a call so that the
// continuation entry can resume it.
struct Va05State {
  i64 m = 0;
  i64 n = 0;
  i64 mpn = 0;
  i64 nt = 0;
  i64 ntest = 0;
  double dtest = 0.0;
  double dss = 0.0;
  double dm = 0.0;
  double dd = 0.0;
  double fmin = -1.0;
  double tinc = 1.0;
  double par = 0.0;
  double ppar = 0.0;
  double parm = 0.0;
  double dpar = 0.0;
  int is = kDifference;
  i64 ic = 0;
  // Offsets (in words) of the parts of the work array.
  std::size_t nwi = 0, nwx = 0, nwf = 0, nwc = 0, nwd = 0, nww = 0, nwv = 0, nwt = 0;
  // True when wsave holds the whole point and residuals of the last end of
  // a solve of this problem.
  bool save_complete = false;
  double wsave[kVa05SaveWords] = {};
};

Va05State state;

// One run of the minimiser, fresh or continued.
class Va05Run {
 public:
  Va05Run(i64 m, i64 n, double* f, double* x, double dstep, double dmax,
          double acc, i64 maxfun, i64& iprint, double* w, i64* ijkl, void* a1,
          Va05Calfun calfun, void* a2, void* a3, void* a4)
      : st_(state), m_(m), n_(n), f_(f), x_(x), dstep_(dstep), dmax_(dmax),
        acc_(acc), maxfun_(maxfun), iprint_(iprint), w_(w), ijkl_(ijkl),
        a1_(a1), a2_(a2), a3_(a3), a4_(a4), calfun_(calfun),
        unit_(hslmsg.unit) {}

  void start();
  void resume();

 private:
  enum class Outcome { evaluate, converged, failed };

  // Views of the work array (1-based indices).
  double& J(i64 i, i64 k) const { return w_[(i - 1) * n_ + (k - 1)]; }
  double& G(i64 k, i64 r) const { return w_[st_.nwi + static_cast<std::size_t>((r - 1) * n_ + (k - 1))]; }
  double* xbest() const { return w_ + st_.nwx; }
  double* fbest() const { return w_ + st_.nwf; }
  double* ages() const { return w_ + st_.nwc; }
  double* dir(i64 j) const { return w_ + st_.nwd + static_cast<std::size_t>((j - 1) * n_); }
  double* work() const { return w_ + st_.nww; }
  double* vwork() const { return w_ + st_.nwv; }

  void iterate();
  void progress_report(double s);
  void write_list(const double* v, i64 count) const;
  void write_current_point(double s) const;
  void final_report() const;
  void end_solve(i64 status);
  void accept(double s);
  void update();
  bool rebuild(bool par_changed);
  Outcome choose_step();
  void special_step();
  void update_directions();
  void set_trial();
  Outcome limit_check();

  Va05State& st_;
  i64 m_, n_;
  double* f_;
  double* x_;
  double dstep_, dmax_, acc_;
  i64 maxfun_;
  i64& iprint_;
  double* w_;
  i64* ijkl_;
  void *a1_, *a2_, *a3_, *a4_;
  Va05Calfun calfun_;
  i64 unit_;
  // Per call.
  i64 counter_ = -1;
  i64 print_countdown_ = 0;
  i64 overlong_ = 0;
  double smallest_overlong_ = 0.0;
  double ppred_ = 0.0;
};

void Va05Run::write_list(const double* v, i64 count) const {
  std::string line;
  for (i64 i = 1; i <= count; ++i) {
    const bool first = (i - 1) % 5 == 0;
    line += fmt_i(i, first ? 3 : 4) + fmt_e(v[i - 1], 12, 4, 1);
    if (i % 5 == 0 || i == count) {
      unit_write_line(unit_, line);
      line.clear();
    }
  }
}

// X when IJKL(2) = 1; F with the large-jump check when IPRINT > 0 and
// IJKL(3) = 1. The jump check needs a best point, so the first evaluation
// has none.
void Va05Run::write_current_point(double /*s*/) const {
  if (ijkl_[1] == 1) write_list(x_, n_);
  if (iprint_ > 0 && ijkl_[2] == 1) {
    write_list(f_, m_);
    if (st_.fmin >= 0.0) {
      for (i64 i = 1; i <= m_; ++i) {
        if (std::fabs(f_[i - 1] - fbest()[i - 1]) > 20.0) {
          unit_write_line(unit_, "Large jump for experiment " + fmt_i(i, 5));
        }
      }
    }
  }
}

void Va05Run::progress_report(double s) {
  if (iprint_ == 1) {
    const char* suffix = counter_ == 1   ? " ST ITERATION WE HAVE "
                         : counter_ == 2 ? " ND ITERATION WE HAVE "
                         : counter_ == 3 ? " RD ITERATION WE HAVE "
                                         : " TH ITERATION WE HAVE ";
    unit_write_line(unit_, "");
    unit_write_line(unit_, "      AT THE" + fmt_i(counter_, 5) + suffix + "THE SUM OF SQUARES " +
                               fmt_e(s, 17, 8, 1));
    write_current_point(s);
    return;
  }
  const i64 every = iprint_ < 0 ? -iprint_ : iprint_;
  if (every < 2) return;  // 0 and -1 give no progress reports
  if (print_countdown_ <= 0) {
    print_countdown_ = every;
    unit_write_line(unit_, "");
    unit_write_line(unit_, "     THE BEST ESTIMATE AFTER" + fmt_i(counter_, 5) + " CALLS OF CALFUN IS");
    if (st_.fmin < 0.0 || s < st_.fmin) {
      write_current_point(s);
    } else {
      write_list(xbest(), n_);
      unit_write_line(unit_, "");
      unit_write_line(unit_, "               THE SUM OF SQUARES IS" + fmt_e(st_.fmin, 17, 8, 1));
      if (iprint_ > 0) write_list(fbest(), m_);
    }
  }
  --print_countdown_;
}

void Va05Run::final_report() const {
  unit_write_line(unit_, "");
  unit_write_line(unit_, "     THE FINAL SOLUTION CALCULATED BY VA05A REQUIRED" + fmt_i(counter_, 5) +
                             " iterations");
  write_list(xbest(), n_);
  unit_write_line(unit_, "");
  write_list(fbest(), m_);
  unit_write_line(unit_, "");
  unit_write_line(unit_, "               THE SUM OF SQUARES IS" + fmt_e(st_.fmin, 17, 8, 1));
}

// End of a solve: message and final report, the save for a continuation,
// then the best point goes back to the caller. A status stays a failure
// even when the problem is too large to be continued.
void Va05Run::end_solve(i64 status) {
  if (status != 0) ijkl_[3] = status;
  if (iprint_ != 0) {
    if (status == kVa05NoDecrease) {
      unit_write_line(unit_, "");
      unit_write_line(unit_, " *** ERROR RETURN FROM VA05A BECAUSE F(X) NO LONGER DECREASES");
      unit_write_line(unit_, "     THIS MAY BE DUE TO THE VALUES OF DSTEP AND ACC, OR TO LOSS OF RANK"
                             " IN THE JACOBIAN MATRIX");
    } else if (status == kVa05TooManyCalls) {
      unit_write_line(unit_, "");
      unit_write_line(unit_, " *** ERROR RETURN FROM VA05A BECAUSE THERE HAVE BEEN" + fmt_i(counter_, 5) +
                                 " CALLS OF CALFUN");
    } else if (status == kVa05NotANumber) {
      unit_write_line(unit_, "");
      unit_write_line(unit_, " *** ERROR RETURN FROM VA05A BECAUSE THE SUM OF SQUARES IS NOT A NUMBER");
    }
    final_report();
  } else if (status == kVa05NoDecrease || status == kVa05TooManyCalls) {
    iprint_ = status;
  }
  const i64 total = n_ + m_;
  const i64 nx = std::min(n_, kVa05SaveWords);
  const i64 nf = std::min(m_, kVa05SaveWords - nx);
  std::copy(x_, x_ + nx, st_.wsave);
  std::copy(f_, f_ + nf, st_.wsave + nx);
  // Continuing would only evaluate the point that gave NaN again.
  st_.save_complete = total <= kVa05SaveWords && status != kVa05NotANumber;
  std::copy(xbest(), xbest() + n_, x_);
  std::copy(fbest(), fbest() + m_, f_);
  if (!st_.save_complete) {
    if (ijkl_[3] == kVa05TooManyCalls) {
      unit_write_line(unit_, list_directed({"Too big problem for CONTINUE"}));
    }
    // A converged solve that cannot be continued reports 0 whatever the
    // status word held before; a failure keeps its status.
    if (status == 0) ijkl_[3] = 0;
  }
}

void Va05Run::accept(double s) {
  st_.fmin = s;
  std::swap_ranges(x_, x_ + n_, xbest());
  std::swap_ranges(f_, f_ + m_, fbest());
}

// Fills the G area with B^T = [J^T | PAR*I] and replaces it by the
// generalised inverse of B. With PAR = 0 and a Jacobian without full column
// rank the inverse cannot be completed; the smallest Marquardt parameter is
// then raised to a small multiple of the Jacobian's scale and PAR with it.
bool Va05Run::rebuild(bool par_changed) {
  if (par_changed) overlong_ = 0;
  double jscale = 0.0;
  for (i64 i = 1; i <= m_; ++i) {
    for (i64 k = 1; k <= n_; ++k) jscale = std::max(jscale, std::fabs(J(i, k)));
  }
  double floor = std::sqrt(std::numeric_limits<double>::epsilon()) * std::max(jscale, 1.0);
  for (int attempt = 0; attempt < 4; ++attempt) {
    st_.ppar = st_.par * st_.par;
    for (i64 r = 1; r <= m_; ++r) {
      for (i64 k = 1; k <= n_; ++k) G(k, r) = J(r, k);
    }
    for (i64 j = 1; j <= n_; ++j) {
      for (i64 k = 1; k <= n_; ++k) G(k, m_ + j) = k == j ? st_.par : 0.0;
    }
    double z = 0.0;
    if (mb11a(n_, st_.mpn, &G(1, 1), n_, work(), z)) return true;
    st_.parm = std::max(st_.parm, floor);
    st_.par = std::max(st_.par, st_.parm);
    floor *= 1.0e3;
  }
  return false;
}

// Broyden update of J and the matching rank-one corrections of G, with the
// evaluation in x, f against the best point.
void Va05Run::update() {
  const i64 mpn = st_.mpn;
  double ss = 0.0;
  for (i64 k = 0; k < n_; ++k) ss += (x_[k] - xbest()[k]) * (x_[k] - xbest()[k]);
  if (!(ss > 0.0)) return;  // the evaluation repeats the best point
  auto s = [&](i64 k) { return x_[k - 1] - xbest()[k - 1]; };
  auto y = [&](i64 i) { return f_[i - 1] - fbest()[i - 1]; };
  // z = [y; PAR*s]
  auto z = [&](i64 r) { return r <= m_ ? y(r) : st_.par * s(r - m_); };
  double* vv = vwork();
  // V = G^T s; G := G - (G V) V^T / |V|^2.
  double vnorm = 0.0;
  for (i64 r = 1; r <= mpn; ++r) {
    double sum = 0.0;
    for (i64 k = 1; k <= n_; ++k) sum += G(k, r) * s(k);
    vv[r - 1] = sum;
    vnorm += sum * sum;
  }
  if (vnorm > 0.0) {
    for (i64 k = 1; k <= n_; ++k) {
      double gv = 0.0;
      for (i64 r = 1; r <= mpn; ++r) gv += G(k, r) * vv[r - 1];
      const double t = gv / vnorm;
      for (i64 r = 1; r <= mpn; ++r) G(k, r) -= t * vv[r - 1];
    }
  }
  // u = J^T y + PPAR s with the Jacobian before its update.
  double* u = work();
  for (i64 k = 1; k <= n_; ++k) {
    double sum = 0.0;
    for (i64 i = 1; i <= m_; ++i) sum += J(i, k) * y(i);
    u[k - 1] = sum + st_.ppar * s(k);
  }
  // v = z - G^T u.
  double zv = 0.0;
  double v2 = 0.0;
  for (i64 r = 1; r <= mpn; ++r) {
    double sum = 0.0;
    for (i64 k = 1; k <= n_; ++k) sum += G(k, r) * u[k - 1];
    vv[r - 1] = z(r) - sum;
    zv += z(r) * vv[r - 1];
    v2 += vv[r - 1] * vv[r - 1];
  }
  // J := J + (y - J s) s^T / |s|^2.
  for (i64 i = 1; i <= m_; ++i) {
    double js = 0.0;
    for (i64 k = 1; k <= n_; ++k) js += J(i, k) * s(k);
    const double t = (y(i) - js) / ss;
    for (i64 k = 1; k <= n_; ++k) J(i, k) += t * s(k);
  }
  if (!(std::fabs(zv - v2) < 0.01 * v2)) {
    rebuild(false);
    return;
  }
  // G := G + (s - G z) v^T / (z . v).
  for (i64 k = 1; k <= n_; ++k) {
    double gz = 0.0;
    for (i64 r = 1; r <= mpn; ++r) gz += G(k, r) * z(r);
    const double t = (s(k) - gz) / zv;
    for (i64 r = 1; r <= mpn; ++r) G(k, r) += t * vv[r - 1];
  }
}

// X := x* + DSTEP * d_1, then the first direction moves to the back.
void Va05Run::special_step() {
  st_.is = kPlain;
  double* d1 = dir(1);
  for (i64 i = 0; i < n_; ++i) x_[i] = xbest()[i] + dstep_ * d1[i];
  double* a = ages();
  for (i64 j = 1; j < n_; ++j) a[j - 1] = a[j] + 1.0;
  if (n_ > 0) a[n_ - 1] = 1.0;
  if (n_ > 1) {
    // x - x* is DSTEP * d_1 up to rounding; keep d_1 exactly through the
    // work area instead.
    double* tmp = work();
    std::copy(d1, d1 + n_, tmp);
    std::memmove(dir(1), dir(2), sizeof(double) * static_cast<std::size_t>(n_ * (n_ - 1)));
    std::copy(tmp, tmp + n_, dir(n_));
  }
}

// The step s (held in x) becomes the last search direction; the direction it
// mostly lies in is absorbed and the others stay orthonormal.
void Va05Run::update_directions() {
  st_.is = kRegular;
  const double* s = x_;
  double ss = 0.0;
  for (i64 i = 0; i < n_; ++i) ss += s[i] * s[i];
  if (!(ss > 0.0)) return;
  double* dproj = work();
  double* v = work() + n_;
  for (i64 j = 1; j <= n_; ++j) {
    double sum = 0.0;
    for (i64 i = 0; i < n_; ++i) sum += dir(j)[i] * s[i];
    dproj[j - 1] = sum;
  }
  i64 r = n_;
  double cum = 0.0;
  for (i64 j = 1; j <= n_; ++j) {
    cum += dproj[j - 1] * dproj[j - 1];
    if (cum > 0.25 * ss) {
      r = j;
      break;
    }
  }
  double* a = ages();
  for (i64 j = 1; j < r; ++j) a[j - 1] += 1.0;
  for (i64 j = r; j < n_; ++j) a[j - 1] = a[j] + 1.0;
  a[n_ - 1] = 1.0;
  if (r > 1) {
    std::copy(dir(r), dir(r) + n_, v);
    std::memmove(dir(2), dir(1), sizeof(double) * static_cast<std::size_t>(n_ * (r - 1)));
    std::copy(v, v + n_, dir(1));
    const double dr = dproj[r - 1];
    std::memmove(dproj + 1, dproj, sizeof(double) * static_cast<std::size_t>(r - 1));
    dproj[0] = dr;
  }
  std::fill(v, v + n_, 0.0);
  double sj = 0.0;
  for (i64 j = 1; j < n_; ++j) {
    sj += dproj[j - 1] * dproj[j - 1];
    const double sj1 = sj + dproj[j] * dproj[j];
    double* dj = dir(j);
    for (i64 i = 0; i < n_; ++i) v[i] += dproj[j - 1] * dj[i];
    const double c1 = std::sqrt(sj / sj1);
    const double c2 = dproj[j] / std::sqrt(sj * sj1);
    const double* dnext = dir(j + 1);
    for (i64 i = 0; i < n_; ++i) dj[i] = c1 * dnext[i] - c2 * v[i];
  }
  const double len = std::sqrt(ss);
  for (i64 i = 0; i < n_; ++i) dir(n_)[i] = s[i] / len;
}

// Trial point x* + s (s held in x); for kinds other than the short
// Marquardt trial the predicted residuals f* + J s and their sum P.
void Va05Run::set_trial() {
  if (st_.is != kShortMarquardt) {
    double* p = work();
    ppred_ = 0.0;
    for (i64 i = 1; i <= m_; ++i) {
      double sum = fbest()[i - 1];
      for (i64 k = 1; k <= n_; ++k) sum += J(i, k) * x_[k - 1];
      p[i - 1] = sum;
      ppred_ += sum * sum;
    }
  }
  for (i64 i = 0; i < n_; ++i) x_[i] += xbest()[i];
}

Va05Run::Outcome Va05Run::limit_check() {
  return counter_ >= maxfun_ ? Outcome::failed : Outcome::evaluate;
}

Va05Run::Outcome Va05Run::choose_step() {
  for (;;) {
    if (st_.fmin <= acc_) return Outcome::converged;
    double* g = work();
    double* d = work() + n_;
    const double* fb = fbest();
    double gg = 0.0;
    for (i64 k = 1; k <= n_; ++k) {
      double gs = 0.0;
      for (i64 i = 1; i <= m_; ++i) gs += J(i, k) * fb[i - 1];
      g[k - 1] = gs;
      gg += gs * gs;
      double ds = 0.0;
      for (i64 r = 1; r <= m_; ++r) ds += G(k, r) * fb[r - 1];
      d[k - 1] = -ds;
    }
    double gd = 0.0;
    double dsq = 0.0;
    for (i64 k = 0; k < n_; ++k) {
      gd += g[k] * d[k];
      dsq += d[k] * d[k];
    }
    double jd2 = 0.0;
    double jg2 = 0.0;
    for (i64 i = 1; i <= m_; ++i) {
      double jd = 0.0;
      double jg = 0.0;
      for (i64 k = 1; k <= n_; ++k) {
        jd += J(i, k) * d[k - 1];
        jg += J(i, k) * g[k - 1];
      }
      jd2 += jd * jd;
      jg2 += jg * jg;
    }
    const double reduction = -2.0 * gd - jd2;
    const double dn = std::sqrt(dsq);
    if (counter_ != n_ + 1) {
      if (dsq <= st_.dm) {
        if (reduction - acc_ + 2.0 * st_.ppar * dn * (dmax_ - dn) <= 0.0) return Outcome::converged;
      } else if (reduction - ((dsq - st_.dm) * st_.ppar + acc_) <= 0.0) {
        return Outcome::converged;
      }
    }
    // Cauchy step c = -alpha g; alpha is 0 when J g vanishes (then g does).
    const double alpha = jg2 > 0.0 ? gg / jg2 : 0.0;
    const double cc = alpha * alpha * gg;
    st_.is = kPlain;

    bool restart = false;
    for (;;) {  // the Marquardt step against the bound
      if (dsq <= st_.dd) {
        if (st_.par > st_.parm) {
          st_.par = st_.parm;
          rebuild(true);
          restart = true;
          break;
        }
        std::copy(d, d + n_, x_);
        st_.dd = std::max(dsq, st_.dss);
        st_.tinc = 1.0;
        if (dsq < st_.dss) {
          st_.is = kShortMarquardt;
        } else {
          update_directions();
        }
        set_trial();
        return limit_check();
      }
      // Every arrival here counts: after a restart with a changed PAR and
      // after the first bound was raised to DSTEP^2 as well.
      if (dsq > st_.dpar) {
        ++overlong_;
        smallest_overlong_ = overlong_ == 1 ? dsq : std::min(smallest_overlong_, dsq);
        if (overlong_ == st_.nt) {
          st_.par *= std::pow(smallest_overlong_ / st_.dm, 0.25);
          if (6.0 * st_.dd < st_.dm) {
            const double t = std::sqrt(reduction / dsq);
            if (t > st_.par) st_.par = std::min(t, st_.par * std::pow(st_.dm / (6.0 * st_.dd), 0.25));
          }
          rebuild(true);
          restart = true;
          break;
        }
      } else {
        overlong_ = 0;
      }
      if (cc < st_.dd) {
        const double cd = -alpha * gd;
        const double lambda =
            (st_.dd - cc) / ((cd - cc) + std::sqrt((cd - st_.dd) * (cd - st_.dd) - (dsq - st_.dd) * (cc - st_.dd)));
        for (i64 k = 0; k < n_; ++k) {
          const double c = -alpha * g[k];
          x_[k] = c + lambda * (d[k] - c);
        }
      } else if (st_.dd <= 0.0) {
        st_.dd = std::min(st_.dm, cc);
        if (st_.dd < st_.dss) {
          st_.dd = st_.dss;
          continue;
        }
        const double scale = cc > 0.0 ? -alpha * std::sqrt(st_.dd / cc) : 0.0;
        for (i64 k = 0; k < n_; ++k) x_[k] = scale * g[k];
      } else {
        const double scale = cc > 0.0 ? -alpha * std::sqrt(st_.dd / cc) : 0.0;
        for (i64 k = 0; k < n_; ++k) x_[k] = scale * g[k];
      }
      break;
    }
    if (restart) continue;

    // Independence check: an old first direction nearly orthogonal to the
    // step is refreshed by a special step.
    double ss = 0.0;
    double d1s = 0.0;
    for (i64 i = 0; i < n_; ++i) {
      ss += x_[i] * x_[i];
      d1s += dir(1)[i] * x_[i];
    }
    if (n_ > 0 && ages()[0] > st_.dtest && d1s * d1s < 0.25 * ss) {
      special_step();
      return limit_check();
    }
    update_directions();
    set_trial();
    return limit_check();
  }
}

void Va05Run::iterate() {
  for (;;) {
    ++counter_;
    if (solver_cancellation_tests.user_abort("VA05AD") == 1) {
      ijkl_[3] = kVa05Cancelled;
      return;
    }
    calfun_(m_, n_, f_, x_, a1_, a2_, a3_, a4_);
    double s = 0.0;
    for (i64 i = 0; i < m_; ++i) s += f_[i] * f_[i];
    // Every comparison with NaN is false: left in, a NaN sum would pass the
    // acceptance tests and poison the Jacobian. The solve ends on it with
    // the best finite point; before the first finite evaluation the point
    // evaluated is all there is.
    if (std::isnan(s)) {
      if (st_.fmin < 0.0) {
        std::copy(x_, x_ + n_, xbest());
        std::copy(f_, f_ + m_, fbest());
        st_.fmin = s;
      }
      end_solve(kVa05NotANumber);
      return;
    }

    if (st_.is == kRegular || st_.is == kShortMarquardt) {
      if (s < st_.fmin) {
        st_.ntest = st_.nt;
      } else if (st_.dd <= st_.dss) {
        --st_.ntest;
        if (st_.ntest < 0) {
          end_solve(kVa05NoDecrease);
          return;
        }
      }
    }
    progress_report(s);

    Outcome next = Outcome::evaluate;
    switch (st_.is) {
      case kDifference: {
        const i64 ic = st_.ic;
        if (ic > 0) {
          for (i64 i = 1; i <= m_; ++i) J(i, ic) = (f_[i - 1] - fbest()[i - 1]) / dstep_;
          if (s < st_.fmin) {
            xbest()[ic - 1] = x_[ic - 1];
            std::copy(f_, f_ + m_, fbest());
            st_.fmin = s;
          } else {
            x_[ic - 1] = xbest()[ic - 1];
          }
        } else {
          std::copy(x_, x_ + n_, xbest());
          std::copy(f_, f_ + m_, fbest());
          st_.fmin = s;
        }
        ++st_.ic;
        if (st_.ic <= n_) {
          x_[st_.ic - 1] = xbest()[st_.ic - 1] + dstep_;
          continue;  // differences are not counted against the limit
        }
        double* a = ages();
        for (i64 j = 1; j <= n_; ++j) {
          std::fill(dir(j), dir(j) + n_, 0.0);
          dir(j)[j - 1] = 1.0;
          a[j - 1] = static_cast<double>(n_ - j + 1);
        }
        st_.par = st_.parm;
        rebuild(true);
        next = choose_step();
        break;
      }
      case kRegular: {
        const double margin = 0.1 * ppred_ + 0.9 * st_.fmin - s;
        if (margin < 0.0) {
          st_.dd = std::max(st_.dss, 0.25 * st_.dd);
          st_.tinc = 1.0;
          if (s < st_.fmin) accept(s);
        } else {
          const double* p = work();
          double sse = 0.0;
          double spe = 0.0;
          for (i64 i = 0; i < m_; ++i) {
            const double diff = f_[i] - p[i];
            sse += diff * diff;
            spe += std::fabs(f_[i] * diff);
          }
          const double q = 1.0 + margin / std::max(1.0e-35, spe + std::sqrt(spe * spe + sse * margin));
          const double growth = std::min({4.0, st_.tinc, q});
          st_.tinc = q / growth;
          st_.dd = std::min(st_.dm, st_.dd * growth);
          accept(s);
        }
        update();
        next = choose_step();
        break;
      }
      case kPlain:
        if (s < st_.fmin) accept(s);
        update();
        next = choose_step();
        break;
      case kShortMarquardt:
        if (s < st_.fmin) accept(s);
        st_.is = kPlain;
        if (st_.fmin <= acc_) {
          next = Outcome::converged;
        } else {
          special_step();
          next = limit_check();
        }
        break;
      default:
        next = Outcome::converged;
        break;
    }
    if (next == Outcome::converged) {
      end_solve(0);
      return;
    }
    if (next == Outcome::failed) {
      end_solve(kVa05TooManyCalls);
      return;
    }
  }
}

void Va05Run::start() {
  st_.save_complete = false;
  if (m_ < 0 || n_ < 0) {
    ijkl_[3] = kVa05CannotRun;
    return;
  }
  st_.m = m_;
  st_.n = n_;
  st_.mpn = m_ + n_;
  st_.nt = n_ + 2;
  st_.ntest = st_.nt;
  st_.dtest = 2.0 * static_cast<double>(n_) - 0.5;
  const std::size_t m = static_cast<std::size_t>(m_);
  const std::size_t n = static_cast<std::size_t>(n_);
  st_.nwi = m * n;
  st_.nwx = st_.nwi + n * (m + n);
  st_.nwf = st_.nwx + n;
  st_.nwc = st_.nwf + m;
  st_.nwd = st_.nwc + n;
  st_.nww = st_.nwd + n * n;
  st_.nwv = st_.nww + n;
  st_.nwt = st_.nwv + m;
  st_.dss = dstep_ * dstep_;
  st_.dm = dmax_ * dmax_;
  st_.parm = std::sqrt(std::max(acc_, 0.0)) / dmax_;
  st_.dpar = 10.0 * st_.dm;
  st_.fmin = -1.0;
  st_.dd = 0.0;
  st_.is = kDifference;
  st_.ic = 0;
  st_.tinc = 1.0;
  if (iprint_ != 0) {
    unit_write_line(unit_, "    The following output is provided by subroutine VA05A");
    unit_write_line(unit_, "");
  }
  iterate();
}

void Va05Run::resume() {
  if (!st_.save_complete || st_.m != m_ || st_.n != n_) {
    ijkl_[3] = kVa05CannotRun;
    return;
  }
  st_.save_complete = false;
  // A solve that converged right after its difference Jacobian has no
  // difference column pending: its saved point is evaluated plainly.
  if (st_.is == kDifference && st_.ic > n_) st_.is = kPlain;
  std::copy(st_.wsave, st_.wsave + n_, x_);
  std::copy(st_.wsave + n_, st_.wsave + n_ + m_, f_);
  unit_write_line(unit_, "    The following output is provided by subroutine VA05A");
  unit_write_line(unit_, "    Optimization continuing with same Jacobian");
  unit_write_line(unit_, "");
  iterate();
}

}  // namespace

void va05ad(i64 m, i64 n, double* f, double* x, double dstep, double dmax,
            double acc, i64 maxfun, i64& iprint, double* w, i64* ijkl,
            void* a1, Va05Calfun calfun, void* a2, void* a3, void* a4) {
  Va05Run(m, n, f, x, dstep, dmax, acc, maxfun, iprint, w, ijkl, a1, calfun, a2, a3, a4).start();
}

void va05ax(i64 m, i64 n, double* f, double* x, double dstep, double dmax,
            double acc, i64 maxfun, i64& iprint, double* w, i64* ijkl,
            void* a1, Va05Calfun calfun, void* a2, void* a3, void* a4) {
  Va05Run(m, n, f, x, dstep, dmax, acc, maxfun, iprint, w, ijkl, a1, calfun, a2, a3, a4).resume();
}

}  // namespace vn
