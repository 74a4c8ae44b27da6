#include "zuvo/global/testing_dialogue.hpp"

#include <sstream>
#include <string>

#include "support/support.hpp"

namespace vn {

namespace {

// Repeated questions give up after this many answers.
constexpr int kMostAnswers = 1000;

std::optional<std::string> answer() {
  std::string line;
  if (!unit_read_line(sgteio.input(), line)) {
    st2err(2018, "QMJBSV1", "End of input in the grid dialogue");
    return std::nullopt;
  }
  return line;
}

std::optional<i64> ask_integer(const char* question, i64 unit) {
  unit_write_line(unit, question);
  const auto line = answer();
  if (!line) return std::nullopt;
  return read_i9(*line);
}

// The file name: ten characters of the answer, blanks trimmed.
std::optional<std::string> ask_name(const char* question) {
  unit_write_line(6, question);
  const auto line = answer();
  if (!line) return std::nullopt;
  return std::string(trim_blanks(line->substr(0, std::min<std::size_t>(line->size(), 10))));
}

}  // namespace

std::optional<i64> read_i9(const std::string& text) {
  const std::string field = text.substr(0, std::min<std::size_t>(text.size(), 9));
  if (trim_blanks(field).empty()) return 0;
  std::istringstream in(field);
  long long v = 0;
  std::string rest;
  if (!(in >> v) || (in >> rest)) return std::nullopt;
  return static_cast<i64>(v);
}

void grid_settings_dialogue(i64& mnrgpt, i64& stic, bool& from_file, const GridFileReader& read) {
  from_file = false;
  for (int tries = 0; tries < kMostAnswers; ++tries) {
    const auto choice = ask_integer("ENTER: 1=READ SAVED FILE, 0=COMPUTE GRID", output_unit());
    if (error_pending()) return;
    if (!choice || (*choice != 0 && *choice != 1)) continue;
    if (*choice == 0) {
      const auto size = ask_integer("ENTER NUMBER OF GRID POINTS, MNRGPT", output_unit());
      if (error_pending()) return;
      if (!size || *size <= 0) continue;
      for (const char* text : {"Enter integer for STIC", "STIC>0 number of tics in each phase",
                               "STIC=0 gridpoints in each phase < MNRGPT",
                               "STIC<0 number of gridpoints < MNRGPT"}) {
        output_line(text);
      }
      const auto line = answer();
      if (!line) return;
      mnrgpt = *size;
      stic = read_i9(*line).value_or(0);
      return;
    }
    const auto name = ask_name("FILE TO READ?");
    if (!name) return;
    unit_write_line(6, concat({"OPENING ", *name, " !!!!"}));
    if (read(*name, mnrgpt, stic)) {
      from_file = true;
      return;
    }
    if (error_pending()) return;
  }
  st2err(2018, "QMJBSV1", "Too many answers in the grid dialogue");
}

void grid_save_dialogue(const GridFileWriter& write) {
  for (int tries = 0; tries < kMostAnswers; ++tries) {
    const auto choice = ask_integer("1=SAVE FILE,0=COMPUTE EQUILIBRIA", 6);
    if (!choice || *choice != 1) break;
    const auto name = ask_name("FILE TO WRITE?");
    if (!name) break;
    unit_write_line(6, concat({"OPENING /", *name, "/ INORDER TO SAVE THERE"}));
    if (write(*name)) return;
  }
  // The dialogue is over; an end of input is no failure of the calculation.
  reserr();
}

}  // namespace vn
