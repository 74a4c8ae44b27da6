/*
 * Turns a precipitation set-up held in workspace records into the equilibrium data its classes
 * start from, and writes the results back to those records. Both entry routines, reinisim and
 * reinissd, gather the set-up into a RunStart, run the alloy equilibrium on it, store site
 * fractions, compute driving forces and then loop over the class states for compositions and molar
 * volumes. RunStart and DrivingForces carry the results between steps, so the order of the calls
 * matters: a helper reads what an earlier one left there. Per-class results are found by position
 * in a chain, not by record address. Failures travel as a pending error that a step either clears
 * or leaves for the caller.
 */
#include "precipitation/core/run_start.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "database/database.hpp"
#include "precipitation/core/alloy_equilibrium.hpp"
#include "precipitation/core/class_interfacial_energy.hpp"
#include "precipitation/core/composition_conversions.hpp"
#include "precipitation/core/driving_force_helpers.hpp"
#include "precipitation/core/driving_forces.hpp"
#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/initial_distributions.hpp"
#include "precipitation/core/interface_compositions.hpp"
#include "precipitation/core/matrix_start.hpp"
#include "precipitation/core/nucleation_sites.hpp"
#include "precipitation/core/nucleation_step.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/radius_integration.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/single_phase_states.hpp"
#include "precipitation/core/two_phase_equilibrium.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {
namespace {

// Capacity of the per-precipitate arrays in RunStart. They are filled by position up to npre,
// which is why gather checks the limits before it fills them.
constexpr i64 kMaxPrecipitates = 10;
constexpr std::size_t kPropertyWords = 31;
// Growth model 2 takes its particles' composition from the interface.
constexpr i64 kInterfaceCompositionModel = 2;
constexpr double kAvogadro = 6.0221415e23;
constexpr double kSphereVolumeFactor = 4.18879020478639;  // 4 pi / 3
constexpr double kFewestAtoms = 5.0;
// A radius at or above this, or not above zero, is rejected by calcminr.
constexpr double kLargestRadius = 100000.0;
constexpr double kFallbackRadius = 5e-10;

constexpr std::string_view kTooManyFractions = "TOO MANY ELEMENTS IN YFR (REINISIM)!";

// What the start of a run gathers from the records and the alloy
// equilibrium gives.
struct RunStart {
  i64 root = 0;
  i64 cond_record = 0;
  i64 time_record = 0;
  i64 first_precipitate = 0;
  i64 npre = 0;
  i64 nclasses = 0;
  i64 nel = 0;
  // Position, from 1, of the dependent element.
  i64 dependent = 0;
  // Entry 0 is the matrix of the time record, entry 1 the second matrix of the condition record;
  // imcs is laid out the same way.
  std::array<i64, 2> idmat{};
  std::array<i64, 2> imcs{};
  std::array<i64, kMaxPrecipitates> idpre{};
  std::array<i64, kMaxPrecipitates> ipcs{};
  // Temperature, pressure and system size, in the order the equilibrium calls receive them.
  std::array<double, 3> cond{};
  // Starts as the alloy composition. reinisim overwrites it with the matrix composition just
  // before the driving forces; reinissd keeps the alloy values throughout.
  std::vector<double> conx = std::vector<double>(kMaxDrivingElements, 0.0);
  // Equilibrium amounts by precipitate position; they stay zero when the alloy equilibrium is
  // skipped.
  std::array<double, kMaxPrecipitates> pn{};
  std::array<double, kMaxPrecipitates> vmpeq{};
  double matrix_amount = 0.0;
  double matrix_volume = 0.0;
  std::vector<double> xmat = std::vector<double>(kMaxDrivingElements, 0.0);
  std::vector<double> xprec = std::vector<double>(kPrecipitateLead * kMaxDrivingElements, 0.0);

  // Both positions count from 1 and the precipitate runs fastest: precipitate 2, element 3 lies at
  // index 1 + 2 * kPrecipitateLead.
  double precipitate_x(i64 i, i64 j) const {
    return xprec[static_cast<std::size_t>((i - 1) + kPrecipitateLead * (j - 1))];
  }
};

// The driving forces, nucleus compositions and molar volumes of gchem.
struct DrivingForces {
  std::array<double, kMaxNucleusClasses> gch{};
  std::vector<double> xnucl = std::vector<double>(kMaxNucleusClasses * kMaxDrivingElements, 0.0);
  double matrix_volume = 0.0;
  // Indexed by class position over the whole run. estimated_classes may enter values before the
  // array is handed to gchem.
  std::array<double, kMaxNucleusClasses> vmprecip{};
};

// Gathers the records of the set-up, enters the precipitates' energy
// additions and takes the alloy; false (error set) when the set-up is
// larger than the start of a run works with.
bool gather(i64 first_state, std::string_view routine, RunStart& s, Ws rova3, Ws rez, Ws w) {
  s.root = w[kRootWord];
  if (!within_start_limits(s.root, routine, w)) return false;
  const PrecipitationConditionView c = condition_of(s.root, w);
  s.cond_record = c.address();
  s.npre = c[pcond::kPrecipitates];
  const StateView first(w, first_state);
  // The first class state is the way in to both the precipitate chain and the time record, so it
  // must belong to the set-up named by the root word.
  s.first_precipitate = first[pstate::kPrecipitate];
  s.time_record = first[pstate::kTimeRecord];
  const TimeView tr(w, s.time_record);
  s.idmat[0] = tr[ptime::kMatrixPhase];
  s.imcs[0] = tr[ptime::kMatrixSet];
  s.nclasses = getnsize(s.root, w);
  i64 i = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, s.first_precipitate)) {
    // The recorded count ends the walk even if the chain is longer, which keeps the array index
    // below npre.
    if (++i > s.npre) break;
    s.idpre[static_cast<std::size_t>(i - 1)] = PrecipitateView(w, p)[pprec::kPhase];
    s.ipcs[static_cast<std::size_t>(i - 1)] = PrecipitateView(w, p)[pprec::kSet];
  }
  addgbeng(s.root, rez, rova3, w);
  s.nel = element_count(s.root, w);
  for (i64 j = 1; j <= s.nel; ++j) s.conx[j - 1] = c[nth(pcond::kAlloyComposition, j)];
  s.cond = {c[pcond::kTemperature], c[pcond::kPressure], c[pcond::kSystemSize]};
  s.dependent = c[pcond::kDependent];
  s.idmat[1] = c[pcond::kSecondMatrixPhase];
  s.imcs[1] = c[pcond::kSecondMatrixSet];
  return true;
}

// Results land in the RunStart, including possibly changed matrix phases and sets. An error is
// left pending, because the callers treat it differently: reinisim clears it and goes on, reinissd
// stops.
void alloy_equilibrium(RunStart& s, Ws rova3, Ws scratch, Ws rez) {
  preqcalc(s.idmat.data(), s.imcs.data(), s.idpre.data(), s.ipcs.data(), s.npre, s.dependent,
           s.nel, s.cond.data(), s.conx.data(), s.pn.data(), s.matrix_amount, s.vmpeq.data(),
           s.matrix_volume, s.xmat.data(), s.xprec.data(), rova3, scratch, rez);
}

// The matrix phases (which the alloy equilibrium may have exchanged) and
// the precipitates' composition sets (a precipitate on the matrix's phase
// gets a set of its own there) back into the records.
void write_back_matrix(const RunStart& s, Ws w) {
  const PrecipitationConditionView c(w, s.cond_record);
  c[pcond::kSecondMatrixPhase] = s.idmat[1];
  c[pcond::kSecondMatrixSet] = s.imcs[1];
  const TimeView tr(w, s.time_record);
  tr[ptime::kMatrixPhase] = s.idmat[0];
  tr[ptime::kMatrixSet] = s.imcs[0];
  i64 i = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, s.first_precipitate)) {
    if (++i > s.npre) break;
    PrecipitateView(w, p)[pprec::kSet] = s.ipcs[static_cast<std::size_t>(i - 1)];
  }
}

// Copies the full kMaxSiteFractions words rather than the phase's own count, so entries of a
// former, longer constitution are overwritten too.
template <class Kind>
void store_site_fractions(RecordView<Kind> view, RealWord<Kind> first, const SiteFractions& y) {
  for (i64 i = 1; i <= kMaxSiteFractions; ++i) view[nth(first, i)] = y[static_cast<std::size_t>(i - 1)];
}

// The matrix composition at the alloy equilibrium and the site fractions
// of the matrix and of every precipitate there, which start the later
// calculations. False with the error pending when a phase's fractions
// cannot be read or are more than the records keep.
bool store_equilibrium(const RunStart& s, std::string_view routine, Ws rez, Ws w) {
  // Done before the reads that can fail, so the records have the phases and sets of this
  // equilibrium even when false is returned.
  write_back_matrix(s, w);
  const PrecipitationConditionView c(w, s.cond_record);
  for (i64 j = 1; j <= s.nel; ++j) c[nth(pcond::kMatrixComposition, j)] = s.xmat[j - 1];
  SiteFractions y = site_buffer();
  i64 count = 0;
  if (!read_site_fractions(s.idmat[0], s.imcs[0], y, count, routine, kTooManyFractions, rez))
    return false;
  store_site_fractions(c, pcond::kAlloySiteFractions, y);
  i64 i = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, s.first_precipitate)) {
    if (++i > s.npre) break;
    SiteFractions yp = site_buffer();
    const std::size_t k = static_cast<std::size_t>(i - 1);
    if (!read_site_fractions(s.idpre[k], s.ipcs[k], yp, count, routine, kTooManyFractions, rez)) {
      if (count > kMaxSiteFractions) write_list(output_unit(), {kTooManyFractions});
      // The matrix's fractions and those of the precipitates before this one are already stored at
      // this point.
      return false;
    }
    store_site_fractions(PrecipitateView(w, p), pprec::kAlloySiteFractions, yp);
  }
  return true;
}

// The classes of a precipitate (its word 271 of them from word 272).
template <class Body>
void for_each_class_of(i64 precipitate, Ws w, Body body) {
  const PrecipitateView p(w, precipitate);
  const i64 n = p[pprec::kClassCount];
  i64 j = 0;
  for (const i64 k : chain<ClassRecord>(w, p[pprec::kFirstClass])) {
    if (++j > n) break;
    body(ClassView(w, k));
  }
}
// The precipitates of the run with their positions from 1.
template <class Body>
void for_each_precipitate(const RunStart& s, Ws w, Body body) {
  i64 i = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, s.first_precipitate)) {
    if (++i > s.npre) break;
    body(i, p);
  }
}

// Writes the first nel words and leaves the rest of the record's composition field untouched,
// unlike store_site_fractions.
template <class Kind>
void store_composition(RecordView<Kind> view, RealWord<Kind> first, const double* x, i64 nel) {
  for (i64 j = 1; j <= nel; ++j) view[nth(first, j)] = x[j - 1];
}

// Classes that meet neither condition keep the composition already in their record.
bool takes_interface_composition(const ClassView& k) {
  return k[pclass::kInitialDistribution] > 0 ||
         k[pclass::kGrowthModel] == kInterfaceCompositionModel;
}

// Classes whose interface condition is the estimate take the equilibrium
// compositions of their precipitate.
void estimated_classes(const RunStart& s, DrivingForces& f, Ws rez, Ws w) {
  i64 k = 0;
  for_each_precipitate(s, w, [&](i64 i, i64 p) {
    for_each_class_of(p, w, [&](const ClassView& cls) {
      // Counts over the precipitates without restarting, and before the test below, so skipped
      // classes keep their place. With two classes in precipitate 1, the first class of
      // precipitate 2 has k = 3 and slot 2 of vmprecip.
      ++k;
      if (!is_true(isestim(cls.address(), w))) return;
      std::vector<double> xip(static_cast<std::size_t>(s.nel), 0.0);
      for (i64 m = 1; m <= s.nel; ++m) xip[static_cast<std::size_t>(m - 1)] = s.precipitate_x(i, m);
      store_composition(cls, pclass::kInterfaceMatrixComposition, s.xmat.data(), s.nel);
      if (takes_interface_composition(cls))
        store_composition(cls, pclass::kComposition, xip.data(), s.nel);
      if (k <= kMaxNucleusClasses)
        f.vmprecip[static_cast<std::size_t>(k - 1)] =
            getmlvol(s.root, s.idpre[static_cast<std::size_t>(i - 1)],
                     s.ipcs[static_cast<std::size_t>(i - 1)], rez, w);
    });
  });
}

// The interface compositions of every other class under its interface
// condition, with the matrix's kinetic matrices for general-model classes
// and, in a binary system, the lever-rule amount of a binary class or the
// two interface fractions.
void interface_data(RunStart& s, Ws rova3, Ws scratch, Ws rez, Ws w) {
  const std::array<double, 4> capillarity{};
  // The other element of a two-element system: dependent 1 gives 2, dependent 2 gives 1. With more
  // elements the value has no use, hence the test on nel further down.
  const i64 independent = 3 - s.dependent;
  for_each_precipitate(s, w, [&](i64 i, i64 p) {
    const std::size_t ip = static_cast<std::size_t>(i - 1);
    for_each_class_of(p, w, [&](const ClassView& k) {
      const i64 kr = k.address();
      // These classes got their compositions from estimated_classes, and going on would overwrite
      // them.
      if (is_true(isestim(kr, w))) return;
      // Created anew for each class, so a branch that computes nothing stores zeros and not the
      // previous class's compositions.
      std::vector<double> xim(kMaxDrivingElements, 0.0);
      std::vector<double> xip(kMaxDrivingElements, 0.0);
      if (is_true(isbinary(kr, w))) {
        // The binary class's rates come from the user's solubility law.
      } else if (is_true(isparaeq(kr, w))) {
        para2phs(s.root, s.time_record, kr, xim.data(), xip.data(), rova3, scratch, rez, w);
      } else if (is_true(isnpleeq(kr, w))) {
        nple2phs(s.root, s.time_record, kr, xim.data(), xip.data(), rova3, scratch, rez, w);
      } else {
        calcequil1(s.idmat[0], s.imcs[0], s.idpre[ip], s.ipcs[ip], s.dependent, s.cond[0],
                   s.conx.data(), capillarity.data(), s.nel, 0.0, xim.data(), xip.data(), rova3,
                   scratch, rez);
      }
      // The matrix's kinetic matrices at the equilibrium just computed.
      if (is_true(isgenerl(kr, w)))
        store_matrix_kinetics(s.root, p, s.idmat[0], s.imcs[0], s.dependent, rova3, rez, w);
      // A failed calculation has been reported to the host; the class keeps
      // zero compositions and the next class is computed as usual (the
      // growth and nucleation steps read the kinetic data again and stop
      // on their errors).
      reserr();
      if (s.nel == 2 && (independent == 1 || independent == 2)) {
        if (is_true(isbinary(kr, w))) {
          // The amount slot starts at zero here, since reinisim skips the alloy equilibrium when a
          // class is binary. equilibrium_amounts reads the same slot afterwards.
          geteqc(p, s.conx[static_cast<std::size_t>(independent - 1)], s.pn[ip], w);
          reserr();
        } else if (k[pclass::kGrowthModel] != 0) {
          store_composition(k, pclass::kInterfaceMatrixComposition, xim.data(), s.nel);
        } else {
          // With growth model 0 the pair goes to the precipitate's record, not the class's, so
          // classes of one precipitate share it and the last one computed remains.
          const PrecipitateView pv(w, p);
          pv[pprec::kBinaryPrecipitateFraction] = xip[static_cast<std::size_t>(independent - 1)];
          pv[pprec::kBinaryMatrixFraction] = xim[static_cast<std::size_t>(independent - 1)];
        }
      } else {
        store_composition(k, pclass::kInterfaceMatrixComposition, xim.data(), s.nel);
      }
      // For a binary class xip is still zero. If it has an initial distribution, this zeroes its
      // composition, which reinisim later takes as the sign to enter the nucleus composition.
      if (takes_interface_composition(k)) store_composition(k, pclass::kComposition, xip.data(), s.nel);
    });
  });
}

// The equilibrium amount of every class's precipitate, and the flag that
// tells nucleation whether the classes stay stable.
void equilibrium_amounts(const RunStart& s, i64 first_state, Ws w) {
  i64 j = 0;
  for (const i64 kr : chain<ClassRecord>(w, StateView(w, first_state)[pstate::kClass])) {
    if (++j > s.nclasses) break;
    // Skipped after the count has advanced; such a class keeps its former amount and has no say in
    // the flag.
    if (is_true(isparaeq(kr, w))) continue;
    const ClassView k(w, kr);
    // indexlpi gives a position from 1, so the array index is one less.
    const i64 p = indexlpi(s.root, k[pclass::kPrecipitate], w);
    const double pn = s.pn[static_cast<std::size_t>(p - 1)];
    // Read before the new amount replaces it, because the flag depends on whether the amount
    // changed.
    const double old = k[pclass::kEquilibriumAmount];
    k[pclass::kEquilibriumAmount] = pn;
    // A zero amount clears the flag, a changed nonzero amount sets it, and an unchanged one leaves
    // it: 0.2 before and 0.2 now writes nothing.
    if (pn == 0.0) {
      cct.all_stable = 0;
    } else if (pn != old) {
      cct.all_stable = 1;
    }
  }
}

// Works at whatever composition s.conx holds at the time of the call, so the caller chooses
// between alloy and matrix. On failure the composition is reported and the error stays pending.
bool compute_driving_forces(RunStart& s, DrivingForces& f, Ws rova3, Ws scratch, Ws rez, Ws w) {
  gchem(s.cond_record, s.first_precipitate, s.idmat[0], s.imcs[0], s.idpre.data(), s.ipcs.data(),
        s.npre, s.dependent, s.cond.data(), s.conx.data(), s.nel, f.gch.data(), f.xnucl.data(),
        f.matrix_volume, f.vmprecip.data(), rova3, scratch, rez, w);
  if (!error_pending()) return true;
  report_alloy_composition(sdebugmes, "CALL GCHEM ERROR!", s.conx.data(), s.nel);
  return false;
}

// The matrix's molar volume: the computed one unless the user gave it or
// none was found; a missing volume is reported through `report`.
void matrix_volume(const RunStart& s, double v, void (*report)(), Ws w) {
  const TimeView tr(w, s.time_record);
  // Either condition keeps the stored volume. If v is 0 and the record holds 7e-6, nothing is
  // reported; the report comes when the stored value is not positive either.
  if (is_true(usermvol(s.time_record, w)) || v <= 0.0) {
    if (double(tr[ptime::kMatrixVolume]) <= 0.0) report();
  } else {
    tr[ptime::kMatrixVolume] = v;
  }
}

void print_lines(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) write_list(output_unit(), {line});
}
void debug_lines(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) sdebugmes(line);
}

}  // namespace

// Stops at the first hit; a set-up without classes gives kFalse.
i64 needbiny(i64 root, Ws w) {
  const i64 n = getnsize(root, w);
  i64 j = 0;
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    if (++j > n) break;
    if (is_true(isbinary(k, w))) return kTrue;
  }
  return kFalse;
}

// The class value is replaced but the precipitate's total grows: classes with 1e20 and 3e20 sites
// bring it from 0 to 4e20. A second call for the same class would add its sites to the total
// again.
void setinst1(i64 class_record, double value, Ws w) {
  const ClassView k(w, class_record);
  k[pclass::kSites] = value;
  PrecipitateView(w, k[pclass::kPrecipitate])[pprec::kTotalSites] += value;
}

void setinste(i64 state, i64 kind, double value, Ws w) {
  const i64 k = StateView(w, state)[pstate::kClass];
  // A kind that does not match changes nothing, which lets ininste offer the kinds one after
  // another.
  if (ClassView(w, k)[pclass::kSiteKind] == kind) setinst1(k, value, w);
}

void ininste(i64 time_record, i64 state, Ws w) {
  const PrecipitationConditionView c = condition_of(w[kRootWord], w);
  // Since the totals accumulate, the numbers may be entered only before the first accepted step.
  if (c[pcond::kSimulationType] == 0 || c[pcond::kAcceptedSteps] != 0) return;
  const TimeView tr(w, time_record);
  // Relies on the site kinds being consecutive integers between these two.
  for (i64 kind = psite::kBulk; kind <= psite::kSubgrainBoundaries; ++kind)
    setinste(state, kind, tr[ptime::sites(kind)], w);
  setinste(state, psite::kGivenNumber, 0.0, w);
}

void gnatom(i64 phase, i64 set, double& result, Ws rez) {
  i64 s = set;
  i64 nsub = 0;
  std::array<i64, 10> counts{};
  std::vector<i64> species(kMaxPhaseConstituents, 0);
  std::vector<double> y(kMaxPhaseConstituents, 0.0);
  std::array<double, 10> sites{};
  std::array<double, 3> sums{};
  gsphs(phase, s, nsub, counts.data(), species.data(), y.data(), sites.data(), sums.data(), rez);
  double volume_atoms = 0.0;
  double zero_volume_atoms = 0.0;
  // After a failed read both sums stay 0 and the result becomes -1. The error itself is not
  // cleared here.
  if (!error_pending()) {
    // Runs on across the sublattices, because species and y are packed one sublattice after
    // another: with counts 2 and 1, the second sublattice starts at c = 2.
    std::size_t c = 0;
    for (std::size_t l = 0; l < static_cast<std::size_t>(nsub) && l < sites.size(); ++l) {
      for (i64 m = 0; m < counts[l]; ++m, ++c) {
        const double atoms = sites[l] * y[c];
        if (dczvsp(species[c], phase, rez)) {
          zero_volume_atoms += atoms;
        } else {
          volume_atoms += atoms;
        }
      }
    }
  }
  if (volume_atoms == 0.0 && zero_volume_atoms == 0.0) {
    sdebugmes("ERROR GNATOM*******!");
    result = -1.0;
  } else if (volume_atoms < 1.0) {
    result = zero_volume_atoms != 0.0 ? volume_atoms / zero_volume_atoms : 1.0 / volume_atoms;
  } else {
    result = volume_atoms;
  }
}

// Reads the molar volumes of the class states, so it has to run after these are stored; a zero
// volume yields r = 0 and ends in the fallback.
void calcminr(i64 root, i64 first_state, Ws rez, Ws w) {
  const i64 n = getnsize(root, w);
  i64 j = 0;
  for (const i64 state : chain<ClassState>(w, first_state)) {
    if (++j > n) break;
    const StateView s(w, state);
    const PrecipitateView p(w, s[pstate::kPrecipitate]);
    const ClassView k(w, s[pstate::kClass]);
    double atoms = 0.0;
    gnatom(p[pprec::kPhase], p[pprec::kSet], atoms, rez);
    // Also absorbs the -1 that gnatom returns when it finds no atoms.
    const double counted = std::max(atoms, kFewestAtoms);
    // Volume per mole times atoms over Avogadro's number is the sphere's volume. With 7e-6 and 5
    // atoms that is 5.81e-29, and r comes to about 2.4e-10.
    const double r = std::cbrt(s[pstate::kMolarVolume] * counted / kAvogadro / kSphereVolumeFactor);
    if (r > 0.0 && r < kLargestRadius) {
      k[pclass::kSmallestRadius] = r;
      continue;
    }
    sdebugmes(concat({"ANAMOLY IN RDMIN CALCULATION FOR PHASE ", std::to_string(j)}));
    sdebugmes(concat({"VSTOI= ", fmt_g(atoms, 15, 7), "  RN = ", fmt_g(counted, 15, 7)}));
    const double stored = k[pclass::kSmallestRadius];
    // Written as a negated range so that a stored NaN, which fails both comparisons, is replaced
    // as well.
    if (!(stored > 0.0 && stored < kLargestRadius)) k[pclass::kSmallestRadius] = kFallbackRadius;
  }
}

void reinisim(i64& flag, i64 first_state, Ws rova3, Ws scratch, Ws rez, Ws w) {
  // Set first, so that the early returns below report 0.
  flag = 0;
  cct.negative = 0;
  RunStart s;
  if (!gather(first_state, "REINISIM", s, rova3, rez, w)) return;

  // One binary class is enough to skip the alloy equilibrium for the whole set-up. The amounts and
  // compositions in s are then still zero.
  if (!is_true(needbiny(s.root, w))) {
    alloy_equilibrium(s, rova3, scratch, rez);
    if (error_pending()) {
      report_alloy_composition(sdebugmes, "CALL PREQCALC ERROR", s.conx.data(), s.nel);
      reserr();
    }
  }
  if (!store_equilibrium(s, "REINISIM", rez, w)) return;

  DrivingForces f;
  if (is_true(needestm(s.root, w))) estimated_classes(s, f, rez, w);
  interface_data(s, rova3, scratch, rez, w);
  // Must follow interface_data, where geteqc works on the amounts of binary classes.
  equilibrium_amounts(s, first_state, w);

  const TimeView tr(w, s.time_record);
  // From here conx is the current matrix composition. The switch has to wait until interface_data
  // has used the alloy composition.
  for (i64 j = 1; j <= s.nel; ++j) s.conx[j - 1] = tr[nth(ptime::kMatrixComposition, j)];
  if (!compute_driving_forces(s, f, rova3, scratch, rez, w)) return;
  savepcom(s.root, f.xnucl.data(), w);

  i64 stable = 0;
  i64 j = 0;
  for (const i64 kr : chain<ClassRecord>(w, RootView(w, s.root)[proot::kFirstClass])) {
    if (++j > s.nclasses) break;
    const ClassView k(w, kr);
    if (is_true(isbinary(kr, w)) && k[pclass::kInitialDistribution] > 0 &&
        double(k[pclass::kComposition]) == 0.0) {
      for (i64 e = 1; e <= s.nel; ++e)
        k[nth(pclass::kComposition, e)] = nucleus_entry(f.xnucl.data(), j, e);
    }
    const double g = f.gch[static_cast<std::size_t>(j - 1)];
    k[pclass::kDrivingForce] = g;
    // A driving force of exactly zero counts as stable.
    if (g >= 0.0) ++stable;
  }
  // Holds for a set-up without classes too, as both counts are 0.
  if (stable == s.nclasses) {
    flag = 1;
    // Particles of an initial distribution still need volumes, energies and radii, even though
    // nothing new can form.
    if (!is_true(haveini(s.root, w))) return;
  }

  matrix_volume(s, f.matrix_volume, [] {
    print_lines({"", "**** WARNING! NO VOLUME DATA FOR MATRIX!",
                 "**** VANTREL CAN PROVIDE THE VOLUME DATA.",
                 "**** THE VOLUME DATA CAN ALSO BE ENTERED ",
                 "**** BY USING THE COMMAND ENTER_VOLUME_DATA.", ""});
  }, w);
  inimste(s.root, s.time_record, rez, w);

  std::vector<double> xx(kMaxDrivingElements, 0.0);
  j = 0;
  for (const i64 state : chain<ClassState>(w, first_state)) {
    if (++j > s.nclasses) break;
    const StateView st(w, state);
    const ClassView k(w, st[pstate::kClass]);
    for (i64 e = 1; e <= s.nel; ++e) xx[static_cast<std::size_t>(e - 1)] = k[nth(pclass::kComposition, e)];
    setncon(s.root, state, f.xnucl.data(), w, xx.data());
    const double v = f.vmprecip[static_cast<std::size_t>(j - 1)];
    // The same rule as for the matrix: a user's volume or a missing computed one leaves the stored
    // value in place.
    if (is_true(userpvol(state, w)) || v <= 0.0) {
      if (double(st[pstate::kMolarVolume]) <= 0.0)
        print_lines({"**** WARNING! NO VOLUME DATA FOR PRECIPITATE!",
                     "**** VANTREL CAN PROVIDE THE VOLUME DATA."});
    } else {
      st[pstate::kMolarVolume] = v;
    }
    ininste(s.time_record, state, w);
    geteffse(s.root, s.time_record, state, xx.data(), rova3, rez, scratch, w);
    // Leaves the remaining classes and the smallest radii as they were, with the error pending.
    if (error_pending()) return;
  }

  for_each_precipitate(s, w, [&](i64, i64 p) { PrecipitateView(w, p)[pprec::kReflagged30] = 0.0; });
  calcminr(s.root, first_state, rez, w);
}

// Unlike reinisim, this runs the alloy equilibrium even with binary classes and returns if it
// fails.
void reinissd(i64 first_state, Ws rova3, Ws scratch, Ws rez, Ws w) {
  RunStart s;
  if (!gather(first_state, "REINISSD", s, rova3, rez, w)) return;
  alloy_equilibrium(s, rova3, scratch, rez);
  if (error_pending()) {
    report_alloy_composition(swarnmes, "CALL PREQCALC ERROR IN REINISSD", s.conx.data(), s.nel);
    return;
  }
  if (!store_equilibrium(s, "REINISSD", rez, w)) return;
  write_back_matrix(s, w);

  DrivingForces f;
  if (!compute_driving_forces(s, f, rova3, scratch, rez, w)) return;

  SiteFractions y = site_buffer();
  i64 count = 0;
  if (!read_site_fractions(s.idmat[0], s.imcs[0], y, count, "REINISSD",
                           "TOO MANY ELEMENTS IN YFR (REINISSSD)!", rez)) {
    // A larger count is the too-many case, whose text was already passed to the read.
    if (count <= kMaxSiteFractions) sdebugmes("ERROR GETTING SITE FRACTION (REINISSSD)!");
    return;
  }
  const PrecipitationConditionView c(w, s.cond_record);
  // Saved and current fractions start out equal, both from this matrix constitution.
  store_site_fractions(c, pcond::kSavedSiteFractions, y);
  store_site_fractions(c, pcond::kCurrentSiteFractions, y);

  matrix_volume(s, f.matrix_volume, [] {
    debug_lines({"", "**** WARNING! NO VOLUME DATA FOR MATRIX!",
                 "**** THE DATABASE CAN PROVIDE THE VOLUME DATA.", ""});
  }, w);

  std::vector<double> xx(kMaxDrivingElements, 0.0);
  std::vector<double> x(kMaxDrivingElements, 0.0);
  std::array<double, kPropertyWords> va{};
  i64 j = 0;
  for (const i64 state : chain<ClassState>(w, first_state)) {
    if (++j > s.nclasses) break;
    const StateView st(w, state);
    const ClassView k(w, st[pstate::kClass]);
    // A position from 1 among the precipitates, not a record address.
    const i64 p = indexlpi(s.root, st[pstate::kPrecipitate], w);
    setncon(s.root, state, f.xnucl.data(), w, xx.data());
    // The composition in xx is settled in stages, a later one replacing the earlier: setncon
    // first, then the equilibrium composition for estimated classes, then the converted one for
    // classes with initial particles.
    if (is_true(isestim(k.address(), w))) {
      for (i64 e = 1; e <= s.nel; ++e) xx[static_cast<std::size_t>(e - 1)] = s.precipitate_x(p, e);
    }
    if (is_true(isinitil(k.address(), w))) {
      u2x(s.root, x.data(), xx.data(), w);
      if (k[pclass::kInitialSource] == 1) getmfmfe(s.root, k.address(), x.data(), rez, w);
      if (k[pclass::kInitialSource] == 2) getmolef(s.root, k.address(), x.data(), rez, w);
      xx = x;
    }
    // Cleared for each class so that words 4 and 5 cannot come from the class before.
    va.fill(0.0);
    getlplp1(s.root, state, xx.data(), rova3, scratch, rez, w, va.data());
    double v = 0.0;
    if (error_pending()) {
      // Clearing the error lets the loop go on; the stored volume stands in for the computed one.
      reserr();
      v = st[pstate::kMolarVolume];
      sdebugmes(concat({"ERROR GETLPLP1       (REINISIM) FOR PHASE ", std::to_string(j)}));
    } else {
      // Reference volume times the exponential of the expansion term: 7e-6 and 0.02 give about
      // 7.14e-6.
      v = va[4] * std::exp(va[5]);
    }
    const bool user = is_true(userpvol(state, w));
    const std::size_t ip = static_cast<std::size_t>(p - 1);
    // Order of preference without a user's volume: the alloy equilibrium's, provided the
    // precipitate is present there, then the property calculation's, then the stored one. A
    // precipitate with amount 0 therefore falls through to v.
    if (!user && s.vmpeq[ip] > 0.0 && s.pn[ip] > 0.0) {
      st[pstate::kMolarVolume] = s.vmpeq[ip];
    } else if (!user && v > 0.0) {
      st[pstate::kMolarVolume] = v;
    } else if (double(st[pstate::kMolarVolume]) <= 0.0) {
      debug_lines({"", "**** WARNING! NO VOLUME DATA FOR PRECIPITATE!",
                   "**** THE DATABASE CAN PROVIDE THE VOLUME DATA.", ""});
    }
    store_composition(k, pclass::kComposition, xx.data(), s.nel);
  }
  calcminr(s.root, first_state, rez, w);
}

}  // namespace vn
