/*
 * Writes one region as a table: a heading row, then a row for each grid point with the coordinate,
 * and for the phases their amount and the chosen fractions. The choice of quantity and names is
 * asked when the call carries the ask flag and is kept in a static record, so later regions and
 * listings reuse it. The heading pass also collects the phases and their columns, and the point
 * pass walks that same list, which keeps numbers under their headings. Cells are joined with "@",
 * the character handed to bwrice along with the line width.
 */
#include "diffusion/console/profile_listing.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/data.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

// The values are positions, counted from 1, in the table of profile_types; an entry moved or added
// there must be moved or added here too.
enum ProfileType : i64 {
  kSiteFraction = 1,
  kMoleFraction = 2,
  kWeightFraction = 3,
  kUFraction = 4,
  kWeightPercent = 5,
  kMolePercent = 6,
};

// The names are padded to one width and kept static, since ncomp2 gets a bare pointer to the first
// of six strings.
const std::array<std::string, 6>& profile_types() {
  static const std::array<std::string, 6> t = {
      fixed_width("SITE_FRACTION", 15),   fixed_width("MOLE_FRACTION", 15),
      fixed_width("WEIGHT_FRACTION", 15), fixed_width("U_FRACTION", 15),
      fixed_width("WEIGHT_PERCENT", 15),  fixed_width("MOLE_PERCENT", 15)};
  return t;
}

// The answers of the first region's questions, kept for the following
// regions; the type is the default of the next listing.
struct ProfileChoice {
  i64 type = kMoleFraction;
  bool all = true;
  std::vector<i64> shown;  // species or elements
};

// One instance serves the whole program run, which carries the answers from the first region to
// the next ones.
ProfileChoice& choice() {
  static ProfileChoice c;
  return c;
}

bool by_species(i64 type) { return type == kSiteFraction || type == kUFraction; }

std::string_view variable_prefix(i64 type) {
  switch (type) {
    case kSiteFraction:
      return "Y(";
    case kWeightFraction:
      return "W(";
    case kUFraction:
      return "U(";
    case kWeightPercent:
      return "W%(";
    case kMolePercent:
      return "X%(";
    default:
      return "X(";
  }
}

// Asks the type and the names; false with the error set.
bool ask_choice(std::string& line, i64& pos, Ws rez) {
  ProfileChoice& c = choice();
  std::string answer(24, ' ');
  gparcd("COMPOSITION TYPE ", line, pos, 1, answer, trim_blanks(profile_types()[c.type - 1]),
         filhlp);
  if (error_pending()) return false;
  i64 last = 0;
  // ncomp2 gives the position of the matching name, counted from 1 and so directly a ProfileType;
  // a value below 1 is a failed match.
  const i64 type = ncomp2(to_upper(trim_blanks(answer)), profile_types().data(), 6, last);
  if (type < 1) {
    st2err(1804, "DLSTPR", "NO SUCH COMPOSITION TYPE");
    return false;
  }
  std::string names(56, ' ');
  gparcd(by_species(type) ? "CONSTITUENTS TO BE LISTED " : "COMPONENTS TO BE LISTED ", line, pos,
         5, names, "ALL", filhlp);
  if (error_pending()) return false;
  const std::string upper = to_upper(trim_blanks(names));
  std::vector<i64> shown;
  const bool all = upper == "ALL";
  if (!all) {
    // Takes the names one by one until getext gives a blank item or an error. That error only
    // marks the end of the list, so it is cleared; an error from the species or element lookup is
    // real and stays pending for the caller.
    i64 at = 0;
    for (;;) {
      std::string item(24, ' ');
      getext(upper, at, 1, item, " ");
      if (error_pending()) {
        reserr();
        break;
      }
      if (trim_blanks(item).empty()) break;
      i64 index = 0;
      if (by_species(type)) {
        gsspa(trim_blanks(item), index, rez);
      } else {
        gsela(trim_blanks(item), index, rez);
      }
      if (error_pending()) return false;
      shown.push_back(index);
    }
  }
  // The stored choice changes only here, once every answer has been accepted, so a mistyped name
  // leaves the previous choice whole.
  c.type = type;
  c.all = all;
  c.shown = shown;
  return true;
}

bool is_shown(i64 index) {
  const ProfileChoice& c = choice();
  return c.all || std::find(c.shown.begin(), c.shown.end(), index) != c.shown.end();
}

// One listed phase: its record, its constitution and the quantities of
// its columns (constituent positions or elements).
struct ListedPhase {
  i64 lap = 0;
  PhaseConstitution structure;
  std::vector<i64> columns;
};

// `digits` counts significant digits: 6 asks for 5 decimals, as one digit stands before the point.
std::string number_text(double value, int width, int digits) {
  return fmt_e(value, width, digits - 1, 1);
}

}  // namespace

void dlstpr(std::string& line, i64& pos, i64 link, i64 definition, Ws iw, Ws rez, Ws rova3, Ws,
            i64& first_call, i64 unit, i64) {
  const bool screen = unit == 6 || unit == output_unit();
  const int width = screen ? 16 : 18;
  const int digits = screen ? 6 : 8;
  // Unit 6 gets the screen columns even when it is not the output unit, but the 80-character line
  // applies to the output unit alone.
  const i64 line_width = unit == output_unit() ? 80 : 256;
  // An odd value asks the questions. The flag is cleared only after they succeed, so a failed
  // dialogue leaves it set.
  if (first_call % 2 != 0) {
    if (!ask_choice(line, pos, rez)) return;
    first_call = 0;
  }
  const ProfileChoice& c = choice();
  const LinkView region_link(iw, link);
  const RegionView region(iw, definition);
  const double lower = region_link[linkrec::kPosition];
  write_list(unit, {"INTERFACE AT GLOBAL CORRDINATE X = ", fmt_e(lower, 12, 5, 1)});
  // The chain's closing record holds the last interface only.
  if (definition == 0) return;
  unit_write_line(unit, concat({"REGION ", trim_blanks(region.text(regrec::kName))}));
  const i64 header = lgwvok(rez);
  const i64 vacancy_element = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  const i64 vacancy = vacancy_species(rez);
  std::vector<ListedPhase> phases;
  std::string head = fixed_width(screen ? "COORDINATE" : "COORDINATE    LOCAL_COORDINATE",
                                 static_cast<std::size_t>(screen ? width : 2 * width));
  // Builds the heading and, alongside it, the column list of each phase. Phase order and column
  // order here fix the order of the numbers below, so a filter added to one pass has to be matched
  // in the other.
  for (const i64 lap : chain<DiffusionRecord>(iw, region[regrec::kFirstPhase])) {
    const PhaseView p(iw, lap);
    ListedPhase listed;
    listed.lap = lap;
    if (!phase_constitution(p[phrec::kPhase], listed.structure, rez)) return;
    std::string name(60, ' ');
    i64 at = 1;
    qphasw(p[phrec::kPhase], p[phrec::kSet], name, at, rova3, rez);
    if (error_pending()) return;
    const std::string phase_name(trim_blanks(name.substr(0, static_cast<std::size_t>(at - 1))));
    head = concat({head, "@", fixed_width(concat({"NP(", phase_name, ")"}),
                                          static_cast<std::size_t>(width))});
    if (c.type == kSiteFraction) {
      // The column keeps the constituent's position k, not its species, because one species can
      // sit on several sublattices with a different fraction on each; the "#" suffix tells them
      // apart in the heading. Vacancies get no column.
      for (i64 k = 0; k < listed.structure.total(); ++k) {
        const i64 sp = listed.structure.species[static_cast<std::size_t>(k)];
        if (sp == vacancy || !is_shown(sp)) continue;
        listed.columns.push_back(k);
        std::string text = concat({"Y(", phase_name, ",", rez_species_name(sp, rez)});
        if (listed.structure.sublattices > 1) {
          text = concat({text, "#", std::to_string(listed.structure.sublattice_of(k))});
        }
        head = concat({head, "@", fixed_width(concat({text, ")"}), static_cast<std::size_t>(width))});
      }
    } else {
      // Here a column holds an element index. Elements absent from the phase, and the vacancy
      // element, get none.
      for (i64 e = 1; e <= nel(rez); ++e) {
        if (e == vacancy_element || !is_shown(e) || !ieliph(e, p[phrec::kPhase], rez)) continue;
        if (std::find(listed.columns.begin(), listed.columns.end(), e) != listed.columns.end()) {
          continue;
        }
        listed.columns.push_back(e);
        std::string el(24, ' ');
        gselb(el, e, rez);
        head = concat({head, "@",
                       fixed_width(concat({variable_prefix(c.type), phase_name, ",",
                                           trim_blanks(el), ")"}),
                                   static_cast<std::size_t>(width))});
      }
    }
    if (error_pending()) return;
    phases.push_back(std::move(listed));
  }
  bwrice(unit, 0, 0, line_width, '@', head);
  if (error_pending()) return;
  const i64 n = region[regrec::kPoints];
  const i64 grid = region[regrec::kGrid];
  const i64 first = region[regrec::kFirstPhase];
  // Point i is word grid + i, so the first point lies one word past the grid's position. A region
  // without a grid writes its heading only.
  for (i64 i = 1; i <= n && grid > 0; ++i) {
    const double x = loadr(grid + i, iw);
    // Grid coordinates are local to the region, and the interface position makes them global: an
    // interface at 2E-6 and a local 1E-6 give 3E-6.
    std::string text = number_text(lower + x, width, digits);
    if (!screen) text = concat({text, "@", number_text(x, width, digits)});
    for (const ListedPhase& listed : phases) {
      const PhaseView p(iw, listed.lap);
      if (p[phrec::kType] != phrec::kMatrix && p[phrec::kVolumeFractions] == 0) continue;
      const double vf = dgvfop(p[phrec::kPhase], p[phrec::kSet], i, first, iw);
      if (error_pending()) return;
      text = concat({text, "@", number_text(vf, width, digits)});
      // The site fractions of the point; a constituent alone on its
      // sublattice is 1.
      const i64 total = listed.structure.total();
      std::vector<double> y(static_cast<std::size_t>(std::max<i64>(total, 1)), 0.0);
      for (i64 k = 0; k < total; ++k) {
        const i64 s = listed.structure.sublattice_of(k);
        if (listed.structure.counts[static_cast<std::size_t>(s - 1)] == 1) {
          y[static_cast<std::size_t>(k)] = 1.0;
        }
      }
      const i64 array = p[phrec::kSiteFractions];
      const i64 stored = array > 0 ? iw[array + yfarr::kPerPoint] : 0;
      for (i64 k = 0; k < std::min(stored, total); ++k) {
        // The values of one constituent lie together for all n points, constituent after
        // constituent. With n = 50, the third point of the second constituent (k = 1, i = 3) is 52
        // words past the first value.
        y[static_cast<std::size_t>(k)] =
            loadr(array + yfarr::kFirstValue + k * n + (i - 1), iw);
      }
      if (stored > 0 && y[0] == -1e-36) continue;
      std::vector<double> values;
      if (c.type == kSiteFraction) {
        for (const i64 k : listed.columns) values.push_back(y[static_cast<std::size_t>(k)]);
      } else if (c.type == kUFraction) {
        std::array<double, kConversionElements + 2> u{};
        spy2ae(y.data(), u.data(), p[phrec::kPhase], iw, rez);
        // With a vacancy element in the system, the entries of `u` are read one place further on:
        // element 2 is u[2] then, and u[1] without it.
        const i64 v = vacancy_element != kMissingInt ? 1 : 0;
        for (const i64 e : listed.columns) values.push_back(u[static_cast<std::size_t>(e + v - 1)]);
      } else {
        i64 set = p[phrec::kSet];
        // The site fractions must be handed over before the amounts are fetched: gsgwf and gsgxf
        // receive only phase, set and workspace, so the point's composition reaches them through
        // `rez`. The listing therefore changes what that workspace holds for the phase.
        native_gspyf(p[phrec::kPhase], set, y.data(), rez);
        std::array<double, kMaxElementIndex + 1> amounts{};
        if (c.type == kWeightFraction || c.type == kWeightPercent) {
          gsgwf(p[phrec::kPhase], set, amounts.data(), rez);
        } else {
          gsgxf(p[phrec::kPhase], set, amounts.data(), rez);
        }
        // The percent types are the fractions times 100, so 0.25 is listed as 25.
        const double scale = c.type == kWeightPercent || c.type == kMolePercent ? 100.0 : 1.0;
        for (const i64 e : listed.columns) {
          values.push_back(scale * amounts[static_cast<std::size_t>(e - 1)]);
        }
      }
      if (error_pending()) return;
      for (const double value : values) text = concat({text, "@", number_text(value, width, digits)});
    }
    bwrice(unit, 0, 0, line_width, '@', text);
    if (error_pending()) return;
  }
}

}  // namespace vn
