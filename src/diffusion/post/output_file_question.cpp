/*
 * Turns the user's answer into a unit number: the short overload supplies the usual texts and
 * forwards to the long one, which returns the output unit for the screen or opens a file. A file
 * that exists, or whose first open fails, leads to the overwrite question and a second attempt.
 */
#include "diffusion/post/output_file_question.hpp"

#include <algorithm>
#include <filesystem>

#include "support/support.hpp"

namespace vn {

namespace {

// An empty name counts as the screen; otherwise five letters decide, so SCREENFILE selects it too.
bool screen(std::string_view name) {
  const std::string_view head = name.substr(0, std::min<std::size_t>(name.size(), 5));
  return name.empty() || head == "SCREE" || head == "scree" || head == "Scree";
}

}  // namespace

bool open_post_output(std::string& line, i64& pos, std::string_view prompt,
                      std::string_view extension, i64& unit) {
  return open_post_output(line, pos, {prompt, "SCREEN", extension, "FILE EXISTS, OVERWRITE (Y OR N) ", true},
                          unit);
}

bool open_post_output(std::string& line, i64& pos, const PostOutputQuestion& q, i64& unit) {
  const std::string_view extension = q.extension;
  std::string answer(256, ' ');
  gparsd(q.prompt, line, pos, 1, answer, q.default_name, extension, 0, nohelp);
  if (error_pending()) return false;
  const std::string name(trim_blanks(answer));
  if (q.screen_allowed && screen(name)) {
    unit = output_unit();
    return true;
  }
  const std::string path = expand_file_name(name, extension);
  unit = next_file_unit();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && unit_open(unit, path, UnitAccess::write)) return true;
  // Drops any error from the failed open, which the test after the question would otherwise take
  // for a failed answer.
  reserr();
  std::string overwrite(24, ' ');
  gparc(q.overwrite_prompt, line, pos, 1, overwrite, "N", nohelp);
  if (error_pending()) return false;
  const std::string_view y = trim_blanks(overwrite);
  if (y.empty() || (y[0] != 'Y' && y[0] != 'y')) return false;
  if (unit_open(unit, path, UnitAccess::write)) return true;
  unit_write_line(output_unit(), concat({" CANNOT OPEN FILE ", path}));
  return false;
}

}  // namespace vn
