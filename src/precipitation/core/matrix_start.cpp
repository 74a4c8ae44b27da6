/*
 * Prepares the matrix for a run by taking the initial particles out of the alloy composition,
 * evaluating the matrix's molar volume, and recomputing interface compositions and kinetic
 * matrices for classes of growth model 5. calinicp and inicomp share the same particle balance,
 * but calinicp only reports the result, while inicomp stores it and zeroes the amounts it used.
 * For the growth model, calinmob picks the classes and caleqwed raises the precipitate's energy,
 * solves the equilibrium, stores the results and removes the energy again. Errors travel through
 * the pending-error state, which several steps test before they run.
 */
#include "precipitation/core/matrix_start.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "precipitation/core/distributions.hpp"
#include "precipitation/core/driving_force_helpers.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/rova3_helpers.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/single_phase_states.hpp"
#include "precipitation/core/two_phase_equilibrium.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"

namespace vn {
namespace {

// The value of the growth-model class word that calinmob selects.
constexpr i64 kGeneralGrowth = 5;
constexpr std::size_t kPropertyWords = 31;
constexpr i64 kNoMatrixLeft = 9001;
constexpr i64 kBeyondLimits = 9002;
constexpr i64 kMaxStartPrecipitates = 10;
constexpr i64 kMaxStartClasses = 60;

// A composition over the elements of a set-up, with room for at least
// the 20 elements that the equilibrium routines may write.
using Composition = std::vector<double>;
Composition composition(i64 nel) {
  return Composition(static_cast<std::size_t>(std::max(nel, kMaxDrivingElements)), 0.0);
}

// T, P and the system size of the set-up.
std::array<double, 3> conditions_of(const PrecipitationConditionView& c) {
  return {c[pcond::kTemperature], c[pcond::kPressure], c[pcond::kSystemSize]};
}

// The classes of the set-up along the class chain (getnsize of them).
template <class Body>
void for_each_class(i64 root, Ws w, Body body) {
  const i64 nclasses = getnsize(root, w);
  i64 seen = 0;
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    if (++seen > nclasses) break;
    body(ClassView(w, k));
  }
}

// The matrix amount left by the initial particles and the moles of each
// element they hold (in the units of condition word 15).
struct ParticleShare {
  // n0 is the whole system, n what is left after each class's amount is subtracted, and held the
  // moles per element inside the particles. The sum of held equals n0 - n when each class
  // composition sums to 1.
  double n0 = 0.0;
  double n = 0.0;
  Composition held;
};
ParticleShare particle_share(i64 root, Ws w) {
  const i64 nel = element_count(root, w);
  ParticleShare s{condition_of(root, w)[pcond::kSystemSize], 0.0, composition(nel)};
  s.n = s.n0;
  for_each_class(root, w, [&](const ClassView& cls) {
    // A class without an initial distribution takes nothing, even if its amount word is not 0.
    if (cls[pclass::kInitialDistribution] == 0) return;
    Composition u = composition(nel);
    gainpc(root, cls.address(), u.data(), w);
    const double v = cls[pclass::kInitialAmount];
    s.n -= v;
    if (v != 0.0) {
      for (i64 j = 0; j < nel; ++j) s.held[j] += v * u[j];
    }
  });
  return s;
}

// x := (x N0 - held) / N; false with the error set (x unchanged) when the
// particles leave no matrix.
bool take_share(const ParticleShare& s, i64 nel, double* x) {
  // Written as a negated test so that a NaN amount is refused together with zero and negative
  // ones.
  if (!(s.n > 0.0)) {
    st2err(kNoMatrixLeft, "CALINICP", "INITIAL PARTICLES TAKE THE WHOLE SYSTEM");
    return false;
  }
  // With N0 = 1, one class of amount 0.1 holding 0.5 of an element gives held = 0.05 and N = 0.9;
  // an alloy content of 0.14 becomes (0.14 - 0.05) / 0.9 = 0.1.
  for (i64 j = 0; j < nel; ++j) x[j] = (x[j] * s.n0 - s.held[j]) / s.n;
  return true;
}

}  // namespace

void report_alloy_composition(void (*sink)(std::string_view), std::string_view heading,
                              const double* x, i64 elements) {
  sink(heading);
  for (i64 i = 1; i <= elements; ++i)
    sink(concat({"X(", std::to_string(i), ")= ", fmt_g(x[i - 1], 15, 7)}));
}

// The limits themselves are allowed, and only the first one exceeded is reported, in the order
// elements, precipitates, classes.
bool within_start_limits(i64 root, std::string_view routine, Ws w) {
  if (element_count(root, w) > kMaxDrivingElements) {
    st2err(kBeyondLimits, routine, "TOO MANY ELEMENTS FOR A SIMULATION");
  } else if (condition_of(root, w)[pcond::kPrecipitates] > kMaxStartPrecipitates) {
    st2err(kBeyondLimits, routine, "TOO MANY PRECIPITATES FOR A SIMULATION");
  } else if (getnsize(root, w) > kMaxStartClasses) {
    st2err(kBeyondLimits, routine, "TOO MANY PRECIPITATE CLASSES FOR A SIMULATION");
  } else {
    return true;
  }
  return false;
}

void store_matrix_kinetics(i64 root, i64 precipitate, i64 matrix, i64 matrix_set, i64 dependent,
                           Ws rova3, Ws rez, Ws w) {
  const i64 nel = element_count(root, w);
  if (nel > kMaxDrivingElements) {
    st2err(kBeyondLimits, "CALEQWED", "TOO MANY ELEMENTS FOR A SIMULATION");
    return;
  }
  // The independent elements in ascending order: with 3 elements and dependent 2 the list is 1, 3.
  // Rows and columns of the mobilities follow this order, not the element numbers.
  std::vector<i64> is;
  for (i64 e = 1; e <= nel; ++e) {
    if (e != dependent) is.push_back(e);
  }
  std::vector<double> chemmob(kDiffusionLead * kDiffusionLead, 0.0);
  std::vector<double> dcij(kDiffusionLead * kDiffusionLead, 0.0);
  std::array<double, kDiffusionLead + 1> mobilities{};
  // A factor of 0 means none was set and leaves the mobilities unscaled.
  const double factor = dijmod.mobility_factor == 0.0 ? 1.0 : dijmod.mobility_factor;
  // Both reads are skipped when an error is already pending, also one from before the call, so the
  // caller must clear errors it does not want to count.
  if (!error_pending())
    getchmob(matrix, matrix_set, dependent, nel - 1, is.data(), chemmob.data(), factor, rova3, rez);
  if (!error_pending())
    matrix_diffusivities(root, matrix, matrix_set, nel, dependent, dcij.data(), mobilities.data(),
                         false, rova3, rez, w);
  // Storing waits until both matrices are complete, so the record never gets a new mobility matrix
  // beside an old diffusion matrix.
  if (error_pending()) return;
  const PrecipitateView p(w, precipitate);
  for (i64 a = 1; a < nel; ++a) {
    for (i64 b = 1; b < nel; ++b) {
      // The record keeps rows with a stride of nel although only nel - 1 columns are filled, while
      // the local arrays are column-major with stride kDiffusionLead. For nel = 3, a = 2, b = 1
      // the offset is 4 and the entry is 1; offsets 3 and 6 are not written.
      const i64 offset = (a - 1) * nel + b;
      const std::size_t entry = static_cast<std::size_t>((a - 1) + kDiffusionLead * (b - 1));
      p[nth(pprec::kMobilityMatrix2, offset)] = chemmob[entry];
      p[nth(pprec::kDiffusionMatrix2, offset)] = dcij[entry];
    }
  }
}

void calmatvol(i64 state, const double* x, Ws rova3, Ws scratch, Ws rez, Ws w) {
  const TimeView tr(w, StateView(w, state)[pstate::kTimeRecord]);
  // A volume given by the user ends the call before any property is evaluated.
  if (is_true(usermvol(tr.address(), w))) return;
  const i64 root = w[kRootWord];
  const PrecipitationConditionView c = condition_of(root, w);
  const std::array<double, 3> cond = conditions_of(c);
  std::array<double, kMaxSiteFractions> y{};
  for (i64 i = 1; i <= kMaxSiteFractions; ++i) y[i - 1] = c[nth(pcond::kAlloySiteFractions, i)];
  std::array<double, kPropertyWords> va{};
  getpro(tr[ptime::kMatrixPhase], tr[ptime::kMatrixSet], y.data(), c[pcond::kDependent],
         cond.data(), x, element_count(root, w), va.data(), rova3, scratch, rez);
  double v = 0.0;
  if (error_pending()) {
    reserr();
    // Taking the stored volume as the result makes the test below write the same value back, or
    // warn if it was never positive.
    v = tr[ptime::kMatrixVolume];
    sdebugmes("ERROR GETPRO FOR MATRIX PHASE       (CALMATVOL) ! ");
  } else {
    // The volume is a reference value times the exponential of an expansion term: 7.0e-6 with 0.02
    // gives about 7.14e-6.
    v = va[4] * std::exp(va[5]);
  }
  // Only a positive volume replaces the stored one. Otherwise the old value stays, and the warning
  // appears only if that is not positive either.
  if (v > 0.0) {
    tr[ptime::kMatrixVolume] = v;
  } else if (double(tr[ptime::kMatrixVolume]) <= 0.0) {
    for (const std::string_view line :
         {"", "**** WARNING! NO VOLUME DATA FOR MATRIX!", "**** USE USER-DEFINED MOLAR VOLUME INSTEAD",
          "**** VANTREL CAN PROVIDE          THE VOLUME DATA.", ""})
      sdebugmes(line);
  }
}

void calinicp(i64 root, i64 /*state*/, double* x, Ws w) {
  gavc(root, x, w);
  // The result of take_share can be dropped: on refusal x is still the alloy composition from gavc
  // and the error is pending.
  if (is_true(haveini(root, w))) take_share(particle_share(root, w), element_count(root, w), x);
}

void inicomp(Ws w) {
  const i64 root = w[kRootWord];
  Composition x = composition(element_count(root, w));
  gavc(root, x.data(), w);
  const i64 start = RootView(w, root)[proot::kStartTime];
  // The start state's matrix amount: the system's, less what initial
  // particles hold, so that the start record balances its solute as every
  // later one does.
  double matrix_moles = condition_of(root, w)[pcond::kSystemSize];
  // Initial particles that would take the whole system are refused: their
  // amounts stay for the host to mend, and the matrix keeps the alloy.
  if (is_true(haveini(root, w))) {
    const ParticleShare s = particle_share(root, w);
    if (take_share(s, element_count(root, w), x.data())) {
      // The amounts are cleared only after the share was accepted and already summed; left in
      // place, a later balance would subtract the same particles again.
      for_each_class(root, w, [](const ClassView& cls) { cls[pclass::kInitialAmount] = 0.0; });
      matrix_moles = s.n;
      if (is_true(needgrw(root, w))) scalegvol(start, s.n, w);
    }
  }
  // Stored in every case: the amount left after an accepted share, otherwise the whole system
  // size.
  TimeView(w, start)[ptime::kMatrixMoles] = matrix_moles;
  samc(root, start, x.data(), w);
}

void calinmob(i64 root, i64 first_state, const double* d, Ws rova3, Ws scratch, Ws rez, Ws w) {
  const i64 n = getnsize(root, w);
  i64 i = 0;
  for (const i64 state : chain<ClassState>(w, first_state)) {
    if (++i > n) break;
    const ClassView k(w, StateView(w, state)[pstate::kClass]);
    // d is indexed by position in the state chain, so it must follow the same order and hold
    // getnsize values. A value of -500 gives an offset of 50; zero and positive values leave the
    // class untouched.
    if (d[i - 1] < 0.0 && k[pclass::kGrowthModel] == kGeneralGrowth)
      caleqwed(root, state, d[i - 1] / -10.0, rova3, scratch, rez, w);
  }
}

void caleqwed(i64 root, i64 state, double e, Ws rova3, Ws scratch, Ws rez, Ws w) {
  const StateView s(w, state);
  const TimeView tr(w, s[pstate::kTimeRecord]);
  const PrecipitateView p(w, s[pstate::kPrecipitate]);
  const i64 matrix = tr[ptime::kMatrixPhase];
  const i64 matrix_set = tr[ptime::kMatrixSet];

  // addengtm multiplies its argument in place, so it works on a copy.
  double energy = e;
  addengtm(root, state, energy, rez, rova3, w);

  const PrecipitationConditionView c = condition_of(root, w);
  const i64 nel = element_count(root, w);
  const i64 dependent = c[pcond::kDependent];
  Composition conx = composition(nel);
  for (i64 j = 1; j <= nel; ++j) conx[j - 1] = c[nth(pcond::kAlloyComposition, j)];
  const std::array<double, 4> capillarity{};
  Composition xim = composition(nel);
  Composition xip = composition(nel);
  calcequil1(matrix, matrix_set, p[pprec::kPhase], p[pprec::kSet], dependent,
             c[pcond::kTemperature], conx.data(), capillarity.data(), nel, 0.0, xim.data(),
             xip.data(), rova3, scratch, rez);
  if (error_pending()) {
    report_alloy_composition(sdebugmes, "CALL PREQCALC ERROR IN CALEQWED", conx.data(), nel);
    // Besides hiding the failure from the caller, this is needed for the next step, as
    // store_matrix_kinetics reads nothing while an error is pending.
    reserr();
  }
  const ClassView k(w, s[pstate::kClass]);
  for (i64 j = 1; j <= nel; ++j) k[nth(pclass::kInterfaceMatrixComposition, j)] = xim[j - 1];

  // Must follow calcequil1 and precede the removal of the energy, because the kinetic data are
  // taken at the current equilibrium.
  store_matrix_kinetics(root, p.address(), matrix, matrix_set, dependent, rova3, rez, w);

  // The addition goes whether or not the kinetic data could be read; their
  // error stays for the caller.
  KeepPendingError keep;
  double none = 0.0;
  // An offset of 0 stays 0 after the scaling, which overwrites the addition made above.
  addengtm(root, state, none, rez, rova3, w);
}

void addengtm(i64 /*root*/, i64 state, double& e, Ws rez, Ws rova3, Ws w) {
  const PrecipitateView p(w, StateView(w, state)[pstate::kPrecipitate]);
  double n = 0.0;
  qcgnss(p[pprec::kPhase], p[pprec::kSet], n, rez);
  // Converts from per mole of atoms to per mole of formula units: e = 50 with 4 substitutional
  // atoms becomes 200. The caller's variable is changed even when the addition is then skipped.
  e *= n;
  if (!error_pending()) qcgmad(p[pprec::kPhase], p[pprec::kSet], e, rova3, rez);
}

}  // namespace vn
