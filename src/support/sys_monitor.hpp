// The SYS module: the console's own command monitor. Here the user sets up
// the console (command log, command and output units, macro files, echo,
// stop-on-error, terminal, plot environment, user settings, the preferred
// Gibbs energy system), asks for help and information, runs the calculator
// and switches to another module. Like every monitor it loops over command
// lines and returns the number of the next module to the console host.
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"

namespace vn {

// ---------------------------------------------------------------------------
// Plot environment set by SET_PLOT_ENVIRONMENT (the default plot device and
// the count of pseudo names are held by postck, console_units.hpp).

inline constexpr i64 kPlotPseudoNames = 10;
inline constexpr std::size_t kPseudoNameWidth = 24;
// Plot-file names are kept as full paths; 24 characters would cut most of
// them, so they get the width of a file-name answer.
inline constexpr std::size_t kPlotFileWidth = 256;

// Ten pseudo names followed by their ten plot-file names, 1-based.
struct PostccBlock {
  std::array<std::string, kPlotPseudoNames> pseudo;
  std::array<std::string, kPlotPseudoNames> file;
  PostccBlock() {
    pseudo.fill(std::string(kPseudoNameWidth, ' '));
    file.fill(std::string(kPlotFileWidth, ' '));
  }
  std::string& pseudo_name(i64 k) { return pseudo[static_cast<std::size_t>(k - 1)]; }
  std::string& plot_file(i64 k) { return file[static_cast<std::size_t>(k - 1)]; }
};
extern PostccBlock postcc;

// The plot device of each pseudo name.
struct PostciBlock {
  i64 devices[kPlotPseudoNames] = {};
  i64& device(i64 k) { return devices[k - 1]; }  // pseudo names numbered from 1
};
extern PostciBlock postci;

// One word, 0 at load; no routine of the engine sets it. A host that sets
// it negative makes SET_INTERACTIVE_MODE leave the SYS monitor at once.
struct McflgBlock {
  i64 flag = 0;
};
extern McflgBlock mcflg;

// ---------------------------------------------------------------------------
// The monitor.

// The SYS vocabulary in table order (24 characters each).
inline constexpr i64 kSysCommandCount = 19;
const std::array<std::string, kSysCommandCount>& sys_commands();

// Runs SYS commands until EXIT (next_module := -1), BACK (0) or
// GOTO_MODULE (the index, from 1, of the chosen name among `names`).
// `names` holds `count` module names of one width, handed unchanged to the
// module-switch question. `unused` is not touched; SET_VN_OPTIONS applies
// the user settings to the ROVA-3 workspace `rova3`.
void sysmon(i64& next_module, i64 count, const std::string* names, Ws unused, Ws rova3);

}  // namespace vn
