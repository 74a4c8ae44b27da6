/*
 * Judges from the charges and site counts of a phase's sublattices whether its total charge can
 * be, or must be, zero, and rescales site fractions so that each sublattice sums to one. The
 * charge questions read their structure through qgetkp, which has already dropped the constituents
 * that do not count. The normalisation instead works on the full constituent list, because it
 * addresses fractions by their place in the phase record. It copies the record's fractions out,
 * rescales them and writes them back only if no step has set an error.
 */
#include "zuvo/equilibrium/phase_neutrality.hpp"

#include <algorithm>
#include <string>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_features.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

namespace {

// Lowest and highest total charge over the constitutions: the smallest and
// largest charge of each sublattice's constituents times its sites.
void charge_range(i64 nsub, const i64* counts, const double* sites, const double* charges,
                  double& lowest, double& highest) {
  // The charges of all sublattices lie one after another, so k runs on from one sublattice to the
  // next. With charges +2, +3 on 2 sites and -2, 0 on 3 sites, lowest is 2*2 - 2*3 = -2 and
  // highest is 3*2 + 0 = 6.
  lowest = 0.0;
  highest = 0.0;
  i64 k = 0;
  for (i64 l = 0; l < nsub; ++l) {
    // An empty sublattice owns no charge: charges[k] would belong to the next sublattice or lie
    // past the end.
    if (counts[l] <= 0) continue;
    double lo = charges[k];
    double hi = charges[k];
    for (i64 c = 0; c < counts[l]; ++c, ++k) {
      lo = std::min(lo, charges[k]);
      hi = std::max(hi, charges[k]);
    }
    lowest += lo * sites[l];
    highest += hi * sites[l];
  }
}

// The counting structure of a record with charges; false with the error set.
bool counting_structure(i64 loc, PhaseStructure& s, Ws w, Ws g) {
  qgetkp(loc, s, w, g);
  // The result of qgetkp is no success flag, as it is also false for a phase read with charges;
  // only the error state tells a failed read.
  if (error_pending()) return false;
  // A phase that may not be charged comes back without charges; zeros give charge_range one value
  // per constituent.
  if (s.charges.size() < s.species.size()) s.charges.assign(s.species.size(), 0.0);
  return true;
}

// The phase record of composition set 1 in the current equilibrium (0 with
// the look-up's error set).
i64 first_set_record(i64 phase, Ws w) {
  i64 loc = 0;
  qffind(loc, phase, 1, w);
  return loc;
}

// Constituent numbers (1..ndim of set 1) that do not count.
bool non_counting(i64 phase, std::vector<i64>& list, Ws w, Ws g) {
  list.clear();
  PhaseStructure s;
  // The whole structure is loaded, not the reduced one of qgetkp, so that place k is constituent
  // number k + 1 of the phase.
  if (!load_phase_structure(phase, 1, false, s, g)) return false;
  const i64 loc = first_set_record(phase, w);
  if (loc == 0) return false;
  const i64 eq = w[r3h::kCurrent];
  for (std::size_t k = 0; k < s.species.size(); ++k) {
    const i64 number = static_cast<i64>(k) + 1;
    // Numbers are added in ascending order; the binary search in the normalisation and the
    // comparison of two lists depend on it.
    if (!newqspent(s.species[k], eq, number, loc, w)) list.push_back(number);
  }
  return true;
}

}  // namespace

// Site fractions vary continuously, so every total between the two limits can be reached and a
// range that contains zero is enough. A range of -2 to 6 passes, one of 1 to 6 does not.
bool may_phase_structure_be_neutral(i64 nsub, const i64* counts, const double* sites,
                                    const double* charges) {
  double lowest = 0.0;
  double highest = 0.0;
  charge_range(nsub, counts, sites, charges, lowest, highest);
  return lowest <= 0.0 && highest >= 0.0;
}

// Both limits must be exactly zero, without a tolerance: +2 alone on one site against -2 alone on
// one site gives 0 and 0.
bool phase_structure_is_neutral(i64 nsub, const i64* counts, const double* sites,
                                const double* charges) {
  if (nsub <= 0) return true;
  double lowest = 0.0;
  double highest = 0.0;
  charge_range(nsub, counts, sites, charges, lowest, highest);
  return lowest == 0.0 && highest == 0.0;
}

bool phase_may_be_neutral_zuvo(i64 loc, Ws w, Ws g) {
  PhaseStructure s;
  // A structure that cannot be read leaves its error set; the answer is
  // then "may be neutral", so that nothing is suspended on a failed read.
  if (!counting_structure(loc, s, w, g)) return true;
  return may_phase_structure_be_neutral(s.nsub, s.counts.data(), s.sites.data(),
                                        s.charges.data());
}

bool phase_is_neutral_zuvo(i64 loc, Ws w, Ws g) {
  if (!phase_may_be_charged(w[loc + zpw::kPhase], g)) return true;
  PhaseStructure s;
  // Unlike phase_may_be_neutral_zuvo, a failed read answers false here, with the error left set.
  if (!counting_structure(loc, s, w, g)) return false;
  return phase_structure_is_neutral(s.nsub, s.counts.data(), s.sites.data(), s.charges.data());
}

bool phase_need_charge_constraint(i64 loc, Ws w, Ws g) {
  const i64 phase = w[loc + zpw::kPhase];
  // Every kind of phase needs the constraint only when it may be charged;
  // most phases may not, and are answered by this one look-up.
  if (!phase_may_be_charged(phase, g)) return false;
  // The order of the tests matters: an ionic liquid is excluded and an aqueous phase accepted
  // before the record's own header bit is consulted.
  if (phase_is_ionic_liquid(phase, g)) return false;
  if (phase_is_aqueous(phase, g)) return true;
  return zuvo_phase_bits::has_charge_constraint(loc, w);
}

// The lower limit of an ideal phase applies only with at most one sublattice. The 1.0 for a
// missing record is no usable limit, so callers test the error state before using it.
double smallestsitefraction(i64 phase, Ws w, Ws g) {
  const i64 loc = first_set_record(phase, w);
  if (loc == 0) return 1.0;
  const double smallest = loadr(r3h::kSmallestFraction, w);
  if (gstsph(phase_bit::kIdeal, phase, g) && w[loc + zpw::kSublattices] <= 1) {
    return std::min(smallest, kIdealSmallestFraction);
  }
  return smallest;
}

// The caller provides room for as many values as the record holds; without a record the array is
// left as it was.
void getsitefractionspoly(double* fractions, i64 phase, i64 set, Ws w) {
  i64 loc = 0;
  qffind(loc, phase, set, w);
  if (loc == 0) return;
  for (i64 i = 0; i < w[loc + zpw::kFractions]; ++i) {
    fractions[i] = loadr(loc + zpw::kFirstFraction + i, w);
  }
}

void setsitefractionspoly(const double* fractions, i64 phase, i64 set, Ws w) {
  i64 loc = 0;
  qffind(loc, phase, set, w);
  if (loc == 0) return;
  for (i64 i = 0; i < w[loc + zpw::kFractions]; ++i) {
    storr(loc + zpw::kFirstFraction + i, w, fractions[i]);
  }
}

void normalize_suspended_sitefractions(double* fractions, i64 phase, double smallest, Ws w,
                                       Ws g) {
  std::array<i64, kMaxPhaseSublattices + 1> counts{};
  i64 nsub = 0;
  grid::phasestructureges(nsub, counts.data(), phase, g);
  if (error_pending()) return;
  std::vector<i64> absent;
  suspendedconstituents(phase, absent, w, g);
  if (error_pending()) return;
  const auto counts_here = [&](i64 k) {
    return !std::binary_search(absent.begin(), absent.end(), k);
  };
  i64 first = 0;  // 0-based place of the sublattice's first constituent
  for (i64 l = 0; l < nsub; ++l) {
    const i64 n = counts[static_cast<std::size_t>(l)];
    i64 small = 0;
    double sum = 0.0;
    for (i64 c = first; c < first + n; ++c) {
      if (!counts_here(c + 1)) continue;
      if (fractions[c] <= smallest) {
        ++small;
      } else {
        sum += fractions[c];
      }
    }
    // The sum is zero when no counted fraction exceeds the limit; the scale is then not applied to
    // anything.
    const double scale = sum > 0.0 ? (1.0 - static_cast<double>(small) * smallest) / sum : 0.0;
    for (i64 c = first; c < first + n; ++c) {
      if (!counts_here(c + 1)) {
        fractions[c] = 0.0;
      } else if (fractions[c] > smallest) {
        fractions[c] *= scale;
      } else {
        fractions[c] = smallest;
      }
    }
    first += n;
  }
}

void normalize_sitefractions_loc(i64 loc, Ws w, Ws g) {
  const i64 phase = w[loc + zpw::kPhase];
  const i64 set = w[loc + zpw::kSet];
  normalize_sitefractions_zuvo(phase, set, w, g);
}

// The sublattice counts come from composition set 1, so the record of this set must hold its
// fractions in the same layout. Only the workspace record changes; passing the result to the Gibbs
// energy system is a separate step (qytran).
void normalize_sitefractions_zuvo(i64 phase, i64 set, Ws w, Ws g) {
  i64 loc = 0;
  qffind(loc, phase, set, w);
  if (loc == 0) return;
  std::vector<double> y(static_cast<std::size_t>(std::max<i64>(w[loc + zpw::kFractions], 1)));
  getsitefractionspoly(y.data(), phase, set, w);
  const double smallest = smallestsitefraction(phase, w, g);
  if (error_pending()) return;
  normalize_suspended_sitefractions(y.data(), phase, smallest, w, g);
  if (error_pending()) return;
  setsitefractionspoly(y.data(), phase, set, w);
}

// A failed read also gives 0, so only the error state tells it from a phase whose constituents all
// count.
void numberofsuspendedconstituents(i64 phase, i64& count, Ws w, Ws g) {
  std::vector<i64> list;
  non_counting(phase, list, w, g);
  count = static_cast<i64>(list.size());
}

void suspendedconstituents(i64 phase, std::vector<i64>& list, Ws w, Ws g) {
  non_counting(phase, list, w, g);
}

// The given list must be in ascending order as well, since the comparison goes element by element.
bool is_same_suspended_constituents(i64 phase, const std::vector<i64>& list, Ws w, Ws g) {
  std::vector<i64> mine;
  if (!non_counting(phase, mine, w, g)) return false;
  return mine == list;
}

i64 nosublatticesloc(i64 loc, Ws w) { return loc > 0 ? w[loc + zpw::kSublattices] : 0; }

i64 nosublatticesindex(i64 phase, i64 set, Ws w) {
  i64 loc = 0;
  qffind(loc, phase, set, w);
  return nosublatticesloc(loc, w);
}

i64 nositefractionsloc(i64 loc, Ws w) { return loc > 0 ? w[loc + zpw::kFractions] : 0; }

i64 nositefractionsindex(i64 phase, Ws w) {
  return nositefractionsloc(first_set_record(phase, w), w);
}

void log_phase(i64 loc, std::string_view text, Ws w, Ws g) {
  if (!is_console()) return;
  std::string name(24, ' ');
  gsphb(name, w[loc + zpw::kPhase], g);
  std::string line(100, ' ');
  line.replace(0, name.size(), name);
  // The cut at 75 characters keeps the line at its 100 columns, as the text starts after 25.
  const std::string piece(trim_blanks(text).substr(0, 75));
  line.replace(25, piece.size(), piece);
  logtofileandfirelogevent(output_unit(), line);
}

namespace grid {

// No constituent is dropped, so places counted from these numbers agree with those of
// suspendedconstituents. After an error nsub and counts keep the caller's values.
void phasestructureges(i64& nsub, i64* counts, i64 phase, Ws g) {
  PhaseStructure s;
  if (!load_phase_structure(phase, 1, false, s, g)) return;
  nsub = s.nsub;
  for (i64 l = 0; l < s.nsub; ++l) counts[l] = s.counts[static_cast<std::size_t>(l)];
}

}  // namespace grid

}  // namespace vn
