// Files and folders: opening files on numbered units with name expansion
// (installation and home prefixes, environment variables, default
// extension, current folder), the engine's folders (database folder, cached
// working folder, installation, temporary and help folders) and the path of
// the running program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The database folder, 512 characters, blank until set.
struct DbdirBlock {
  std::string text = std::string(512, ' ');
};
extern DbdirBlock dbdir;

// A remembered working folder, 512 characters, blank until remembered.
struct WorkingDirectoryCacheBlock {
  std::string text = std::string(512, ' ');
};
extern WorkingDirectoryCacheBlock working_directory_cache;

// Width of the buffers in which file names are handled.
inline constexpr std::size_t kFileNameWidth = 512;

// Opens a file on a unit. The access code has three decimal digits:
// hundreds 0 formatted / 1 unformatted, tens 0 sequential / 1 direct,
// units 0, 1, 2 or 5 (3, 4 and 6 are not implemented; 7-9 are wrong).
// Status: 0 unknown, 1 old (must exist), 2 new (must not exist), 3 scratch.
// The record length (direct access) is in 8-byte words. The name is
// expanded with fxdflt and the default extension. Failures are set
// silently in the error state (routine "MLOPEN"); nothing is written.
//
// A sequential file ends after the last record written to it, as a
// sequential file should: an existing file opened with status 0 and
// written anew holds only the new records.
void mlopen(i64 unit, std::string_view name, std::string_view default_extension, i64 code,
            i64 status, i64 record_length);

// As mlopen with code 0 and status 2, but the file is created only when
// nothing of that name exists (no symbolic link is followed) and is readable
// by its owner only. Used for the log file.
void mlopen_exclusive(i64 unit, std::string_view name, std::string_view default_extension);

// What the last mlopen on a unit opened: the expanded file name, the form,
// the access and, for direct access, the record size in bytes.
struct MlopenUnitInfo {
  std::string name;
  bool unformatted = false;
  bool direct = false;
  i64 record_bytes = 0;
};
// The description of the file that mlopen opened on the unit; an empty
// description when the unit is not open or was not opened by mlopen.
MlopenUnitInfo mlopen_unit_info(i64 unit);

// Expands a file name in place (its size is its declared length):
// "VN_DATA/" prefix, the first folder component (an environment variable
// when it holds ".", VNPATH or "~"), full folder path, a bare name that
// names an environment variable, the default extension (not added to the
// name of a folder), the current folder.
void fxdflt(std::string& name, std::string_view default_extension);
// The same expansion returned as a text without trailing blanks (at most
// 512 characters).
std::string expand_file_name(std::string_view name, std::string_view default_extension);
// The folder part of a file name (as given, before the default extension
// would be added), when that folder does not exist; empty when it does or
// when the name has none.
std::string missing_folder_of(std::string_view name, std::string_view default_extension);

// position := place (from 1) of the first "." after the first "/" (from the
// start when there is no "/"), 0 when none; returns that place counted from
// the first "/".
i64 fxquer(std::string_view name, i64& position);

// The installation folder: VNPATH, derived from the environment when unset.
void getvnp(std::string& out);
// Replaces the path by its full path ("SCREEN" or any beginning of it and
// "NONE" stay as they are; a blank path becomes the working folder; a path
// that cannot be resolved stays as it is).
void gtfulp(std::string& path);
// The full path of an existing path, blank padded to out's size; blank when
// the path cannot be resolved.
void getfullpath(std::string_view path, std::string& out);
// A non-blank name without "/" gets the current folder and "/" in front.
void cfpspn(std::string& name);
void vngffn(std::string& name);
// out := name, with the current folder in front when it holds no "/".
void cfgsfn(std::string_view name, std::string& out);

// Changes the working folder when the path is not blank; 0 on success.
i64 setwd(std::string_view path);
void getwd(std::string& out);
void cache_working_directory();
void set_cached_working_directory();

void set_database_directory(std::string_view folder);
void get_database_directory(std::string& out);
// VNPATH followed by "/data" ("/data" when VNPATH is blank).
void get_default_database_directory(std::string& out);
// VN23A_HOME followed by "/help/".
void get_console_help_directory(std::string& out);
// The same folder as a text of its own length, built again only when
// VN23A_HOME changes.
const std::string& console_help_directory();
// "/tmp/".
void get_temp_path(std::string& out);
// "/".
void get_file_separator(char& separator);
// folder := folder without trailing blanks, "/", name without trailing blanks.
void append_file_name_to_directory(std::string& folder, std::string_view name);
// The folder of the running program, without its last "/". When the link
// cannot be read, out[0] becomes NUL and nothing else is written.
void getprogpath(std::string& out);
// Translation of a logical name: always blank.
void a1lnm(std::string_view name, i64 unused, std::string& out);

// The private folder of this process for temporary and default scratch
// files (default store files among them), made once with mode 0700 under
// "/tmp/"; ends with "/". Empty when it cannot be made. When the process
// ends normally it is removed with what it holds, unless the user named a
// file inside it (keep_private_temp_folder); then only an empty folder
// goes.
const std::string& private_temp_folder();
// True when the full path names a file inside the private folder (false
// while the folder has not been made).
bool inside_private_temp_folder(std::string_view path);
// The user named a file inside the private folder: the folder stays.
void keep_private_temp_folder();
// While one lives, files named inside the private folder are the engine's
// own (a temporary file that the engine hands to a file question as its
// answer, as DUMP_DIAGRAM does with its PostScript file): naming one does
// not keep the folder.
class EngineOwnTempFiles {
 public:
  EngineOwnTempFiles();
  ~EngineOwnTempFiles();
  EngineOwnTempFiles(const EngineOwnTempFiles&) = delete;
  EngineOwnTempFiles& operator=(const EngineOwnTempFiles&) = delete;
};
// The engine's own log file at `path`, whose first line takes
// `first_line_bytes` bytes: removed when the process ends normally, or at
// the second Ctrl-C, if nothing more was written to it.
void remove_log_file_at_exit(std::string_view path, i64 first_line_bytes);
// The removals of the end of the process (the log file and the private
// folder, as above), using only calls that are safe in a signal handler
// (for the process end at a second Ctrl-C). Does nothing for a folder or log
// made by another process.
void remove_private_temp_folder_in_signal() noexcept;

}  // namespace vn

extern "C" {
// C forms of getfullpath: NUL-terminated path in, the full path blank padded
// to `length` characters out (blank when it cannot be resolved).
void getfullpath(const char* path, char* out, std::int64_t length);
void getfullpath_(const char* path, char* out, std::int64_t length);
void GETFULLPATH(const char* path, char* out, std::int64_t length);
void GETFULLPATH_(const char* path, char* out, std::int64_t length);
}
