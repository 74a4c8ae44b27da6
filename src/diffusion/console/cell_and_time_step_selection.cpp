#include "diffusion/console/cell_and_time_step_selection.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "diffusion/console/time_step_listing.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/species_mobility.hpp"
#include "diffusion/data/time_functions.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/store_entry_check.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "plot/diffusion_store_file.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/save_file_entries.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn {

namespace {

// The time of a selected time step in 18 characters: fixed with 9
// decimals, or in E format when that does not fit (a time of 1E19 s).
std::string selected_time_text(double t) {
  std::string text = fmt_f(t, 18, 9);
  if (text.find('*') != std::string::npos) text = fmt_e(t, 18, 9);
  return text;
}

constexpr i64 kStoreList = 3;
constexpr std::size_t kCellAnswer = 8;
constexpr std::size_t kTimeStepAnswer = 32;
// More "#?" listings in a row than anyone asks for.
constexpr int kMostListings = 1000;
// More entries than any store file holds: the walk's bound.
constexpr i64 kMostEntries = 1'000'000;

enum class CellChoice { number, next, previous, first, last, current, none };

CellChoice cell_choice(const std::string& answer, i64& number) {
  const std::string text = to_upper(trim_blanks(answer));
  if (text.empty()) return CellChoice::current;
  if (text.find_first_not_of("+-0123456789") == std::string::npos) {
    i64 pos = 1;
    getint(text, pos, number);
    if (!error_pending()) return CellChoice::number;
    reserr();
    return CellChoice::none;
  }
  const std::pair<std::string_view, CellChoice> words[] = {
      {"NEXT", CellChoice::next},   {"PREVIOUS", CellChoice::previous},
      {"FIRST", CellChoice::first}, {"LAST", CellChoice::last},
      {"CURRENT", CellChoice::current}};
  for (const auto& [word, choice] : words) {
    if (word.starts_with(text)) return choice;
  }
  return CellChoice::none;
}

void select_cell(bool console, std::string& line, i64& pos, i64 time_step, i64& cell_record,
                 i64& cell, Ws iw) {
  const std::string_view label = console ? "DSELCL" : "DSELCP";
  if (iw[dws::kFirstTimeStep] == 0 || time_step <= 0) {
    st2err(1234, label, console ? "ENTER DATA IN FIRST CELL FIRST" : "NO DATA");
    return;
  }
  if (cell_record <= 0 || iw[cell_record + cellrec::kFirstLink] == 0) {
    st2err(1234, label, console ? "ENTER DATA IN CURRENT CELL FIRST" : "NO DATA");
    return;
  }
  std::string answer(kCellAnswer, ' ');
  // The current cell is offered as the default, so that an empty answer
  // keeps it, as the other questions keep their present values.
  gparcd("Number ", line, pos, 1, answer, cell > 0 ? std::to_string(cell) : "NEXT", filhlp);
  if (error_pending()) return;
  i64 number = 0;
  const CellChoice choice = cell_choice(answer, number);
  const i64 first = iw[time_step + tsrec::kFirstCell];
  switch (choice) {
    case CellChoice::none:
      st2err(1234, "DSELCL", "NO SUCH CELL");
      return;
    case CellChoice::number: {
      i64 found = 0;
      for (const i64 c : chain<DiffusionRecord>(iw, first)) {
        if (iw[c + cellrec::kNumber] == number) {
          found = c;
          break;
        }
      }
      if (found == 0) {
        found = first;
        st1err(1234, "DSELCL", "NO SUCH CELL");
        reserr();
      }
      cell_record = found;
      break;
    }
    case CellChoice::next:
      if (iw[cell_record + cellrec::kNext] == 0) {
        st2err(1234, "DSELCP", "NO MORE CELLS");
        return;
      }
      cell_record = iw[cell_record + cellrec::kNext];
      break;
    case CellChoice::previous: {
      if (iw[cell_record + cellrec::kNumber] == 1) {
        st1err(1234, "DSELCL", "NO SUCH CELL");
        return;
      }
      for (const i64 c : chain<DiffusionRecord>(iw, first)) {
        if (iw[c + cellrec::kNext] == cell_record) {
          cell_record = c;
          break;
        }
      }
      break;
    }
    case CellChoice::first:
      cell_record = first;
      break;
    case CellChoice::last:
      for (const i64 c : chain<DiffusionRecord>(iw, first)) cell_record = c;
      break;
    case CellChoice::current:
      break;
  }
  cell = iw[cell_record + cellrec::kNumber];
  const i64 main = iw[dws::kMainRecord];
  if (main > 0) iw[main + mainrec::kCellSelected] = cell;
  output_line(concat({" CELL ", fmt_i(cell, 3), " SELECTED "}));
}

// What SELECT_TIMESTEP looks for.
struct Wanted {
  bool last = false;
  i64 number = 0;  // above 0: the n-th stored step
  double time = 0.0;
};

// A stored time step by the entry (counted from the first entry of the
// list, marked ones included) and its place in that entry's chain.
struct StoredPlace {
  i64 entry = 0;
  i64 step = 0;
  double time = 0.0;
};

bool read_entry(i64 unit, i64& mode, i64& flag, i64 capacity, std::vector<i64>& copy) {
  i64 used = 0;
  const bool read = read_entry_in_use(unit, kStoreList, mode, flag, capacity, copy, used);
  if (read && !diffusion_store_entry_fits(Ws(copy.data()), static_cast<i64>(copy.size()))) {
    st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
    return false;
  }
  return read && !error_pending();
}

// Walks the store file and finds the place of the wanted step; false with
// the error set when the file cannot be read, false without one when no
// step matches.
bool find_place(const Wanted& wanted, i64 unit, i64 capacity, StoredPlace& place) {
  std::vector<i64> copy;
  bool have_earlier = false;
  StoredPlace earlier;
  StoredPlace last;
  bool any = false;
  i64 count = 0;
  i64 mode = 0;
  for (i64 entry = 1; entry <= kMostEntries; ++entry) {
    i64 flag = 0;
    if (!read_entry(unit, mode, flag, capacity, copy)) break;
    if (flag != 0) continue;
    const Ws w(copy.data());
    i64 step = 0;
    for (const i64 ts : chain<DiffusionRecord>(w, w[dws::kFirstTimeStep])) {
      ++count;
      ++step;
      const StoredPlace here{entry, step, loadr(ts + tsrec::kTime, w)};
      any = true;
      last = here;
      if (wanted.last) continue;
      if (wanted.number > 0) {
        if (count == wanted.number) {
          place = here;
          return true;
        }
        continue;
      }
      if (here.time == wanted.time) {
        place = here;
        return true;
      }
      if (here.time > wanted.time) {
        // The nearer of this step and the one visited before it, the
        // earlier at a tie; the earlier one may lie in an entry read
        // before, which is found again by its entry and place.
        if (!have_earlier || earlier.time >= wanted.time) {
          place = here;
        } else {
          place = here.time - wanted.time < wanted.time - earlier.time ? here : earlier;
        }
        return true;
      }
      earlier = here;
      have_earlier = true;
    }
  }
  if (error_pending()) return false;
  if (wanted.last && any) {
    place = last;
    return true;
  }
  return false;
}

void delete_other_time_steps(i64 selected, Ws iw, Ws rez) {
  for (const i64 ts : chain_for_release<TimeStepRecord>(iw, iw[dws::kFirstTimeStep])) {
    if (ts == selected) continue;
    delets(ts, iw, rez);
    if (error_pending()) return;
  }
  iw[dws::kFirstTimeStep] = selected;
  iw[selected + tsrec::kNext] = 0;
}

constexpr double kNoSide = 1.0 / 1.0e-36;
constexpr i64 kMostConstituents = 80;
constexpr i64 kMostSublattices = 10;

// The smallest 0.5*dx^2/D* over the species of the phase record at grid
// point `point`, its site fractions put into the REZ phase first; species
// that are the vacancy or alone on their sublattice are left out, as are
// those whose diffusivity cannot be had. D* is the species' tracer
// diffusivity in the phase, not weighted by its fraction on the
// sublattice.
double side_value(i64 lap, i64 point, double dx, Ws iw, Ws rez, Ws rova3) {
  double best = kNoSide;
  const i64 iph = iw[lap + phrec::kPhase];
  i64 set = std::max<i64>(iw[lap + phrec::kSet], 1);
  std::array<double, kMostConstituents> y{};
  i64 k = 0;
  for (const i64 c : chain<SiteRecord>(iw, iw[lap + phrec::kSites])) {
    if (k >= kMostConstituents) break;
    const i64 at = iw[c + siterec::kValueIndex];
    if (at <= 0) return best;
    y[static_cast<std::size_t>(k)] = loadr(at + point - 1, iw);
    ++k;
  }
  gspyf(iph, set, y.data(), rez);
  if (error_pending()) {
    reserr();
    return best;
  }
  i64 nsub = 0;
  std::array<i64, kMostSublattices> counts{};
  std::array<i64, kMostConstituents> species{};
  std::array<double, kMostConstituents> fractions{};
  std::array<double, kMostSublattices> sites{}, sums{};
  gsphs(iph, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(), sums.data(), rez);
  if (error_pending()) {
    reserr();
    return best;
  }
  i64 first = 0;
  for (i64 s = 1; s <= std::min(nsub, kMostSublattices); ++s) {
    const i64 n = counts[static_cast<std::size_t>(s - 1)];
    for (i64 j = 0; j < n && n > 1 && first + j < kMostConstituents; ++j) {
      const i64 isp = species[static_cast<std::size_t>(first + j)];
      if (dcisva(isp, rez)) continue;
      std::array<i64, indy::kWords> index{};
      index[indy::kPhase - 1] = iph;
      index[indy::kSpecies - 1] = isp;
      index[indy::kSet - 1] = set;
      double d = 0.0;
      dtracd(d, index.data(), rova3, rez);
      if (error_pending() || !(d > 0.0)) {
        reserr();
        continue;
      }
      best = std::min(best, 0.5 * dx * dx / d);
    }
    first += n;
  }
  return best;
}

}  // namespace

void dgtrst(double& span, i64 time_step, double* x, Ws iw, Ws rez, Ws rova3) {
  span = kMissingReal;
  if (time_step <= 0) return;
  // The temperature and pressure of the step's time go to REZ before the
  // first diffusivity is asked for.
  bool tp_set = false;
  const auto set_tp = [&] {
    if (tp_set) return;
    tp_set = true;
    const double t = loadr(time_step + tsrec::kTime, iw);
    i64 ierr = 0;
    double tp[2] = {dctemp(t, 0.0, ierr, iw), 0.0};
    tp[1] = dcpres(t, ierr, iw);
    reserr();
    puttp(tp, rez);
    reserr();
  };
  double largest = 0.0;
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[time_step + tsrec::kFirstCell])) {
    const i64 first_region = iw[cell + cellrec::kFirstLink];
    for (const i64 r : chain<DiffusionRecord>(iw, first_region)) {
      const i64 def = iw[r + linkrec::kRegion];
      if (def <= 0) break;
      const i64 n = iw[def + regrec::kPoints];
      const i64 lap = iw[def + regrec::kFirstPhase];
      if (n < 3 || lap <= 0) continue;
      for (i64 i = 1; i <= n; ++i) x[i - 1] = loadr(iw[def + regrec::kGrid] + i, iw);
      const i64 next = iw[r + linkrec::kNext];
      const bool inner_lower = r != first_region;
      const bool inner_upper = next > 0 && iw[next + linkrec::kRegion] > 0;
      if (!inner_lower && !inner_upper) continue;
      set_tp();
      const i64 iph = iw[lap + phrec::kPhase];
      const i64 model = igpmod(iph, rez);
      if (error_pending()) {
        reserr();
        continue;
      }
      if (model < 0 || model == mobtype::kNone) continue;
      double lower = 0.0, upper = 0.0;
      if (inner_lower) lower = side_value(lap, 2, x[1], iw, rez, rova3);
      if (inner_upper) {
        upper = side_value(lap, n - 1, x[n - 1] - x[n - 2], iw, rez, rova3);
      }
      largest = std::max(largest, std::max(lower, upper));
    }
  }
  const i64 main = iw[dws::kMainRecord];
  span = std::max(largest, 10.0 * loadr(main + mainrec::kSmallestTimestep, iw));
  span = std::min(span, loadr(main + mainrec::kMaxTimestep, iw));
}

void dselcl(std::string& line, i64& pos, i64 time_step, i64& cell_record, i64& cell,
            Ws diffusion) {
  select_cell(true, line, pos, time_step, cell_record, cell, diffusion);
}

void dselcp(std::string& line, i64& pos, i64 time_step, i64& cell_record, i64& cell,
            Ws diffusion) {
  select_cell(false, line, pos, time_step, cell_record, cell, diffusion);
}

void dselts(std::string& line, i64& pos, Ws diffusion, Ws rez) {
  std::string answer(kTimeStepAnswer, ' ');
  for (int listings = 0;; ++listings) {
    gparc("TIMESTEP ", line, pos, 1, answer, "LAST", filhlp);
    if (error_pending()) return;
    if (!std::string_view(trim_blanks(answer)).starts_with("#?") || listings >= kMostListings)
      break;
    dlstt1(diffusion);
    if (error_pending()) return;
  }
  const std::string text = to_upper(trim_blanks(answer));
  Wanted wanted;
  if (text.starts_with("LAST")) {
    wanted.last = true;
  } else if (text.starts_with("FIRST")) {
    wanted.number = 1;
  } else if (const std::size_t hash = text.find('#'); hash != std::string::npos) {
    i64 at = static_cast<i64>(hash) + 2;
    getint(text, at, wanted.number);
    if (error_pending() || wanted.number < 1) {
      reserr();
      st2err(1234, "DSELTS", " NO SUCH TIMESTEP ");
      return;
    }
  } else {
    i64 at = 1;
    getrel(text, at, wanted.time);
    if (error_pending()) return;
  }

  const i64 unit = vokfil.unit;
  unit_close(unit);
  fsopen(unit, trim_blanks(vokfil.store_file), kStoreFileType);
  if (error_pending()) {
    unit_close(unit);
    return;
  }
  vokfil.read_position = 0;
  const i64 held = diffusion[freelist::kWorkspaceSize];
  const i64 capacity = held > 0 ? held : dws::kWords;
  StoredPlace place;
  const bool found = find_place(wanted, unit, capacity, place);
  if (!found) {
    unit_close(unit);
    if (!error_pending()) st2err(1234, "DSELTS", " NO SUCH TIMESTEP ");
    return;
  }
  // The entry that holds the step is read once more (the walk may have
  // gone past it) and checked before it replaces the live workspace.
  std::vector<i64> copy;
  i64 mode = 0;
  for (i64 entry = 1; entry <= place.entry; ++entry) {
    i64 flag = 0;
    if (!read_entry(unit, mode, flag, capacity, copy)) {
      unit_close(unit);
      if (!error_pending()) st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
      return;
    }
  }
  unit_close(unit);
  vokfil.read_position = 1;
  const Ws w(copy.data());
  i64 selected = w[dws::kFirstTimeStep];
  for (i64 k = 2; k <= place.step && selected > 0; ++k) selected = w[selected + tsrec::kNext];
  const i64 main_copy = w[dws::kMainRecord];
  if (selected <= 0 || main_copy <= 0) {
    st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
    return;
  }
  const i64 main = diffusion[dws::kMainRecord];
  const i64 quiet = main > 0 ? diffusion[main + mainrec::kQuiet] : 0;
  std::copy(copy.begin(), copy.end(), diffusion.at(1));
  std::fill(diffusion.at(static_cast<i64>(copy.size()) + 1), diffusion.at(capacity + 1), 0);
  diffusion[freelist::kWorkspaceSize] = capacity;
  diffusion[main_copy + mainrec::kQuiet] = quiet;
  diffusion[main_copy + mainrec::kCurrentTimeStep] = selected;
  diffusion[main_copy + mainrec::kPreviousTimeStep] = 0;
  if (quiet == 0) {
    output_line("");
    output_line(
        concat({" TIMESTEP AT ", selected_time_text(loadr(selected + tsrec::kTime, diffusion)),
                " SELECTED "}));
    output_line("");
  }
  std::string yes(kTimeStepAnswer, ' ');
  gparc("DELETE ALL OTHER TIMESTEPS IN WORKSPACE", line, pos, 1, yes, "YES", filhlp);
  if (error_pending()) return;
  if (to_upper(trim_blanks(yes)).starts_with("Y")) delete_other_time_steps(selected, diffusion, rez);
}

}  // namespace vn
