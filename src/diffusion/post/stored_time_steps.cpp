/*
 * Finds the stored records that belong to a time, a region name or number, or a distance. A time
 * gives one step or a pair of steps with a weight; within a step, the region lookups start from
 * igtpfi, which picks the cell whose number is in the shared pstcel, so that number must be set
 * beforehand. A distance then gives two grid points and a weight. Weights belong to the earlier
 * step or the lower point. Failures are raised as errors, and the lookups test for a pending error
 * after each stage, so one left over from before also stops them.
 */
#include "diffusion/post/stored_time_steps.hpp"

#include <algorithm>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/region_names.hpp"
#include "diffusion/post/stored_records.hpp"
#include "post/diffusion_outside_services.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Relative to the time of the first step; it only widens the lower limit of the accepted times.
constexpr double kTimeTolerance = 1e-14;
// An absolute length, added at the upper end of a region.
constexpr double kWidthTolerance = 1e-10;
// A factor on the wanted distance: a grid point short of it by no more than one part in 1e10
// counts as having reached it.
constexpr double kPointTolerance = 0.9999999999;

// Looks the cell up by number in the given step, since each step has its own cell records.
// pstcel.cell_record follows the result and is reset to 0 when nothing is found, so it never keeps
// a record of another step.
i64 current_cell(i64 time_step, Ws iw) {
  if (time_step > 0) {
    const RecordView<StoredTimeStep> ts(iw, time_step);
    for (const i64 c : chain<StoredCell>(iw, ts[sts::kFirstCell])) {
      if (RecordView<StoredCell>(iw, c)[scell::kNumber] == pstcel.cell) {
        pstcel.cell_record = c;
        return c;
      }
    }
  }
  pstcel.cell_record = 0;
  return 0;
}

double time_of(i64 ts, Ws iw) { return RecordView<StoredTimeStep>(iw, ts)[sts::kTime]; }

// The grid interval around d' among the coordinates of a region definition.
void grid_interval(Ws iw, i64 definition, double d, i64& a, i64& b, double& w,
                   std::string_view routine) {
  const RecordView<StoredRegionDefinition> def(iw, definition);
  const i64 n = def[sdef::kPoints];
  const i64 grid = def[sdef::kGrid];
  double previous = 0.0;
  for (i64 i = 1; i <= n; ++i) {
    const double x = loadr(grid + i, iw);
    // Takes the first point at or beyond d, which relies on coordinates that increase with the
    // index. The factor lets a last point that rounding left just below d still be found.
    if (x >= kPointTolerance * d) {
      if (x == d) {
        a = b = i;
        w = 1.0;
      } else {
        a = i - 1;
        b = i;
        // w is the share of point a. With points at 0, 2 and 4 and d = 3.5, a = 2, b = 3 and w =
        // (4 - 3.5) / (4 - 2) = 0.25. The clamp handles a point accepted just below d: the
        // quotient is negative there, and w = 0 takes b alone.
        w = x == previous ? 1.0 : std::clamp((x - d) / (x - previous), 0.0, 1.0);
      }
      return;
    }
    previous = x;
  }
  st2err(1002, routine, "NO SUCH GRIDPOINT");
}

std::string region_name_of(Ws iw, i64 region) {
  const i64 def = RecordView<StoredRegion>(iw, region)[sreg::kDefinition];
  return std::string(trim_blanks(RecordView<StoredRegionDefinition>(iw, def).text(sdef::kName)));
}

// The last region of the cell, the one before the closing record.
i64 last_region(Ws iw, i64 first) {
  // Starts from the first record, so a chain that holds only the closing record returns that
  // record; callers must check its definition before using it.
  i64 last = first;
  for (const i64 r : chain<StoredRegion>(iw, first)) {
    if (RecordView<StoredRegion>(iw, r)[sreg::kDefinition] <= 0) break;
    last = r;
  }
  return last;
}

// A region's name with its cell, in its table form.
bool table_name(Ws iw, i64 region, std::string& name, i64& index) {
  // The cell number is part of the key, so regions of the same name in different cells stay apart:
  // REG in cell 2 is looked up as REG#2, padded to 80 characters.
  name = fixed_width(concat({region_name_of(iw, region), "#", fmt_i(pstcel.cell, 0)}), 80);
  return rprsnt(name, index);
}

}  // namespace

std::string stored_region_name(i64 region, Ws diffusion) { return region_name_of(diffusion, region); }

i64 region_table_index(i64 region, Ws diffusion) {
  std::string name;
  i64 index = 0;
  if (error_pending() || region <= 0) return 0;
  return table_name(diffusion, region, name, index) ? index : 0;
}

i64 igtpfi(i64 time_step, Ws diffusion) {
  const i64 c = current_cell(time_step, diffusion);
  if (c == 0) {
    st2err(1000, "IGTPFI", "FATAL ERROR IN IGTPFI. NO SUCH CELL");
    return 0;
  }
  return RecordView<StoredCell>(diffusion, c)[scell::kFirstRegion];
}

i64 igtnoi(i64 time_step, Ws diffusion) {
  const i64 c = current_cell(time_step, diffusion);
  if (c == 0) {
    st2err(1000, "IGTNOI", "FATAL ERROR IN IGTNOI. NO SUCH CELL");
    return 0;
  }
  // The closing record is counted too, so a cell with two regions gives 3.
  return chain<StoredRegion>(diffusion, RecordView<StoredCell>(diffusion, c)[scell::kFirstRegion])
      .count();
}

void getrtt(i64& flag, double t, i64& earlier, i64& later, double& w, Ws diffusion) {
  flag = 0;
  const i64 main = diffusion[dws::kMainRecord];
  const i64 first = diffusion[dws::kFirstTimeStep];
  // Set before the checks, so the first step is the current one if the time is refused.
  diffusion[main + mainrec::kCurrentTimeStep] = first;
  if (first <= 0) {
    st2err(1000, "GETRTT", "FATAL ERROR: TIME < FIRST TIMESTEP");
    return;
  }
  const double t1 = time_of(first, diffusion);
  if (t1 > t + kTimeTolerance * t1) {
    st2err(1000, "GETRTT", "FATAL ERROR: TIME < FIRST TIMESTEP");
    return;
  }
  i64 before = 0;
  i64 step = first;
  // Stops at the first step whose time is not below t, with before one step behind it; a time that
  // equals a stored one therefore selects that step itself.
  while (step > 0 && t > time_of(step, diffusion)) {
    before = step;
    step = RecordView<StoredTimeStep>(diffusion, step).next();
  }
  if (step <= 0) {
    // The time lies after the last step: no error is raised, the last step becomes current, and
    // earlier, later and w are left unset, so the caller must test the flag before using them.
    flag = -2;
    diffusion[main + mainrec::kCurrentTimeStep] = before;
    return;
  }
  const double tb = time_of(step, diffusion);
  if (t < tb && before > 0) {
    const double ta = time_of(before, diffusion);
    earlier = before;
    later = step;
    // w is the share of the earlier step: for steps at 10 and 20 and t = 12.5 it is 7.5 / 10 =
    // 0.75.
    w = std::clamp((tb - t) / (tb - ta), 0.0, 1.0);
  } else {
    // t equals the step's time, or lies within the tolerance before the
    // first step.
    earlier = later = step;
    w = 1.0;
  }
  diffusion[main + mainrec::kCurrentTimeStep] = step;
}

void getrir(std::string_view text, i64 time_step, i64& region, Ws diffusion) {
  region = 0;
  const std::string wanted = to_upper(trim_blanks(text));
  const i64 first = igtpfi(time_step, diffusion);
  if (error_pending()) return;
  for (const i64 r : chain<StoredRegion>(diffusion, first)) {
    if (RecordView<StoredRegion>(diffusion, r)[sreg::kDefinition] <= 0) break;
    // The region's own name with its cell names exactly one entry.
    std::string name;
    i64 index = 0;
    if (!table_name(diffusion, r, name, index)) break;
    // A part of the name is enough, and the first match from the lower end wins, so a short text
    // can select another region than the one meant. A blank text would be found in every name and
    // is therefore excluded.
    if (!wanted.empty() && name.find(wanted) != std::string::npos) {
      region = r;
      return;
    }
  }
  st2err(1000, "GETRIR", "NO SUCH REGION");
}

void getrrl(i64 time_step, std::string_view text, double d, i64& region, i64& a, i64& b,
            double& w, Ws diffusion) {
  a = b = kMissingInt;
  getrir(text, time_step, region, diffusion);
  if (error_pending()) return;
  const RecordView<StoredRegion> reg(diffusion, region);
  const RecordView<StoredRegion> next(diffusion, reg.next());
  // d counts from the region's lower interface, as the grid coordinates do, so it is compared with
  // the width and not with a global position.
  const double width = double(next[sreg::kLowerInterface]) - double(reg[sreg::kLowerInterface]);
  if (d - kWidthTolerance > width) {
    st2err(1000, "GETRRL", "DISTANCE IS OUTSIDE REGION");
    return;
  }
  grid_interval(diffusion, reg[sreg::kDefinition], d, a, b, w, "GETRRL");
}

void getrrg(std::string& text, i64 time_step, double d, i64& region, i64& definition, i64& a,
            i64& b, double& w, Ws diffusion) {
  region = definition = 0;
  a = b = kMissingInt;
  const i64 first = igtpfi(time_step, diffusion);
  if (error_pending()) return;
  const auto outside = [] { st2err(1000, "GETRRG", "DISTANCE IS OUTSIDE SYSTEM"); };
  if (first <= 0 || double(RecordView<StoredRegion>(diffusion, first)[sreg::kLowerInterface]) > d) {
    outside();
    return;
  }
  i64 found = 0;
  for (const i64 r : chain<StoredRegion>(diffusion, first)) {
    const RecordView<StoredRegion> reg(diffusion, r);
    if (reg[sreg::kDefinition] <= 0 || reg.next() <= 0) break;
    // An interface belongs to the region below it. With interfaces at 0, 1 and 3, d = 1 lies at
    // the upper end of the first region and d = 1.5 at local distance 0.5 in the second.
    if (double(RecordView<StoredRegion>(diffusion, reg.next())[sreg::kLowerInterface]) >= d) {
      found = r;
      break;
    }
  }
  if (found == 0) {
    outside();
    return;
  }
  const RecordView<StoredRegion> reg(diffusion, found);
  grid_interval(diffusion, reg[sreg::kDefinition], d - double(reg[sreg::kLowerInterface]), a, b, w,
                "GETRRG");
  if (error_pending()) return;
  // The outputs are filled only once the grid interval is known, so region and definition stay 0
  // after any error.
  region = found;
  definition = reg[sreg::kDefinition];
  copy_to_width(text, region_name_of(diffusion, found));
}

void getrii(i64& id, i64 time_step, i64& region, Ws diffusion) {
  region = 0;
  const i64 first = igtpfi(time_step, diffusion);
  if (error_pending()) return;
  std::string name;
  i64 index = 0;
  if (id == -1 || id == -2) {
    const i64 r = id == -1 ? first : last_region(diffusion, first);
    if (r > 0 && RecordView<StoredRegion>(diffusion, r)[sreg::kDefinition] > 0 &&
        table_name(diffusion, r, name, index)) {
      // The relative number is replaced by the table index, so a later call with the same id asks
      // for this region by index, no longer for the first or last one.
      id = index;
      region = r;
      return;
    }
  } else {
    for (const i64 r : chain<StoredRegion>(diffusion, first)) {
      if (RecordView<StoredRegion>(diffusion, r)[sreg::kDefinition] <= 0) break;
      if (table_name(diffusion, r, name, index) && index == id) {
        region = r;
        return;
      }
    }
  }
  st2err(1000, "GETRII", "NO SUCH REGION");
}

void rtvrir(i64& index, std::string& text, i64 time_step, i64& region, i64& definition, Ws post,
            Ws diffusion) {
  region = definition = 0;
  const std::string given = to_upper(trim_blanks(text));
  // Any leading part of the word will do: F or FIR means FIRST, but FIRSTX is taken as a region
  // name. A region called L has to be given with its cell, as L#1, because L alone means LAST.
  const bool first_word = !given.empty() && std::string_view("FIRST").starts_with(given);
  const bool last_word = !given.empty() && std::string_view("LAST").starts_with(given);
  if (first_word || last_word) {
    const i64 first = igtpfi(time_step, diffusion);
    if (error_pending()) return;
    region = first;
    if (last_word) {
      const i64 pc = post[psth::kCurveLabels];
      // For a history at the end of a region, the condition value 1 selects the upper end, so LAST
      // also sets that; without a plot condition there is nowhere to store it.
      if (pc > 0) storr1(post[pc + pcond::kFirstValue], 1.0);
      region = last_region(diffusion, first);
    }
    if (region <= 0 || RecordView<StoredRegion>(diffusion, region)[sreg::kDefinition] <= 0) {
      st2err(1000, "GETRIR", "NO SUCH REGION");
      region = 0;
      return;
    }
    // The word is replaced by the region's name and cell, because regprs below needs a real name
    // to find the index.
    text = fixed_width(concat({region_name_of(diffusion, region), "#", fmt_i(pstcel.cell, 0)}),
                       std::max<std::size_t>(text.size(), 80));
  } else {
    getrir(given, time_step, region, diffusion);
    if (error_pending()) return;
  }
  definition = RecordView<StoredRegion>(diffusion, region)[sreg::kDefinition];
  regprs(text, index);
}

void pststs(std::string_view selection, std::string& answer, double& time,
            const std::vector<double>& times) {
  const std::string text = to_upper(trim_blanks(selection));
  const i64 count = static_cast<i64>(times.size());
  const auto refuse = [] { st2err(1234, "PSTSTS", " NO SUCH TIMESTEP "); };
  if (count > 0 && text.starts_with("LAST")) {
    // Neither word touches answer, so the caller's text stays as it was.
    time = times.back();
    return;
  }
  if (count > 0 && text.starts_with("FIRST")) {
    time = times.front();
    return;
  }
  if (text.find('#') == std::string::npos) {
    refuse();
    return;
  }
  bool first = true;
  std::string more;
  for (std::size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
    // at counts from 0 and getint's position from 1, so the character after the # is at + 2. For
    // #2 #5 the second time goes to time and the fifth is appended to the text.
    i64 pos = static_cast<i64>(at) + 2;
    i64 k = 0;
    getint(text, pos, k);
    if (error_pending() || k < 1 || k > count) {
      // The reading error is cleared first, so the caller sees one refusal for bad text and for a
      // number out of range. If a later number fails, time already holds the first one, but answer
      // is unchanged.
      reserr();
      refuse();
      return;
    }
    const double t = times[static_cast<std::size_t>(k - 1)];
    if (first) {
      time = t;
      first = false;
    } else {
      more += concat({" ", fmt_g(t, 16, 9)});
    }
  }
  answer = more;
}

}  // namespace vn
