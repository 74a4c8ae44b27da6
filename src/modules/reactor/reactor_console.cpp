// The REACTOR monitor: its command table, the dialogues that start a
// simulation, and the messages of the module.
#include <array>
#include <string>

#include "modules/reactor/reactor.hpp"
#include "modules/reactor/reactor_text.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"

namespace vn {

// A message is a line that begins with one blank.
void reactor_say(std::string_view text) {
  if (text.empty() || text.front() == ' ') {
    unit_write_line(output_unit(), text);
  } else {
    unit_write_line(output_unit(), concat({" ", text}));
  }
}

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
constexpr i64 kRunUnit = 21;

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
  i64 nloop = 10;
  gparid("Max number of loops:", line, pos, nloop, 10, nohelp);
  if (error_pending()) return;
  std::string file(kFileNameWidth, ' ');
  gparsd("Output file:", line, pos, 1, file, "SCREEN", "exp", 0, filhlp);
  if (error_pending()) return;
  std::string answer(24, ' ');
  gparcd("Output conditions?", line, pos, 1, answer, "Y", nohelp);
  if (error_pending()) return;
  const std::string flag = trim_blanks(answer).starts_with('y') || trim_blanks(answer).starts_with('Y') ? "Y" : "N";
  std::string list(kLineWidth, ' ');
  gparcd("Output variables:", line, pos, 5, list, s.output_variables, nohelp);
  if (error_pending()) return;
  capson(list);
  const std::string_view given = trim_blanks(list);
  s.output_variables = std::string(given.substr(given.find_first_not_of(' ') == std::string_view::npos
                                                    ? given.size()
                                                    : given.find_first_not_of(' ')));
  i64 unit = output_unit();
  const std::string name(trim_blanks(file));
  if (name.empty() || to_upper(name) == "NONE") return;
  if (to_upper(name) != "SCREEN") {
    mlopen(kRunUnit, name, "exp", 0, 0, 0);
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
  rcsim(10, output_unit(), 2, "Y", "T BP($)", r, rova3, rez, scratch);
}

void execute_rova3_command(std::string& line, i64& pos, Ws rova3, Ws rez, Ws scratch) {
  std::string command(kLineWidth, ' ');
  gparc("Command: ", line, pos, 5, command, " ", nohelp);
  if (error_pending()) return;
  i64 at = 0;
  qequic(command, at, rova3, scratch, rez);
}

// Starts afresh when the REZ system changed since the design was made:
// false when the workspace cannot be initialised.
bool refresh_design(Ws rova3, Ws rez, Ws scratch) {
  ReactorState& s = reactor_state();
  i64 flag = 0;
  const i64 stamp = kgsame(flag, rez);
  if (stamp == s.rez_stamp) return true;
  s.output_variables = "T BP($)";
  reactor_say("");
  reactor_say(" Vantrel REACTOR version 1.0");
  s.rez_stamp = stamp;
  Ws r = reactor_workspace();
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
  if (!refresh_design(rova3, rez, scratch)) return;
  Ws r = reactor_workspace();
  const auto& table = reactor_commands();
  std::string line(kLineWidth, ' ');
  for (;;) {
    i64 code = 0;
    if (sg1err(code)) {
      reserr();
      if (gdebug[2] != 0) {
        next_module = -1;
        return;
      }
    }
    i64 pos = static_cast<i64>(line.size());
    std::string answer(kLineWidth, ' ');
    gparc_command_prompt("REACTOR: ", line, pos, 5, answer, " ", tophlp);
    if (error_pending()) continue;
    const std::string_view given = trim_blanks(line);
    const std::size_t first = given.find_first_not_of(' ');
    const std::string_view text = first == std::string_view::npos ? std::string_view() : given.substr(first);
    i64 command = 0;
    i64 last = 0;
    // What the line holds, taken before the matcher may rewrite it.
    const bool question_mark = text.starts_with('?');
    const bool nothing = text.empty() || text.starts_with('@');
    const std::size_t word = text.find_first_of(' ');
    const std::size_t word_length = word == std::string_view::npos ? text.size() : word;
    if (question_mark) {
      command = kHelp;
      line = fixed_width("HELP", kLineWidth);
      last = 4;
    } else {
      command = ncomp(line, table.data(), kCommandSlots, last);
    }
    if (command < 0) {
      reactor_say("Ambiguous command, use ?");
      continue;
    }
    if (command == 0) {
      if (!nothing && word_length < 79) reactor_say("No such command, use ?");
      continue;
    }
    pos = last;
    switch (command) {
      case kHelp:
        if (question_mark) {
          // "?" alone: HELP with every question taking its default.
          AnswersFromLineOnly defaults;
          nghelp(line, pos, table.data(), kCommandSlots);
        } else {
          nghelp(line, pos, table.data(), kCommandSlots);
        }
        break;
      case kInformation:
        filinf(line, pos);
        break;
      case kGotoModule: {
        i64 module = 0;
        nggoto(line, pos, count, names, module);
        if (module >= 1 && !error_pending()) {
          next_module = module;
          return;
        }
        break;
      }
      case kBack:
        next_module = 0;
        return;
      case kExit:
        next_module = -1;
        return;
      case kCreateStageBoxes:
        create_stage_boxes(line, pos, r, rova3, rez);
        break;
      case kCreateDividers:
        create_dividers(line, pos, r);
        break;
      case kCreatePipes:
        create_pipes(line, pos, r, rez);
        break;
      case kListRecords:
        list_records(r, rez);
        break;
      case kSaveWorkspace:
        save_reactor_workspace(line, pos, r, rova3, rez);
        break;
      case kReadWorkspace:
        read_reactor_workspace(line, pos, r, rova3, rez, scratch);
        break;
      case kStartSimulation:
        simulate(1, line, pos, r, rova3, rez, scratch);
        break;
      case kSetInteractive: {
        i64 more = 0;
        macend(line, pos, more);
        break;
      }
      case kExecuteRova3Command:
        execute_rova3_command(line, pos, rova3, rez, scratch);
        break;
      case kEquilibrate:
        equilibrate(r, rova3, rez, scratch);
        break;
      case kAmendInput:
        reactor_say("Not implemented yet");
        break;
      case kMacroFileOpen: {
        i64 started = 0;
        macbeg(line, pos, started);
        break;
      }
      case kContinueSimulation:
        simulate(3, line, pos, r, rova3, rez, scratch);
        break;
      case kChangeSurroundings:
        rccifs();
        break;
      default:
        // LIST_DESIGN, AMEND_RECORD, CREATE_PROBE and SHOW_PROBE are
        // accepted and do nothing.
        break;
    }
    unit_flush(output_unit());
  }
}

}  // namespace vn
