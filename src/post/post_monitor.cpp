#include "post/post_monitor.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "plot/plot.hpp"
#include "post/axis_variables.hpp"
#include "post/image_export.hpp"
#include "post/post_commands.hpp"
#include "post/plot_defaults.hpp"
#include "post/plot_settings.hpp"
#include "post/post_records.hpp"
#include "post/veridade.hpp"
#include "support/monitor_loop.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/scheil_mode.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"
#include "zuvo/equilibrium/text_writers.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr i64 kPostWords = 40000;
constexpr std::size_t kLineChars = 256;
constexpr i64 kKeyed = 4711;
constexpr i64 kCommandCount = 47;
constexpr i64 kHelpCount = 46;

// Command slots.
namespace slot {
constexpr i64 kExit = 1, kHelp = 2, kListSettings = 3, kPlot = 4, kColour = 5, kMakeExp = 6,
              kBack = 7, kAxisPlot = 8, kRaster = 9, kScaling = 10, kTieline = 11,
              kDiagramAxis = 12, kTitle = 13, kReinitiate = 14, kTicType = 15,
              kDiagramType = 16, kLabelOption = 17, kAxisTextStatus = 18, kAppendExp = 19,
              kAxisLength = 20, kPlotFormat = 21, kInteractive = 22, kPrefix = 23,
              kAxisType = 24, kFont = 25, kPlotSize = 26, kTrueManual = 27, kQuickExp = 28,
              kSuspend = 29, kRestore = 30, kListSymbols = 31, kEnterSymbol = 32,
              kTabulate = 33, kCornerText = 34, kPlotOptions = 35, kAddLabel = 36,
              kModifyLabel = 37, kReferenceState = 38, kDump = 40, kVrml = 41,
              kDataTable = 42, kFindLine = 43, kSelectPlot = 44, kLegend = 45,
              kExpFormat = 47;
}  // namespace slot

const std::array<std::string, 1>& hidden_table() {
  static const std::array<std::string, 1> table = {fixed_width("SET_AUTOMATIC_DIAGRAM_A", 24)};
  return table;
}

// One call of the monitor.
struct Call {
  i64* module = nullptr;
  Ws post, console, rova3, store, rez;
  bool line_entry = false;
  bool keyed = false;
  i64 store_flag = 0;
  std::string line = std::string(kLineChars, ' ');
  bool screen_switch = false;
};

void message(std::string_view text) {
  logtofileandfirelogevent(output_unit(), list_directed({std::string(text)}));
}

i64 plot_record(const Call& c) { return c.post[psth::kPlotRecord]; }

void set_title(std::string_view title) {
  for (i64 k = 1; k <= 48; ++k)
    gdprog.program[k] = k <= static_cast<i64>(title.size()) ? title[static_cast<std::size_t>(k - 1)] : ' ';
}

std::string title_text() { return std::string(trim_blanks(gdprog.program.view())); }

void close_store_unit() {
  if (unit_is_open(istfil.unit)) unit_close(istfil.unit);
}

// Opens the result-store file and marks the store block in the store
// workspace for the current equilibrium; failures are forgotten.
void open_result_store(Call& c) {
  close_store_unit();
  fsopen(istfil.unit, trim_blanks(sstfil.current), istfil.file_type);
  reserr();
  if (c.store && c.store[storeh::kFirstRegion] > 0) {
    qbldt(c.store[storeh::kFirstRegion], c.store, c.rova3, c.rez);
    reserr();
  }
}

// The axis records of the current equilibrium that carry a condition, in
// slot order (at most `most`).
std::vector<i64> conditioned_axes(Ws w, i64 most) {
  std::vector<i64> found;
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return found;
  const i64 list = w[eq + eqw::kAxes];
  if (list <= 0) return found;
  const i64 table = w[list + axl::kTable];
  const i64 slots = std::min<i64>(w[list + axl::kSlots], axl::kMaxAxes);
  for (i64 s = 1; table > 0 && s <= slots && static_cast<i64>(found.size()) < most; ++s) {
    const i64 a = w[table + s];
    if (a > 0 && w[a + axw::kCondition] != 0) found.push_back(a);
  }
  return found;
}

void conditions_setup(Call& c) {
  if (c.store_flag != 0) open_result_store(c);
  PostMonitorState& st = post_monitor_state();
  for (std::string& t : st.axis_variables) t.assign(32, ' ');
  const std::vector<i64> axes = conditioned_axes(c.rova3, 3);
  for (std::size_t i = 0; i < axes.size(); ++i) {
    std::string text(32, ' ');
    i64 pos = 1;
    qwcond(0, pos, text, c.rova3[axes[i] + axw::kCondition], c.rova3, c.rez);
    st.axis_variables[i] = text;
  }
  reserr();
  std::string text(500, ' ');
  if (c.rova3[r3h::kCurrent] > 0) qsbcnd(text, c.rova3, c.rez);
  reserr();
  ccond1.flag = diagram_conditions(text, st.axis_variables);
  ccond1.text = fixed_width(text, 500);
}

void first_setup(Call& c) {
  Ws post = c.post;
  c.rova3[r3h::kDefaultDiagram] = 0;
  if (c.keyed) ccond1.flag = 0;
  postps.text_mode = 0;
  const i64 size = post[psth::kSize] > 0 ? post[psth::kSize] : kPostWords;
  winit(size, psth::kReservedWords, post);
  post[psth::kOwner] = psth::kDiriOwner;
  post[psth::kLayout] = psth::kDiriLayout;
  const std::pair<i64, i64> records[] = {
      {psth::kPlotRecord, plw::kSize}, {psth::kXAxis, paw::kSize}, {psth::kYAxis, paw::kSize},
      {psth::kZAxis, paw::kSize},      {psth::kTextRecord, ptxw::kSize},
      {psth::kCurveLabels, pclw::kSize}};
  for (const auto& [word, words] : records) {
    i64 at = 0;
    wtake(at, words, post);
    post[word] = at;
  }
  lpinit(post);
  double ch[8] = {}, spare[8] = {};
  gsdrvr(7, ch, spare);
  if (c.store_flag != 0) {
    qispax.count = static_cast<i64>(conditioned_axes(c.rova3, axl::kMaxAxes).size());
    const i64 eq = c.rova3[r3h::kCurrent];
    if (eq > 0 && c.rova3[eq + eqw::kAxes] > 0) iqfri(c.rova3);
  }
  logtofileandfirelogevent(output_unit(), list_directed({concat({title_text(), " VERSION 3.2 "})}));
}

// Proposes and applies the automatic axes; false when an axis question
// failed (its error stays pending).
bool automatic_axes(Call& c) {
  PostMonitorState& st = post_monitor_state();
  std::string commands[2] = {std::string(48, ' '), std::string(48, ' ')};
  double limits[4] = {};
  lp3dsa(commands[0], commands[1], c.rez, c.rova3, limits[0], limits[1], limits[2], limits[3]);
  if (trim_blanks(commands[0]).empty() || trim_blanks(commands[1]).empty()) return true;
  for (int k = 0; k < 2; ++k) {
    std::string line = fixed_width(commands[k], kLineChars);
    i64 pos = static_cast<i64>(std::string_view("SET_DIAGRAM_AXIS").size());
    i64 axis = 0;
    pstgax(line, pos, axis);
    if (error_pending()) return false;
    const i64 record = st.axis_records[static_cast<std::size_t>(axis - 1)];
    std::string answer(kLineChars, ' ');
    std::string texts[4] = {std::string(256, ' '), std::string(256, ' '), std::string(256, ' '),
                            std::string(256, ' ')};
    lp3sda(line, pos, answer, record, axis > 3 ? axis - 3 : axis, texts, itzzc.curves_ready, c.post,
           c.rez, c.rova3);
    if (limits[2 * k] != kMissingReal && record > 0) {
      c.post[record + paw::kScalingAuto] = 0;
      storr(record + paw::kMin, c.post, limits[2 * k]);
      storr(record + paw::kMax, c.post, limits[2 * k + 1]);
    }
  }
  output_line("");
  output_line(" Setting automatic diagram axes ");
  output_line("");
  return true;
}

void console_symbols(Call& c) {
  for (std::string_view text : {" CONST ZERO=0", " FUNC TEMP_C=T-273.15;"}) {
    std::string line = fixed_width(text, 80);
    i64 pos = 0;
    qbensy(line, pos, 1, c.rova3, c.rez);
    reserr();
  }
}

// Entry steps 2 to 10.
void set_up(Call& c, bool from_step_two) {
  PostMonitorState& st = post_monitor_state();
  Ws post = c.post;
  if (from_step_two) {
    p3dtl.flag = c.store_flag != 0 ? 0 : 4711;
    ngstfi("post.hlp");
  }
  *c.module = 0;
  pstsrc.source = 1;
  itzzc.curves_ready = 0;
  const i64 p = post[psth::kPlotRecord];
  c.screen_switch = p > 0 && post[p + plw::kDevice] == plw::kFrontEndDevice;
  bool needed = post[psth::kXAxis] == 0 || post[psth::kLayout] != psth::kDiriLayout ||
                post[psth::kOwner] != psth::kDiriOwner || c.rova3[r3h::kDefaultDiagram] == 0;
  if (!c.keyed || needed) conditions_setup(c);
  if (st.keep_settings) {
    needed = false;
    c.rova3[r3h::kDefaultDiagram] = 1;
  }
  if (needed || post[psth::kXAxis] == 0) first_setup(c);
  st.axis_records = {post[psth::kXAxis], post[psth::kYAxis], post[psth::kZAxis],
                     post[psth::kXAxis], post[psth::kYAxis]};
  if (c.rova3[r3h::kDefaultDiagram] == 0) {
    if (automatic_axes(c)) {
      if (is_console()) console_symbols(c);
      c.rova3[r3h::kDefaultDiagram] = 1;
    } else {
      return;  // the axis question's error is reported at the first turn
    }
  }
  reserr();
}

LineCommandError& line_command_error() {
  static LineCommandError error;
  return error;
}

void report_pending_error() {
  i64 code = 0;
  if (!sg1err(code)) return;
  if (code == 1333) {
    output_line(concat(
        {" Possibly this error is due to creation of", " composition sets during MAPPING."}));
    output_line(concat({" Try to give", " BACK, READ, SAVE and MAP again."}));
  }
  reserr();
}

// True when the front end refuses the command (and says so).
bool refused_on_front_end(const Call& c) {
  const i64 p = plot_record(c);
  if (p <= 0 || c.post[p + plw::kDevice] != plw::kFrontEndDevice) return false;
  output_line(" COMMAND NOT SUPPORTED IN THIS PLOT DRIVER");
  return true;
}

// The Scheil test of PLOT_DIAGRAM: experimental data stay appended when
// they are some other file, or the run's equilibrium curve (the file that
// the Scheil text names) drawn on the axes it was made for: T against a
// state variable or the symbol NS.
void scheil_plot_test(Call& c) {
  const i64 p = plot_record(c);
  if (p <= 0 || !testb(rova3_option::kScheilResult, c.rova3.at(r3h::kOptions))) return;
  const std::string curve(trim_blanks(cscheil_text.exp_name));
  std::error_code ec;
  if (c.post[psth::kExpFiles] == 0 || curve.empty() || !std::filesystem::is_regular_file(curve, ec)) {
    c.post[p + plw::kExpData] = 0;
    return;
  }
  if (first_appended_exp_file(c.post) != curve) return;
  const i64 xa = c.post[psth::kXAxis], ya = c.post[psth::kYAxis];
  const i64 x_code = xa > 0 ? c.post[xa + paw::kVariableCode] : 0;
  const i64 y_code = ya > 0 ? c.post[ya + paw::kVariableCode] : 0;
  bool x_fits = x_code <= mxnsvi();
  if (!x_fits && x_code < c.rova3[freelist::kWorkspaceSize]) {
    std::string name(80, ' ');
    i64 pos = 1;
    qconsw(x_code, name, pos, c.rova3);
    if (error_pending()) reserr();
    x_fits = trim_blanks(name) == "NS";
  }
  if (y_code != 1 || !x_fits) c.post[p + plw::kExpData] = 0;
}

void store_scaling(Call& c, i64& pos) {
  i64 axis = 0, status = -1;
  double min = 0.0, max = 0.0;
  pstsss(c.line, pos, axis, status, min, max);
  if (error_pending()) return;
  const i64 a = post_monitor_state().axis_records[static_cast<std::size_t>(axis - 1)];
  if (a <= 0) return;
  if (status == -1) {
    c.post[a + paw::kScalingAuto] = 1;
    return;
  }
  c.post[a + paw::kScalingAuto] = 0;
  storr(a + paw::kMin, c.post, min);
  storr(a + paw::kMax, c.post, max);
}

void set_diagram_axis(Call& c, i64& pos) {
  i64 axis = 0;
  pstgax(c.line, pos, axis);
  if (error_pending()) return;
  release_diagram_labels(c.post);
  const i64 record = post_monitor_state().axis_records[static_cast<std::size_t>(axis - 1)];
  std::string answer(kLineChars, ' ');
  std::string texts[4] = {std::string(256, ' '), std::string(256, ' '), std::string(256, ' '),
                          std::string(256, ' ')};
  lp3sda(c.line, pos, answer, record, axis > 3 ? axis - 3 : axis, texts, itzzc.curves_ready, c.post, c.rez,
         c.rova3);
  if (error_pending()) p3dtl.flag = 0;
}

void set_plot_options(Call& c, i64& pos) {
  pstspo(c.line, pos, c.post);
  const i64 p = plot_record(c);
  if (p > 0) ccond1.flag = c.post[p + plw::kWriteConditions];
  std::string answer(1, ' ');
  gparcd("Always initiate DIRI on re-entering:", c.line, pos, 1, answer, "Y", filhlp);
  post_monitor_state().keep_settings = yeschk(answer);
  answer.assign(1, ' ');
  gparcd("Always solid line:", c.line, pos, 1, answer, "N", filhlp);
  metltyp.solid_lines = answer[0] == 'N' || answer[0] == 'n' ? 0 : 1;
}

// The command table keeps 24 characters of a name (MAKE_EXPERIMENTAL_DATAFI):
// a command word typed longer than that is matched by its first 24.
void cut_command_word(std::string& line) {
  constexpr std::size_t kSlotChars = 24;
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const std::size_t end = std::min(line.find_first_of(" ,", first), line.size());
  if (end - first <= kSlotChars) return;
  const std::size_t size = line.size();
  line.erase(first + kSlotChars, end - first - kSlotChars);
  line.resize(size, ' ');
}

enum class Next { loop, leave, restart };

Next run_command(Call& c, i64 command, i64& pos) {
  Ws post = c.post;
  const i64 p = plot_record(c);
  switch (command) {
    case slot::kExit:
      *c.module = -1;
      cmninc.state = -1;
      close_store_unit();
      return Next::leave;
    case slot::kBack:
      *c.module = 0;
      cmninc.state = -1;
      close_store_unit();
      return Next::leave;
    case slot::kHelp:
      nghelp(c.line, pos, diri_command_table().data(), kHelpCount);
      return Next::loop;
    case slot::kListSettings: {
      std::string texts[4] = {std::string(256, ' '), std::string(256, ' '),
                              std::string(256, ' '), std::string(256, ' ')};
      lp3lps(texts, "XYZ", post, c.rez);
      return Next::loop;
    }
    case slot::kPlot: {
      scheil_plot_test(c);
      if (p > 0 && post[p + plw::kDevice] == plw::kFrontEndDevice) {
        close_store_unit();
        c.screen_switch = true;
        front_end_plot(post, c.rova3, c.rez, c.store);
        return Next::loop;
      }
      const i64 old = cmninc.state;
      cmninc.state = -1;
      pstlab.given = 0;
      lp3pd(c.line, pos, itzzc.curves_ready, 1, c.rova3, c.rez, c.store, post, kCurvePoints, xyzcmn.x,
            xyzcmn.y, xyzcmn.z);
      cmninc.state = old;
      return Next::loop;
    }
    case slot::kDump:
      dump_diagram(c.line, pos, post, c.rova3, c.rez, c.store);
      return Next::loop;
    case slot::kSelectPlot:
      select_plot(c.line, pos, post);
      return Next::loop;
    case slot::kColour:
      if (!refused_on_front_end(c)) zfarga(c.line, pos, post);
      return Next::loop;
    case slot::kScaling:
      store_scaling(c, pos);
      return Next::loop;
    case slot::kDiagramAxis:
      set_diagram_axis(c, pos);
      return Next::loop;
    case slot::kReinitiate:
      post_monitor_state().keep_settings = false;
      c.rova3[r3h::kDefaultDiagram] = 0;
      itzzc.curves_ready = 0;
      for (i64 h : {psth::kPlotRecord, psth::kXAxis, psth::kYAxis, psth::kZAxis,
                    psth::kTextRecord, psth::kCurveLabels, psth::kLabels})
        post[h] = 0;
      return Next::restart;
    case slot::kTicType:
      pststt(c.line, pos, post);
      return Next::loop;
    case slot::kPlotFormat:
      lp3spf(c.line, pos, post);
      return Next::loop;
    case slot::kInteractive:
      {
        i64 more = 0;
        macend(c.line, pos, more);
      }
      return Next::loop;
    case slot::kPrefix:
      pstspx(c.line, pos, post_monitor_state().axis_records.data(), post);
      return Next::loop;
    case slot::kAxisType: {
      i64 axis = 0;
      pstgax(c.line, pos, axis);
      if (error_pending()) return Next::loop;
      if (axis > 3) axis -= 3;
      const i64 a = post_monitor_state().axis_records[static_cast<std::size_t>(axis - 1)];
      if (a > 0) pstsat(c.line, pos, a, post);
      return Next::loop;
    }
    case slot::kFont: {
      if (refused_on_front_end(c) || p <= 0) return Next::loop;
      i64 font = post[p + plw::kFont];
      double size = loadr(p + plw::kCharSize, post);
      pstfnt(c.line, pos, font, size);
      if (error_pending()) return Next::loop;
      post[p + plw::kFont] = font;
      storr(p + plw::kCharSize, post, size);
      return Next::loop;
    }
    case slot::kListSymbols:
      qwcofu(output_unit(), c.rova3, c.rez);
      return Next::loop;
    case slot::kEnterSymbol:
      qbensy(c.line, pos, c.line_entry ? 1 : 0, c.rova3, c.rez);
      return Next::loop;
    case slot::kTabulate:
      qbtble(c.line, pos, c.rova3, c.rez, c.store);
      return Next::loop;
    case slot::kPlotOptions:
      set_plot_options(c, pos);
      return Next::loop;
    case slot::kSuspend:
      lp3spp(c.line, pos, itzzc.curves_ready, post, c.rova3, c.rez);
      return Next::loop;
    case slot::kRestore:
      lp3rpp(c.line, pos, itzzc.curves_ready, post, c.rova3, c.rez);
      return Next::loop;
    case slot::kVrml:
      q3dwrl(c.line, pos, post, c.rova3, c.store, c.rez, xyzcmn.z, kCurvePoints);
      return Next::loop;
    default:
      // The settings, label, experimental-data, table, line-finder, image
      // and front-end commands of the table.
      run_diri_command(command, c.line, pos, post, c.rova3, c.store, c.rez);
      return Next::loop;
  }
}

// Reads the next command into c.line: a line entry runs the line it was
// handed, once; the console asks at the prompt, and a first "SCREEN" after
// a plot only switches back to the screen.
MonitorRead read_command(Call& c, bool& first_turn) {
  if (c.line_entry) {
    if (!first_turn) {
      close_store_unit();
      cmninc.state = 0;
      return MonitorRead::leave;
    }
    first_turn = false;
    return MonitorRead::command;
  }
  std::string input(kLineChars, ' ');
  i64 at = static_cast<i64>(input.size());
  if (cmninc.state == 1066) cmninc.state = 0;
  c.post[psth::kPromptActive] = 1;
  std::string answer(kLineChars, ' ');
  gparc_command_prompt("DIRI: ", input, at, 5, answer, " ", tophlp);
  if (cmninc.state == 4711) cmninc.state = 1066;
  const std::size_t first = std::min(answer.find_first_not_of(' '), answer.size());
  copy_to_width(c.line, std::string_view(answer).substr(first));
  if (c.screen_switch && !error_pending()) {
    const std::string word = to_upper(trim_blanks(c.line.substr(0, c.line.find(' '))));
    bool exact = false;
    if (!word.empty() && labbr(word, "SCREEN", exact)) {
      c.screen_switch = false;
      return MonitorRead::again;
    }
  }
  c.post[psth::kPromptActive] = 0;
  if (error_pending() || trim_blanks(c.line).empty()) return MonitorRead::again;
  first_turn = false;
  return MonitorRead::command;
}

// The slot of the command word (the hidden command behind the table's), a
// code below 0 when it is ambiguous, or 0. The plot's wish for conditions
// in the output is taken before every command.
i64 match_command(const Call& c, std::string& line, i64& last) {
  const i64 p = plot_record(c);
  ccond1.flag = p > 0 ? c.post[p + plw::kWriteConditions] : 0;
  cut_command_word(line);
  const i64 command = ncomp(line, diri_command_table().data(), kCommandCount, last);
  // A word of which only a leading part names a command names none.
  if (command < -kCommandCount) return 0;
  if (command != 0) return command;
  i64 hidden_last = 0;
  return ncomp2(line, hidden_table().data(), 1, hidden_last) == 1 ? kCommandCount + 1 : 0;
}

void command_loop(Call& c) {
  std::array<MonitorHandler, kCommandCount + 1> handlers;
  for (i64 command = 1; command <= kCommandCount; ++command) {
    handlers[static_cast<std::size_t>(command - 1)] = [&c, command](std::string&, i64& pos) {
      c.screen_switch = false;
      const Next next = run_command(c, command, pos);
      if (c.line_entry && error_pending()) {
        line_command_error() = {fel1.code, std::string(trim_blanks(fel2.name)),
                                std::string(trim_blanks(fel2.message))};
      }
      if (next == Next::leave) return MonitorStep::leave;
      if (next == Next::restart) set_up(c, true);
      return MonitorStep::next;
    };
  }
  handlers[kCommandCount] = [&c](std::string&, i64&) {
    automatic_axes(c);
    return MonitorStep::next;
  };

  bool first_turn = true;
  MonitorLoop loop;
  loop.commands = diri_command_table();
  loop.handlers = handlers;
  loop.ambiguous_text = " Ambiguous command use HELP";
  loop.unknown_text = " No such command, use HELP";
  loop.write_message = message;
  loop.on_error = [](i64) {
    report_pending_error();
    return MonitorStep::next;
  };
  loop.read_line = [&](std::string&) { return read_command(c, first_turn); };
  loop.match = [&c](std::string& line, i64& last) { return match_command(c, line, last); };
  // A shell escape that the console has run passes silently.
  loop.report_unknown = [](const std::string& line, i64) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string::npos && line[first] != '@';
  };
  run_monitor(loop, c.line);
}

// The workspaces and module number that one entry of the monitor works on.
Call call_on(i64& module, Ws post, Ws console, Ws rova3, Ws store, Ws rez, i64 store_flag) {
  Call c;
  c.module = &module;
  c.post = post;
  c.console = console;
  c.rova3 = rova3;
  c.store = store;
  c.rez = rez;
  c.store_flag = store_flag;
  return c;
}

void interactive(i64& module, Ws post, Ws console, Ws rova3, Ws store, Ws rez, i64 key,
                 i64 store_flag, std::string_view title) {
  Call c = call_on(module, post, console, rova3, store, rez, store_flag);
  c.keyed = key == kKeyed;
  set_title(title);
  cmninc.state = 0;
  set_up(c, true);
  command_loop(c);
}

}  // namespace

MetltypBlock metltyp;

PostMonitorState& post_monitor_state() {
  static PostMonitorState state;
  return state;
}

const std::array<std::string, 47>& diri_command_table() {
  static const std::array<std::string, 47> table = [] {
    const char* names[47] = {
        "EXIT", "HELP", "LIST_PLOT_SETTINGS", "PLOT_DIAGRAM", "SET_COLOR",
        "MAKE_EXPERIMENTAL_DATAFI", "BACK", "SET_AXIS_PLOT_STATUS", "SET_RASTER_STATUS",
        "SET_SCALING_STATUS", "SET_TIELINE_STATUS", "SET_DIAGRAM_AXIS", "SET_TITLE",
        "REINITIATE_PLOT_SETTINGS", "SET_TIC_TYPE", "SET_DIAGRAM_TYPE",
        "SET_LABEL_CURVE_OPTION", "SET_AXIS_TEXT_STATUS", "APPEND_EXPERIMENTAL_DATA",
        "SET_AXIS_LENGTH", "SET_PLOT_FORMAT", "SET_INTERACTIVE_MODE", "SET_PREFIX_SCALING",
        "SET_AXIS_TYPE", "SET_FONT", "SET_PLOT_SIZE", "SET_TRUE_MANUAL_SCALING",
        "QUICK_EXPERIMENTAL_PLOT", "SUSPEND_PHASE_IN_PLOT", "RESTORE_PHASE_IN_PLOT",
        "LIST_SYMBOLS", "ENTER_SYMBOL", "TABULATE", "SET_CORNER_TEXT", "SET_PLOT_OPTIONS",
        "ADD_LABEL_TEXT", "MODIFY_LABEL_TEXT", "SET_REFERENCE_STATE", "", "DUMP_DIAGRAM",
        "CREATE_3D_PLOTFILE", "LIST_DATA_TABLE", "FIND_LINE", "SELECT_PLOT", "CHANGE_LEGEND",
        "", "SET_EXP_FILE_FORMAT"};
    return fixed_width_table(names, 24);
  }();
  return table;
}

i64 diagram_conditions(std::string& text, const std::array<std::string, 3>& axis_variables) {
  for (const std::string& variable : axis_variables) {
    const std::string t(trim_blanks(variable));
    if (t.empty()) continue;
    const std::size_t at = text.find(concat({t, "="}));
    if (at == std::string::npos) continue;
    if (at == 0) {
      const std::size_t end = text.find(",@", at);
      text.erase(0, end == std::string::npos ? text.size() : end + 2);
    } else {
      const std::size_t from = text[at - 1] == '@' ? at - 1 : at;
      const std::size_t comma = text.find(',', at);
      text.erase(from, comma == std::string::npos ? std::string::npos : comma + 1 - from);
    }
  }
  const std::size_t size = std::max<std::size_t>(text.size(), 500);
  text.resize(size, ' ');
  if (const std::size_t d = text.find("DEGREES"); d != std::string::npos)
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(d), text.end(), ' ');
  const auto blank_last = [&](char ch) {
    const std::size_t last = text.find_last_not_of(' ');
    if (last != std::string::npos && text[last] == ch) text[last] = ' ';
  };
  blank_last('@');
  blank_last(',');
  std::size_t previous = std::string::npos;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '@') continue;
    const std::size_t column = k + 1;
    if (previous != std::string::npos) {
      for (std::size_t limit : {80, 160, 240})
        if (column >= limit && previous + 1 < limit) text[previous] = '$';
    }
    text[k] = ' ';
    previous = k;
  }
  if (lens(text) <= 10) return 0;
  blank_last(',');
  const std::size_t last = text.find_last_not_of(' ');
  if (last + 2 < text.size()) {
    text[last + 1] = ';';
    text[last + 2] = '\0';
  }
  return 1;
}

void lpostp(i64& module, Ws post, Ws console, Ws rova3, Ws store, Ws rez, i64& key,
            i64 store_flag) {
  interactive(module, post, console, rova3, store, rez, key, store_flag, " ROVA-3 POSTPROCESSOR");
}

namespace {

// DIRI of the equilibrium console opens the post-processor through this.
bool register_post_processor() {
  post_processor_hooks.lpostp = lpostp;
  return true;
}
const bool post_processor_registered = register_post_processor();

}  // namespace

void apostp(Ws post, Ws console, Ws rova3, Ws store, Ws rez) {
  i64 module = 0;
  interactive(module, post, console, rova3, store, rez, 0, 0, " ROVA-3 POSTPROCESSOR");
}

void cpostp(std::string_view line, Ws post, Ws console, Ws rova3, Ws store, Ws rez,
            i64& module, i64 store_flag) {
  const bool shell = set_shell_escape_allowed(false);
  AnswersFromLineOnly line_only;
  Call c = call_on(module, post, console, rova3, store, rez, store_flag);
  c.line_entry = true;
  c.keyed = true;
  set_title(" POSTPROCESSOR");
  post_monitor_state().keep_settings = true;
  set_up(c, false);
  copy_to_width(c.line, line.substr(0, std::min(line.size(), kLineChars)));
  line_command_error() = LineCommandError{};
  command_loop(c);
  // EXIT and BACK leave the loop at once; every call ends as its second
  // turn does: the command's error reported and cleared, the store closed.
  report_pending_error();
  close_store_unit();
  cmninc.state = 0;
  set_shell_escape_allowed(shell);
}

const LineCommandError& last_line_command_error() { return line_command_error(); }

void lp3leq(Ws rova3, Ws rez) {
  const i64 eq = iqpreq(rova3);
  if (eq <= 0) return;
  const i64 comment = rova3[eq + eqw::kComment];
  if (comment > 100) {
    const i64 length = std::clamp<i64>(rova3[comment + txtw::kLength], 0, 400);
    const std::string text = loadc(length, rova3.at(comment + txtw::kText));
    awrice(output_unit(), 1, 1, 78, '@', concat({" !", text}));
  }
  std::string line = fixed_width("SCREEN,,,,,,,,,,,,", 80);
  i64 pos = 0;
  qresls(line, pos, rova3, rez);
}

}  // namespace vn
