// The diffusion monitor: start-up, the command loop shared by the console
// entry and the one-line entries, the commands that the loop carries out
// itself and the calls of the set-up handlers.
//
// The loop is the shared monitor loop with this monitor's hooks: the prompt
// changes with the current cell from pass to pass, every pass sets the help
// file and clears vokio, and the one-line entries read their one command
// from the handed line, set an error for a word they do not know and leave
// on the first error.
#include "diffusion/console/command_monitor.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "diffusion/classic/classic.hpp"
#include "diffusion/console/cell_commands.hpp"
#include "diffusion/console/cell_definition.hpp"
#include "diffusion/console/composition_entry.hpp"
#include "diffusion/console/diffusion_matrix_check.hpp"
#include "diffusion/console/diffusion_model_options.hpp"
#include "diffusion/console/cell_and_time_step_selection.hpp"
#include "diffusion/console/global_conditions.hpp"
#include "diffusion/console/grid_check.hpp"
#include "diffusion/console/homogenization_commands.hpp"
#include "diffusion/console/inactive_regions.hpp"
#include "diffusion/console/labyrinth_functions.hpp"
#include "diffusion/console/late_commands.hpp"
#include "diffusion/console/listing_frame.hpp"
#include "diffusion/console/mobility_data_entry.hpp"
#include "diffusion/console/mobility_data_listing.hpp"
#include "diffusion/console/outside_services.hpp"
#include "diffusion/console/profile_listing.hpp"
#include "diffusion/console/region_listing.hpp"
#include "diffusion/console/scheil_profile.hpp"
#include "diffusion/console/simulation_run.hpp"
#include "diffusion/console/simulation_settings.hpp"
#include "diffusion/console/time_step_listing.hpp"
#include "diffusion/console/workspace_files.hpp"
#include "diffusion/data/data.hpp"
#include "diffusion/homogenization/homogenization.hpp"
#include "diffusion/interface/reference_states.hpp"
#include "diffusion/interface/start_constitutions.hpp"
#include "diffusion/interface/start_value_dialogue.hpp"
#include "numerics/solver_status.hpp"
#include "support/monitor_loop.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

constexpr std::size_t kLineWidth = 2048;
constexpr std::size_t kInputWidth = 512;
constexpr std::size_t kNameWidth = 24;
constexpr i64 kTableError = 666;

constexpr std::array<const char*, kDiffusionCommands> kCommandNames = {
    "HELP",
    "EXIT",
    "BACK",
    "GOTO_MODULE",
    "ENTER_REGION",
    "ENTER_GRID_COORDINATES",
    "ENTER_PHASE_IN_REGION",
    "ENTER_COMPOSITIONS",
    "SET_CONDITION",
    "LIST_REGION",
    "SET_FIRST_INTERFACE",
    "LIST_PROFILES",
    "SET_INTERACTIVE",
    "READ_WORKSPACES",
    "SAVE_WORKSPACES",
    "MACRO_FILE_OPEN",
    "ZUVO_COMMAND",
    "LIST_CONDITIONS",
    "SIMULATE_REACTION",
    "SET_ALL_START_VALUES",
    "SET_REFERENCE_STATE",
    "SET_SIMULATION_TIME",
    "SET_ACCURACY",
    "SET_NUMERICAL_LIMITS",
    "SET_SIMULATION_CONDITION",
    "DEBUGGING",
    "SELECT_CELL",
    "ENTER_MOBILITY_DATA",
    "LIST_MOBILITY_DATA",
    "AMEND_MOBILITY_DATA",
    "ENTER_GEOMETRICAL_EXPONENT",
    "CHECK_DIFFUSION_MATRIX",
    "POST_PROCESSOR",
    "CREATE_NEW_CELL",
    "ENTER_LABYRINTH_FUNCTION",
    "LIST_TIMESTEPS",
    "SELECT_TIMESTEP",
    "SET_SURFACE_TENSION",
    "DELETE_REGION",
    "COARSENING_MODEL",
    "AMEND_CELL_DISTRIBUTION",
    "PARA_EQUILIBRIUM_MODEL",
    "SET_INITIAL_TEMPERATURE",
    "HOMOGENIZATION_MODEL",
    "ENTER_HOMOGENIZATION_FUNCTION",
    "GB_MODEL",
    "UTILITIES_HOMOGENIZATION",
    "ENTER_HEAT_TRANSFER_PARAMETER",
    "SET_LOG_LEVEL",
    "SWITCH_MODEL",
    "ENTER_ENHANCEMENT_FACTOR",
    "STORE_HOMOGENIZATION_DATA",
    "ENTER_MOBILITY_ESTIMATE",
    "LIST_MOBILITY_ESTIMATES",
    "INPUT_SCHEIL_PROFILE",
    "INTERFACE_SURFACE_TENSION",
    "USE_INTERPOLATION_FOR_D",
    "ADVANCED_HOMOGENIZATION_OPTIONS",
    "ENTER_INTERFACE_MOBILITY",
    "ENABLE_SOLUTE_DRAG_MODEL",
    "OXIDATION_MODEL",
    "PROFILE_OPTIMIZATION",
    "TABULATE_MOBILITY_DATA",
    "ENTER_EFFECTIVE_FUNCTION",
    "SET_STOICH_FACTOR",
    "SET_ZERO_VOLUME_SPECIE",
    "ENTER_INACTIVE_REGION",
    "MPI_SETTINGS",
    "LOAD_INITIAL_HOMOGENIZATION_STATE",
    "FORCE_GHOST_EXCLUSION",
    "EVALUATE_PROJECTION",
    "WRITE_FINAL_HOMOGENIZATION_STATE",
    "CHECK_GRID",
    "PATCH",
};

// Command numbers of the table.
enum Command : i64 {
  kHelp = 1,
  kExit = 2,
  kBack = 3,
  kGotoModule = 4,
  kEnterRegion = 5,
  kEnterGrid = 6,
  kEnterPhase = 7,
  kEnterCompositions = 8,
  kSetCondition = 9,
  kListRegion = 10,
  kSetFirstInterface = 11,
  kListProfiles = 12,
  kSetInteractive = 13,
  kReadWorkspaces = 14,
  kSaveWorkspaces = 15,
  kMacroFileOpen = 16,
  kZuvoCommand = 17,
  kListConditions = 18,
  kSimulateReaction = 19,
  kSetAllStartValues = 20,
  kSetReferenceState = 21,
  kSetSimulationTime = 22,
  kSetAccuracy = 23,
  kSetNumericalLimits = 24,
  kSetSimulationCondition = 25,
  kDebugging = 26,
  kSelectCell = 27,
  kEnterMobilityData = 28,
  kListMobilityData = 29,
  kAmendMobilityData = 30,
  kGeometricalExponent = 31,
  kCheckDiffusionMatrix = 32,
  kGrainBoundaryModel = 46,
  kHeatTransferParameter = 48,
  kEnhancementFactor = 51,
  kMobilityEstimate = 53,
  kListMobilityEstimates = 54,
  kPostProcessor = 33,
  kCreateNewCell = 34,
  kEnterLabyrinthFunction = 35,
  kListTimesteps = 36,
  kSelectTimestep = 37,
  kSurfaceTension = 38,
  kDeleteRegion = 39,
  kCoarseningModel = 40,
  kCellDistribution = 41,
  kParaequilibrium = 42,
  kInitialTemperature = 43,
  kScheilProfile = 55,
  kEnterInactiveRegion = 67,
  kMpiSettings = 68,
  kEvaluateProjection = 71,
  kCheckGrid = 73,
  kPatch = 74,
};

constexpr double kDefaultInitialTemperature = 2000.0;

// The texts the monitor keeps from call to call.
struct MonitorTexts {
  i64 cell = 1;  // ICELL
  std::string line = std::string(kLineWidth, ' ');
  std::string input = std::string(kInputWidth, ' ');
  std::string rova3_line = std::string(kInputWidth, ' ');
  std::string region = std::string(kNameWidth, ' ');
  std::string default_phase = std::string(kNameWidth, ' ');
  std::string region_answer = std::string(kNameWidth, ' ');
  std::string text = std::string(256, ' ');
};

MonitorTexts& texts() {
  static MonitorTexts t;
  return t;
}

enum class Entry { console, one_line };

// One call of the monitor: its arguments and the state made by the
// start-up.
class DiffusionMonitor {
 public:
  DiffusionMonitor(Entry entry, i64& lts, Ws rez, Ws rova3, Ws iw, Ws scratch, Ws diri,
                   Ws console, i64 large_size, Ws large, Ws small)
      : entry_(entry),
        lts_(lts),
        rez_(rez),
        rova3_(rova3),
        iw_(iw),
        scratch_(scratch),
        diri_(diri),
        console_(console),
        large_size_(large_size),
        large_(large),
        small_(small) {}

  // The console entry's module arguments.
  void set_modules(i64* next_module, i64 count, const std::string* names) {
    next_module_ = next_module;
    module_count_ = count;
    module_names_ = names;
  }
  // The one-line entries' line.
  void set_handed_line(std::string* line, i64* pos, i64 length) {
    handed_ = line;
    handed_pos_ = pos;
    handed_length_ = length < 0 ? static_cast<i64>(line->size())
                                : std::min<i64>(length, static_cast<i64>(line->size()));
  }

  void start_up();
  void run();

 private:
  enum class Pass { next, leave };

  MonitorStep after_error(i64 code);
  MonitorRead next_line();
  bool reported_unknown(const std::string& line) const;
  void say(std::string_view text) const;
  bool read_command_line();
  Pass run_command(i64 command);
  void leave_console();
  void current_step_afresh(bool cell_zero_first);
  i64 main_record() const { return iw_[dws::kMainRecord]; }

  void set_interactive();
  void zuvo_command();
  void simulate_reaction();
  void debugging();
  void geometrical_exponent();
  Pass post_processor();
  void coarsening_model();
  void initial_temperature();

  double* reals(Ws w) const { return reinterpret_cast<double*>(w.data()); }

  Entry entry_;
  i64& lts_;
  Ws rez_, rova3_, iw_, scratch_, diri_, console_;
  i64 large_size_;
  Ws large_, small_;
  i64* next_module_ = nullptr;
  i64 module_count_ = 0;
  const std::string* module_names_ = nullptr;
  std::string* handed_ = nullptr;
  i64* handed_pos_ = nullptr;
  i64 handed_length_ = 0;

  i64 pos_ = 0;
  i64 cell_record_ = 0;
  bool switch_models_ = false;
};

void DiffusionMonitor::start_up() {
  MonitorTexts& t = texts();
  i64 lcell = 0;
  dmnini(0, lts_, lcell, t.line, t.region, iw_, rez_, rova3_);
  cell_record_ = lcell;
  dmnedn(rez_);
  t.rova3_line = fixed_width("back;!", kInputWidth);
  i64 at = 0;
  qequic(t.rova3_line, at, rova3_, scratch_, rez_);
  const HomSkeleton hom = mrxini(iw_[dws::kHomogenization] == 0, iw_);
  const RecordView<HomRootRecord> root(iw_, hom.root);
  switch_models_ = root[hroot::kSwitchModel] == 1;
  hldevmodecommon.on = root[hroot::kOxidation] == 1 ? kTrue : kFalse;
}

void DiffusionMonitor::run() {
  // A command line handed to a one-line entry is not the user's own:
  // a leading "@" there is an unknown word, never a shell command.
  const bool shell = set_shell_escape_allowed(entry_ == Entry::console);
  // Every command of the table runs through run_command.
  std::array<MonitorHandler, kDiffusionCommands> handlers;
  for (std::size_t k = 0; k < handlers.size(); ++k) {
    const i64 command = static_cast<i64>(k) + 1;
    handlers[k] = [this, command](std::string&, i64& pos) {
      pos_ = pos;
      return run_command(command) == Pass::next ? MonitorStep::next : MonitorStep::leave;
    };
  }
  MonitorLoop loop;
  loop.commands = std::span<const std::string>(diffusion_command_table(), kDiffusionCommands);
  loop.handlers = handlers;
  loop.help = tophlp;
  loop.ambiguous_text = " AMBIGUOUS COMMAND, USE HELP";
  loop.unknown_text = " NO SUCH COMMAND, USE HELP";
  loop.on_error = [this](i64 code) { return after_error(code); };
  loop.read_line = [this](std::string&) { return next_line(); };
  loop.report_unknown = [this](const std::string& line, i64) { return reported_unknown(line); };
  loop.write_message = [this](std::string_view text) { say(text); };
  run_monitor(loop, texts().line);
  set_shell_escape_allowed(shell);
}

// An error left by the last command: a one-line entry leaves, the console
// leaves to the caller when errors are to stop it, else the error is
// reset.
MonitorStep DiffusionMonitor::after_error(i64 code) {
  if (entry_ == Entry::one_line) return MonitorStep::leave;
  if (gdebug.stop_on_error != 0) {
    *next_module_ = -1;
    leave_console();
    return MonitorStep::leave;
  }
  output_line("  ERROR " + fmt_i(code, 0) + " RESET");
  reserr();
  return MonitorStep::next;
}

MonitorRead DiffusionMonitor::next_line() {
  ngstfi("vok.hlp");
  vokio.fall_back = kFalse;
  pos_ = static_cast<i64>(kInputWidth);
  return read_command_line() ? MonitorRead::command : MonitorRead::leave;
}

// An empty line, a line without a word's end and an "@" line (a comment or
// a shell command, already dealt with by the matcher) pass without a
// message.
bool DiffusionMonitor::reported_unknown(const std::string& line) const {
  const std::size_t blank = line.find(' ');
  const bool quiet = blank == 0 || blank == std::string::npos || blank + 1 == kLineWidth ||
                     (entry_ == Entry::console && line.front() == '@');
  return !quiet;
}

// The ambiguous and the unknown text; a one-line entry also sets the error
// that its caller sees.
void DiffusionMonitor::say(std::string_view text) const {
  output_line(text);
  if (entry_ != Entry::one_line) return;
  const bool ambiguous = text.find("AMBIGUOUS") != std::string_view::npos;
  st2err(kTableError, "VOKMON", ambiguous ? "AMBIGUOUS COMMAND" : "NO SUCH COMMAND");
}

// The command line of this pass into LINE; false when the call ends.
bool DiffusionMonitor::read_command_line() {
  MonitorTexts& t = texts();
  if (entry_ == Entry::console) {
    std::string prompt = fixed_width("VOK-", 32);
    i64 p = 5;
    qintew(t.cell, prompt, p);
    prompt[static_cast<std::size_t>(p - 1)] = '>';
    if (t.cell < 2) prompt = fixed_width("VOK>", 32);
    gparc_command_prompt(std::string_view(prompt).substr(0, static_cast<std::size_t>(p + 1)),
                         t.input, pos_, 5, t.line, " ", tophlp);
    if (error_pending()) return true;  // met by the next pass
    return true;
  }
  std::string& line = *handed_;
  const std::string_view rest(line.data(), static_cast<std::size_t>(handed_length_));
  i64 at = *handed_pos_;
  std::string answer(kLineWidth, ' ');
  getext(rest, at, 5, answer, "!");
  // A rest that begins with "," runs nothing.
  const std::size_t first = rest.find_first_not_of(" \t", static_cast<std::size_t>(std::max<i64>(*handed_pos_, 0)));
  if (first != std::string_view::npos && rest[first] == ',') answer = fixed_width("!", kLineWidth);
  t.line = fixed_width(answer, kLineWidth);
  *handed_pos_ = handed_length_ + 1;
  return t.line.front() != '!';
}

DiffusionMonitor::Pass DiffusionMonitor::run_command(i64 command) {
  MonitorTexts& t = texts();
  std::string& line = t.line;
  switch (command) {
    case kHelp:
      nghelp(line, pos_, diffusion_command_table(), kDiffusionCommands);
      return Pass::next;
    case kExit:
    case kBack:
      if (entry_ == Entry::one_line) return Pass::next;  // no module to go to
      *next_module_ = command == kExit ? -1 : 0;
      leave_console();
      return Pass::leave;
    case kGotoModule: {
      if (entry_ == Entry::one_line) return Pass::next;
      i64 module = 0;
      nggoto(line, pos_, module_count_, module_names_, module);
      if (module > 0) {
        *next_module_ = module;
        leave_console();
        return Pass::leave;
      }
      return Pass::next;
    }
    case kEnterRegion:
      dmner(line, pos_, lts_, cell_record_, t.cell, t.region, iw_, rova3_, rez_, scratch_);
      return Pass::next;
    case kEnterGrid:
      dmnegc(line, pos_, lts_, cell_record_, t.region, rez_, rova3_, iw_, scratch_, large_);
      return Pass::next;
    case kEnterPhase:
      dmnepr(line, pos_, lts_, cell_record_, t.region, t.default_phase, rez_, rova3_, iw_, scratch_,
             large_);
      return Pass::next;
    case kEnterCompositions:
      dentcs(line, pos_, cell_record_, lts_, t.region_answer, t.region, t.text, iw_, rez_, rova3_,
             scratch_, console_, large_);
      return Pass::next;
    case kSetCondition:
      dmscnd(line, pos_, t.cell, cell_record_, lts_, iw_, rova3_, rez_, scratch_);
      return Pass::next;
    case kSetInteractive:
      set_interactive();
      return Pass::next;
    case kReadWorkspaces:
      dmnrw(lts_, cell_record_, line, pos_, t.rova3_line, t.cell, rez_, rova3_, scratch_, iw_);
      return Pass::next;
    case kSaveWorkspaces:
      dmnsw(line, pos_, rez_, rova3_, scratch_, iw_);
      return Pass::next;
    case kMacroFileOpen: {
      i64 started = 0;
      macbeg(line, pos_, started);
      return Pass::next;
    }
    case kZuvoCommand:
      zuvo_command();
      return Pass::next;
    case kSimulateReaction:
      simulate_reaction();
      return Pass::next;
    case kSetAllStartValues:
      // The interface unknowns first, then the phase compositions; a
      // dialogue that failed leaves its error for the next pass.
      dssisv(line, pos_, lts_, iw_, rova3_, rez_);
      if (!error_pending()) dsscf0(line, pos_, lts_, iw_, rova3_, rez_);
      return Pass::next;
    case kSetReferenceState:
      voksrs(line, pos_, iw_, rez_, rova3_, static_cast<i64>(line.size()));
      return Pass::next;
    case kSelectCell:
      dselcl(line, pos_, lts_, cell_record_, t.cell, iw_);
      return Pass::next;
    case kSetFirstInterface:
      dmnsfi(line, pos_, lts_, cell_record_, iw_);
      return Pass::next;
    case kSetSimulationTime:
      dmnsst(line, pos_, iw_);
      return Pass::next;
    case kSetAccuracy:
      dmnsa(line, pos_, iw_);
      return Pass::next;
    case kSetNumericalLimits:
      dmnsnl(line, pos_, iw_);
      return Pass::next;
    case kSetSimulationCondition:
      dmnssc(line, pos_, iw_);
      return Pass::next;
    case kEnterMobilityData:
    case kAmendMobilityData: {
      i64 mode = command == kEnterMobilityData ? 2 : 1;
      dmpinp(line, pos_, mode, rez_, iw_, static_cast<i64>(line.size()));
      return Pass::next;
    }
    case kGrainBoundaryModel:
      dmegbd(line, pos_, lts_, cell_record_, t.cell, t.region, iw_, rova3_, rez_);
      return Pass::next;
    case kHeatTransferParameter:
      dmehtp(line, pos_, iw_, rova3_, rez_);
      return Pass::next;
    case kEnhancementFactor: {
      std::string buffer(kInputWidth, ' ');
      demefc(line, pos_, buffer, iw_, rez_);
      return Pass::next;
    }
    case kMobilityEstimate: {
      std::string prompt(kInputWidth, ' ');
      std::string text(kInputWidth, ' ');
      demest(line, pos_, prompt, text, iw_, rez_);
      return Pass::next;
    }
    case kListMobilityEstimates:
      dlmest(iw_, rez_);
      return Pass::next;
    case kListProfiles:
      dlstll(line, pos_, cell_record_, iw_, rez_, rova3_, scratch_, dlstpr, static_cast<i64>(line.size()));
      return Pass::next;
    case kListMobilityData:
      dlmobd(line, pos_, false, rez_, iw_, static_cast<i64>(line.size()));
      return Pass::next;
    case kListRegion:
      dlstll(line, pos_, cell_record_, iw_, rez_, rova3_, scratch_, dlstrg, static_cast<i64>(line.size()));
      return Pass::next;
    case kDebugging:
      debugging();
      return Pass::next;
    case kGeometricalExponent:
      geometrical_exponent();
      return Pass::next;
    case kCheckDiffusionMatrix:
      dchdim(line, pos_, iw_, rez_, rova3_);
      return Pass::next;
    case kPostProcessor:
      return post_processor();
    case kProfileOptimizationCommand: {
      i64 module = 0;
      vokopt(module, iw_, rova3_, rez_, scratch_, large_, small_, console_, diri_, iw_);
      current_step_afresh(true);
      if (module == 0 || entry_ != Entry::console) return Pass::next;
      *next_module_ = -1;
      leave_console();
      return Pass::leave;
    }
    case kEnterLabyrinthFunction: {
      std::string prompt(256, ' ');
      std::string expression(kInputWidth, ' ');
      dreddm(line, pos_, prompt, expression, cell_record_, iw_);
      return Pass::next;
    }
    case kListTimesteps:
      dlstts(iw_);
      current_step_afresh(true);
      return Pass::next;
    case kSelectTimestep:
      dselts(line, pos_, iw_, rez_);
      current_step_afresh(true);
      return Pass::next;
    case kCoarseningModel:
      coarsening_model();
      return Pass::next;
    case kListConditions:
      liscon(line, pos_, cell_record_, iw_, rez_, rova3_, scratch_, nullptr,
             static_cast<i64>(kLineWidth));
      return Pass::next;
    case kCreateNewCell:
      create_new_cell(line, pos_, cell_record_, t.cell, iw_);
      return Pass::next;
    case kSurfaceTension:
      set_surface_tension(line, pos_, cell_record_, t.cell, iw_);
      return Pass::next;
    case kDeleteRegion:
      delete_region(line, pos_, lts_, cell_record_, t.cell, iw_, rova3_, rez_);
      return Pass::next;
    case kCellDistribution:
      amend_cell_distribution(line, pos_, cell_record_, iw_);
      return Pass::next;
    case kParaequilibrium:
      para_equilibrium_model(line, pos_, lts_, iw_, rez_);
      return Pass::next;
    case kInitialTemperature:
      initial_temperature();
      return Pass::next;
    case kScheilProfile: {
      ScheilCommandState state{line,     pos_,           lts_,           cell_record_, t.cell,
                               t.region, t.region_answer, t.default_phase, t.text,      iw_,
                               rez_,     rova3_,         scratch_,       console_,     large_,
                               large_size_};
      input_scheil_profile(state);
      return Pass::next;
    }
    case kEnterInactiveRegion:
      vok_enter_inactive(line, pos_, cell_record_, false, iw_, rova3_, rez_);
      return Pass::next;
    case kMpiSettings:
    case kEvaluateProjection:
      return Pass::next;
    case kCheckGrid:
      volken_check_grid(iw_[main_record() + mainrec::kGridpointRemoval], 1.25, lts_, small_, iw_,
                        rova3_, rez_, scratch_);
      return Pass::next;
    case kPatch:
      wpatch(line);
      return Pass::next;
    default: {
      HomogenizationCommandState state{line,    pos_,           lts_, cell_record_, t.cell,
                                       t.region, switch_models_, iw_,  rez_,         rova3_,
                                       scratch_, large_};
      // Every other number of the table is a homogenization or a late
      // command.
      if (!run_homogenization_command(command, state)) run_late_command(command, state);
      return Pass::next;
    }
  }
}

void DiffusionMonitor::leave_console() {
  qseleq(1, rova3_);
  i64 code = 0;
  if (sg2err(code)) reserr();
}

// The current time step and its first cell after a command that may have
// replaced them; with cell_zero_first the cell number is 0 while no time
// step is left.
void DiffusionMonitor::current_step_afresh(bool cell_zero_first) {
  MonitorTexts& t = texts();
  if (cell_zero_first) t.cell = 0;
  if (main_record() == 0) return;
  lts_ = iw_[main_record() + mainrec::kCurrentTimeStep];
  if (lts_ != 0) {
    cell_record_ = iw_[lts_ + tsrec::kFirstCell];
    t.cell = 1;
  }
}

void DiffusionMonitor::set_interactive() {
  if (sgteio.input() != allbl2.default_input) unit_close(sgteio.input());
  sgteio.input() = allbl2.default_input;
  if (output_unit() != allbl2.default_output) unit_close(output_unit());
  set_output_unit(allbl2.default_output);
  output_line(" --OK---");
}

void DiffusionMonitor::zuvo_command() {
  MonitorTexts& t = texts();
  std::string answer(kInputWidth, ' ');
  gparcd("To Zuvo:", t.line, pos_, 5, answer, "NONE", filhlp);
  if (error_pending()) return;
  std::string text(trim_blanks(answer));
  if (text.empty() || text.back() != '!') text += '!';
  t.rova3_line = fixed_width(text, std::max(kInputWidth, text.size()));
  i64 at = 0;
  qequic(t.rova3_line, at, rova3_, scratch_, rez_);
}

void DiffusionMonitor::simulate_reaction() {
  MonitorTexts& t = texts();
  vokio.fall_back = kFalse;
  const i64 after = std::max<i64>(pos_, 0);
  if (static_cast<std::size_t>(after) < kLineWidth &&
      t.line.find_first_not_of(' ', static_cast<std::size_t>(after)) != std::string::npos) {
    std::string answer(kInputWidth, ' ');
    getext(t.line, pos_, 1, answer, "N");
    t.input = fixed_width(answer, kInputWidth);
    if (yeschk(answer)) vokio.fall_back = kTrue;
  }
  const i64 main = main_record();
  const double limit = iw_[dws::kModelSelection] != 0 ? 1.06 : 1.25;
  volken_check_grid(iw_[main + mainrec::kGridpointRemoval], limit, lts_, small_, iw_, rova3_,
                    rez_, scratch_);
  voksmr(switch_models_, vokio.fall_back, t.cell, iw_, rova3_, rez_, scratch_, large_,
         large_size_, small_, console_, diri_);
  t.line = fixed_width("LAST YES", kLineWidth);
  pos_ = 0;
  dselts(t.line, pos_, iw_, rez_);
  lts_ = iw_[main + mainrec::kCurrentTimeStep];
  if (lts_ != 0) {
    cell_record_ = iw_[lts_ + tsrec::kFirstCell];
    t.cell = 1;
  }
}

void DiffusionMonitor::debugging() {
  std::string answer(3, ' ');
  gparcd("DEBUG LEVEL (YES,NO,0,1,2,3,4)", texts().line, pos_, 1, answer, "NO", filhlp);
  if (error_pending()) return;
  i64 at = 1;
  i64 level = 0;
  getint(answer, at, level);
  if (error_pending()) {
    reserr();
    vokdbg.level = yeschk(answer) ? 1 : 0;
    return;
  }
  if (level < 0 || level > 4) {
    vokdbg.level = 0;
    st2err(1234, "VOKMON", "ILLEGAL DEBUG LEVEL");
    return;
  }
  vokdbg.level = level;
}

void DiffusionMonitor::geometrical_exponent() {
  i64 exponent = 0;
  gparid("GEOMETRICAL EXPONENT ", texts().line, pos_, exponent, iw_[dws::kGeometry], filhlp);
  if (!error_pending()) iw_[dws::kGeometry] = exponent;
}

DiffusionMonitor::Pass DiffusionMonitor::post_processor() {
  MonitorTexts& t = texts();
  i64 module = 0;
  vokpst(module, scratch_, diri_, rova3_, iw_, rez_, console_, large_size_, large_, small_);
  t.cell = 0;
  lts_ = main_record() > 0 ? iw_[main_record() + mainrec::kCurrentTimeStep] : 0;
  if (lts_ != 0) {
    cell_record_ = iw_[lts_ + tsrec::kFirstCell];
    t.cell = 1;
  }
  if (module != 0 && entry_ == Entry::console) {
    *next_module_ = -1;
    leave_console();
    return Pass::leave;
  }
  return Pass::next;
}

void DiffusionMonitor::coarsening_model() {
  const i64 main = main_record();
  std::string answer(3, ' ');
  gparcd("ENABLE COARSENING MODEL :", texts().line, pos_, 1, answer,
         iw_[main + mainrec::kCoarsening] == 1 ? "YES" : "NO", filhlp);
  if (error_pending()) return;
  iw_[main + mainrec::kCoarsening] = yeschk(answer) ? 1 : 0;
}

void DiffusionMonitor::initial_temperature() {
  const i64 main = main_record();
  double temperature = 0.0;
  gparrd("INITIAL TEMPERATURE ", texts().line, pos_, temperature, kDefaultInitialTemperature,
         filhlp);
  if (error_pending()) return;
  storr(main + mainrec::kInitialTemperature, iw_, temperature);
  if (lts_ != 0) storr(lts_ + tsrec::kTemperature, iw_, temperature);
  iw_[main + mainrec::kTemperatureSource] = 1;
}

void one_line_call(std::string& line, i64& pos, i64& lts, Ws rez, Ws rova3, Ws iw, Ws scratch,
                   Ws diri, Ws console, i64 large_size, Ws large, Ws small, i64 length) {
  DiffusionMonitor monitor(Entry::one_line, lts, rez, rova3, iw, scratch, diri, console,
                           large_size, large, small);
  monitor.set_handed_line(&line, &pos, length);
  monitor.start_up();
  monitor.run();
  // The line is used up once a command was taken from it.
  pos = std::max<i64>(pos, length < 0 ? static_cast<i64>(line.size()) + 1 : length + 1);
}

}  // namespace

const std::string* diffusion_command_table() {
  static const std::array<std::string, kDiffusionCommands> table = [] {
    std::array<std::string, kDiffusionCommands> t;
    for (std::size_t k = 0; k < t.size(); ++k) {
      t[k] = fixed_width(std::string_view(kCommandNames[k]).substr(
                             0, std::min(kDiffusionCommandWidth,
                                         std::string_view(kCommandNames[k]).size())),
                         kDiffusionCommandWidth);
    }
    return t;
  }();
  return table.data();
}

i64& diffusion_monitor_cell() { return texts().cell; }

void vokmon(i64& next_module, i64 module_count, const std::string* module_names, i64& lts,
            Ws rez, Ws rova3, Ws iw, Ws scratch, Ws diri, Ws console, i64 large_size, Ws large,
            Ws small) {
  DiffusionMonitor monitor(Entry::console, lts, rez, rova3, iw, scratch, diri, console,
                           large_size, large, small);
  monitor.set_modules(&next_module, module_count, module_names);
  monitor.start_up();
  monitor.run();
}

void vokent(std::string& line, i64& pos, i64& lts, Ws rez, Ws rova3, Ws iw, Ws scratch, Ws diri,
            Ws console, i64 large_size, Ws large, Ws small, i64 length) {
  one_line_call(line, pos, lts, rez, rova3, iw, scratch, diri, console, large_size, large, small,
                length);
}

void vokent_no_initialization(std::string& line, i64& pos, i64& lts, Ws rez, Ws rova3, Ws iw,
                              Ws scratch, Ws diri, Ws console, i64 large_size, Ws large, Ws small,
                              i64 length) {
  one_line_call(line, pos, lts, rez, rova3, iw, scratch, diri, console, large_size, large, small,
                length);
}

}  // namespace vn
