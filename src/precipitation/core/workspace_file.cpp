#include "precipitation/core/workspace_file.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameWidth = 256;
constexpr std::size_t kExtensionWidth = 8;
constexpr std::string_view kExtension = "NUV";
constexpr std::string_view kNoName = "NONE";
constexpr i64 kReadError = 1640;

i64 file_unit() { return tkwfil.unit; }
i64 file_type() { return tkwfil.type_code; }
i64 workspace_list() { return tkwfil.workspace_list; }

// The name as the file system sees it: in the working directory unless it
// names a directory, with ".NUV" unless it has an extension.
std::string expanded(std::string_view name) {
  std::string path(trim_blanks(name));
  fixpath(path);
  // The expansion keeps the width of the text it is given.
  path = fixed_width(path, kNameWidth);
  fxdflt(path, kExtension);
  return std::string(trim_blanks(path));
}

// The name that becomes the current result file: as given, with ".NUV"
// when it has no extension, so that the readers that open it later find
// the file that was checked here.
std::string current_name(std::string_view name) {
  const std::string_view bare = trim_blanks(name);
  const std::size_t slash = bare.rfind('/');
  const std::size_t dot = bare.rfind('.');
  const bool has_extension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  const std::string completed = has_extension ? std::string(bare) : concat({bare, ".", kExtension});
  return fixed_width(completed.substr(0, std::min(completed.size(), kNameWidth)), kNameWidth);
}

// Opens the file as a result file: empty when it opened, else what is
// wrong with it (no such file, an empty file, or the opening's message for
// a file that is no result file), the error cleared.
std::string open_result_file(std::string_view name) {
  const std::string path = expanded(name);
  if (!error_pending()) fsopen(file_unit(), trim_blanks(path), file_type());
  if (!error_pending()) return {};
  const std::string opening(trim_blanks(fel2.message));
  reserr();
  std::error_code ec;
  const std::filesystem::path file(trim_blanks(path));
  if (!std::filesystem::is_regular_file(file, ec)) return "No such file";
  if (std::filesystem::file_size(file, ec) == 0) return "Empty file, no result file";
  return concat({"Not a result file", opening.empty() ? "" : ": ", opening});
}

// True when the record of the kind at `address` lies wholly inside the
// workspace.
template <class Kind>
bool fits(i64 address, Ws w) {
  return address >= 1 && address <= w.size() - Kind::kWords + 1;
}

// True when the addresses that the set-up is reached through (the root,
// its condition record, the start and the newest time record and state)
// lie inside the workspace, so that taking the copy over cannot lead a
// reader outside it.
bool addresses_fit(Ws copy) {
  const i64 root = copy[kRootWord];
  if (!fits<RootRecord>(root, copy)) return false;
  const RootView r(copy, root);
  const i64 cond = r[proot::kCondition];
  if (!fits<PrecipitationConditionRecord>(cond, copy)) return false;
  const PrecipitationConditionView c(copy, cond);
  return fits<TimeRecord>(r[proot::kStartTime], copy) && fits<ClassState>(r[proot::kFirstStartState], copy) &&
         fits<TimeRecord>(c[pcond::kNewestTime], copy) && fits<ClassState>(c[pcond::kNewestState], copy);
}

// True when the newest entry of every list of the open result file can be
// read whole: a file cut short loses its last entries first, and the load
// reads only the newest images and the first ROVA-3 and REZ workspaces.
bool last_entries_whole(Ws rova3, Ws rez, Ws w) {
  constexpr i64 kLastEntry = 2;
  const auto size_of = [](Ws ws) { return ws.data() != nullptr ? i64(ws[freelist::kWorkspaceSize]) : 0; };
  const std::pair<i64, i64> lists[] = {{workspace_list(), w.size()}, {1, size_of(rova3)}, {2, size_of(rez)}};
  for (const auto& [list, capacity] : lists) {
    if (capacity <= 0) continue;
    std::vector<i64> words(static_cast<std::size_t>(capacity), 0);
    i64 mode = kLastEntry;
    i64 entry = 0;
    i64 flag = 0;
    fsread(file_unit(), list, mode, entry, flag, capacity, Ws(words.data(), capacity));
    if (error_pending()) return false;
  }
  return true;
}

}  // namespace

void tpsave(std::string_view name, i64 /*unused*/, Ws /*rova3*/, Ws /*rez*/, Ws /*w*/) {
  tkwio.extension = fixed_width(kExtension, kExtensionWidth);
  const std::string given = fixed_width(name.substr(0, std::min(name.size(), kNameWidth)), kNameWidth);
  if (trim_blanks(given) == kNoName) return;
  if (open_result_file(given).empty()) unit_close(file_unit());
  tkwio.result_file = current_name(given);
}

void tpread(std::string_view name, i64 /*unused*/, Ws rova3, Ws rez, Ws w, i64 /*unused_last*/) {
  reserr();
  tkwio.extension = fixed_width(kExtension, kExtensionWidth);
  const std::string given = fixed_width(name.substr(0, std::min(name.size(), kNameWidth)), kNameWidth);
  // A file that cannot be taken over is said on the output unit and left
  // as the error, so that the caller sees it.
  const auto fail = [](std::string_view message) {
    write_list(output_unit(), {message});
    st2err(kReadError, "TPREAD", message);
  };
  if (const std::string wrong = open_result_file(given); !wrong.empty()) {
    fail(wrong);
    return;
  }
  const auto refuse = [&](std::string_view message) {
    reserr();
    unit_close(file_unit());
    fail(message);
  };
  // The file's workspace goes into a copy first: the live one changes only
  // when the copy has passed every check.
  std::vector<i64> words(static_cast<std::size_t>(w.size()), 0);
  const Ws copy(words.data(), w.size());
  i64 mode = 0;
  i64 entry = 0;
  i64 flag = 0;
  fsread(file_unit(), workspace_list(), mode, entry, flag, w.size(), copy);
  if (error_pending() || mode < 0 || copy[freelist::kWorkspaceSize] > w.size()) {
    refuse("Error in reading workspace from file");
    return;
  }
  if (copy[kLayoutVersionWord] > w[kLayoutVersionWord]) {
    refuse("Wrong version of workspace on file");
    return;
  }
  if (!addresses_fit(copy) || !last_entries_whole(rova3, rez, w)) {
    refuse("Error in reading workspace from file");
    return;
  }
  unit_close(file_unit());
  // The newest state is loaded from the file too; a file that fails there
  // (cut short) leaves the live workspace and the file name as they were.
  std::vector<i64> kept(w.data(), w.data() + w.size());
  const std::string kept_name = tkwio.result_file;
  std::copy(words.begin(), words.end(), w.data());
  tkwio.result_file = current_name(given);
  tkload(rova3, rez, w);
  if (!error_pending()) return;
  std::copy(kept.begin(), kept.end(), w.data());
  tkwio.result_file = kept_name;
}

}  // namespace vn
