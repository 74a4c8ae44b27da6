// The RURIDE workspace with its defaults, the module's global blocks and
// the store file: creating it, opening it, reading and saving the REZ and
// RURIDE workspaces in it.
#include <algorithm>
#include <vector>

#include "modules/ruride/ruride.hpp"
#include "rez/data/loaded_workspace.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/workspace_files.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/save_files.hpp"
#include "zuvo/equilibrium/saved_workspace_checks.hpp"

namespace vn {

Qparr1Block::Qparr1Block() {
  field.fill(std::string(512, ' '));
  field[3] = fixed_width("VN_RURIDE", 512);
}

Qparr1Block qparr1;
Qparr2Block qparr2;
Qva05aBlock qva05a;

i64 variable_range(Ws r) { return r[rph::kRange] != 0 ? kMaxVariables : 50; }

std::string qovar1(i64 i) {
  if (i == kMaxVariables) return "V00";
  std::string name = "V  ";
  const i64 n = std::clamp<i64>(i, 0, 99);
  if (n >= 10) {
    name[1] = static_cast<char>('0' + n / 10);
    name[2] = static_cast<char>('0' + n % 10);
  } else {
    name[1] = static_cast<char>('0' + n);
  }
  return name;
}

void qpinit(i64 n, Ws ruride, Ws rez) {
  qparr2.initialisations += 1;
  if (qparr2.initialisations == 1) {
    qparr2.compiler_input_unit = sgteio.list();
    qparr2.compiler_list_unit = sgteio.list() + 1;
    qparr2.store_unit = sgteio.list() + 2;
    sgteio.list() += 3;
  }
  winit(n, rph::kReserved, ruride);
  if (error_pending()) return;
  for (i64 k = 3; k <= 38; ++k) ruride[k] = 0;
  ruride[rph::kListIncrement] = 1;
  setb(ruride_option::kListSumOfSquares, ruride.at(rph::kOptions));
  setb(ruride_option::kListScaledVariables, ruride.at(rph::kOptions));
  setb(ruride_option::kListAllParameters, ruride.at(rph::kOptions));
  ruride[rph::kMaxfun] = 100;
  storr(rph::kAccFactor, ruride, 0.001);
  storr(rph::kStep, ruride, 0.0001);
  storr(rph::kDmax, ruride, 100.0);
  storr(rph::kBoundError, ruride, 1.0);
  storr(rph::kConditionStep, ruride, 0.0001);
  ruride[rph::kRange] = kMaxVariables;
  i64 table = 0;
  wtake(table, kMaxVariables + 1, ruride);
  if (error_pending()) return;
  ruride[rph::kVariables] = table;
  wtake(table, kMaxVariables + 1, ruride);
  if (error_pending()) return;
  ruride[rph::kSymbols] = table;
  const i64 mode = get_preferred_run_mode();
  set_preferred_run_mode_no_compatibility_check(1);
  bool changed = false;
  qentsl(changed, ruride, rez);
  set_preferred_run_mode_no_compatibility_check(mode);
}

namespace {

i64 store_unit() { return qparr2.store_unit; }

// The full name of a store file, with the default extension.
std::string expanded(std::string_view name) {
  std::string file = fixed_width(trim_blanks(name), 512);
  fxdflt(file, "PAR");
  return std::string(trim_blanks(file));
}

void forget_store_file() {
  qparr2.store_file_set = 0;
  qparr1.field[3] = std::string(512, ' ');
}

// A RURIDE workspace read from a file is taken over only when its tables
// and records lie inside it.
bool ruride_words_fit(const std::vector<i64>& words, i64 size) {
  Ws r(const_cast<i64*>(words.data()));
  auto inside = [&](i64 p, i64 n) { return p > rph::kReserved && p + n <= size; };
  if (!inside(r[rph::kVariables], kMaxVariables + 1) || !inside(r[rph::kSymbols], kMaxVariables + 1)) {
    return false;
  }
  for (i64 i = 1; i <= kMaxVariables; ++i) {
    const i64 p = r[r[rph::kVariables] + i];
    if (p != 0 && !inside(p, rpv::kSize)) return false;
    // The index of the variable's REZ symbol: small, as a table index is.
    const i64 symbol = r[r[rph::kSymbols] + i];
    if (symbol < 0 || symbol > size) return false;
  }
  const i64 c = r[rph::kCorrelation];
  if (c != 0 && (!inside(c, 1) || r[c] < 1 || !inside(c, r[c]))) return false;
  i64 links = 0;
  for (const i64 p : chain(r, r[rph::kConnections])) {
    if (!inside(p, 3) || r[p + rcnw::kLength] < 0 || r[p + rcnw::kLength] > 80 ||
        !inside(p, nwss(r[p + rcnw::kLength]) + 3) || ++links > size) {
      return false;
    }
  }
  return true;
}

void damaged_store_file() { st2err(1640, "QPARRM", "FILE SYSTEM ERROR"); }

// Reads the first entry of the list into a copy whose free list is sound;
// false (with the error set) when the entry is missing or cannot be read.
bool read_entry_words(i64 list, Ws target, std::vector<i64>& copy, i64& used) {
  if (!read_first_entry_copy(store_unit(), list, target[2], copy, used)) {
    if (!error_pending()) st2err(1691, "QOPTIM", "NO WORKSPACE ON FILE");
    return false;
  }
  return true;
}

// Whether a copy read from the list may replace the live workspace: a REZ
// workspace must be one whose tables and records lie inside its words in
// use, a RURIDE workspace one whose tables and records lie inside it. The
// error is set when not.
bool entry_fits(i64 list, std::vector<i64>& copy, i64 used, i64 size) {
  const bool fits = list == kRezList     ? rez_workspace_fits(Ws(copy.data()), used)
                    : list == kRurideList ? ruride_words_fit(copy, size)
                                          : true;
  if (!fits) damaged_store_file();
  return fits;
}

// The first entry of the list in a checked copy; false with the error set.
bool read_entry(i64 list, Ws target, std::vector<i64>& copy) {
  i64 used = 0;
  return read_entry_words(list, target, copy, used) && entry_fits(list, copy, used, target[2]);
}

void take_over(const std::vector<i64>& copy, Ws target) {
  const i64 size = target[2];
  std::copy(copy.begin(), copy.begin() + size, target.at(1));
  target[2] = size;
}

// Steps shared by SET_STORE_FILE and READ_RURIDE_WORKSPACES; the version
// check only for the first. True when the workspaces were taken over (even
// if the engine then failed to follow the loaded REZ workspace); false
// when the file was refused and the live workspaces are as they were,
// with the error set, or for a newer version with its line written.
bool read_workspaces(Ws ruride, Ws rez, bool check_version) {
  std::vector<i64> rez_copy;
  i64 rez_used = 0;
  if (!read_entry_words(kRezList, rez, rez_copy, rez_used)) return false;
  // The version is told apart from damage: a newer workspace has a layout
  // of its own.
  if (check_version && rez_copy[rezh::kVersion - 1] > rez[rezh::kVersion]) {
    // A newer REZ workspace is not read: the live one stays as it was.
    unit_write_line(output_unit(), " Wrong version of REZ workspace");
    return false;
  }
  if (!entry_fits(kRezList, rez_copy, rez_used, rez[freelist::kWorkspaceSize])) return false;
  std::vector<i64> ruride_copy;
  if (!read_entry(kRurideList, ruride, ruride_copy)) return false;
  take_over(rez_copy, rez);
  rez_workspace_was_loaded(store_unit(), kRezList, rez);
  if (error_pending()) return true;
  take_over(ruride_copy, ruride);
  qbalt.alternate_mode = ruride[rph::kAlternate];
  update_all_v_parameters_in_vez6(ruride);
  return true;
}

}  // namespace

bool load_store_entry(i64 list, Ws target) {
  std::vector<i64> copy;
  if (!read_entry(list, target, copy)) return false;
  take_over(copy, target);
  return true;
}

bool load_store_workspaces(Ws ruride, Ws rez) {
  std::vector<i64> ruride_copy;
  std::vector<i64> rez_copy;
  if (!read_entry(kRurideList, ruride, ruride_copy) || !read_entry(kRezList, rez, rez_copy)) return false;
  take_over(ruride_copy, ruride);
  take_over(rez_copy, rez);
  return true;
}

bool load_experiment_block(i64 unit, bool first, Ws rova3, i64* entry) {
  std::vector<i64> copy;
  i64 used = 0;
  const i64 size = rova3[freelist::kWorkspaceSize];
  const bool found = first ? read_first_entry_copy(unit, kBlockList, size, copy, used, entry)
                           : read_next_entry_copy(unit, kBlockList, size, copy, used, entry);
  if (!found) return false;
  if (!rova3_records_fit(Ws(copy.data()), used) || !experiments_fit(Ws(copy.data()), used)) {
    damaged_store_file();
    return false;
  }
  std::copy(copy.begin(), copy.begin() + size, rova3.at(1));
  rova3[freelist::kWorkspaceSize] = size;
  return true;
}

void create_store_file(std::string_view name, Ws ruride, Ws rez) {
  const i64 unit = store_unit();
  if (unit_is_open(unit)) unit_close(unit);
  std::string file = expanded(name);
  if (!error_pending()) fsinit(unit, file, kRurideStoreFileType);
  if (!error_pending()) fsopen(unit, file, kRurideStoreFileType);
  if (!error_pending()) fsaddw(unit, -kRezList, rez);
  if (!error_pending()) save_state_from_vez6(unit, kRezList);
  if (!error_pending()) fsaddw(unit, -kRurideList, ruride);
  if (error_pending()) {
    forget_store_file();
    return;
  }
  qparr2.store_file_set = 1;
  qparr1.field[3] = fixed_width(file, 512);
}

void open_store_file(std::string_view name, Ws ruride, Ws rez) {
  // A file that is refused leaves the store file as it was: the fit and
  // its saves go on to the file set before, or, with none, to none.
  const i64 previous_flag = qparr2.store_file_set;
  const std::string previous_name = qparr1.field[3];
  qparr2.store_file_set = 1;
  const i64 unit = store_unit();
  if (unit_is_open(unit)) unit_close(unit);
  std::string file = expanded(name);
  bool taken_over = false;
  if (!error_pending()) fsopen(unit, file, kRurideStoreFileType);
  if (!error_pending()) {
    qparr1.field[3] = fixed_width(file, 512);
    taken_over = read_workspaces(ruride, rez, true);
  }
  if (taken_over) {
    if (error_pending()) forget_store_file();
    return;
  }
  if (unit_is_open(unit)) unit_close(unit);
  // The file set before is no store file either when it is the one
  // refused.
  if (previous_flag == 0 || trim_blanks(previous_name) == trim_blanks(file)) {
    forget_store_file();
    return;
  }
  qparr2.store_file_set = previous_flag;
  qparr1.field[3] = previous_name;
  // The refusal's error stands; the file set before is opened again.
  const KeepPendingError keep;
  fsopen(unit, std::string(trim_blanks(previous_name)), kRurideStoreFileType);
  if (error_pending()) forget_store_file();
}

void read_store_workspaces(Ws ruride, Ws rez) {
  if (qparr2.store_file_set == 0) {
    unit_write_line(output_unit(), "You must use SET_STORE_FILE first");
    return;
  }
  read_workspaces(ruride, rez, false);
  if (error_pending()) forget_store_file();
}

void save_store_workspaces(Ws ruride, Ws rez) {
  const i64 unit = store_unit();
  i64 entry = 0;
  fswrit(unit, -kRezList, entry, 0, rez);
  if (!error_pending()) save_vez6_state_in_ruride(unit, kRezList);
  if (!error_pending()) fswrit(unit, -kRurideList, entry, 0, ruride);
}

}  // namespace vn
