#include "support/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/installation.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

DbdirBlock dbdir;
WorkingDirectoryCacheBlock working_directory_cache;

namespace {

constexpr std::size_t kMaxExtension = 40;

std::string cut(std::string s, std::size_t width = kFileNameWidth) {
  if (s.size() > width) s.resize(width);
  return s;
}

std::string trimmed(std::string_view s) { return std::string(trim_blanks(s)); }

bool blank(std::string_view s) { return trim_blanks(s).empty(); }

// The value of an environment variable without trailing blanks; empty when
// it is unset or blank.
std::string env_value(const std::string& name) {
  if (name.empty()) return {};
  const char* v = std::getenv(name.c_str());
  return v == nullptr ? std::string() : trimmed(v);
}

std::string current_folder() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return {};
  return buffer;
}

// The resolved full path, empty when the path cannot be resolved.
std::string resolved(const std::string& path) {
  if (path.empty()) return {};
  char* full = ::realpath(path.c_str(), nullptr);
  if (full == nullptr) return {};
  std::string result(full);
  std::free(full);
  return result;
}

void flush_output() { unit_flush(output_unit()); }

bool is_screen_or_none(std::string_view p) {
  const std::string upper = to_upper(p);
  if (upper == "NONE") return true;
  constexpr std::string_view kScreen = "SCREEN";
  return !upper.empty() && upper.size() <= kScreen.size() && kScreen.starts_with(upper);
}

// The full path of path_in; was_resolved tells whether the system
// resolved it (a path that cannot be resolved is returned as given).
std::string full_path_text(std::string_view path_in, bool& was_resolved) {
  flush_output();
  std::string path = trimmed(path_in);
  if (path.empty()) path = current_folder();
  was_resolved = false;
  if (!is_screen_or_none(path)) {
    std::string full = resolved(path);
    if (!full.empty()) {
      path = std::move(full);
      was_resolved = true;
    }
  }
  flush_output();
  return cut(std::move(path));
}

std::string full_path_text(std::string_view path_in) {
  bool was_resolved = false;
  return full_path_text(path_in, was_resolved);
}

// The full path of the name `base` in `folder`, a folder the system has just
// resolved (absolute, free of links, "." and ".."). Such a name resolves to
// itself unless it is a link, and fails to resolve exactly when it does not
// exist: one lstat answers what resolving every folder of the path again
// would. Links, "." and "..", the root folder and names too long to hold
// whole are resolved in full.
std::string full_path_in_resolved_folder(const std::string& folder, std::string_view base) {
  const std::string name = folder + "/" + std::string(base);
  const bool plain = !base.empty() && base != "." && base != ".." && folder != "/" &&
                     name.size() <= kFileNameWidth && trim_blanks(name).size() == name.size();
  if (plain) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      flush_output();
      return name;
    }
  }
  return full_path_text(cut(name));
}

std::string with_current_folder(std::string_view name_in) {
  std::string name = trimmed(name_in);
  if (name.empty() || name.find('/') != std::string::npos) return name;
  return cut(current_folder() + "/" + name);
}

std::string installation_folder() {
  std::string value = env_value("VNPATH");
  if (value.empty()) {
    fix_vnpath();
    value = env_value("VNPATH");
  }
  return value;
}

// A folder that exists, or a name that ends in "/".
bool names_folder(const std::string& name) {
  if (name.empty()) return false;
  if (name.back() == '/') return true;
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string expand(std::string_view name_in, std::string_view default_extension) {
  std::string name = cut(trimmed(name_in));

  constexpr std::string_view kDataPrefix = "VN_DATA/";
  if (name.starts_with(kDataPrefix)) {
    name = cut("VNPATH/data/" + name.substr(kDataPrefix.size()));
  }

  if (name.find('/', 1) != std::string::npos) {
    const std::size_t first_slash = name.find('/');
    const std::string first = name.substr(0, first_slash);
    std::string value;
    if (first.find('.') != std::string::npos) {
      value = env_value(first);
    } else if (to_upper(first) == "VNPATH") {
      value = installation_folder();
    } else if (first == "~") {
      value = env_value("HOME");
    }
    if (!value.empty()) name = cut(value + name.substr(first_slash));

    const std::size_t last_slash = name.rfind('/');
    bool folder_resolved = false;
    const std::string folder = full_path_text(name.substr(0, last_slash + 1), folder_resolved);
    if (folder_resolved) {
      name = full_path_in_resolved_folder(folder, std::string_view(name).substr(last_slash + 1));
    } else {
      // The folder part keeps its own "/" and no second one is put behind
      // it, so that a name expanded again (every question, store and
      // reader of a file name expands what it is handed) stays the name
      // the user gave instead of gaining a "/" each time.
      if (!blank(folder)) {
        const std::string joint = folder.ends_with('/') ? "" : "/";
        name = cut(folder + joint + name.substr(last_slash + 1));
      }
      name = full_path_text(name);
    }
  }

  if (name.find_first_of("./") == std::string::npos) {
    std::string value = env_value(name);
    if (!value.empty()) name = cut(std::move(value));
  }

  const std::string extension = cut(trimmed(default_extension), kMaxExtension);
  if (extension.empty()) return name;
  // A name of a folder stays that name, so that opening it fails: a file
  // beside the folder ("/tmp" as "/tmp.ps") is never what was meant.
  if (names_folder(name)) return with_current_folder(name);

  const std::size_t last_dot = name.rfind('.');
  const std::size_t last_slash = name.rfind('/');
  if (last_dot == std::string::npos ||
      (last_slash != std::string::npos && last_dot < last_slash)) {
    name = cut(name + "." + extension);
  }
  if (!name.empty()) name = with_current_folder(name);
  return name;
}

// ---------------------------------------------------------------------------
// Opening.

struct OpenResult {
  std::FILE* stream = nullptr;
  int error = 0;  // errno of the failure
};

// Sequential files behave as sequential files do: whatever follows the
// last record written is no longer part of the file. The stream writes
// through a cookie that cuts a regular file at the write position. The
// cookie carries the descriptor and whether the file is regular in the
// pointer value itself, so that an open stream owns no extra memory.
struct SequentialFile {
  int fd;
  bool regular;
};

void* to_cookie(SequentialFile f) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(f.fd) * 2 + (f.regular ? 1 : 0));
}

SequentialFile from_cookie(void* cookie) {
  const auto bits = reinterpret_cast<std::uintptr_t>(cookie);
  return {static_cast<int>(bits / 2), (bits & 1) != 0};
}

ssize_t sequential_read(void* cookie, char* buffer, std::size_t size) {
  const SequentialFile f = from_cookie(cookie);
  for (;;) {
    const ssize_t n = ::read(f.fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

ssize_t sequential_write(void* cookie, const char* buffer, std::size_t size) {
  const SequentialFile f = from_cookie(cookie);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(f.fd, buffer + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done == 0) return -1;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (f.regular) {
    const off_t position = ::lseek(f.fd, 0, SEEK_CUR);
    struct stat st {};
    if (position >= 0 && ::fstat(f.fd, &st) == 0 && st.st_size > position) {
      if (::ftruncate(f.fd, position) != 0) return -1;
    }
  }
  return static_cast<ssize_t>(done);
}

int sequential_seek(void* cookie, off64_t* offset, int whence) {
  const off_t result = ::lseek(from_cookie(cookie).fd, static_cast<off_t>(*offset), whence);
  if (result < 0) return -1;
  *offset = result;
  return 0;
}

int sequential_close(void* cookie) { return ::close(from_cookie(cookie).fd); }

std::FILE* stream_on(int fd, bool writable, bool direct) {
  if (direct) return ::fdopen(fd, writable ? "r+b" : "rb");
  struct stat st {};
  const SequentialFile f{fd, ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)};
  const cookie_io_functions_t functions{sequential_read, sequential_write, sequential_seek,
                                        sequential_close};
  return ::fopencookie(to_cookie(f), writable ? "r+" : "r", functions);
}

OpenResult open_scratch(bool direct) {
  OpenResult r;
  const std::string& folder = private_temp_folder();
  if (folder.empty()) {
    r.error = errno != 0 ? errno : EACCES;
    return r;
  }
  std::string pattern = folder + "scratchXXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    r.error = errno;
    return r;
  }
  ::unlink(pattern.c_str());
  r.stream = stream_on(fd, true, direct);
  if (r.stream == nullptr) {
    r.error = errno;
    ::close(fd);
  }
  return r;
}

// A stream on an opened descriptor; a folder is refused.
OpenResult on_descriptor(int fd, bool writable, bool direct) {
  OpenResult r;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    r.error = EISDIR;
    return r;
  }
  r.stream = stream_on(fd, writable, direct);
  if (r.stream == nullptr) {
    r.error = errno;
    ::close(fd);
  }
  return r;
}

OpenResult open_file(const std::string& name, i64 status, bool direct, bool exclusive,
                     bool read_only) {
  if (status == 3) return open_scratch(direct);
  OpenResult r;
  if (read_only) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      r.error = errno;
      return r;
    }
    return on_descriptor(fd, false, direct);
  }
  int flags = O_RDWR | O_CLOEXEC;
  mode_t mode = 0666;
  if (exclusive) {
    flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
    mode = 0600;
  } else if (status == 0) {
    flags |= O_CREAT;
  } else if (status == 2) {
    flags |= O_CREAT | O_EXCL;
  }
  bool writable = true;
  int fd = ::open(name.c_str(), flags, mode);
  if (fd < 0 && !exclusive && status != 2 && (errno == EACCES || errno == EROFS)) {
    // A file that may only be read still opens, for reading.
    const int first_error = errno;
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) errno = first_error;
    writable = false;
  }
  if (fd < 0) {
    r.error = errno;
    return r;
  }
  return on_descriptor(fd, writable, direct);
}

// Status of a failed open, in the numbering of the messages below.
i64 open_status(int error) {
  switch (error) {
    case ENOENT: return 29;
    case ENAMETOOLONG:
    case ENOTDIR:
    case ELOOP:
    case EINVAL:
    case EISDIR: return 43;
    case ENXIO:
    case ENODEV: return 42;
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
    case EROFS: return 30;
    default: return error > 0 ? error : 30;
  }
}

std::string open_message(i64 status, const std::string& name) {
  switch (status) {
    case 26: return "OPEN OR DEFINE FILE REQUIRED";
    case 29: return "FILE NOT FOUND";
    case 30: return "OPEN FAILURE";
    case 31: return "MIXED FILE ACCESS MODE";
    case 32: return "INVALID LOGICAL UNIT NUMBER";
    case 34: return "UNIT ALREADY OPEN";
    case 37: return "INCONSISTENT RECORD LENGHT";
    case 42: return "NO SUCH DEVICE";
    case 43: return "FILE NAME SPECIFICATION ERROR";
    case 44: return "INCONSITENT RECORD TYPE";
    case 45: return "KEYWORD VALUE ERROR IN OPEN STATEMENT";
    default: {
      const std::string_view system_text = std::string_view(allbl1.text).substr(4, 16);
      return std::string(trim_blanks(system_text)) + " Open file error for " + name;
    }
  }
}

bool file_exists(const std::string& name) {
  struct stat st {};
  return !name.empty() && ::stat(name.c_str(), &st) == 0;
}

// What mlopen opened on each unit, with the connection it made: a unit that
// was closed and connected to another stream since then has no description,
// also when the new stream lies at the old one's address.
struct OpenedByMlopen {
  MlopenUnitInfo info;
  std::uint64_t connection = 0;
};

std::map<i64, OpenedByMlopen>& unit_infos() {
  static std::map<i64, OpenedByMlopen> infos;
  return infos;
}

void open_on_unit(i64 unit, std::string_view name_in, std::string_view default_extension,
                  i64 code, i64 status, i64 record_length, bool exclusive) {
  std::string_view name_text = name_in;
  if (name_text.size() > 1 && name_text[0] == '\\' && name_text[1] != '\\') {
    name_text.remove_prefix(1);
  }

  const i64 units_digit = code % 10;
  const i64 tens_digit = (code / 10) % 10;
  const i64 hundreds_digit = (code / 100) % 10;
  if (code < 0 || units_digit > 6 || tens_digit > 1 || hundreds_digit > 1 || status < 0 ||
      status > 3) {
    // An access code of 0 with a wrong status would read as "no error".
    st2err(code != 0 ? code : status, "MLOPEN", "WRONG MLOPEN ACCESS CODE");
    return;
  }
  if (units_digit == 3 || units_digit == 4 || units_digit == 6) {
    st2err(code, "MLOPEN", "MLOPEN ACCESS CODE NOT IMPLEMENTED");
    return;
  }

  std::string name = expand(name_text, default_extension);
  if (names_folder(name)) {
    st2err(43, "MLOPEN", open_message(43, name));
    return;
  }

  if (status == 1 && !file_exists(name)) {
    bool found = false;
    if (name.size() > 5 && name.ends_with(".exp")) {
      std::string upper = name.substr(0, name.size() - 4) + ".EXP";
      if (file_exists(upper)) {
        name = std::move(upper);
        found = true;
      }
    }
    if (!found) {
      st2err(1717, "MLOPEN", "FILE DOES NOT EXIST: " + name);
      flush_output();
      return;
    }
  }
  if ((status == 2 || exclusive) && file_exists(name)) {
    st2err(1718, "MLOPEN", "FILE ALREADY EXISTS: " + name);
    return;
  }

  unit_close(unit);
  unit_infos().erase(unit);

  const bool direct = tens_digit == 1;
  // An existing file of kind 5, the kind of the files that are only read
  // (macro, help, news and settings files), is opened for reading only, so
  // that nothing written on its unit can reach it.
  const OpenResult r = open_file(name, status, direct, exclusive, units_digit == 5 && status == 1);
  if (r.stream == nullptr) {
    if (exclusive && r.error == EEXIST) {
      st2err(1718, "MLOPEN", "FILE ALREADY EXISTS: " + name);
      return;
    }
    const i64 open_failure = open_status(r.error);
    st2err(open_failure, "MLOPEN", open_message(open_failure, name));
    return;
  }
  unit_attach(unit, r.stream, true);
  MlopenUnitInfo info;
  info.name = name;
  info.unformatted = hundreds_digit == 1;
  info.direct = direct;
  info.record_bytes = direct ? record_length * 8 : 0;
  unit_infos()[unit] = {std::move(info), unit_connection(unit)};
}

}  // namespace

void mlopen(i64 unit, std::string_view name, std::string_view default_extension, i64 code,
            i64 status, i64 record_length) {
  open_on_unit(unit, name, default_extension, code, status, record_length, false);
}

void mlopen_exclusive(i64 unit, std::string_view name, std::string_view default_extension) {
  open_on_unit(unit, name, default_extension, 0, 2, 0, true);
}

MlopenUnitInfo mlopen_unit_info(i64 unit) {
  auto it = unit_infos().find(unit);
  if (it == unit_infos().end() || unit_connection(unit) != it->second.connection) return {};
  return it->second.info;
}

void fxdflt(std::string& name, std::string_view default_extension) {
  copy_to_width(name, expand(name, default_extension));
}

std::string expand_file_name(std::string_view name, std::string_view default_extension) {
  return expand(name, default_extension);
}

std::string missing_folder_of(std::string_view name, std::string_view default_extension) {
  // The expansion of a name in a folder that does not exist leaves no
  // folder to test: the folder is taken as given.
  static_cast<void>(default_extension);
  const std::string given = trimmed(name);
  const std::size_t slash = given.rfind('/');
  if (slash == std::string::npos || slash == 0) return {};
  const std::string folder = given.substr(0, slash);
  const std::string expanded = expand(folder, "");
  return names_folder(blank(expanded) ? folder : expanded) ? std::string() : folder;
}

i64 fxquer(std::string_view name, i64& position) {
  const std::size_t slash = name.find('/');
  const std::size_t from = slash == std::string_view::npos ? 0 : slash;
  const std::size_t dot = name.find('.', from);
  if (dot == std::string_view::npos) {
    position = 0;
    return 0;
  }
  position = static_cast<i64>(dot) + 1;
  const i64 slash_place = slash == std::string_view::npos ? 0 : static_cast<i64>(slash) + 1;
  return position - slash_place;
}

void getvnp(std::string& out) { copy_to_width(out, installation_folder()); }

void gtfulp(std::string& path) { copy_to_width(path, full_path_text(path)); }

void getfullpath(std::string_view path, std::string& out) {
  copy_to_width(out, resolved(std::string(path)));
}

void cfpspn(std::string& name) { copy_to_width(name, with_current_folder(name)); }

void vngffn(std::string& name) { cfpspn(name); }

void cfgsfn(std::string_view name, std::string& out) {
  const std::string t = trimmed(name);
  if (!t.empty() && t.find('/') == std::string::npos) {
    copy_to_width(out, with_current_folder(t));
    flush_output();
  } else {
    copy_to_width(out, name);
  }
}

i64 setwd(std::string_view path) {
  const std::string p = trimmed(path);
  if (p.empty()) return 0;
  return ::chdir(p.c_str()) == 0 ? 0 : -1;
}

void getwd(std::string& out) { copy_to_width(out, current_folder()); }

void cache_working_directory() {
  working_directory_cache.text = fixed_width(current_folder(), kFileNameWidth);
  flush_output();
}

void set_cached_working_directory() {
  const std::string folder = trimmed(working_directory_cache.text);
  if (!folder.empty()) setwd(folder);
}

void set_database_directory(std::string_view folder) {
  dbdir.text = fixed_width(folder, kFileNameWidth);
}

void get_database_directory(std::string& out) { copy_to_width(out, dbdir.text); }

void get_default_database_directory(std::string& out) {
  copy_to_width(out, installation_folder() + "/data");
}

const std::string& console_help_directory() {
  // The console entries ask for it on every line handed to them.
  static bool built = false;
  static std::string home;
  static std::string folder;
  const char* raw = std::getenv("VN23A_HOME");
  const std::string_view now = raw == nullptr ? std::string_view() : std::string_view(raw);
  if (!built || now != home) {
    home = std::string(now);
    folder = env_value("VN23A_HOME") + "/help/";
    built = true;
  }
  return folder;
}

void get_console_help_directory(std::string& out) { copy_to_width(out, console_help_directory()); }

void get_temp_path(std::string& out) { copy_to_width(out, "/tmp/"); }

void get_file_separator(char& separator) { separator = '/'; }

void append_file_name_to_directory(std::string& folder, std::string_view name) {
  copy_to_width(folder, trimmed(folder) + "/" + trimmed(name));
}

void getprogpath(std::string& out) {
  if (out.empty()) return;
  out[0] = '\0';
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return;
  std::string_view target(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = target.rfind('/');
  copy_to_width(out, slash == std::string_view::npos ? std::string_view() : target.substr(0, slash));
}

void a1lnm(std::string_view /*name*/, i64 /*unused*/, std::string& out) {
  copy_to_width(out, "");
}

namespace {

// The private folder as made, and the process that made it: a child that
// was forked without a new program and ends must not remove its parent's
// folder.
std::string made_folder;
pid_t folder_owner = 0;
// The same name as plain characters, for the signal handler.
char made_folder_path[PATH_MAX] = {};
// Set when the user named a file inside the private folder: the folder
// and what it holds then stay.
volatile std::sig_atomic_t keep_folder = 0;
// Open scopes in which files named inside the folder are the engine's own.
int own_temp_scopes = 0;

// The engine's own log file and the bytes of its first line: removed at the
// end of the process when nothing else was written to it.
char log_path[PATH_MAX] = {};
off_t log_first_line_bytes = 0;
pid_t log_owner = 0;

// Removes the log file when it holds no more than its first line; only
// calls that are safe in a signal handler.
void remove_plain_log() noexcept {
  if (log_path[0] == '\0' || ::getpid() != log_owner) return;
  struct stat st {};
  if (::lstat(log_path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > log_first_line_bytes) return;
  ::unlink(log_path);
  log_path[0] = '\0';
}

// The files of the private folder and the folder itself, found with the
// raw directory read, since the directory stream functions are not safe in
// a signal handler. Removing entries while reading may hide some from the
// pass, so a few passes are made until the folder itself goes.
void remove_folder_with_files() noexcept {
  for (int pass = 0; pass < 4 && ::rmdir(made_folder_path) != 0; ++pass) {
    const int dir = ::open(made_folder_path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return;
    alignas(dirent64) char buffer[4096];
    for (;;) {
      const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        const char* name = entry->d_name;
        const bool dots = name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
        if (!dots) ::unlinkat(dir, name, 0);
        at += entry->d_reclen;
      }
    }
    ::close(dir);
  }
}

void remove_private_folder() noexcept {
  if (made_folder_path[0] == '\0' || ::getpid() != folder_owner) return;
  if (keep_folder != 0) {
    ::rmdir(made_folder_path);
  } else {
    remove_folder_with_files();
  }
}

void remove_at_exit() {
  remove_plain_log();
  remove_private_folder();
}

void remove_at_exit_once() {
  static const bool registered = [] { return std::atexit(remove_at_exit) == 0; }();
  (void)registered;
}

}  // namespace

const std::string& private_temp_folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/vn-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return std::string();
    made_folder = pattern;
    std::memcpy(made_folder_path, pattern, sizeof pattern);
    folder_owner = ::getpid();
    remove_at_exit_once();
    return made_folder + "/";
  }();
  return folder;
}

bool inside_private_temp_folder(std::string_view path) {
  if (made_folder.empty()) return false;
  const std::string_view p = trim_blanks(path);
  return p.size() > made_folder.size() + 1 && p.starts_with(made_folder) && p[made_folder.size()] == '/';
}

void keep_private_temp_folder() {
  if (own_temp_scopes == 0) keep_folder = 1;
}

EngineOwnTempFiles::EngineOwnTempFiles() { ++own_temp_scopes; }
EngineOwnTempFiles::~EngineOwnTempFiles() { --own_temp_scopes; }

void remove_log_file_at_exit(std::string_view path, i64 first_line_bytes) {
  const std::string_view p = trim_blanks(path);
  if (p.empty() || p.size() >= sizeof log_path) return;
  std::memcpy(log_path, p.data(), p.size());
  log_path[p.size()] = '\0';
  log_first_line_bytes = static_cast<off_t>(first_line_bytes);
  log_owner = ::getpid();
  remove_at_exit_once();
}

void remove_private_temp_folder_in_signal() noexcept {
  remove_plain_log();
  remove_private_folder();
}

}  // namespace vn

namespace {

void getfullpath_c(const char* path, char* out, std::int64_t length) {
  if (out == nullptr || length <= 0) return;
  std::string text(static_cast<std::size_t>(length), ' ');
  if (path != nullptr) vn::getfullpath(path, text);
  std::memcpy(out, text.data(), text.size());
}

}  // namespace

extern "C" {

void getfullpath(const char* path, char* out, std::int64_t length) {
  getfullpath_c(path, out, length);
}
void getfullpath_(const char* path, char* out, std::int64_t length) {
  getfullpath_c(path, out, length);
}
void GETFULLPATH(const char* path, char* out, std::int64_t length) {
  getfullpath_c(path, out, length);
}
void GETFULLPATH_(const char* path, char* out, std::int64_t length) {
  getfullpath_c(path, out, length);
}
}
