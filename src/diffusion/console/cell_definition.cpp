/*
 * Builds a cell step by step from the user's answers: its regions, their grids, their active and
 * inactive phases, and the position of the first interface. A cell holds a chain of links, in
 * which a link points to a region definition and the last one closes the chain without a region;
 * grids and active phases hang on the definition, inactive phases on the link. Regions have to
 * exist before grids or phases can be entered, but those two may come in either order. Whichever
 * comes second creates the composition record of a phase with fixed composition. Failures are
 * passed on through the pending-error flag, which is tested after the questions and allocations.
 */
#include "diffusion/console/cell_definition.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "diffusion/classic/region_records.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/console/boundary_conditions.hpp"
#include "diffusion/console/composition_entry.hpp"
#include "diffusion/console/grid_types.hpp"
#include "diffusion/console/inactive_regions.hpp"
#include "diffusion/console/number_or_symbol.hpp"
#include "diffusion/console/phase_name_lookup.hpp"
#include "diffusion/pearlite/pearlite_data.hpp"
#include "diffusion/pearlite/pearlite_setup.hpp"
#include "diffusion/data/data.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Region names are stored with this width; the literal 24 in the loadc and storc calls is the same
// number and has to change with it.
constexpr std::size_t kNameWidth = 24;

std::string upper_name(const std::string& answer) {
  return fixed_width(to_upper(trim_blanks(answer)), kNameWidth);
}

i64 take(i64 words, Ws iw) {
  // Failure shows in the pending-error flag, so callers test that before using the index.
  i64 l = 0;
  dtake(l, words, iw);
  return l;
}

std::string region_name(i64 definition, Ws iw) {
  std::string name(kNameWidth, ' ');
  loadc(24, iw.at(definition + regrec::kName), name);
  return name;
}

// Asks "REGION NAME :" with a default and finds the region in the cell;
// `region` becomes its full name. 0 on failure (error set).
i64 ask_region(std::string& line, i64& pos, std::string_view def, i64 cell_record,
               std::string& region, Ws iw, i64* link = nullptr) {
  std::string answer(kNameWidth, ' ');
  gparcd("REGION NAME :", line, pos, 1, answer, trim_blanks(def), filhlp);
  if (error_pending()) return 0;
  std::string name = upper_name(answer);
  i64 chain = 0;
  i64 definition = 0;
  drfind(chain, definition, name, cell_record, iw);
  if (error_pending()) return 0;
  // The caller's region name is replaced only after the lookup has succeeded; a failed question
  // leaves the earlier name as the next default.
  region = fixed_width(name, region.size());
  if (link != nullptr) *link = chain;
  return definition;
}

// The chain's region definitions from the left.
std::vector<i64> definitions(i64 cell_record, Ws iw) {
  std::vector<i64> out;
  if (cell_record <= 0) return out;
  for (const i64 r : chain<DiffusionRecord>(iw, iw[cell_record + cellrec::kFirstLink])) {
    // The closing link has no definition and is left out, so a chain of three links normally
    // yields two regions.
    if (iw[r + linkrec::kRegion] != 0) out.push_back(iw[r + linkrec::kRegion]);
  }
  return out;
}

// A region name is pasted into later command lines (ENTER_COMPOSITIONS
// and the like): it must stand for one item there.
bool is_plain_region_name(std::string_view name) {
  // Callers pass the name trimmed. The blank is among the refused characters, so the padding of a
  // stored name would be enough to reject it.
  if (name.empty() || name.front() == '@') return false;
  return name.find_first_of(";!, ") == std::string_view::npos;
}

// The workspace list of region names holds each region of a cell once:
// built from the cells when it is empty, which takes the new region
// along, and otherwise given the new one.
void list_region_name(i64 cell, i64 link, Ws iw) {
  // The link must already be in the cell's chain and its definition must already carry the name,
  // because dclorn collects the names from the cells. The search below then finds the entry just
  // built and avoids a second one.
  if (iw[dws::kRegionNames] == 0) dclorn(iw);
  const i64 d = iw[link + linkrec::kRegion];
  const std::string name = RegionView(iw, d).text(regrec::kName);
  for (const i64 e : chain<RegionNameEntry>(iw, iw[dws::kRegionNames])) {
    const RegionNameView entry(iw, e);
    if (entry[regionname::kCell] == cell && entry.text(regionname::kName) == name) return;
  }
  dalorn(cell, link, iw);
}

// The name of a phase as it goes into a command line, "#" and the set
// added for a set above 1 so that the line names the right record.
std::string phase_item(i64 phase, i64 set, Ws rez) {
  std::string name = rez_phase_name(phase, rez);
  // Set 2 of a phase named CEM becomes CEM#2, while set 1 stays plain CEM.
  if (set > 1) name = concat({name, "#", std::to_string(set)});
  return name;
}

// ENTER_COMPOSITIONS for phase record lap of fixed composition in the
// region named `region`, on a line of its own (the command line is
// replaced): " <region> <phase> <type>". A name that could not stand as
// one item there is refused. True when the record was made.
bool fixed_composition(std::string& line, i64& pos, i64 start, std::string_view type, i64 lap,
                       i64 cell_record, i64 lts, std::string& region, Ws iw, Ws rez, Ws rova3,
                       Ws scratch, Ws work) {
  // Both names are copied to local text first, since region is handed on to dentcs as a writable
  // argument and the closing message still needs the name used here.
  const std::string region_text(trim_blanks(region));
  const std::string phase_text =
      phase_item(PhaseView(iw, lap)[phrec::kPhase], PhaseView(iw, lap)[phrec::kSet], rez);
  if (error_pending()) return false;
  if (!is_plain_region_name(region_text) || !is_plain_region_name(phase_text)) {
    st2err(1234, "dmnegc", "NAME CANNOT STAND IN A COMMAND LINE");
    return false;
  }
  // The new text is fitted to the present length of the line. For region AUS and phase CEM it
  // reads " AUS CEM SITE_FRACTION", which answers the questions of dentcs without asking the user.
  line = fixed_width(concat({" ", region_text, " ", phase_text, " ", type}), line.size());
  pos = start;
  // The work area: the profile values in its first half, the grid in the
  // second.
  const i64 half = work.size() / 2;
  // With an odd size the second half gets the extra word: 101 words are split into 50 and 51.
  std::string answer(kNameWidth, ' ');
  std::string text(256, ' ');
  dentcs(line, pos, cell_record, lts, answer, region, text, iw, rez, rova3, scratch,
         Ws(work.data(), half), Ws(work.data() + half, work.size() - half));
  if (error_pending()) return false;
  output_line(concat({"  COMPOSITION RECORD FOR STOICHIOMETRIC PHASE ", phase_text, " IN REGION ",
                      region_text, " CREATED"}));
  return true;
}

}  // namespace

void dmner(std::string& line, i64& pos, i64& lts, i64& cell_record, i64 cell, std::string& region,
           Ws iw, Ws, Ws, Ws) {
  std::string answer(kNameWidth, ' ');
  gparc("REGION NAME :", line, pos, 1, answer, "NONE", filhlp);
  if (error_pending()) return;
  const std::string name = upper_name(answer);
  // The test looks at the start of the name, so FIRSTLAYER is refused as well. delete_region
  // rejects the same beginnings, and such a region could not be deleted by name.
  if (name.starts_with("FIRST") || name.starts_with("LAST") ||
      !is_plain_region_name(trim_blanks(to_upper(trim_blanks(answer))))) {
    st2err(1700, "dmner", "ILLEGAL REGION NAME");
    return;
  }
  region = fixed_width(name, region.size());
  const i64 main = iw[dws::kMainRecord];
  // Missing levels are created from the top down: time step, cell, then region. A level is linked
  // as soon as it exists, so a later failure leaves it in place and the next call carries on from
  // there.
  if (iw[dws::kFirstTimeStep] == 0) {
    lts = take(tsrec::kWords, iw);
    if (error_pending()) return;
    iw[dws::kFirstTimeStep] = lts;
    iw[main + mainrec::kCurrentTimeStep] = lts;
  }
  if (iw[lts + tsrec::kFirstCell] == 0) {
    cell_record = take(cellrec::kWords, iw);
    if (error_pending()) return;
    iw[lts + tsrec::kFirstCell] = cell_record;
    iw[cell_record + cellrec::kNumber] = cell;
    storr(cell_record + cellrec::kWeight, iw, 1.0);
  }
  if (iw[cell_record + cellrec::kFirstLink] == 0) {
    // The first region needs two links, one for the region and one to close the chain on the
    // right. All three records are requested before one check, and nothing is linked until it
    // passes.
    const i64 first = take(linkrec::kWords, iw);
    const i64 closing = take(linkrec::kWords, iw);
    const i64 definition = take(regrec::kWords, iw);
    if (error_pending()) return;
    iw[first + linkrec::kEntered] = 1;
    iw[closing + linkrec::kEntered] = 1;
    iw[first + linkrec::kNext] = closing;
    iw[first + linkrec::kRegion] = definition;
    storc(24, iw.at(definition + regrec::kName), name);
    iw[cell_record + cellrec::kFirstLink] = first;
    list_region_name(cell, first, iw);
    if (!error_pending()) vok_insert_region_in_list(cell_record, name, "", true, iw);
    return;
  }
  i64 last = 0;
  for (const i64 r : chain<DiffusionRecord>(iw, iw[cell_record + cellrec::kFirstLink])) {
    const i64 d = iw[r + linkrec::kRegion];
    if (d == 0) continue;
    i64 exact = 0;
    // A new name that abbreviates an existing one is refused: AUS cannot be added beside
    // AUSTENITE. Later questions look regions up by abbreviation, where AUS could then mean
    // either.
    if (nabbr(trim_blanks(name), trim_blanks(region_name(d, iw)), exact)) {
      st2err(1701, "dmner", "REGION ALREADY EXISTS ");
      return;
    }
    last = r;
  }
  std::string attach(kNameWidth, ' ');
  const std::string last_name = region_name(iw[last + linkrec::kRegion], iw);
  gparcd("ATTACH TO REGION NAMED ", line, pos, 1, attach, trim_blanks(last_name), filhlp);
  if (error_pending()) return;
  attach = upper_name(attach);
  // Accepting the default needs no search, as the loop above already left the link of the
  // rightmost region here. Another name is looked up by drfind, which sets the link.
  i64 a = last;
  i64 exact = 0;
  if (!nabbr(trim_blanks(attach), trim_blanks(last_name), exact)) {
    i64 definition = 0;
    drfind(a, definition, attach, cell_record, iw);
    if (error_pending()) return;
  }
  const i64 n = take(linkrec::kWords, iw);
  const i64 definition = take(regrec::kWords, iw);
  if (error_pending()) return;
  iw[n + linkrec::kEntered] = 1;
  // The new link always goes to the right of the chosen one, and its own successor is set first so
  // that the rest of the chain is not lost. Whether the new region lies left or right is settled
  // below by where the definitions are placed.
  iw[n + linkrec::kNext] = iw[a + linkrec::kNext];
  iw[a + linkrec::kNext] = n;
  storc(24, iw.at(definition + regrec::kName), name);
  // The neighbour's name has to be read now; for an attachment on the left, the chosen link will
  // hold the new region afterwards.
  const std::string neighbour(trim_blanks(region_name(iw[a + linkrec::kRegion], iw)));
  const std::string prompt = fixed_width(concat({"ATTACHED TO THE RIGHT OF ", neighbour}), 72);
  std::string yes(3, ' ');
  gparcd(trim_blanks(prompt), line, pos, 1, yes, "YES", filhlp);
  if (error_pending()) return;
  i64 holder = n;
  const bool right = yeschk(yes);
  if (right) {
    iw[n + linkrec::kRegion] = definition;
  } else {
    // To place X left of A, the definition of A moves to the new link and X takes the old one. The
    // link before it needs no change, and the data kept on the old link, such as its position, now
    // belongs to X.
    iw[n + linkrec::kRegion] = iw[a + linkrec::kRegion];
    iw[a + linkrec::kRegion] = definition;
    holder = a;
  }
  list_region_name(cell, holder, iw);
  if (!error_pending()) vok_insert_region_in_list(cell_record, name, neighbour, right, iw);
}

void dcipae(i64 record, i64 phase, i64 set, Ws iw, Ws rez) {
  if (record <= 0) return;
  // Phase and composition set must both agree, so a second set of the same phase may be entered.
  // The result is reported only as a pending error: dmnepr stops on it for an active phase, while
  // inactive_phase turns it into a warning.
  for (const i64 lap : chain<DiffusionRecord>(iw, iw[record + regrec::kFirstPhase])) {
    if (iw[lap + phrec::kPhase] != phase || iw[lap + phrec::kSet] != set) continue;
    std::string name(kNameWidth, ' ');
    gsphb(name, phase, rez);
    if (error_pending()) return;
    st2err(1710, "DCIPAE", concat({trim_blanks(name), " ALREADY ENTERED "}));
    return;
  }
}

void dmnegc(std::string& line, i64& pos, i64 lts, i64 cell_record, std::string& region, Ws rez,
            Ws rova3, Ws iw, Ws scratch, Ws work) {
  const std::vector<i64> regions = definitions(cell_record, iw);
  if (regions.empty()) {
    st2err(1234, "dmnegc", "NO REGION ENTERED");
    return;
  }
  // The default is the first region still without a grid, so repeated calls with default answers
  // work through the cell from the left. If all have grids, the region used last is offered.
  std::string def = region;
  for (const i64 d : regions) {
    if (iw[d + regrec::kGrid] == 0) {
      def = region_name(d, iw);
      break;
    }
  }
  const i64 d = ask_region(line, pos, def, cell_record, region, iw);
  if (d == 0) return;
  // The width is taken as text because dgnumv turns it into a number, with the thermodynamic
  // workspaces at hand.
  std::string answer(80, ' ');
  gparcd("WIDTH OF REGION ", line, pos, 1, answer, "1", filhlp);
  if (error_pending()) return;
  double width = 0.0;
  i64 at = 1;
  dgnumv(to_upper(trim_blanks(answer)), at, width, rova3, scratch, rez);
  if (error_pending()) return;
  // The work area: the coordinates in its first half, the reference
  // values in the second.
  const i64 capacity = work.size() > 0 ? work.size() / 2 : 0;
  double* v = reinterpret_cast<double*>(work.data());
  double* r = v + capacity;
  i64 n = 0;
  dinvct(line, pos, v, n, 0.0, width, true, true, r, capacity, iw);
  if (error_pending()) return;
  // dinvct returns a negative point count for an automatic grid: -50 sets the flag and means 50
  // points.
  iw[d + regrec::kAutomaticGrid] = n < 0 ? 1 : 0;
  n = std::abs(n);
  const i64 old_points = iw[d + regrec::kPoints];
  // A new grid with the same number of points reuses its record and keeps the phase data. With
  // another number, both the grid and the site fractions have the wrong size: going from 50 to 80
  // points releases 51 words here and takes 81 below.
  if (iw[d + regrec::kGrid] != 0 && old_points != n) {
    drels(iw[d + regrec::kGrid], old_points + 1, iw);
    iw[d + regrec::kGrid] = 0;
    for (const i64 lap : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
      // Lamellar phases keep their data when the grid changes.
      if (iw[lap + phrec::kType] == phrec::kLamellar) continue;
      delrec(iw[lap + phrec::kSites], siterec::kWords, 1, iw);
      const i64 array = iw[lap + phrec::kSiteFractions];
      // The length depends on the old point count and on a word inside the array itself, so it has
      // to be worked out before the release and before the point count is overwritten. With 3
      // values per point and 50 points it is 152 words.
      if (array > 0) drels(array, iw[array + yfarr::kPerPoint] * old_points + 2, iw);
      iw[lap + phrec::kSiteFractions] = 0;
    }
  }
  if (iw[d + regrec::kGrid] == 0) {
    iw[d + regrec::kGrid] = take(n + 1, iw);
    if (error_pending()) return;
  }
  iw[d + regrec::kPoints] = n;
  const i64 grid = iw[d + regrec::kGrid];
  // Coordinates occupy words 1 to n behind the record's index, which is why n + 1 words are taken.
  for (i64 k = 1; k <= n; ++k) storr(grid + k, iw, v[k - 1]);
  dupdgc(lts, iw);
  if (error_pending()) return;
  for (const i64 lap : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
    // Phases entered before the grid get their composition here. Those that already have site
    // data, or are not of fixed composition, are passed over.
    if (PhaseView(iw, lap)[phrec::kSites] != 0 || !dcipis(PhaseView(iw, lap)[phrec::kPhase], rez)) {
      continue;
    }
    if (error_pending()) return;
    if (!fixed_composition(line, pos, 1, "SITE_FRACTION", lap, cell_record, lts, region, iw, rez,
                           rova3, scratch, work)) {
      return;
    }
  }
}

namespace {

// The phase records of a list that hold the phase and composition set.
bool lists_phase(i64 first, i64 phase, i64 set, Ws iw) {
  for (const i64 lap : chain<DiffusionRecord>(iw, first)) {
    if (PhaseView(iw, lap)[phrec::kPhase] == phase && PhaseView(iw, lap)[phrec::kSet] == set) {
      return true;
    }
  }
  return false;
}

// A new phase record at the end of the list whose head is word `head`.
i64 append_phase(i64 head, i64 phase, i64 set, i64 kind, Ws iw) {
  // The index stands on the word to be filled, either the list head or the link word of the last
  // record. Adding at the end keeps the matrix phase, which dmnepr requires first, at the front of
  // the list.
  i64 link = head;
  while (iw[link] > 0) link = iw[link] + phrec::kNext;
  const i64 lap = take(phrec::kWords, iw);
  if (error_pending()) return 0;
  iw[link] = lap;
  const PhaseView p(iw, lap);
  p[phrec::kPhase] = phase;
  p[phrec::kSet] = set;
  p[phrec::kType] = kind;
  return lap;
}

// A lamellar region: the pearlite dialogue, then its two lamellar phases
// as the region's phase list.
void lamellar_region(std::string& line, i64& pos, i64 link, i64 d, Ws rez, Ws iw) {
  i64 record = 0;
  peaini(line, pos, record, link, 0, rez, iw);
  // Without a pearlite record there are no lamellar phases to list, so the region's phase list
  // stays untouched.
  if (error_pending() || record <= 0) return;
  const i64 head = d + regrec::kFirstPhase;
  for (const i64 word : {pearlite::kAlphaPhase, pearlite::kBetaPhase}) {
    if (append_phase(head, iw[record + word], 1, phrec::kLamellar, iw) == 0) return;
  }
}

// ENTER_PHASE_IN_REGION INACTIVE: a phase that may form at an interface.
void inactive_phase(std::string& line, i64& pos, i64 cell_record, std::string& region,
                    std::string& default_phase, Ws rez, Ws rova3, Ws iw) {
  std::string def = region;
  for (const i64 d : definitions(cell_record, iw)) {
    if (iw[d + regrec::kFirstPhase] != 0) {
      def = region_name(d, iw);
      break;
    }
  }
  std::string answer(kNameWidth, ' ');
  gparcd("ATTACH TO REGION NAMED ", line, pos, 1, answer, trim_blanks(def), filhlp);
  if (error_pending()) return;
  const std::string named = upper_name(answer);
  // The link before the match is kept as the left neighbour for the case that the phase attaches
  // on the left. It stays 0 when the named region is the first in the cell.
  i64 before = 0;
  i64 r = 0;
  for (const i64 l : chain<DiffusionRecord>(iw, iw[cell_record + cellrec::kFirstLink])) {
    const i64 d = iw[l + linkrec::kRegion];
    i64 exact = 0;
    if (d > 0 && nabbr(trim_blanks(named), trim_blanks(region_name(d, iw)), exact)) {
      r = l;
      break;
    }
    before = l;
  }
  if (r == 0) {
    st2err(1706, "dmnepr", " NO SUCH REGION ");
    return;
  }
  const std::string r_name(trim_blanks(region_name(iw[r + linkrec::kRegion], iw)));
  const std::string prompt =
      fixed_width(concat({"ATTACHED TO THE RIGHT OF ", trim_blanks(named)}), 72);
  std::string yes(3, ' ');
  gparcd(trim_blanks(prompt), line, pos, 1, yes, "YES", filhlp);
  if (error_pending()) return;
  const bool right = yeschk(yes);
  const i64 left_region = right ? r : before;
  // An interface is represented by the link on its right. For regions A and B, right of A and left
  // of B both select the link of B, with side -1 and 1. Right of the last region selects the
  // closing link, which can hold interface phases although it has no region.
  const i64 receiving = right ? iw[r + linkrec::kNext] : r;
  const i64 right_region = receiving;
  const i64 side = right ? -1 : 1;
  default_phase = fixed_width("NONE", default_phase.size());
  i64 phase = 0;
  i64 set = 0;
  std::string name(kNameWidth, ' ');
  dgtphn(line, pos, default_phase, phase, set, name, rez);
  if (error_pending()) return;
  if (receiving <= 0) {
    st2err(1706, "dmnepr", " NO SUCH REGION ");
    return;
  }
  if (lists_phase(iw[receiving + linkrec::kInterfacePhases], phase, set, iw)) {
    st2err(1702, "dmnepr",
           concat({fixed_width(rez_phase_name(phase, rez), kNameWidth), " ALREADY ENTERED"}));
    return;
  }
  // Both neighbours are checked for the same phase as an active one. At the outer edge of the cell
  // one side has no link or no definition and is skipped.
  for (const i64 l : {left_region, right_region}) {
    if (l <= 0 || iw[l + linkrec::kRegion] <= 0) continue;
    dcipae(iw[l + linkrec::kRegion], phase, set, iw, rez);
    i64 code = 0;
    if (sg1err(code)) {
      // The error is cleared because a phase already active next to the interface is allowed here;
      // left pending, it would end the dialogue at the next check.
      reserr();
      output_line("WARNING: ENABLE HOMOGENIZATION MODEL");
    }
  }
  i64 dependent = 0;
  std::string text(256, ' ');
  dgtdel(line, pos, phase, set, dependent, text, iw, rova3, rez);
  if (error_pending()) return;
  const i64 lap = append_phase(receiving + linkrec::kInterfacePhases, phase, set,
                               phrec::kMatrix, iw);
  if (lap == 0) return;
  // For an inactive phase this word holds the side, -1 or 1, and not the index of a site-fraction
  // array. Code that releases such arrays must not treat it as one; dmnegc walks just the region's
  // own phase list and does not meet these records.
  PhaseView(iw, lap)[phrec::kSiteFractions] = side;
  double force = 1e-5;
  gparrd(" REQUIRED DRIVING FORCE FOR PRECIPITATION: ", line, pos, force, 1e-5, filhlp);
  if (error_pending()) return;
  storr(lap + phrec::kDrivingForce, iw, force);
  dcrlci(lap, dependent, iw, rez);
  // load_varges fills the shared varges2 data that dcrlsr reads below, so it has to succeed first
  // and nothing may reload it in between. A set below 1 is loaded as set 1.
  if (error_pending() || !load_varges(phase, std::max<i64>(1, set), rez)) return;
  double sum = 0.0;
  std::array<double, kVargesSublattices> ratio{};
  dcrlsr(lap + phrec::kSites, 0, 0, sum, ratio.data(), varges2.w, dependent, iw, rez);
  if (error_pending()) return;
  storr(lap + phrec::kFirstSublatticeSites, iw, sum);
  debnd2(line, pos, lap, 0, iw, rova3, rez, static_cast<i64>(line.size()));
  if (error_pending()) return;
  // The name the run gives the region when the phase appears, so that the
  // list entry and that region are one.
  std::string formed;
  dcrnrn(cell_record, phase, set, formed, false, iw, rova3, rez);
  if (error_pending()) return;
  vok_insert_region_in_list(cell_record, formed, r_name, right, iw);
}

}  // namespace

void dmnepr(std::string& line, i64& pos, i64 lts, i64 cell_record, std::string& region,
            std::string& default_phase, Ws rez, Ws rova3, Ws iw, Ws scratch, Ws work) {
  if (iw[dws::kFirstTimeStep] == 0 || lts == 0) {
    st2err(1706, "dmnepr", "NO REGION");
    return;
  }
  std::string answer(kNameWidth, ' ');
  gparcd("ACTIVE OR INACTIVE PHASE ", line, pos, 1, answer, "ACTIVE", filhlp);
  if (error_pending()) return;
  static const std::array<std::string, 2> statuses = {fixed_width("ACTIVE", 8),
                                                      fixed_width("INACTIVE", 8)};
  // ncomp2 gives the position in the list, so 1 is ACTIVE and 2 is INACTIVE; another result means
  // no clear match and is refused.
  i64 last = 0;
  const i64 status = ncomp2(to_upper(trim_blanks(answer)), statuses.data(), 2, last);
  if (status != 1 && status != 2) {
    st1err(1722, "dmnepr", "NO SUCH STATUS OF PHASE");
    return;
  }
  if (status == 2) {
    inactive_phase(line, pos, cell_record, region, default_phase, rez, rova3, iw);
    return;
  }
  const std::vector<i64> regions = definitions(cell_record, iw);
  // The first region without a phase is offered, in the same way that dmnegc offers the first one
  // without a grid.
  std::string def = region;
  for (const i64 d : regions) {
    if (iw[d + regrec::kFirstPhase] == 0) {
      def = region_name(d, iw);
      break;
    }
  }
  i64 link = 0;
  const i64 d = ask_region(line, pos, def, cell_record, region, iw, &link);
  if (d == 0) return;
  gparcd("PHASE TYPE ", line, pos, 1, answer, "MATRIX", filhlp);
  if (error_pending()) return;
  // The position in this list is stored as the phase type and compared with the phrec constants,
  // so the order must not change.
  static const std::array<std::string, 4> kinds = {
      fixed_width("MATRIX", 10), fixed_width("LAMINAR", 10), fixed_width("SPHEROID", 10),
      fixed_width("2ND_MATRIX", 10)};
  const i64 kind = ncomp2(to_upper(trim_blanks(answer)), kinds.data(), 4, last);
  // No kind or several kinds: the simulation only knows kinds 1 to 4.
  if (kind < 1) {
    st2err(1722, "dmnepr", "NO SUCH PHASE TYPE");
    return;
  }
  // This branch leaves before the phase question, as the pearlite dialogue supplies both phases
  // itself.
  if (kind == phrec::kLamellar) {
    lamellar_region(line, pos, link, d, rez, iw);
    return;
  }
  // The first phase of a region must be a matrix phase, and the others are added behind it.
  if (iw[d + regrec::kFirstPhase] == 0 && kind != phrec::kMatrix) {
    st2err(1234, "dmnepr", "ENTER MATRIX PHASE FIRST");
    return;
  }
  default_phase = fixed_width("NONE", default_phase.size());
  i64 phase = 0;
  i64 set = 0;
  std::string name(kNameWidth, ' ');
  dgtphn(line, pos, default_phase, phase, set, name, rez);
  if (error_pending()) return;
  dcipae(d, phase, set, iw, rez);
  if (error_pending()) return;
  const i64 lap = append_phase(d + regrec::kFirstPhase, phase, set, kind, iw);
  if (lap == 0) return;
  const MainView main(iw, iw[dws::kMainRecord]);
  // The message and the change are skipped when the degree is already 1.
  if (kind == phrec::kSecondMatrix && double(main[mainrec::kImplicity]) != 1.0) {
    output_line(" SETTING DEGREE OF IMPLICITY WHEN INTEGRATING PDEs TO 1");
    main[mainrec::kImplicity] = 1.0;
    main[mainrec::kSecondMatrix] = 1;
  }
  // Spheroids return before the fixed-composition step, so no composition record is created for
  // them here.
  if (kind == phrec::kSpheroid) {
    iw[dws::kModelSelection] = 1;
    output_line("INFO: EQUILIBRIUM COMPOSITION AND FRACTION OF SPHEROID PHASES USED AS DEFAULT");
    return;
  }
  // This is the counterpart of the last loop in dmnegc: without a grid there are no points to hold
  // a composition, and the record is made when the grid is entered.
  if (iw[d + regrec::kGrid] != 0 && dcipis(phase, rez)) {
    fixed_composition(line, pos, 0, "MOLE_FRACTION", lap, cell_record, lts, region, iw, rez, rova3,
                      scratch, work);
  }
}

void dmnsfi(std::string& line, i64& pos, i64 lts, i64 cell_record, Ws iw) {
  // The interface sits on the cell's first region record; a cell without
  // a region has none to move.
  const i64 first = lts > 0 && cell_record > 0 ? iw[cell_record + cellrec::kFirstLink] : 0;
  // The index is tested before it is used, and a first link without a region is refused in the
  // same way as a missing one.
  if (first <= 0 || iw[first + linkrec::kRegion] <= 0) {
    st2err(1711, "dmsfi", "NO INTERFACE DEFINED ");
    return;
  }
  double position = 0.0;
  // The present position is the default, so accepting it leaves the interface where it is.
  gparrd("COORDINATE FOR FIRST INTERFACE", line, pos, position,
         loadr(first + linkrec::kPosition, iw), filhlp);
  if (error_pending()) return;
  storr(first + linkrec::kPosition, iw, position);
  // Data derived from the interface position has to follow the move; dmnegc makes the same call
  // after changing a grid.
  dupdgc(lts, iw);
}

}  // namespace vn
