#include "numerics/general_eigen.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/matrix_inverse.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

Eb06bdBlock eb06bd;
Eb08bdBlock eb08bd;
Eb08cdBlock eb08cd;
Mc14cdBlock mc14cd;
Mc15bdBlock mc15bd;

namespace {

// Machine precision of the negligibility tests: 2^-52.
constexpr double kEps = 2.220446049250313e-16;

// Column-major matrix view with 1-based indices.
struct Mat {
  double* p;
  i64 ld;
  double& operator()(i64 i, i64 j) const { return p[(j - 1) * ld + (i - 1)]; }
};

// Eigenvalue j as two consecutive reals.
struct Eig {
  double* p;
  double& re(i64 j) const { return p[2 * (j - 1)]; }
  double& im(i64 j) const { return p[2 * (j - 1) + 1]; }
};

void record_iterations(i64 position, i64 count) {
  if (eb08bd.record_iterations != 0 && position == 1) eb08cd.iteration_count = count;
}

// Scales every eigenvector to length 1; the two columns of a complex pair by
// one common factor. Zero columns are left alone.
void normalise_vectors(const Mat& V, const Eig& E, i64 n) {
  i64 j = 1;
  while (j <= n) {
    const bool pair = E.im(j) != 0.0 && j < n;
    const i64 last = pair ? j + 1 : j;
    double sum = 0.0;
    for (i64 c = j; c <= last; ++c) {
      for (i64 i = 1; i <= n; ++i) sum += V(i, c) * V(i, c);
    }
    if (sum > 0.0) {
      const double scale = 1.0 / std::sqrt(sum);
      for (i64 c = j; c <= last; ++c) {
        for (i64 i = 1; i <= n; ++i) V(i, c) *= scale;
      }
    }
    j = last + 1;
  }
}

}  // namespace

void eb08dd(double ar, double ai, double br, double bi, double& cr, double& ci) {
  if (std::fabs(bi) >= std::fabs(br)) {
    const double s = br / bi;
    const double rd = 1.0 / (bi + br * s);
    cr = (ar * s + ai) * rd;
    ci = (ai * s - ar) * rd;
  } else {
    const double s = bi / br;
    const double rd = 1.0 / (br + bi * s);
    cr = (ai * s + ar) * rd;
    ci = (ai - ar * s) * rd;
  }
}

void mc15ad(double* a, i64 ia, i64 n, double* d, i64& low, i64& igh) {
  if (n < 1) {
    if (mc15bd.message_unit > 0) {
      unit_write_line(mc15bd.message_unit, "");
      unit_write_line(mc15bd.message_unit,
                      " ERROR RETURN FROM MC15,ORDER OF MATRIX=" + fmt_i(n, 5));
    }
    low = 0;
    igh = 0;
    return;
  }
  const Mat A{a, ia};
  auto D = [d](i64 j) -> double& { return d[j - 1]; };
  i64 k = 1;
  i64 l = n;

  // Rows whose off-diagonal part in columns 1..l is zero isolate an
  // eigenvalue: move them to the bottom.
  while (l >= 1) {
    bool found = false;
    for (i64 j = l; j >= 1; --j) {
      bool zero = true;
      for (i64 i = 1; i <= l && zero; ++i) {
        if (i != j && A(j, i) != 0.0) zero = false;
      }
      if (!zero) continue;
      D(l) = static_cast<double>(j);
      if (j != l) {
        for (i64 i = 1; i <= l; ++i) std::swap(A(i, j), A(i, l));
        for (i64 i = k; i <= n; ++i) std::swap(A(j, i), A(l, i));
      }
      --l;
      found = true;
      break;
    }
    if (!found) break;
  }
  // Columns whose off-diagonal part in rows k..l is zero: move them to the top.
  while (k <= l) {
    bool found = false;
    for (i64 j = k; j <= l; ++j) {
      bool zero = true;
      for (i64 i = k; i <= l && zero; ++i) {
        if (i != j && A(i, j) != 0.0) zero = false;
      }
      if (!zero) continue;
      D(k) = static_cast<double>(j);
      if (j != k) {
        for (i64 i = 1; i <= l; ++i) std::swap(A(i, j), A(i, k));
        for (i64 i = k; i <= n; ++i) std::swap(A(j, i), A(k, i));
      }
      ++k;
      found = true;
      break;
    }
    if (!found) break;
  }

  // Scale rows and columns k..l by powers of 16 until the row and column
  // norms are near each other.
  for (i64 i = k; i <= l; ++i) D(i) = 1.0;
  bool changed = true;
  while (changed) {
    changed = false;
    for (i64 i = k; i <= l; ++i) {
      double c = 0.0;
      double r = 0.0;
      for (i64 j = k; j <= l; ++j) {
        if (j == i) continue;
        c += std::fabs(A(j, i));
        r += std::fabs(A(i, j));
      }
      // A row or column without off-diagonal weight (or with an overflow)
      // gives no factor; the loops below would not end for it.
      if (c == 0.0 || r == 0.0 || !std::isfinite(c) || !std::isfinite(r)) continue;
      const double s = c + r;
      double f = 1.0;
      while (c < r / 16.0) {
        c *= 256.0;
        f *= 16.0;
      }
      while (c >= 16.0 * r) {
        c *= 0.00390625;
        f *= 0.0625;
      }
      if ((c + r) / f < 0.95 * s) {
        D(i) *= f;
        const double g = 1.0 / f;
        for (i64 j = k; j <= n; ++j) A(i, j) *= g;
        for (i64 j = 1; j <= l; ++j) A(j, i) *= f;
        changed = true;
      }
    }
  }
  low = k;
  igh = l;
}

void mc14ad(double* a, i64 n, i64 ia, double* ort, i64 low, i64 igh) {
  if (n < 1) {
    if (mc14cd.message_unit > 0) {
      unit_write_line(mc14cd.message_unit,
                      " ERROR RETURN FROM MC14 BECAUSE ORDER OF MATRIX WAS " + fmt_i(n, 4));
    }
    return;
  }
  const Mat A{a, ia};
  auto O = [ort](i64 i) -> double& { return ort[i - 1]; };
  for (i64 m = low + 1; m <= igh - 1; ++m) {
    double h = 0.0;
    for (i64 i = m; i <= igh; ++i) {
      O(i) = A(i, m - 1);
      h += O(i) * O(i);
    }
    if (h <= 2.4e-36) {
      A(m, m - 1) = 0.0;
      continue;
    }
    const double f = A(m, m - 1);
    const double g = f > 0.0 ? -std::sqrt(h) : std::sqrt(h);
    h -= f * g;
    O(m) = f - g;
    for (i64 j = m; j <= n; ++j) {
      const double s = fm02ad(igh - m + 1, &O(m), 1, &A(m, j), 1) / h;
      for (i64 i = m; i <= igh; ++i) A(i, j) -= s * O(i);
    }
    for (i64 i = 1; i <= igh; ++i) {
      const double s = fm02ad(igh - m + 1, &O(m), 1, &A(i, m), ia) / h;
      for (i64 j = m; j <= igh; ++j) A(i, j) -= s * O(j);
    }
    A(m, m - 1) = g;
  }
}

void eb08ad(double* a, i64 ia, double* v, i64 iv, double* e, i64 n, i64& ifail) {
  const i64 unit = eb08bd.message_unit;
  const i64 itmax = eb08bd.iteration_limit;
  if (n < 1) {
    ifail = -1;
    if (unit > 0) unit_write_line(unit, " ERROR RETURN FROM EB08 BECAUSE ORDER OF MATRIX WAS " + fmt_i(n, 4));
    return;
  }
  const Mat A{a, ia};
  const Mat V{v, iv};
  const Eig E{e};
  i64 low = eb08bd.low;
  i64 igh = eb08bd.igh;
  if (low < 1) {
    low = 1;
    igh = n;
  }
  if (eb08bd.transformation == 0) {
    for (i64 j = 1; j <= n; ++j) {
      for (i64 i = 1; i <= n; ++i) V(i, j) = i == j ? 1.0 : 0.0;
    }
  }
  for (i64 j = 1; j <= n; ++j) {
    E.re(j) = 0.0;
    E.im(j) = 0.0;
    if (j < low || j > igh) {
      E.re(j) = A(j, j);
      record_iterations(j, 0);
    }
  }

  // Shifted double-step QR iteration on the active block.
  i64 en = igh;
  double t = 0.0;
  i64 its = 0;
  while (en >= low) {
    i64 l = low;
    for (i64 ll = en; ll >= low + 1; --ll) {
      if (std::fabs(A(ll, ll - 1)) <= kEps * (std::fabs(A(ll - 1, ll - 1)) + std::fabs(A(ll, ll)))) {
        l = ll;
        break;
      }
    }
    double x = A(en, en);
    if (l == en) {  // a single root
      A(en, en) = x + t;
      E.re(en) = A(en, en);
      E.im(en) = 0.0;
      record_iterations(en, its);
      --en;
      its = 0;
      continue;
    }
    const i64 na = en - 1;
    double y = A(na, na);
    double w = A(en, na) * A(na, en);
    if (l == na) {  // a 2 x 2 block
      double p = (y - x) / 2.0;
      double q = p * p + w;
      double zz = std::sqrt(std::fabs(q));
      A(en, en) = x + t;
      x = A(en, en);
      A(na, na) = y + t;
      if (q > 0.0) {  // a real pair: rotate the block to triangular form
        zz = p >= 0.0 ? p + zz : p - zz;
        E.re(na) = x + zz;
        E.im(na) = 0.0;
        E.re(en) = x - w / zz;
        E.im(en) = 0.0;
        const double xr = A(en, na);
        const double r = std::sqrt(xr * xr + zz * zz);
        p = xr / r;
        q = zz / r;
        for (i64 j = na; j <= n; ++j) {
          const double zt = A(na, j);
          A(na, j) = q * zt + p * A(en, j);
          A(en, j) = q * A(en, j) - p * zt;
        }
        for (i64 i = 1; i <= en; ++i) {
          const double zt = A(i, na);
          A(i, na) = q * zt + p * A(i, en);
          A(i, en) = q * A(i, en) - p * zt;
        }
        for (i64 i = low; i <= igh; ++i) {
          const double zt = V(i, na);
          V(i, na) = q * zt + p * V(i, en);
          V(i, en) = q * V(i, en) - p * zt;
        }
      } else {  // a complex pair
        E.re(na) = x + p;
        E.im(na) = zz;
        E.re(en) = x + p;
        E.im(en) = -zz;
      }
      record_iterations(na, its);
      record_iterations(en, -its);
      en -= 2;
      its = 0;
      continue;
    }
    if (its >= itmax) {  // a negative limit fails at once as well
      ifail = en;
      record_iterations(en, itmax + 1);
      if (unit > 0) {
        unit_write_line(unit, " ERROR RETURN FROM EB08 BECAUSE MORE THAN" + fmt_i(itmax, 4) +
                                  " ITERATIONS WERE REQUIRED");
      }
      return;
    }
    if (its == 10 || its == 20) {  // exceptional shift
      t += x;
      for (i64 i = low; i <= en; ++i) A(i, i) -= x;
      const double s = std::fabs(A(en, na)) + std::fabs(A(na, en - 2));
      x = 0.75 * s;
      y = x;
      w = -0.4375 * s * s;
    }
    ++its;

    // Two consecutive small subdiagonal elements: the double step starts at
    // m when the first column of (H - s1)(H - s2) from row m hardly couples
    // with row m-1.
    i64 m = l;
    double p = 0.0;
    double q = 0.0;
    double r = 0.0;
    for (i64 mm = en - 2; mm >= l; --mm) {
      const double zz = A(mm, mm);
      const double rr = x - zz;
      const double ss = y - zz;
      p = (rr * ss - w) / A(mm + 1, mm) + A(mm, mm + 1);
      q = A(mm + 1, mm + 1) - zz - rr - ss;
      r = A(mm + 2, mm + 1);
      const double scale = std::fabs(p) + std::fabs(q) + std::fabs(r);
      p /= scale;
      q /= scale;
      r /= scale;
      m = mm;
      if (mm == l) break;
      if (std::fabs(A(mm, mm - 1)) * (std::fabs(q) + std::fabs(r)) <=
          kEps * std::fabs(p) * (std::fabs(A(mm - 1, mm - 1)) + std::fabs(zz) + std::fabs(A(mm + 1, mm + 1)))) {
        break;
      }
    }
    for (i64 i = m + 2; i <= en; ++i) {
      A(i, i - 2) = 0.0;
      if (i != m + 2) A(i, i - 3) = 0.0;
    }

    // Double QR step on rows l..en with 3 x 3 Householder reflections.
    for (i64 k = m; k <= na; ++k) {
      const bool notlast = k != na;
      double xx = 1.0;
      if (k != m) {
        p = A(k, k - 1);
        q = A(k + 1, k - 1);
        r = notlast ? A(k + 2, k - 1) : 0.0;
        xx = std::fabs(p) + std::fabs(q) + std::fabs(r);
        if (xx == 0.0) continue;
        p /= xx;
        q /= xx;
        r /= xx;
      }
      const double s = std::copysign(std::sqrt(p * p + q * q + r * r), p);
      if (k != m) {
        A(k, k - 1) = -s * xx;
      } else if (l != m) {
        A(k, k - 1) = -A(k, k - 1);
      }
      p += s;
      const double hx = p / s;
      const double hy = q / s;
      const double hz = r / s;
      q /= p;
      r /= p;
      for (i64 j = k; j <= n; ++j) {  // rows k..k+2
        double pp = A(k, j) + q * A(k + 1, j);
        if (notlast) {
          pp += r * A(k + 2, j);
          A(k + 2, j) -= pp * hz;
        }
        A(k + 1, j) -= pp * hy;
        A(k, j) -= pp * hx;
      }
      const i64 rows = std::min(en, k + 3);
      for (i64 i = 1; i <= rows; ++i) {  // columns k..k+2
        double pp = hx * A(i, k) + hy * A(i, k + 1);
        if (notlast) {
          pp += hz * A(i, k + 2);
          A(i, k + 2) -= pp * r;
        }
        A(i, k + 1) -= pp * q;
        A(i, k) -= pp;
      }
      for (i64 i = low; i <= igh; ++i) {  // accumulated transformations
        double pp = hx * V(i, k) + hy * V(i, k + 1);
        if (notlast) {
          pp += hz * V(i, k + 2);
          V(i, k + 2) -= pp * r;
        }
        V(i, k + 1) -= pp * q;
        V(i, k) -= pp;
      }
    }
  }

  // Back-substitution: eigenvectors of the quasi-triangular matrix, stored
  // in its upper triangle.
  ifail = 0;
  double norm = 0.0;
  for (i64 i = 1; i <= n; ++i) {
    for (i64 j = std::max<i64>(1, i - 1); j <= n; ++j) norm += std::fabs(A(i, j));
  }
  const double small = kEps * (norm > 0.0 ? norm : 1.0);
  for (en = n; en >= 1; --en) {
    const double p = E.re(en);
    const double q = E.im(en);
    if (q == 0.0) {  // real eigenvalue: component en is 1
      i64 m = en;
      A(en, en) = 1.0;
      double zz = 0.0;
      double s = 0.0;
      for (i64 i = en - 1; i >= 1; --i) {
        const double w = A(i, i) - p;
        const double r = fm02ad(en - m + 1, &A(i, m), ia, &A(m, en), 1);
        if (E.im(i) < 0.0) {  // lower row of a 2 x 2 block: solved with the row above
          zz = w;
          s = r;
          continue;
        }
        m = i;
        if (E.im(i) == 0.0) {
          const double den = w != 0.0 ? w : small;
          A(i, en) = -r / den;
        } else {
          const double x = A(i, i + 1);
          const double y = A(i + 1, i);
          const double det = (E.re(i) - p) * (E.re(i) - p) + E.im(i) * E.im(i);
          const double ti = (x * s - zz * r) / det;
          A(i, en) = ti;
          A(i + 1, en) = std::fabs(x) > std::fabs(zz) ? (-r - w * ti) / x : (-s - y * ti) / zz;
        }
      }
    } else if (q < 0.0 && en >= 2) {
      // Complex pair (na, en): the eigenvector of E(na) = p + i*nu with
      // component en fixed to 1; real part in column na, imaginary part in
      // column en.
      const i64 na = en - 1;
      const double nu = -q;
      const double bna = A(na, en);
      const double cen = A(en, na);
      const double dnn = A(en, en);
      double vr = 0.0;
      double vi = 0.0;
      if (std::fabs(cen) > std::fabs(bna)) {
        vr = (p - dnn) / cen;
        vi = nu / cen;
      } else {
        eb08dd(-bna, 0.0, A(na, na) - p, -nu, vr, vi);
      }
      A(na, na) = vr;
      A(na, en) = vi;
      A(en, na) = 1.0;
      A(en, en) = 0.0;
      i64 m = na;
      double zz = 0.0;
      double r = 0.0;
      double s = 0.0;
      for (i64 i = na - 1; i >= 1; --i) {
        const double w = A(i, i) - p;
        const double ra = fm02ad(en - m + 1, &A(i, m), ia, &A(m, na), 1);
        const double sa = fm02ad(en - m + 1, &A(i, m), ia, &A(m, en), 1);
        if (E.im(i) < 0.0) {
          zz = w;
          r = ra;
          s = sa;
          continue;
        }
        m = i;
        if (E.im(i) == 0.0) {
          eb08dd(-ra, -sa, w, -nu, vr, vi);
          A(i, na) = vr;
          A(i, en) = vi;
        } else {
          // Rows i, i+1 of a 2 x 2 block: (w - i nu) v_i + x v_i1 = -(ra + i sa)
          // and y v_i + (zz - i nu) v_i1 = -(r + i s).
          const double x = A(i, i + 1);
          const double y = A(i + 1, i);
          double dr = w * zz - nu * nu - x * y;
          const double di = -nu * (w + zz);
          if (dr == 0.0 && di == 0.0) {
            dr = small * (std::fabs(w) + std::fabs(nu) + std::fabs(x) + std::fabs(y) + std::fabs(zz));
            if (dr == 0.0) dr = small;
          }
          // numerator x (r + i s) - (zz - i nu)(ra + i sa)
          const double nr = x * r - (zz * ra + nu * sa);
          const double ni = x * s - (zz * sa - nu * ra);
          double vir = 0.0;
          double vii = 0.0;
          eb08dd(nr, ni, dr, di, vir, vii);
          A(i, na) = vir;
          A(i, en) = vii;
          double v1r = 0.0;
          double v1i = 0.0;
          if (std::fabs(x) > std::fabs(zz) + nu) {
            // (-(ra + i sa) - (w - i nu) v_i) / x
            v1r = (-ra - (w * vir + nu * vii)) / x;
            v1i = (-sa - (w * vii - nu * vir)) / x;
          } else {
            eb08dd(-r - y * vir, -s - y * vii, zz, -nu, v1r, v1i);
          }
          A(i + 1, na) = v1r;
          A(i + 1, en) = v1i;
        }
      }
    }
  }

  // Vectors of the eigenvalues isolated by balancing.
  for (i64 i = 1; i <= n; ++i) {
    if (i >= low && i <= igh) continue;
    for (i64 j = i + 1; j <= n; ++j) V(i, j) = A(i, j);
  }
  // Multiply by the accumulated transformations. The real-part column of a
  // complex pair has its fixed component in the row below its own position,
  // so the two columns of a pair are transformed together over both rows.
  i64 j = n;
  while (j >= low) {
    if (E.im(j) < 0.0 && j - 1 >= low) {
      const i64 m = std::min(j, igh);
      for (i64 i = low; i <= igh; ++i) {
        const double s1 = fm02ad(m - low + 1, &V(i, low), iv, &A(low, j - 1), 1);
        const double s2 = fm02ad(m - low + 1, &V(i, low), iv, &A(low, j), 1);
        V(i, j - 1) = s1;
        V(i, j) = s2;
      }
      j -= 2;
    } else {
      const i64 m = std::min(j, igh);
      for (i64 i = low; i <= igh; ++i) V(i, j) = fm02ad(m - low + 1, &V(i, low), iv, &A(low, j), 1);
      j -= 1;
    }
  }
  normalise_vectors(V, E, n);
}

void eb06ad(double* a, i64 ia, double* v, i64 iv, double* e, i64 n, double* w,
            i64& ifail) {
  if (n < 1) {
    ifail = -1;
    if (eb06bd.message_unit > 0)
      unit_write_line(eb06bd.message_unit,
                      " ERROR RETURN FROM EB06,ORDER OF MATRIX=" + fmt_i(n, 4));
    return;
  }
  // The controls of eb08ad come back as they were, all but the recording
  // switch, which is not handed over.
  Eb08bdBlock saved = eb08bd;
  eb08bd.message_unit = eb06bd.message_unit;
  eb08bd.iteration_limit = eb06bd.iteration_limit;
  eb08bd.low = 1;
  eb08bd.igh = n;
  eb08bd.transformation = 1;
  const bool balance = eb06bd.balance != 0;
  if (balance) mc15ad(a, ia, n, w + n, eb08bd.low, eb08bd.igh);
  const i64 low = eb08bd.low;
  const i64 igh = eb08bd.igh;
  mc14ad(a, n, ia, w, low, igh);

  // Accumulate the reflections of the reduction into V.
  const Mat A{a, ia};
  const Mat V{v, iv};
  auto W = [w](i64 i) -> double& { return w[i - 1]; };
  for (i64 j = 1; j <= n; ++j) {
    for (i64 i = 1; i <= n; ++i) V(i, j) = i == j ? 1.0 : 0.0;
  }
  for (i64 mp = igh - 1; mp >= low + 1; --mp) {
    if (A(mp, mp - 1) == 0.0) continue;
    for (i64 i = mp + 1; i <= igh; ++i) W(i) = A(i, mp - 1);
    const double divisor = W(mp) * A(mp, mp - 1);
    for (i64 j = mp; j <= igh; ++j) {
      const double g = fm02ad(igh - mp + 1, &W(mp), 1, &V(mp, j), 1) / divisor;
      for (i64 i = mp; i <= igh; ++i) V(i, j) += g * W(i);
    }
  }

  eb08ad(a, ia, v, iv, e, n, ifail);

  if (balance) {
    // Undo the balancing on the eigenvectors: scale factors, then the
    // exchanges in reverse order of isolation.
    auto D = [w, n](i64 i) { return w[n + i - 1]; };
    for (i64 i = low; i <= igh; ++i) {
      const double f = D(i);
      for (i64 j = 1; j <= n; ++j) V(i, j) *= f;
    }
    auto exchange = [&](i64 i) {
      const i64 k = static_cast<i64>(D(i));
      if (k != i && k >= 1 && k <= n) {
        for (i64 j = 1; j <= n; ++j) std::swap(V(i, j), V(k, j));
      }
    };
    for (i64 i = low - 1; i >= 1; --i) exchange(i);
    for (i64 i = igh + 1; i <= n; ++i) exchange(i);
    normalise_vectors(V, Eig{e}, n);
  }
  saved.record_iterations = eb08bd.record_iterations;
  eb08bd = saved;
}

}  // namespace vn
