/*
 * Saves and reads the calculation state by sending ROVA-3 its own SAVE and READ commands. Both
 * calls refuse a blank or overlong name, split the path with locate, check the bare name, and
 * enter the file's folder before the command is sent. The InFolder object has to live until the
 * function returns, because the command relies on that folder being the working one.
 */
#include "api/host_workspace_files.hpp"

#include <string>

#include "api/host_conventions.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr i64 kNoFileName = 123;
constexpr std::size_t kNameWidth = 256;
constexpr i64 kEmptyDiffusionWords = 1'600'000;
constexpr i64 kTooLong = 3717;
// Room left in the name buffer for the default extension.
constexpr std::size_t kLongestName = kNameWidth - 7;

// The file named by the host, expanded, with the folder it lies in and
// its bare name.
struct WorkspaceFile {
  std::string expanded;
  std::string folder;  // empty when the expanded name holds no "/"
  std::string bare;
};

WorkspaceFile locate(std::string_view given) {
  std::string name = fixed_width(given, kNameWidth);
  fxdflt(name, "ROVA3");
  WorkspaceFile file;
  file.expanded = std::string(trim_blanks(name));
  const std::size_t slash = file.expanded.rfind('/');
  if (slash == std::string::npos) {
    file.bare = file.expanded;
  } else {
    // A file directly under the root keeps "/" as its folder, since an empty folder stands for a
    // name without a slash.
    file.folder = file.expanded.substr(0, slash == 0 ? 1 : slash);
    file.bare = file.expanded.substr(slash + 1);
  }
  return file;
}

bool no_file(std::string_view given, std::string_view routine) {
  if (!given.empty()) return false;
  st2err(1234, routine, "NO FILE");
  return true;
}

// A name that the 256-character name buffer would cut names another file.
bool too_long(std::string_view given, std::string_view routine) {
  if (given.size() <= kLongestName) return false;
  st1err(kTooLong, routine, "FILE NAME TOO LONG");
  return true;
}

}  // namespace

i64 cfsp3f(std::string_view name) {
  // Drops any earlier error, so the result speaks only of this save.
  reserr();
  const std::string_view given = host::given(name);
  if (no_file(given, "cfsp3f")) return kNoFileName;
  if (too_long(given, "cfsp3f")) return kTooLong;
  const WorkspaceFile file = locate(given);
  if (!host::plain_file_name(given, file.bare, "cfsp3f")) return host::result();
  const host::InFolder inside(file.folder, "cfsp3f");
  if (inside.failed()) return host::result();
  host::to_rova3(concat({"SAVE ", file.bare, " Y,,,,!;"}), kNameWidth);
  return host::result();
}

i64 cfrp3f(std::string_view name) {
  unit_flush(output_unit());
  const Ws diffusion = host::diffusion();
  // Emptying comes before the name is checked, so a call refused for its name has already cleared
  // the diffusion workspace.
  dpfini(kEmptyDiffusionWords, diffusion);
  diffusion[3] = 28;
  const std::string_view given = host::given(name);
  if (no_file(given, "cfrp3f")) return kNoFileName;
  if (too_long(given, "cfrp3f")) return kTooLong;
  const WorkspaceFile file = locate(given);
  if (!host::plain_file_name(given, file.bare, "cfrp3f")) return host::result();
  const host::InFolder inside(file.folder, "cfrp3f");
  if (inside.failed()) return host::result();
  unit_close(istfil.unit);
  // An absolute path is read as the host gave it. A relative one must be cut to the bare name,
  // because "runs/a" would be looked up again below the folder already entered.
  const std::string_view read = given.front() == '/' ? given : std::string_view(file.bare);
  host::to_rova3(concat({"READ \"", read, "\" !;"}), kNameWidth);
  if (error_pending()) return host::result();
  // Set only after a clean READ, so a failed one leaves the current result store's name as it was.
  sstfil.current = fixed_width(file.expanded, kNameWidth);
  unit_close(istfil.unit);
  return 0;
}

}  // namespace vn
