#include "diffusion/console/cell_definition.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "diffusion/classic/timestep_copy.hpp"
#include "diffusion/console/grid_types.hpp"
#include "diffusion/console/inactive_regions.hpp"
#include "diffusion/console/number_or_symbol.hpp"
#include "diffusion/console/phase_name_lookup.hpp"
#include "diffusion/data/data.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameWidth = 24;

std::string upper_name(const std::string& answer) {
  return fixed_width(to_upper(trim_blanks(answer)), kNameWidth);
}

i64 take(i64 words, Ws iw) {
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
               std::string& region, Ws iw) {
  std::string answer(kNameWidth, ' ');
  gparcd("REGION NAME :", line, pos, 1, answer, trim_blanks(def), filhlp);
  if (error_pending()) return 0;
  std::string name = upper_name(answer);
  i64 chain = 0;
  i64 definition = 0;
  drfind(chain, definition, name, cell_record, iw);
  if (error_pending()) return 0;
  region = fixed_width(name, region.size());
  return definition;
}

// The chain's region definitions from the left.
std::vector<i64> definitions(i64 cell_record, Ws iw) {
  std::vector<i64> out;
  if (cell_record <= 0) return out;
  for (const i64 r : chain<DiffusionRecord>(iw, iw[cell_record + cellrec::kFirstLink])) {
    if (iw[r + linkrec::kRegion] != 0) out.push_back(iw[r + linkrec::kRegion]);
  }
  return out;
}

// A region name is pasted into later command lines (ENTER_COMPOSITIONS
// and the like): it must stand for one item there.
bool is_plain_region_name(std::string_view name) {
  if (name.empty() || name.front() == '@') return false;
  return name.find_first_of(";!, ") == std::string_view::npos;
}

// The workspace list of region names holds each region of a cell once:
// built from the cells when it is empty, which takes the new region
// along, and otherwise given the new one.
void list_region_name(i64 cell, i64 link, Ws iw) {
  if (iw[dws::kRegionNames] == 0) dclorn(iw);
  const i64 d = iw[link + linkrec::kRegion];
  const std::string name = RegionView(iw, d).text(regrec::kName);
  for (const i64 e : chain<RegionNameEntry>(iw, iw[dws::kRegionNames])) {
    const RegionNameView entry(iw, e);
    if (entry[regionname::kCell] == cell && entry.text(regionname::kName) == name) return;
  }
  dalorn(cell, link, iw);
}

}  // namespace

void dmner(std::string& line, i64& pos, i64& lts, i64& cell_record, i64 cell, std::string& region,
           Ws iw, Ws, Ws, Ws) {
  std::string answer(kNameWidth, ' ');
  gparc("REGION NAME :", line, pos, 1, answer, "NONE", filhlp);
  if (error_pending()) return;
  const std::string name = upper_name(answer);
  if (name.starts_with("FIRST") || name.starts_with("LAST") ||
      !is_plain_region_name(trim_blanks(to_upper(trim_blanks(answer))))) {
    st2err(1700, "dmner", "ILLEGAL REGION NAME");
    return;
  }
  region = fixed_width(name, region.size());
  const i64 main = iw[dws::kMainRecord];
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
    vok_insert_region_in_list(cell_record, name, "", false, iw);
    return;
  }
  i64 last = 0;
  for (const i64 r : chain<DiffusionRecord>(iw, iw[cell_record + cellrec::kFirstLink])) {
    const i64 d = iw[r + linkrec::kRegion];
    if (d == 0) continue;
    i64 exact = 0;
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
  iw[n + linkrec::kNext] = iw[a + linkrec::kNext];
  iw[a + linkrec::kNext] = n;
  storc(24, iw.at(definition + regrec::kName), name);
  const std::string neighbour(trim_blanks(region_name(iw[a + linkrec::kRegion], iw)));
  const std::string prompt = fixed_width("ATTACHED TO THE RIGHT OF " + neighbour, 72);
  std::string yes(3, ' ');
  gparcd(trim_blanks(prompt), line, pos, 1, yes, "YES", filhlp);
  if (error_pending()) return;
  i64 holder = n;
  if (yeschk(yes)) {
    iw[n + linkrec::kRegion] = definition;
  } else {
    iw[n + linkrec::kRegion] = iw[a + linkrec::kRegion];
    iw[a + linkrec::kRegion] = definition;
    holder = a;
  }
  list_region_name(cell, holder, iw);
  vok_insert_region_in_list(cell_record, name, neighbour, yeschk(yes), iw);
}

void dcipae(i64 record, i64 phase, i64 set, Ws iw, Ws rez) {
  if (record <= 0) return;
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
  std::string def = region;
  for (const i64 d : regions) {
    if (iw[d + regrec::kGrid] == 0) {
      def = region_name(d, iw);
      break;
    }
  }
  const i64 d = ask_region(line, pos, def, cell_record, region, iw);
  if (d == 0) return;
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
  iw[d + regrec::kAutomaticGrid] = n < 0 ? 1 : 0;
  n = std::abs(n);
  const i64 old_points = iw[d + regrec::kPoints];
  if (iw[d + regrec::kGrid] != 0 && old_points != n) {
    drels(iw[d + regrec::kGrid], old_points + 1, iw);
    iw[d + regrec::kGrid] = 0;
    for (const i64 lap : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
      if (iw[lap + phrec::kType] == phrec::kLamellar) continue;
      delrec(iw[lap + phrec::kSites], siterec::kWords, 1, iw);
      const i64 array = iw[lap + phrec::kSiteFractions];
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
  for (i64 k = 1; k <= n; ++k) storr(grid + k, iw, v[k - 1]);
  dupdgc(lts, iw);
}

void dmnepr(std::string& line, i64& pos, i64 lts, i64 cell_record, std::string& region,
            std::string& default_phase, Ws rez, Ws, Ws iw, Ws, Ws) {
  if (iw[dws::kFirstTimeStep] == 0 || lts == 0) {
    st2err(1706, "dmnepr", "NO REGION");
    return;
  }
  std::string answer(kNameWidth, ' ');
  gparcd("ACTIVE OR INACTIVE PHASE ", line, pos, 1, answer, "ACTIVE", filhlp);
  if (error_pending()) return;
  static const std::array<std::string, 2> statuses = {fixed_width("ACTIVE", 8),
                                                      fixed_width("INACTIVE", 8)};
  i64 last = 0;
  const i64 status = ncomp2(to_upper(trim_blanks(answer)), statuses.data(), 2, last);
  if (status != 1 && status != 2) {
    st1err(1722, "dmnepr", "NO SUCH STATUS OF PHASE");
    return;
  }
  if (status == 2) {
    st2err(1234, "dmnepr", "INACTIVE PHASES NOT AVAILABLE");
    return;
  }
  const std::vector<i64> regions = definitions(cell_record, iw);
  std::string def = region;
  for (const i64 d : regions) {
    if (iw[d + regrec::kFirstPhase] == 0) {
      def = region_name(d, iw);
      break;
    }
  }
  const i64 d = ask_region(line, pos, def, cell_record, region, iw);
  if (d == 0) return;
  gparcd("PHASE TYPE ", line, pos, 1, answer, "MATRIX", filhlp);
  if (error_pending()) return;
  static const std::array<std::string, 4> kinds = {
      fixed_width("MATRIX", 10), fixed_width("LAMINAR", 10), fixed_width("SPHEROID", 10),
      fixed_width("2ND_MATRIX", 10)};
  const i64 kind = ncomp2(to_upper(trim_blanks(answer)), kinds.data(), 4, last);
  // No kind or several kinds: the simulation only knows kinds 1 to 4.
  if (kind < 1) {
    st2err(1722, "dmnepr", "NO SUCH PHASE TYPE");
    return;
  }
  if (kind != phrec::kMatrix && kind != phrec::kSpheroid) {
    st2err(1234, "dmnepr", "PHASE TYPE NOT AVAILABLE");
    return;
  }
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
  i64 link = d + regrec::kFirstPhase;
  while (iw[link] > 0) link = iw[link] + 1;
  const i64 lap = take(phrec::kWords, iw);
  if (error_pending()) return;
  iw[link] = lap;
  iw[lap + phrec::kPhase] = phase;
  iw[lap + phrec::kSet] = set;
  iw[lap + phrec::kType] = kind;
  if (kind == phrec::kSpheroid) {
    iw[dws::kModelSelection] = 1;
    output_line("INFO: EQUILIBRIUM COMPOSITION AND FRACTION OF SPHEROID PHASES USED AS DEFAULT");
  }
}

void dmnsfi(std::string& line, i64& pos, i64 lts, i64 cell_record, Ws iw) {
  // The interface sits on the cell's first region record; a cell without
  // a region has none to move.
  const i64 first = lts > 0 && cell_record > 0 ? iw[cell_record + cellrec::kFirstLink] : 0;
  if (first <= 0 || iw[first + linkrec::kRegion] <= 0) {
    st2err(1711, "dmsfi", "NO INTERFACE DEFINED ");
    return;
  }
  double position = 0.0;
  gparrd("COORDINATE FOR FIRST INTERFACE", line, pos, position,
         loadr(first + linkrec::kPosition, iw), filhlp);
  if (error_pending()) return;
  storr(first + linkrec::kPosition, iw, position);
  dupdgc(lts, iw);
}

}  // namespace vn
