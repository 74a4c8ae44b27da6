// The SYS monitor and its commands.
#include "support/sys_monitor.hpp"

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "support/calculator.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/macro_files.hpp"
#include "support/monitor_loop.hpp"
#include "support/outside_services.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/engine_state.hpp"
#include "support/installation.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/user_settings.hpp"

namespace vn {

PostccBlock postcc;
PostciBlock postci;
McflgBlock mcflg;

namespace {

constexpr std::size_t kLineWidth = 256;
constexpr std::size_t kMessageWidth = 512;
constexpr std::size_t kCommandWidth = 24;
// SET_REZ_VERSION asks again after a wrong answer; at the end of the input
// every answer reads "EXIT", so the repetition is bounded.
constexpr int kMaxVersionQuestions = 20;

// The monitor's buffers, kept from one call to the next.
struct Buffers {
  std::string line = std::string(kLineWidth, ' ');
  std::string file_name = std::string(kLineWidth, ' ');
  std::string heading = std::string(kLineWidth, ' ');
  std::string answer = std::string(3, ' ');
  std::string message = std::string(kMessageWidth, ' ');
};
Buffers& buffers() {
  static Buffers b;
  return b;
}

// A text up to its last non-blank, at least one character.
std::string shown_text(std::string_view text) {
  const std::string_view t = trim_blanks(text);
  return t.empty() ? std::string(" ") : std::string(t);
}

// A file problem of a SYS command: reported at once with the status as its
// code, then the number line of the file system.
void file_system_error(i64 status) {
  st1err(status, "SYSMON", "FILE SYSTEM ERROR");
  ermsg(status);
}

// Status of a stream after a read or write: 0, or the system's error number.
i64 stream_status(std::FILE* fp) {
  if (fp == nullptr) return EBADF;
  if (std::ferror(fp) != 0) {
    std::clearerr(fp);
    return errno > 0 ? errno : EIO;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Commands.

void stop_on_error(std::string& line, i64& pos) {
  std::string answer(3, ' ');
  gparc(" ", line, pos, 1, answer, "ON", filhlp);
  capson(answer);
  buffers().answer = answer;
  gdebug.stop_on_error = same_text(answer, "OFF") ? 0 : -1;
}

void set_log_file(std::string& line, i64& pos) {
  Buffers& b = buffers();
  copy_to_width(b.file_name, "");
  gparw("File name: ", line, pos, 1, b.file_name, "Log", "VNM", 0, filhlp);
  const bool asked = !error_pending();

  unit_flush(output_unit());
  if (nglog.unit > 0) {
    output_line(" Closing open log file " + fmt_i(nglog.unit, 0));
    unit_flush(output_unit());
    unit_close(nglog.unit);
    nglog.unit = -1;
  }
  if (!asked) {
    nglog.unit = -1;
    return;
  }

  copy_to_width(b.heading, "");
  gparc("Heading: ", line, pos, 5, b.heading, " ", filhlp);
  if (error_pending()) return;

  const i64 unit = next_file_unit();
  sgteio.list() += 1;
  mlopen(unit, b.file_name, "VNM", 0, 0, 0);
  if (error_pending()) {
    const i64 status = fel1.code;
    nglog.unit = -1;
    file_system_error(status);
    return;
  }
  nglog.unit = unit;

  i64 year = 0;
  i64 month = 0;
  i64 day = 0;
  sysdat(year, month, day);
  write_formatted(unit, "('@@ Log file generated ',I4,'-',I2,'-',I2)", {year, month, day});
  unit_write_line(unit, " @@ " + std::string(trim_blanks(b.heading)));
  unit_write_line(unit, "");
  unit_flush(unit);
  if (stream_status(unit_stream(unit)) != 0) {
    st2err(1234, "SYSMON", "ERROR WRITING LOG FILE");
    nglog.unit = -1;
  }
}

void open_file(std::string& line, i64& pos) {
  Buffers& b = buffers();
  copy_to_width(b.file_name, kMissingText);
  gparf("File name: ", line, pos, 1, b.file_name, kMissingText, "", 0, filhlp);
  if (same_text(b.file_name, kMissingText)) {
    reserr();
    return;
  }
  if (error_pending()) return;
  const i64 unit = next_file_unit();
  mlopen(unit, b.file_name, "", 2, 0, 0);
  if (error_pending()) return;
  output_line(" FILE NUMBER IS " + fmt_i(unit, 0));
  sgteio.list() += 1;
}

void close_file(std::string& line, i64& pos) {
  i64 unit = kMissingInt;
  gpari("Unit number: ", line, pos, unit, kMissingInt, filhlp);
  if (error_pending()) return;
  unit_close(unit);
}

void set_command_units(std::string& line, i64& pos) {
  i64 input = allbl2.default_input;
  i64 output = allbl2.default_output;
  gparid("Input unit number ", line, pos, input, allbl2.default_input, filhlp);
  if (error_pending()) return;
  gparid("Output unit number ", line, pos, output, allbl2.default_output, filhlp);
  if (error_pending()) return;

  if (input != allbl2.default_input) {
    // The first line of a new command input is read and passed over.
    std::FILE* in = unit_stream(input);
    std::string first;
    if (in != nullptr) unit_read_line(input, first);
    const i64 status = stream_status(in);
    if (status > 0) {
      file_system_error(status);
      return;
    }
    copy_to_width(line, first);
    pos = static_cast<i64>(line.size());
  } else if (sgteio.input() != allbl2.default_input) {
    unit_close(sgteio.input());
  }

  std::FILE* out = unit_stream(output);
  if (out != nullptr) {
    unit_write_line(output, " ");
    unit_flush(output);
  }
  const i64 status = stream_status(out);
  if (status > 0) {
    file_system_error(status);
    return;
  }
  sgteio.input() = input;
  set_output_unit(output);
}

void set_plot_environment(std::string& line, i64& pos) {
  i64 device = postck.default_device;
  gparid("Default plotdevice number", line, pos, device, postck.default_device, gd1hlp);
  if (error_pending()) return;
  postck.default_device = device;

  const i64 out = output_unit();
  unit_write_line(out, "");
  output_line("You can define a set of names to be used as plotfiles  in the post-processor");
  output_line("Finnish with a empty line");
  unit_write_line(out, "");
  unit_flush(out);

  const i64 existing = postck.pseudo_name_count;
  i64 given = 0;
  for (i64 i = 1; i <= kPlotPseudoNames; ++i) {
    const bool known = i <= existing;
    std::string name(kPseudoNameWidth, ' ');
    gparcd("Pseudo name", line, pos, 1, name,
           known ? std::string(trim_blanks(postcc.pseudo_name(i))) : std::string(" "), filhlp);
    if (error_pending() || name[0] == ' ') break;
    capson(name);
    i64 pseudo_device = known ? postci.device(i) : postck.default_device;
    gparid("Plotdevice number", line, pos, pseudo_device, pseudo_device, gd1hlp);
    if (error_pending()) break;
    std::string file(kPlotFileWidth, ' ');
    gparsd("Plot filename", line, pos, 1, file,
           known ? std::string(trim_blanks(postcc.plot_file(i))) : std::string("SCREEN"), "", 0,
           filhlp);
    if (error_pending()) break;
    postcc.pseudo_name(i) = name;
    postci.device(i) = pseudo_device;
    postcc.plot_file(i) = file;
    given = i;
  }
  postck.pseudo_name_count = given;
}

void set_echo(std::string_view line) {
  if (sgteio.macro_echo() == 0 && sgteio.input() != allbl2.default_input) {
    output_line(concat({" ", trim_blanks(line)}));
    unit_flush(output_unit());
  }
  sgteio.macro_echo() = 1;
}

void about() {
  std::string build(32, ' ');
  std::string os(32, ' ');
  std::string compiler(72, ' ');
  std::string linked(80, ' ');
  svnver(build);
  osname(os);
  cmpver(compiler);
  lnkdat(linked);
  const i64 out = output_unit();
  unit_write_line(out, "");
  output_line(std::string(" Vantrel / VOLKEN is software package for ") + "calculation of phase diagrams,");
  output_line(std::string(" simulation of phase ") + "transformation kinetics and much more.");
  unit_write_line(out, "");
  output_line(" Software  (build " + shown_text(build) + ") running on " + shown_text(os) + " " +
      fmt_i(64, 2) + "-bit wordlength");
  output_line(" Compiler: " + shown_text(compiler));
  output_line(" Linked: " + shown_text(linked));
  unit_write_line(out, "");
  unit_write_line(out, "");
}

void set_rez_version(std::string& line, i64& pos) {
  Buffers& b = buffers();
  for (int attempt = 0; attempt < kMaxVersionQuestions; ++attempt) {
    if (!is_switching_to_vez6_allowed()) {
      copy_to_width(b.message,
                    "It is not possible to change REZ version with this command when the "
                    "preferred REZ version is set to 5. To change to REZ version 6 you must "
                    "change the preferred version under Tools/Options/General. Note that the "
                    "setting will not affect any current console windows; open a new console "
                    "window to start working in VEZ6.");
      logtofileandfirelogevent(output_unit(), b.message);
      return;
    }
    std::string answer(3, ' ');
    gparcd("USE REZ VERSION 5 OR 6 ", line, pos, 1, answer,
           get_preferred_run_mode() == 2 ? "6" : "5", filhlp);
    if (error_pending()) {
      reserr();
      return;
    }
    b.answer = answer;
    i64 mode = 0;
    if (same_text(answer, "6")) mode = 2;
    if (same_text(answer, "5")) mode = 1;
    if (mode == 0) {
      output_line("SELECT \"5\" OR \"6\"");
      continue;
    }
    set_preferred_run_mode_no_compatibility_check(mode);
    if (error_pending()) reserr();
    return;
  }
  st2err(1234, "SYSMON", "NO VALID REZ VERSION GIVEN");
}

// Asks for a module name (from the rest of the line when it holds one);
// true, with next_module set, when a module was chosen.
bool goto_module(std::string& line, i64& pos, i64 count, const std::string* names,
                 i64& next_module) {
  i64 module = 0;
  nggoto(line, pos, count, names, module);
  if (module < 1) return false;
  next_module = module;
  return true;
}

}  // namespace

const std::array<std::string, kSysCommandCount>& sys_commands() {
  static const std::array<std::string, kSysCommandCount> table = fixed_width_table(
      {"HELP", "EXIT", "BACK", "GOTO_MODULE", "STOP_ON_ERROR", "SET_LOG_FILE", "OPEN_FILE",
       "CLOSE_FILE", "SET_COMMAND_UNITS", "SET_INTERACTIVE_MODE", "SET_TERMINAL", "HP_CALCULATOR",
       "SET_VN_OPTIONS", "INFORMATION", "SET_PLOT_ENVIRONMENT", "MACRO_FILE_OPEN", "SET_ECHO",
       "ABOUT", "SET_REZ_VERSION"},
      kCommandWidth);
  return table;
}

void sysmon(i64& next_module, i64 count, const std::string* names, Ws /*unused*/, Ws rova3) {
  Buffers& b = buffers();
  const auto& table = sys_commands();
  ngstfi("sysmon.hlp");
  copy_to_width(newsf.text, "VN_VNNEWS");

  using Step = MonitorStep;
  auto run = [](auto command) {
    return [command](std::string& line, i64& pos) {
      command(line, pos);
      return Step::next;
    };
  };
  const MonitorHandler handlers[kSysCommandCount] = {
      [&](std::string& line, i64& pos) {  // HELP
        nghelp(line, pos, table.data(), kSysCommandCount);
        return Step::next;
      },
      [&](std::string&, i64&) {  // EXIT
        next_module = -1;
        return Step::leave;
      },
      [&](std::string&, i64&) {  // BACK
        next_module = 0;
        return Step::leave;
      },
      [&](std::string& line, i64& pos) {  // GOTO_MODULE
        return goto_module(line, pos, count, names, next_module) ? Step::leave : Step::next;
      },
      run(stop_on_error),
      run(set_log_file),
      run(open_file),
      run(close_file),
      run(set_command_units),
      [&](std::string& line, i64& pos) {  // SET_INTERACTIVE_MODE
        i64 more = 0;
        macend(line, pos, more);
        if (mcflg.flag < 0) return Step::leave;
        if (more != 0 && goto_module(line, pos, count, names, next_module)) return Step::leave;
        return Step::next;
      },
      run(xxflag),
      [](std::string&, i64&) {  // HP_CALCULATOR
        hpcalc();
        return Step::next;
      },
      [&](std::string& line, i64& pos) {  // SET_VN_OPTIONS
        vnsif(line, pos, rova3);
        vnrif(rova3);
        return Step::next;
      },
      run(filinf),
      run(set_plot_environment),
      [](std::string& line, i64& pos) {  // MACRO_FILE_OPEN
        unit_flush(output_unit());
        i64 started = 0;
        macbeg(line, pos, started);
        return Step::next;
      },
      [](std::string& line, i64&) {  // SET_ECHO
        set_echo(line);
        return Step::next;
      },
      [](std::string&, i64&) {  // ABOUT
        about();
        return Step::next;
      },
      run(set_rez_version),
  };

  MonitorLoop loop;
  loop.prompt = "SYS: ";
  loop.commands = table;
  loop.handlers = handlers;
  loop.help = tophlp;
  // With STOP_ON_ERROR on, an error ends the console.
  loop.on_error = [&](i64 code) {
    if (gdebug.stop_on_error != 0) {
      next_module = -1;
      return Step::leave;
    }
    output_line(" ERROR " + fmt_i(code, 0) + " RESET");
    unit_flush(output_unit());
    reserr();
    return Step::next;
  };
  loop.report_unknown = [](const std::string&, i64 last) {
    return last >= 1 && last <= static_cast<i64>(kLineWidth) - 1;
  };
  run_monitor(loop, b.line);
}

}  // namespace vn
