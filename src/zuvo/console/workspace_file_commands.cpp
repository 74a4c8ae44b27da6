// SAVE_WORKSPACES and READ_WORKSPACES: the ROVA-3 save file. List 1 holds
// the ROVA-3 workspace, list 2 the REZ workspace (and the Java side's
// state), list 3 one entry per result-store buffer that STEP and MAP
// append later.
//
// A read takes every workspace from the file into a scratch copy, checks
// each, and only when all of them are sound replaces the live ROVA-3, REZ
// and result-store workspaces together: a damaged or cut-short file leaves
// the session as it was.
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/free_words.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/calculation_kind.hpp"
#include "zuvo/console/command_tables.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/scheil_data_blocks.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

// Header word 3 of a ROVA-3 workspace that this console has set up; files
// are compared by this number divided by 10.
constexpr i64 kWorkspaceVersionDivisor = 10;
// Header word of DIRI's mark that its diagram is set up for the data.
constexpr i64 kDiagramMark = 9;
constexpr i64 kStoredResultsList = 3;
constexpr std::size_t kNameWidth = 1024;

bool is_none(const std::string& answer) { return trim_blanks(answer) == "NONE"; }

// The answer expanded with the default extension and made absolute.
std::string expanded_name(const std::string& answer) {
  // The expansions fill the name's width: room for a full path.
  std::string name = fixed_width(trim_blanks(answer), kNameWidth);
  fxdflt(name, trim_blanks(sstfil.extension));
  if (lens(name) > 0) vngffn(name);
  return std::string(trim_blanks(name));
}

void set_store_names(const std::string& current) {
  sstfil.current = fixed_width(current, 256);
  sstfil.default_name = sstfil.current;
}

// The overwrite check: true when the save may go on.
bool may_overwrite(const std::string& name, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  const i64 unit = istfil.unit;
  fsopen(unit, name, istfil.file_type);
  if (error_pending()) {
    // No save file there (or one of another kind): it is replaced unasked.
    reserr();
    unit_close(unit);
    return true;
  }
  const bool stored_results = fsfile.first_entry(kStoredResultsList) != 0;
  unit_close(unit);
  std::string answer(80, ' ');
  if (stored_results) {
    const i64 out = output_unit();
    unit_write_line(out, "");
    unit_write_line(out, " This file contains results from a previous STEP or MAP command.");
    unit_write_line(out, " The SAVE command will save the current status of the program but destroy");
    unit_write_line(out, " the results from the previous STEP or MAP commands.");
    unit_write_line(out, "");
    gparcd("Proceed with SAVE?", st.line, pos, 1, answer, "N", filhlp);
  } else {
    gparcd("Overwrite current file content ", st.line, pos, 1, answer, "N", filhlp);
  }
  if (error_pending()) return false;
  if (yeschk(answer)) return true;
  console_message(list_directed({" *** Nothing saved ***"}));
  return false;
}

// The save itself; the first error ends it, what was written stays.
void write_save_file(Rova3Call& c, const std::string& name) {
  Rova3ConsoleState& st = rova3_console_state();
  const i64 unit = istfil.unit;
  qsacnd(st.savcond, c.rova3, c.rez);
  if (error_pending()) return;
  fsinit(unit, name, istfil.file_type);
  if (!error_pending()) fsopen(unit, name, istfil.file_type);
  if (error_pending()) return;
  drop_initial_equilibria(c.rova3);
  c.rova3[kDiagramMark] = 0;
  pushsettings(c.rova3);
  if (!error_pending()) fsaddw(unit, 1, c.rova3);
  c.rova3[kDiagramMark] = 0;
  if (!error_pending()) fsaddw(unit, 2, c.rez);
  if (error_pending()) {
    unit_close(unit);
    return;
  }
  st.inifil = 2;
  save_state_from_vez6(unit, 2);
  unit_close(unit);
  if (error_pending()) return;
  qsinit(c.store[2], c.store);
  c.stored_results = 0;
}

// The version refusal: the message, then a fresh module over the current
// REZ data; no error stays.
CommandEnd refuse_version(Rova3Call& c, i64 old_version, i64 file_version, i64 old_size) {
  const i64 unit = istfil.unit;
  std::string message = concat(
      {"Wrong version of zuvo workspace on file.", " Was ", fmt_i(old_version, 4), " is ",
       fmt_i(file_version, 4), " size was: ", fmt_i(old_size, 9), " is ",
       fmt_i(old_size, 9)});
  if (unit_is_open(unit)) {
    message += list_directed({" Reading from: " + std::string(trim_blanks(sstfil.current))});
  } else {
    message += list_directed({" Unit= ", unit, " not opened "});
  }
  unit_close(unit);
  logtofileandfireexception(output_unit(), message);
  sstfil.current = sstfil.default_name;
  const CommandEnd end = reinitiate_module(c);
  return end == CommandEnd::check && !error_pending() ? CommandEnd::loop : end;
}

// One workspace of a list into a checked scratch copy that holds the
// words in use only (the saved words behind them are free space); a
// missing entry is a damaged file.
bool read_list_copy(i64 list, i64 capacity, std::vector<i64>& copy, i64& used) {
  if (read_first_entry_in_use(istfil.unit, list, capacity, copy, used)) return true;
  if (!error_pending()) st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
  return false;
}

// Puts the first `used` words of a checked copy into the live workspace
// and clears its free words behind them, touching only the pages that
// hold something: the read costs what the saved workspace uses, not the
// live workspace's declared size.
void take_over_in_use(Ws live, const std::vector<i64>& copy, i64 used) {
  const i64 size = live[2];
  std::copy(copy.begin(), copy.begin() + used, live.at(1));
  live[2] = size;
  clear_free_words(live, used + 1, size);
}

void take_over(Ws live, const std::vector<i64>& copy) {
  const i64 size = live[2];
  std::copy(copy.begin(), copy.begin() + size, live.at(1));
  live[2] = size;
}

// The kind of the last calculation for DIRI, and the number of active axes
// less those whose variable is a potential-like state variable.
void set_calculation_kind(Ws w) {
  qdtyp.kind = ip3iso(w);
  i64 potential_axes = 0;
  for (i64 j = 1; j <= std::min<i64>(qispax.count, QispaxBlock::kAxes); ++j) {
    const i64 code = w[qispax.record(j) + axw::kCode];
    if (code >= 11 && code <= 105) ++potential_axes;
  }
  qdtyp.potential_axes = -potential_axes;
}

}  // namespace

CommandEnd save_workspaces(Rova3Call& c, i64& pos) {
  if (c.experiment()) return save_experiment_block(c);
  Rova3ConsoleState& st = rova3_console_state();
  c.follow_up = 0;
  const std::string outmsg(trim_blanks(sstfil.current));
  std::string answer(256, ' ');
  gparwd("Save file: ", st.line, pos, 1, answer, outmsg, trim_blanks(sstfil.extension), 1,
         filhlp);
  if (is_none(answer)) {
    reserr();
    istfil.in_use = 0;
    set_store_names("NONE");
    return CommandEnd::loop;
  }
  if (error_pending()) return CommandEnd::check;
  const std::string name = expanded_name(answer);
  set_store_names(name);
  if (!may_overwrite(name, pos)) return CommandEnd::check;
  write_save_file(c, name);
  return CommandEnd::check;
}

bool save_for_diagram(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  std::string answer(256, ' ');
  gparwd("Save file: ", st.line, pos, 1, answer, trim_blanks(sstfil.current),
         trim_blanks(sstfil.extension), 1, filhlp);
  if (is_none(answer)) {
    reserr();
    istfil.in_use = 0;
    set_store_names("NONE");
    return true;
  }
  if (error_pending()) return false;
  const std::string name = expanded_name(answer);
  set_store_names(name);
  write_save_file(c, name);
  return !error_pending();
}

bool start_store_file(Rova3Call& c, bool count_freedom) {
  Rova3ConsoleState& st = rova3_console_state();
  const i64 unit = istfil.unit;
  // The answer NONE asked for no file: the results stay in memory.
  if (st.inifil == 0 && istfil.in_use != 0) {
    if (count_freedom && iqfri(c.rova3) != 0) {
      set_p_and_or_system_size_if_missing(iqfri(c.rova3), c.rova3, c.rez);
      if (!error_pending() && iqfri(c.rova3) != 0) {
        st2err(kFreedomNotZero, "QMJBSV1", "Degrees of freedom not zero");
      }
      if (error_pending()) return false;
    }
    const std::string name(trim_blanks(sstfil.current));
    qsacnd(st.savcond, c.rova3, c.rez);
    if (!error_pending()) fsinit(unit, name, istfil.file_type);
    if (!error_pending()) fsopen(unit, name, istfil.file_type);
    if (!error_pending()) fsaddw(unit, 1, c.rova3);
    if (!error_pending()) fsaddw(unit, 2, c.rez);
    if (!error_pending()) {
      st.inifil = 1;
      save_state_from_vez6(unit, 2);
    }
  }
  unit_close(unit);
  return !error_pending();
}

CommandEnd read_workspaces(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  st.leokey = 1;
  if (c.mode == MonitorMode::compile) {
    st2err(1699, "QCOMPM", "ILLEGAL COMMAND");
    return CommandEnd::check;
  }
  if (c.experiment()) return read_experiment_block(c, pos);
  const std::string outmsg(trim_blanks(sstfil.default_name));
  std::string answer(256, ' ');
  gparfd("File name: ", st.line, pos, 1, answer, outmsg, trim_blanks(sstfil.extension), 1,
         filhlp);
  if (is_none(answer)) {
    reserr();
    istfil.in_use = 0;
    std::string none = fixed_width("NONE", kNameWidth);
    fxdflt(none, trim_blanks(sstfil.extension));
    set_store_names(std::string(trim_blanks(none)));
    return CommandEnd::loop;
  }
  if (error_pending()) return CommandEnd::check;
  qbpp.present_phase = 0;
  std::string name(trim_blanks(answer));
  std::error_code ec;
  if (!std::filesystem::exists(name, ec)) name = expanded_name(name);
  sstfil.current = fixed_width(name, 256);
  const i64 unit = istfil.unit;
  fsopen(unit, name, istfil.file_type);
  if (error_pending()) {
    unit_close(unit);
    sstfil.current = sstfil.default_name;
    return CommandEnd::check;
  }
  const i64 old_version = c.rova3[r3h::kConsoleMark] / kWorkspaceVersionDivisor;
  const i64 old_size = c.rova3[2];
  cp3pin.post_marker = 0;
  roptim1.system_changes += 1;

  // Every workspace into a checked copy first.
  std::vector<i64> rova3_copy;
  std::vector<i64> rez_copy;
  std::vector<i64> store_copy;
  i64 used = 0;
  i64 rova3_used = 0;
  i64 rez_used = 0;
  bool ok = read_list_copy(1, c.rova3[2], rova3_copy, rova3_used);
  // A version below 0 is no version this console has written.
  if (ok && (!rova3_records_fit(Ws(rova3_copy.data()), rova3_used) ||
             !scheil_blocks_fit(Ws(rova3_copy.data())) ||
             rova3_copy[r3h::kConsoleMark - 1] < 0)) {
    st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
    ok = false;
  }
  if (ok) {
    const i64 file_version = rova3_copy[r3h::kConsoleMark - 1] / kWorkspaceVersionDivisor;
    if (file_version > old_version) return refuse_version(c, old_version, file_version, old_size);
  }
  // A further ROVA-3 workspace in list 1 lends its initial equilibria to
  // the current equilibrium; a bad one is passed over.
  std::vector<i64> lender;
  bool have_lender = false;
  if (ok) {
    have_lender = read_next_entry_in_use(unit, 1, c.rova3[2], lender, used) &&
                  rova3_records_fit(Ws(lender.data()), used);
    // The copy holds the words in use only: its size word says so, so that
    // nothing is read behind them.
    if (have_lender) Ws(lender.data())[2] = used;
    reserr();
  }
  if (ok) ok = read_list_copy(2, c.rez[2], rez_copy, rez_used);
  // The equilibria must name what the REZ data of the same file hold, and
  // the conditions of the current one must read as the read will write
  // them.
  if (ok && (!rez_workspace_fits(Ws(rez_copy.data()), rez_used) ||
             !rova3_fits_rez(Ws(rova3_copy.data()), rova3_used, Ws(rez_copy.data())))) {
    st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
    ok = false;
  }
  if (ok) {
    std::string conditions = st.savcond;
    qsacnd(conditions, Ws(rova3_copy.data()), Ws(rez_copy.data()));
    if (error_pending()) {
      reserr();
      st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
      ok = false;
    }
  }
  bool have_results = false;
  if (ok) {
    have_results = read_first_entry_copy(unit, kStoredResultsList, c.store[2], store_copy, used);
    ok = !error_pending();
    // The stored results are walked by later commands: their chains must
    // lie inside the block.
    if (ok && have_results && !store_chains_fit(Ws(store_copy.data()))) {
      st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
      ok = false;
    }
  }
  if (!ok) {
    unit_close(unit);
    return CommandEnd::check;
  }

  // All sound: the live workspaces are replaced together.
  take_over_in_use(c.rova3, rova3_copy, rova3_used);
  rova3_copy = {};
  if (have_lender) qbcpnl(c.rova3, Ws(lender.data()));
  lender = {};
  take_over_in_use(c.rez, rez_copy, rez_used);
  rez_copy = {};
  // Without stored results the store is emptied, so that it shows nothing
  // of the session before.
  if (have_results) {
    take_over(c.store, store_copy);
  } else {
    qsinit(c.store[2], c.store);
  }
  sstfil.default_name = sstfil.current;
  c.rova3[kDiagramMark] = 0;
  st.inifil = 2;
  getsettings(c.rova3);
  if (!error_pending()) scheil_average_plot_data::read_scheil_data_from_zuvo_workspace(c.rova3);
  if (!error_pending()) scheil_final_phases::read_final_phases_from_zuvo_workspace(c.rova3);
  if (!error_pending()) scheil_temperatures::read_scheil_temperatures_from_zuvo_workspace(c.rova3);
  if (!error_pending()) rez_workspace_was_loaded(unit, 2, c.rez);
  if (error_pending()) {
    unit_close(unit);
    return CommandEnd::check;
  }
  unit_close(unit);
  qsacnd(st.savcond, c.rova3, c.rez);
  if (!error_pending()) qaxnum(c.rova3, c.rez);
  if (error_pending()) return CommandEnd::check;
  iqfri(c.rova3);
  reserr();
  set_calculation_kind(c.rova3);
  gsznot(c.rez);
  if (testb(rova3_option::kGlobalOff, c.rova3.at(r3h::kOptions))) roptim2.mode = -2;
  const i64 eq = c.rova3[r3h::kCurrent];
  if (eq > 0) {
    const i64 axis = c.rova3[eq + eqw::kAxes];
    if (axis > 0) {
      const i64 kind = c.store[7];
      c.rova3[axis] = kind == -2 ? 1 : kind == -3 ? 2 : 0;
    }
  }
  i64 all_species = 0;
  st.kgsama = kgsame(all_species, c.rez);
  qptini(c.rova3, c.rez);
  if (!error_pending()) qspini(c.rova3, c.rez);
  if (error_pending()) return CommandEnd::check;
  ngstfi("rova3.hlp");
  c.stored_results = 1;
  return CommandEnd::loop;
}

}  // namespace vn
