/*
 * Writes the diagram's curves to an EXP file or the console, collecting them first when `valid` is
 * 0.
 */
#include "diffusion/post/exp_file_command.hpp"

#include <algorithm>

#include "diffusion/post/curve_output.hpp"
#include "diffusion/post/output_file_question.hpp"
#include "diffusion/post/plot_data_blocks.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

void make_experimental_datafile(std::string& line, i64& pos, Ws post, Ws diffusion, Ws rez,
                                Ws rova3, Ws scratch, i64& valid) {
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  if (xa <= 0 || ya <= 0 || post[xa + paw::kVariableCode] == 0 ||
      post[ya + paw::kVariableCode] == 0) {
    st2err(3004, "VOKPST", " X- OR Y-AXIS NOT DEFINED");
    return;
  }
  i64 unit = 0;
  if (!open_post_output(line, pos, "output file :", "exp", unit)) return;
  i64 mode = kCurveExpMode;
  bool written = true;
  // The first pass brings the collected data up to date; the file is written by the second call,
  // and then only if the first left no error and a nonzero `valid`.
  if (valid == 0) {
    pstlcp(post, diffusion, rez, rova3, scratch, mode, unit, valid);
    if (error_pending()) written = false;
    else if (valid == 0) {
      unit_write_line(output_unit(), "       The automatic axis scalings may be incorrect");
      written = false;
    }
  }
  if (written) pstlcp(post, diffusion, rez, rova3, scratch, mode, unit, valid);
  // Also reached when nothing was written; the console unit must stay open.
  if (unit != output_unit()) unit_close(unit);
}

}  // namespace vn
