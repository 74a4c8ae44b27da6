// Blocks of the assessment work file: the equilibria of one ROVA-3
// workspace stored as one entry of list 1. The compilation of an experiment
// file appends blocks (FLUSH_BUFFER goes on afterwards in a fresh
// workspace, SAVE_WORKSPACES ends the compilation); the ED_EXP editor reads
// a block back and writes it over the entry it came from. The work file is
// open on the unit in word 3 of the unit record.
#include <algorithm>
#include <vector>

#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/questions.hpp"
#include "zuvo/console/comment_attachment.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/graphics_plot_data.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/saved_workspace_checks.hpp"

namespace vn {

namespace {

constexpr i64 kWorkFileWord = 3;
constexpr i64 kBlockList = 1;
// Header word 3 of a workspace the console has set up.
constexpr i64 kConsoleWorkspaceMark = 332;
// Blocks read in one go before the search gives up.
constexpr i64 kMaxBlocks = 1'000'000;

i64 work_file(const Rova3Call& c) { return c.units[kWorkFileWord]; }

// The comment buffer to the current equilibrium, the first equilibrium
// made current and the workspace appended to the work file as its next
// block; then a fresh workspace. False when the append failed.
bool append_block(Rova3Call& c) {
  attach_comment_buffer(c.rova3, false);
  c.rova3[r3h::kCurrent] = c.rova3[r3h::kEquilibria];
  fsaddw(work_file(c), kBlockList, c.rova3);
  if (error_pending()) return false;
  qinit(c.rova3[2], c.rova3);
  if (!error_pending()) qcinit(c.rova3, c.rez);
  c.rova3[r3h::kConsoleMark] = kConsoleWorkspaceMark;
  return !error_pending();
}

}  // namespace

CommandEnd flush_buffer(Rova3Call& c, i64& /*pos*/) {
  if (c.mode != MonitorMode::compile) {
    console_message(" NOT ALLOWED HERE, USE SAVE");
    return CommandEnd::loop;
  }
  append_block(c);
  return CommandEnd::check;
}

CommandEnd save_experiment_block(Rova3Call& c) {
  Rova3ConsoleState& st = rova3_console_state();
  if (c.mode == MonitorMode::compile) {
    if (!append_block(c)) return CommandEnd::check;
    close_graphics_data();
    return CommandEnd::leave;
  }
  // Without a block read in this call of the editor there is no entry
  // that this workspace came from.
  if (st.kblock <= 0) {
    st2err(1699, "QBQUIM", "NO BLOCK READ, USE READ_WORKSPACES FIRST");
    return CommandEnd::check;
  }
  i64 entry = st.kblock;
  fswrit(work_file(c), kBlockList, entry, 0, c.rova3);
  return CommandEnd::check;
}

CommandEnd read_experiment_block(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  st.jexpbl += 1;
  i64 wanted = st.jexpbl;
  gparid("Block number ", st.line, pos, wanted, st.jexpbl, filhlp);
  if (error_pending()) return CommandEnd::check;
  wanted = std::clamp<i64>(wanted, 1, kMaxBlocks);

  // Each entry goes into a checked copy; the workspace takes over the
  // last sound one.
  std::vector<i64> copy;
  std::vector<i64> last_read;
  i64 last_entry = 0;
  i64 read = 0;
  while (read < wanted) {
    i64 used = 0;
    i64 entry = 0;
    const bool ok =
        read == 0 ? read_first_entry_copy(work_file(c), kBlockList, c.rova3[2], copy, used, &entry)
                  : read_next_entry_copy(work_file(c), kBlockList, c.rova3[2], copy, used, &entry);
    if (!ok || entry == 0 || !rova3_records_fit(Ws(copy.data()), used)) break;
    last_read.swap(copy);
    last_entry = entry;
    ++read;
  }
  if (!last_read.empty()) {
    const i64 size = c.rova3[2];
    std::copy(last_read.begin(), last_read.begin() + size, c.rova3.at(1));
    c.rova3[2] = size;
    st.kblock = last_entry;
  }
  if (read < wanted) {
    reserr();
    console_message(list_directed({"NO SUCH BLOCK"}));
    st.jexpbl = 0;
    return CommandEnd::loop;
  }
  st.jexpbl = wanted;
  if (assessment_hooks.qexter) assessment_hooks.qexter(c.rova3, c.store);
  if (error_pending()) return CommandEnd::check;
  qptini(c.rova3, c.rez);
  if (!error_pending()) qspini(c.rova3, c.rez);
  if (error_pending()) return CommandEnd::check;
  roptim1.system_changes += 1;
  gsznot(c.rez);
  return CommandEnd::check;
}

}  // namespace vn
