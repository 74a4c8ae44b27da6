// READ_REZ_WORKSPACE and SAVE_REZ_WORKSPACE: the whole REZ workspace read
// from or saved to a workspace file (default extension "DUZ5"); the last
// name read or saved is offered as the next default.
#include <string>

#include "rez/console/rez_commands.hpp"
#include "rez/console/rez_monitor.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr std::string_view kExtension = "DUZ5";
// Word of the diffusion workspace that tells it a REZ workspace was read.
constexpr i64 kDiffusionRezRead = 25;
// The error of a question that met the end of the input.
constexpr i64 kEndOfInput = 1040;

void yes_help(std::string_view, std::string&) {
  write_list(output_unit(), {"Any answer beginning with Y is taken as YES."});
  write_list(output_unit(), {"Anything else as NO."});
}

bool is_none(const std::string& answer) {
  const std::string text = to_upper(trim_blanks(answer));
  return text.empty() || text == "NONE";
}

// Whether the workspace holds an element of its own (element 1).
bool has_own_element(Ws w) {
  KeepPendingError kept;
  std::string name(2, ' ');
  gselb(name, 1, w);
  const bool found = !error_pending();
  reserr();
  return found;
}

}  // namespace

void read_rez_workspace_command(std::string& line, i64& pos, Ws rez, Ws diffusion) {
  std::string file(512, ' ');
  gparf("WORKSPACE FILE: ", line, pos, 1, file, "NONE", kExtension, 0, filhlp);
  // The end of the input is no answer, not an empty one: its error stays.
  if (error_pending() && fel1.code == kEndOfInput) return;
  if (is_none(file)) {
    reserr();
    return;
  }
  if (error_pending()) return;
  if (has_own_element(rez)) {
    std::string answer(8, ' ');
    gparcd("DESTROYING CURRENT WORKSPACE? ", line, pos, 1, answer, "N", yes_help);
    if (error_pending() || !yeschk(answer)) return;
  }
  file = expand_file_name(trim_blanks(file), kExtension);
  if (error_pending()) return;
  const i64 stamp = rez[rezh::kStamp];
  i64 file_version = kRezVersion;
  wold(file, rez[2], rez, kRezVersion, &file_version);
  if (file_version != kRezVersion) {
    // The file is refused before anything of it is taken over.
    write_formatted(output_unit(), "(A,2I7)",
                    {" WORKSPACE VERSION NOT THE SAME AS THE PROGRAM", kRezVersion, file_version});
    return;
  }
  if (error_pending()) return;
  RezMonitorMemory& m = rez_monitor_memory();
  m.savfil = fixed_width(file, 512);
  rez[rezh::kStamp] = stamp + 1;
  rez[rezh::kChangeFlag] = 1;
  gs5elb.mode = rez[rezh::kCaseMode];
  if (diffusion) diffusion[kDiffusionRezRead] = 1;
  init_ghost_phase_index(rez);
}

void save_rez_workspace_command(std::string& line, i64& pos, Ws rez) {
  RezMonitorMemory& m = rez_monitor_memory();
  std::string file(512, ' ');
  gparwd("WORKSPACE FILE ", line, pos, 1, file, trim_blanks(m.savfil), kExtension, 0, filhlp);
  if (to_upper(trim_blanks(file)) == "NONE") {
    reserr();
    return;
  }
  if (error_pending()) return;
  if (trim_blanks(file).empty()) {
    st1err(1000, "GSMON", "NO FILE NAME");
    return;
  }
  file = expand_file_name(trim_blanks(file), kExtension);
  if (error_pending()) return;
  wsave(file, 0, rez);
  if (error_pending()) return;
  m.savfil = fixed_width(file, 512);
}

}  // namespace vn
