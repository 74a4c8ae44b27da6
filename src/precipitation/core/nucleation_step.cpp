/*
 * Runs the nucleation step in three depths that share one preparation: gather records into
 * per-call arrays, get driving forces from gchem, then settle molar volumes. The full form goes on
 * to ratenucl and stores radius, rate, incubation time and related values in the class states. The
 * second form computes only the critical nuclei and stores zero rates. The third tests a trial
 * composition against the stored critical radii and reports through a factor whether the change is
 * too fast. Class states are walked in list order, and the position j ties a record to its array
 * entries. Failures mostly stay pending for the caller.
 */
#include "precipitation/core/nucleation_step.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "precipitation/core/critical_nucleus.hpp"
#include "precipitation/core/driving_force_helpers.hpp"
#include "precipitation/core/driving_forces.hpp"
#include "precipitation/core/nucleation_kinetics.hpp"
#include "precipitation/core/one_phase_equilibrium.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/single_phase_states.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

// State that outlives a step: the negative-rate flag with its temperature, kept by nucl, and the
// all-stable flag read by allstabl and cleared by stunstab.
CctBlock cct;

namespace {

constexpr double kSqrtPi = 1.7724538509055152;
constexpr double kFourPiThirds = 4.18879020478639;
constexpr double kSameForce = 1e-8;
constexpr i64 kKeepsNegativeRadius = 2;
constexpr std::size_t kClasses = kMaxNucleusClasses;
constexpr std::size_t kVaReals = 31;

// The per-call arrays of a nucleation step, zeroed at the start of each.
struct StepArrays {
  std::array<double, kMaxDrivingElements> conx{};
  std::array<double, 3> cond{};
  std::array<double, 5> parmat{};
  // parpre_entry steps from column to column by a fixed 60, so a change of the class limit has to
  // be matched there and in nucleus_parameters.
  std::vector<double> parpre = std::vector<double>(kClasses * kParpreColumns, 0.0);
  std::vector<double> xnucl = std::vector<double>(kClasses * kMaxDrivingElements, 0.0);
  std::array<double, kClasses> gch{};
  std::array<double, kClasses> gstrain{};
  std::array<double, kClasses> rate{};
  std::array<double, kClasses> rc{};
  std::array<double, kClasses> tao{};
  std::array<double, kClasses> attach{};
  std::array<double, kClasses> zel{};
  std::array<double, kClasses> gc{};
  std::array<double, kClasses> vmprecip{};
  std::array<i64, 10> idpre{};
  std::array<i64, 10> ipcs{};
  double matrix_volume = 0.0;
};

// What a step works on: the set-up's records and the matrix.
struct StepSetUp {
  i64 root = 0;
  i64 time_record = 0;
  i64 matrix = 0;
  i64 matrix_set = 0;
  i64 npre = 0;
  i64 elements = 0;
  i64 dependent = 0;
  i64 classes = 0;
  PrecipitationConditionView c;
};

StepSetUp set_up(i64 root, i64 first_state, const double* x, StepArrays& a, Ws w) {
  StepSetUp s{root, StateView(w, first_state)[pstate::kTimeRecord], 0, 0, 0, 0, 0, 0,
              condition_of(root, w)};
  const TimeView tr(w, s.time_record);
  s.matrix = tr[ptime::kMatrixPhase];
  s.matrix_set = tr[ptime::kMatrixSet];
  s.npre = s.c[pcond::kPrecipitates];
  i64 i = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate])) {
    // The phase and set arrays have room for 10 precipitates, so the walk stops there.
    if (++i > s.npre || i > 10) break;
    a.idpre[static_cast<std::size_t>(i - 1)] = PrecipitateView(w, p)[pprec::kPhase];
    a.ipcs[static_cast<std::size_t>(i - 1)] = PrecipitateView(w, p)[pprec::kSet];
  }
  s.elements = element_count(root, w);
  // A null x means the composition stored in the time record; nucl2 passes a trial composition
  // instead.
  for (i64 e = 1; e <= s.elements; ++e)
    a.conx[static_cast<std::size_t>(e - 1)] = x != nullptr ? x[e - 1] : double(tr[nth(ptime::kMatrixComposition, e)]);
  a.cond = {s.c[pcond::kTemperature], s.c[pcond::kPressure], s.c[pcond::kSystemSize]};
  s.dependent = s.c[pcond::kDependent];
  s.classes = getnsize(root, w);
  return s;
}

void driving_forces(StepSetUp& s, StepArrays& a, Ws rova3, Ws scratch, Ws rez, Ws w) {
  // Fills gch, the nucleus compositions and the calculated molar volumes of matrix and
  // precipitates. The volume and nucleus steps read these, so this call must come first.
  gchem(RootView(w, s.root)[proot::kCondition], RootView(w, s.root)[proot::kFirstPrecipitate],
        s.matrix, s.matrix_set, a.idpre.data(), a.ipcs.data(), s.npre, s.dependent, a.cond.data(),
        a.conx.data(), s.elements, a.gch.data(), a.xnucl.data(), a.matrix_volume,
        a.vmprecip.data(), rova3, scratch, rez, w);
}

// The matrix's molar volume: the calculated one unless the user gave it,
// else the time record's. False when there is none.
bool matrix_volume(const StepSetUp& s, StepArrays& a, Ws w) {
  const TimeView tr(w, s.time_record);
  a.parmat[2] = a.matrix_volume;
  // A calculated volume is also written to the time record. If it is 0 or was given by the user,
  // the recorded value is used instead, which may stem from an earlier calculation.
  if (!is_true(usermvol(s.time_record, w)) && a.matrix_volume > 0.0) {
    tr[ptime::kMatrixVolume] = a.matrix_volume;
  } else {
    a.parmat[2] = tr[ptime::kMatrixVolume];
  }
  return a.parmat[2] > 0.0;
}

// The refusal of a set-up without molar volume: the run ends on the error
// instead of the process.
void no_volume(std::string_view warning, std::string_view routine) {
  swarnmes(warning);
  swarnmes(" Simulation terminated.");
  st2err(1114, routine, "FOUND NO VOLUME DATA");
}

// The precipitate's molar volume of class j into parpre column 3, as for
// the matrix; false when there is none.
bool precipitate_volume(i64 state, i64 j, StepArrays& a, Ws w) {
  const StateView s(w, state);
  // A reference into parpre, so whichever branch assigns v also leaves the volume where ratenucl
  // and crisph find it.
  double& v = parpre_entry(a.parpre.data(), j, 3);
  v = a.vmprecip[static_cast<std::size_t>(j - 1)];
  if (!is_true(userpvol(state, w)) && v > 0.0) {
    s[pstate::kMolarVolume] = v;
  } else {
    v = s[pstate::kMolarVolume];
  }
  return v > 0.0;
}

// The energy difference of the advanced growth models: the precipitate and
// the matrix at the nucleus composition.
void advanced_energy(const StepSetUp& s, i64 state, const double* xx, StepArrays& a, Ws rova3,
                     Ws scratch, Ws rez, Ws w) {
  const ClassView k(w, StateView(w, state)[pstate::kClass]);
  if (!is_true(isadvanc(k.address(), w))) return;
  std::array<double, kVaReals> va{};
  getlplp1(s.root, state, xx, rova3, scratch, rez, w, va.data());
  // Taken out now because ce1p writes its own result over va.
  const double g1 = va[0];
  if (!error_pending())
    ce1p(s.matrix, s.matrix_set, s.elements, s.dependent, a.cond.data(), xx, va.data(), rova3,
         scratch, rez);
  if (error_pending()) {
    // A failure here does not stop the step: the error is cleared and the class continues with an
    // energy difference of 0.
    reserr();
    k[pclass::kNucleusEnergyDifference] = 0.0;
  } else {
    k[pclass::kNucleusEnergyDifference] = g1 - va[0];
  }
}

// Volumes, advanced-model energies and interfacial energies of every
// class; false after a failure (the error pending).
bool class_data(const StepSetUp& s, i64 first_state, StepArrays& a, std::string_view warning,
                std::string_view routine, Ws rova3, Ws scratch, Ws rez, Ws w) {
  i64 j = 0;
  for (const i64 state : chain<ClassState>(w, first_state)) {
    if (++j > s.classes) break;
    std::array<double, kMaxDrivingElements> xx{};
    setncon(s.root, state, a.xnucl.data(), w, xx.data());
    if (!precipitate_volume(state, j, a, w)) {
      no_volume(warning, routine);
      return false;
    }
    advanced_energy(s, state, xx.data(), a, rova3, scratch, rez, w);
    parpre_entry(a.parpre.data(), j, 5) = StateView(w, state)[pstate::kInterfacialEnergy];
  }
  return true;
}

// The first size class of a class-state record (0 when it has none).
SizeClassView first_size_class(i64 state, Ws w) {
  return SizeClassView(w, StateView(w, state)[pstate::kFirstSizeClass]);
}
double size_class_radius(i64 state, Ws w) {
  // A radius or rate of 0 stands for a class without size classes, and the callers below test for
  // that. The view is read only after its address is checked.
  const SizeClassView y = first_size_class(state, w);
  return y.address() > 0 ? double(y[psize::kRadius]) : 0.0;
}
double size_class_rate(i64 state, Ws w) {
  const SizeClassView y = first_size_class(state, w);
  return y.address() > 0 ? double(y[psize::kRate]) : 0.0;
}

// A critical radius far above the class's first size class is no nucleus
// of it; below 0 only growth model 2 keeps it (every model in nucl1).
double limited_radius(double rc, double y10, i64 m, bool clamp_all) {
  // With a first size class of 1e-9 m, a critical radius of 2e-8 m exceeds the tenfold limit and
  // becomes 0, except for growth model 2. Without size classes y10 is 0 and this limit does not
  // apply.
  if (y10 != 0.0 && rc > 10.0 * y10) return m == kKeepsNegativeRadius ? rc : 0.0;
  if (clamp_all || m != kKeepsNegativeRadius) return std::max(rc, 0.0);
  return rc;
}

// False, with the error set and reported, when a freshly computed driving
// force differs from the one stored with the class.
bool driving_force_agrees(const StepSetUp& s, i64 class_record, double gch, bool console,
                          std::string_view text, std::string_view routine,
                          std::string_view message, Ws w) {
  const ClassView k(w, class_record);
  // The comparison is made only after a new equilibrium and for positive growth models. It takes
  // gch as it comes, against the class record's force, not the scaled value kept in the class
  // state.
  if (s.c[pcond::kNewEquilibrium] != 1 || k[pclass::kGrowthModel] <= 0) return true;
  if (!(std::abs(double(k[pclass::kDrivingForce]) - gch) > kSameForce)) return true;
  if (console) {
    write_list(output_unit(), {text});
  } else {
    swarnmes(text);
  }
  st2err(4000, routine, message);
  return false;
}

// The class's critical nucleus by crisph with its own shape factors.
void class_nucleus(i64 state, i64 j, const StepSetUp& s, StepArrays& a, Ws w) {
  const ClassView k(w, StateView(w, state)[pstate::kClass]);
  std::array<double, 6> par{};
  nucleus_parameters(state, j, a.parpre.data(), a.parmat.data(), par.data(), s.dependent,
                     a.conx.data(), w);
  const std::size_t i = static_cast<std::size_t>(j - 1);
  // Cleared before crisph so that no value from an earlier use remains.
  a.zel[i] = 0.0;
  crisph(a.parmat.data(), par.data(), a.cond.data(), a.gch[i], 0.0, 0, a.gstrain[i], a.gc[i],
         a.rc[i], a.zel[i], k[pclass::kWettingCosine], k[pclass::kAreaFactor],
         k[pclass::kSurfaceFactor], k[pclass::kVolumeFactor], state, w);
}

}  // namespace

void nucl(i64 root, i64 first_state, Ws rova3, Ws scratch, Ws rez, Ws w) {
  static StepArrays a;
  // The arrays are static, so this assignment is what removes the previous call's values. Calls
  // must not nest or run at the same time, because they would share the arrays.
  a = StepArrays{};
  StepSetUp s = set_up(root, first_state, nullptr, a, w);
  driving_forces(s, a, rova3, scratch, rez, w);
  if (error_pending()) return;
  // Saved before the volume checks, so the nucleus compositions are kept even when the step then
  // ends for lack of a volume.
  savepcom(root, a.xnucl.data(), w);
  if (!matrix_volume(s, a, w)) {
    no_volume(" No volume data for the matrix phase!", "NUCL");
    return;
  }
  if (!class_data(s, first_state, a, " No volume data for the precitate phase                       in NUCL!",
                  "NUCL", rova3, scratch, rez, w))
    return;
  {
    // advanced_energy may have last evaluated the matrix at a nucleus composition. This evaluates
    // it again at the matrix's own composition before ratenucl asks for diffusivities; the
    // returned values are not used.
    std::array<double, kVaReals> va{};
    ce1p(s.matrix, s.matrix_set, s.elements, s.dependent, a.cond.data(), a.conx.data(),
         va.data(), rova3, scratch, rez);
    if (error_pending()) return;
  }
  ratenucl(root, first_state, s.matrix, s.matrix_set, a.idpre.data(), a.ipcs.data(),
           a.parmat.data(), a.parpre.data(), s.dependent, a.cond.data(), a.conx.data(),
           a.xnucl.data(), s.elements, a.gch.data(), a.gstrain.data(), a.rate.data(), a.rc.data(),
           a.tao.data(), a.attach.data(), TimeView(w, s.time_record)[ptime::kTime], a.zel.data(),
           rova3, scratch, rez, w);
  if (error_pending()) return;

  const double t = a.cond[0];
  i64 j = 0;
  for (const i64 state : chain<ClassState>(w, first_state)) {
    if (++j > s.classes) break;
    const std::size_t i = static_cast<std::size_t>(j - 1);
    const StateView sv(w, state);
    const ClassView k(w, sv[pstate::kClass]);
    const i64 m = k[pclass::kGrowthModel];
    // One negative value discards both. The flag and temperature are common to the classes, and
    // since t is fixed within a call, the flag is lowered only by a later call at a higher
    // temperature.
    if (a.tao[i] < 0.0 || a.rate[i] < 0.0) {
      a.tao[i] = 0.0;
      a.rate[i] = 0.0;
      cct.negative = 1;
      cct.temperature = t;
      write_list(output_unit(), {"*** NEGATIVE TAO AND NUCL RATE DUE TO LOW T ***"});
    } else if (cct.negative == 1 && t > cct.temperature) {
      cct.negative = 0;
    }
    if (!driving_force_agrees(s, k.address(), a.gch[i], true,
                              "DRIVING FORCE CALCULATION IS DOUBTFUL (NUCL)", "NUCL",
                              "DOUBTFUL DRIVING FORCE", w))
      return;
    // The sign is turned so that a driving force is positive, and RT removes the unit: gch = -8314
    // J/mol at 1000 K is stored as about 1.
    sv[pstate::kDrivingForce] = a.gch[i] / (kMolarGasConstant * (-t));
    sv[pstate::kRatePerSite] = a.rate[i];
    // Limited before it is stored, because the atom count, nucleus radius and smallest radius
    // below are derived from the limited value.
    a.rc[i] = limited_radius(a.rc[i], size_class_radius(state, w), m, false);
    sv[pstate::kCriticalRadius] = a.rc[i];
    const double v = parpre_entry(a.parpre.data(), j, 3);
    const double omega = v / kNucleationAvogadro;
    const double b = k[pclass::kVolumeFactor];
    // Atoms in the critical nucleus, to which 1 / (Z sqrt(pi)) more are added so that the nucleus
    // lies beyond the top of the barrier. With 100 atoms and Z = 0.05 that is 11.3 more, and the
    // radius grows by the cube root of 1.113, about 3.6 percent. With Z = 0 the nucleus radius
    // becomes 0.
    const double atoms = a.rc[i] * a.rc[i] * a.rc[i] * b / omega;
    const double atoms_new = a.zel[i] != 0.0 ? atoms + 1.0 / (a.zel[i] * kSqrtPi) : 0.0;
    sv[pstate::kNucleusRadius] = std::cbrt(omega * atoms_new / b);
    // Relative excess of the nucleus radius over the critical one, 0.036 in that example; a
    // critical radius of 0 is kept out of the division. Negative growth models get a fixed 0.1
    // instead.
    const double excess = a.rc[i] > 0.0 ? double(sv[pstate::kNucleusRadius]) / a.rc[i] - 1.0 : 0.0;
    k[pclass::kNucleusFactor] = m < 0 ? 0.1 : excess;
    // Set only while the class has no positive value, so later steps keep it. It is the radius of
    // a sphere of 100 times the critical nucleus's atoms, or of the condition's minimum count if
    // that is larger. For a spherical nucleus, 100 times the atoms means 4.64 times the critical
    // radius.
    if (k[pclass::kSmallestKept] <= 0.0) {
      k[pclass::kSmallestKept] = std::cbrt(
          v * std::max(double(s.c[pcond::kSmallestRadiusAtoms]), 100.0 * atoms) /
          kNucleationAvogadro / kFourPiThirds);
    }
    sv[pstate::kIncubationTime] = a.tao[i];
    sv[pstate::kAttachmentRate] = a.attach[i];
    sv[pstate::kElasticEnergy] = a.gstrain[i];
  }
}

void nucl1(i64 root, i64 first_state, Ws rova3, Ws scratch, Ws rez, Ws w) {
  static StepArrays a;
  a = StepArrays{};
  StepSetUp s = set_up(root, first_state, nullptr, a, w);
  driving_forces(s, a, rova3, scratch, rez, w);
  if (error_pending()) {
    sdebugmes("ERROR GET CHEMICAL DRIVING FORCE IN NUCL1!");
    return;
  }
  savepcom(root, a.xnucl.data(), w);
  // These messages are for information: no error is set and the step continues.
  if (s.c[pcond::kSizeClassMode] == 1) {
    i64 j = 0;
    for (const i64 state : chain<ClassState>(w, first_state)) {
      if (++j > s.classes) break;
      const i64 k = StateView(w, state)[pstate::kClass];
      if (!is_true(isbinary(k, w)) && a.gch[static_cast<std::size_t>(j - 1)] > 0.0 &&
          ClassView(w, k)[pclass::kEquilibriumAmount] > 0.0 && size_class_rate(state, w) > 0.0)
        sdebugmes("*** No driving force available(NUCL1) ! ");
    }
  }
  if (!matrix_volume(s, a, w)) {
    no_volume(" No volume data for the matrix phase!", "NUCL1");
    return;
  }
  if (!class_data(s, first_state, a, " No volume data for the precitate phase!", "NUCL1", rova3,
                  scratch, rez, w))
    return;
  // The nuclei of the whole walk are found before the second walk stores radii and forces, so a
  // crisph failure returns with those class-state words not yet updated here.
  i64 j = 0;
  for (const i64 state : chain<ClassState>(w, first_state)) {
    if (++j > s.classes) break;
    class_nucleus(state, j, s, a, w);
    if (error_pending()) {
      sdebugmes("ERROR OF CRISHP IN NUCL1!");
      return;
    }
  }
  const double t = a.cond[0];
  j = 0;
  for (const i64 state : chain<ClassState>(w, first_state)) {
    if (++j > s.classes) break;
    const std::size_t i = static_cast<std::size_t>(j - 1);
    const StateView sv(w, state);
    const ClassView k(w, sv[pstate::kClass]);
    if (!driving_force_agrees(s, k.address(), a.gch[i], false,
                              "DRIVING FORCE CALCULATION IS DOUBTFUL (NUCL1)", "NUCL1",
                              "NO DRIVING FORCE AVAILABLE", w))
      return;
    sv[pstate::kDrivingForce] = a.gch[i] / (kMolarGasConstant * (-t));
    // Unlike in nucl, a negative radius becomes 0 for growth model 2 as well.
    a.rc[i] = limited_radius(a.rc[i], size_class_radius(state, w), k[pclass::kGrowthModel], true);
    sv[pstate::kCriticalRadius] = a.rc[i];
    // bigjs multiplies this word by the site number, so a zero here makes the class's total
    // nucleation rate zero.
    sv[pstate::kRatePerSite] = 0.0;
    sv[pstate::kIncubationTime] = 0.0;
    sv[pstate::kElasticEnergy] = a.gstrain[i];
  }
}

void nucl2(i64 root, i64 first_state, const double* x, double radius, double& factor, Ws rova3,
           Ws scratch, Ws rez, Ws w) {
  // 0 means no objection and 0.5 that the change is too fast. A failure of crisph returns with 0
  // and the error pending, so the caller has to look at both. The new critical radii are compared
  // but not stored.
  factor = 0.0;
  if (is_true(needsmoth(root, w))) return;
  static StepArrays a;
  a = StepArrays{};
  StepSetUp s = set_up(root, first_state, x, a, w);
  driving_forces(s, a, rova3, scratch, rez, w);
  if (error_pending()) {
    // A missing driving force is treated as too large a change: the error is cleared and the
    // answer is 0.5.
    reserr();
    sdebugmes("**** CAN NOT GET DRIVING FORCE!(NUCL2) !");
    factor = 0.5;
    return;
  }
  i64 j = 0;
  for (const i64 state : chain<ClassState>(w, first_state)) {
    if (++j > s.classes) break;
    const i64 k = StateView(w, state)[pstate::kClass];
    if (a.gch[static_cast<std::size_t>(j - 1)] > 0.0 &&
        ClassView(w, k)[pclass::kEquilibriumAmount] > 0.0 && size_class_rate(state, w) > 0.0) {
      write_list(output_unit(), {"*** NO DRIVING FORCE! "});
      sdebugmes("**** NO DRIVING FORCE!(NUCL2) !");
    }
  }
  matrix_volume(s, a, w);
  i64 shrinking = 0;
  j = 0;
  for (const i64 state : chain<ClassState>(w, first_state)) {
    if (++j > s.classes) break;
    const std::size_t i = static_cast<std::size_t>(j - 1);
    const StateView sv(w, state);
    const ClassView k(w, sv[pstate::kClass]);
    const double amount = sv[pstate::kMoles];
    // A class without matter is skipped and cannot count as shrinking, so the final test succeeds
    // only if every class holds matter.
    if (amount <= 0.0) continue;
    precipitate_volume(state, j, a, w);
    parpre_entry(a.parpre.data(), j, 5) = sv[pstate::kInterfacialEnergy];
    class_nucleus(state, j, s, a, w);
    if (error_pending()) return;
    const SizeClassView y = first_size_class(state, w);
    const double y7 = size_class_rate(state, w);
    const double y10 = size_class_radius(state, w);
    const double r0 = sv[pstate::kCriticalRadius];
    // Counts a class whose first size class now shrinks although the size class it came from was
    // growing. The count matters only while the all-stable flag is set.
    if (y7 < 0.0 && y10 != 0.0 && is_true(allstabl()) && y.address() > 0 && y[psize::kSource] > 0 &&
        SizeClassView(w, y[psize::kSource])[psize::kRate] > 0.0)
      ++shrinking;
    // The remaining tests compare with the previous time record, so a class without an older copy
    // is left out of them.
    const i64 older = sv[pstate::kOlderCopy];
    if (older <= 0) continue;
    const StateView previous(w, older);
    const double rm = previous[pstate::kMeanRadius];
    // Only classes with a critical radius between half and twice the previous mean radius are
    // judged: 2 nm against 3 nm passes, against 5 nm it does not. The test also guarantees r0 > 0
    // for the divisions below.
    if (!(r0 > 0.0 && rm > 0.0 && r0 / rm >= 0.5 && r0 / rm <= 2.0)) continue;
    const double previous_amount = previous[pstate::kMoles];
    if (previous_amount >= amount && k[pclass::kEquilibriumAmount] <= 0.0) continue;
    const double rc = a.rc[i];
    // A rise of more than 10 percent is refused: from 2.0 to 2.25 nm is 12.5 percent.
    if ((rc - r0) / r0 > 0.1) {
      sdebugmes("**** SUPERSATURATION DROPS TOO FAST (NUCL2)!");
      factor = 0.5;
      return;
    }
    if (is_true(isrcdrop(root, state, radius, rc, w))) {
      sdebugmes("**** TOO LARGE RC DROP (NUCL2) !");
      factor = 0.5;
      return;
    }
    // Applies to a growing class with at least 1e-8 moles whose first size class has fallen below
    // the new critical radius, unless issmooth exempts it.
    if (amount >= 1e-8 && amount > previous_amount && rc > y10 &&
        !is_true(issmooth(k.address(), w))) {
      sdebugmes("****\\\\\\ SUPERSATURATION DROPS TOO               FAST (NUCL2) !");
      factor = 0.5;
      return;
    }
  }
  // Reached only when no class objected on its own. With no classes the two counts would both be
  // 0, hence the first condition.
  if (s.classes > 0 && shrinking == s.classes) {
    sdebugmes("**** ALL RC LARGER THAN ALL R (NUCL2) !");
    factor = 0.5;
  }
}

i64 isadvanc(i64 class_record, Ws w) {
  const i64 m = ClassView(w, class_record)[pclass::kGrowthModel];
  return logical_word(m == 3 || m == 4);
}

void setncon(i64 root, i64 state, const double* xnucl, Ws w, double* xx) {
  // The position in the root's class list serves as index into xnucl, while ratenucl uses the
  // position along the class states. The two lists must therefore keep the same order.
  const i64 i = indexlpn(root, StateView(w, state)[pstate::kClass], w);
  const i64 nel = element_count(root, w);
  for (i64 e = 1; e <= nel; ++e) xx[e - 1] = nucleus_entry(xnucl, i, e);
}

i64 indexlpn(i64 root, i64 class_record, Ws w) {
  i64 position = 0;
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    ++position;
    if (k == class_record) return position;
  }
  // A record not in the list gets the same answer as the first class, so the result does not show
  // that the search failed.
  return 1;
}

i64 allstabl() { return logical_word(cct.all_stable == 1); }

void stunstab() { cct.all_stable = 0; }

i64 isrcdrop(i64 root, i64 state, double /*ignored*/, double r, Ws w) {
  const StateView s(w, state);
  const double r0 = s[pstate::kCriticalRadius];
  // A drop must exceed 5 percent to count: from 2.0 to 1.89 nm is 5.5 percent. With a single class
  // that is enough; with several, the class must also nucleate at more than 1e-5 per site. The
  // stored radius must not be 0, which nucl2 checks beforehand.
  if ((r - r0) / r0 >= -0.05) return kFalse;
  if (getnsize(root, w) == 1) return kTrue;
  return logical_word(s[pstate::kRatePerSite] > 1e-5);
}

i64 isnegcomp(i64 n, const double* x) {
  for (i64 i = 0; i < n; ++i) {
    // Zero counts as negative here, while an empty array gives false.
    if (x[i] <= 0.0) return kTrue;
  }
  return kFalse;
}

}  // namespace vn
