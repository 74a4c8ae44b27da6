/*
 * Answers questions about the precipitate classes and their phases for the driving-force
 * calculation, and prepares the equilibrium workspace for the alloy's matrix and precipitates.
 * Class settings come from chained records in the workspace w, phase and species structure from
 * rez, and equilibrium values from rova3. Structure readers feed the counts of substitutional
 * atoms and the search for an element in a phase. The preparation steps form a sequence: the
 * matrix is entered first, then a precipitate is added as dormant, and each later step does
 * nothing useful once an error is pending. Elements are numbered from 1 while the C++ arrays start
 * at 0, hence the many k - 1 indices.
 */
#include "precipitation/core/driving_force_helpers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/rova3_helpers.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/site_fractions.hpp"
#include "rez/data/species.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "rez/gibbs/getter_entries.hpp"

namespace vn {
namespace {

constexpr double kSameFraction = 1e-6;
constexpr double kLargestParaForce = -1e-5;
constexpr i64 kRecordedCode = 12;
constexpr i64 kGeneralGrowth = 5;
constexpr i64 kSmoothGrowth = 2;

i64 condition_of_class(i64 class_record, Ws w) {
  return ClassView(w, class_record)[pclass::kInterfaceCondition];
}

// Some class along the class chain has the interface condition.
i64 some_class_with(i64 root, i64 condition, Ws w) {
  const i64 n = getnsize(root, w);
  i64 seen = 0;
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    // The class count bounds the walk, so a chain with more records than the set-up counts is not
    // followed past that number.
    if (++seen > n) break;
    if (condition_of_class(k, w) == condition) return kTrue;
  }
  return kFalse;
}

// The structure of a phase: its sublattices' sites and its constituents.
struct PhaseStructure {
  // Species and fractions lie in one run, sublattice after sublattice: with counts 2 and 1,
  // entries 0 and 1 belong to the first sublattice and entry 2 to the second. The buffers have
  // their full size beforehand because gsphs receives bare pointers.
  i64 sublattices = 0;
  std::array<i64, 10> counts{};
  std::vector<i64> species = std::vector<i64>(kMaxPhaseConstituents, 0);
  std::vector<double> fractions = std::vector<double>(kMaxPhaseConstituents, 0.0);
  std::array<double, 10> sites{};
  std::array<double, 3> sums{};
};

bool read_structure(i64 phase, i64 set, PhaseStructure& s, Ws rez) {
  i64 cs = set;
  gsphs(phase, cs, s.sublattices, s.counts.data(), s.species.data(), s.fractions.data(),
        s.sites.data(), s.sums.data(), rez);
  // Also false when an error was pending before the call, so callers must come here with the error
  // state clear.
  return !error_pending();
}

struct SpeciesElements {
  i64 n = 0;
  std::array<i64, 40> elements{};
  std::array<double, 40> factors{};
};

bool read_species(i64 species, SpeciesElements& s, Ws rez) {
  double atoms = 0.0;
  double charge = 0.0;
  gssps(species, s.n, s.elements.data(), s.factors.data(), atoms, charge, rez);
  return !error_pending();
}

void record_with_message(std::string_view text) {
  // Puts the engine's pending text behind the given one, so the host's record shows both the
  // failing step and its cause.
  tkserr(concat({text, pending_message(72)}), kRecordedCode);
}

}  // namespace

i64 isortheq(i64 k, Ws w) {
  return logical_word(condition_of_class(k, w) == pinterface::kOrthoequilibrium);
}
i64 isnpleeq(i64 k, Ws w) { return logical_word(condition_of_class(k, w) == pinterface::kNple); }
i64 isparaeq(i64 k, Ws w) {
  return logical_word(condition_of_class(k, w) == pinterface::kParaequilibrium);
}
i64 issmooth(i64 k, Ws w) {
  // Both the growth model and the interface condition must match; needsmoth below looks at the
  // condition alone.
  return logical_word(ClassView(w, k)[pclass::kGrowthModel] == kSmoothGrowth &&
                      condition_of_class(k, w) == pinterface::kSmooth);
}
i64 isbinary(i64 k, Ws w) { return logical_word(ClassView(w, k)[pclass::kEnergyOption] == 1); }
i64 isgenerl(i64 k, Ws w) {
  return logical_word(ClassView(w, k)[pclass::kGrowthModel] == kGeneralGrowth);
}
i64 isestim(i64 k, Ws w) {
  return logical_word(condition_of_class(k, w) == pinterface::kEstimated);
}

i64 userpvol(i64 state, Ws w) {
  const i64 k = StateView(w, state)[pstate::kClass];
  return logical_word(ClassView(w, k)[pclass::kUserVolume] == 1);
}

i64 usermvol(i64 time_record, Ws w) {
  return logical_word(TimeView(w, time_record)[ptime::kUserVolume] == 1);
}

// True when the two compositions agree, within an absolute 1e-6, in every element except the
// dependent one and the first that fnumz lists. Fractions 0.01 and 0.0100005 count as equal.
i64 isoepart(i64 root, const double* x, const double* x_oe, i64 elements, Ws w) {
  std::array<i64, kMaxDrivingElements> interstitials{};
  i64 count = 0;
  fnumz(root, interstitials.data(), count, w);
  // Element numbers start at 1, so 0 excludes nothing when the list is empty.
  const i64 first = count > 0 ? interstitials[0] : 0;
  const i64 dependent = condition_of(root, w)[pcond::kDependent];
  for (i64 k = 1; k <= elements; ++k) {
    if (k == first || k == dependent) continue;
    // Written as a negated "less than" so that a NaN counts as a difference instead of slipping
    // through as equal.
    if (!(std::abs(x[k - 1] - x_oe[k - 1]) < kSameFraction)) return kFalse;
  }
  return kTrue;
}

i64 needestm(i64 root, Ws w) { return some_class_with(root, pinterface::kEstimated, w); }
i64 neednple(i64 root, Ws w) { return some_class_with(root, pinterface::kNple, w); }
i64 needpara(i64 root, Ws w) { return some_class_with(root, pinterface::kParaequilibrium, w); }
i64 needsmoth(i64 root, Ws w) { return some_class_with(root, pinterface::kSmooth, w); }

// Sums sites times site fraction times atoms per species over the elements listed by fnumsub. With
// 3 sites shared by two such elements at 0.9 and 0.1, and 1 site holding only other elements, the
// result is 2.7 + 0.3 = 3. A result of 0 can also mean failure, which the recorded error with code
// 12 tells apart.
double molsubst(i64 root, i64 phase, i64 set, Ws rez, Ws w) {
  std::array<i64, kMaxDrivingElements> substitutional{};
  i64 count = 0;
  fnumsub(root, substitutional.data(), count, w);
  if (error_pending()) {
    record_with_message("Error in FNUMSUB");
    return 0.0;
  }
  PhaseStructure structure;
  if (!read_structure(phase, set, structure, rez)) {
    swarnmes(pending_message(72));
    tkserr(concat({"Failed to get phase structure info in MOLSUBST: ", list_directed({phase, set})}),
           kRecordedCode);
    return 0.0;
  }
  const auto counted = [&](i64 element) {
    // Only the first count entries are searched; the rest of the array is padding.
    return std::find(substitutional.begin(), substitutional.begin() + count, element) !=
           substitutional.begin() + count;
  };
  double n = 0.0;
  // Runs on across the sublattices and is not reset, since species and fractions are stored in one
  // run.
  i64 c = 0;
  for (i64 s = 0; s < structure.sublattices; ++s) {
    for (i64 i = 0; i < structure.counts[static_cast<std::size_t>(s)]; ++i, ++c) {
      const i64 species = structure.species[static_cast<std::size_t>(c)];
      SpeciesElements elements;
      if (!read_species(species, elements, rez)) {
        swarnmes(pending_message(72));
        tkserr(concat({"Failed to get species structure info in MOLSUBST: ",
                       list_directed({species})}),
               kRecordedCode);
        return 0.0;
      }
      for (i64 e = 0; e < elements.n; ++e) {
        if (counted(elements.elements[static_cast<std::size_t>(e)])) {
          n += structure.sites[static_cast<std::size_t>(s)] *
               structure.fractions[static_cast<std::size_t>(c)] *
               elements.factors[static_cast<std::size_t>(e)];
        }
      }
    }
  }
  return n;
}

double getmlvol(i64 root, i64 phase, i64 set, Ws rez, Ws w) {
  double v = 0.0;
  vmc(phase, set, v, rez);
  const double n = molsubst(root, phase, set, rez, w);
  // Refers the volume from vmc to one mole of the atoms that molsubst counts: 2.1e-5 with n = 3
  // gives 7e-6. A failed count arrives here as 0 and yields 0 instead of a division by zero.
  return n > 0.0 ? v / n : 0.0;
}

void getchepot(i64 elements, double* potentials, Ws rova3, Ws rez) {
  // Clears kMaxDrivingElements entries whatever the number of elements, so the caller's array must
  // be that long. Entries past the last element stay 0.
  std::fill(potentials, potentials + kMaxDrivingElements, 0.0);
  for (i64 k = 1; k <= elements; ++k) {
    const i64 indices[4] = {k, 0, 0, 0};
    double value = 0.0;
    qvacal(0, pvar::kMu, indices, value, rova3, rez);
    potentials[k - 1] = value;
  }
}

i64 majorint(i64 root, i64 class_record, Ws rova3, Ws rez, Ws w) {
  std::array<i64, kMaxDrivingElements> interstitials{};
  i64 count = 0;
  fnumz(root, interstitials.data(), count, w);
  const PrecipitateView p(w, ClassView(w, class_record)[pclass::kPrecipitate]);
  i64 major = 1;
  // Starting below any fraction lets an element with fraction 0 be chosen. With an empty list the
  // result stays at element 1, and among equal fractions the one listed first wins.
  double largest = -1.0;
  for (i64 i = 0; i < count; ++i) {
    const i64 e = interstitials[static_cast<std::size_t>(i)];
    const double x = state_value(pvar::kPhaseX, p[pprec::kPhase], p[pprec::kSet], e, rova3, rez);
    if (error_pending()) {
      tkserr("Failed to get composition in MAJORINT", kRecordedCode);
      // Returns the best element found so far, so callers must look at the error state before
      // using it.
      return major;
    }
    if (x > largest) {
      largest = x;
      major = e;
    }
  }
  return major;
}

// Searches the constituents of the class's precipitate phase for the element. Fractions are not
// looked at, so an element that the phase can hold but has none of still counts as present. A
// structure that cannot be read also gives true, with an error recorded.
i64 nonexint(i64 element, i64 /*root*/, i64 class_record, Ws rez, Ws w) {
  const PrecipitateView p(w, ClassView(w, class_record)[pclass::kPrecipitate]);
  PhaseStructure structure;
  if (!read_structure(p[pprec::kPhase], p[pprec::kSet], structure, rez)) {
    tkserr("Failed to get phase structure info in NONEXINT", kRecordedCode);
    return kTrue;
  }
  i64 c = 0;
  for (i64 s = 0; s < structure.sublattices; ++s) {
    for (i64 i = 0; i < structure.counts[static_cast<std::size_t>(s)]; ++i, ++c) {
      SpeciesElements elements;
      if (!read_species(structure.species[static_cast<std::size_t>(c)], elements, rez)) {
        tkserr("Failed to get phase structure info in NONEXINT", kRecordedCode);
        return kTrue;
      }
      for (i64 e = 0; e < elements.n; ++e) {
        if (elements.elements[static_cast<std::size_t>(e)] == element) return kFalse;
      }
    }
  }
  return kTrue;
}

void savepcom(i64 root, const double* xnucl, Ws w) {
  const i64 nel = element_count(root, w);
  i64 j = 0;
  const i64 n = getnsize(root, w);
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    // The position is counted before estimated classes are skipped, which keeps it in step with
    // the entries of xnucl: if the second of three classes is estimated, the third still reads
    // entry 3.
    if (++j > n) break;
    if (condition_of_class(k, w) == pinterface::kEstimated) continue;
    const ClassView view(w, k);
    for (i64 e = 1; e <= nel; ++e) {
      view[nth(pclass::kComposition, e)] = nucleus_entry(xnucl, j, e);
    }
  }
}

double calkpar5(i64 state, i64 k, const double* x0, double* d, double go, double& gp,
                const double* x_oe, const double* x_pe, i64 i1, double t, Ws w) {
  const double kappa_oe = x_oe[k - 1] / x0[k - 1];
  d[k - 1] = 2.842136e-6 * std::exp(-24287.75 / (kMolarGasConstant * t));
  d[i1 - 1] = 1.0;
  // Holds gp at -1e-5 or below, so the division by -gp cannot meet zero or change sign. The capped
  // value goes back to the caller.
  gp = std::min(gp, kLargestParaForce);
  const double delta = std::max(gp - go, 1e-5);
  const double mean_radius = StateView(w, state)[pstate::kMeanRadius];
  // With gp = -1000 and go = -1500 delta is 500, half of -gp. A mean radius of 2e-9 and x_pe/x0 =
  // 3 for i1 each contribute a factor 2, so s is 2 times d of element k.
  const double s =
      delta * d[k - 1] / (-gp) * (mean_radius / 1e-9) * (x_pe[i1 - 1] / x0[i1 - 1] - 1.0);
  return kappa_oe < 1.0 ? std::max(1.0 - s, kappa_oe) : std::min(1.0 + s, kappa_oe);
}

// Full length from the start, because the engine calls fill it through a bare pointer that carries
// no size.
SiteFractions site_buffer() { return SiteFractions(kMaxPhaseConstituents, 0.0); }

SiteFractions enter_alloy_matrix(PrecipitationConditionView c, i64 matrix, i64 set, Ws rova3,
                                 Ws scratch, Ws rez) {
  // An error left from earlier work would make every guarded step below be skipped, so the error
  // state is reset first.
  reserr();
  std::string line = fixed_width("             !;", 15);
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez, 15);
  if (!error_pending()) clear_and_suspend(rova3);
  SiteFractions y = site_buffer();
  if (!error_pending()) qphsts(matrix, set, kPhaseEntered, 1.0, rova3, rez);
  load_site_fractions(c, pcond::kAlloySiteFractions, y.data());
  if (!error_pending()) sgyfr(matrix, set, y.data(), rova3, rez);
  // Returned even after an error, so the caller must test the error state. The buffer can be
  // handed on to enter_dormant_precipitate.
  return y;
}

void enter_dormant_precipitate(PrecipitateView p, i64 phase, i64 set, SiteFractions& y, Ws rova3,
                               Ws rez) {
  if (error_pending()) return;
  qphsts(phase, set, kPhaseDormant, 0.0, rova3, rez);
  // Overwrites the buffer with the precipitate's fractions; a caller that still needs the matrix's
  // must copy them beforehand.
  load_site_fractions(p, pprec::kAlloySiteFractions, y.data());
  if (!error_pending()) sgyfr(phase, set, y.data(), rova3, rez);
}

bool read_site_fractions(i64 phase, i64 set, SiteFractions& y, i64& count, std::string_view routine,
                         std::string_view message, Ws rez) {
  count = 0;
  if (error_pending()) return false;
  gsphgy(phase, set, count, y.data(), rez);
  if (error_pending()) return false;
  // The check comes after gsphgy has filled y, so y must already have the length that site_buffer
  // gives. On this failure count keeps the number found, while an error pending at entry leaves it
  // at 0; use it only when the result is true.
  if (count > kMaxSiteFractions) {
    sdebugmes(message);
    st2err(kTooManySiteFractions, routine, message);
    return false;
  }
  return true;
}

}  // namespace vn
