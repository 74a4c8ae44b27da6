// The output-file question of the post-processor's file-writing commands
// (MAKE_EXPERIMENTAL_DATAFILE, TABULATE, GENERATE_CONTOUR_DATA).
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Asks `prompt` (default "SCREEN", default extension `extension`): the
// screen gives the output unit; a file name a new file on a fresh unit, or
// the existing file when the overwrite question is answered yes. False:
// back to the prompt (the error, if any, left pending).
bool open_post_output(std::string& line, i64& pos, std::string_view prompt,
                      std::string_view extension, i64& unit);

// The question's texts: prompt, default name, default extension, the
// question put when the file exists, and whether "SCREEN" selects the
// output unit.
struct PostOutputQuestion {
  std::string_view prompt, default_name, extension, overwrite_prompt;
  bool screen_allowed;
};
bool open_post_output(std::string& line, i64& pos, const PostOutputQuestion& question, i64& unit);

}  // namespace vn
