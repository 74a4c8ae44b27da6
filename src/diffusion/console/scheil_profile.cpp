// INPUT_SCHEIL_PROFILE: the profile file is read into the large scratch
// workspace; the region, grid, matrix phase, profile composition and any
// further phases are entered by the monitor's own handlers, each given the
// command line a user would type.
#include "diffusion/console/scheil_profile.hpp"

#include <cctype>
#include <cmath>
#include <fstream>
#include <vector>

#include "diffusion/console/cell_definition.hpp"
#include "diffusion/console/composition_entry.hpp"
#include "diffusion/console/phase_name_lookup.hpp"
#include "diffusion/console/settings_dialogue.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kScheilNameWidth = 256;
constexpr std::size_t kLineBuffer = 25000;
constexpr std::size_t kColumnField = 28;
constexpr i64 kFieldDecimals = 16;

void message(std::string_view text, bool flush) {
  settings_message(text);
  if (flush) unit_flush(output_unit());
}

std::string element_name(i64 element, Ws rez) {
  std::string name(2, ' ');
  gselb(name, element, rez);
  return std::string(trim_blanks(name));
}

// Hands a generated command line to a handler, from its first character.
template <class Handler>
void run_line(std::string_view text, Handler handler) {
  // The handler works on its own blank-padded copy, at least 512 characters long, with its own
  // position. The user's line and position are not touched, so later questions go on reading where
  // the last one stopped.
  std::string generated = fixed_width(text, std::max<std::size_t>(512, text.size()));
  i64 at = 1;
  handler(generated, at);
}

// The profile values of the file, point by point, in the large scratch
// workspace.
class ProfileReader {
 public:
  // `values` is borrowed and must outlive the reader; `capacity` counts doubles, not bytes.
  ProfileReader(i64 elements, double* values, i64 capacity)
      : n_(elements), values_(values), capacity_(capacity) {}

  // False when the command ends (the message written).
  bool read(std::ifstream& in);
  i64 points() const { return points_; }

 private:
  // False (with the message) once the point limit would be passed or the
  // values would not fit.
  bool room_for(i64 index) {
    // Tested before each store. Indices count from 1, so with three elements the indices 4 to 6
    // give 1, the second point.
    if ((index - 1) / n_ < kMaxScheilPoints && index <= capacity_) return true;
    message("MAXIMUM NUMBER OF GRID POINTS IS 999", true);
    return false;
  }
  bool read_columns(std::ifstream& in, double first);

  i64 n_;
  double* values_;
  i64 capacity_;
  i64 points_ = 0;
};

bool ProfileReader::read(std::ifstream& in) {
  std::string line;
  for (i64 k = 1;; ++k) {
    if (!std::getline(in, line)) {
      if (in.bad()) {
        message("ERROR READING FROM FILE", true);
        return false;
      }
      // Line k could not be read, so k - 1 points are complete.
      points_ = k - 1;
      return true;
    }
    if (line.size() > kLineBuffer) line.resize(kLineBuffer);
    i64 at = 1;
    for (i64 j = 1; j <= n_; ++j) {
      const i64 index = (k - 1) * n_ + j;
      if (!room_for(index)) return false;
      double value = 0.0;
      getrel(line, at, value);
      if (error_pending()) {
        // No second number on the first line means the one-value layout. The value already stored
        // is passed on, since its line has been consumed; the same failure anywhere else is an
        // error in the file.
        if (k == 1 && j == 2) {
          reserr();
          return read_columns(in, values_[0]);
        }
        message("ERROR READING FROM FILE", true);
        return false;
      }
      values_[index - 1] = value;
    }
  }
}

bool ProfileReader::read_columns(std::ifstream& in, double first) {
  values_[0] = first;
  i64 count = 1;
  std::string line;
  while (std::getline(in, line)) {
    if (!room_for(count + 1)) return false;
    double value = 0.0;
    if (!read_scheil_column_value(line, value)) {
      message("ERROR READING FROM FILE", true);
      return false;
    }
    values_[count++] = value;
  }
  // The values must fill whole points: with three elements six values give two points, while seven
  // are refused.
  if (in.bad() || count % n_ != 0) {
    message("ERROR READING FROM FILE", true);
    return false;
  }
  points_ = count / n_;
  return true;
}

// The phase question; the phase name (upper case, without "#") and its
// composition set. False after an error.
bool ask_phase(ScheilCommandState& s, std::string& name, i64& set) {
  i64 phase = 0;
  std::string answer(24, ' ');
  dgtphn(s.line, s.pos, " ", phase, set, answer, s.rez);
  if (error_pending()) return false;
  name = std::string(trim_blanks(to_upper(answer)));
  return true;
}

// The error of a step: its message, the error cleared. Input that ended
// stays pending, so that the command changes nothing.
void step_failed(std::string_view text) {
  if (input_ended()) return;
  message(text, false);
  reserr();
}

}  // namespace

// Keeps the last file name while the program runs, to be offered as the default the next time.
std::string& scheil_file_name() {
  static std::string name = fixed_width("XF.TXT", kScheilNameWidth);
  return name;
}

// Reads a number from the first 28 characters of the line, ignoring blanks, tabs and carriage
// returns even between digits. A blank field is a valid 0. On a false return `value` is not to be
// used, as it can be infinite.
bool read_scheil_column_value(std::string_view line, double& value) {
  std::string field;
  for (const char c : line.substr(0, std::min(line.size(), kColumnField))) {
    if (c != ' ' && c != '\t' && c != '\r') field += c;
  }
  value = 0.0;
  if (field.empty()) return true;
  std::size_t k = 0;
  double sign = 1.0;
  if (field[k] == '+' || field[k] == '-') sign = field[k++] == '-' ? -1.0 : 1.0;
  double mantissa = 0.0;
  i64 scale = 0;
  bool point = false;
  bool digits = false;
  for (; k < field.size(); ++k) {
    const char c = field[k];
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      // The digits are gathered as one whole number, and `scale` counts those after the point:
      // "1.5D-3" gives 15 with scale 1 and exponent -3, so 15 * 10^-4 = 0.0015.
      mantissa = mantissa * 10.0 + (c - '0');
      if (point) ++scale;
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  i64 exponent = 0;
  if (k < field.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(field[k])));
    // The exponent letter may be left out if a sign is there, so "1.5-3" reads like "1.5E-3". Any
    // other character after the digits fails the line.
    if (c == 'E' || c == 'D') ++k;
    else if (c != '+' && c != '-') return false;
    i64 esign = 1;
    if (k < field.size() && (field[k] == '+' || field[k] == '-')) esign = field[k++] == '-' ? -1 : 1;
    if (k >= field.size()) return false;
    for (; k < field.size(); ++k) {
      if (std::isdigit(static_cast<unsigned char>(field[k])) == 0) return false;
      exponent = exponent * 10 + (field[k] - '0');
      // Also keeps a long run of digits from overflowing the integer.
      if (exponent > 999) return false;
    }
    exponent *= esign;
  }
  // Without a decimal point the last 16 digits count as decimals: "12" reads as 1.2E-15, and
  // "5E16" as 5. Files should therefore write the point.
  if (!point) scale = kFieldDecimals;
  value = sign * mantissa * std::pow(10.0, static_cast<double>(exponent - scale));
  // Exponents up to 999 pass the check above but can exceed the range of a double; such a value is
  // refused here.
  return std::isfinite(value);
}

void input_scheil_profile(ScheilCommandState& s) {
  const i64 n = nelnova(s.rez);
  if (n <= 0) {
    message("NO ELEMENTS ENTERED", true);
    return;
  }
  // Input that ends inside a question leaves the workspace as it was.
  EndOfInputGuard guard(s.iw);
  run_line(" SCHEIL_REGION,,,,,,,,,,,,;", [&](std::string& l, i64& p) {
    dmner(l, p, s.time_step, s.cell_record, s.cell, s.region, s.iw, s.rova3, s.rez, s.scratch);
  });
  if (error_pending()) return;
  message("INFO: SCHEIL_REGION CREATED", true);

  std::string& file = scheil_file_name();
  std::string answer(kScheilNameWidth, ' ');
  const std::string offered(trim_blanks(file));
  // Only input from the default unit gets the extra line and the file question of gparfd; other
  // input answers a plain text question with the same prompt and default.
  if (sgteio.input() == allbl2.default_input) {
    message("ENTER FILE LOCATION OF SCHEIL SEGREGATION PROFILE", true);
    gparfd("FILE NAME", s.line, s.pos, 1, answer, offered, "TXT", 0, filhlp);
  } else {
    gparcd("FILE NAME", s.line, s.pos, 1, answer, offered, filhlp);
  }
  unit_flush(output_unit());
  if (error_pending()) return;
  // Stored before the file is opened, so a name that was not found is still offered the next time.
  file = fixed_width(trim_blanks(answer), kScheilNameWidth);

  std::ifstream in{std::string(trim_blanks(file))};
  if (!in) {
    message("FILE NOT FOUND", true);
    return;
  }
  const i64 capacity = std::max<i64>(s.large_size, 0);
  // The large workspace is used as an array of doubles, one value to a word, from its start. The
  // reader writes into it directly.
  ProfileReader reader(n, reinterpret_cast<double*>(s.large.data()), capacity);
  const bool read = reader.read(in);
  in.close();
  if (!read) return;
  const i64 points = reader.points();

  double width = 1.0;
  gparrd("ENTER WIDTH OF REGION ", s.line, s.pos, width, 1.0, filhlp);
  if (input_ended()) return;
  const i64 used = points * n;
  // The handlers get only the part behind the profile as work space. With 100 points of three
  // elements that part starts at word 301, counted from 1; handing over the whole workspace would
  // let them overwrite values still to be entered.
  const Ws work = s.large.part(used + 1, capacity - used);

  std::string w(32, ' ');
  i64 wat = 1;
  wrinum(w, wat, 15, 0, width);
  const std::string count = std::to_string(points);
  // The grid gets exactly as many points as the file, so that each profile row has its grid point.
  run_line(concat({" SCHEIL_REGION ", trim_blanks(w), " LINEAR ", count, ",,,,,,,"}),
           [&](std::string& l, i64& p) {
             dmnegc(l, p, s.time_step, s.cell_record, s.region, s.rez, s.rova3, s.iw, s.scratch,
                    work);
           });
  if (error_pending()) {
    step_failed("ERROR ENTERING GRID");
    return;
  }
  message(concat({"INFO: LINEAR GRID IN SCHEIL_REGION ENTERED WITH ", fixed_width(count, 3),
                  " GRID POINTS"}),
          false);

  message("ENTER MAIN SOLID SOLUTION PHASE", false);
  std::string phase;
  i64 set = 0;
  if (!ask_phase(s, phase, set)) {
    step_failed("ERROR ENTERING PHASE");
    return;
  }
  // The set number is always written out, so the handlers are given the phase and its set in one
  // word.
  const std::string tag = concat({phase, "#", std::to_string(set)});
  run_line(concat({" ACTIVE SCHEIL_REGION MATRIX ", tag, ",,,,,,,,"}), [&](std::string& l, i64& p) {
    dmnepr(l, p, s.time_step, s.cell_record, s.region, s.default_phase, s.rez, s.rova3, s.iw,
           s.scratch, work);
  });
  if (error_pending()) {
    step_failed("ERROR ENTERING PHASE IN REGION");
    return;
  }
  // Element n is named on its own in the command line, and elements 1 to n - 1 follow as a list,
  // each with a comma.
  std::string others;
  for (i64 j = 1; j < n; ++j) others += concat({element_name(j, s.rez), ","});
  // A view on the values read earlier, not a copy, so the large workspace must stay unchanged at
  // its start until dentcs_scheil returns.
  const ScheilValues profile{reinterpret_cast<const double*>(s.large.data()), points};
  run_line(concat({" SCHEIL_REGION ", tag, " ", element_name(n, s.rez), " MOLE_FRACTION ",
                   others}),
           [&](std::string& l, i64& p) {
             dentcs_scheil(l, p, s.cell_record, s.time_step, s.region_answer, s.region, s.text,
                           s.iw, s.rez, s.rova3, s.scratch, s.console, work, profile);
           });
  if (error_pending()) {
    step_failed("ERROR ENTERING COMPOSITION IN REGION");
    return;
  }
  message("INFO: COMPOSITION PROFILE ENTERED IN REGION", false);

  bool more = ask_yes("SHOULD MORE PHASES BE ENTERED IN THE REGION ", s.line, s.pos, false);
  if (input_ended()) return;
  // Each further phase takes two handlers, the first entering it as a spheroid in the region, the
  // second its composition.
  while (more) {
    message("ENTER PHASE NAME:", false);
    if (!ask_phase(s, phase, set)) {
      step_failed("ERROR ENTERING PHASE IN REGION");
      return;
    }
    const std::string further = concat({phase, "#", std::to_string(set)});
    run_line(concat({" ACTIVE SCHEIL_REGION SPHEROID ", further, ",,,,,,,,"}),
             [&](std::string& l, i64& p) {
               dmnepr(l, p, s.time_step, s.cell_record, s.region, s.default_phase, s.rez,
                      s.rova3, s.iw, s.scratch, work);
             });
    // The composition is entered only if the phase was accepted. A failure of either handler falls
    // through to the same test and message below, and ends the command.
    if (!error_pending()) {
      run_line(concat({" SCHEIL_REGION ", further, " Y,,,,,,,,"}), [&](std::string& l, i64& p) {
        dentcs(l, p, s.cell_record, s.time_step, s.region_answer, s.region, s.text, s.iw, s.rez,
               s.rova3, s.scratch, s.console, work);
      });
    }
    if (error_pending()) {
      step_failed("ERROR ENTERING PHASE IN REGION");
      return;
    }
    more = ask_yes("ENTER ANOTHER PHASE ", s.line, s.pos, false);
    if (input_ended()) return;
  }
  message("INFO: TO COMPLETE SETUP, ENTER TEMPERATURE AND", false);
  message("SIMULATION TIME", false);
}

}  // namespace vn
