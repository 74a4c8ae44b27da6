// Saving a workspace to a file and reading it back.

#include "rez/data/workspace_files.hpp"
#include "support/java_side_hooks.hpp"
#include "rez/data/rez_workspace.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "rez/data/ghost_phase_index.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_cache.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/host_messages.hpp"
#include "support/record_files.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

// The file holds the words as they lie in memory.
static_assert(std::endian::native == std::endian::little,
              "workspace files are written as little-endian words");

namespace {

constexpr i64 kOwnRunMode = 11;
constexpr i64 kWordBytes = 8;

void refuse(std::string_view message) { st2err(1234, "WOLD", message); }

// Opens the file on the file unit, which expands its name and checks its
// status, and hands back the name that was opened; the unit is closed
// again, since the record helper reads and writes the file itself.
bool open_on_file_unit(std::string_view file, i64 code, i64 status, std::string& path) {
  const i64 unit = next_file_unit();
  mlopen(unit, file, "", code, status, 0);
  if (error_pending()) return false;
  path = mlopen_unit_info(unit).name;
  unit_close(unit);
  return true;
}

}  // namespace

void wsave(std::string_view file, i64 /*unused*/, Ws w) {
  i64 used = 0;
  wrkchk(used, w[2], w);
  if (error_pending()) return;
  std::vector<i64> state;
  i64 appended = 0;
  if (get_run_mode() != kOwnRunMode && rez_data_hooks.getstateasworkspace) {
    rez_data_hooks.getstateasworkspace(state, -1);
    if (error_pending()) return;
    appended = state.size() >= 2 ? state[1] : 0;
    if (appended < 0 || appended > static_cast<i64>(state.size())) {
      st1err(1234, "WSAVE", "FILE SYSTEM ERROR");
      return;
    }
  }
  const i64 n = used + appended;
  std::string path;
  if (!open_on_file_unit(file, 100, 0, path)) return;

  std::vector<i64> record;
  try {
    record.resize(static_cast<std::size_t>(n + 1));
  } catch (...) {
    st1err(1234, "WSAVE", "FILE SYSTEM ERROR");
    return;
  }
  record[0] = n;
  std::copy(w.at(1), w.at(1) + used, record.begin() + 1);
  std::copy(state.begin(), state.begin() + appended, record.begin() + 1 + used);

  SequentialUnformattedFile out;
  bool ok = out.open_write(path) == RecordStatus::ok;
  if (ok) ok = out.write_record(std::as_bytes(std::span<const i64>(record))) == RecordStatus::ok;
  const bool closed = out.close() == RecordStatus::ok;
  if (!ok || !closed) st1err(1234, "WSAVE", "FILE SYSTEM ERROR");
}

void wold(std::string_view file, i64 n, Ws w, i64 version, i64* file_version) {
  std::string path;
  if (!open_on_file_unit(file, 101, 1, path)) return;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    refuse("WORKSPACE FILE TRUNCATED OR DAMAGED");
    return;
  }
  const i64 file_bytes = static_cast<i64>(st.st_size);

  std::vector<std::byte> data;
  {
    SequentialUnformattedFile in;
    RecordStatus rs = in.open_read(path);
    if (rs == RecordStatus::ok) rs = in.read_record(data, static_cast<std::size_t>(file_bytes));
    in.close();
    // A record that cannot be read whole is an error, never a success.
    if (rs != RecordStatus::ok || data.size() < 4) {
      refuse("WORKSPACE FILE TRUNCATED OR DAMAGED");
      return;
    }
  }
  // The first four bytes are the low half of the word count in a file of
  // 8-byte words; a file of 4-byte words has a size of about four bytes per
  // word.
  std::int32_t low_half = 0;
  std::memcpy(&low_half, data.data(), sizeof low_half);
  if (low_half <= 0 ||
      (file_bytes / low_half != kWordBytes && file_bytes != kWordBytes * low_half + 16)) {
    refuse("WRONG WORDSIZE IN INPUT FILE");
    return;
  }
  i64 count = 0;
  if (data.size() >= sizeof count) std::memcpy(&count, data.data(), sizeof count);
  if (count < 1 || static_cast<i64>(data.size()) != kWordBytes * (count + 1)) {
    refuse("INCONSISTENT WORKSPACE FILE");
    return;
  }

  // The scratch copy holds the file's words and reaches to N words, so
  // that the free list can be checked against N without leaving it.
  std::vector<i64> scratch;
  try {
    scratch.assign(static_cast<std::size_t>(std::max(count, n)), 0);
  } catch (...) {
    refuse("WORKSPACE FILE TOO LARGE");
    return;
  }
  std::memcpy(scratch.data(), data.data() + kWordBytes,
              static_cast<std::size_t>(count * kWordBytes));
  data.clear();
  data.shrink_to_fit();
  const Ws copy(scratch.data());
  if (version != 0 && copy[rezh::kVersion] != version) {
    if (file_version != nullptr) *file_version = count >= rezh::kVersion ? copy[rezh::kVersion] : 0;
    refuse("WORKSPACE VERSION NOT THE SAME AS THE PROGRAM");
    return;
  }
  i64 used = 0;
  wrkchk(used, n, copy);
  if (error_pending()) return;
  const i64 appended = count - used;
  if (appended < 0 || (appended > 0 && (appended < 2 || copy[used + 2] != appended)) ||
      !rez_records_fit(copy, used)) {
    refuse("INCONSISTENT WORKSPACE FILE");
    return;
  }

  std::copy(copy.at(1), copy.at(1) + used, w.at(1));
  // Values cached in the function records were stored under the change
  // stamps of the saved session, at its temperature and pressure; a new
  // stamp makes every one of them stale.
  gsfc(w);

  java_side_hooks.java_invalidate_caches();
  if (error_pending()) return;
  deldpst();
  if (error_pending()) return;
  deallocateglobalgridwrapper();
  if (error_pending()) return;
  init_ghost_phase_index(w);

  if (get_preferred_run_mode() == 1) return;
  if (appended == 0) {
    initialize_database_for_rez_module();
    set_vez6_compatibility_state(0);
    logtofileandfirelogevent(
        output_unit(),
        " *** WARNING: This file cannot be read with VEZ6, temporarily reverting to DUZ5");
    return;
  }
  set_vez6_compatibility_state(-1);
  if (rez_data_hooks.setstatefromworkspace) {
    rez_data_hooks.setstatefromworkspace(
        std::span<const i64>(copy.at(used + 1), static_cast<std::size_t>(appended)));
  }
  if (!error_pending() && !is_state_vez6_compatible()) {
    initialize_database_for_rez_module();
    set_vez6_compatibility_state(0);
  }
  java_side_hooks.rez_consistency(w);
}

void initialize_database_for_rez_module() {
  const i64 output = output_unit();
  set_output_unit(0);
  std::string text(256, ' ');
  i64 pos = 0;
  i64 mode = -2;
  if (rez_data_hooks.sgtbeg) rez_data_hooks.sgtbeg(text, pos, Ws(), mode, false);
  set_output_unit(output);
}

}  // namespace vn
