#include "diffusion/post/exp_file_command.hpp"

#include <algorithm>
#include <filesystem>

#include "diffusion/post/curve_output.hpp"
#include "diffusion/post/plot_data_blocks.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

bool screen(std::string_view name) {
  const std::string_view head = name.substr(0, std::min<std::size_t>(name.size(), 5));
  return name.empty() || head == "SCREE" || head == "scree" || head == "Scree";
}

// The unit of the answer: the output unit for the screen, else a new file
// (or, when asked and confirmed, the existing one). False: back to the
// prompt.
bool open_output(std::string& line, i64& pos, i64& unit) {
  std::string answer(256, ' ');
  gparsd("output file :", line, pos, 1, answer, "SCREEN", "exp", 0, nohelp);
  if (error_pending()) return false;
  const std::string name(trim_blanks(answer));
  if (screen(name)) {
    unit = output_unit();
    return true;
  }
  const std::string path = expand_file_name(name, "exp");
  unit = next_file_unit();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && unit_open(unit, path, UnitAccess::write)) return true;
  reserr();
  std::string overwrite(24, ' ');
  gparc("FILE EXISTS, OVERWRITE (Y OR N) ", line, pos, 1, overwrite, "N", nohelp);
  if (error_pending()) return false;
  const std::string_view y = trim_blanks(overwrite);
  if (y.empty() || (y[0] != 'Y' && y[0] != 'y')) return false;
  if (unit_open(unit, path, UnitAccess::write)) return true;
  unit_write_line(output_unit(), concat({" CANNOT OPEN FILE ", path}));
  return false;
}

}  // namespace

void make_experimental_datafile(std::string& line, i64& pos, Ws post, Ws diffusion, Ws rez,
                                Ws rova3, Ws scratch, i64& valid) {
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  if (xa <= 0 || ya <= 0 || post[xa + paw::kVariableCode] == 0 ||
      post[ya + paw::kVariableCode] == 0) {
    st2err(3004, "VOKPST", " X- OR Y-AXIS NOT DEFINED");
    return;
  }
  i64 unit = 0;
  if (!open_output(line, pos, unit)) return;
  i64 mode = kCurveExpMode;
  bool written = true;
  if (valid == 0) {
    pstlcp(post, diffusion, rez, rova3, scratch, mode, unit, valid);
    if (error_pending()) written = false;
    else if (valid == 0) {
      unit_write_line(output_unit(), "       The automatic axis scalings may be incorrect");
      written = false;
    }
  }
  if (written) pstlcp(post, diffusion, rez, rova3, scratch, mode, unit, valid);
  if (unit != output_unit()) unit_close(unit);
}

}  // namespace vn
