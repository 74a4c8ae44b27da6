// The hand-over of a finished EXP table to the plot module: the command
// lines that plot the file, then the interactive plot monitor until the
// user leaves it.
#include <string>
#include <vector>

#include "modules/tab/tab.hpp"
#include "post/post_monitor.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"

namespace vn {

namespace {

// The key with which a module enters the interactive plot monitor.
constexpr i64 kCallFromModule = 4711;
constexpr i64 kScalingDigits = 12;
// SET_SCALING's answers stand from column 18 on.
constexpr std::size_t kScalingValuesColumn = 18;

std::string number_text(double value) {
  std::string text(40, ' ');
  i64 at = 1;
  wrinum(text, at, kScalingDigits, 0, value);
  return std::string(trim_blanks(text));
}

}  // namespace

std::vector<std::string> tab_plot_lines(std::string_view file, const double* bounds) {
  std::vector<std::string> lines;
  lines.push_back(concat({"QUICK-EXP-PLOT ", trim_blanks(file), " 1; 1"}));
  if (bounds != nullptr) {
    std::string scaling = fixed_width("SET_SCALING Y NO", kScalingValuesColumn - 1);
    scaling += number_text(bounds[0]) + "  " + number_text(bounds[1]);
    lines.push_back(scaling);
  }
  lines.emplace_back("PLOT,,,,");
  return lines;
}

void tab_plot(std::string_view file, const double* bounds, const DiriWorkspaces& diri) {
  if (bounds != nullptr) {
    // The current equilibrium is asked for as the reaction table always
    // did; without one there is nothing to report, so its error goes.
    iqpreq(diri.rova3);
    reserr();
    qdtyp.kind = 0;
  }
  for (const std::string& line : tab_plot_lines(file, bounds)) {
    i64 module = 0;
    cpostp(line, diri.post, diri.console, diri.rova3, diri.store, diri.rez, module, 0);
  }
  i64 module = 0;
  i64 key = kCallFromModule;
  lpostp(module, diri.post, diri.console, diri.rova3, diri.store, diri.rez, key, 0);
}

}  // namespace vn
