/*
 * Estimates an interfacial energy from the enthalpy of solution, which it gets from how one
 * phase's driving force changes over a small temperature step. qcsigmb takes the ROVA-3 workspace
 * through a fixed sequence of equilibria, with Estimate wrapping the settings, calculations and
 * readings. qcsigma runs it from the matrix side and, when qcpsol finds that the precipitate can
 * dissolve the components, once more with the phases exchanged, then combines the two values.
 * Failure is told by the pending error, not by the returned number. The workspace's earlier
 * conditions and phase statuses are lost.
 */
#include "precipitation/core/interfacial_energy.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/global/global_minimiser.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {
namespace {

// State-variable codes of the equilibrium's table.
constexpr i64 kCodeT = 1;
constexpr i64 kCodeP = 2;
constexpr i64 kCodeX = 102;
constexpr i64 kCodePhaseX = 106;
constexpr i64 kCodeN = 121;
constexpr i64 kCodeDgm = 76;

constexpr double kPressure = 101325.0;
// Small against the temperature, so the driving force can be taken as linear over the step.
constexpr double kTemperatureStep = 0.01;
constexpr double kDefaultVolume = 7e-6;
constexpr double kBccFactor = 0.2645;
constexpr double kOtherFactor = 0.2292;
constexpr double kVolumeExponent = 0.6666666666666666;
constexpr double kCubeRootAvogadro = 84446888.41739084;
constexpr double kLargestEstimate = 10.0;

constexpr std::string_view kReinitiate = "CANNOT REINITIATE WORKSPACE IN QCSIGMB";
constexpr std::string_view kStatus = "PHASE STATUS CANNOT BE CHANGED IN QCSIGMB";
constexpr std::string_view kConditions = "CANNOT SET CONDITIONS IN QCSIGMB";
constexpr std::string_view kEquilibrium = "EQUILIBRIUM CALCULATION FAILED IN QCSIGMB";

void set_estimate_failed() { st2err(305, "QCSIGMB", "PIE CALCULATION FAILED"); }

// One pass on the current equilibrium of the ROVA-3 workspace; every step
// that fails writes its message and ends the pass with 0.0, its error left
// pending.
class Estimate {
 public:
  Estimate(i64 dependent, i64 elements, Ws rova3, Ws scratch, Ws rez)
      : dependent_(dependent), elements_(elements), rova3_(rova3), scratch_(scratch), rez_(rez) {}

  // True when the step went through; otherwise its message is written.
  bool ok(std::string_view failure) const {
    if (!error_pending()) return true;
    write_list(output_unit(), {failure});
    return false;
  }
  void condition(i64 code, i64 component, double value) const {
    // Settings are skipped once an error is pending, so a row of them needs a single ok() at its
    // end.
    if (error_pending()) return;
    const i64 indices[4] = {component, 0, 0, 0};
    const double one = 1.0;
    qscond(1, code, indices, &one, value, 0.0, 0, -1, 0, rova3_, rez_);
  }
  // X of every component but the dependent one.
  void composition(const double* x) const {
    for (i64 j = 1; j <= elements_; ++j) {
      // The dependent component gets no condition: with N fixed, its amount follows from the
      // others, and one more would overdetermine the system.
      if (j != dependent_) condition(kCodeX, j, x[j - 1]);
    }
  }
  void compute(std::string_view command) const {
    if (error_pending()) return;
    std::string line = fixed_width(command, 80);
    i64 pos = 0;
    qequics(line, pos, rova3_, scratch_, rez_, 80);
  }
  // A calculation from the current state.
  void recompute() const {
    // -1 asks the next calculation to start from the current one.
    rova3_[r3h::kDrivingForces] = -1;
    compute(concat({rova3_command::kComputeEquilibrium, " -;"}));
  }
  // The full calculation with its two fall-backs.
  void compute_with_retries() const {
    compute(concat({rova3_command::kComputeEquilibrium, " -; !;"}));
    if (!error_pending()) return;
    // The error must be cleared before each fall-back, as compute does nothing while one is
    // pending. The error of the last attempt stays for the caller's ok().
    reserr();
    compute(rova3_command::kForcedStartComputeLine);
    if (!error_pending()) return;
    reserr();
    NewPhaseList newphl;
    qmjbsv1(0, 6, newphl.words(), rova3_, rez_);
  }
  double dgm(i64 phase, i64 set) const {
    const i64 indices[4] = {phase, set, 0, 0};
    double value = 0.0;
    // Gives 0.0 after an error, so the value means something only once ok() has passed.
    if (!error_pending()) qvacal(0, kCodeDgm, indices, value, rova3_, rez_);
    return value;
  }
  // X(phase, set, j) of every component, in order.
  std::vector<double> phase_composition(i64 phase, i64 set) const {
    std::vector<double> x(static_cast<std::size_t>(elements_), 0.0);
    // Stops at the first failed reading and leaves the remaining entries at 0.0; callers test ok()
    // before using the vector.
    for (i64 j = 1; j <= elements_ && !error_pending(); ++j) {
      const i64 indices[4] = {phase, set, j, 0};
      qvacal(0, kCodePhaseX, indices, x[static_cast<std::size_t>(j - 1)], rova3_, rez_);
    }
    return x;
  }

 private:
  i64 dependent_;
  i64 elements_;
  Ws rova3_;
  Ws scratch_;
  Ws rez_;
};

}  // namespace

// Answers kTrue when the phase has as many distinct constituents as there are elements and each
// shares a sublattice somewhere. (FE,CR)(C,VA) with three elements passes; (FE,CR)(C) does not,
// because C stands alone.
i64 qcpsol(i64 phase, i64 elements, Ws rez) {
  i64 set = 1;
  i64 nsub = 0;
  std::array<i64, 10> counts{};
  std::vector<i64> species(kMaxPhaseConstituents, 0);
  std::vector<double> fractions(kMaxPhaseConstituents, 0.0);
  std::array<double, 10> sites{};
  std::array<double, 3> sums{};
  {
    // qcsigma calls this while the error of its first pass may be pending. The guard keeps that
    // error, and a failure in here is cleared and answered with kFalse.
    KeepPendingError keep;
    gsphs(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(),
          sums.data(), rez);
    if (error_pending()) {
      reserr();
      return kFalse;
    }
  }
  i64 vacancy = 0;
  {
    KeepPendingError keep;
    gsspa(fixed_width("VA", 24), vacancy, rez);
    if (error_pending()) {
      reserr();
      vacancy = 0;
    }
  }
  // Distinct constituents in order of appearance, and whether each stands
  // on a sublattice with more than one constituent.
  std::vector<i64> listed;
  std::vector<bool> mixed;
  i64 k = 0;
  for (i64 s = 0; s < nsub; ++s) {
    for (i64 c = 0; c < counts[static_cast<std::size_t>(s)]; ++c, ++k) {
      const i64 sp = species[static_cast<std::size_t>(k)];
      if (k > 0 && sp == vacancy) continue;
      const auto at = std::find(listed.begin(), listed.end(), sp);
      // The sublattice's count includes vacancies, so carbon that shares with VA alone still
      // counts as mixed.
      const bool shared = counts[static_cast<std::size_t>(s)] > 1;
      if (at == listed.end()) {
        listed.push_back(sp);
        mixed.push_back(shared);
      } else if (shared) {
        mixed[static_cast<std::size_t>(at - listed.begin())] = true;
      }
    }
  }
  if (static_cast<i64>(listed.size()) != elements) return kFalse;
  return std::all_of(mixed.begin(), mixed.end(), [](bool b) { return b; }) ? kTrue : kFalse;
}

double qcsigmb(i64 phase_a, i64 set_a, i64 phase_b, i64 set_b, i64 dependent,
               double temperature, const double* fractions, i64 elements,
               double matrix_volume, double precipitate_volume, Ws rova3, Ws scratch, Ws rez) {
  const Estimate e(dependent, elements, rova3, scratch, rez);
  qclearc(rova3);
  qsuspha(rova3);
  if (!e.ok(kReinitiate)) return 0.0;
  if (phase_a < 1 || phase_b < 1 || set_a < 1 || set_b < 1) {
    write_list(output_unit(), {"PHASE OR COMPOSITION SET INDEX WRONG"});
    return 0.0;
  }
  // Both phases take part from the start, so the first calculation can find them side by side.
  qphsts(phase_a, set_a, 1, 1.0, rova3, rez);
  if (!error_pending()) qphsts(phase_b, set_b, 1, 1.0, rova3, rez);
  if (!e.ok(kStatus)) return 0.0;

  e.condition(kCodeT, 0, temperature);
  e.condition(kCodeP, 0, kPressure);
  e.condition(kCodeN, 0, 1.0);
  e.composition(fractions);
  if (!e.ok(kConditions)) return 0.0;

  e.compute_with_retries();
  if (!e.ok(kEquilibrium)) return 0.0;
  const double d = e.dgm(phase_b, set_b);
  if (!e.ok(kEquilibrium)) return 0.0;

  if (d < 0.0) {
    // B is not stable beside A here: move to the middle of the two phases'
    // compositions, where both are.
    std::vector<double> mid = e.phase_composition(phase_a, set_a);
    const std::vector<double> xb = e.phase_composition(phase_b, set_b);
    if (!e.ok(kReinitiate)) return 0.0;
    // Contents of 0.02 in A and 0.25 in B give 0.135, a composition between the two phases.
    for (std::size_t j = 0; j < mid.size(); ++j) mid[j] = 0.5 * (mid[j] + xb[j]);
    e.composition(mid.data());
    if (!e.ok(kConditions)) return 0.0;
    e.recompute();
    if (!e.ok(kEquilibrium)) return 0.0;
  }

  // The system at the composition of A in equilibrium with B.
  const std::vector<double> xa = e.phase_composition(phase_a, set_a);
  if (!e.ok(kReinitiate)) return 0.0;
  // Moving the overall composition to that of A leaves B at the edge of stability, with a driving
  // force of about zero at this temperature. That is why one reading after the temperature step is
  // enough below.
  e.composition(xa.data());
  if (!e.ok(kConditions)) return 0.0;
  e.recompute();
  if (!e.ok(kEquilibrium)) return 0.0;

  // Without this change B could form after the cooling step and alter A's composition, which has
  // to stay fixed for the derivative.
  qphsts(phase_b, set_b, -1, 0.0, rova3, rez);
  if (!e.ok(kStatus)) return 0.0;
  e.recompute();
  if (!e.ok(kEquilibrium)) return 0.0;

  const std::vector<double> xb = e.phase_composition(phase_b, set_b);
  if (!e.ok(kReinitiate)) return 0.0;
  double atoms = 0.0;
  // The sum is 1 for mole fractions and larger when interstitials are counted on top of the
  // substitutional atoms, as 1.25 for 0.7, 0.3 and 0.25. Dividing by it refers the enthalpy to one
  // mole of all atoms.
  for (const double x : xb) atoms += x;

  e.condition(kCodeT, 0, temperature - kTemperatureStep);
  if (!e.ok(kConditions)) return 0.0;
  e.recompute();
  if (!e.ok(kEquilibrium)) return 0.0;
  // The driving force is in units of RT, which is why it is multiplied by R and the lowered
  // temperature below. At 1000 K with d2 = 5e-5 and atoms = 1 the enthalpy is about 99999 * 0.4157
  // = 41570 J/mol.
  const double d2 = e.dgm(phase_b, set_b);
  if (!e.ok(kEquilibrium)) return 0.0;

  // Enthalpy of solution from the temperature derivative of B's driving
  // force at fixed composition of A.
  const double enthalpy = (1.0 - temperature / kTemperatureStep) *
                          (-kMolarGasConstant * d2 * (temperature - kTemperatureStep) / atoms);
  // The mean is taken when both volumes are given; a zero for either one brings in the default for
  // the pair.
  const double volume = matrix_volume != 0.0 && precipitate_volume != 0.0
                            ? 0.5 * (matrix_volume + precipitate_volume)
                            : kDefaultVolume;
  std::string name(80, ' ');
  gsphb(name, phase_a, rez);
  // The name of phase A decides, so in the exchanged pass of qcsigma the factor follows the
  // precipitate.
  const double factor = name.find("BCC") != std::string::npos ? kBccFactor : kOtherFactor;
  // For 41570 J/mol, 7e-6 m3/mol and the BCC factor: 41570 * 0.2645 / 3.66e-4 / 8.44e7, about 0.36
  // J/m2.
  const double sigma =
      enthalpy * (factor / std::pow(volume, kVolumeExponent)) / kCubeRootAvogadro;

  qclearc(rova3);
  qsuspha(rova3);
  // A value outside 0 to 10 raises error 305 but is still returned, so callers have to look at the
  // pending error.
  if (sigma < 0.0 || sigma > kLargestEstimate) set_estimate_failed();
  return sigma;
}

double qcsigma(i64 matrix_phase, i64 matrix_set, i64 precipitate_phase, i64 precipitate_set,
               i64 dependent, double temperature, const double* fractions, i64 elements,
               double matrix_volume, double precipitate_volume, Ws rova3, Ws scratch, Ws rez) {
  const double s1 =
      qcsigmb(matrix_phase, matrix_set, precipitate_phase, precipitate_set, dependent,
              temperature, fractions, elements, matrix_volume, precipitate_volume, rova3,
              scratch, rez);
  // Noted now because the error is cleared before the second pass.
  const bool first_failed = error_pending();
  const bool dissolves = qcpsol(precipitate_phase, elements, rez) == kTrue;
  // A precipitate that cannot take up the components has no usable second pass, so a good first
  // value is returned unchanged.
  if (!first_failed && !dissolves) return s1;
  if (first_failed) reserr();
  if (!dissolves) {
    // With the first pass failed and no second one possible, its error is replaced by the general
    // 305.
    set_estimate_failed();
    return s1;
  }
  double s2 = qcsigmb(precipitate_phase, precipitate_set, matrix_phase, matrix_set, dependent,
                      temperature, fractions, elements, matrix_volume, precipitate_volume,
                      rova3, scratch, rez);
  if (error_pending()) {
    // Both passes failed: the error of the second stays pending. If just the second failed, its
    // error is cleared and it counts as 0.
    if (first_failed) return s1;
    reserr();
    s2 = 0.0;
  }
  const double a = first_failed ? s2 : s1;
  const double b = first_failed ? 0.0 : s2;
  // The second value enters with at least a third of the first: 0.3 and 0.2 give 0.25, while 0.3
  // and 0.05 give 0.5 (0.3 + 0.1) = 0.2. A single successful pass therefore yields two thirds of
  // its value.
  return 0.5 * (a + std::max(a / 3.0, b));
}

}  // namespace vn
