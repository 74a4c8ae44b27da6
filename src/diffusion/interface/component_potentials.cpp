#include "diffusion/interface/component_potentials.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/packed_index.hpp"
#include "support/error_state.hpp"
#include "zuvo/equilibrium/current_rt.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

PstphdBlock pstphd;

namespace {

// The constituents the Gibbs-energy buffers hold: 80 first derivatives,
// the packed second derivatives of 79 constituents.
constexpr i64 kBufferConstituents = 79;
constexpr std::size_t kFirstDerivatives = 81;
constexpr std::size_t kSecondDerivatives = 3160;

// The phase structure as gsphs writes it, large enough for any phase.
struct StructureBuffer {
  i64 nsub = 0;
  std::array<i64, kMaxSublattices> counts{};
  std::array<i64, kMaxPhaseConstituents> species{};
  std::array<double, kMaxPhaseConstituents> fractions{};
  std::array<double, kMaxSublattices> sites{};
  std::array<double, 3> sums{};
};

// G/RT and its first and packed second derivatives of one routine.
struct GibbsBuffer {
  std::array<double, kFirstDerivatives> g{};
  std::array<double, kSecondDerivatives> d2g{};
  void clear() {
    g.fill(0.0);
    d2g.fill(0.0);
  }
  // g_i and g_ij with constituent indices from 1.
  double first(i64 i) const { return g[static_cast<std::size_t>(i)]; }
  double second(i64 i, i64 j) const {
    return d2g[static_cast<std::size_t>(iqind(std::min(i, j), std::max(i, j)) - 1)];
  }
};

// Reads the structure of iph, ics into the cache words 1-10 and 13-174;
// false with the error set when it cannot be read or does not fit.
bool read_structure(i64 iph, i64 ics, StructureBuffer& s, Ws lws) {
  i64 set = ics;
  gsphs(iph, set, s.nsub, s.counts.data(), s.species.data(), s.fractions.data(), s.sites.data(),
        s.sums.data(), lws);
  if (error_pending()) return false;
  i64 total = 0;
  for (i64 k = 0; k < s.nsub; ++k) total += s.counts[static_cast<std::size_t>(k)];
  if (total > kBufferConstituents) {
    st2err(1000, "UPDPHD", "TOO MANY CONSTITUENTS IN PHASE");
    return false;
  }
  for (std::size_t k = 0; k < 5; ++k) {
    pstphd.sites[k] = static_cast<i64>(k) < s.nsub ? s.sites[k] : 0.0;
    pstphd.per_formula[k] = k < s.sums.size() ? s.sums[k] : 0.0;
  }
  pstphd.nsub = s.nsub;
  std::fill(std::begin(pstphd.counts), std::end(pstphd.counts), 0);
  std::copy(s.counts.begin(), s.counts.begin() + s.nsub, std::begin(pstphd.counts));
  std::fill(std::begin(pstphd.species), std::end(pstphd.species), 0);
  std::copy(s.species.begin(), s.species.begin() + total, std::begin(pstphd.species));
  pstphd.total = total;
  return true;
}

StructureBuffer& structure_buffer() {
  static StructureBuffer buffer;
  return buffer;
}

// The constitution class of the cached phase (absolute value of the class
// word of its mobility record LDD).
i64 phase_class(Ws lws) { return std::abs(lws[pstphd.ldd + mobrec::kClass]); }

// Common start of fik, dfikdu and muk: value := missing marker; false when
// an error is pending or the cache cannot be loaded.
bool start(i64 iph, i64 ics, double& value, Ws lws) {
  value = kMissingReal;
  if (error_pending()) return false;
  if (iph != pstphd.phase) updphd(iph, ics, lws);
  return !error_pending();
}

// The constituent index of species isp in the phase; 0 with error 1001
// under the routine's name when it is not a constituent.
i64 constituent(i64 iph, i64 isp, const char* routine, Ws lws) {
  const i64 i = isp > 0 ? knrq(iph, isp, lws) : kMissingInt;
  if (i == kMissingInt || i < 1 || i > pstphd.total) {
    reserr();
    st2err(1001, routine, "NO SUCH COMPONENT IN PHASE");
    return 0;
  }
  return i;
}

// 1 when constituent i lies on sublattice 1, else 2.
i64 sublattice_of(i64 i) { return i <= pstphd.counts[0] ? 1 : 2; }

// The reference term of a species; false (the error reported) when it
// cannot be had.
bool reference(i64 sp, double& m0, Ws lwp, Ws lws) {
  gmuref(sp, m0, lwp, lws);
  i64 code = 0;
  return !sg1err(code);
}

// sum over all constituents of y_j g_j.
double weighted_sum(const double* y, const GibbsBuffer& b) {
  double s = 0.0;
  for (i64 j = 1; j <= pstphd.total; ++j) s += y[j - 1] * b.first(j);
  return s;
}

// The phase at the caller's constitution y: G and its derivatives into b.
// Gives the phase class, or 0 with an error under the routine's name.
i64 evaluate_at(i64 iph, i64 ics, const double* y, double& value, const char* routine,
                GibbsBuffer& b, Ws lws) {
  b.clear();
  if (!start(iph, ics, value, lws)) return 0;
  i64 set = ics;
  gspyf(iph, set, y, lws);
  if (error_pending()) return 0;
  const i64 klass = phase_class(lws);
  if (klass == 4) {
    st2err(1000, routine, "THIS PHASE TYPE IS NOT SUPPORTED YET");
    return 0;
  }
  if (klass < 1 || klass > 4) {
    st2err(1000, routine, "UNKNOWN PHASE TYPE");
    return 0;
  }
  dgzm(iph, ics, b.g.data(), b.d2g.data(), lws);
  if (error_pending()) return 0;
  return klass;
}

}  // namespace

void updphd(i64 iph, i64 ics, Ws lws, i64) {
  pstphd.ldd = 0;
  pstphd.phase = 0;
  if (!read_structure(iph, ics, structure_buffer(), lws)) return;
  i64 ldd = 0;
  if (!dfddph(iph, ldd, lws)) {
    i64 code = 0;
    sg1err(code);
    reserr();
    st2err(102, "UPDPHD", "NO SUCH PHASE OR COMPOSITION SET");
    return;
  }
  const i64 klass = std::abs(lws[ldd + mobrec::kClass]);
  if (klass < 1 || klass > 4) {
    st2err(101, "UPDPHD", "ILLEGAL PHASE TYPE");
    return;
  }
  pstphd.ldd = ldd;
  pstphd.phase = iph;
}

void gmuref(i64 sp, double& muref, Ws lwp, Ws lws) {
  muref = 0.0;
  // The vacancy, the reference species of an interstitial sublattice, is
  // no component and has no reference state: it contributes 0.
  if (dcisva(sp, lws)) return;
  i64 iel = 0;
  gtcmsp(sp, iel, lws);
  if (error_pending() || iel <= 0) {
    reserr();
    st2err(1000, "GMUREF", "CANNOT HANDLE THIS COMPONENT");
    return;
  }
  double value = 0.0;
  qrecm(3, 0, iel, value, lwp, lws);
  if (error_pending()) return;
  muref = value / qrt(lws);
}

void fik(i64 iph, i64 ics, i64 ksp, const i64* rsp, const double* y, double& value, Ws lws,
         i64, Ws lwp) {
  static GibbsBuffer b;
  const i64 klass = evaluate_at(iph, ics, y, value, "FIK", b, lws);
  if (klass == 0) return;
  const i64 ik = constituent(iph, ksp, "FIK", lws);
  if (ik == 0) return;
  double m0k = 0.0;
  if (!reference(ksp, m0k, lwp, lws)) return;
  const double rt = qrt(lws);
  if (klass == 3 && dczvsp(ksp, iph, lws)) {
    value = rt * ((b.g[0] + b.first(ik) - weighted_sum(y, b)) / pstphd.sites[0] - m0k);
    return;
  }
  const i64 s = klass == 2 ? sublattice_of(ik) : 1;
  const i64 r = rsp[s - 1];
  double m0r = 0.0;
  if (!reference(r, m0r, lwp, lws)) return;
  const i64 ir = constituent(iph, r, "FIK", lws);
  if (ir == 0) return;
  const double a = pstphd.sites[s - 1];
  value = rt * ((b.first(ik) - b.first(ir)) / a - m0k + m0r);
}

void dfikdu(i64 iph, i64 ics, i64 ksp, i64 jsp, const i64* rsp, const double* y, double& value,
            Ws lws, i64) {
  static GibbsBuffer b;
  const i64 klass = evaluate_at(iph, ics, y, value, "DFIKU", b, lws);
  if (klass == 0) return;
  const i64 ik = constituent(iph, ksp, "DFIKU", lws);
  if (ik == 0) return;
  const i64 ij = constituent(iph, jsp, "DFIKU", lws);
  if (ij == 0) return;
  const double rt = qrt(lws);
  if (klass == 2) {
    const i64 sk = sublattice_of(ik);
    const i64 sj = sublattice_of(ij);
    const i64 ir = constituent(iph, rsp[sk - 1], "DFIKU", lws);
    if (ir == 0) return;
    value = rt * (pstphd.sites[0] / pstphd.sites[sj - 1]) / pstphd.sites[sk - 1] *
            (b.second(ik, ij) - b.second(ir, ij));
    return;
  }
  if (klass == 3) {
    const i64 n = pstphd.total;
    double z = 0.0;
    for (i64 m = 1; m <= n; ++m) {
      if (dczvsp(pstphd.species[m - 1], iph, lws)) z += y[m - 1];
    }
    const auto w = [&](i64 i) { return ((i == ij ? 1.0 : 0.0) - y[i - 1]) * (1.0 - z); };
    double sum = 0.0;
    if (dczvsp(ksp, iph, lws)) {
      for (i64 i = 1; i <= n; ++i) {
        double inner = 0.0;
        for (i64 l = 1; l <= n; ++l) inner += y[l - 1] * b.second(l, i);
        sum += w(i) * (b.second(ik, i) - inner);
      }
    } else {
      const i64 ir = constituent(iph, rsp[0], "DFIKU", lws);
      if (ir == 0) return;
      for (i64 i = 1; i <= n; ++i) sum += w(i) * (b.second(ik, i) - b.second(ir, i));
    }
    value = rt * sum;
    return;
  }
  const i64 ir = constituent(iph, rsp[0], "DFIKU", lws);
  if (ir == 0) return;
  value = rt / pstphd.sites[0] * (b.second(ik, ij) - b.second(ir, ij));
}

void muk(i64 iph, i64 ics, i64 ksp, i64 iref, double& value, Ws lws, i64, Ws lwp) {
  static GibbsBuffer b;
  b.clear();
  if (!start(iph, ics, value, lws)) return;
  // The constitution REZ holds: the structure and the site fractions read
  // afresh.
  StructureBuffer& s = structure_buffer();
  if (!read_structure(iph, ics, s, lws)) return;
  const double* y = s.fractions.data();
  const i64 klass = phase_class(lws);
  if (klass == 4) {
    st2err(1000, "MUK", "THIS PHASE TYPE IS NOT SUPPORTED YET");
    return;
  }
  const double rt = qrt(lws);
  if (klass == 2) {
    const i64 header = lgwvok(lws);
    const i64 v = header > 0 ? lws[header + ddr::kVacancySpecies] : 0;
    const i64 iv = constituent(iph, v, "MUK", lws);
    if (iv == 0) return;
    const i64 ik = constituent(iph, ksp, "MUK", lws);
    if (ik == 0) return;
    dgzm(iph, ics, b.g.data(), b.d2g.data(), lws);
    if (error_pending()) return;
    if (sublattice_of(ik) == 2) {
      value = rt * (b.first(ik) - b.first(iv)) / pstphd.sites[1];
    } else {
      value = rt * (b.g[0] + b.first(iv) + b.first(ik) - weighted_sum(y, b)) / pstphd.sites[0];
    }
  } else {
    const i64 ik = constituent(iph, ksp, "MUK", lws);
    if (ik == 0) return;
    dgzm(iph, ics, b.g.data(), b.d2g.data(), lws);
    if (error_pending()) return;
    value = rt * (b.g[0] + b.first(ik) - weighted_sum(y, b)) / pstphd.sites[0];
  }
  if (error_pending() || iref == 0) return;
  double m0k = 0.0;
  if (!reference(ksp, m0k, lwp, lws)) return;
  value -= rt * m0k;
}

void lnack(i64 iph, i64 ics, i64 ksp, i64 iref, double& value, Ws lws, i64 spare, Ws lwp) {
  double mu = 0.0;
  muk(iph, ics, ksp, iref, mu, lws, spare, lwp);
  value = mu == kMissingReal ? kMissingReal : mu / qrt(lws);
}

void ack(i64 iph, i64 ics, i64 ksp, i64 iref, double& value, Ws lws, i64 spare, Ws lwp) {
  double ln = 0.0;
  lnack(iph, ics, ksp, iref, ln, lws, spare, lwp);
  value = ln == kMissingReal ? kMissingReal : std::exp(ln);
}

}  // namespace vn
