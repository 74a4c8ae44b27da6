#include "global/testing_dialogue.hpp"

#include <optional>
#include <string>
#include <vector>

#include "global/grid_storage.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kGridFileUnit = 27;
// Repeated questions give up after this many answers.
constexpr int kMostAnswers = 1000;

std::optional<std::string> answer() {
  std::string line;
  if (!unit_read_line(sgteio[1], line)) {
    st2err(2018, "QMJBSV1", "End of input in the grid dialogue");
    return std::nullopt;
  }
  return line;
}

// An integer read in I9: the first nine columns, blanks ignored.
std::optional<i64> i9(const std::string& text) {
  std::string digits;
  for (const char c : text.substr(0, 9)) {
    if (c != ' ') digits += c;
  }
  if (digits.empty()) return 0;
  try {
    std::size_t used = 0;
    const long long v = std::stoll(digits, &used);
    if (used != digits.size()) return std::nullopt;
    return static_cast<i64>(v);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<i64> ask_integer(const char* question, i64 unit) {
  unit_write_line(unit, question);
  const auto line = answer();
  if (!line) return std::nullopt;
  return i9(*line);
}

// The file name: ten characters of the answer, blanks trimmed.
std::optional<std::string> ask_name(const char* question) {
  unit_write_line(6, question);
  const auto line = answer();
  if (!line) return std::nullopt;
  return std::string(trim_blanks(line->substr(0, 10)));
}

bool read_counts(const std::string& name, i64& ng, i64& ne, i64& mnrgpt, i64& stic) {
  if (!unit_open(kGridFileUnit, name, UnitAccess::read)) return false;
  i64* out[4] = {&ng, &ne, &mnrgpt, &stic};
  bool ok = true;
  for (i64* v : out) {
    std::string line;
    const auto value = unit_read_line(kGridFileUnit, line) ? i9(line) : std::nullopt;
    if (!value) {
      ok = false;
      break;
    }
    *v = *value;
  }
  unit_close(kGridFileUnit);
  return ok;
}

}  // namespace

void grid_settings_dialogue(i64& mnrgpt, i64& stic, i64& points, bool& from_file) {
  from_file = false;
  for (int tries = 0; tries < kMostAnswers; ++tries) {
    const auto choice = ask_integer("ENTER: 1=READ SAVED FILE, 0=COMPUTE GRID", sgteio[2]);
    if (error_pending()) return;
    if (!choice || (*choice != 0 && *choice != 1)) continue;
    if (*choice == 0) {
      const auto size = ask_integer("ENTER NUMBER OF GRID POINTS, MNRGPT", sgteio[2]);
      if (error_pending()) return;
      if (!size || *size <= 0) continue;
      for (const char* text : {"Enter integer for STIC", "STIC>0 number of tics in each phase",
                               "STIC=0 gridpoints in each phase < MNRGPT",
                               "STIC<0 number of gridpoints < MNRGPT"}) {
        unit_write_line(sgteio[2], text);
      }
      const auto line = answer();
      if (!line) return;
      const auto value = i9(*line);
      mnrgpt = *size;
      stic = value.value_or(0);
      return;
    }
    const auto name = ask_name("FILE TO READ?");
    if (!name) return;
    unit_write_line(6, concat({"OPENING ", *name, " !!!!"}));
    i64 ng = 0;
    i64 ne = 0;
    i64 m = 0;
    i64 s = 0;
    if (!read_counts(*name, ng, ne, m, s)) continue;
    points = ng;
    mnrgpt = m;
    stic = s;
    from_file = true;
    return;
  }
  st2err(2018, "QMJBSV1", "Too many answers in the grid dialogue");
}

void grid_save_dialogue(i64 points, i64 elements, i64 mnrgpt, i64 stic) {
  for (int tries = 0; tries < kMostAnswers; ++tries) {
    const auto choice = ask_integer("1=SAVE FILE,0=COMPUTE EQUILIBRIA", 6);
    if (!choice || *choice != 1) {
      reserr();
      return;
    }
    const auto name = ask_name("FILE TO WRITE?");
    if (!name) {
      reserr();
      return;
    }
    unit_write_line(6, concat({"OPENING /", *name, "/ INORDER TO SAVE THERE"}));
    if (!unit_open(kGridFileUnit, *name, UnitAccess::write)) continue;
    for (const i64 v : {points, elements, mnrgpt, stic}) unit_write_line(kGridFileUnit, fmt_i(v, 9));
    // The grid data: the energies of the points, grid after grid.
    std::vector<FmtArg> energies;
    if (const grid::systemgrid_t* sg = grid::griddata()) {
      for (const auto& pg : sg->phases) {
        if (!pg) continue;
        for (i64 p = 1; p <= pg->noPoints; ++p) {
          energies.emplace_back(pg->energies[static_cast<std::size_t>(p - 1)]);
        }
      }
    }
    unit_write_line(kGridFileUnit, list_directed(energies));
    const bool ok = std::ferror(unit_stream(kGridFileUnit)) == 0;
    unit_close(kGridFileUnit);
    if (!ok) continue;
    write_list(6, {"SUCCESFULLY SAVED THE ", points, " GRID POINTS ", " OF ", elements,
                   " ELEMENTS EACH! MAX NUMBER OF POINTS PER PHASE", mnrgpt});
    return;
  }
}

}  // namespace vn
