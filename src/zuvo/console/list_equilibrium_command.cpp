// LIST_EQUILIBRIUM: the comment and the listing of the current
// equilibrium; in the experiment modes also its variables, experiments
// and weight as command lines.
#include <algorithm>
#include <string>

#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "zuvo/console/command_writers.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/equilibrium_listing.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Comment records are those above this index; their text is cut here.
constexpr i64 kCommentIndexFloor = 100;
constexpr i64 kCommentLength = 400;

}  // namespace

CommandEnd list_equilibrium(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  Ws w = c.rova3;
  Ws g = c.rez;
  if (!c.experiment() && st.leokey != 1) {
    console_message(list_directed({"After a STEP, MAP or DIRI command;", " ",
                                   "The equilibrium state can not be listed unless", " ",
                                   "a COMPUTE_EQUILIBRIUM or READ_WORKSPACES has been performed."}));
    return CommandEnd::loop;
  }
  const i64 eq = iqpreq(w);
  if (eq == 0) return CommandEnd::loop;
  if (c.mode == MonitorMode::edit) {
    qtpini(eq, w, g);
    if (error_pending()) return CommandEnd::leave;
    i64 count = 0;
    i64 apply = 0;
    qnewva(count, apply, 1.0, w, g);
    if (error_pending()) return CommandEnd::leave;
  }
  // After a failed calculation there are no results to list.
  if (c.mode != MonitorMode::edit && !current_results_calculated("QBQUIM", w)) {
    return CommandEnd::check;
  }
  const i64 comment = w[eq + eqw::kComment];
  if (comment > kCommentIndexFloor) {
    const i64 length = std::clamp<i64>(w[comment], 0, kCommentLength);
    awrice(output_unit(), 1, 1, 78, '!', loadc(length, w.at(comment + txtw::kText)));
  }
  qresls(st.line, pos, w, g);
  if (!c.experiment()) return CommandEnd::loop;

  console_message("");
  qevavw(output_unit(), w, g);
  i64 counter = 1;
  qexpew(output_unit(), 1, counter, w, g);
  if (testb(eqw::kAlternateAlwaysBit, w.at(eq + eqw::kBits)))
    console_message(" NOTE: Calculated in alternate mode");
  return CommandEnd::loop;
}

}  // namespace vn
