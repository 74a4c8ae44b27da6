/*
 * Runs the post-processor's command console on the shared monitor loop. start clears old errors,
 * reads the store file when needed, lays out DIRI and fills the axis table; it must succeed before
 * loop is entered, since run indexes DIRI through those records. loop gives the monitor one
 * handler per table slot, next_line supplies the command lines, and run carries out the chosen
 * command. Plot settings live as words in DIRI records and so outlast a call, while the current
 * cell is kept in pstcel and copied to regtbl. The Call structure carries the workspaces and the
 * curve flag between these steps.
 */
#include "diffusion/post/post_processor_monitor.hpp"

#include <array>
#include <vector>

#include "diffusion/console/time_step_listing.hpp"
#include "diffusion/console/workspace_file_reading.hpp"
#include "diffusion/console/cell_and_time_step_selection.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/pearlite/outside_services.hpp"
#include "diffusion/post/diagram_axis.hpp"
#include "diffusion/post/kirkendall_plane.hpp"
#include "diffusion/post/diagram_dump.hpp"
#include "diffusion/post/diagram_page.hpp"
#include "diffusion/post/exp_file_command.hpp"
#include "diffusion/post/contour_data.hpp"
#include "diffusion/post/table_command.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/plot_settings_listing.hpp"
#include "diffusion/post/region_names.hpp"
#include "diffusion/post/symbols.hpp"
#include "plot/device_model.hpp"
#include "plot/device_switch.hpp"
#include "plot/front_end_driver.hpp"
#include "plot/diffusion_store_file.hpp"
#include "post/curve_blocks.hpp"
#include "post/diffusion_outside_services.hpp"
#include "post/plot_defaults.hpp"
#include "post/plot_page.hpp"
#include "post/plot_settings.hpp"
#include "post/post_records.hpp"
#include "post/veridade.hpp"
#include "support/monitor_loop.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kLineChars = 256;
constexpr i64 kDiriWords = 40'000;
constexpr i64 kCommandCount = 50;
// Count handed to nghelp. It is smaller than the table, so slots 46 to 50, from
// GENERATE_CONTOUR_DATA to SET_EXP_FILE_FORMAT, lie beyond it.
constexpr i64 kHelpCommands = 45;
constexpr i64 kOwnerMark = 3;
constexpr i64 kLayoutMark = 2;
constexpr i64 kDumpNameWords = 56;
constexpr i64 kFrontEnd = 22;

// Slots of the command table.
enum Slot : i64 {
  // Values are 1-based positions in command_table, so the enum and the name list must change
  // together. The jumps to 18 and 42 match the blank names in slots 17, 40 and 41.
  kExit = 1, kHelp, kListSettings, kPlot, kColour, kMakeExp, kBack, kAxisPlot, kRaster,
  kScaling, kTicType, kDiagramAxis, kTitle, kReinitiate, kLabelCurves, kDiagramType,
  kAxisTextStatus = 18, kAppendExp, kAxisLength, kPlotFormat, kPlotCondition,
  kIndependentVariable, kAxisType, kFont, kPlotSize, kTrueManual, kQuickExp, kListTimeSteps,
  kEnterSymbol, kListSymbols, kSelectCell, kListRegions, kInformation, kPlotOptions,
  kInteractive, kTabulate, kPrefix, kSelectPlot, kDump = 42, kKirkendall, kDifferentiate,
  kIntegrate, kGenerateContour, kDumpContour, kVodizaz, kTimestep, kExpFormat
};

// Built once on first use and shared afterwards. The order of the names decides which case of run
// a command reaches: the name at index k belongs to slot k + 1.
const std::array<std::string, kCommandCount>& command_table() {
  static const std::array<std::string, kCommandCount> table = [] {
    const char* names[kCommandCount] = {
        "EXIT", "HELP", "LIST_PLOT_SETTINGS", "PLOT_DIAGRAM", "SET_COLOR",
        "MAKE_EXPERIMENTAL_DATAFILE", "BACK", "SET_AXIS_PLOT_STATUS", "SET_RASTER_STATUS",
        "SET_SCALING_STATUS", "SET_TIC_TYPE", "SET_DIAGRAM_AXIS", "SET_TITLE",
        "REINITIATE_PLOT_SETTINGS", "LABEL_CURVES", "SET_DIAGRAM_TYPE", "",
        "SET_AXIS_TEXT_STATUS", "APPEND_EXPERIMENTAL_DATA", "SET_AXIS_LENGTH", "SET_PLOT_FORMAT",
        "SET_PLOT_CONDITION", "SET_INDEPENDENT_VARIABLE", "SET_AXIS_TYPE", "SET_FONT",
        "SET_PLOT_SIZE", "SET_TRUE_MANUAL_SCALING", "QUICK_EXPERIMENTAL_PLOT", "LIST_TIME_STEPS",
        "ENTER_SYMBOL", "LIST_SYMBOLS", "SELECT_CELL", "LIST_REGION_NAMES", "INFORMATION",
        "SET_PLOT_OPTIONS", "SET_INTERACTIVE_MODE", "TABULATE", "SET_PREFIX_SCALING",
        "SELECT_PLOT", "", "", "DUMP_DIAGRAM", "DETERMINE_KIRK_PLANE", "DIFFERENTIATE_VALUES",
        "INTEGRATE_VALUES", "GENERATE_CONTOUR_DATA", "DUMP_CONTOUR_DATA", "VODIZAZ", "TIMESTEP",
        "SET_EXP_FILE_FORMAT"};
    return fixed_width_table(names, 32);
  }();
  return table;
}

// Everything one console call passes between its steps. next_module points at the caller's
// variable, so a Call must not outlive the entry function that made it.
struct Call {
  i64* next_module = nullptr;
  Ws scratch, diri, rova3, diffusion, rez, work;
  // Set by cvokps. next_line then hands out the one given line and leaves on the second read
  // instead of prompting.
  bool line_entry = false;
  std::string line = std::string(kLineChars, ' ');
  std::array<i64, 5> axes{};  // axis number to axis record: X, Y, Z, X, Y
  // Handed to the plotting, tabulating and dumping commands. Commands that change what the curves
  // are made from, such as a new axis variable, condition or cell, set it to 0 so that old curves
  // are not taken as current.
  i64 curves_valid = 0;
};

void message(std::string_view text) { logtofileandfirelogevent(output_unit(), std::string(text)); }

// Start of the plot record, looked up through the DIRI header; the plw words are offsets from it.
i64 plot(const Call& c) { return c.diri[psth::kPlotRecord]; }
bool front_end_device(const Call& c) { return c.diri[plot(c) + plw::kDevice] == kFrontEnd; }
// Stricter than front_end_device: both the default device and the device chosen in the plot record
// must be the front end before setting changes are echoed to it.
bool front_end(const Call& c) { return postck.default_device == kFrontEnd && front_end_device(c); }

// A command that needs the stored time steps, without them.
bool without_data() {
  // start sets the cell to -1 when no store file is named, so this one value stands for the
  // absence of stored data.
  if (pstcel.cell != -1) return false;
  message(" ##  N O   D A T A  ##");
  return true;
}

// True means the command has been refused and the message written, so callers skip their work on
// true.
bool not_on_front_end(const Call& c) {
  if (!front_end_device(c)) return false;
  message(" COMMAND NOT SUPPORTED IN THIS PLOT DRIVER");
  return true;
}

void close_store_unit() { unit_close(vokfil.unit); }

void front_end_line(std::string_view text) {
  // Each line is flushed at once, so that it does not wait in the output buffer while the console
  // goes on to its next question.
  unit_write_line(output_unit(), text);
  unit_flush(output_unit());
}

// A yes/no answer; `on` gives the toggle default.
bool yes(Call& c, i64& pos, std::string_view prompt, std::string_view def) {
  // The first non-blank character alone decides: "yes" and "Y" give true, while an empty answer or
  // any other letter gives false. A failed question can also come back as false, so callers that
  // must keep the old setting test error_pending before storing.
  std::string answer(kLineChars, ' ');
  gparc(prompt, c.line, pos, 1, answer, def, nohelp);
  const std::string a(trim_blanks(answer));
  return !a.empty() && (a[0] == 'Y' || a[0] == 'y');
}
// Offers the opposite of the present setting: a flag of 1 gives "N" and any other value gives "Y",
// so accepting the default flips the switch.
std::string_view toggle_default(i64 flag) { return flag == 1 ? "N" : "Y"; }

// The axis record of an axis question, the second axes taken as X and Y.
i64 axis_record(Call& c, i64& pos, i64* letter = nullptr) {
  // Returns 0 when the question fails or the number lies outside 1 to 5, which callers must test
  // before using the index. Axis 5 becomes 2, so the Y record is returned and letter is 2; axis 4
  // gives the X record in the same way.
  i64 axis = 0;
  pstgax(c.line, pos, axis);
  if (error_pending() || axis < 1 || axis > 5) return 0;
  if (axis > 3) axis -= 3;
  if (letter != nullptr) *letter = axis;
  return c.axes[static_cast<std::size_t>(axis - 1)];
}

void lay_out_diri(Ws diri) {
  // A size already in the header is kept; without a positive one the workspace is laid out for
  // 40,000 words. It is read before winit is given the workspace.
  const i64 size = diri[psth::kSize] > 0 ? diri[psth::kSize] : kDiriWords;
  winit(size, psth::kReservedWords, diri);
  if (error_pending()) return;
  diri[psth::kOwner] = kOwnerMark;
  diri[psth::kLayout] = kLayoutMark;
  const std::pair<i64, i64> records[] = {
      {psth::kPlotRecord, plw::kSize},  {psth::kXAxis, paw::kSize},
      {psth::kYAxis, paw::kSize},       {psth::kZAxis, paw::kSize},
      {psth::kTextRecord, ptxw::kSize}, {psth::kCurveLabels, pcond::kWords},
      {symrec::kHeaderWord, symrec::kWords}};
  // Each record is taken and zeroed before its index goes into the header word, so the header
  // never points at a record with leftover contents. lpinit follows the loop because it sets
  // defaults in the laid-out workspace.
  for (const auto& [word, words] : records) {
    i64 at = 0;
    wtake(at, words, diri);
    if (error_pending()) return;
    std::fill(diri.at(at), diri.at(at + words), 0);
    diri[word] = at;
  }
  diri[psth::kKirkendallList] = 0;
  diri[psth::kPromptActive] = 0;
  lpinit(diri);
  // A device the plot settings could not have is reported; the console
  // works on.
  i64 code = 0;
  if (sg1err(code)) reserr();
  // The plot settings' defaults release the word of the experimental-data
  // file list, which this console uses for its dump-name record.
  i64 dump = 0;
  wtake(dump, kDumpNameWords, diri);
  if (error_pending()) return;
  std::fill(diri.at(dump), diri.at(dump + kDumpNameWords), 0);
  diri[psth::kExpFiles] = dump;
  double ch[8] = {}, spare[8] = {};
  gsdrvr(7, ch, spare);
}

bool diri_laid_out(Ws diri) {
  // All three marks must agree. A workspace with another owner or layout number, or without an
  // X-axis record, is laid out afresh by start, and the settings it held are lost.
  return diri[psth::kXAxis] != 0 && diri[psth::kLayout] == kLayoutMark &&
         diri[psth::kOwner] == kOwnerMark;
}

void set_creator(std::string_view title) {
  // program is indexed from 1 here. All 48 places are written: the 20 characters of "VOLKEN
  // POSTPROCESSOR" are followed by blanks in places 21 to 48, so no part of a longer earlier title
  // remains.
  for (i64 k = 1; k <= 48; ++k)
    gdprog.program[k] = k <= static_cast<i64>(title.size()) ? title[static_cast<std::size_t>(k - 1)] : ' ';
}

// Start-up shared by both entries; false when the store file could not
// be read (its unit is closed).
bool start(Call& c, bool banner) {
  *c.next_module = 0;
  // Clears an error left by the caller; otherwise the error_pending tests below would take it for
  // a failure of the start-up.
  reserr();
  Ws iw = c.diffusion;
  const std::string store(trim_blanks(vokfil.store_file));
  // A blank name and the name NONE both mean that there is no stored data. The else branch then
  // sets the cell to -1, and the commands guarded by without_data refuse to run.
  if (store != "NONE" && !store.empty()) {
    if (iw[dws::kFirstTimeStep] < 1) {
      message(" ## READING ALL WORKSPACES ##");
      std::string answer(kLineChars, ' ');
      i64 pos = 0;
      std::string buffer(kLineChars, ' ');
      dredaw(answer, pos, vokfil.unit, vokfil.store_file, buffer, iw, c.rova3, c.scratch, c.rez);
      // On this path the axis table has not been filled, so the callers must not go on to loop.
      // next_module stays 0, as after BACK.
      if (error_pending()) {
        close_store_unit();
        return false;
      }
      std::string blanks(29, ' ');
      txtell(blanks);
    }
    // Looked up after the read, which may have just filled the workspace. Each start with data
    // goes back to the first time step and to cell 1, whatever was selected in an earlier call.
    const i64 first = iw[dws::kFirstTimeStep];
    const i64 main = iw[dws::kMainRecord];
    if (main > 0) iw[main + mainrec::kCurrentTimeStep] = first;
    pstcel.cell = 1;
    pstcel.cell_record = first > 0 ? iw[first + tsrec::kFirstCell] : 0;
  } else {
    pstcel.cell = -1;
  }
  // The region table follows the selected cell, and this is set before updrnt refreshes the table
  // below.
  regtbl.cell = pstcel.cell;
  if (!diri_laid_out(c.diri)) lay_out_diri(c.diri);
  // A device the plot settings could not have is reported; the console
  // works on.
  i64 code = 0;
  if (sg1err(code)) reserr();
  if (banner) message(" DIRI PROCESSOR VERSION   1.7 ");
  updrnt(iw);
  set_creator("VOLKEN POSTPROCESSOR");
  // Taken after the layout step, since laying out DIRI assigns new records. Places 4 and 5 repeat
  // X and Y, so the second axes share scaling and length with the first ones and differ only in
  // their text words.
  c.axes = {c.diri[psth::kXAxis], c.diri[psth::kYAxis], c.diri[psth::kZAxis],
            c.diri[psth::kXAxis], c.diri[psth::kYAxis]};
  reserr();
  pstsrc.source = 2;
  return true;
}

enum class Next { loop, leave };

// Carries out one command. Each case reads its arguments from c.line, starting at pos. An error
// may be left pending on return; the loop's on_error handler clears it. Most cases test for an
// error before storing, so a failed question leaves the old setting in place.
Next run(Call& c, i64 command, i64& pos) {
  Ws d = c.diri;
  const i64 p = plot(c);
  switch (command) {
    case kExit:
      *c.next_module = -1;
      close_store_unit();
      return Next::leave;
    case kBack:
      *c.next_module = 0;
      close_store_unit();
      return Next::leave;
    case kHelp:
      nghelp(c.line, pos, command_table().data(), kHelpCommands);
      break;
    case kListSettings:
      list_diffusion_plot_settings(d);
      break;
    case kPlot:
      // DIFFERENTIATE_VALUES and INTEGRATE_VALUES may have left 1 or 2 here on an earlier command,
      // so a plain plot has to set the action back to 0.
      d[p + kPlotActionWord] = 0;
      plot_diagram(c.line, pos, d, c.diffusion, c.rez, c.rova3, c.scratch, c.curves_valid);
      break;
    case kColour:
      if (!not_on_front_end(c)) zfarga(c.line, pos, d);
      break;
    case kMakeExp:
      if (!without_data())
        make_experimental_datafile(c.line, pos, d, c.diffusion, c.rez, c.rova3, c.scratch,
                                   c.curves_valid);
      break;
    case kAxisPlot:
      if (!not_on_front_end(c))
        d[p + plw::kAxisPlot] =
            yes(c, pos, "AXIS PLOT (Y OR N) ", toggle_default(d[p + plw::kAxisPlot])) ? 1 : 0;
      break;
    case kRaster: {
      const bool on = yes(c, pos, "RASTER PLOT (Y OR N) ", toggle_default(d[p + plw::kRaster]));
      if (error_pending()) break;
      d[p + plw::kRaster] = on ? 1 : 0;
      // Sent after the word is stored, and read back from it, so the front end is told the same
      // value that DIRI holds.
      if (front_end(c)) front_end_line(concat({"VN_KELDO_SET_PLOT_SHOW_GRID ", list_directed({d[p + plw::kRaster]})}));
      break;
    }
    case kScaling: {
      i64 axis = 0, status = -1;
      double mn = 0.0, mx = 0.0;
      pstsss(c.line, pos, axis, status, mn, mx);
      if (error_pending() || axis < 1 || axis > 5) break;
      const i64 a = c.axes[static_cast<std::size_t>(axis - 1)];
      // status starts as -1, which stands for automatic scaling. With any other value the two
      // limits are stored and the automatic flag is cleared. Axis 4 changes the X record and axis
      // 5 the Y record.
      if (status == -1) {
        d[a + paw::kScalingAuto] = 1;
      } else {
        d[a + paw::kScalingAuto] = 0;
        storr(a + paw::kMin, d, mn);
        storr(a + paw::kMax, d, mx);
      }
      break;
    }
    case kTicType:
      pststt(c.line, pos, d);
      break;
    case kDiagramAxis:
      if (without_data()) break;
      // Dropped before the question is asked, so the curves count as out of date even when the
      // answer fails partway.
      c.curves_valid = 0;
      {
        i64 axis = 0, code = 0;
        std::array<i64, stvdesc::kWords + 1> desc{};
        pstsda(0, c.line, pos, c.axes.data(), axis, code, desc.data(), diffusion_axis_keywords().data(),
               static_cast<i64>(diffusion_axis_keywords().size()), d, c.diffusion, c.rez,
               c.rova3);
      }
      break;
    case kTitle: {
      std::string title(kLineChars, ' ');
      gparc("TITLE :", c.line, pos, 5, title, "", nohelp);
      if (error_pending()) break;
      storc(kPostTextChars, d.at(p + plw::kTitle), title);
      if (front_end(c)) front_end_line(concat({"VN_KELDO_SET_PLOT_TITLE ", trim_blanks(title)}));
      break;
    }
    case kReinitiate:
      c.curves_valid = 0;
      lpinit(d);
      break;
    case kLabelCurves: {
      if (without_data()) break;
      const i64 pc = d[psth::kCurveLabels];
      const bool on = yes(c, pos, "LABEL CURVES (Y OR N) ", toggle_default(d[pc + pcond::kLabelCurves]));
      if (!error_pending()) d[pc + pcond::kLabelCurves] = on ? 1 : 0;
      break;
    }
    case kDiagramType: {
      const bool triangular = yes(c, pos, "TRIANGULAR DIAGRAM  (Y OR N) ", "N");
      if (error_pending()) break;
      if (triangular) {
        d[p + plw::kDiagramType] = 3;
        d[p + plw::kThirdAxisPlot] = yes(c, pos, "PLOT 3:RD AXIS  (Y OR N) ", "Y") ? 1 : 0;
        if (error_pending()) break;
        // The clip question is asked only when the third axis is plotted. If it is not, the clip
        // word keeps its earlier value, and that value is passed to updtri below.
        if (d[p + plw::kThirdAxisPlot] == 1)
          d[p + plw::kThirdAxisClip] = yes(c, pos, "CLIP ALONG 3:RD AXIS  (Y OR N) ", "Y") ? 1 : 0;
        if (error_pending()) break;
      } else {
        d[p + plw::kDiagramType] = 0;
      }
      // Also reached when the triangular diagram is switched off, so updtri learns of both
      // directions of the change.
      updtri(d[p + plw::kDiagramType] == 3, d[p + plw::kThirdAxisClip] == 1);
      break;
    }
    case kAxisTextStatus: {
      i64 axis = 0;
      pstgax(c.line, pos, axis);
      if (error_pending() || axis < 1 || axis > 5) break;
      // Second axes use the record of the first but their own text words. For axis 5 the record is
      // Y's, the flag is kText2Auto and a manual text goes to kText2, leaving the text of the
      // ordinary Y axis untouched.
      const bool second = axis > 3;
      const i64 a = c.axes[static_cast<std::size_t>(axis - 1)];
      const i64 flag_word = second ? paw::kText2Auto : paw::kTextAuto;
      // The first axes offer the opposite of their present setting, while the second axes offer
      // "Y" in either state.
      const std::string_view def = !second && d[a + paw::kTextAuto] == 1 ? "N" : "Y";
      const bool automatic = yes(c, pos, "AUTOMATIC AXIS TEXT  (Y OR N) ", def);
      if (error_pending()) break;
      // The flag is stored before the text is asked for. If that second question fails, the axis
      // is on manual text and keeps the text it had.
      d[a + flag_word] = automatic ? 1 : 0;
      if (automatic) break;
      std::string text(kLineChars, ' ');
      gparc("AXIS TEXT :", c.line, pos, 5, text, "", nohelp);
      if (!error_pending()) storc(kPostTextChars, d.at(a + (second ? paw::kText2 : paw::kText)), text);
      break;
    }
    case kAppendExp: {
      const bool use = yes(c, pos, "USE EXPERIMENTAL DATA (Y OR N) ", "N");
      if (error_pending()) break;
      if (use) {
        pltexp(2, c.line, pos, d);
        // The word tells the two uses of experimental data apart: 1 for data added to a diagram, 2
        // for a quick plot of the data alone, and 0 for none or after a failed read.
        d[p + plw::kExpData] = error_pending() ? 0 : 1;
      } else {
        d[p + plw::kExpData] = 0;
      }
      // Whichever answer is given, quick-plot mode ends and X and Y are marked in use.
      d[p + plw::kQuickExp] = 0;
      d[d[psth::kXAxis] + paw::kInUse] = 1;
      d[d[psth::kYAxis] + paw::kInUse] = 1;
      break;
    }
    case kAxisLength: {
      if (not_on_front_end(c)) break;
      const i64 a = axis_record(c, pos);
      if (error_pending() || a <= 0) break;
      double length = 0.0;
      gparr("AXIS LENGTH ", c.line, pos, length, loadr(a + paw::kLength, d), nohelp);
      if (error_pending()) break;
      if (length < 0.0) {
        st2err(3008, "VOKPST", " SIZE MUST BE GREATER THAN 0");
        break;
      }
      storr(a + paw::kLength, d, length);
      break;
    }
    case kPlotFormat:
      lp3spf(c.line, pos, d);
      break;
    case kPlotCondition:
      if (without_data()) break;
      pstspc(c.line, pos, d, c.diffusion);
      c.curves_valid = 0;
      break;
    case kIndependentVariable:
      if (without_data()) break;
      pstsiv(c.line, pos, d);
      c.curves_valid = 0;
      break;
    case kAxisType: {
      const i64 a = axis_record(c, pos);
      if (!error_pending() && a > 0) pstsat(c.line, pos, a, d);
      break;
    }
    case kFont: {
      if (not_on_front_end(c)) break;
      // pstfnt works on local copies, so a failed answer leaves both the font and the character
      // size in DIRI as they were.
      i64 font = d[p + plw::kFont];
      double size = loadr(p + plw::kCharSize, d);
      pstfnt(c.line, pos, font, size);
      if (error_pending()) break;
      d[p + plw::kFont] = font;
      storr(p + plw::kCharSize, d, size);
      break;
    }
    case kPlotSize: {
      if (not_on_front_end(c)) break;
      double size = 0.0;
      gparr("GLOBAL PLOT SIZE ", c.line, pos, size, loadr(p + plw::kGlobalSize, d), nohelp);
      storr(p + plw::kGlobalSize, d, size);
      break;
    }
    case kTrueManual: {
      if (not_on_front_end(c)) break;
      i64 letter = 0;
      const i64 a = axis_record(c, pos, &letter);
      if (error_pending() || a <= 0) break;
      // letter has been folded to 1 to 3, which keeps the index inside "XYZ": axis 4 is reported
      // as X. The command asks for no setting; it flips the flag and names the new state.
      const std::string axis(1, "XYZ"[letter - 1]);
      if (d[a + paw::kTrueManual] == 1) {
        message(concat({" SEMI-MANUAL SCALING SET FOR ", axis, "-AXIS"}));
        d[a + paw::kTrueManual] = 0;
      } else {
        message(concat({" TRUE MANUAL SCALING SET FOR ", axis, "-AXIS"}));
        d[a + paw::kTrueManual] = 1;
      }
      break;
    }
    case kQuickExp: {
      // Clears what the three axes kept from stored-data plots: texts, variables and flags, with
      // limits set to 0 and 1. This comes before pltexp reads the file, and afterwards only X and
      // Y are in use. A failed read does not bring the old axis settings back.
      for (i64 header : {psth::kXAxis, psth::kYAxis, psth::kZAxis}) {
        const i64 a = d[header];
        for (i64 w : {paw::kTextAuto, paw::kScalingAuto, paw::kInUse, paw::kText2Auto}) d[a + w] = 0;
        for (i64 k = 0; k < 4; ++k) d[a + paw::kIndices + k] = 0;
        storc(kPostTextChars, d.at(a + paw::kText), "");
        storc(kPostTextChars, d.at(a + paw::kText2), "");
        storc(kPostLongTextChars, d.at(a + paw::kVariableText), "");
        storr(a + paw::kMin, d, 0.0);
        storr(a + paw::kMax, d, 1.0);
      }
      d[d[psth::kXAxis] + paw::kInUse] = 1;
      d[d[psth::kYAxis] + paw::kInUse] = 1;
      pltexp(1, c.line, pos, d);
      const bool failed = error_pending();
      d[p + plw::kExpData] = failed ? 0 : 2;
      d[p + plw::kQuickExp] = failed ? 0 : 1;
      break;
    }
    case kListTimeSteps:
      if (!without_data()) dlstts(c.diffusion);
      break;
    case kEnterSymbol: {
      if (without_data()) break;
      std::string kind(kLineChars, ' ');
      gparc("Function or table ", c.line, pos, 1, kind, "FUNCTION", nohelp);
      if (error_pending()) break;
      // The answer is upper-cased, so "t" works as well as "TABLE". F passes 0 and T passes 1 to
      // pstifn; an answer starting with another letter enters nothing.
      const std::string k = to_upper(trim_blanks(kind));
      i64 code = 0;
      std::string symbol(symrec::kLookupChars, ' ');
      if (k.starts_with("F")) pstifn(0, c.line, pos, code, symbol, d, c.rez, c.rova3);
      if (k.starts_with("T")) pstifn(1, c.line, pos, code, symbol, d, c.rez, c.rova3);
      break;
    }
    case kListSymbols: {
      if (without_data()) break;
      std::string name(kLineChars, ' ');
      gparc("NAME ", c.line, pos, 1, name, "*", nohelp);
      if (error_pending()) break;
      list_symbols(name, d);
      break;
    }
    case kSelectCell: {
      if (without_data()) break;
      Ws iw = c.diffusion;
      const i64 first = iw[dws::kFirstTimeStep];
      // The main record is put back on the first time step, because the cell is selected from that
      // step.
      iw[iw[dws::kMainRecord] + mainrec::kCurrentTimeStep] = first;
      dselcp(c.line, pos, first, pstcel.cell_record, pstcel.cell, iw);
      // The selected cell is kept in three places: pstcel, the region table and the plot record.
      // They are brought into step here, and the old cell's curves are dropped.
      regtbl.cell = pstcel.cell;
      d[p + kPlotCellWord] = pstcel.cell;
      c.curves_valid = 0;
      break;
    }
    case kListRegions:
      if (without_data()) break;
      if (regtbl.count == 0) {
        message(" NO REGIONS DEFINED ");
        break;
      }
      output_line("");
      message(" ** R E G I O N   N A M E S **");
      output_line("");
      for (i64 k = 1; k <= regtbl.count; ++k) output_line(concat({"      ", region_table_entry(k)}));
      break;
    case kInformation:
      filinf(c.line, pos);
      break;
    case kPlotOptions:
      pstspo(c.line, pos, d);
      break;
    case kInteractive:
      // The units are compared first, so the default input and output are never closed here. A
      // redirected unit is closed and the default takes its place.
      if (sgteio.input() != allbl2.default_input) {
        unit_close(sgteio.input());
        sgteio.input() = allbl2.default_input;
      }
      if (output_unit() != allbl2.default_output) {
        unit_close(output_unit());
        set_output_unit(allbl2.default_output);
      }
      message("--OK---");
      break;
    case kTabulate:
      if (!without_data())
        tabulate(c.line, pos, d, c.diffusion, c.rez, c.rova3, c.scratch, c.curves_valid);
      break;
    case kPrefix:
      pstspx(c.line, pos, c.axes.data(), d);
      break;
    case kSelectPlot: {
      if (!front_end_device(c)) break;
      std::string answer(80, ' ');
      gparc("PLOT ", c.line, pos, 1, answer, "NEW", nohelp);
      if (error_pending()) break;
      const std::string a = to_upper(trim_blanks(answer));
      if (a.empty()) break;
      // An answer beginning with N asks for a new plot. Otherwise the answer is read as a number,
      // so "3" sends "VN_KELDO_SELECT_PLOT 3"; if it cannot be read as one, nothing is sent and
      // the error stays pending.
      if (a[0] == 'N') {
        front_end_line("VN_KELDO_SELECT_PLOT N");
        break;
      }
      i64 at = 1, n = 0;
      getint(a, at, n);
      if (!error_pending()) front_end_line(concat({"VN_KELDO_SELECT_PLOT ", fmt_i(n, 0)}));
      break;
    }
    case kDump:
      dump_diffusion_diagram(c.line, pos, d, c.diffusion, c.rez, c.rova3, c.scratch, c.curves_valid);
      break;
    case kKirkendall: {
      double zero = -1.0;
      // The default of -1 switches tracking off. Zero is a valid plane position, so an answer of 0
      // or more goes to dpinkp.
      gparr(" INITIAL ZERO PLANE", c.line, pos, zero, -1.0, nohelp);
      if (error_pending()) break;
      c.curves_valid = 0;
      if (zero >= 0.0) {
        dpinkp(zero, d);
        break;
      }
      // Tracking off; a list that cannot be released ends the call.
      release_kirkendall_planes(d);
      if (error_pending()) {
        i64 code = 0;
        sg1err(code);
        return Next::leave;
      }
      break;
    }
    case kDifferentiate:
    case kIntegrate:
      // With the front end, the work is left to plot_diagram, which finds the action word set to 1
      // or 2. On other devices the collected values are processed here and nothing is plotted.
      if (front_end(c)) {
        d[p + kPlotActionWord] = command == kDifferentiate ? 1 : 2;
        plot_diagram(c.line, pos, d, c.diffusion, c.rez, c.rova3, c.scratch, c.curves_valid);
        break;
      }
      if (command == kDifferentiate) {
        psdpvl(d[psth::kXAxis], d[psth::kYAxis], d[psth::kZAxis], d);
      } else {
        psipvl(d[psth::kXAxis], d[psth::kYAxis], d[psth::kZAxis], d);
      }
      {
        // The collected limits follow the values: an EXP file written
        // next carries the scale of what it holds.
        double zmin = 0.0, zmax = 0.0;
        // The X and Y limits go to the shared pstv5 block. The Z limits are required by the call
        // but are dropped afterwards.
        psmnmx(d[psth::kXAxis], pstv5.x_min, pstv5.x_max, d[psth::kYAxis], pstv5.y_min, pstv5.y_max,
               d[psth::kZAxis], zmin, zmax, 0, d);
      }
      break;
    case kGenerateContour:
      pstgcd(c.line, pos, d, c.diffusion, c.rez, c.rova3);
      break;
    case kDumpContour:
      pstdcd(c.line, pos);
      break;
    case kVodizaz:
      message(" ##  NOT IMPLEMENTED YET  ##");
      break;
    case kTimestep:
      break;
    case kExpFormat: {
      i64 digits = makeexp.digits;
      gpari("NUMBER OF DIGITS USED IN MAKE_EXPERIMENTAL_DATAFILE: ", c.line, pos, digits,
            makeexp.digits, nohelp);
      // The number of digits is kept outside DIRI, so REINITIATE_PLOT_SETTINGS has no code here
      // that resets it. A failed answer keeps the present number.
      if (!error_pending()) makeexp.digits = digits;
      break;
    }
    // The unnamed slots 17, 40 and 41 also have handlers and would end up here, doing nothing.
    default:
      break;
  }
  return Next::loop;
}

std::string prompt() {
  // Cell 2 gives "DIRI-2:". Without stored data the cell is -1 and the number is left out.
  return pstcel.cell < 0 ? std::string("DIRI:") : concat({"DIRI-", fmt_i(pstcel.cell, 0), ":"});
}

// The next command line into c.line: the line entry has its one line, the
// console asks at its prompt (the prompt marked active in DIRI meanwhile).
// A blank line or a failed question reads again.
MonitorRead next_line(Call& c, bool& first) {
  // first belongs to loop and lives through the whole call. The line entry passes here once with
  // its line; the second time it leaves, even when that line was blank and MonitorRead::again was
  // returned for it.
  const bool again = !first;
  first = false;
  if (c.line_entry && again) return MonitorRead::leave;
  if (!c.line_entry) {
    std::string answer(kLineChars, ' ');
    // Starting at the end of the old line leaves nothing there to be read as the next command, so
    // the prompt is really asked.
    i64 at = static_cast<i64>(c.line.size());
    if (cmninc.state == 1066) cmninc.state = 0;
    c.diri[psth::kPromptActive] = 1;
    gparc_command_prompt(prompt(), c.line, at, 5, answer, " ", tophlp);
    // Cleared before the error test, so a failed question does not leave the prompt marked as
    // active.
    c.diri[psth::kPromptActive] = 0;
    if (cmninc.state == 4711) cmninc.state = 1066;
    if (error_pending()) return MonitorRead::again;
    // For an all-blank answer find_first_not_of gives npos, which min turns into the answer's
    // length. substr then returns an empty piece instead of throwing, and the blank line is read
    // again.
    const std::size_t from = std::min(answer.find_first_not_of(' '), answer.size());
    copy_to_width(c.line, std::string_view(answer).substr(from));
  }
  if (trim_blanks(c.line).empty()) return MonitorRead::again;
  return MonitorRead::command;
}

void loop(Call& c) {
  // Every command of the table runs through run.
  std::array<MonitorHandler, kCommandCount> handlers;
  for (std::size_t k = 0; k < handlers.size(); ++k) {
    const i64 command = static_cast<i64>(k) + 1;
    // command is captured by value, because the loop variable changes; c is captured by reference,
    // so all handlers work on the same Call. Leaving is the only result of run that ends the
    // monitor.
    handlers[k] = [&c, command](std::string&, i64& pos) {
      return run(c, command, pos) == Next::leave ? MonitorStep::leave : MonitorStep::next;
    };
  }
  bool first = true;
  MonitorLoop monitor;
  monitor.commands = command_table();
  monitor.handlers = handlers;
  monitor.help = tophlp;
  monitor.ambiguous_text = " Ambiguous command use HELP";
  monitor.unknown_text = " No such command, use HELP";
  // A failed command is cleared and the loop goes on. In the console this means a new prompt; for
  // the line entry the next read ends the call.
  monitor.on_error = [](i64) {
    reserr();
    return MonitorStep::next;
  };
  monitor.read_line = [&c, &first](std::string&) { return next_line(c, first); };
  monitor.write_message = [](std::string_view text) { message(text); };
  run_monitor(monitor, c.line);
}

Call call_on(i64& next_module, Ws scratch, Ws diri, Ws rova3, Ws diffusion, Ws rez, Ws work) {
  Call c;
  c.next_module = &next_module;
  c.scratch = scratch;
  c.diri = diri;
  c.rova3 = rova3;
  c.diffusion = diffusion;
  c.rez = rez;
  c.work = work;
  return c;
}

}  // namespace

void vokpst(i64& next_module, Ws scratch, Ws diri, Ws rova3, Ws diffusion, Ws rez, Ws, i64,
            Ws work, Ws) {
  Call c = call_on(next_module, scratch, diri, rova3, diffusion, rez, work);
  if (!start(c, true)) return;
  loop(c);
}

void cvokps(std::string& line, Ws scratch, Ws diri, Ws rova3, Ws diffusion, Ws rez, Ws /*vndata*/,
            i64 /*size*/, Ws work, Ws /*rest*/, i64& next_module) {
  // The previous setting is kept and put back at the end, whether or not start succeeds, so the
  // caller's own shell permission is unchanged after the call.
  const bool shell = set_shell_escape_allowed(false);
  AnswersFromLineOnly line_only;
  Call c = call_on(next_module, scratch, diri, rova3, diffusion, rez, work);
  c.line_entry = true;
  if (start(c, false)) {
    // At most 256 characters of the caller's line are used, and the caller's string is not
    // changed.
    copy_to_width(c.line, std::string_view(line).substr(0, std::min(line.size(), kLineChars)));
    loop(c);
  }
  set_shell_escape_allowed(shell);
}

void reset_post_processor_console() {
  pstcel.cell = 1;
  pstcel.cell_record = 0;
  regtbl = {};
  cmninc.state = 0;
}

}  // namespace vn
