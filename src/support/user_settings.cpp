#include "support/user_settings.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/number_reading.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/rova3_option_bits.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

extern char** environ;

namespace vn {

UserSettingsBlock user_settings;
Roptim2Block roptim2;

namespace {

constexpr std::string_view kSettingsFileName = "~/.vnrc";
constexpr std::size_t kSettingWidth = 40;
constexpr std::size_t kSettingsLineWidth = 80;
constexpr i64 kSettingCount = 3;

// The ROVA-3 workspace words that the settings set (the option bits of
// word 7 and the global test interval).
constexpr i64 kOptionWord = 7;
constexpr i64 kTestIntervalWord = 8;

// Global-minimisation modes of roptim2.mode.
constexpr i64 kGlobalMinimisationOn = 0;
constexpr i64 kGlobalMinimisationOff = -2;

// Candidate paths of an executable stay below this many bytes.
constexpr std::size_t kMaxPath = 4096;

void set_setting(i64 k, std::string_view value) {
  user_settings.setting(k) = fixed_width(value, kSettingWidth);
}

std::string integer_text(i64 value) { return fmt_i(value, 0); }

// A text handed over as "ending with a NUL": the part before the first NUL;
// without one, the text without trailing blanks.
std::string_view c_text(std::string_view s) {
  const std::size_t nul = s.find('\0');
  if (nul != std::string_view::npos) return s.substr(0, nul);
  return trim_blanks(s);
}

// Reads an integer from the first column of the text; false (its own error
// cleared) when there is none. An error pending before is left as it was.
bool read_integer(std::string_view text, i64& value) {
  const KeepPendingError keep;
  i64 p = 1;
  getint(text, p, value);
  if (error_pending()) {
    reserr();
    return false;
  }
  return true;
}

const std::string* key_table() {
  static const std::array<std::string, 3> table = {std::string(kUserSettingKeys[0]),
                                                   std::string(kUserSettingKeys[1]),
                                                   std::string(kUserSettingKeys[2])};
  return table.data();
}

std::string settings_file_name() { return expand_file_name(kSettingsFileName, ""); }

// One line of the settings file: the text before the first "=" names a key
// (abbreviations allowed, any case), the rest up to its last non-blank is
// the value. The key is only ever matched, never run: a word beginning with
// "@" is an unknown key.
void take_settings_line(std::string_view raw) {
  const std::string line = fixed_width(raw, kSettingsLineWidth);
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return;
  i64 last = 0;
  const i64 key = ncomp2(std::string_view(line).substr(0, eq), key_table(), kSettingCount, last);
  if (key < 1) return;
  const std::string_view value = trim_blanks(std::string_view(line).substr(eq + 1));
  if (value.empty()) return;
  if (key == 2) {
    set_setting(2, "10");
    i64 v = 0;
    if (read_integer(value, v)) set_setting(2, integer_text(v));
  } else {
    set_setting(key, yeschk(value) ? "YES" : "NO");
  }
}

// Reads the settings file into the settings when it exists. False when it
// exists but cannot be opened (the open's error is cleared, an error pending
// before is kept): the caller then does nothing more.
bool read_settings_file() {
  const KeepPendingError keep;
  const std::string saved_doc2 = doc2.text;
  const std::string name = settings_file_name();
  struct stat st {};
  if (!name.empty() && ::stat(name.c_str(), &st) == 0) {
    mlopen(kSettingsUnit, name, "", 5, 1, 0);
    if (error_pending()) {
      reserr();
      doc2.text = saved_doc2;
      return false;
    }
    std::string raw;
    while (unit_read_line(kSettingsUnit, raw)) take_settings_line(raw);
    unit_close(kSettingsUnit);
  }
  doc2.text = saved_doc2;
  return true;
}

// The rest of a key's value as an integer for the workspace: negative
// values become -1, an unreadable one 5.
i64 test_interval(std::string_view setting) {
  i64 v = 0;
  if (!read_integer(trim_blanks(setting), v)) return 5;
  return v < 0 ? -1 : v;
}

// A file name that Ghostscript must take as a plain file, never as an
// option ("-"), an argument file ("@"), a pipe ("|") or a device ("%").
std::string plain_file_argument(std::string_view name) {
  if (!name.empty() && (name[0] == '-' || name[0] == '@' || name[0] == '|' || name[0] == '%')) {
    return "./" + std::string(name);
  }
  return std::string(name);
}

// Runs the program with the arguments (the first is the program's path),
// standard input read from the null device, and waits for it. Returns the
// wait status, or -1 when it could not be started or waited for.
i64 run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;

  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, 0) == pid) return status;
    if (errno != EINTR) return -1;
  }
}

}  // namespace

void vninfl(std::string& text) { copy_to_width(text, kSettingsFileName); }

void vnsif(std::string& line, i64& pos, Ws /*rova3*/) {
  if (!read_settings_file()) return;
  for (i64 k = 1; k <= kSettingCount; ++k) {
    std::string answer(kSettingsLineWidth, ' ');
    gparcd(kUserSettingKeys[static_cast<std::size_t>(k - 1)], line, pos, 1, answer,
           trim_blanks(user_settings.setting(k)), filhlp);
    if (error_pending()) {
      reserr();
      return;
    }
    if (k == 2) {
      i64 v = 0;
      if (!read_integer(answer, v)) {
        set_setting(2, "5");
      } else {
        set_setting(2, integer_text(v < 0 ? -1 : v));
      }
    } else {
      set_setting(k, yeschk(answer) ? "YES" : "NO");
    }
  }

  unit_close(kSettingsUnit);
  mlopen(kSettingsUnit, settings_file_name(), "", 0, 0, 0);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  for (i64 k = 1; k <= kSettingCount; ++k) {
    unit_write_line(kSettingsUnit, std::string(kUserSettingKeys[static_cast<std::size_t>(k - 1)]) +
                                       "=" + std::string(trim_blanks(user_settings.setting(k))));
  }
  unit_close(kSettingsUnit);
}

void vnrif(Ws rova3) {
  if (!read_settings_file()) return;
  const bool global = yeschk(user_settings.use_global_minimization());
  roptim2.mode = global ? kGlobalMinimisationOn : kGlobalMinimisationOff;
  const i64 interval = test_interval(user_settings.global_test_interval());
  const bool add_initial = yeschk(user_settings.add_initial_equilibria());
  if (!rova3) return;
  if (global) {
    clrb(rova3_option::kGlobalOff, rova3.at(kOptionWord));
  } else {
    setb(rova3_option::kGlobalOff, rova3.at(kOptionWord));
  }
  rova3[kTestIntervalWord] = interval;
  if (add_initial) {
    clrb(rova3_option::kNoAutoStart, rova3.at(kOptionWord));
  } else {
    setb(rova3_option::kNoAutoStart, rova3.at(kOptionWord));
  }
}

i64 checkifexecutable(std::string_view path_in) {
  const std::string path(c_text(path_in));
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
  if (!S_ISREG(st.st_mode)) return 0;
  if (st.st_uid == ::geteuid()) return st.st_mode & S_IXUSR;
  if (st.st_gid == ::getegid()) return st.st_mode & S_IXGRP;
  return st.st_mode & S_IXOTH;
}

i64 findpathof(std::string& path, std::string_view name_in) {
  const std::string name(c_text(name_in));
  if (name.empty()) return 0;
  if (name.find('/') != std::string::npos) {
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved) == nullptr) return 0;
    path = resolved;
    return checkifexecutable(path);
  }
  const char* env = std::getenv("PATH");
  if (env == nullptr || *env == '\0') return 0;
  const std::string_view folders(env);
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = folders.find(':', start);
    const std::string_view folder =
        folders.substr(start, colon == std::string_view::npos ? std::string_view::npos
                                                               : colon - start);
    // An empty element would mean the current folder; a program is never
    // taken from there by accident.
    if (!folder.empty()) {
      std::string candidate(folder);
      if (candidate.back() != '/') candidate.push_back('/');
      candidate += name;
      if (candidate.size() < kMaxPath) {
        path = candidate;
        if (checkifexecutable(path) != 0) return 1;
      }
    }
    if (colon == std::string_view::npos) return 0;
    start = colon + 1;
  }
}

void gettempname(std::string& name) {
  std::fill(name.begin(), name.end(), ' ');
  const std::string& folder = private_temp_folder();
  if (folder.empty()) return;
  std::string pattern = folder + "vntmpfile-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return;
  ::close(fd);
  ::unlink(pattern.c_str());
  // A cut name would name some other file: such a name is not returned.
  if (pattern.size() + 1 > name.size()) return;
  pattern.push_back('\0');
  copy_to_width(name, pattern);
}

i64 gsdumpimage(i64 kind, i64 size, std::string_view postscript_file,
                std::string_view output_file) {
  std::string gs;
  if (findpathof(gs, "gs") == 0) {
    st2err(1234, "GSDUMP", "GHOSTSCRIPT (gs) NOT FOUND ON PATH");
    return 0;
  }
  std::vector<std::string> args{gs};
  switch (size) {
    case 1: args.insert(args.end(), {"-g842x595", "-r72"}); break;
    case 2: args.insert(args.end(), {"-g1684x1190", "-r144"}); break;
    case 3: args.insert(args.end(), {"-g3368x2380", "-r288"}); break;
    default: break;
  }
  if (size >= 1 && size <= 3) args.insert(args.end(), {"-q", "-dNOPAUSE", "-dQUIET"});
  args.emplace_back("-dSAFER");
  std::string device;
  switch (kind) {
    case 1: device = "png16"; break;
    case 2: device = "bmp16"; break;
    case 3: device = "pdfwrite"; break;
    case 4: device = "jpeg"; break;
    case 5: device = "tifflzw"; break;
    default: break;
  }
  args.push_back("-sDEVICE=" + device);
  args.push_back("-sOutputFile=" + plain_file_argument(c_text(output_file)));
  args.emplace_back("landscap.ps");
  args.push_back(plain_file_argument(c_text(postscript_file)));
  // The quit that Ghostscript's own quit.ps made; newer Ghostscript no
  // longer carries that file, so the operator is given directly.
  args.insert(args.end(), {"-c", "quit"});

  const i64 status = run_program(args);
  if (status == -1) {
    st2err(1234, "GSDUMP", "GHOSTSCRIPT COULD NOT BE STARTED");
  } else if (status != 0) {
    st2err(1234, "GSDUMP", "GHOSTSCRIPT FAILED");
  }
  return status;
}

}  // namespace vn
