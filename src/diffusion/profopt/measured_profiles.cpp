// Measured profiles, the optimisation EXP file and Matano planes.
#include "diffusion/profopt/measured_profiles.hpp"

#include <array>
#include <cmath>
#include <filesystem>

#include "diffusion/console/cell_and_time_step_selection.hpp"
#include "diffusion/console/workspace_files.hpp"
#include "diffusion/data/data.hpp"
#include "rez/data/data.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/data/site_fractions.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::array<const char*, 4> kDistanceUnits = {"METERS", "CENTIMETERS", "MILLIETERS",
                                                       "MICROMETERS"};
// Powers of ten per metre, in the order of kDistanceUnits; the two tables must stay aligned, since
// one keyword position indexes both.
constexpr std::array<int, 4> kDistanceExponents = {0, 2, 3, 6};
constexpr std::size_t kProfileLineWidth = 512;
constexpr i64 kMostConstituents = 80;

void profopt_error(std::string_view message) { st2err(kProfoptErrorCode, kProfoptRoutine, message); }

// The position (1..count) of an answer in a keyword table, abbreviations
// allowed; 0 for no match or an ambiguous one.
template <std::size_t N>
i64 keyword(std::string_view answer, const std::array<std::string, N>& table) {
  const std::string word = to_upper(trim_blanks(answer));
  if (word.empty()) return 0;
  i64 found = 0;
  // A single name that begins with the word is accepted, while a second one makes the answer
  // ambiguous. Among the distance units "C" gives 2 and "MIC" gives 4, but "MI" fits both
  // MILLIETERS and MICROMETERS and gives 0.
  for (std::size_t k = 0; k < N; ++k) {
    const std::string_view name = trim_blanks(table[k]);
    // A full match returns at once, so a name that is also the beginning of one other name can
    // still be chosen.
    if (name == word) return static_cast<i64>(k) + 1;
    if (name.starts_with(word)) {
      if (found != 0) return 0;
      found = static_cast<i64>(k) + 1;
    }
  }
  return found;
}

// Built once on first use, because keyword() takes std::string tables while the constants are
// plain character pointers.
const std::array<std::string, 4>& distance_units() {
  static const std::array<std::string, 4> t = {kDistanceUnits[0], kDistanceUnits[1],
                                               kDistanceUnits[2], kDistanceUnits[3]};
  return t;
}

// Reads the next profile-file line; false at the end of the file.
bool next_line(std::string& text) {
  std::string raw;
  if (!unit_read_line(kProfoptFileUnit, raw)) return false;
  // Text past 512 characters is dropped and shorter lines are filled with blanks, so the readers
  // get a line of known width. Tabs are dealt with afterwards, as comment_or_empty steps over
  // blanks only.
  if (raw.size() > kProfileLineWidth) raw.resize(kProfileLineWidth);
  text = fixed_width(raw, kProfileLineWidth);
  untab(text);
  return true;
}

// Only the first non-blank character decides. A '#' or '$' that follows numbers does not make the
// line a comment, and such a line still goes to read_items.
bool comment_or_empty(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos || text[first] == '#' || text[first] == '$';
}

// The items of columns 1 .. last of a data line as reals; false with the
// reader's error set when one is missing or no number.
bool read_items(std::string_view text, i64 last, std::vector<double>& items) {
  items.assign(static_cast<std::size_t>(last), 0.0);
  i64 at = 1;
  // The columns are read one after another, with `at` carrying the position, so the unused ones
  // before the last must be numbers too. With the distance in column 2 and the profile in column
  // 5, each data line needs five readable items.
  for (i64 k = 0; k < last; ++k) {
    getrem(text, at, items[static_cast<std::size_t>(k)]);
    if (error_pending()) return false;
  }
  return true;
}

std::string compact(i64 mode, double value, i64 digits) {
  std::string text(40, ' ');
  i64 p = 1;
  qrealw(mode, value, digits, text, p);
  return std::string(trim_blanks(text));
}

// The site fractions of a phase record at a grid point set into its REZ
// phase, and the elements' mole (or mass) fractions that follow.
void fractions_at(i64 definition, i64 phase_record, i64 point, bool mass,
                  std::array<double, kMaxElementIndex + 1>& out, Ws iw, Ws rez) {
  std::array<double, kMostConstituents> y{};
  dlyfw(definition, phase_record, point, y.data(), iw);
  const PhaseView p(iw, phase_record);
  i64 set = p[phrec::kSet];
  // The fractions have to be in the REZ phase before gsgwf or gsgxf is asked, since these take
  // only the phase and set, not y. The earlier site fractions of the phase are not put back, so
  // callers leave it at the last point they read.
  native_gspyf(p[phrec::kPhase], set, y.data(), rez);
  // Clears entries that the call below may not fill, so no value of an earlier grid point stays in
  // the caller's reused array.
  out.fill(0.0);
  if (mass) {
    gsgwf(p[phrec::kPhase], set, out.data(), rez);
  } else {
    gsgxf(p[phrec::kPhase], set, out.data(), rez);
  }
}

// The first region definition of a time step's first cell (0 when none).
i64 first_definition(i64 step, Ws iw) {
  // Follows time step, cell, link and region in turn; a zero or negative record at any stage ends
  // the walk with 0, before it could be used as an address.
  if (step <= 0) return 0;
  const i64 cell = TimeStepView(iw, step)[tsrec::kFirstCell];
  if (cell <= 0) return 0;
  const i64 link = CellView(iw, cell)[cellrec::kFirstLink];
  return link > 0 ? LinkView(iw, link)[linkrec::kRegion] : 0;
}

// Fills a stored profile from the first region of a time step, using the region's first phase and
// mole fractions. `elements` is set even when no profile can be had, and `into` is released first,
// so a failed load does not keep the old profile.
void load_profile(i64 step, ProfoptProfile& into, i64& elements, Ws iw, Ws rez) {
  into.release();
  into.npts = 0;
  elements = nelnova(rez);
  const i64 definition = first_definition(step, iw);
  if (definition <= 0 || elements < 2) return;
  const RegionView region(iw, definition);
  const i64 n = region[regrec::kPoints];
  const i64 phase = region[regrec::kFirstPhase];
  into.npts = n;
  into.elements = elements;
  // A region with three points or fewer, no phase or no grid leaves here with npts already set but
  // no grid or fractions. A positive npts therefore does not prove that there is a profile;
  // volken_calc_matano_interfaces also asks allocated().
  if (n <= 3 || phase <= 0 || region[regrec::kGrid] <= 0) return;
  into.grid.resize(static_cast<std::size_t>(n));
  into.fractions.assign(static_cast<std::size_t>(n * elements), 0.0);
  std::array<double, kMaxElementIndex + 1> x{};
  for (i64 j = 1; j <= n; ++j) {
    into.grid[static_cast<std::size_t>(j - 1)] = loadr(region[regrec::kGrid] + j, iw);
    fractions_at(definition, phase, j, false, x, iw, rez);
    for (i64 e = 1; e <= elements; ++e) {
      // The fractions lie point by point. With 3 elements, element 1 of point 2 goes to index (2 -
      // 1) * 3 + 1 - 1 = 3.
      into.fractions[static_cast<std::size_t>((j - 1) * elements + e - 1)] =
          x[static_cast<std::size_t>(e - 1)];
    }
  }
}

void read_workspace_file(std::string_view name, Ws rez, Ws rova3, Ws scratch, Ws iw) {
  i64 lts = 0;
  i64 cell_record = 0;
  i64 cell = 0;
  std::string line = fixed_width(name, kFileNameWidth + 8);
  i64 at = 0;
  std::string buffer(kFileNameWidth, ' ');
  dmnrw(lts, cell_record, line, at, buffer, cell, rez, rova3, scratch, iw);
}

}  // namespace

bool profopt_region_fractions(i64 definition, i64 element, bool mass, std::vector<double>& grid,
                              std::vector<double>& values, Ws iw, Ws rez) {
  // Cleared before any check, so a false result leaves both vectors empty rather than holding the
  // last region's values.
  grid.clear();
  values.clear();
  if (definition <= 0) return false;
  const RegionView region(iw, definition);
  const i64 n = region[regrec::kPoints];
  const i64 phase = region[regrec::kFirstPhase];
  if (n < 1 || phase <= 0 || region[regrec::kGrid] <= 0) return false;
  std::array<double, kMaxElementIndex + 1> x{};
  for (i64 j = 1; j <= n; ++j) {
    grid.push_back(loadr(region[regrec::kGrid] + j, iw));
    fractions_at(definition, phase, j, mass, x, iw, rez);
    // An element index outside 1..kMaxElementIndex gives 0.0 at each point instead of a failure,
    // which keeps grid and values equally long.
    values.push_back(element >= 1 && element <= kMaxElementIndex ? x[static_cast<std::size_t>(element - 1)] : 0.0);
  }
  return true;
}

void list_simulation_records() {
  for (const ProfoptSimulation& s : profopt_state().simulations) {
    output_line(concat({"RECORD NUMBER :", fmt_i(s.record_number, 3)}));
    output_line(concat({"STORE FILE    :", trim_blanks(s.store_file)}));
    output_line(concat({"END TIME      :", fmt_g(s.end_time, 12, 5)}));
  }
}

namespace {
void list_records_help(std::string_view, std::string&) { list_simulation_records(); }
}  // namespace

// Asks all its questions before it opens the file, then reads the file twice: once to check and
// count the data lines, once to store them. The data set is built in a local and appended as the
// last step, so an error on the way leaves the simulation record as it was.
void volken_prof_read_profile(std::string& line, i64& pos, Ws rez) {
  ProfileOptimization& s = profopt_state();
  const i64 records = static_cast<i64>(s.simulations.size());
  i64 record = 1;
  if (records >= 2) {
    gparid("SIMULATION RECORD", line, pos, record, 1, list_records_help);
    if (error_pending()) return;
    if (record < 1 || record > records) {
      profopt_error("NO SUCH RECORD");
      return;
    }
  }
  std::string file(kFileNameWidth, ' ');
  if (sgteio.input() == allbl2.default_input) {
    gparfd("FILE NAME", line, pos, 1, file, "NONE", "dat", 0, filhlp);
  } else {
    gparcd("FILE NAME", line, pos, 1, file, "NONE", nohelp);
  }
  if (error_pending()) return;
  const std::string name = expand_file_name(trim_blanks(file), "dat");
  if (!std::filesystem::is_regular_file(name)) {
    profopt_error("FILE DOES NOT EXIST");
    return;
  }
  i64 distance_column = 1;
  gparid("COLUMN FOR DISTANCE", line, pos, distance_column, 1, nohelp);
  if (error_pending()) return;
  if (distance_column < 1) {
    profopt_error("NO SUCH COLUMN");
    return;
  }
  std::string answer(24, ' ');
  gparcd("DISTANCE TYPE", line, pos, 1, answer, "METERS", nohelp);
  if (error_pending()) return;
  const i64 unit = keyword(answer, distance_units());
  if (unit == 0) {
    profopt_error("NO SUCH TYPE");
    return;
  }
  // The proposed profile column follows the distance column, so distance column 3 offers 4. The
  // answer may also lie to the left of it, as only values below 1 are refused.
  i64 profile_column = distance_column + 1;
  gparid("COLUMN FOR PROFILE", line, pos, profile_column, distance_column + 1, nohelp);
  if (error_pending()) return;
  if (profile_column < 1) {
    profopt_error("NO SUCH COLUMN");
    return;
  }
  answer = std::string(24, ' ');
  gparcd("PROFILE TYPE", line, pos, 1, answer, "MOLE_FRACTION", nohelp);
  if (error_pending()) return;
  const i64 type = keyword(answer, profopt_profile_types());
  if (type == 0) {
    profopt_error("NO SUCH TYPE");
    return;
  }
  std::string first(2, ' ');
  gselb(first, 1, rez);
  if (error_pending()) return;
  std::string element_name(2, ' ');
  gparcd("FOR ELEMENT", line, pos, 1, element_name, trim_blanks(first), nohelp);
  if (error_pending()) return;
  i64 element = 0;
  // The element is kept as the index that gsela finds for the name, not as text; an unknown name
  // has to surface as a pending error, which the next line checks.
  gsela(to_upper(trim_blanks(element_name)), element, rez);
  if (error_pending()) return;

  mlopen(kProfoptFileUnit, name, "dat", 0, 1, 0);
  if (error_pending()) return;
  // Items are read up to the farther of the two columns, whichever it is: distance in column 4 and
  // profile in column 1 gives 4.
  const i64 last = std::max(distance_column, profile_column);
  std::string text;
  std::vector<double> items;
  i64 count = 0;
  while (next_line(text)) {
    if (comment_or_empty(text)) continue;
    // The unit is closed before leaving so that a later READ_PROFILE can open it again; the
    // reader's error stays pending for the caller.
    if (!read_items(text, last, items)) {
      unit_close(kProfoptFileUnit);
      return;
    }
    ++count;
  }
  output_line(list_directed({" number of datapoints on file:", count}));
  unit_close(kProfoptFileUnit);
  // Opening the file anew brings the reading back to its first line for the second pass.
  mlopen(kProfoptFileUnit, name, "dat", 0, 1, 0);
  if (error_pending()) return;
  ProfoptDataSet d;
  d.npts = count;
  d.distance_unit = unit;
  d.profile_type = type;
  d.distance_column = distance_column;
  d.profile_column = profile_column;
  d.element = element;
  d.file_name = name;
  // Turns file distances into metres: unit 4 (MICROMETERS) gives 10^-6, so 25 in the file is
  // stored as 2.5e-5.
  const double scale = std::pow(10.0, -kDistanceExponents[static_cast<std::size_t>(unit - 1)]);
  // Applies the same skipping rules as the counting pass, which is what makes the two counts
  // comparable. Lines added since then are not read, and a bad item breaks out so that the unit is
  // closed before the error is looked at.
  while (static_cast<i64>(d.distance.size()) < count && next_line(text)) {
    if (comment_or_empty(text)) continue;
    if (!read_items(text, last, items)) break;
    d.distance.push_back(items[static_cast<std::size_t>(distance_column - 1)] * scale);
    d.profile.push_back(items[static_cast<std::size_t>(profile_column - 1)]);
  }
  unit_close(kProfoptFileUnit);
  if (error_pending()) return;
  // Reached when the second pass ran out of lines early; keeping the set would leave npts larger
  // than its vectors, and volken_prof_make_expfile indexes them up to npts.
  if (static_cast<i64>(d.distance.size()) != count) {
    profopt_error("PROFILE FILE CHANGED WHILE READ");
    return;
  }
  s.simulations[static_cast<std::size_t>(record - 1)].data_sets.push_back(std::move(d));
}

void volken_prof_make_expfile(const double* x, double displacement, i64 set_number,
                              bool front_end) {
  ProfileOptimization& s = profopt_state();
  sgteio.list() = kProfoptFileUnit;
  mlopen(kProfoptFileUnit, trim_blanks(s.expfil), "EXP", 0, 0, 0);
  if (error_pending()) return;
  const auto put = [](std::string_view text) { unit_write_line(kProfoptFileUnit, text); };
  put("DATASET 1");
  put("CLIP OFF");
  put("ATTRIBUTE UPPER");
  if (front_end) put("FONT 10");
  for (const ProfoptVariable& v : s.variables) {
    // Each variable gets its own text row, going down by 0.035 from the top: index 1 at 0.965,
    // index 2 at 0.93. The number shown is the solver's multiplier times the start value, so x =
    // 1.2 with a start of 50 prints 60.
    const double y = 1.0 - 0.035 * static_cast<double>(v.index);
    std::string label = concat({" ", compact(1, 1.025, 8), " ", compact(0, y, 10), "  MAN'",
                                trim_blanks(v.name), ":", " ",
                                compact(1, x[v.index - 1] * v.start_value, 8)});
    std::replace(label.begin(), label.end(), ';', ':');
    put(label);
  }
  put("CLIP ON");
  if (front_end) put("FONT 1");
  put("BLOCK X=C1; Y=C2; GOC=C3,MWAS1;");
  // A set number without a data set leaves the block empty, but BLOCKEND is still written. The
  // displacement is added to the printed distance only; the stored data keep their measured
  // values.
  if (const ProfoptDataSet* d = profopt_data_set(set_number)) {
    for (i64 r = 0; r < d->npts; ++r) {
      const std::size_t k = static_cast<std::size_t>(r);
      put(concat({" ", fmt_g(d->distance[k] + displacement, 16, 7), " ", fmt_g(d->profile[k], 16, 7)}));
    }
  }
  put("BLOCKEND");
  unit_close(kProfoptFileUnit);
}

void volken_save_initial_profile(Ws rez, Ws rova3, Ws scratch, Ws iw) {
  ProfileOptimization& s = profopt_state();
  // Quiet is set here for the read itself, where a main record exists. After the read the record
  // is looked up again and the flag set once more, because the workspace now holds what came from
  // the file.
  const i64 main = iw[dws::kMainRecord];
  if (main > 0) MainView(iw, main)[mainrec::kQuiet] = 1;
  read_workspace_file(s.orgname, rez, rova3, scratch, iw);
  if (error_pending()) return;
  const i64 m = iw[dws::kMainRecord];
  MainView(iw, m)[mainrec::kQuiet] = 1;
  // Supplies the answers dselts would otherwise ask for, so that the time step is selected without
  // a question; the current time step taken below depends on that selection.
  std::string line = fixed_width("FIRST YES ", 80);
  i64 at = 0;
  dselts(line, at, iw, rez);
  if (error_pending()) return;
  i64 elements = 0;
  load_profile(MainView(iw, m)[mainrec::kCurrentTimeStep], s.initial, elements, iw, rez);
}

void volken_save_current_profile(i64 time_step, i64& elements, Ws rez, Ws iw) {
  load_profile(time_step, profopt_state().current, elements, iw, rez);
}

void volken_calc_matano_interface(double& position, i64 definition, i64 element, Ws iw, Ws rez) {
  // Every early return leaves the marker in place, so callers can test for it instead of an error.
  position = kMissingReal;
  if (definition <= 0) return;
  const RegionView region(iw, definition);
  if (region[regrec::kPoints] < 4 || region[regrec::kGrid] <= 0 || region[regrec::kFirstPhase] <= 0) {
    return;
  }
  std::vector<double> x;
  std::vector<double> c;
  if (!profopt_region_fractions(definition, element, false, x, c, iw, rez)) return;
  const i64 n = static_cast<i64>(x.size());
  const double left = c.front();
  const double right = c.back();
  double lo = x.front();
  double hi = x.back();
  // The search stops at one ten-thousandth of the region's extent. As each round halves the
  // interval, 14 rounds are enough (2^14 = 16384).
  const double tolerance = (x.back() - x.front()) / 10000.0;
  if (!(tolerance > 0.0)) return;  // a region without extent has no plane
  const i64 geometry = iw[dws::kGeometry];
  while (std::abs(hi - lo) > tolerance) {
    const double mid = (lo + hi) * 0.5;
    double a = 0.0;
    double b = 0.0;
    double total = 0.0;
    dinteg(x.front(), mid, c, x, n, a, total, geometry);
    dinteg(mid, x.back(), c, x, n, b, total, geometry);
    double l = a - left * mid;
    double r = (x.back() - mid) * right - b;
    // On a falling profile both differences come out negative; turning both signs lets one
    // comparison serve either direction.
    if (left > right) {
      l = -l;
      r = -r;
    }
    // Moves the plane towards the larger area. Take a grid from 0 to 10 in plane geometry, 0.1
    // left and 0.3 right of a step at 4: mid 5 gives l = 0.2 and r = 0, so hi becomes 5; mid 2.5
    // gives l = 0 and r = 0.3, so lo becomes 2.5, and the interval closes on 4.
    if (l <= r) lo = mid; else hi = mid;
    position = mid;
  }
}

double volken_calc_matano_interfaces(i64 element, Ws iw) {
  const ProfileOptimization& s = profopt_state();
  const ProfoptProfile& cur = s.current;
  const ProfoptProfile& ini = s.initial;
  // Both profiles must have been stored before, by volken_save_initial_profile and
  // volken_save_current_profile; otherwise the missing-value marker is returned and no error is
  // set.
  if (cur.npts < 1 || !cur.allocated() || !ini.allocated()) return kMissingReal;
  double lo = cur.grid.front();
  double hi = cur.grid[static_cast<std::size_t>(cur.npts - 1)];
  const double tolerance = (hi - lo) / 10000.0;
  double mid = kMissingReal;
  if (std::abs(hi - lo) <= tolerance) return mid;
  // Picks one element out of the point-by-point fractions, as dinteg wants a plain vector beside
  // the grid. The element counts from 1 and has to lie within the profile's `elements`.
  const auto column = [element](const ProfoptProfile& p) {
    std::vector<double> v;
    for (i64 j = 0; j < p.npts; ++j) {
      v.push_back(p.fractions[static_cast<std::size_t>(j * p.elements + element - 1)]);
    }
    return v;
  };
  const std::vector<double> ci = column(ini);
  const std::vector<double> cc = column(cur);
  const i64 geometry = iw[dws::kGeometry];
  while (std::abs(hi - lo) > tolerance) {
    mid = (lo + hi) * 0.5;
    double i0 = 0.0, i1 = 0.0, c0 = 0.0, c1 = 0.0, total = 0.0;
    dinteg(ini.grid.front(), mid, ci, ini.grid, ini.npts, i0, total, geometry);
    dinteg(mid, ini.grid.back(), ci, ini.grid, ini.npts, i1, total, geometry);
    dinteg(cur.grid.front(), mid, cc, cur.grid, cur.npts, c0, total, geometry);
    dinteg(mid, cur.grid.back(), cc, cur.grid, cur.npts, c1, total, geometry);
    if (c1 - i1 >= i0 - c0) lo = mid; else hi = mid;
  }
  return mid;
}

}  // namespace vn
