/*
 * Carries one time step of growth and dissolution into the particle records and derives the
 * composition of the matrix that remains. massblt2 walks the class states: balance_class updates
 * the moles of the size classes, store_class saves the sums, and calvsys reads those sums back to
 * check the volume. The new matrix composition is stored only after the tests for negative values,
 * nucleation and a sum of one. A refused step is told by a factor above 0 and a hard failure by
 * the pending error alone, so the caller must look at both.
 */
#include "precipitation/core/mass_balance.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/heat_treatment.hpp"
#include "precipitation/core/nucleation_step.hpp"
#include "precipitation/core/nucleation_switches.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/size_class_quantities.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Size of the per-element arrays; massblt2 rejects a larger element count before it indexes them.
constexpr i64 kMaxElements = 20;
// The class word kNucleation serves as a flag and as a record address: updpsite takes values above
// this one as the address of a precipitate record.
constexpr i64 kSitesRecordFlag = 10;
constexpr i64 kSiteKindPrecipitate = 6;
using Elements = std::array<double, kMaxElements>;
using Classes = std::array<double, kMaxBalancedSizeClasses>;

// True when the element is one of the interstitial (zero-volume) ones.
bool is_interstitial(i64 element, const i64* interstitials, i64 count) {
  return std::find(interstitials, interstitials + count, element) != interstitials + count;
}

// The next size class after sc that holds particles (0 at the end).
i64 next_with_particles(i64 sc, Ws w) {
  // Size classes with 0 particles and those marked -1 are both passed over.
  return find_in_chain<SizeClass>(w, SizeClassView(w, sc)[psize::kNext], [&](i64 k) {
    return double(SizeClassView(w, k)[psize::kParticles]) > 0.0;
  });
}

// A removed size class: its particles marked -1, radius 0, its amounts
// and the words after them cleared.
void clear_removed(SizeClassView y) {
  y[psize::kParticles] = -1.0;
  y[psize::kRadius] = 0.0;
  // balance_class still reads kNext from the record after this, so the link must lie before
  // kElementMoles.
  for (i64 k = psize::kElementMoles.word; k <= SizeClass::kWords; ++k) y[RealWord<SizeClass>{k}] = 0.0;
}

// Per class: the sums of its kept size classes.
struct ClassSums {
  // Starts at 1 because it is also the place of the size class being processed.
  i64 kept = 1;
  double particles = 0.0;
  double moles = 0.0;
  double mean_radius = 0.0;
};

// The totals over all classes.
struct StepTotals {
  Elements held{};          // moles of each element in all particles
  double volume = 0.0;      // particle volume
  double moles = 0.0;       // substitutional moles in the particles
  double removed = 0.0;     // moles of the removed size classes
  double shrinking = 0.0;   // change of moles of shrinking size classes
};

// Balances the size classes of one class; false (with the error pending)
// when the class cannot be balanced.
bool balance_class(i64 root, i64 state, i64 nel, const i64* interstitials, i64 ninter, Classes& vtot,
                   Classes& rdarr, StepTotals& totals, ClassSums& sums, Ws w) {
  const StateView s(w, state);
  const ClassView klass(w, s[pstate::kClass]);
  const TimeView time(w, s[pstate::kTimeRecord]);
  vtot.fill(0.0);
  sums = ClassSums{};
  i64& n = sums.kept;
  // A class without particles keeps kept = 1 and a first volume of 0, so massblt2 can read
  // vtot[kept - 1] without a special case.
  if (is_true(nopartcl(state, w))) return true;
  // Not reset between size classes: updbinam honours a true value on entry, so after one size
  // class vanishes the later ones of this class go too, except new splits.
  bool vanish = false;
  Elements fp{};
  i64 sc = s[pstate::kFirstSizeClass];
  while (sc > 0 && double(SizeClassView(w, sc)[psize::kParticles]) > 0.0) {
    const SizeClassView y(w, sc);
    const double particles = y[psize::kParticles];
    // Tested before the first write, which keeps rdarr and vtot within bounds.
    if (n > kMaxBalancedSizeClasses) {
      st2err(8004, "MASSBLT2", "TOO MANY SIZE CLASSES");
      return false;
    }
    if (n >= 1) rdarr[static_cast<std::size_t>(n - 1)] = y[psize::kRadius];
    // The update works on this copy; the record receives it only if the size class is kept.
    for (i64 i = 1; i <= nel; ++i) fp[static_cast<std::size_t>(i - 1)] = y[nth(psize::kElementMoles, i)];
    // Taken before the update because clear_removed wipes the record, while totals.removed needs
    // the moles it held.
    const double m = gtlptmol(root, sc, w);
    bool removed = false;
    // A new split skips growth and removal in this step, but its stored moles and volume still
    // enter the sums.
    if (!is_true(isnewsplit(sc, w))) {
      const double d = ptdmol(state, sc, w);
      updbinam(root, state, sc, fp.data(), vanish, w);
      if (vanish) {
        updatesn(klass[pclass::kSiteKind], 0, time.address(), particles, w);
        totals.removed += m;
        clear_removed(y);
        fp.fill(0.0);
        // Frees the place for the next size class: a removal at n = 3 drops the count to 2, and
        // the advance at the end of the loop makes it 3 again.
        --n;
        PrecipitateView(w, s[pstate::kPrecipitate])[pprec::kClassRemoved] = 1;
        if (n == 0) {
          sums.particles = 0.0;
          sums.mean_radius = 0.0;
        }
        removed = true;
      } else {
        if (double(y[psize::kRate]) < 0.0) totals.shrinking += d;
        calstchg(0, state, sc, w);
      }
    }
    if (!removed) {
      for (i64 i = 1; i <= nel; ++i) {
        const double a = fp[static_cast<std::size_t>(i - 1)];
        // Interstitials count towards the moles held of each element but not towards sums.moles,
        // which measures substitutional size.
        totals.held[static_cast<std::size_t>(i - 1)] += a;
        if (!is_interstitial(i, interstitials, ninter)) sums.moles += a;
      }
      if (n < 1) {
        // A kept size class without a place in the running sums: the step
        // cannot be balanced, and accepting it would lose the class.
        write_list(output_unit(), {"**** NO SIZE CLASSES (MASSBLT) !"});
        st2err(8005, "MASSBLT", "NO SIZE CLASSES");
        return false;
      }
      const double v = gtptvol1(sc, w) * particles;
      const std::size_t at = static_cast<std::size_t>(n - 1);
      // Running total, so volumes 2, 7 and 1 are stored as 2, 9 and 10; calcrdt relies on this
      // form.
      vtot[at] = n == 1 ? v : vtot[at - 1] + v;
      sums.particles += particles;
      for (i64 i = 1; i <= nel; ++i) y[nth(psize::kElementMoles, i)] = fp[static_cast<std::size_t>(i - 1)];
    }
    sc = next_with_particles(sc, w);
    if (sc > 0) ++n;
  }
  const double volume = n > 0 ? vtot[static_cast<std::size_t>(n - 1)] : 0.0;
  totals.volume += volume;
  totals.moles += sums.moles;
  calcrdt(condition_of(root, w).address(), state, n, vtot.data(), rdarr.data(), w);
  // Reached when every size class was removed. Nothing was written to vtot then, so its first
  // entry is still 0, and the first record gets 0 particles in place of the -1 mark, which
  // nopartcl answers without a warning.
  if (n == 0) {
    n = 1;
    const SizeClassView first(w, s[pstate::kFirstSizeClass]);
    first[psize::kRate] = 0.0;
    first[psize::kParticles] = 0.0;
    first[psize::kRadius] = 0.0;
    first[psize::kLower] = 0.0;
    first[psize::kUpper] = 0.0;
  } else {
    const double f = klass[pclass::kVolumeFactor];
    // Inverts volume = particles * f * r^3: a volume of 32 in one particle with f = 4 gives r = 2.
    // c1pn solves the same relation for the number of particles.
    sums.mean_radius = sums.particles == 0.0 ? 0.0 : std::cbrt(volume / sums.particles / f);
  }
  return true;
}

// Class-state words of a balanced class and its nucleation sites.
void store_class(i64 state, const ClassSums& sums, double volume, Ws w) {
  const StateView s(w, state);
  s[pstate::kMeanRadius] = sums.mean_radius;
  s[pstate::kMoles] = sums.moles;
  s[pstate::kVolume] = volume;
  s[pstate::kParticles] = sums.particles;
  double np = sums.particles;
  double previous = 0.0;
  updpsite(state, np, previous, w);
  s[pstate::kSizeClassCount] = sums.kept;
}

}  // namespace

void massblt2(i64& stop, i64 root, i64 first_state, double& factor, Ws rova3, Ws scratch, Ws rez,
              Ws w) {
  // These arrays are shared by all calls, so two calls must not overlap.
  static Classes vtot;
  static Classes rdarr;
  static std::array<i64, kMaxBalancedSizeClasses> kept;
  vtot.fill(0.0);
  rdarr.fill(0.0);
  stop = 0;
  factor = 0.0;
  const PrecipitationConditionView c = condition_of(root, w);
  const double n_system = c[pcond::kSystemSize];
  const double tolerance = c[pcond::kTolerance];
  const double dtmin = c[pcond::kSmallestStep];
  const i64 nel = element_count(root, w);
  if (nel < 1 || nel > kMaxElements) {
    st2err(8006, "MASSBLT2", "WRONG NUMBER OF ELEMENTS");
    return;
  }
  // The cap keeps the index j within kept.
  const i64 classes = std::min(getnsize(root, w), kMaxBalancedSizeClasses);
  std::array<i64, kMaxElements> interstitials{};
  i64 ninter = 0;
  fnumz(root, interstitials.data(), ninter, w);
  const TimeView time(w, StateView(w, first_state)[pstate::kTimeRecord]);
  const double t = time[ptime::kTime];
  const double dt = time[ptime::kStep];
  const double vm = time[ptime::kMatrixVolume];

  StepTotals totals;
  i64 j = 0;
  for (const i64 state : chain<ClassState>(w, first_state)) {
    if (++j > classes) break;
    ClassSums sums;
    if (!balance_class(root, state, nel, interstitials.data(), ninter, vtot, rdarr, totals, sums, w)) return;
    store_class(state, sums, vtot[static_cast<std::size_t>(sums.kept - 1)], w);
    kept[static_cast<std::size_t>(j - 1)] = sums.kept;
  }

  // Both sizes count substitutional moles only, and nm must be positive because the composition is
  // divided by it.
  const double nm = n_system - totals.moles;
  if (nm <= 0.0) {
    st1err(8002, "MASSBLT", "PRECIPITATES EXCEED TOTAL SIZE");
    return;
  }
  time[ptime::kMatrixMoles] = nm;
  const double volume = nm * vm + totals.volume;
  double check = 0.0;
  double particles = 0.0;
  // Adds up the stored words of every class state in the chain, so it must follow the store_class
  // calls. A class state beyond the limit of the loop above would show up here as a difference.
  calvsys(root, first_state, check, particles, w);
  if (std::abs(volume - check) > tolerance) {
    st2err(8003, "MASSBLT2", "WRONG CALCULATION FOR        THE VOLUME OF THE SYSTEM");
    return;
  }
  c[pcond::kSystemVolume] = volume;
  c[pcond::kParticleVolume] = totals.volume;
  c[pcond::kParticleMoles] = totals.moles;

  Elements cnew{};
  double sum = 0.0;
  for (i64 i = 1; i <= nel; ++i) {
    const std::size_t at = static_cast<std::size_t>(i - 1);
    // What the alloy holds less what the particles hold, per mole of matrix. With n_system = 1, an
    // alloy value of 0.05, 0.02 moles held and nm = 0.9 the result is 0.0333.
    cnew[at] = (double(c[nth(pcond::kAlloyComposition, i)]) * n_system - totals.held[at]) / nm;
    // Interstitials are left out, since only the substitutional values are expected to add up to
    // 1.
    if (!is_interstitial(i, interstitials.data(), ninter)) sum += cnew[at];
  }
  if (is_true(isnegcomp(nel, cnew.data()))) {
    swarnmes("**** NEGATIVE MATRIX COMPOSITION (MASSBLT2)!");
    factor = 0.5;
    // An exact comparison: stop is raised only when the refused step already had the smallest
    // length.
    if (dt == dtmin) {
      sdebugmes("*** TOO SMALL DT AND NEGATIVE COMPOSITION, SHOULD STOP !");
      stop = 1;
    }
    return;
  }
  if (ifnuc(root, w) < 1 && !is_true(noniso(root, w, t))) {
    const double shrinking = totals.shrinking - totals.removed;
    // Moles lost with removed size classes as a share of all moles lost: a shrinking total of -3
    // and 1 mole removed give -4 and a ratio of 0.25.
    const double ratio = shrinking == 0.0 ? 0.0 : std::abs(totals.removed / shrinking);
    // nucl2 gets the trial composition before it is stored, so a refusal leaves the previous
    // matrix composition in the time record.
    nucl2(root, first_state, cnew.data(), ratio, factor, rova3, scratch, rez, w);
    if (factor > 0.0) {
      if (dt == dtmin) {
        swarnmes("*** TOO SMALL DT IN MASSBLT2, SHOULD STOP !");
        stop = 1;
      }
      return;
    }
  }
  if (std::abs(sum - 1.0) > tolerance) {
    write_list(output_unit(), {"**** WARNING !", sum, "CNEW <> 1"});
    report2file("CNEW <> 1 (MASSBLT) AT TIME = ", t);
    st2err(1000, "MASSBLT", "CNEW <> 1");
    return;
  }
  for (i64 i = 1; i <= nel; ++i) time[nth(ptime::kMatrixComposition, i)] = cnew[static_cast<std::size_t>(i - 1)];
  // The k-th precipitate keeps the largest number of size classes of the
  // k-th class.
  j = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate])) {
    if (++j > classes) break;
    const PrecipitateView pv(w, p);
    pv[pprec::kLargestClassCount] = std::max<i64>(pv[pprec::kLargestClassCount], kept[static_cast<std::size_t>(j - 1)]);
  }
  cnucsite(time.address(), RootView(w, root)[proot::kFirstPrecipitate], w);
}

// Judges the class by its first size class alone. A count of 0 means no particles; a negative mark
// means the same unless the class has a positive equilibrium amount, in which case a warning is
// written and the answer is false.
i64 nopartcl(i64 state, Ws w) {
  const StateView s(w, state);
  const double n1 = SizeClassView(w, s[pstate::kFirstSizeClass])[psize::kParticles];
  if (n1 > 0.0) return kFalse;
  if (n1 == 0.0) return kTrue;
  if (double(ClassView(w, s[pstate::kClass])[pclass::kEquilibriumAmount]) > 0.0) {
    write_list(output_unit(), {"Warning in MASSBLT2! All              particles disappear (MASSBLT2)"});
    return kFalse;
  }
  return kTrue;
}

void updbinam(i64 root, i64 state, i64 size_class, double* fp, bool& vanish, Ws w) {
  const i64 nel = element_count(root, w);
  const SizeClassView y(w, size_class);
  // The lower bound keeps the division by m below defined for an empty size class.
  const double m = std::max(gtlptmol(root, size_class, w), 1e-99);
  const double d = ptdmol(state, size_class, w);
  const double g = y[psize::kRate];
  const bool entered_vanished = vanish;
  for (i64 i = 1; i <= nel; ++i) {
    // A shrinking class loses moles in its own composition, a growing one gains them in the second
    // set of nel interface values. With fp = {0.3, 0.1}, m = 0.4 and d = -0.1 the shares 0.75 and
    // 0.25 leave {0.225, 0.075}; d = -0.5 makes the first entry negative and the class vanishes.
    const double share = g < 0.0 ? fp[i - 1] / m : double(y[nth(psize::kInterfaceComposition, nel + i)]);
    fp[i - 1] += share * d;
    // On this exit fp may be partly updated, so the caller must discard it. An amount of exactly 0
    // does not make the class vanish.
    if (fp[i - 1] < 0.0 || entered_vanished) {
      vanish = true;
      return;
    }
  }
}

// Walks back from the last size class until the volume behind the current place exceeds the
// threshold fraction. With vtot = {2, 9, 10}, a threshold of 0.05 is passed at k = 2 (0.1) and
// gives 0.99 of the last radius; 0.2 is passed at k = 1 (0.8) and gives the last radius itself. If
// nothing exceeds it, or n is below 2, kStepRadius stays as it was.
void calcrdt(i64 cond_record, i64 state, i64 n, const double* vtot, const double* rdarr, Ws w) {
  if (n < 2) return;
  const double vt = vtot[n - 1];
  const double threshold = PrecipitationConditionView(w, cond_record)[pcond::kStepVolumeFraction];
  for (i64 k = n - 1; k >= 1; --k) {
    if ((vt - vtot[k - 1]) / vt > threshold) {
      StateView(w, state)[pstate::kStepRadius] = k == n - 1 ? 0.99 * rdarr[n - 1] : rdarr[k + 1];
      return;
    }
  }
}

void calvsys(i64 root, i64 state, double& system, double& particles, Ws w) {
  const double n = condition_of(root, w)[pcond::kSystemSize];
  const StateView s(w, state);
  const double vm = TimeView(w, s[pstate::kTimeRecord])[ptime::kMatrixVolume];
  double moles = s[pstate::kMoles];
  double volume = s[pstate::kVolume];
  // The starting state was counted above and both chains begin beside it, so any state of the
  // chain can be passed in without counting one twice.
  for (const i64 k : chain<ClassState>(w, s[pstate::kNext])) {
    moles += StateView(w, k)[pstate::kMoles];
    volume += StateView(w, k)[pstate::kVolume];
  }
  for (const i64 k : chain<ClassStateBackward>(w, s[pstate::kPrevious])) {
    moles += StateView(w, k)[pstate::kMoles];
    volume += StateView(w, k)[pstate::kVolume];
  }
  system = (n - moles) * vm + volume;
  particles = volume;
}

// np is both input and output: it comes back lowered when there are too few sites of kind 6 for
// the new particles.
void updpsite(i64 state, double& np, double& previous, Ws w) {
  const StateView s(w, state);
  const ClassView klass(w, s[pstate::kClass]);
  previous = loadr1(w[kSiteCorrectionWord]);
  const i64 flag = klass[pclass::kNucleation];
  if (flag > kSitesRecordFlag) {
    const PrecipitateView sites(w, flag);
    sites[pprec::kSitesKind6] = np > 0.0 ? double(sites[pprec::kSitesKind6]) + np - previous : 0.0;
  }
  if (klass[pclass::kSiteKind] == kSiteKindPrecipitate) {
    const PrecipitateView p(w, s[pstate::kPrecipitate]);
    // New particles use up sites. With 20 sites, previous = 100 and np = 130 the balance is -10,
    // so np is cut to 120, the sites are set to 0, nucleation is switched off and 120 is saved as
    // the correction.
    double s6 = double(p[pprec::kSitesKind6]) - (np - previous);
    if (s6 < 0.0) {
      write_list(output_unit(), {"MASSBLT, ISITE=6, SHOULD NOT HAPPEN", s6, np});
      np += s6;
      s6 = 0.0;
      klass[pclass::kNucleation] = 0;
      storr1(w[kSiteCorrectionWord], np);
    }
    p[pprec::kSitesKind6] = s6;
  }
}

double c1pn(i64 state, Ws w) {
  const StateView s(w, state);
  const double r = s[pstate::kMeanRadius];
  const double divisor = r * r * r * double(ClassView(w, s[pstate::kClass])[pclass::kVolumeFactor]);
  // A zero radius or volume factor gives 0 particles instead of a division by zero.
  return divisor == 0.0 ? 0.0 : double(s[pstate::kVolume]) / divisor;
}

// Cardano's formula for a x^3 + b x^2 + c x + d = 0, with a not 0. Substituting x = t - p / 3
// removes the square term and leaves t^3 + q t + r = 0. For x^3 + 3 x^2 + 3 x - 7 this gives q =
// 0, r = -8, disc = 16, u = 2 and v = 0, hence x = 1.
double ccubicroot(double a, double b, double c, double d) {
  const double p = b / a;
  const double q = c / a - p * p / 3.0;
  const double r = d / a - (c * p / a) / 3.0 + 2.0 / 27.0 * p * p * p;
  const double disc = q * q * q / 27.0 + r * r / 4.0;
  if (disc < 0.0) {
    write_list(output_unit(), {"NO REAL ROOT FOR CUBIC EQUATION"});
    return 0.0;
  }
  // cbrt accepts negative arguments, which std::pow with a fractional exponent would turn into
  // NaN.
  const double u = std::cbrt(-r / 2.0 + std::sqrt(disc));
  const double v = std::cbrt(-r / 2.0 - std::sqrt(disc));
  return u + v - p / 3.0;
}

void mssctlpl() {}

}  // namespace vn
