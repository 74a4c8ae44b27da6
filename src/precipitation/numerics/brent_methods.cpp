// Brent's local minimiser and zero finder, direct and by reverse
// communication.
#include "precipitation/numerics/brent_methods.hpp"

#include <cmath>
#include <string>

#include "precipitation/numerics/debug_channel.hpp"
#include "precipitation/numerics/numerics_errors.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

// (3 - sqrt(5))/2, the golden-section fraction.
constexpr double kGoldenFraction = 0.3819660112501051;
// Passes of local_min before it gives up, and forced minimum steps in one
// direction before it reports a stall.
constexpr i64 kMinimiserPassLimit = 500;
constexpr i64 kMinimumStepLimit = 20;

std::string real_text(double v) { return fmt_g(v, 24, 16); }

// The minimiser's iterate: the bracket, the three best points with their
// values and the last two steps.
struct MinimiserState {
  double sa = 0, sb = 0;
  double x = 0, w = 0, v = 0, u = 0;
  double fx = 0, fw = 0, fv = 0;
  double d = 0, e = 0;
};

// Chooses the step from x: parabolic through x, w, v when it is
// acceptable, golden section otherwise; a step shorter than tol is left for
// the caller to lengthen.
void choose_step(MinimiserState& s, double tol) {
  const double m = 0.5 * (s.sa + s.sb);
  const double t2 = 2.0 * tol;
  double p = 0, q = 0, r = 0;
  if (std::fabs(s.e) > tol) {
    r = (s.x - s.w) * (s.fx - s.fv);
    q = (s.x - s.v) * (s.fx - s.fw);
    p = (s.x - s.v) * q - (s.x - s.w) * r;
    q = 2.0 * (q - r);
    if (q > 0.0) p = -p;
    q = std::fabs(q);
    r = s.e;
    s.e = s.d;
  }
  if (std::fabs(0.5 * q * r) <= std::fabs(p) || p <= q * (s.sa - s.x) || q * (s.sb - s.x) <= p) {
    s.e = (s.x < m) ? s.sb - s.x : s.sa - s.x;
    s.d = kGoldenFraction * s.e;
  } else {
    s.d = p / q;
    const double u = s.x + s.d;
    if (u - s.sa < t2 || s.sb - u < t2) s.d = (s.x < m) ? tol : -tol;
  }
}

// Takes the value fu at u into the bracket and the three best points.
void take_value(MinimiserState& s, double fu) {
  if (fu <= s.fx) {
    if (s.u < s.x) {
      s.sb = s.x;
    } else {
      s.sa = s.x;
    }
    s.v = s.w;
    s.fv = s.fw;
    s.w = s.x;
    s.fw = s.fx;
    s.x = s.u;
    s.fx = fu;
  } else {
    if (s.u < s.x) {
      s.sa = s.u;
    } else {
      s.sb = s.u;
    }
    if (fu <= s.fw || s.w == s.x) {
      s.v = s.w;
      s.fv = s.fw;
      s.w = s.u;
      s.fw = fu;
    } else if (fu <= s.fv || s.v == s.x || s.v == s.w) {
      s.v = s.u;
      s.fv = fu;
    }
  }
}

bool converged(const MinimiserState& s, double tol) {
  const double m = 0.5 * (s.sa + s.sb);
  return std::fabs(s.x - m) <= 2.0 * tol - 0.5 * (s.sb - s.sa);
}

}  // namespace

double r8_epsilon() { return 2.220446049250313e-16; }

double local_min(double a, double b, double eps, double t, RealFunction f, double& x) {
  MinimiserState s;
  s.sa = a;
  s.sb = b;
  s.x = s.w = s.v = s.sa + kGoldenFraction * (s.sb - s.sa);
  s.e = 0.0;
  s.fx = s.fw = s.fv = f(s.x);
  i64 up_count = 0;
  i64 down_count = 0;
  for (i64 pass = 1;; ++pass) {
    if (pass == kMinimiserPassLimit) {
      sdebugmes("iteration exceeds limit in local_min");
      break;
    }
    const double tol = eps * std::fabs(s.x) + t;
    if (converged(s, tol)) break;
    choose_step(s, tol);
    if (std::fabs(s.d) >= tol) {
      s.u = s.x + s.d;
    } else {
      i64 reached = 0;
      std::string_view count_name;
      if (s.d > 0.0) {
        s.u = s.x + tol;
        reached = ++up_count;
        count_name = "ncount1 = ";
      } else {
        s.u = s.x - tol;
        reached = ++down_count;
        count_name = "ncount2 = ";
      }
      if (reached >= kMinimumStepLimit) {
        sdebugmes(concat({count_name, fmt_i(reached, 6), " u = ", real_text(s.u), "   x = ",
                          real_text(s.x)}));
        break;
      }
    }
    take_value(s, f(s.u));
  }
  x = s.x;
  return s.fx;
}

void local_min_rc(double& a, double& b, double& arg, i64& status, double value) {
  static MinimiserState s;
  static double eps = 0.0;
  static double t = 0.0;
  if (status == 0) {
    if (b <= a) {
      st2err(kNumericsArgumentError, "LOCAL_MIN_RC",
             concat({"A < B is required, but A = ", real_text(a), " B = ", real_text(b)}));
      status = -1;
      return;
    }
    s = MinimiserState{};
    s.sa = a;
    s.sb = b;
    eps = std::sqrt(r8_epsilon());
    t = r8_epsilon();
    s.x = s.w = s.v = a + kGoldenFraction * (b - a);
    arg = s.x;
    status = 1;
    return;
  }
  if (status == 1) {
    s.fx = s.fv = s.fw = value;
  } else {
    take_value(s, value);
  }
  a = s.sa;
  b = s.sb;
  const double tol = eps * std::fabs(s.x) + t / 3.0;
  if (converged(s, tol)) {
    arg = s.x;
    status = 0;
    return;
  }
  choose_step(s, tol);
  if (std::fabs(s.d) >= tol) {
    s.u = s.x + s.d;
  } else {
    s.u = (s.d > 0.0) ? s.x + tol : s.x - tol;
  }
  arg = s.u;
  status += 1;
}

namespace {

// The zero finder's iterate: b the best point, a the previous one, c the
// contrapoint, with their values, and the last two steps.
struct ZeroState {
  double sa = 0, sb = 0, c = 0;
  double fa = 0, fb = 0, fc = 0;
  double d = 0, e = 0;
  double machep = 0, t = 0;
};

// Makes b the point of smaller |f|.
void keep_best_in_b(ZeroState& s) {
  if (std::fabs(s.fc) < std::fabs(s.fb)) {
    s.sa = s.sb;
    s.sb = s.c;
    s.c = s.sa;
    s.fa = s.fb;
    s.fb = s.fc;
    s.fc = s.fa;
  }
}

// True when b is the zero to the tolerance; otherwise moves a to b and b
// to the next point.
bool zero_step(ZeroState& s) {
  const double tol = 2.0 * s.machep * std::fabs(s.sb) + s.t;
  const double m = 0.5 * (s.c - s.sb);
  if (std::fabs(m) <= tol || s.fb == 0.0) return true;
  if (std::fabs(s.e) < tol || std::fabs(s.fa) <= std::fabs(s.fb)) {
    s.e = m;
    s.d = s.e;
  } else {
    double sr = s.fb / s.fa;
    double p = 0, q = 0;
    if (s.sa == s.c) {
      p = 2.0 * m * sr;
      q = 1.0 - sr;
    } else {
      q = s.fa / s.fc;
      const double r = s.fb / s.fc;
      p = sr * (2.0 * m * q * (q - r) - (s.sb - s.sa) * (r - 1.0));
      q = (q - 1.0) * (r - 1.0) * (sr - 1.0);
    }
    if (p > 0.0) {
      q = -q;
    } else {
      p = -p;
    }
    sr = s.e;
    s.e = s.d;
    if (2.0 * p < 3.0 * m * q - std::fabs(tol * q) && p < std::fabs(0.5 * sr * q)) {
      s.d = p / q;
    } else {
      s.e = m;
      s.d = s.e;
    }
  }
  s.sa = s.sb;
  s.fa = s.fb;
  if (tol < std::fabs(s.d)) {
    s.sb += s.d;
  } else if (m > 0.0) {
    s.sb += tol;
  } else {
    s.sb -= tol;
  }
  return false;
}

// A new value at b: when it lies on the contrapoint's side, a becomes the
// contrapoint.
void take_zero_value(ZeroState& s, double fb) {
  s.fb = fb;
  if ((s.fb > 0.0 && s.fc > 0.0) || (s.fb <= 0.0 && s.fc <= 0.0)) {
    s.c = s.sa;
    s.fc = s.fa;
    s.e = s.d = s.sb - s.sa;
  }
}

}  // namespace

double zero(double a, double b, double machep, double t, RealFunction f) {
  ZeroState s;
  s.machep = machep;
  s.t = t;
  s.sa = a;
  s.sb = b;
  s.fa = f(s.sa);
  s.fb = f(s.sb);
  s.c = s.sa;
  s.fc = s.fa;
  s.e = s.d = s.sb - s.sa;
  for (;;) {
    keep_best_in_b(s);
    if (zero_step(s)) return s.sb;
    take_zero_value(s, f(s.sb));
  }
}

void zero_rc(double a, double b, double t, double& arg, i64& status, double value) {
  static ZeroState s;
  if (status == 0) {
    s = ZeroState{};
    s.machep = r8_epsilon();
    s.t = t;
    s.sa = a;
    s.sb = b;
    s.e = s.d = b - a;
    arg = a;
    status = 1;
    return;
  }
  if (status == 1) {
    s.fa = value;
    arg = b;
    status = 2;
    return;
  }
  if (status == 2) {
    s.fb = value;
    if (s.fa * s.fb > 0.0) {
      status = -1;
      return;
    }
    s.c = s.sa;
    s.fc = s.fa;
  } else {
    take_zero_value(s, value);
  }
  keep_best_in_b(s);
  if (zero_step(s)) {
    arg = s.sb;
    status = 0;
    return;
  }
  arg = s.sb;
  status += 1;
}

}  // namespace vn
