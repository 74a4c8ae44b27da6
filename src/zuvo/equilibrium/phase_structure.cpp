#include "zuvo/equilibrium/phase_structure.hpp"

#include <algorithm>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/gibbs/models.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/iteration_phase_data.hpp"
#include "zuvo/equilibrium/listed_phase_names.hpp"
#include "zuvo/equilibrium/phase_features.hpp"
#include "zuvo/equilibrium/phase_neutrality.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/trace_conditions.hpp"

namespace vn {

namespace {

// The phase's constituents fit the scratch blocks; otherwise error 1622
// "TOO MANY CONSTITUENTS" under the routine's name.
bool fits_scratch(i64 phase, const char* routine, Ws g) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, g);
  if (error_pending()) return false;
  if (constitution::constituent_count(g, rec) > kWorkStructurePlaces) {
    st2err(1622, routine, "TOO MANY CONSTITUENTS");
    return false;
  }
  return true;
}

// The structure of a set into the scratch blocks, which it is known to fit;
// false with the error set.
bool read_into_scratch(i64 phase, i64 set, Ws g) {
  i64 s = set;
  gsphs(phase, s, qworki1.sublattices(), qworki1.constituent_counts(), qworki1.species(),
        qworkr1.at(kWorkFractionFirst), qworkr1.at(1), qworkr1.at(kWorkSumsFirst), g);
  return !error_pending();
}

// The structure of a set into the scratch blocks; false with the error set.
bool structure_to_scratch(i64 phase, i64 set, Ws g) {
  if (!fits_scratch(phase, "QTRANY", g)) return false;
  return read_into_scratch(phase, set, g);
}

i64 scratch_total() {
  i64 total = 0;
  for (i64 l = 1; l <= qworki1.sublattices(); ++l) total += qworki1.constituent_counts()[l - 1];
  return total;
}

// The size checks of qphdim on nsub sublattices of the given constituent
// counts; ndim and mdim as qphdim gives them.
void size_of(i64 phase, i64 nsub, const i64* counts, i64& ndim, i64& mdim, Ws g) {
  ndim = 0;
  mdim = 0;
  for (i64 l = 0; l < nsub; ++l) {
    const i64 n = counts[l];
    ndim += n;
    if (n > 1) mdim += n;
  }
  if (gstsph(phase_bit::kIdeal, phase, g)) {
    if (ndim >= kMaxIdealConstituents) {
      st2err(1622, "QPHDIM", "TOO MANY CONSTITUENTS IN AN IDEAL PHASE");
    }
  } else if (ndim >= kMaxConstituents) {
    st2err(1622, "QPHDIM", "TOO MANY CONSTITUENTS");
  }
}

// The record's fractions from the scratch blocks, as many as both hold.
void fractions_from_scratch(i64 loc, Ws w) {
  const i64 n = std::min(scratch_total(), w[loc + zpw::kFractions]);
  for (i64 i = 0; i < n; ++i) {
    storr(loc + zpw::kFirstFraction + i, w, qworkr1[kWorkFractionFirst + i]);
  }
}

}  // namespace

bool load_phase_structure(i64 phase, i64 set, bool with_charges, PhaseStructure& s, Ws g) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, g);
  if (error_pending()) return false;
  // A place for every constituent of the phase (at least one). The reader
  // writes every constituent it counts, and the lists are cut to those
  // below: they are sized only, which leaves lists of the same phase as they
  // are (a structure is loaded many times an iteration, mostly into the same
  // lists), and cleared if the read fails.
  const std::size_t places =
      static_cast<std::size_t>(std::max<i64>(constitution::constituent_count(g, rec), 1));
  s.species.resize(places);
  s.fractions.resize(places);
  s.charges.resize(with_charges ? places : 0);
  s.counts.fill(0);
  s.sites.fill(0.0);
  s.sums.fill(0.0);
  i64 k = set;
  if (with_charges) {
    gsphq(phase, k, s.nsub, s.counts.data(), s.species.data(), s.fractions.data(),
          s.sites.data(), s.charges.data(), s.sums.data(), g);
  } else {
    gsphs(phase, k, s.nsub, s.counts.data(), s.species.data(), s.fractions.data(),
          s.sites.data(), s.sums.data(), g);
  }
  if (error_pending()) {
    std::fill(s.species.begin(), s.species.end(), 0);
    std::fill(s.fractions.begin(), s.fractions.end(), 0.0);
    std::fill(s.charges.begin(), s.charges.end(), 0.0);
    return false;
  }
  i64 total = 0;
  for (i64 l = 0; l < s.nsub; ++l) total += s.counts[static_cast<std::size_t>(l)];
  s.species.resize(static_cast<std::size_t>(total));
  s.fractions.resize(static_cast<std::size_t>(total));
  if (with_charges) s.charges.resize(static_cast<std::size_t>(total));
  return true;
}

bool reload_whole_structure(i64 phase, i64 set, PhaseStructure& s, Ws g) {
  s.counts.fill(0);
  s.sites.fill(0.0);
  s.sums.fill(0.0);
  i64 k = set;
  gsphs(phase, k, s.nsub, s.counts.data(), s.species.data(), s.fractions.data(), s.sites.data(),
        s.sums.data(), g);
  if (error_pending()) {
    std::fill(s.species.begin(), s.species.end(), 0);
    std::fill(s.fractions.begin(), s.fractions.end(), 0.0);
    return false;
  }
  return true;
}

void qphdim(i64 phase, i64& ndim, i64& nsub, i64& mdim, Ws g) {
  // Kept from call to call: the loader sizes and fills it.
  static PhaseStructure s;
  if (!load_phase_structure(phase, 1, false, s, g)) return;
  if (s.nsub > kMaxPhaseSublattices) {
    st2err(kTooManySublattices, "QPHDIM", "TOO MANY SUBLATTICES");
    return;
  }
  nsub = s.nsub;
  size_of(phase, s.nsub, s.counts.data(), ndim, mdim, g);
}

bool qphdim_into_scratch(i64 phase, i64& ndim, i64& nsub, i64& mdim, Ws g) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, g);
  if (error_pending()) return true;
  if (constitution::constituent_count(g, rec) > kWorkStructurePlaces) return false;
  if (!read_into_scratch(phase, 1, g)) return true;
  if (qworki1.sublattices() > kMaxPhaseSublattices) {
    st2err(kTooManySublattices, "QPHDIM", "TOO MANY SUBLATTICES");
    return true;
  }
  nsub = qworki1.sublattices();
  size_of(phase, nsub, qworki1.constituent_counts(), ndim, mdim, g);
  return true;
}

void qtrany_from_scratch(i64 loc, Ws w) { fractions_from_scratch(loc, w); }

bool every_constituent_counts(i64 loc, i64 eq, Ws w) {
  return testb(eqw::kAllComponentsEnteredBit, w.at(eq + eqw::kBits)) &&
         suspend_constituents::get_nosuspended_constituents(loc, w) == 0;
}

bool qgetkp(i64 loc, PhaseStructure& s, Ws w, Ws g) {
  const i64 phase = w[loc + zpw::kPhase];
  const bool charged = iteration::phase_bit(phase_bit::kMayBeCharged, phase, g);
  if (!load_phase_structure(phase, w[loc + zpw::kSet], charged, s, g)) return false;
  const i64 eq = iqpreq(w);
  if (eq == 0) return !charged;
  if (every_constituent_counts(loc, eq, w)) return !charged;
  // Drop the constituents that do not count, closing the gaps.
  std::size_t from = 0;
  std::size_t to = 0;
  i64 number = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    const i64 n = s.counts[static_cast<std::size_t>(l)];
    i64 kept = 0;
    for (i64 k = 0; k < n; ++k, ++from) {
      ++number;
      if (!newqspent(s.species[from], eq, number, loc, w)) continue;
      s.species[to] = s.species[from];
      s.fractions[to] = s.fractions[from];
      if (charged) s.charges[to] = s.charges[from];
      ++to;
      ++kept;
    }
    s.counts[static_cast<std::size_t>(l)] = kept;
  }
  const bool whole = to == from && !charged;
  s.species.resize(to);
  s.fractions.resize(to);
  if (charged) s.charges.resize(to);
  return whole;
}

void qtrany(i64 loc, Ws w, Ws g) {
  if (!structure_to_scratch(w[loc + zpw::kPhase], w[loc + zpw::kSet], g)) return;
  fractions_from_scratch(loc, w);
}

void qytran(i64 loc, Ws w, Ws g) {
  if (!fits_scratch(w[loc + zpw::kPhase], "QYTRAN", g)) return;
  const i64 n = std::min(w[loc + zpw::kFractions], kWorkStructurePlaces);
  for (i64 i = 0; i < n; ++i) {
    qworkr1[kWorkFractionFirst + i] = loadr(loc + zpw::kFirstFraction + i, w);
  }
  i64 set = w[loc + zpw::kSet];
  gspyf(w[loc + zpw::kPhase], set, qworkr1.at(kWorkFractionFirst), g);
}

void qtrany_normalize(i64 loc, Ws w, Ws g) {
  qtrany(loc, w, g);
  if (error_pending()) return;
  normalize_sitefractions_loc(loc, w, g);
  if (error_pending()) return;
  qytran(loc, w, g);
}

void qgetymin(i64 phase, double& ymin, Ws w, Ws g) {
  // A condition that prescribes a fraction below the smallest site fraction
  // can only be met with a lower limit in this calculation.
  ymin = trace_fraction_floor(loadr(r3h::kSmallestFraction, w), w);
  if (!gstsph(phase_bit::kIdeal, phase, g)) return;
  i64 nsub = 0;
  getnosl(nsub, phase, g);
  if (nsub == 1) ymin = std::min(ymin, kIdealSmallestFraction);
}

void qpname(std::string_view name, i64& phase, i64& set, Ws /*w*/, Ws g) {
  std::string text(name);
  set = 1;
  const std::size_t hash = text.find('#');
  if (hash != std::string::npos) {
    i64 pos = static_cast<i64>(hash) + 2;
    getint(text, pos, set);
    if (error_pending()) return;
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(hash), text.end(), ' ');
  }
  listed_phase(text, phase, g);
  if (error_pending()) return;
  // Loaded for its error only (no such composition set); the lists keep
  // their room from one name to the next.
  static PhaseStructure s;
  load_phase_structure(phase, set, false, s, g);
}

}  // namespace vn
