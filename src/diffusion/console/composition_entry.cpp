/*
 * Reads a phase's composition profile from the command line and leaves it as site fractions in the
 * region's phase record. The two entry points copy the workspace and then share one routine, which
 * finds the region and the phase, makes room for the values and hands over to dmecmp. That routine
 * settles the dependent component, rebuilds the records that hang on it, gathers one profile per
 * independent element and converts the whole set. Errors travel through the shared pending-error
 * state, so nearly each call is followed by a test of it. A region therefore needs its grid and
 * its phase before a composition can be entered.
 */
#include "diffusion/console/composition_entry.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "diffusion/console/fraction_conversion.hpp"
#include "diffusion/console/grid_types.hpp"
#include "diffusion/console/mobility_data_entry.hpp"
#include "diffusion/console/phase_name_lookup.hpp"
#include "diffusion/console/site_fraction_entry.hpp"
#include "diffusion/pearlite/pearlite_records.hpp"
#include "diffusion/data/data.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameWidth = 24;
// An error with this code stops the repeated element question at once and makes the snapshot put
// the workspace back.
constexpr i64 kEndOfInput = 1040;
// A profile of mole or weight fractions outside 0 to 1 is refused with
// this code of routine "DMECMP", and the region is left as it was.
constexpr i64 kFractionOutOfRange = 1000;
constexpr std::string_view kFractionRoutine = "DMECMP";
// Bound on the "PROFILE FOR " question asked again after a wrong name.
constexpr int kProfileRetries = 100;

// The values are one-based positions in composition_types(), because the number from ncomp2 is
// stored as the type without translation. A name added or moved in one list must be added or moved
// in the other.
enum CompositionType : i64 {
  kSiteFraction = 1,
  kMoleFraction = 2,
  kMolePercent = 3,
  kWeightFraction = 4,
  kWeightPercent = 5,
  kUFraction = 6,
};

const std::array<std::string, 6>& composition_types() {
  static const std::array<std::string, 6> t = {
      fixed_width("SITE_FRACTION", 16),  fixed_width("MOLE_FRACTION", 16),
      fixed_width("MOLE_PERCENT", 16),   fixed_width("WEIGHT_FRACTION", 16),
      fixed_width("WEIGHT_PERCENT", 16), fixed_width("U_FRACTION", 16)};
  return t;
}

// A phase's constitution and what it says of the elements.
struct PhaseElements {
  i64 sublattices = 0;
  std::vector<i64> counts;
  // One flat list, sublattice after sublattice; counts tells where each sublattice ends. With
  // counts 2 and 1, entries 0 and 1 belong to the first sublattice and entry 2 to the second.
  std::vector<i64> species;
  std::vector<bool> occurs;  // by element index
  std::vector<bool> fixed;   // every species holding it sits alone on its sublattice
  i64 vacancy = -1;          // element index of the vacancy, -1 when none
  // Holds as long as no sublattice has more than one constituent; such a phase has nothing to
  // enter.
  bool stoichiometric = true;
  i64 constituents() const {
    i64 n = 0;
    for (i64 s = 0; s < sublattices; ++s) n += counts[static_cast<std::size_t>(s)];
    return n;
  }
};

// Fills p from the phase's constitution and returns false with an error pending when the phase
// can't be read or is too large. A true return leaves no error pending, even when the system has
// no vacancy.
bool read_phase(i64 phase, i64 set, PhaseElements& p, Ws rez) {
  p.counts.assign(kMaxSublattices, 0);
  p.species.assign(kMaxPhaseConstituents, 0);
  std::vector<double> fractions(kMaxPhaseConstituents, 0.0);
  std::array<double, kMaxSublattices> sites{};
  std::array<double, 4> sums{};
  gsphs(phase, set, p.sublattices, p.counts.data(), p.species.data(), fractions.data(),
        sites.data(), sums.data(), rez);
  if (error_pending()) return false;
  if (p.constituents() > kMaxEntryConstituents) {
    st2err(1234, "DMECMP", "TOO MANY CONSTITUENTS IN PHASE");
    return false;
  }
  const i64 elements = nel(rez);
  if (elements > kMaxEntryConstituents) {
    st2err(1234, "DMECMP", "TOO MANY COMPONENTS IN SYSTEM");
    return false;
  }
  // One slot more than there are elements, so that an element index is used directly as the
  // subscript.
  p.occurs.assign(static_cast<std::size_t>(elements + 1), false);
  // Starts true and is only ever cleared, so an element absent from the phase also reads as fixed.
  // Test occurs before relying on it.
  p.fixed.assign(static_cast<std::size_t>(elements + 1), true);
  i64 k = 0;
  for (i64 s = 0; s < p.sublattices; ++s) {
    const i64 count = p.counts[static_cast<std::size_t>(s)];
    if (count > 1) p.stoichiometric = false;
    // k isn't reset between sublattices, since it walks the flat species list.
    for (i64 c = 0; c < count; ++c, ++k) {
      i64 n = 0;
      std::array<i64, kMaxSpeciesElements> el{};
      std::array<double, kMaxSpeciesElements> factors{};
      double atoms = 0.0;
      double charge = 0.0;
      gssps(p.species[static_cast<std::size_t>(k)], n, el.data(), factors.data(), atoms, charge,
            rez);
      if (error_pending()) return false;
      for (i64 e = 0; e < n; ++e) {
        const auto at = static_cast<std::size_t>(el[static_cast<std::size_t>(e)]);
        // A negative index turns into a huge unsigned number in the cast, so this one test drops
        // indices off either end.
        if (at >= p.occurs.size()) continue;
        p.occurs[at] = true;
        // One mixed sublattice is enough: with A and B on the first sublattice and A alone on the
        // second, A is not fixed.
        if (count > 1) p.fixed[at] = false;
      }
    }
  }
  i64 va = 0;
  gsela("VA", va, rez);
  // A system without a vacancy is a normal case, so the failed lookup is cleared here; left
  // pending, it would stop the callers at their next test.
  if (error_pending()) {
    reserr();
    va = -1;
  }
  p.vacancy = va;
  return true;
}

// The vacancy is a constituent of a sublattice of more than one
// constituent.
bool vacancy_mixes(const PhaseElements& p) {
  // The index is checked first because -1 stands for no vacancy and would otherwise be used as a
  // subscript.
  if (p.vacancy < 0 || p.vacancy >= static_cast<i64>(p.occurs.size())) return false;
  const auto at = static_cast<std::size_t>(p.vacancy);
  return p.occurs[at] && !p.fixed[at];
}

// Every sublattice holds a constituent that is not zero-volume.
bool every_sublattice_has_volume(i64 phase, const PhaseElements& p, Ws rez) {
  i64 k = 0;
  for (i64 s = 0; s < p.sublattices; ++s) {
    bool volume = false;
    for (i64 c = 0; c < p.counts[static_cast<std::size_t>(s)]; ++c, ++k) {
      if (!dczvsp(p.species[static_cast<std::size_t>(k)], phase, rez)) volume = true;
    }
    // A sublattice without constituents also ends here, since nothing has set the flag.
    if (!volume) return false;
  }
  return !error_pending();
}

std::string element_name(i64 element, Ws rez) {
  std::string name(2, ' ');
  gselb(name, element, rez);
  return std::string(trim_blanks(name));
}

std::string phase_name(i64 phase, Ws rez) {
  std::string name(kNameWidth, ' ');
  gsphb(name, phase, rez);
  return std::string(trim_blanks(name));
}

// The element and site records of a phase record made again for the
// dependent component; site_ratio := the substitutional sites.
bool remake_records(i64 lap, i64 phase, i64 set, i64 points, i64 dependent, double& site_ratio,
                    Ws iw, Ws rez) {
  // Each old chain is removed before its replacement is built, and the first error skips all later
  // steps, so a failure can leave the phase record with only part of its chains.
  delrec(iw[lap + phrec::kElements], elrec::kWords, 1, iw);
  if (!error_pending()) dcrlci(lap, dependent, iw, rez);
  if (!error_pending()) delrec(iw[lap + phrec::kShortElements], shortel::kWords, 1, iw);
  if (!error_pending()) dcrlei(lap, dependent, iw, rez);
  if (!error_pending()) delrec(iw[lap + phrec::kSites], siterec::kWords, 1, iw);
  // Must come before dcrlsr, which is handed varges2.w.
  if (error_pending() || !load_varges(phase, set, rez)) return false;
  std::array<double, kVargesSublattices> ratio{};
  site_ratio = 0.0;
  // The address of the site fraction array is passed on, so that array has to be in the phase
  // record before this routine is called.
  dcrlsr(lap + phrec::kSites, iw[lap + phrec::kSiteFractions], points, site_ratio, ratio.data(),
         varges2.w, dependent, iw, rez);
  return !error_pending();
}

// After a Scheil profile: the dependent component becomes the element of
// the phase with the largest total u-fraction of the current time step,
// neither the vacancy nor zero-volume in the phase.
void choose_scheil_dependent(i64 lap, i64 phase, i64 set, i64 points, i64& dependent,
                             double& site_ratio, Ws iw, Ws rova3, Ws rez) {
  std::array<double, kTotalsElements> uf{};
  double size = 0.0;
  const i64 lts = iw[iw[dws::kMainRecord] + mainrec::kCurrentTimeStep];
  dgtauf(lts, uf.data(), size, 0, 0, iw, rova3, rez);
  if (error_pending()) return;
  const i64 header = lgwvok(rez);
  const i64 excluded = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  // The totals take one more leading place when the header names a vacancy element. Element 3 is
  // then read at subscript 3, and at subscript 2 otherwise.
  const i64 shift = excluded != kMissingInt ? 1 : 0;
  i64 best = 0;
  double largest = 0.0;
  for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
    const ElementView el(iw, e);
    const i64 element = el[elrec::kElement];
    if (element == excluded || el[elrec::kZeroVolume] == 2 || el[elrec::kRole] < 0) continue;
    const i64 at = element + shift - 1;
    if (at < 0 || at >= kTotalsElements) continue;
    // The first candidate is taken whatever its total, even zero; after that only a strictly
    // larger one replaces it, so the earlier element wins a tie.
    if (best == 0 || uf[static_cast<std::size_t>(at)] > largest) {
      best = element;
      largest = uf[static_cast<std::size_t>(at)];
    }
  }
  // With no candidate, or with the same element found again, the records already fit and are kept.
  if (best == 0 || best == dependent) return;
  logtofileandfirelogevent(output_unit(),
                           concat({" INFO: CHANGING DEPENDENT COMPONENT FROM ",
                                   element_name(dependent, rez), " TO ", element_name(best, rez)}));
  dependent = best;
  remake_records(lap, phase, set, points, dependent, site_ratio, iw, rez);
}

// An element's number among the independent elements of phase record
// lap: its index less the elements of the phase before it, other than the
// vacancy, that are not independent.
i64 independent_number(i64 lap, i64 element, i64 vacancy, Ws iw) {
  // For element 4 in a phase where element 2 has role 0, the result is 3, because the numbering
  // closes the gap that element 2 leaves.
  i64 number = element;
  for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
    const ElementView el(iw, e);
    const i64 index = el[elrec::kElement];
    if (index < element && index != vacancy && el[elrec::kRole] == 0) --number;
  }
  return number;
}

// The region that the default points at: the first whose phases include
// one without site fractions.
i64 default_region(i64 cell_record, Ws iw) {
  // Gives 0 when there is no cell or when each phase already has its site fractions; the caller
  // then keeps the region name it was given as the default.
  if (cell_record <= 0) return 0;
  for (const i64 r : chain<DiffusionRecord>(iw, iw[cell_record + cellrec::kFirstLink])) {
    const i64 d = iw[r + linkrec::kRegion];
    if (d == 0) continue;
    for (const i64 lap : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
      if (iw[lap + phrec::kSiteFractions] == 0) return d;
    }
  }
  return 0;
}

// The diffusion workspace as it was before a command, given back when the
// command meets the end of the input, so that such a command changes
// nothing.
class WorkspaceSnapshot {
 public:
  // Copies the entire workspace, so it has to be built before the command writes its first word.
  // An empty workspace leaves nothing to restore.
  explicit WorkspaceSnapshot(Ws iw) : iw_(iw) {
    if (iw.size() > 0) words_.assign(iw.data(), iw.data() + iw.size());
  }
  // Given back when the input ended inside the command, or when the
  // profile was refused: neither leaves the region changed.
  void restore_if_abandoned() const {
    // The message text has to be compared too, because dmecmp raises the same code under the same
    // routine name for an unknown composition type. Both messages of fractions_in_range must
    // therefore keep the words looked for here.
    const bool refused =
        fel1.code == kFractionOutOfRange && trim_blanks(fel2.name) == kFractionRoutine &&
        trim_blanks(fel2.message).find(" OUTSIDE 0 TO 1") != std::string_view::npos;
    // After any other error, what the command has already written stays in the workspace.
    if ((fel1.code != kEndOfInput && !refused) || words_.empty()) return;
    // Only the workspace goes back; the error stays pending for the caller to report.
    std::memcpy(iw_.data(), words_.data(), words_.size() * sizeof(i64));
  }

 private:
  Ws iw_;
  std::vector<i64> words_;
};

// The volume-fraction profile of a spheroid or second-matrix phase over
// its region's grid: an array of N + 1 words (the values at words 2 to
// N + 1) in place of the phase record's earlier one.
void enter_volume_fractions(std::string& line, i64& pos, i64 d, i64 lap, i64 phase, i64 set,
                            i64 points, const double* grid, double* v, Ws iw, Ws rez) {
  logtofileandfirelogevent(output_unit(), concat({"VOLUME FRACTION OF ", phase_name(phase, rez),
                                                  "#", std::to_string(set)}));
  i64 n = points;
  dinvct(line, pos, v, n, 0.0, 0.0, false, iw[d + regrec::kAutomaticGrid] == 1, grid, points, iw);
  if (error_pending()) return;
  i64 array = 0;
  // One word more than there are points: the values begin at the second word, and the first is
  // what the release below reads as the array's size.
  dtake(array, points + 1, iw);
  if (error_pending() || array <= 0) return;
  for (i64 k = 1; k <= points; ++k) storr(array + k, iw, v[k - 1]);
  // The old array is released only once the new one is filled, so an error in reading or in taking
  // space leaves the earlier profile in use.
  const i64 old = iw[lap + phrec::kVolumeFractions];
  if (old > 0) drels(old, iw[old], iw);
  iw[lap + phrec::kVolumeFractions] = array;
}

void enter_compositions(std::string& line, i64& pos, i64 cell_record, i64 lts,
                        std::string& answer, std::string& region, std::string& text, Ws iw,
                        Ws rez, Ws rova3, Ws scratch, Ws values, Ws work,
                        const ScheilValues* scheil) {
  if (iw[dws::kFirstTimeStep] == 0 || lts == 0) {
    st2err(1706, "DENTCS", "NO REGION");
    return;
  }
  // A region still lacking site fractions takes precedence over the name left by the previous
  // command, which leads the user through the regions one after another.
  const i64 suggested = default_region(cell_record, iw);
  if (suggested > 0) {
    std::string name(kNameWidth, ' ');
    loadc(24, iw.at(suggested + regrec::kName), name);
    region = fixed_width(name, region.size());
  }
  std::string reply(kNameWidth, ' ');
  gparcd("REGION NAME :", line, pos, 1, reply, trim_blanks(region), filhlp);
  if (error_pending()) return;
  std::string name = fixed_width(to_upper(trim_blanks(reply)), kNameWidth);
  i64 chain = 0;
  i64 d = 0;
  drfind(chain, d, name, cell_record, iw);
  if (error_pending()) return;
  // Kept in the caller's string, where it serves as the default for the next call if no region is
  // left unfilled.
  region = fixed_width(name, region.size());
  answer = fixed_width(name, answer.size());
  const i64 points = iw[d + regrec::kPoints];
  if (points == 0) {
    st2err(1704, "DENTCS", "NO GRID ENTERED ");
    return;
  }
  const i64 first = iw[d + regrec::kFirstPhase];
  if (first == 0) {
    st2err(1705, "DENTCS", "NO PHASE IN REGION");
    return;
  }
  // A lamellar region takes its lamellae's records from its pearlite
  // record and asks nothing.
  if (iw[first + phrec::kType] == phrec::kLamellar) {
    pclsrr(d, iw, rez);
    return;
  }
  const std::string def = phase_name(iw[first + phrec::kPhase], rez) + "#" +
                          std::to_string(iw[first + phrec::kSet]);
  i64 phase = 0;
  i64 set = 0;
  std::string typed(kNameWidth, ' ');
  dgtphn(line, pos, def, phase, set, typed, rez);
  if (error_pending()) return;
  i64 lap = first;
  // The phase number alone doesn't identify the record, as a region may hold several composition
  // sets of one phase; the chain ends at 0.
  while (lap > 0 && (iw[lap + phrec::kPhase] != phase || iw[lap + phrec::kSet] != set)) {
    lap = iw[lap + phrec::kNext];
  }
  if (lap <= 0) {
    st2err(1705, "DENTCS", "NO SUCH PHASE IN REGION");
    return;
  }
  PhaseElements p;
  if (!read_phase(phase, set, p, rez)) return;
  const i64 c = p.constituents();
  const i64 values_room = values.size() > 0 ? values.size() : 0;
  // Room for the element profiles and the site fractions together. With 5 constituents, 3 elements
  // (4 slots in occurs) and 100 points, 900 words are needed. This also covers the smaller demand
  // that dmecmp checks for itself.
  if ((c + static_cast<i64>(p.occurs.size())) * points > values_room ||
      2 * points > work.size()) {
    st2err(1234, "DENTCS", "TOO MANY GRID POINTS FOR THE WORK AREAS");
    return;
  }
  // An array from an earlier entry is used again and overwritten; a new one is taken only for a
  // phase that has none. It must exist before remake_records runs.
  if (iw[lap + phrec::kSiteFractions] == 0) {
    i64 array = 0;
    dtake(array, c * points + 2, iw);
    if (error_pending()) return;
    iw[lap + phrec::kSiteFractions] = array;
    iw[array + yfarr::kPerPoint] = c;
  }
  double* grid = reinterpret_cast<double*>(work.data());
  for (i64 k = 1; k <= points; ++k) grid[k - 1] = loadr(iw[d + regrec::kGrid] + k, iw);
  double site_ratio = 0.0;
  i64 dependent = 0;
  const i64 kind = iw[lap + phrec::kType];
  if (kind == phrec::kSpheroid || kind == phrec::kSecondMatrix) {
    std::string yes(3, ' ');
    gparcd("USE EQUILIBRIUM VALUE ", line, pos, 1, yes, "Y", filhlp);
    if (error_pending()) return;
    if (!yeschk(yes)) {
      double* v = reinterpret_cast<double*>(values.data());
      dmecmp(line, pos, dependent, d, lap, points, site_ratio, v, values_room, iw, rova3, rez,
             scratch, grid, nullptr);
      if (error_pending()) return;
      storr(lap + phrec::kFirstSublatticeSites, iw, site_ratio);
      enter_volume_fractions(line, pos, d, lap, phase, set, points, grid, v, iw, rez);
      return;
    }
    // With equilibrium values no profile is read: each site fraction gets the missing-value mark,
    // and the dependent component comes from the region's first phase.
    const i64 array = iw[lap + phrec::kSiteFractions];
    for (i64 k = 0; k < c * points; ++k)
      storr(array + yfarr::kFirstValue + k, iw, allbl3.missing_real);
    dupdsc(first, lap, dependent, iw, rova3, rez);
    if (error_pending()) return;
    if (!remake_records(lap, phase, set, points, dependent, site_ratio, iw, rez)) return;
  } else {
    double* v = reinterpret_cast<double*>(values.data());
    // The Scheil values are copied point for point onto the grid, without interpolation, so the
    // two counts must agree.
    if (scheil != nullptr && scheil->points != points) {
      st2err(1234, "DENTCS", "PROFILE AND GRID DIFFER IN THEIR NUMBER OF POINTS");
      return;
    }
    dmecmp(line, pos, dependent, d, lap, points, site_ratio, v, values_room, iw, rova3, rez,
           scratch, grid, scheil != nullptr ? scheil->values : nullptr);
    if (error_pending()) return;
  }
  // Written last, once the branch above has succeeded, because remake_records and a change of
  // dependent component both set the ratio anew.
  storr(lap + phrec::kFirstSublatticeSites, iw, site_ratio);
  (void)text;
}

// Mole or weight fractions of the independent elements, point after point:
// each in 0 to 1 and their sum at most 1 (the dependent element takes the
// rest). A fraction outside gives the error and false: the equilibrium
// that turns them into site fractions would take them as amounts and
// give a profile of no physical meaning.
bool fractions_in_range(const double* values, i64 count, i64 points,
                        const std::vector<i64>& order, bool weight, Ws rez) {
  const std::string kind = weight ? "WEIGHT FRACTION" : "MOLE FRACTION";
  for (i64 k = 0; k < points; ++k) {
    double sum = 0.0;
    for (i64 slot = 0; slot < count; ++slot) {
      const double v = values[slot * points + k];
      // Written as a negated test so that a NaN, for which each comparison is false, is refused as
      // well.
      if (!(v >= 0.0 && v <= 1.0)) {
        st2err(kFractionOutOfRange, kFractionRoutine,
               concat({kind, " OF ", element_name(order[static_cast<std::size_t>(slot)], rez),
                       " OUTSIDE 0 TO 1 AT GRID POINT ", std::to_string(k + 1)}));
        return false;
      }
      sum += v;
    }
    // The small allowance is for rounding in the addition: a sum of 1 + 1e-15 passes, while 1.001
    // is refused.
    if (sum > 1.0 + 1e-12) {
      st2err(kFractionOutOfRange, kFractionRoutine,
             concat({"SUM OF ", kind, "S OUTSIDE 0 TO 1 AT GRID POINT ", std::to_string(k + 1)}));
      return false;
    }
  }
  return true;
}

}  // namespace

void dentcs(std::string& line, i64& pos, i64 cell_record, i64 lts, std::string& answer,
            std::string& region, std::string& text, Ws iw, Ws rez, Ws rova3, Ws scratch,
            Ws values, Ws work) {
  const WorkspaceSnapshot before(iw);
  enter_compositions(line, pos, cell_record, lts, answer, region, text, iw, rez, rova3, scratch,
                     values, work, nullptr);
  before.restore_if_abandoned();
}

void dentcs_scheil(std::string& line, i64& pos, i64 cell_record, i64 lts, std::string& answer,
                   std::string& region, std::string& text, Ws iw, Ws rez, Ws rova3, Ws scratch,
                   Ws values, Ws work, const ScheilValues& scheil) {
  // Follows the same path as dentcs, except that the element values come from scheil instead of
  // being asked for.
  const WorkspaceSnapshot before(iw);
  enter_compositions(line, pos, cell_record, lts, answer, region, text, iw, rez, rova3, scratch,
                     values, work, &scheil);
  before.restore_if_abandoned();
}

// Enters one phase's profile. On success the site fractions are in the workspace and dependent and
// site_ratio describe the rebuilt records; on failure an error is pending. The caller must already
// have attached the site fraction array to the phase record.
void dmecmp(std::string& line, i64& pos, i64& dependent, i64 d, i64 lap, i64 points,
            double& site_ratio, double* values, i64 capacity, Ws iw, Ws rova3, Ws rez, Ws scratch,
            const double* grid, const double* scheil) {
  const i64 main = iw[dws::kMainRecord];
  iw[main + mainrec::kCurrentPhase] = lap;
  // Drops any error pending at the call, which the tests below would otherwise take for their own.
  reserr();
  const i64 phase = iw[lap + phrec::kPhase];
  const i64 set = iw[lap + phrec::kSet];
  PhaseElements p;
  if (!read_phase(phase, set, p, rez)) return;
  // Only a matrix phase is asked for its dependent component. Other phases take over that of the
  // region's first phase, whose element records must therefore exist already.
  if (iw[lap + phrec::kType] == phrec::kMatrix) {
    std::string prompt(256, ' ');
    dgtdel(line, pos, phase, set, dependent, prompt, iw, rova3, rez);
  } else {
    dupdsc(iw[d + regrec::kFirstPhase], lap, dependent, iw, rova3, rez);
  }
  if (error_pending()) return;
  if (!remake_records(lap, phase, set, points, dependent, site_ratio, iw, rez)) return;
  PhaseComponents lists;
  crlcmp(lap, lists, rez, iw);
  if (error_pending()) return;
  const i64 array = iw[lap + phrec::kSiteFractions];
  const i64 c = p.constituents();
  // Each sublattice has a single constituent, so each site fraction is 1 and no composition
  // question is put.
  if (p.stoichiometric) {
    for (i64 k = 0; k < c * points; ++k) storr(array + yfarr::kFirstValue + k, iw, 1.0);
    return;
  }
  // The independent elements in element order, each with its slot.
  std::vector<i64> independent;
  // An element with a fixed amount has no freedom and is left out. With elements 1 to 3 all mixing
  // and 1 dependent, the list is 2, 3 in slots 0 and 1.
  for (i64 e = 1; e < static_cast<i64>(p.occurs.size()); ++e) {
    const auto at = static_cast<std::size_t>(e);
    if (e == p.vacancy || e == dependent || !p.occurs[at] || p.fixed[at]) continue;
    independent.push_back(e);
  }
  // Stands when there is no independent element: no question is asked, and the conversion runs
  // with a count of zero.
  i64 type = kMoleFraction;
  if (!independent.empty()) {
    std::string answer(24, ' ');
    gparcd("COMPOSITION TYPE ", line, pos, 1, answer, "MOLE_FRACTION", filhlp);
    if (error_pending()) return;
    i64 last = 0;
    type = ncomp2(to_upper(trim_blanks(answer)), composition_types().data(), 6, last);
    if (type < 1) {
      st2err(1000, "DMECMP", "NO SUCH COMPOSITION TYPE");
      return;
    }
    // Site fractions need no conversion, so their own entry routine finishes the work.
    if (type == kSiteFraction) {
      enter_site_fractions(line, pos, d, lap, points, dependent, grid, iw, rez);
      return;
    }
  }
  const i64 count = static_cast<i64>(independent.size());
  if ((count + c) * points > capacity) {
    st2err(1234, "DMECMP", "TOO MANY GRID POINTS FOR THE WORK AREAS");
    return;
  }
  std::vector<i64> order;
  for (i64 slot = 0; slot < count; ++slot) {
    const i64 element = independent[static_cast<std::size_t>(slot)];
    i64 named = 0;
    for (int attempt = 0; attempt < kProfileRetries; ++attempt) {
      std::string answer(2, ' ');
      gparcd("PROFILE FOR ", line, pos, 1, answer, element_name(element, rez), filhlp);
      // The element of this slot is only the default. The user may name another, and it is the
      // named one that goes into order, which ties each slot to its element from here on.
      if (error_pending()) return;
      gsela(to_upper(trim_blanks(answer)), named, rez);
      if (!error_pending()) break;
      // Asking again is useless once the input has ended; the error is left pending so that the
      // snapshot is restored.
      if (fel1.code == kEndOfInput) return;
      reserr();
      named = 0;
    }
    if (named == 0) {
      st2err(1234, "DMECMP", "NO SUCH ELEMENT");
      return;
    }
    // neiu2y gets numbers counted among the independent elements, whereas dwx2yf and the range
    // check get plain element indices.
    order.push_back(type == kUFraction ? independent_number(lap, named, p.vacancy, iw) : named);
    if (scheil != nullptr) {
      // The profile of the named element, point after point.
      const i64 elements = nelnova(rez);
      if (named < 1 || named > elements) {
        st2err(1234, "DMECMP", "NO PROFILE FOR THIS ELEMENT");
        return;
      }
      // Turns the order around: scheil runs over the elements within each point, values over the
      // points within each slot. With 4 elements and 100 points, element 3 at k = 2 is read from
      // scheil[10] and, for slot 1, written to values[102].
      for (i64 k = 0; k < points; ++k) values[slot * points + k] = scheil[k * elements + named - 1];
      continue;
    }
    i64 n = points;
    dinvct(line, pos, values + slot * points, n, 0.0, 0.0, false, iw[d + regrec::kAutomaticGrid] == 1, grid, points,
           iw);
    if (error_pending()) return;
  }
  // Percentages become fractions before the range check, so 12.5 is tested as 0.125.
  if (type == kMolePercent || type == kWeightPercent) {
    for (i64 k = 0; k < count * points; ++k) values[k] *= 0.01;
  }
  if (type == kUFraction) {
    // The u-fractions of the independent elements, point by point, into
    // the site fractions behind them.
    const i64 offset = count * points;
    std::fill(values + offset, values + offset + c * points, 0.0);
    neiu2y(values + offset, values, points, order.data(), lap, iw, Ws(), rez, scratch);
    if (error_pending()) return;
    dsyfwn(d, lap, values + offset, iw);
    // Comes after the new site fractions are stored, since the choice rests on totals worked out
    // from the workspace.
    if (scheil != nullptr) {
      choose_scheil_dependent(lap, phase, set, points, dependent, site_ratio, iw, rova3, rez);
    }
    return;
  }
  // Site fractions and u-fractions have returned by now, so whatever isn't a mole type here is a
  // weight type.
  const i64 conversion = type == kMoleFraction || type == kMolePercent ? 1 : 2;
  if (!fractions_in_range(values, count, points, order, conversion == 2, rez)) return;
  const i64 offset = count * points;
  dwx2yf(conversion, phase, set, values, points, offset, dependent, order, iw, rez, rova3,
         scratch);
  if (error_pending()) return;
  dsyfwn(d, lap, values + offset, iw);
  if (scheil != nullptr) {
    choose_scheil_dependent(lap, phase, set, points, dependent, site_ratio, iw, rova3, rez);
  }
}

// Finds the dependent component of a matrix phase, asking only when the constitution leaves a
// choice. While it works, a negative value means an element settled without a question, and a
// positive one means a default to offer.
void dgtdel(std::string& line, i64& pos, i64 phase, i64 set, i64& dependent, std::string& prompt,
            Ws, Ws, Ws rez) {
  dependent = 0;
  PhaseElements p;
  if (!read_phase(phase, set, p, rez)) return;
  if (dccph(phase, rez)) {
    output_line(" this is a phase with charged species");
    output_line(p.sublattices == 2 ? " with 2 sublattices" : " with more than 2 sublattices");
  }
  // A vacancy on a mixed sublattice, every sublattice holding a
  // constituent of volume, and one real element besides the vacancy (the
  // element count leaves the vacancy out): the vacancy is dependent.
  if (vacancy_mixes(p) && nel(rez) == 1 && every_sublattice_has_volume(phase, p, rez)) {
    dependent = p.vacancy;
    return;
  }
  std::array<i64, kMaxSublattices> references{};
  if (ddildf(phase, references.data(), rez) && !error_pending() && references[0] > 0) {
    i64 element = 0;
    gtcmsp(references[0], element, rez);
    dependent = -element;
  }
  // A phase without diffusion data names no reference species.
  if (fel1.code == 1001 && trim_blanks(fel2.name) == "DDILDF") reserr();
  if (error_pending()) return;
  bool all_fixed = true;
  for (i64 e = 1; e < static_cast<i64>(p.occurs.size()); ++e) {
    const auto at = static_cast<std::size_t>(e);
    if (e != p.vacancy && p.occurs[at] && !p.fixed[at]) all_fixed = false;
  }
  if (all_fixed) return;
  // Offers the last mixing element as the default: with elements 1 and 2 both mixing, 1 is set
  // first and then replaced by 2. A negative value survives only when a fixed element is the sole
  // one counted, since a second counted element always overwrites it.
  if (dependent >= 0) {
    i64 counted = 0;
    for (i64 e = 1; e < static_cast<i64>(p.occurs.size()); ++e) {
      const auto at = static_cast<std::size_t>(e);
      if (e == p.vacancy || !p.occurs[at] || dczvcm(e, rez)) continue;
      ++counted;
      if (p.fixed[at] && dependent == 0) {
        dependent = -e;
      } else if (counted == 2 || !p.fixed[at]) {
        dependent = e;
      }
    }
  }
  // Settled without asking, so only the sign has to be removed.
  if (dependent < 0) {
    dependent = -dependent;
    return;
  }
  // When the search gave no element that occurs in the phase, the first mixing one is offered
  // instead.
  if (dependent == 0 || dependent == p.vacancy ||
      dependent >= static_cast<i64>(p.occurs.size()) ||
      !p.occurs[static_cast<std::size_t>(dependent)]) {
    for (i64 e = 1; e < static_cast<i64>(p.occurs.size()); ++e) {
      const auto at = static_cast<std::size_t>(e);
      if (e != p.vacancy && p.occurs[at] && !p.fixed[at]) {
        dependent = e;
        break;
      }
    }
  }
  prompt = fixed_width("DEPENDENT COMPONENT ?", prompt.size());
  std::string answer(2, ' ');
  gparcd(trim_blanks(prompt), line, pos, 1, answer, element_name(dependent, rez), filhlp);
  if (error_pending()) return;
  i64 element = 0;
  gsela(to_upper(trim_blanks(answer)), element, rez);
  // A name that isn't found leaves the default in place with the error pending, and dmecmp stops
  // on that error.
  if (!error_pending()) dependent = element;
}

// Reads the dependent component back from the element records of lap0, where role 0 marks it.
// Without such a record, dependent keeps the value it came in with.
void dupdsc(i64 lap0, i64 lap, i64& dependent, Ws iw, Ws, Ws) {
  if (lap0 <= 0) {
    st2err(1234, "DUPDSC", "LAP0 = 0 ");
    return;
  }
  if (lap <= 0) {
    st2err(1234, "DUPDSC", "LAP = 0 ");
    return;
  }
  for (const i64 r : chain<DiffusionRecord>(iw, iw[lap0 + phrec::kElements])) {
    if (iw[r + elrec::kRole] == 0) dependent = iw[r + elrec::kElement];
  }
}

}  // namespace vn
