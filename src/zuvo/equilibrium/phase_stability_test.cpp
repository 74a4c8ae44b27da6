/*
 * Measures how far each phase lies above or below the plane of the current chemical potentials and
 * picks the phase to add. The structure loaded by load_and_count_moles stays in the shared
 * iteration data, where driving_force reads the fractions, so the load has to come first for every
 * record. The G/RT subtracted is the one stored in the record and must belong to the same
 * constitution.
 */
#include "zuvo/equilibrium/phase_stability_test.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/iteration_phase_data.hpp"
#include "zuvo/equilibrium/phase_matrices.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Relative precision of a Gibbs energy, and the factor on it below which a
// driving force counts as zero.
constexpr double kRelativePrecision = 1.0e-14;
constexpr double kPrecisionFactor = 10.0;

// Scratch shared by all calls and overwritten for each record, so two tests must not run at the
// same time.
std::array<double, kMaxIdealConstituents> potentials{};

bool tested(i64 status) { return status == 0 || status == -1 || status == -2; }

// Loads the record's phase structure for the iteration (shared with the
// constituent potentials) and returns its moles of components per formula
// unit.
double load_and_count_moles(i64 loc, Ws w, Ws g) {
  if (!iteration::load_phase(loc, w, g)) return 0.0;
  const PhaseStructure& s = iteration::phase_data().s;
  double moles = 0.0;
  std::size_t place = 0;
  i64 elements[kMaxSpeciesEntries] = {};
  double factors[kMaxSpeciesEntries] = {};
  for (i64 l = 0; l < s.nsub; ++l) {
    double sum = 0.0;
    for (i64 c = 0; c < s.counts[static_cast<std::size_t>(l)]; ++c, ++place) {
      i64 n = 0;
      double atoms = 0.0;
      double charge = 0.0;
      qgssps(s.species[place], n, elements, factors, atoms, charge);
      double per_species = 0.0;
      for (i64 e = 0; e < n; ++e) {
        // Entries with an element number of 0 or less add no moles.
        if (elements[e] > 0) per_species += factors[e];
      }
      sum += s.fractions[place] * per_species;
    }
    // Species of 1 and 2 moles at fractions of 0.5 each on 3 sites add 3 * 1.5 = 4.5.
    moles += s.sites[static_cast<std::size_t>(l)] * sum;
  }
  return moles;
}

// Driving force of a tested record from the current potentials, with the
// structure loaded by load_and_count_moles.
double driving_force(i64 loc, Ws w, Ws g) {
  qasbny(0, 0, loc, potentials.data(), w, g);
  if (error_pending()) return 0.0;
  const PhaseStructure& s = iteration::phase_data().s;
  double sum = 0.0;
  for (std::size_t k = 0; k < s.fractions.size(); ++k) sum += s.fractions[k] * potentials[k];
  return sum - loadr(loc + zpw::kGibbsEnergy, w);
}

}  // namespace

void qptest(i64& add, Ws w, Ws g) {
  add = 0;
  double best = 0.0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[p + zpw::kStatus];
    if (!tested(status)) {
      storr(p + zpw::kDrivingForce, w, 0.0);
      continue;
    }
    double moles = load_and_count_moles(p, w, g);
    // After an error, add may already name a record, so callers check the error state first.
    if (error_pending()) return;
    // A phase without components is ranked by its undivided force.
    if (moles == 0.0) moles = 1.0;
    moles = std::abs(moles);
    const double dg = driving_force(p, w, g);
    if (error_pending()) return;
    if (status != 0) {
      storr(p + zpw::kDrivingForce, w, dg);
      continue;
    }
    const double gibbs = loadr(p + zpw::kGibbsEnergy, w);
    // With a G/RT of -50 a force of up to 5E-12 is taken as rounding and stored as zero.
    if (std::abs(dg) <= kPrecisionFactor * kRelativePrecision * std::abs(gibbs)) {
      storr(p + zpw::kDrivingForce, w, 0.0);
      continue;
    }
    storr(p + zpw::kDrivingForce, w, dg);
    // The ranking is per mole while the stored force is not: 0.6 over 3 moles (0.2) loses to 0.3
    // over 1 mole. On a tie the earlier record stays.
    if (dg / moles > best) {
      best = dg / moles;
      add = p;
    }
  }
}

void qptest_at_current_constitutions(i64& add, Ws w, Ws g) {
  add = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (!tested(w[p + zpw::kStatus])) continue;
    // All energies are renewed before the first force is taken; an error here leaves add at 0.
    store_record_gibbs_energy(p, w, g);
    if (error_pending()) return;
  }
  qptest(add, w, g);
}

// Loads nothing itself: the iteration data must already hold the structure of this record.
double driving_force_of(i64 loc, Ws w, Ws g) { return driving_force(loc, w, g); }

void getdg(i64 loc, double& dg, Ws w, Ws g) {
  dg = 0.0;
  if (loc <= 0) return;
  if (iqpreq(w) == 0) return;
  if (!tested(w[loc + zpw::kStatus])) return;
  load_and_count_moles(loc, w, g);
  // Unlike in qptest, a force within rounding is not set to zero, and nothing is stored in the
  // record.
  if (!error_pending()) dg = driving_force(loc, w, g);
}

}  // namespace vn
