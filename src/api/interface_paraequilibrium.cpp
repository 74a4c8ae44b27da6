// Paraequilibrium through the interface's own routines. The matrix alone at
// the overall composition gives the reference: the interstitials' activities
// (the start values) and the Gibbs energy per substitutional amount. The
// interstitials are special components while the problem is solved, so
// that X of every component is counted per mole of substitutional atoms
// (u-fractions) and GM per mole of them. The first solve finds the
// activities at which the second phase alone matches the reference, the
// second the common activities at which both phases have the same
// substitutional Gibbs energy and one lever fraction for every interstitial.
#include "api/interface_paraequilibrium.hpp"

#include <array>
#include <string>
#include <string_view>

#include "api/interface_calculation.hpp"
#include "api/interface_conditions.hpp"
#include "api/interface_results.hpp"
#include "api/interface_state.hpp"
#include "api/interface_statuses.hpp"
#include "numerics/numerics.hpp"
#include "support/support.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr double kGasConstant = kMolarGasConstant;
constexpr double kStandardPressure = 101325.0;
// Solver settings: absolute function tolerance, iterations, no printing;
// step and bound of the least-squares wrapper.
constexpr double kTolerance = 1e-20;
constexpr i64 kIterations = 200;
constexpr double kStep = 1e-7;
constexpr double kBound = 500.0;
constexpr double kFailedResidual = 1e10;
// Trial activities outside [-30, 10] of the two-phase solve restart at -5.
constexpr double kTrialHigh = 10.0;
constexpr double kTrialLow = -30.0;
constexpr double kTrialReset = -5.0;
// A fraction above 1 makes the first residual this large.
constexpr double kTooMuchBase = 1e8;
constexpr double kTooMuchFactor = 1e6;

// The problem between kzpdf and its residual routines. It is kept apart
// from the ROVA-3 integer block, whose words the console's paraequilibrium
// lays out differently.
struct Problem {
  i64 matrix = 0;
  i64 second = 0;
  i64 phases = 0;
  i64 n = 0;
  i64 m = 0;
  i64 kind = 0;
  std::array<i64, kKzpdfMaxInterstitials> interstitials{};
  std::array<i64, kKzpdfMaxComponents> substitutionals{};
  i64 ns = 0;
  std::array<double, kKzpdfMaxInterstitials> start{};
  std::array<double, kKzpdfMaxInterstitials> rhs{};
  double first_start_potential = 0.0;
};

Problem& problem() {
  static Problem p;
  return p;
}

i64 interstitial(i64 j) { return problem().interstitials[static_cast<std::size_t>(j - 1)]; }

// A condition given in internal units (kelvin, pascal) whatever units the
// caller chose; its slot number is returned.
i64 set_condition(std::string_view name, i64 index1, i64 index2, double value, Ws rez,
                  Ws rova3) {
  qsutr(name, value, 1);
  i64 number = 0;
  kzsetc(name, index1, index2, value, number, rez, rova3);
  return number;
}

double internal_value(std::string_view name, i64 index1, i64 index2, Ws rez, Ws rova3) {
  double v = 0.0;
  kzgetv0(name, index1, index2, v, rez, rova3);
  return v;
}

void compute(Ws rez, Ws rova3) {
  if (!error_pending()) kzce("", 0, 0, 0.0, rez, rova3);
}

// Only `on` of the two phases present.
void alone(i64 on, i64 off, Ws rez, Ws rova3) {
  kzcsp(off, "SUSPENDED", 0.0, rez, rova3);
  if (!error_pending()) kzcsp(on, "ENTERED", 1.0, rez, rova3);
}

void set_activities(const double* x, Ws rez, Ws rova3) {
  for (i64 j = 1; j <= problem().m && !error_pending(); ++j) {
    set_condition("LNACR", -1, interstitial(j), x[j - 1], rez, rova3);
  }
}

// X of every component into `into` (a part of cqpara1); their sum.
double read_fractions(ParaFractions& into, Ws rez, Ws rova3) {
  double sum = 0.0;
  for (i64 k = 1; k <= problem().n && !error_pending(); ++k) {
    into[k] = internal_value("X", -1, k, rez, rova3);
    sum += into[k];
  }
  return sum;
}

// GM less the interstitials at their potentials (cqpara1.potentials), with
// the interstitial fractions of `fractions`.
double substitutional_energy(const ParaFractions& fractions, Ws rez, Ws rova3) {
  double g = internal_value("GM", -1, -1, rez, rova3);
  for (i64 j = 1; j <= problem().m; ++j) {
    g -= fractions[interstitial(j)] * cqpara1.potentials[interstitial(j)];
  }
  return g;
}

void divide(ParaFractions& into, double sum) {
  if (problem().kind == 1) return;
  for (i64 k = 1; k <= problem().n; ++k) into[k] /= sum;
}

bool failed(i64 n, double* f) {
  if (!error_pending()) return false;
  for (i64 i = 0; i < n; ++i) f[i] = kFailedResidual;
  return true;
}

bool checks(i64 matrix, i64 second, const i64* sizes, const i64* inter, Ws rova3) {
  constexpr std::string_view kRoutine = "KZPDF";
  i64 phase = 0;
  i64 set = 0;
  if (!kz2_entry(matrix, kRoutine, phase, set) || !kz2_entry(second, kRoutine, phase, set)) {
    return false;
  }
  for (i64 p = 1; p <= sizes[0]; ++p) {
    if (!kz2_entry(p, kRoutine, phase, set)) return false;
  }
  const i64 n = sizes[1];
  const i64 m = sizes[2];
  if (n < 1 || n > kKzpdfMaxComponents || n > rova3[r3h::kComponentCount]) {
    st2err(608, kRoutine, "Too many components !");
    return false;
  }
  if (m < 1) {
    st2err(602, kRoutine, "Number of interstitials not given !");
    return false;
  }
  // At least one substitutional component must remain.
  if (m > kKzpdfMaxInterstitials || m >= n) {
    st2err(606, kRoutine, "Too many interstitials !");
    return false;
  }
  for (i64 i = 0; i < m; ++i) {
    if (inter[i] < 1 || inter[i] > n) {
      st2err(603, kRoutine, "Illegal interstitial index !");
      return false;
    }
    for (i64 j = 0; j < i; ++j) {
      if (inter[i] == inter[j]) {
        st2err(607, kRoutine, "Interstitial given twice !");
        return false;
      }
    }
  }
  return true;
}

// Sequence number of the last record of the current equilibrium's list 1.
i64 last_initial_equilibrium(Ws rova3) {
  const i64 eq = rova3[r3h::kCurrent];
  if (eq <= 0 || rova3[eq + eqw::kStoreSlot] <= 0) return 0;
  return rword(rova3, rova3[eq + eqw::kStoreSlot], savedh::counter(1));
}

// The solver on residual routine `residuals` from start x; on success the
// routine is evaluated once more at the point returned, so that what
// cqpara1 holds belongs to that point and not to the solver's last trial.
bool solve(Ns01Calfun residuals, double* x, Ws& rez, Ws& rova3) {
  const i64 m = problem().m;
  std::array<double, kKzpdfMaxInterstitials> f{};
  std::array<double, kKzpdfMaxInterstitials * kKzpdfMaxInterstitials> ajinv{};
  std::array<double, 4 * kKzpdfMaxInterstitials * kKzpdfMaxInterstitials> work{};
  double acc = kTolerance;
  mdn2f(m, x, f.data(), ajinv.data(), kStep, kBound, acc, kIterations, -1, work.data(), residuals,
        &rez, &rova3);
  if (error_pending()) return false;
  if (ns01b.status != 0) {
    unit_write_line(6, list_directed({ns01b.status}));
    st2err(ns01b.status, "NS01AD", "Numerical error");
    return false;
  }
  i64 flag = 0;
  residuals(m, x, f.data(), flag, &rez, &rova3, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr);
  return !error_pending();
}

// Steps 3 to 11 of the paraequilibrium; the caller restores the state.
void paraequilibrium(const double* composition, double* second_x, double& force,
                     double* matrix_x, double* second_para_x, double* mu, Ws rez, Ws rova3) {
  Problem& p = problem();
  const std::size_t n = static_cast<std::size_t>(p.n);
  for (std::size_t k = 0; k < n; ++k) {
    second_x[k] = 0.0;
    matrix_x[k] = 0.0;
    second_para_x[k] = 0.0;
    mu[k] = 0.0;
  }
  kzremac(rez, rova3);
  for (i64 ph = 1; ph <= p.phases && !error_pending(); ++ph) kzcsp(ph, "SUSPENDED", 0.0, rez, rova3);
  if (!error_pending()) kzcsp(p.matrix, "ENTERED", 1.0, rez, rova3);
  for (i64 j = 1; j <= p.m && !error_pending(); ++j) kzcssc(interstitial(j), "SPECIAL", rez, rova3);
  if (error_pending()) return;

  // The conditioning composition: per mole of substitutional atoms.
  double sum = 1.0;
  for (i64 j = 1; j <= p.m; ++j) sum -= composition[interstitial(j) - 1];
  for (i64 k = 1; k <= p.n; ++k) {
    cqpara1.composition[k] = p.kind == 1 ? composition[k - 1] : composition[k - 1] / sum;
  }
  p.ns = 0;
  for (i64 k = 1; k <= p.n; ++k) {
    bool is_interstitial = false;
    for (i64 j = 1; j <= p.m; ++j) is_interstitial = is_interstitial || interstitial(j) == k;
    if (!is_interstitial) p.substitutionals[static_cast<std::size_t>(p.ns++)] = k;
  }

  set_condition("T", -1, -1, cqpara1.rt / kGasConstant, rez, rova3);
  set_condition("P", -1, -1, kStandardPressure, rez, rova3);
  set_condition("N", -1, -1, 1.0, rez, rova3);
  for (i64 s = 0; s + 1 < p.ns && !error_pending(); ++s) {
    const i64 k = p.substitutionals[static_cast<std::size_t>(s)];
    set_condition("X", -1, k, cqpara1.composition[k], rez, rova3);
  }
  std::array<i64, kKzpdfMaxInterstitials> slots{};
  for (i64 j = 1; j <= p.m && !error_pending(); ++j) {
    slots[static_cast<std::size_t>(j - 1)] =
        set_condition("X", -1, interstitial(j), cqpara1.composition[interstitial(j)], rez, rova3);
  }
  compute(rez, rova3);
  // The same equilibrium held by the interstitials' activities instead.
  for (i64 j = 1; j <= p.m && !error_pending(); ++j) {
    const double lnacr = internal_value("LNACR", -1, interstitial(j), rez, rova3);
    p.start[static_cast<std::size_t>(j - 1)] = lnacr;
    if (!error_pending()) kzremc(slots[static_cast<std::size_t>(j - 1)], rez, rova3);
    if (!error_pending()) set_condition("LNACR", -1, interstitial(j), lnacr, rez, rova3);
  }
  compute(rez, rova3);
  if (error_pending()) return;

  const double rt = cqpara1.rt;
  for (i64 j = 1; j <= p.m; ++j) {
    cqpara1.potentials[interstitial(j)] = p.start[static_cast<std::size_t>(j - 1)] * rt;
  }
  const double g_sub = substitutional_energy(cqpara1.composition, rez, rova3);
  if (error_pending()) return;
  for (i64 j = 1; j <= p.m; ++j) {
    p.rhs[static_cast<std::size_t>(j - 1)] = g_sub - cqpara1.potentials[interstitial(j)];
  }
  p.first_start_potential = cqpara1.potentials[interstitial(1)];

  std::array<double, kKzpdfMaxInterstitials> x = p.start;
  if (!solve(qcqp2, x.data(), rez, rova3)) return;
  for (i64 k = 1; k <= p.n; ++k) second_x[k - 1] = cqpara1.precipitate_first[k];
  force = cqpara1.driving_force;
  if (force <= 0.0) return;

  x = p.start;
  if (!solve(qcqp3, x.data(), rez, rova3)) return;
  for (i64 k = 1; k <= p.n; ++k) {
    matrix_x[k - 1] = cqpara1.matrix_second[k];
    second_para_x[k - 1] = cqpara1.precipitate_second[k];
  }
  for (i64 j = 1; j <= p.m; ++j) mu[interstitial(j) - 1] = cqpara1.potentials[interstitial(j)];
}

// The first error met while putting the state back; each step is cleared
// of it so that the next one still runs.
struct FirstError {
  i64 code = 0;
  std::string name;
  std::string message;
  void take() {
    if (code == 0 && error_pending()) {
      code = fel1.code;
      name = fel2.name;
      message = fel2.message;
    }
    reserr();
  }
};

// The caller's conditions, component statuses and equilibrium back, and
// the initial equilibrium that held them deleted. An error that stood
// before is kept; otherwise a failure here is the caller's error.
void restore(i64 stored, Ws rez, Ws rova3) {
  FirstError first;
  {
    const KeepPendingError keep;
    kzremac(rez, rova3);
    first.take();
    kzrestc(rez, rova3);
    first.take();
    for (i64 j = 1; j <= problem().m; ++j) {
      kzcssc(interstitial(j), "ENTERED", rez, rova3);
      first.take();
    }
    i64 number = stored;
    i64 position = 0;
    qstloa(1, number, position, rova3, rez);
    first.take();
    qstdel(1, stored, rova3);
    first.take();
  }
  if (!error_pending() && first.code != 0) {
    st2err(first.code, trim_blanks(first.name), trim_blanks(first.message));
  }
}

}  // namespace

void kzpdf(i64 matrix, i64 second, const i64* sizes, const i64* interstitials,
           const double* composition, double* second_x, double temperature, double& force,
           double* matrix_x, double* second_para_x, double* mu, Ws rez, Ws rova3) {
  if (error_pending()) return;
  cqpara1.rt = kGasConstant * temperature;
  if (iqfri(rova3) != 0) {
    if (!error_pending()) st2err(1692, "KZPDF", "No equilibrium calculated");
    return;
  }
  if (!checks(matrix, second, sizes, interstitials, rova3)) return;
  Problem& p = problem();
  p.matrix = matrix;
  p.second = second;
  p.phases = sizes[0];
  p.n = sizes[1];
  p.m = sizes[2];
  p.kind = sizes[3];
  for (i64 j = 0; j < p.m; ++j) p.interstitials[static_cast<std::size_t>(j)] = interstitials[j];

  // The caller's state, to be loaded back at the end.
  qsseql(1, 0, rova3, rez);
  if (error_pending()) return;
  const i64 stored = last_initial_equilibrium(rova3);
  kzscurc(rez, rova3);
  if (!error_pending()) {
    paraequilibrium(composition, second_x, force, matrix_x, second_para_x, mu, rez, rova3);
  }
  restore(stored, rez, rova3);
}

void qcqp2(i64 n, double* x, double* f, i64& /*flag*/, void* a1, void* a2, void* /*a3*/,
           void* /*a4*/, void* /*a5*/, void* /*a6*/, void* /*a7*/, void* /*a8*/, void* /*a9*/) {
  const Ws rez = *static_cast<Ws*>(a1);
  const Ws rova3 = *static_cast<Ws*>(a2);
  const Problem& p = problem();
  if (failed(n, f)) return;
  alone(p.second, p.matrix, rez, rova3);
  set_activities(x, rez, rova3);
  compute(rez, rova3);
  const double sum = read_fractions(cqpara1.precipitate_first, rez, rova3);
  const double rt = cqpara1.rt;
  // The trial potentials go into a copy: cqpara1.potentials keep the reference.
  double g_sub = internal_value("GM", -1, -1, rez, rova3);
  if (failed(n, f)) return;
  for (i64 j = 1; j <= p.m; ++j)
    g_sub -= cqpara1.precipitate_first[interstitial(j)] * x[j - 1] * rt;
  divide(cqpara1.precipitate_first, sum);
  for (i64 j = 1; j <= n; ++j) {
    f[j - 1] = g_sub - x[j - 1] * rt - p.rhs[static_cast<std::size_t>(j - 1)];
  }
  cqpara1.driving_force = p.first_start_potential - x[0] * rt;
}

void qcqp3(i64 n, double* x, double* f, i64& /*flag*/, void* a1, void* a2, void* /*a3*/,
           void* /*a4*/, void* /*a5*/, void* /*a6*/, void* /*a7*/, void* /*a8*/, void* /*a9*/) {
  const Ws rez = *static_cast<Ws*>(a1);
  const Ws rova3 = *static_cast<Ws*>(a2);
  const Problem& p = problem();
  if (failed(n, f)) return;
  for (i64 j = 0; j < n; ++j) {
    if (x[j] > kTrialHigh || x[j] < kTrialLow) x[j] = kTrialReset;
  }
  const double rt = cqpara1.rt;
  alone(p.matrix, p.second, rez, rova3);
  set_activities(x, rez, rova3);
  compute(rez, rova3);
  const double sum_matrix = read_fractions(cqpara1.matrix_second, rez, rova3);
  for (i64 j = 1; j <= p.m; ++j) cqpara1.potentials[interstitial(j)] = x[j - 1] * rt;
  const double g_matrix = substitutional_energy(cqpara1.matrix_second, rez, rova3);
  // The lever rule below compares both phases per mole of substitutional
  // atoms, as the conditioning composition is: the matrix fractions as read.
  std::array<double, kKzpdfMaxInterstitials> matrix_u{};
  for (i64 j = 1; j <= p.m; ++j) {
    matrix_u[static_cast<std::size_t>(j - 1)] = cqpara1.matrix_second[interstitial(j)];
  }
  divide(cqpara1.matrix_second, sum_matrix);
  alone(p.second, p.matrix, rez, rova3);
  compute(rez, rova3);
  const double sum_second = read_fractions(cqpara1.precipitate_second, rez, rova3);
  const double g_second = substitutional_energy(cqpara1.precipitate_second, rez, rova3);
  if (failed(n, f)) return;

  f[0] = g_matrix - g_second;
  for (i64 j = 1; j <= p.m; ++j) {
    const double xa = cqpara1.matrix_second[interstitial(j)];
    const double xb = cqpara1.precipitate_second[interstitial(j)];
    if (xa > 1.0 || xb > 1.0) f[0] = (xb + xa) * kTooMuchFactor + kTooMuchBase;
  }
  auto lever = [&](i64 j) {
    const double x0 = cqpara1.composition[interstitial(j)];
    const double xa = matrix_u[static_cast<std::size_t>(j - 1)];
    const double xb = cqpara1.precipitate_second[interstitial(j)];
    return (x0 - xa) / (xb - xa);
  };
  for (i64 j = 2; j <= n; ++j) f[j - 1] = lever(j) - lever(1);
  divide(cqpara1.precipitate_second, sum_second);
}

void kzgdf2(i64 mode, i64 matrix, i64 second, i64 ni, const i64* interstitials,
            const double* composition, double temperature, double& force, double* second_x,
            double* matrix_x, double* second_para_x, double* mu, Ws rez, Ws rova3) {
  i64 matrix_phase = 0;
  i64 matrix_set = 0;
  i64 second_phase = 0;
  i64 second_set = 0;
  if (!kz2_entry(matrix, "KZGDF2", matrix_phase, matrix_set) ||
      !kz2_entry(second, "KZGDF2", second_phase, second_set)) {
    return;
  }
  // Neither ROVA-3 routine reads its work array.
  std::array<double, 1> work{};
  if (ni <= 0) {
    qorthde(mode, matrix_phase, matrix_set, second_phase, second_set, composition, temperature,
            force, second_x, matrix_x, second_para_x, mu, work.data(), rova3, rez);
  } else {
    qparade(mode, matrix_phase, matrix_set, second_phase, second_set, ni, interstitials,
            composition, temperature, force, second_x, matrix_x, second_para_x, mu, work.data(),
            rova3, rez);
  }
}

}  // namespace vn
