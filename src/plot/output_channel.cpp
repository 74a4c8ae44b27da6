#include "plot/output_channel.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "plot/device_model.hpp"

extern char** environ;

namespace vn {

ChannelState plot_channel;

namespace {

enum class Sink { none, standard_output, file, pipe };

// Until a selection names one, and again after a channel is finished, the
// channel is the standard output.
struct Channel {
  Sink sink = Sink::standard_output;
  std::FILE* file = nullptr;
  int fd = -1;
  pid_t pid = -1;
  std::string program;
  std::string pending;
  bool broken = false;
};
Channel channel;

constexpr std::size_t kNameLimit = 127;
constexpr std::size_t kFlushSize = 4096;

std::string work_name(std::string_view name) {
  return std::string(nul_ended(name).substr(0, kNameLimit));
}

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t k = 0;
  while (k < text.size()) {
    while (k < text.size() && text[k] == ' ') ++k;
    const std::size_t start = k;
    while (k < text.size() && text[k] != ' ') ++k;
    if (k > start) words.emplace_back(text.substr(start, k - start));
  }
  return words;
}

// A printer name handed to a print command must be one plain word.
bool plain_name(std::string_view name) {
  if (name.empty() || name[0] == '-') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
      return false;
  return true;
}

std::string cut_at_first_dot(std::string_view name) {
  return std::string(name.substr(0, name.find('.')));
}

// Writes to the pipe with SIGPIPE held back, so that a program that ended
// early gives EPIPE here instead of ending the process.
void write_pipe(const char* data, std::size_t n) {
  sigset_t pipe_set, old_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
  while (n > 0 && !channel.broken) {
    const ssize_t r = ::write(channel.fd, data, n);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      channel.broken = true;
      if (errno == EPIPE) {
        const timespec no_wait{0, 0};
        while (sigtimedwait(&pipe_set, nullptr, &no_wait) > 0) {
        }
      }
      st1err(kChannelWriteError, "CFPRTF",
             concat({"PLOT OUTPUT PROGRAM DOES NOT READ: ", channel.program}));
      break;
    }
    data += r;
    n -= static_cast<std::size_t>(r);
  }
  pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
}

void flush_pending() {
  if (channel.pending.empty()) return;
  switch (channel.sink) {
    case Sink::standard_output:
      unit_write(kStdoutUnit, channel.pending);
      break;
    case Sink::file:
      if (std::fwrite(channel.pending.data(), 1, channel.pending.size(), channel.file) !=
              channel.pending.size() &&
          !channel.broken) {
        channel.broken = true;
        st1err(kChannelWriteError, "CFPRTF", "PLOT FILE WRITE FAILED");
      }
      break;
    case Sink::pipe:
      write_pipe(channel.pending.data(), channel.pending.size());
      break;
    case Sink::none:
      break;
  }
  channel.pending.clear();
}

// Starts the program of the argument vector with a pipe to its standard
// input, after announcing the command as the user knows it.
bool start_program(const std::vector<std::string>& args, std::string_view announced) {
  unit_write_line(kStdoutUnit, concat({" Sending to ", announced}));
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    st1err(kChannelOpenError, "CFOPN", concat({"CANNOT START ", args[0]}));
    return false;
  }
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    st1err(kChannelOpenError, "CFOPN",
           concat({"CANNOT START ", args[0], ": ", std::strerror(rc)}));
    return false;
  }
  channel.sink = Sink::pipe;
  channel.fd = fds[1];
  channel.pid = pid;
  channel.program = args[0];
  plot_channel.ip = 1;
  return true;
}

// Leaves a channel that was not finished by its driver (a later selection
// opens a new one): closes a file or pipe without waiting for the user.
void drop_open_channel() {
  flush_pending();
  if (channel.sink == Sink::file && channel.file != nullptr) std::fclose(channel.file);
  if (channel.sink == Sink::pipe) {
    ::close(channel.fd);
    int status = 0;
    while (::waitpid(channel.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  channel = Channel{};
}

}  // namespace

void removeSuffix(std::string& name) {
  const auto end = nul_ended(name).size();
  const auto dot = std::string_view(name).substr(0, end).rfind('.');
  if (dot != std::string::npos) name[dot] = '\0';
}

std::vector<std::string> is_gs_cmd(std::string_view name) {
  const auto n = nul_ended(name);
  if (n == "ghostscript" || n == "gs") return {"gs", "-dSAFER", "-"};
  return {};
}

std::vector<std::string> is_print_cmd(std::string_view name) {
  const auto n = nul_ended(name);
  if (n == "printer") return {"lpr"};
  if (n == "lp" || n == "lpr" || n.starts_with("lp ") || n.starts_with("lpr "))
    return split_words(n);
  return {};
}

std::string read_printcap(std::string_view name) {
  const std::string wanted = cut_at_first_dot(nul_ended(name));
  if (wanted.empty()) return {};
  const char* list = std::getenv("PRINTCAP");
  std::ifstream in(list != nullptr ? list : "/etc/printcap");
  if (!in) return {};
  for (std::string line; std::getline(in, line);) {
    if (line.size() > 16383) line.resize(16383);
    if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '#') continue;
    const std::string_view names = std::string_view(line).substr(0, line.find(':'));
    std::size_t k = 0;
    while (k <= names.size()) {
      const auto bar = names.find('|', k);
      const auto entry = names.substr(k, bar == std::string_view::npos ? names.npos : bar - k);
      if (entry == wanted) return wanted;
      if (bar == std::string_view::npos) break;
      k = bar + 1;
    }
  }
  return {};
}

std::string test_if_printer(std::string_view name) {
  const std::string wanted = cut_at_first_dot(nul_ended(name));
  if (wanted.empty() || !plain_name(wanted)) return {};
  const std::string path = concat({"/etc/lp/printers/", wanted});
  return ::access(path.c_str(), R_OK) == 0 ? wanted : std::string();
}

std::string is_printer(std::string_view name) {
  std::string printer = read_printcap(name);
  if (printer.empty()) printer = test_if_printer(name);
  return plain_name(printer) ? printer : std::string();
}

void readto(std::FILE* stream, std::string& buffer, std::string_view delimiter) {
  buffer.clear();
  std::size_t matched = 0;
  for (int c; !delimiter.empty() && (c = std::fgetc(stream)) != EOF;) {
    buffer.push_back(static_cast<char>(c));
    if (static_cast<char>(c) == delimiter[matched]) {
      if (++matched == delimiter.size()) return;
    } else {
      matched = static_cast<char>(c) == delimiter[0] ? 1 : 0;
    }
  }
}

std::string getusername() {
  char name[256];
  if (::getlogin_r(name, sizeof name) != 0) return {};
  return name;
}

bool cfopn(std::string_view name) {
  if (channel.sink == Sink::file || channel.sink == Sink::pipe) drop_open_channel();
  const std::string full = work_name(name);
  std::string copy = full;
  removeSuffix(copy);
  copy = std::string(nul_ended(copy));
  plot_channel = ChannelState{};
  if (auto gs = is_gs_cmd(copy); !gs.empty()) {
    if (!start_program(gs, "gs - ")) return false;
    plot_channel.igs = 1;
    channel.pending = "/showpage { copypage initgraphics } def\n";
    flush_pending();
    return true;
  }
  if (auto command = is_print_cmd(copy); !command.empty())
    return start_program(command, copy == "printer" ? std::string("lpr") : copy);
  if (auto printer = is_printer(copy); !printer.empty())
    return start_program({"lpr", "-P", printer}, concat({"lpr -P ", printer}));
  channel.file = std::fopen(full.c_str(), "wb");
  if (channel.file == nullptr) {
    st1err(kChannelOpenError, "CFOPN",
           concat({"CANNOT OPEN PLOT FILE: ", full, ": ", std::strerror(errno)}));
    return false;
  }
  channel.sink = Sink::file;
  return true;
}

void ciosto() {
  if (channel.sink == Sink::file || channel.sink == Sink::pipe) drop_open_channel();
  channel.sink = Sink::standard_output;
  plot_channel = ChannelState{};
}

void cfprtf(char c) {
  if (channel.sink == Sink::none) return;
  channel.pending.push_back(c);
  // The standard output shows each character as it comes; files and
  // programs get the bytes in blocks.
  if (channel.sink == Sink::standard_output || channel.pending.size() >= kFlushSize)
    flush_pending();
}

void cfcls() {
  flush_pending();
  switch (channel.sink) {
    case Sink::standard_output:
      unit_flush(kStdoutUnit);
      break;
    case Sink::file:
      if (std::fclose(channel.file) != 0 && !channel.broken)
        st1err(kChannelWriteError, "CFCLS", "PLOT FILE WRITE FAILED");
      break;
    case Sink::pipe: {
      if (plot_channel.igs == 1) {
        unit_write(kStdoutUnit, " hit return to continue");
        unit_flush(kStdoutUnit);
        if (std::FILE* in = unit_stream(kStdinUnit)) std::fgetc(in);
      }
      ::close(channel.fd);
      int status = 0;
      pid_t r;
      while ((r = ::waitpid(channel.pid, &status, 0)) < 0 && errno == EINTR) {
      }
      const bool failed = r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
      if (failed && !channel.broken)
        st1err(kChannelProgramError, "CFCLS",
               concat({"PLOT OUTPUT PROGRAM FAILED: ", channel.program}));
      break;
    }
    case Sink::none:
      break;
  }
  channel = Channel{};
  plot_channel = ChannelState{};
}

}  // namespace vn
