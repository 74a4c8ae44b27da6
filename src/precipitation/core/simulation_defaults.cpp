/*
 * Writes the starting values of a precipitation set-up into its workspace records, which it
 * reaches through links from the root. setdef does the full job in a fixed order: step limits,
 * condition record, start time, start states, precipitates and their classes, and last inisim.
 * inidat is the lighter reset, which takes the root from the workspace and clears counters and
 * amounts but leaves times, pressure and numerical settings alone. The walks over records stop at
 * a stored count or at the end of the chain, so the counts must be in place beforehand.
 */
#include "precipitation/core/simulation_defaults.hpp"

#include "precipitation/core/matrix_conditions.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

DtcontrolBlock dtcontrol;

namespace {

// Calls f for each class record of the precipitate (its word 271 of them).
template <class F>
void each_class_of(i64 precipitate, Ws w, F f) {
  const PrecipitateView p(w, precipitate);
  i64 k = p[pprec::kFirstClass];
  // A count larger than the chain does no harm because a link of 0 also ends the walk. With a
  // count of 2 the third class is not visited, even when the second links to it.
  for (i64 i = 1; i <= p[pprec::kClassCount] && k > 0; ++i) {
    f(ClassView(w, k));
    // The link is read after f has run, so f must leave it intact.
    k = ClassView(w, k)[pclass::kNext];
  }
}

// Calls f for each of the first m precipitate records and each of the N
// class records of the set-up.
template <class F>
void each_precipitate(i64 root, Ws w, F f) {
  const i64 m = condition_of(root, w)[pcond::kPrecipitates];
  i64 seen = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate])) {
    if (++seen > m) break;
    f(PrecipitateView(w, p));
  }
}
template <class F>
void each_class(i64 root, Ws w, F f) {
  const i64 n = getnsize(root, w);
  i64 seen = 0;
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    if (++seen > n) break;
    f(ClassView(w, k));
  }
}

void condition_defaults(const PrecipitationConditionView& c, i64 start_state) {
  using namespace pcond;
  c[kNewestState] = start_state;
  c[kSimulationType] = 1;
  c[kNucleationFlag] = 1;
  c[kStartTime] = 0.0;
  c[kEndTime] = 100.0;
  c[kSaveDensity] = 100.0;
  c[kAcceptedSteps] = 0;
  c[kCompaction] = 1;
  c[kPressure] = 101325.0;
  c[kGrainSize] = 1e-4;
  c[kGrainAspectRatio] = 1.0;
  c[kDislocationDensity] = 6.5e10;
  c[kBulkSites] = 6.0221415e23;
  c[kSmallestRadiusAtoms] = 10000.0;
  c[kNucleusCentre] = 0.5;
  c[kNucleusWidth] = 0.166666666667;
  c[kSinvValue] = 0.0;
  c[kMobilityPrefactor] = 1.0;
  c[kMobilityActivation] = 0.0;
  c[kSizeClassMode] = 1;
  c[kParticleVolume] = 0.00111;
  c[kLargestStep] = 0.0;
  c[kSmallestStep] = 1e-15;
  c[kAccuracy] = 5;
  c[kAddedSizeClasses] = 50;
  c[kTolerance] = 1e-12;
  c[kFinishedCount] = 1;
  // Words 459 .. 473, in word order.
  constexpr double kNumerical[] = {150.0, 200.0, 100.0, 100.0, 200.0, 10.0, 1e-7, 0.1,
                                   0.01,  0.01,  0.01,  0.5,   0.001, 0.5,  0.1};
  // nth counts from 1 and the table from 0, hence i + 1; the loop bound has to follow the table's
  // length.
  for (i64 i = 0; i < 15; ++i) c[nth(kFirstNumerical, i + 1)] = kNumerical[i];
  c[kNumerical15] = 1.0;
  c[kSmallestClassRadius] = 5e-10;
  c[kNumerical17] = 1.0;
  c[kLastSavedTime] = 1e99;
  c[kNumerical18] = 0.01;
}

}  // namespace

void setdepbm(i64 precipitate, double value, Ws w) {
  each_class_of(precipitate, w, [&](const ClassView& k) { k[pclass::kInterfaceMobility] = value; });
}

void setdmor(i64 precipitate, Ws w) {
  each_class_of(precipitate, w, [](const ClassView& k) { k[pclass::kSmallestKept] = 0.0; });
}

void setdef(i64 root, Ws rova3, Ws scratch, Ws rez, Ws w) {
  rellock();
  dtcontrol.largest_step = 0.0;
  dtcontrol.smallest_step = 1e-15;
  i64 used = 0;
  wrkchk(used, kPrecipitationWords, w);

  const RootView r(w, root);
  const PrecipitationConditionView c = condition_of(root, w);
  // The root's first start state also becomes the newest one, so a set-up that already holds later
  // states starts again from the first.
  condition_defaults(c, r[proot::kFirstStartState]);

  const TimeView start(w, r[proot::kStartTime]);
  start[ptime::kTime] = 0.0;
  start[ptime::kStep] = 0.00111;
  if (r[proot::kSettings] > 0) RecordView<SettingsRecord>(w, r[proot::kSettings])[psettings::kTolerance] = 1e-6;

  const i64 m = c[pcond::kPrecipitates];
  i64 s = r[proot::kFirstStartState];
  for (i64 i = 1; i <= m; ++i) {
    if (s <= 0) {
      write_list(output_unit(), {"ERROR IN SETDEF, LPLPOI EQUAL TO ZERO"});
      // Everything written so far stays: the condition record, the start time and the states
      // before the gap keep their defaults, while inisim and the matrix volume are not reached.
      return;
    }
    const StateView state(w, s);
    state[pstate::kIncubationClock] = 0.0;
    state[pstate::kSizeClassCount] = 1;
    // A state may have no size class, and its link of 0 must not be followed.
    if (state[pstate::kFirstSizeClass] > 0) {
      SizeClassView(w, state[pstate::kFirstSizeClass])[psize::kRate] = 0.0;
    }
    s = state[pstate::kNext];
  }

  each_precipitate(root, w, [&](const PrecipitateView& p) {
    p[pprec::kLargestClassCount] = 1;
    p[pprec::kClassRemoved] = 0;
    p[pprec::kInterfaceMobility] = 10.0;
    // The precipitate's own mobility and that of its classes are separate words, so both are set
    // to the same 10.0 here.
    setdepbm(p.address(), 10.0, w);
    p[pprec::kGridKind] = 0;
    p[pprec::kDelta] = 1e-9;
    p[pprec::kNucleationFlag] = 1;
    p[pprec::kSiteKind] = 0;
    p[pprec::kAttachmentOption] = 0;
    p[pprec::kIncubationFactor] = 1.0;
    p[pprec::kEnergyAddition] = 0.0;
    setdmor(p.address(), w);
  });
  each_class(root, w, [](const ClassView& k) {
    k[pclass::kInitialAmount] = 0.0;
    k[pclass::kSphericalVolumeLimit] = 1e-99;
    k[pclass::kEquilibriumAmount] = 0.0;
    k[pclass::kInitialDistribution] = 0;
  });

  // inisim runs once the records hold their defaults, and the matrix volume is written after it so
  // that 7e-6 is what stands at the end.
  inisim(root, rova3, rez, w, scratch);
  start[ptime::kMatrixVolume] = 7e-6;
}

void inidat(Ws w) {
  const i64 root = w[kRootWord];
  const PrecipitationConditionView c = condition_of(root, w);
  c[pcond::kAcceptedSteps] = 0;
  c[pcond::kCompaction] = 1;
  c[pcond::kParticleMoles] = 0.0;
  each_precipitate(root, w, [](const PrecipitateView& p) {
    p[pprec::kLargestClassCount] = 1;
    p[pprec::kNucleationFlag] = 1;
    p[pprec::kClassRemoved] = 0;
    p[pprec::kReflagged30] = 0.0;
    p[pprec::kReflagged39] = 0.0;
    p[pprec::kReflagged40] = 0.0;
    p[pprec::kReflagged36] = 0.0;
  });
  each_class(root, w, [](const ClassView& k) {
    k[pclass::kInitialAmount] = 0.0;
    k[pclass::kDrivingForce] = 0.0;
  });
}

}  // namespace vn
