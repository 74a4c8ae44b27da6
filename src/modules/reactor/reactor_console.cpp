// The REACTOR monitor: its command table, the dialogues that start a
// simulation, and the messages of the module.
#include <array>
#include <string>

#include "modules/reactor/reactor.hpp"
#include "modules/reactor/reactor_text.hpp"
#include "rez/data/data.hpp"
#include "support/monitor_loop.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"

namespace vn {

// A message is a line that begins with one blank.
void reactor_say(std::string_view text) {
  // The test for empty text comes first because front() needs at least one character. An empty
  // text goes out as an empty line, without the leading blank.
  if (text.empty() || text.front() == ' ') {
    unit_write_line(output_unit(), text);
  } else {
    unit_write_line(output_unit(), concat({" ", text}));
  }
}

// The number is written into a buffer of 40 blanks, and the unused blanks behind it are trimmed
// off.
std::string reactor_number(double value, i64 digits) {
  std::string text(40, ' ');
  i64 at = 1;
  wrinum(text, at, digits, 0, value);
  return std::string(trim_blanks(text));
}

void reactor_too_many_answers(std::string_view routine) {
  st2err(1117, routine, "TOO MANY ANSWERS THAT DO NOT FIT");
}

namespace {

constexpr std::size_t kLineWidth = 256;
constexpr std::size_t kCommandWidth = 24;
constexpr i64 kCommandSlots = kReactorCommandSlots;
// Besides being the unit of the output file, this value tells simulate at its end whether there is
// a file to finish and close.
constexpr i64 kRunUnit = 21;

// The values are 1-based positions in the name table of reactor_commands, so both lists must keep
// the same order. For example kBack is 4, its name is names[3] and its handler is handlers[3].
enum Command : i64 {
  kHelp = 1,
  kInformation,
  kGotoModule,
  kBack,
  kExit,
  kCreateStageBoxes,
  kCreateDividers,
  kCreatePipes,
  kListRecords,
  kListDesign,
  kAmendRecord,
  kSaveWorkspace,
  kReadWorkspace,
  kStartSimulation,
  kCreateProbe,
  kShowProbe,
  kSetInteractive,
  kExecuteRova3Command,
  kEquilibrate,
  kAmendInput,
  kMacroFileOpen,
  kContinueSimulation,
  kChangeSurroundings,
};

}  // namespace

const std::array<std::string, kReactorCommandSlots>& reactor_commands() {
  // Built once, on the first call, and kept until the program ends, so callers may hold the
  // reference or a pointer into it.
  static const std::array<std::string, kReactorCommandSlots> table = [] {
    const char* names[] = {"HELP",           "INFORMATION",      "GOTO_MODULE",
                           "BACK",           "EXIT",             "CREATE_STAGE_BOXES",
                           "CREATE_DIVIDERS", "CREATE_PIPES",    "LIST_RECORDS",
                           "LIST_DESIGN",    "AMEND_RECORD",     "SAVE_WORKSPACE",
                           "READ_WORKSPACE", "START_SIMULATION", "CREATE_PROBE",
                           "SHOW_PROBE",     "SET_INTERACTIVE",  "EXECUTE_ROVA3_COMMAND",
                           "EQUILIBRATE",    "AMEND_INPUT",      "MACRO-FILE-OPEN",
                           "CONTINUE_SIMULATION", "CHANGE_SURROUNDINGS"};
    std::array<std::string, kReactorCommandSlots> t;
    for (std::size_t k = 0; k < t.size(); ++k) {
      // There are 23 names for 30 slots, so slots 24 to 30 become 24 blanks each.
      t[k] = fixed_width(k < std::size(names) ? names[k] : "", kCommandWidth);
    }
    return t;
  }();
  return table;
}

namespace {

// CHANGE_SURROUNDINGS: accepted, changes nothing.
void rccifs() {}

// The four questions of START_SIMULATION and CONTINUE_SIMULATION, the
// output file opened on unit 21 with its three opening lines, the run, and
// the file ended with BLOCKEND and closed.
void simulate(i64 mode, std::string& line, i64& pos, Ws r, Ws rova3, Ws rez, Ws scratch) {
  ReactorState& s = reactor_state();
  // Each question is followed by an error test, so a failed answer ends the dialogue before a file
  // is opened or a run started.
  i64 nloop = 10;
  gparid("Max number of loops:", line, pos, nloop, 10, nohelp);
  if (error_pending()) return;
  std::string file(kFileNameWidth, ' ');
  gparsd("Output file:", line, pos, 1, file, "SCREEN", "exp", 0, filhlp);
  if (error_pending()) return;
  std::string answer(24, ' ');
  gparcd("Output conditions?", line, pos, 1, answer, "Y", nohelp);
  if (error_pending()) return;
  // Only an answer that begins with y or Y gives "Y"; anything else counts as no.
  const std::string flag = trim_blanks(answer).starts_with('y') || trim_blanks(answer).starts_with('Y') ? "Y" : "N";
  std::string list(kLineWidth, ' ');
  gparcd("Output variables:", line, pos, 5, list, s.output_variables, nohelp);
  if (error_pending()) return;
  capson(list);
  const std::string_view given = trim_blanks(list);
  // The list is kept without its outer blanks and becomes the default answer next time. When it is
  // all blank the start falls at given.size(), which gives an empty string instead of an
  // out-of-range substr.
  s.output_variables = std::string(given.substr(given.find_first_not_of(' ') == std::string_view::npos
                                                    ? given.size()
                                                    : given.find_first_not_of(' ')));
  i64 unit = output_unit();
  const std::string name(trim_blanks(file));
  // A blank name or NONE in any case ends the command without a run, though the new variable list
  // is already stored.
  if (name.empty() || to_upper(name) == "NONE") return;
  if (to_upper(name) != "SCREEN") {
    mlopen(kRunUnit, name, "exp", 0, 0, 0);
    // An open that fails is dealt with here: the error is cleared and the run dropped, so the
    // monitor's on_error finds nothing pending from it.
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
      return;
    }
    unit = kRunUnit;
    unit_write_line(unit, " DATASET 1");
    unit_write_line(unit, "$");
    unit_write_line(unit, " BLOCK X=C1; Y=C2; GOC=C3,WADS1;");
  }
  rcsim(nloop, unit, mode, flag, s.output_variables, r, rova3, rez, scratch);
  // There is no error test between the run and this point, so the file gets its closing line and
  // is closed even when rcsim leaves an error pending.
  if (unit == kRunUnit) {
    unit_write_line(unit, " BLOCKEND");
    unit_close(unit);
  }
}

void equilibrate(Ws r, Ws rova3, Ws rez, Ws scratch) {
  reactor_say("");
  reactor_say(" This command equilibrates all stage boxes using the");
  reactor_say(" initial amounts and the defined flows between the stages");
  reactor_say(" but with NO INPUT from the surroundings.");
  // Asks no questions: at most 10 loops, conditions shown, output to the current unit. The
  // variable list is fixed, so the one stored by simulate is neither used nor changed.
  rcsim(10, output_unit(), 2, "Y", "T BP($)", r, rova3, rez, scratch);
}

void execute_rova3_command(std::string& line, i64& pos, Ws rova3, Ws rez, Ws scratch) {
  std::string command(kLineWidth, ' ');
  gparc("Command: ", line, pos, 5, command, " ", nohelp);
  if (error_pending()) return;
  i64 at = 0;
  // The command has its own buffer, hence the position starts at 0 and not at pos. Scratch goes
  // before rez here, the reverse of rcsim; all three workspaces have the same type, so the
  // compiler would not notice a swap.
  qequic(command, at, rova3, scratch, rez);
}

// Starts afresh when the REZ system changed since the design was made:
// false when the workspace cannot be initialised.
bool refresh_design(Ws rova3, Ws rez, Ws scratch) {
  ReactorState& s = reactor_state();
  i64 flag = 0;
  const i64 stamp = kgsame(flag, rez);
  // The stored stamp starts at 0, so a first entry with any other stamp sets the workspace up.
  // With an equal stamp the design and the variable list survive leaving and re-entering the
  // module.
  if (stamp == s.rez_stamp) return true;
  s.output_variables = "T BP($)";
  reactor_say("");
  reactor_say(" Vantrel REACTOR version 1.0");
  s.rez_stamp = stamp;
  Ws r = reactor_workspace();
  // Old records are wiped in place, without changing the size of the vector, before winit lays out
  // the header again.
  std::fill(s.words.begin(), s.words.end(), 0);
  winit(kReactorWords, kReactorReservedWords, r);
  if (error_pending()) return false;
  std::string line = "!";
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez);
  // The equilibrium console's first entry may set up its own tables from
  // the data, which counts as a change of them: the design belongs to the
  // data as they are now.
  s.rez_stamp = kgsame(flag, rez);
  return true;
}

}  // namespace

void usrnam(std::string& name) { copy_to_width(name, "RARORER_EDUDARARI_3"); }

void usrmon(i64& next_module, i64 count, const std::string* names, Ws rova3, Ws rez, Ws scratch) {
  ngstfi("reactor.hlp");
  next_module = 0;
  // next_module is already 0 here, so a failed set-up leaves the module just as BACK does.
  if (!refresh_design(rova3, rez, scratch)) return;
  Ws r = reactor_workspace();
  const auto& table = reactor_commands();
  std::string line(kLineWidth, ' ');

  // What the line held before the matcher may rewrite it: a "?" runs HELP
  // with every question at its default; an empty line, an "@" line and a
  // word of 79 characters or more pass without a message.
  bool question_mark = false;
  // Both flags are set by match for each line and read later, question_mark by the HELP handler
  // and silent by report_unknown, so match has to run before either.
  bool silent = false;
  // Returns the command number, which must agree with Command. The views point into line, so the
  // flags are worked out before ncomp or the assignment below can change it.
  const auto match = [&](std::string& line, i64& last) -> i64 {
    const std::string_view given = trim_blanks(line);
    const std::size_t first = given.find_first_not_of(' ');
    const std::string_view text =
        first == std::string_view::npos ? std::string_view() : given.substr(first);
    const std::size_t word = text.find_first_of(' ');
    const std::size_t word_length = word == std::string_view::npos ? text.size() : word;
    question_mark = text.starts_with('?');
    silent = text.empty() || text.starts_with('@') || word_length >= 79;
    if (!question_mark) return ncomp(line, table.data(), kCommandSlots, last);
    // The whole line is replaced, so anything typed after the "?" is dropped. last is 4, the
    // length of HELP, as if that word had been typed and matched.
    line = fixed_width("HELP", kLineWidth);
    last = 4;
    return kHelp;
  };

  // Every command but those that leave ends with the output flushed.
  const auto next = [](auto&& command) {
    // The command is captured by value because the returned handler outlives the parameter. What
    // the command itself captured by reference are locals of usrmon, which last until run_monitor
    // returns.
    return [command](std::string& line, i64& pos) {
      command(line, pos);
      unit_flush(output_unit());
      return MonitorStep::next;
    };
  };
  const auto leave_for = [&](i64 module) {
    // module is copied since it ends with this call, while next_module is the caller's variable
    // and must be reached by reference.
    return [&next_module, module](std::string&, i64&) {
      next_module = module;
      return MonitorStep::leave;
    };
  };
  const auto nothing = next([](std::string&, i64&) {});
  std::array<MonitorHandler, kCommandSlots> handlers{};
  // Gives every slot a handler first, including the blank ones and the commands that get none of
  // their own below.
  handlers.fill(nothing);
  handlers[kHelp - 1] = next([&](std::string& line, i64& pos) {
    if (question_mark) {
      // A named local, so that it lives through the nghelp call and ends with this branch; a typed
      // HELP is not affected by it.
      AnswersFromLineOnly defaults;
      nghelp(line, pos, table.data(), kCommandSlots);
    } else {
      nghelp(line, pos, table.data(), kCommandSlots);
    }
  });
  handlers[kInformation - 1] = next(filinf);
  // Not wrapped in next, since it leaves only when a module of 1 or more was chosen without an
  // error. Otherwise next_module stays as it was, and the output is flushed here as next would do.
  handlers[kGotoModule - 1] = [&](std::string& line, i64& pos) {
    i64 module = 0;
    nggoto(line, pos, count, names, module);
    if (module >= 1 && !error_pending()) {
      next_module = module;
      return MonitorStep::leave;
    }
    unit_flush(output_unit());
    return MonitorStep::next;
  };
  handlers[kBack - 1] = leave_for(0);
  handlers[kExit - 1] = leave_for(-1);
  handlers[kCreateStageBoxes - 1] =
      next([&](std::string& line, i64& pos) { create_stage_boxes(line, pos, r, rova3, rez); });
  handlers[kCreateDividers - 1] =
      next([&](std::string& line, i64& pos) { create_dividers(line, pos, r); });
  handlers[kCreatePipes - 1] =
      next([&](std::string& line, i64& pos) { create_pipes(line, pos, r, rez); });
  handlers[kListRecords - 1] = next([&](std::string&, i64&) { list_records(r, rez); });
  handlers[kSaveWorkspace - 1] = next(
      [&](std::string& line, i64& pos) { save_reactor_workspace(line, pos, r, rova3, rez); });
  handlers[kReadWorkspace - 1] = next([&](std::string& line, i64& pos) {
    read_reactor_workspace(line, pos, r, rova3, rez, scratch);
  });
  handlers[kStartSimulation - 1] = next(
      [&](std::string& line, i64& pos) { simulate(1, line, pos, r, rova3, rez, scratch); });
  handlers[kSetInteractive - 1] = next([](std::string& line, i64& pos) {
    i64 more = 0;
    macend(line, pos, more);
  });
  handlers[kExecuteRova3Command - 1] = next([&](std::string& line, i64& pos) {
    execute_rova3_command(line, pos, rova3, rez, scratch);
  });
  handlers[kEquilibrate - 1] =
      next([&](std::string&, i64&) { equilibrate(r, rova3, rez, scratch); });
  handlers[kAmendInput - 1] = next([](std::string&, i64&) { reactor_say("Not implemented yet"); });
  handlers[kMacroFileOpen - 1] = next([](std::string& line, i64& pos) {
    i64 started = 0;
    macbeg(line, pos, started);
  });
  // The same dialogue as START_SIMULATION; only the mode passed on to rcsim differs.
  handlers[kContinueSimulation - 1] = next(
      [&](std::string& line, i64& pos) { simulate(3, line, pos, r, rova3, rez, scratch); });
  handlers[kChangeSurroundings - 1] = next([](std::string&, i64&) { rccifs(); });
  // LIST_DESIGN, AMEND_RECORD, CREATE_PROBE and SHOW_PROBE are accepted and
  // do nothing.

  MonitorLoop loop;
  // The loop works with locals of this function, which is sound because run_monitor is called
  // before they go out of scope.
  loop.prompt = "REACTOR: ";
  loop.commands = table;
  loop.handlers = handlers;
  loop.help = tophlp;
  loop.ambiguous_text = " Ambiguous command, use ?";
  loop.unknown_text = " No such command, use ?";
  // The error is cleared without a word; with the debug stop set it ends
  // the session.
  loop.on_error = [&](i64) {
    reserr();
    if (gdebug.stop_on_error == 0) return MonitorStep::next;
    // The same value as EXIT gives.
    next_module = -1;
    return MonitorStep::leave;
  };
  loop.match = match;
  // True lets the unknown-command text appear; lines that match marked as silent are passed over.
  loop.report_unknown = [&](const std::string&, i64) { return !silent; };
  run_monitor(loop, line);
}

}  // namespace vn
