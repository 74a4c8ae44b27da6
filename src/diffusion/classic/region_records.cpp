#include "diffusion/classic/region_records.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "database/database.hpp"
#include "diffusion/classic/grid_motion.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "rez/data/data.hpp"
#include "rez/data/index_tables.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {
namespace {

constexpr i64 kNewPoints = 4;
constexpr i64 kNameChars = 24;

// The dependent element (element record of role 0) of the first phase
// record of a region that has one; 0 when none is found.
i64 dependent_element(i64 lrg, Ws iw) {
  if (lrg <= 0) return 0;
  const i64 lap = iw[lrg + regrec::kFirstPhase];
  if (lap <= 0) return 0;
  for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
    if (iw[le + elrec::kRole] == 0) return iw[le + elrec::kElement];
  }
  return 0;
}

// Gives the phase record of the new region its element records (when it
// has none), its site-fraction array of n points with the phase's current
// constitution at each, and its site records.
bool fill_phase_record(i64 lrg, i64 lap, i64 reference, Ws iw, Ws rez) {
  const i64 n = iw[lrg + regrec::kPoints];
  const i64 phase = iw[lap + phrec::kPhase];
  i64 set = std::max<i64>(1, iw[lap + phrec::kSet]);
  i64 nsub = 0;
  std::vector<i64> counts(kMaxSublattices + 1, 0);
  std::vector<i64> species(kMaxPhaseConstituents, 0);
  std::vector<double> fractions(kMaxPhaseConstituents, 0.0);
  std::array<double, kMaxSublattices + 1> sites{};
  std::array<double, 4> sums{};
  gsphs(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(),
        sums.data(), rez);
  if (error_pending()) return false;
  i64 m = 0;
  for (i64 s = 0; s < nsub; ++s) m += counts[static_cast<std::size_t>(s)];
  if (iw[lap + phrec::kElements] <= 0) {
    dcrlci(lap, reference, iw, rez);
    if (!error_pending()) dcrlei(lap, reference, iw, rez);
    if (error_pending()) return false;
  }
  i64 array = 0;
  dtake(array, m * n + 2, iw);
  if (array <= 0) return false;
  iw[lap + phrec::kSiteFractions] = array;
  iw[array + kArrayCount] = m;
  delrec(iw[lap + phrec::kSites], siterec::kWords, 1, iw);
  if (error_pending() || !load_varges(phase, set, rez)) return false;
  double sum = 0.0;
  std::array<double, kVargesSublattices> ratio{};
  dcrlsr(lap + phrec::kSites, array, n, sum, ratio.data(), varges2.w, reference, iw, rez);
  if (error_pending()) return false;
  storr(lap + phrec::kFirstSublatticeSites, iw, sum);
  for (i64 p = 1; p <= n && !error_pending(); ++p) dsyfw(lrg, lap, p, fractions.data(), iw);
  return !error_pending();
}

}  // namespace

namespace {

// The vacancy element of the diffusion data; kMissingInt when none.
i64 vacancy_element(Ws rez) {
  const i64 header = lgwvok(rez);
  return header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
}

// The dependent element of a phase record: its last element record of
// role 0 that is not the vacancy; 0 when none.
i64 phase_dependent_element(i64 lap, i64 vacancy, Ws iw) {
  i64 found = 0;
  for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
    if (iw[le + elrec::kRole] == 0 && iw[le + elrec::kElement] != vacancy)
      found = iw[le + elrec::kElement];
  }
  return found;
}

// Releases the array in word `word` of phase record lap, of `words` words,
// and clears the word.
void release_phase_array(i64 lap, IntWord<PhaseRecord> word, i64 words, Ws iw) {
  i64& a = iw[lap + word];
  if (a > 0) drels(a, words, iw);
  if (!error_pending()) a = 0;
}

// Releases what a phase record holds per grid point of its region (site
// fractions, volume fractions, the word-13 array) and its two auxiliary
// arrays: what an inactive phase no longer needs.
void release_point_arrays(i64 lap, i64 npt, Ws iw) {
  if (const i64 y = iw[lap + phrec::kSiteFractions]; y > 0)
    release_phase_array(lap, phrec::kSiteFractions, npt * iw[y + kArrayCount] + 2, iw);
  release_phase_array(lap, phrec::kVolumeFractions, npt + 1, iw);
  release_phase_array(lap, phrec::kLamellaThicknesses, npt + 1, iw);
  for (const IntWord<PhaseRecord> word :
       {phrec::kLowerStartConstitution, phrec::kUpperStartConstitution}) {
    if (const i64 a = iw[lap + word]; a > 0)
      release_phase_array(lap, word, iw[a + kArrayCount] + 2, iw);
  }
}

// The last inactive-region entry of cell record `cell` whose name matches
// `name` (abbreviations allowed); 0 when none.
i64 matching_entry(i64 cell, std::string_view name, Ws iw) {
  i64 found = 0;
  for (const i64 e : chain<DiffusionRecord>(iw, iw[cell + cellrec::kDrivingForces])) {
    const std::string stored(trim_blanks(loadc(kNameChars, iw.at(e + dfrec::kRegionName))));
    i64 exact = 0;
    if (!stored.empty() && !name.empty() && nabbr(name, stored, exact)) found = e;
  }
  return found;
}

// The largest number of phases an inactive-region entry records.
constexpr i64 kEntryPhases = dfrec::kSets.word - dfrec::kPhases.word;

// The region of record lr becomes inactive-region entry e; the phase
// records and the definition d are released. Unless drop the entry
// receives the phases, the index, the dependent element and a copy of the
// boundary record lb (when there is one).
void become_entry(i64 e, i64 lr, i64 d, i64 lb, bool drop, Ws iw, Ws rez) {
  if (!drop) {
    iw[e + dfrec::kCleared] = 0;
    iw[e + dfrec::kToEvaluate] = -1;
    iw[e + dfrec::kBestPhase] = kMissingInt;
    iw[e + dfrec::kBestSet] = kMissingInt;
    release_condition_record(iw[e + dfrec::kCondition], iw);
    iw[e + dfrec::kCondition] = 0;
    iw[e + dfrec::kBoundary] = iw[lr + linkrec::kBoundary];
    const i64 vacancy = vacancy_element(rez);
    i64 k = 0;
    for (const i64 lap : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
      if (k == kEntryPhases) {
        st2err(1234, "DELINT", "TOO MANY PHASES FOR AN INACTIVE REGION");
        return;
      }
      iw[e + dfrec::kPhases + k] = iw[lap + phrec::kPhase];
      iw[e + dfrec::kSets + k] = iw[lap + phrec::kSet];
      ++k;
      if (const i64 el = phase_dependent_element(lap, vacancy, iw); el != 0)
        iw[e + dfrec::kDependent] = el;
    }
    iw[e + dfrec::kPhaseCount] = k;
    if (lb > 0) iw[e + dfrec::kCondition] = copy_condition_record(lb, iw);
    if (error_pending()) return;
  }
  // The entry keeps the phases by number only: the records go.
  ddrdt(d, iw, rez);
  if (!error_pending()) iw[lr + linkrec::kRegion] = 0;
}

// Hands the phases of region d (record lr) on to the inactive-phase chain
// of record n, the region above, or releases them when drop; then d goes.
void hand_on_phases(i64 lr, i64 d, i64 n, i64 lb, bool drop, Ws iw, Ws rez) {
  const i64 npt = iw[d + regrec::kPoints];
  i64* tail = n > 0 ? &iw[n + linkrec::kInterfacePhases] : nullptr;
  if (tail != nullptr) {
    while (*tail > 0) tail = &PhaseView(iw, *tail)[phrec::kNext];
    *tail = iw[lr + linkrec::kInterfacePhases];
    iw[lr + linkrec::kInterfacePhases] = 0;
    while (*tail > 0) tail = &PhaseView(iw, *tail)[phrec::kNext];
  }
  const i64 m = iw[dws::kMainRecord];
  const double threshold = loadr(m + mainrec::kDefaultDrivingForce, iw);
  for (const i64 lap : chain_for_release<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
    if (error_pending()) break;
    if (drop || tail == nullptr) {
      ddpdt(lap, npt, iw, rez);
    } else {
      if (!(loadr(lap + phrec::kDrivingForce, iw) > 0.0))
        storr(lap + phrec::kDrivingForce, iw, threshold);
      if (lb > 0) {
        release_condition_record(iw[lap + phrec::kCondition], iw);
        iw[lap + phrec::kCondition] = copy_condition_record(lb, iw);
      }
      release_point_arrays(lap, npt, iw);
      iw[lap + phrec::kNext] = 0;
      *tail = lap;
      tail = &iw[lap + phrec::kNext];
    }
  }
  if (error_pending()) return;
  iw[d + regrec::kFirstPhase] = 0;
  ddrdt(d, iw, rez);
  if (!error_pending()) iw[lr + linkrec::kRegion] = 0;
}

}  // namespace

bool delint(i64 cell, i64 lr, i64& nrec, bool drop, Ws iw, Ws rez) {
  if (cell <= 0 || lr <= 0) {
    st2err(1234, "DELINT", "NO REGION TO DELETE");
    return false;
  }
  // The outer boundary record when the region lies at an end of the cell.
  const i64 index = iw[lr + linkrec::kBoundary];
  const i64 pair = idglbc(iw[cell + cellrec::kNumber], iw);
  i64 lb = 0;
  if (pair > 0 && index == 1) lb = iw[pair + glist::kLower];
  else if (pair > 0 && index == nrec - 1) lb = iw[pair + glist::kUpper];
  const i64 n = LinkView(iw, lr).next();
  const i64 d = iw[lr + linkrec::kRegion];
  if (d > 0) {
    const std::string name(trim_blanks(loadc(kNameChars, iw.at(d + regrec::kName))));
    if (const i64 e = matching_entry(cell, name, iw); e > 0) {
      become_entry(e, lr, d, lb, drop, iw, rez);
      return true;
    }
  }
  if (n > 0) storr(n + linkrec::kPosition, iw, loadr(lr + linkrec::kPosition, iw));
  if (d > 0) hand_on_phases(lr, d, n, lb, drop, iw, rez);
  if (error_pending()) return false;
  LinkView(iw, lr)[linkrec::kNext] = 0;
  ddidt(lr, iw, rez);
  return false;
}

namespace {

// A failed answer is asked again this many times at most.
constexpr i64 kWidthQuestions = kMaxQuestionsAfterEnd;
// The questions' error at the end of the input.
constexpr i64 kEndOfInputError = 1040;
// The error of selecting an equilibrium that does not exist.
constexpr i64 kNoSuchEquilibrium = 1601;

// True when some sublattice of the phase holds more than one constituent,
// so that its element fractions can vary.
bool composition_varies(i64 phase, i64 set, Ws rez) {
  i64 nsub = 0;
  std::vector<i64> counts(kMaxSublattices + 1, 0);
  std::vector<i64> species(kMaxPhaseConstituents, 0);
  std::vector<double> fractions(kMaxPhaseConstituents, 0.0);
  std::array<double, kMaxSublattices + 1> sites{};
  std::array<double, 4> sums{};
  gsphs(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(),
        sums.data(), rez);
  if (error_pending()) return false;
  for (i64 k = 0; k < nsub; ++k) {
    if (counts[static_cast<std::size_t>(k)] > 1) return true;
  }
  return false;
}

// The width offered for a new region of `phase` in cell record lc: a
// thousandth of the cell's length rounded to a power of ten, or the
// smallest width of a region; a phase of variable composition starts from
// (g + 1)·3e-16.
double default_width(i64 lc, i64 phase, i64 set, Ws iw, Ws rez) {
  const i64 g = iw[dws::kGeometry];
  if (composition_varies(phase, set, rez)) return static_cast<double>(g + 1) * 3e-16;
  if (error_pending()) return 0.0;
  double third = 0.0;
  const double smallest = drgmns(g, third);
  i64 last = 0;
  for (const i64 l : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) last = l;
  const double length = last > 0 ? loadr(last + linkrec::kPosition, iw) : 0.0;
  if (!(length > 0.0)) return smallest;
  return std::max(smallest, std::pow(10.0, std::nearbyint(std::log10(length)) - 3.0));
}

// The width of the new region: w0 unless a console asks for it. An answer
// in error is asked again; the end of the input abandons the creation with
// the error set (false).
bool ask_width(const std::string& name, double w0, std::string& line, double& width) {
  width = w0;
  if (vokio.fall_back != kFalse) return true;
  const std::string prompt = concat({"WIDTH OF NEW REGION ", name, " "});
  for (i64 k = 0; k < kWidthQuestions; ++k) {
    if (line.empty()) line.assign(80, ' ');
    std::fill(line.begin(), line.end(), ' ');
    i64 pos = 0;
    double answer = w0;
    gparrd(prompt, line, pos, answer, w0, nohelp);
    if (!error_pending()) {
      width = answer;
      return true;
    }
    if (fel1.code == kEndOfInputError) return false;
    reserr();
  }
  st2err(1234, "DCRREG", "NO VALID WIDTH OF NEW REGION");
  return false;
}

// Stores the start site fractions of phase record lap (words 23/24) at
// every point of the new region and releases them.
void use_start_fractions(i64 lrg, i64 lap, Ws iw) {
  i64& area = iw[lap + phrec::kArea];
  i64& size = iw[lap + phrec::kAreaSize];
  if (area <= 0) return;
  const i64 sf = iw[lap + phrec::kSiteFractions];
  const i64 n = iw[lrg + regrec::kPoints];
  if (sf > 0) {
    const i64 nc = std::min(iw[sf + kArrayCount], size);
    std::vector<double> y(static_cast<std::size_t>(std::max<i64>(iw[sf + kArrayCount], 1)), 0.0);
    for (i64 p = 1; p <= n; ++p) {
      dlyfw(lrg, lap, p, y.data(), iw);
      for (i64 k = 0; k < nc; ++k) y[static_cast<std::size_t>(k)] = loadr1(iw[area + k]);
      dsyfw(lrg, lap, p, y.data(), iw);
    }
  }
  wrels(area, std::max<i64>(2, size), iw);
  area = 0;
  size = 0;
}

}  // namespace

void dcrreg(i64 lr, i64& lnew, i64 lap, std::string& name, i64 cell, std::string& line, Ws iw,
            Ws p3, Ws scr, Ws rez) {
  lnew = 0;
  i64 lc = 0;
  const i64 m = iw[dws::kMainRecord];
  for (const i64 c :
       chain<DiffusionRecord>(iw, iw[iw[m + mainrec::kCurrentTimeStep] + tsrec::kFirstCell])) {
    if (iw[c + cellrec::kNumber] == cell) lc = c;
  }
  if (lr <= 0 || lap == 0 || lc <= 0) {
    st2err(1234, "DCRREG", "NO BOUNDARY FOR A NEW REGION");
    return;
  }
  const i64 source = lap < 0 ? -lap : lap;
  const i64 phase = iw[source + phrec::kPhase];
  const i64 set = std::max<i64>(1, iw[source + phrec::kSet]);
  // Name and width first: an abandoned question leaves the cell as it was.
  std::string chosen;
  dcrnrn(lc, phase, set, chosen, true, iw, p3, rez);
  if (error_pending()) return;
  const double w0 = default_width(lc, phase, set, iw, rez);
  if (error_pending()) return;
  double width = w0;
  if (!ask_width(chosen, w0, line, width)) return;

  // The reference element of the new phase: that of a neighbour region.
  i64 before = 0;
  for (const i64 l : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
    if (l == lr) break;
    before = l;
  }
  i64 reference = dependent_element(iw[lr + linkrec::kRegion], iw);
  if (reference == 0 && before > 0)
    reference = dependent_element(iw[before + linkrec::kRegion], iw);

  // An inactive phase of lr's chain leaves it to become the new region's
  // phase; a record the caller made is used as it is.
  const i64 phase_record = source;
  if (lap > 0) {
    for (i64* at = &iw[lr + linkrec::kInterfacePhases]; *at > 0;
         at = &PhaseView(iw, *at)[phrec::kNext]) {
      if (*at == lap) {
        *at = PhaseView(iw, lap).next();
        break;
      }
    }
    iw[lap + phrec::kType] = phrec::kMatrix;
  }
  iw[phase_record + phrec::kNext] = 0;

  i64 link = 0, lrg = 0, grid = 0;
  dtake(link, linkrec::kWords, iw);
  if (link > 0) dtake(lrg, regrec::kWords, iw);
  if (lrg > 0) dtake(grid, kNewPoints + 1, iw);
  if (grid <= 0) return;
  storr(link + linkrec::kPosition, iw, loadr(lr + linkrec::kPosition, iw));
  iw[link + linkrec::kRegion] = lrg;
  iw[lrg + regrec::kFirstPhase] = phase_record;
  iw[lrg + regrec::kPoints] = kNewPoints;
  iw[lrg + regrec::kGrid] = grid;
  iw[lrg + regrec::kMadeBySimulation] = 1;
  for (i64 p = 1; p <= kNewPoints; ++p) {
    storr(grid + p, iw, width * static_cast<double>(p - 1) / static_cast<double>(kNewPoints - 1));
  }
  storc(kNameChars, iw.at(lrg + regrec::kName), fixed_width(chosen, kNameChars));
  name = fixed_width(chosen, std::max(name.size(), chosen.size()));
  // The phase's constitution is that of the equilibrium at lr's boundary;
  // a boundary whose equilibrium was never made keeps the current one.
  qseleq(1000 * cell + iw[lr + linkrec::kBoundary], p3);
  if (fel1.code == kNoSuchEquilibrium) reserr();
  if (error_pending() || !fill_phase_record(lrg, phase_record, reference, iw, rez)) return;
  use_start_fractions(lrg, phase_record, iw);
  for (const i64 p : chain<DiffusionRecord>(iw, phase_record))
    iw[p + phrec::kFreshMark] = phrec::kFreshProfile;
  // The cell gains a boundary: the equilibria of the boundary it will number
  // last are made now, so that every boundary can be selected once the new
  // record is linked in and the records are numbered again.
  const i64 count = chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink]).count();
  const i64 kept_count = iw[lc + cellrec::kLastBoundary];
  iw[lc + cellrec::kLastBoundary] = count;
  i64 number = 0;
  defint(link, lc, number, iw, p3, scr, rez);
  iw[lc + cellrec::kLastBoundary] = kept_count;
  iw[link + linkrec::kBoundary] = iw[lr + linkrec::kBoundary];
  lnew = link;
}

bool dchrnm(i64 lcell, std::string_view name, Ws iw) {
  const std::string_view wanted = trim_blanks(name);
  for (const i64 lr : chain<DiffusionRecord>(iw, iw[lcell + cellrec::kFirstLink])) {
    const i64 lrg = iw[lr + linkrec::kRegion];
    if (lrg > 0 && trim_blanks(loadc(kNameChars, iw.at(lrg + regrec::kName))) == wanted) {
      return false;
    }
  }
  for (const i64 x : chain<DiffusionRecord>(iw, iw[lcell + cellrec::kDrivingForces])) {
    if (iw[x + dfrec::kToEvaluate] == 1 &&
        trim_blanks(loadc(kNameChars, iw.at(x + dfrec::kRegionName))) == wanted) {
      return false;
    }
  }
  return true;
}

void dcrnrn(i64 lcell, i64 phase, i64 set, std::string& name, bool check, Ws iw, Ws p3, Ws rez) {
  std::string text(64, ' ');
  i64 pos = 0;
  qphasw(phase, set, text, pos, p3, rez);
  name.clear();
  if (error_pending()) return;
  std::string written(trim_blanks(text.substr(0, static_cast<std::size_t>(pos))));
  if (const std::size_t hash = written.find('#'); hash != std::string::npos) written[hash] = '_';
  for (i64 i = 0;; ++i) {
    name = concat({i == 0 ? std::string("R") : concat({"R", std::to_string(i)}), "_", written});
    // A region name is stored in 24 characters.
    if (name.size() > static_cast<std::size_t>(kNameChars)) name.resize(kNameChars);
    if (!check || dchrnm(lcell, name, iw)) return;
  }
}

void dcireg(i64 lr, Ws iw, Ws rez, double*) {
  if (lr <= 0) return;
  const i64 upper = LinkView(iw, lr).next();
  if (upper <= 0) return;
  const i64 da = iw[lr + linkrec::kRegion];
  const i64 db = iw[upper + linkrec::kRegion];
  if (da <= 0 || db <= 0) return;
  // Every phase below needs its counterpart above (a region always has
  // its matrix phase; one without phase records is not merged).
  if (iw[da + regrec::kFirstPhase] <= 0) return;
  std::vector<std::pair<i64, i64>> pairs;
  for (const i64 pa : chain<DiffusionRecord>(iw, iw[da + regrec::kFirstPhase])) {
    i64 found = 0;
    for (const i64 pb : chain<DiffusionRecord>(iw, iw[db + regrec::kFirstPhase])) {
      if (iw[pb + phrec::kPhase] == iw[pa + phrec::kPhase] &&
          iw[pb + phrec::kSet] == iw[pa + phrec::kSet]) {
        found = pb;
        break;
      }
    }
    if (found == 0) return;
    pairs.emplace_back(pa, found);
  }
  const i64 na = iw[da + regrec::kPoints];
  const i64 nb = iw[db + regrec::kPoints];
  const i64 nn = na + nb - 1;
  const i64 ga = iw[da + regrec::kGrid];
  const i64 gb = iw[db + regrec::kGrid];
  // One profile of n values from `from` below and one from `above`, the
  // shared point their mean, into nn values at `to`.
  auto join = [&](i64 from, i64 above, i64 to) {
    for (i64 i = 1; i < na; ++i) storr(to + i - 1, iw, loadr(from + i - 1, iw));
    storr(to + na - 1, iw, 0.5 * (loadr(from + na - 1, iw) + loadr(above, iw)));
    for (i64 j = 2; j <= nb; ++j) storr(to + na + j - 2, iw, loadr(above + j - 1, iw));
  };
  i64 grid = 0;
  dtake(grid, na + nb, iw);
  if (grid <= 0) return;
  const double shift = loadr(ga + na, iw);
  for (i64 i = 1; i <= na; ++i) storr(grid + i, iw, loadr(ga + i, iw));
  for (i64 j = 2; j <= nb; ++j) storr(grid + na + j - 1, iw, loadr(gb + j, iw) + shift);
  drels(ga, iw[ga], iw);
  iw[da + regrec::kGrid] = grid;
  for (const auto& [pa, pb] : pairs) {
    const i64 sa = iw[pa + phrec::kSiteFractions];
    const i64 sb = iw[pb + phrec::kSiteFractions];
    if (sa > 0 && sb > 0) {
      const i64 nc = iw[sa + kArrayCount];
      i64 a = 0;
      dtake(a, nn * nc + 2, iw);
      if (a <= 0) return;
      iw[a + kArrayCount] = nc;
      constexpr i64 kFirst = yfarr::kFirstValue;
      for (i64 k = 0; k < nc; ++k) {
        join(sa + kFirst + k * na, sb + kFirst + k * nb, a + kFirst + k * nn);
      }
      for (const i64 c : chain<DiffusionRecord>(iw, iw[pa + phrec::kSites])) {
        i64& first = SiteView(iw, c)[siterec::kValueIndex];
        if (first > 0 && na > 0) first = a + kFirst + (first - sa - kFirst) / na * nn;
      }
      drels(sa, iw[sa], iw);
      iw[pa + phrec::kSiteFractions] = a;
    }
    // The volume fractions of a dispersed phase are kept the same way.
    const i64 va = iw[pa + phrec::kVolumeFractions];
    const i64 vb = iw[pb + phrec::kVolumeFractions];
    if (va > 0 && vb > 0 && iw[va] > na && iw[vb] > nb) {
      i64 a = 0;
      dtake(a, nn + 1, iw);
      if (a <= 0) return;
      join(va + 1, vb + 1, a + 1);
      drels(va, iw[va], iw);
      iw[pa + phrec::kVolumeFractions] = a;
    }
  }
  iw[da + regrec::kPoints] = nn;
  LinkView(iw, lr)[linkrec::kNext] = LinkView(iw, upper).next();
  LinkView(iw, upper)[linkrec::kNext] = 0;
  ddidt(upper, iw, rez);
}

}  // namespace vn
