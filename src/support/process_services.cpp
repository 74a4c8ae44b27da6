#include "support/process_services.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/number_reading.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

IntflgBlock intflg;
CancellationStatusBlock cancellation_status;
ConnrBlock connr;

namespace {

// Start of the process clock (set by syscpu with a negative mode).
i64 clock_start_seconds = 0;
i64 clock_start_microseconds = 0;
// CPU-time limit of cpulim.
i64 cpu_limit = 120;

// ---------------------------------------------------------------------------
// Ctrl-C. The handler only touches this counter and, at the second press,
// writes its line, restores the terminal, removes the private folder and
// ends the process, all with async-signal-safe calls.
volatile std::sig_atomic_t ctrl_c_count = 0;

extern "C" void on_interrupt_signal(int) {
  const std::sig_atomic_t before = ctrl_c_count;
  ctrl_c_count = before + 1;
  if (before == 1) {
    static const char kMessage[] = "Terminated by multiple C-c\n";
    const ssize_t written = ::write(STDOUT_FILENO, kMessage, sizeof kMessage - 1);
    (void)written;
    // The exit handlers do not run: the user's terminal gets its settings
    // back and the private folder goes here.
    resetterm_in_signal();
    remove_private_temp_folder_in_signal();
    // An interrupted session is not a clean exit: the status says so.
    ::_exit(130);
  }
}

// kabort's decision, taken at its first call: whether keys are read.
enum class KeyReading { undecided, yes, no };
KeyReading key_reading = KeyReading::undecided;

constexpr i64 kPlainLineInput = 4711;

std::string trimmed(std::string_view s) { return std::string(trim_blanks(s)); }

// The host hands the file name on as the rest of a command line, whose
// items end at a blank: a name holding one goes between double quotes so
// that it stays one item.
std::string command_item(std::string_view name) {
  std::string item;
  const bool quoted = name.find(' ') != std::string_view::npos;
  item.reserve(name.size() + 2);
  if (quoted) item += '"';
  item.append(name);
  if (quoted) item += '"';
  return item;
}

bool path_exists(const std::string& name) {
  struct stat st {};
  return !name.empty() && ::stat(name.c_str(), &st) == 0;
}

void set_default_database_directory() {
  std::string folder(kFileNameWidth, ' ');
  get_default_database_directory(folder);
  set_database_directory(folder);
}

void file_not_found(i64& length, std::string& file_name) {
  st1err(1234, "CHKCIF", "FILE NOT FOUND");
  copy_to_width(file_name, "");
  length = 0;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads a whole-number value; an error pending before stays as it was and
// a value that is not a number sets none.
bool read_integer(const std::string& text, i64& value) {
  if (text.empty()) return false;
  const Fel1Block saved1 = fel1;
  const Fel2Block saved2 = fel2;
  const Fel3Block saved3 = fel3;
  const AllaBlock saved_last = alla;
  reserr();
  i64 pos = 1;
  getint(text, pos, value);
  const bool ok = !error_pending() && value != kMissingInt;
  fel1 = saved1;
  fel2 = saved2;
  fel3 = saved3;
  alla = saved_last;
  return ok;
}

}  // namespace

// ---------------------------------------------------------------------------
// Time and memory.

i64 crusag(i64& seconds, i64& microseconds) {
  struct rusage self {};
  struct rusage children {};
  if (::getrusage(RUSAGE_SELF, &self) != 0 || ::getrusage(RUSAGE_CHILDREN, &children) != 0) {
    std::perror("crusag");
    return -1;
  }
  seconds = static_cast<i64>(self.ru_utime.tv_sec) + self.ru_stime.tv_sec +
            children.ru_utime.tv_sec + children.ru_stime.tv_sec;
  microseconds = static_cast<i64>(self.ru_utime.tv_usec) + self.ru_stime.tv_usec +
                 children.ru_utime.tv_usec + children.ru_stime.tv_usec;
  return 0;
}

void syscpu(i64 mode, i64& seconds) {
  i64 s = 0;
  i64 us = 0;
  crusag(s, us);
  if (mode < 0) {
    clock_start_seconds = s;
    clock_start_microseconds = us;
    seconds = 0;
    return;
  }
  seconds = (s - clock_start_seconds) +
            std::llround(static_cast<double>(us - clock_start_microseconds) / 1.0e6);
}

void cpulim(i64 mode, i64& limit, bool& within) {
  if (mode < 0) {
    limit = cpu_limit;
  } else {
    cpu_limit = limit;
  }
  i64 used = 0;
  syscpu(0, used);
  within = used <= cpu_limit;
}

void sysdat(i64& year, i64& month, i64& day) {
  const std::time_t now = std::time(nullptr);
  std::tm t {};
  ::localtime_r(&now, &t);
  year = t.tm_year + 1900;
  month = t.tm_mon + 1;
  day = t.tm_mday;
}

void systim(i64& hour, i64& minute, i64& second) {
  const std::time_t now = std::time(nullptr);
  std::tm t {};
  ::localtime_r(&now, &t);
  hour = t.tm_hour;
  minute = t.tm_min;
  second = t.tm_sec;
}

void get_time(double& seconds) {
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  seconds = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1.0e-9;
}

namespace detail {

void read_meminfo(std::FILE* stream, i64& total, i64& free, i64& swap_total, i64& swap_free) {
  total = free = swap_total = swap_free = 0;
  if (stream == nullptr) return;
  char line[256];
  while (std::fgets(line, sizeof line, stream) != nullptr) {
    struct Field {
      const char* key;
      i64* value;
    };
    const Field fields[] = {{"MemTotal:", &total},
                            {"MemFree:", &free},
                            {"SwapTotal:", &swap_total},
                            {"SwapFree:", &swap_free}};
    for (const Field& f : fields) {
      const std::size_t n = std::strlen(f.key);
      if (std::strncmp(line, f.key, n) == 0) {
        *f.value = std::strtoll(line + n, nullptr, 10) / 1024;
      }
    }
  }
}

void reset_kabort() { key_reading = KeyReading::undecided; }

}  // namespace detail

void sysgms(i64& total, i64& free, i64& swap_total, i64& swap_free) {
  std::FILE* fp = std::fopen("/proc/meminfo", "r");
  detail::read_meminfo(fp, total, free, swap_total, swap_free);
  if (fp != nullptr) std::fclose(fp);
}

void getmem(i64& total, i64& free, i64& swap_total, i64& swap_free) {
  sysgms(total, free, swap_total, swap_free);
}

i64 kzgfmm(i64& free) {
  i64 total = 0;
  i64 swap_total = 0;
  i64 swap_free = 0;
  getmem(total, free, swap_total, swap_free);
  return free;
}

// ---------------------------------------------------------------------------
// Ctrl-C and cancellation.

void bqscct() {
  ctrl_c_count = 0;
  struct sigaction action {};
  action.sa_handler = on_interrupt_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
}

void bqucct() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
}

bool killck() { return ctrl_c_count != 0; }

void killz() { ctrl_c_count = 0; }

i64 ic1c() {
  // Only a terminal is read: standard input that is a pipe or a file holds
  // the console's next commands, which must not be eaten here.
  if (::isatty(STDIN_FILENO) == 0) return -1;
  const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
  if (flags < 0) {
    std::fputs("error F_GETFL\n", stdout);
    return -1;
  }
  if (::fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) < 0) {
    std::fputs("error O_NDELAY\n", stdout);
    return -1;
  }
  unsigned char byte = 0;
  const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  if (::fcntl(STDIN_FILENO, F_SETFL, flags) < 0) std::fputs("error F_SETFL\n", stdout);
  return (n == 1 && (byte == 1 || byte == 'a')) ? 1 : -1;
}

bool chkdvt() { return sgteio.input() == allbl2.default_input; }

i64 kabort(std::string_view /*name*/) {
  i64 result = -1;
  if (key_reading == KeyReading::undecided) {
    key_reading = chkdvt() ? KeyReading::yes : KeyReading::no;
    result = 0;
  } else if (key_reading == KeyReading::yes) {
    if (ic1c() == 1) result = 1;
    if (killck()) {
      killz();
      result = 1;
    }
  }
  bool exists = false;
  interrupt_file_exists(exists);
  if (exists) {
    delete_interrupt_file();
    result = 1;
  }
  if (result == 1) {
    set_cancellation_in_progress(true);
    logtofileandfirelogevent(output_unit(), fixed_width("The calculation is canceled", 64));
  }
  return result;
}

void set_interrupt_file(std::string_view name) {
  intflg.text = fixed_width(name, kFileNameWidth);
  cfpspn(intflg.text);
}

void interrupt_file_exists(bool& exists) {
  const std::string name = trimmed(intflg.text);
  if (name.empty()) return;
  exists = path_exists(name);
}

void delete_interrupt_file() {
  const std::string name = trimmed(intflg.text);
  if (!name.empty()) ::unlink(name.c_str());
}

void set_cancellation_in_progress(bool in_progress) {
  cancellation_status.flag = logical_word(in_progress);
}

bool is_cancellation_in_progress() { return is_true(cancellation_status.flag); }

void reset_cancellation() { set_cancellation_in_progress(false); }

// ---------------------------------------------------------------------------
// Console and process.

void chkcif(i64& length, std::string& file_name, std::string& working_folder, i64 n,
            std::span<const std::string> args) {
  connr.number = 1;
  set_allow_switch_to_vez6(true);
  length = 0;
  copy_to_width(file_name, "");
  copy_to_width(working_folder, "");

  const std::size_t count =
      static_cast<std::size_t>(std::clamp<i64>(n, 0, static_cast<i64>(args.size())));
  if (count == 0) {
    set_default_database_directory();
    return;
  }

  if (count == 1 && !args[0].starts_with('-')) {
    const std::string name = trimmed(args[0]);
    if (name.empty()) return;
    if (!path_exists(name)) {
      file_not_found(length, file_name);
      return;
    }
    std::string full = fixed_width(name, kFileNameWidth);
    gtfulp(full);
    const std::string shown = command_item(trim_blanks(full));
    copy_to_width(file_name, shown);
    length = static_cast<i64>(std::min(shown.size(), file_name.size()));
    return;
  }

  for (std::size_t i = 0; i < count; ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with('-')) {
      const std::string name = trimmed(arg);
      if (!path_exists(name)) {
        file_not_found(length, file_name);
        return;
      }
      const std::string shown = command_item(name);
      copy_to_width(file_name, shown);
      length = static_cast<i64>(std::min(shown.size(), file_name.size()));
      continue;
    }

    const char flag = arg.size() > 1 ? upper(arg[1]) : ' ';
    // The flags that take a value take the next argument (blank when none).
    auto next_value = [&]() -> std::string {
      if (i + 1 < count) return trimmed(args[++i]);
      return {};
    };

    switch (flag) {
      case 'E':
        emcsed.flag = kPlainLineInput;
        break;
      case 'F': {
        const std::string name = next_value();
        if (!path_exists(name)) {
          file_not_found(length, file_name);
          return;
        }
        const std::string shown = command_item(name);
        copy_to_width(file_name, shown);
        length = static_cast<i64>(std::min(shown.size(), file_name.size()));
        break;
      }
      case 'G': {
        i64 version = 0;
        if (!read_integer(next_value(), version) || (version != 5 && version != 6)) {
          st1err(1235, "CHKCIF", "INVALID REZ VERSION");
          reserr();
        } else if (version == 5) {
          set_preferred_run_mode(1);
          set_allow_switch_to_vez6(false);
        } else {
          set_preferred_run_mode(2);
          set_allow_switch_to_vez6(true);
        }
        break;
      }
      case 'I':
        set_interrupt_file(next_value());
        postck.default_device = kFrontEndDevice;
        break;
      case 'L': {
        const std::string folder = next_value();
        setwd(folder);
        std::string shown = folder;
        if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
        copy_to_width(working_folder, shown);
        break;
      }
      case 'N': {
        i64 number = 1;
        if (!read_integer(next_value(), number)) {
          number = 1;
          reserr();
        }
        connr.number = number;
        break;
      }
      case 'T': {
        const std::string folder = next_value();
        if (folder.empty()) {
          set_default_database_directory();
        } else {
          set_database_directory(folder);
        }
        break;
      }
      default:
        st1err(1234, "CHKCIF", "UNKNOWN FLAG");
        break;
    }
  }
}

i64 comnd(std::string_view command) {
  // Whatever the engine has written so far comes before the command's own
  // output.
  std::fflush(nullptr);
  const int status = std::system(std::string(command).c_str());
  if (status == -1) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void tpause() {
  if (testb(1, sgteio.console_modes())) return;
  const i64 out = allbl2.default_output;
  if (front_end_mode()) {
    unit_write(out, std::string("Hit RETURN to continue") + static_cast<char>(23));
  } else {
    write_list(out, {"Hit RETURN to continue"});
  }
  unit_flush(out);
  std::string line;
  unit_read_line(allbl2.default_input, line);
}

void ermsg(i64 number) { write_list(output_unit(), {"FILE SYSTEM ERROR NO ", number}); }

i64 ionoff(std::string_view /*name*/, i64, i64) { return 0; }

}  // namespace vn

extern "C" {

int crusag(std::int64_t* seconds, std::int64_t* microseconds) {
  vn::i64 s = *seconds;
  vn::i64 us = *microseconds;
  const vn::i64 status = vn::crusag(s, us);
  *seconds = s;
  *microseconds = us;
  return static_cast<int>(status);
}

void sysgms(std::int64_t* total, std::int64_t* free, std::int64_t* swap_total,
            std::int64_t* swap_free) {
  vn::sysgms(*total, *free, *swap_total, *swap_free);
}
}
