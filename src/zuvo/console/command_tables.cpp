/*
 * Holds the console's command names in fixed-width tables, where the position of a name is its
 * slot number, and turns a slot number back into a name. Two large tables cover the same slots:
 * the ordinary one and the one for experiments, and a slot may carry different commands in them or
 * be blank in one. Two short tables hold deprecated and hidden names, whose slots are listed
 * separately in kDeprecatedSlots and kHiddenSlots. rova3_slot_name brings the four together,
 * looking into the short tables only when the large one has a blank. Each table is built once, at
 * its first use, and is not changed afterwards.
 */
#include "zuvo/console/command_tables.hpp"

#include "support/text.hpp"
#include "zuvo/equilibrium/command_texts.hpp"

namespace vn {

namespace {

// N is given explicitly by the callers, which fixes the number of entries. One name too many does
// not compile, but one too few does: the array's remaining elements become null pointers, not
// empty texts, and would go into fixed_width. A slot without a command therefore has to be written
// as "".
template <std::size_t N>
std::array<std::string, N> make_table(const std::array<const char*, N>& names) {
  std::array<std::string, N> table;
  // Every entry gets the same width, blank ones included, so a reader that wants the bare name has
  // to trim it, as rova3_slot_name does.
  for (std::size_t k = 0; k < N; ++k) table[k] = fixed_width(names[k], kConsoleNameWidth);
  return table;
}

}  // namespace

// The ordinary command names by slot. The reference stays valid for the rest of the run, because
// the table is a function-local static that is set up by the first caller, so callers may keep it
// or pointers into it.
const ConsoleTable& rova3_key_table() {
  // Entry 1 is slot 1, so REINITIATE_MODULE is slot 1, SET_AXIS_VARIABLE slot 28 and
  // ADVANCED_OPTIONS slot 49. Inserting or removing a line in the middle would shift the slots of
  // all names behind it; a name is added by filling a blank and removed by leaving one. Blanks
  // stand at 30, 31, 47, 48 and 50 to 52. A blank may belong to a deprecated or hidden command,
  // whose name rova3_slot_name would no longer find once the blank is filled.
  static const ConsoleTable table = make_table<kConsoleSlots>({"REINITIATE_MODULE",
                                                               "SELECT_EQUILIBRIUM",
                                                               "CREATE_NEW_EQUILIBRIUM",
                                                               "INFORMATION",
                                                               rova3_command::kChangeStatus,
                                                               "SET_NUMERICAL_LIMITS",
                                                               "SET_INPUT_AMOUNTS",
                                                               rova3_command::kSetCondition,
                                                               "LIST_CONDITIONS",
                                                               "LIST_SYMBOLS",
                                                               "LIST_STATUS",
                                                               "SHOW_VALUE",
                                                               "SET_ALL_START_VALUES",
                                                               "ADD_INITIAL_EQUILIBRIUM",
                                                               rova3_command::kComputeEquilibrium,
                                                               "ENTER_SYMBOL",
                                                               "HELP",
                                                               "DELETE_SYMBOL",
                                                               "EVALUATE_FUNCTIONS",
                                                               "SET_START_VALUE",
                                                               "DEFINE_COMPONENTS",
                                                               "BACK",
                                                               "GOTO_MODULE",
                                                               "EXIT",
                                                               "LIST_EQUILIBRIUM",
                                                               "SAVE_WORKSPACES",
                                                               "READ_WORKSPACES",
                                                               "SET_AXIS_VARIABLE",
                                                               "LIST_AXIS_VARIABLE",
                                                               "",
                                                               "",
                                                               "SET_REFERENCE_STATE",
                                                               "DELETE_INITIAL_EQUILIB",
                                                               "LIST_INITIAL_EQUILIBRIA",
                                                               "LOAD_INITIAL_EQUILIBRIUM",
                                                               "STEP_WITH_OPTIONS",
                                                               "AMEND_STORED_EQUILIBRIA",
                                                               "SET_START_CONSTITUTION",
                                                               "TABULATE",
                                                               "DIRI",
                                                               "MAP",
                                                               "SET_INTERACTIVE",
                                                               "MACRO_FILE_OPEN",
                                                               "DEFINE_MATERIAL",
                                                               "DEFINE_DIAGRAM",
                                                               "COMPUTE_TRANSITION",
                                                               "",
                                                               "",
                                                               "ADVANCED_OPTIONS",
                                                               "",
                                                               "",
                                                               "",
                                                               "MAKE_COMPONENT_SUSPENDED",
                                                               "MAKE_COMPONENT_ENTERED"});
  return table;
}

// The command names by slot when experiments are handled. It has the same length as
// rova3_key_table, so one slot number can be looked up in either, and the caller has to know which
// table the number came from.
const ConsoleTable& rova3_xkey_table() {
  // Commands common to both tables keep their slot, such as SHOW_VALUE at 12, HELP at 17 and
  // ADVANCED_OPTIONS at 49. Others share a number with a different command: slot 23 is
  // LIST_ALL_EQUILIBRIA here and GOTO_MODULE in the ordinary table, and slot 14 is MAKE_POP_FILE
  // against ADD_INITIAL_EQUILIBRIUM. The blanks at 28 and 29 stand where the ordinary table has
  // the axis commands, and must remain for the later names to keep their numbers.
  static const ConsoleTable table = make_table<kConsoleSlots>({"REINITIATE_MODULE",
                                                               "SELECT_EQUILIBRIUM",
                                                               "CREATE_NEW_EQUILIBRIUM",
                                                               "INFORMATION",
                                                               rova3_command::kChangeStatus,
                                                               "SET_NUMERICAL_LIMITS",
                                                               "",
                                                               rova3_command::kSetCondition,
                                                               "LIST_CONDITIONS",
                                                               "LIST_SYMBOLS",
                                                               "LIST_STATUS",
                                                               "SHOW_VALUE",
                                                               "SET_ALL_START_VALUES",
                                                               "MAKE_POP_FILE",
                                                               rova3_command::kComputeEquilibrium,
                                                               "ENTER_SYMBOL",
                                                               "HELP",
                                                               "DELETE_SYMBOL",
                                                               "EVALUATE_FUNCTIONS",
                                                               "SET_START_VALUE",
                                                               "DEFINE_COMPONENTS",
                                                               "BACK",
                                                               "LIST_ALL_EQUILIBRIA",
                                                               "EXIT",
                                                               "LIST_EQUILIBRIUM",
                                                               "SAVE_WORKSPACES",
                                                               "READ_WORKSPACES",
                                                               "",
                                                               "",
                                                               "",
                                                               "",
                                                               "SET_REFERENCE_STATE",
                                                               "STORE_ALL_WEIGHTS",
                                                               "RESTORE_ALL_WEIGHTS",
                                                               "",
                                                               "GRAPHICS_PLOT",
                                                               "COMMENT",
                                                               "SET_START_CONSTITUTION",
                                                               "LABEL_DATA",
                                                               "TRANSFER_START_VALUES",
                                                               "FLUSH_BUFFER",
                                                               "EXPERIMENT",
                                                               "SET_WEIGHT",
                                                               "EXPORT",
                                                               "IMPORT",
                                                               "TABLE_HEAD",
                                                               "COMPUTE_ALL_EQUILIBRIA",
                                                               "",
                                                               "ADVANCED_OPTIONS",
                                                               "SET_ALTERNATE_CONDITION",
                                                               "",
                                                               "",
                                                               "MAKE_COMPONENT_SUSPENDED",
                                                               "MAKE_COMPONENT_ENTERED"});
  return table;
}

// The position here is not a slot number: entry k belongs to the slot in kDeprecatedSlots[k], so
// the two lists have to be kept in the same order and changed together.
const std::array<std::string, 3>& rova3_deprecated_table() {
  static const std::array<std::string, 3> table =
      make_table<3>({"SPECIAL_OPTIONS", "RECOVER_START_VALUES", "SET_MINIMIZATION_OPTIONS"});
  return table;
}

// Paired by position with kHiddenSlots in the same way, with two entries. Being kept apart, these
// names do not appear when one of the large tables is listed.
const std::array<std::string, 2>& rova3_hidden_table() {
  static const std::array<std::string, 2> table = make_table<2>({"VODIZAZ", "PATCH"});
  return table;
}

// The bare name for a 1-based slot, without padding blanks, as a string of the caller's own. An
// empty result stands both for a number outside the table and for a slot that has no name
// anywhere.
std::string rova3_slot_name(i64 slot, bool experiment_table) {
  // Tested before the lookup, since slot - 1 is converted to an unsigned index: slot 0 would
  // become a huge one.
  if (slot < 1 || slot > kConsoleSlots) return {};
  const ConsoleTable& table = experiment_table ? rova3_xkey_table() : rova3_key_table();
  std::string name(trim_blanks(table[static_cast<std::size_t>(slot - 1)]));
  // A name in the chosen large table wins. Slot 28 gives SET_AXIS_VARIABLE for the ordinary table,
  // while for experiments its entry is blank and the search goes on.
  if (!name.empty()) return name;
  // The same deprecated and hidden slots are searched whichever large table was chosen. The loop
  // runs over the slot list and uses its index in the name table unchecked, so the slot list may
  // not be longer than the three names.
  for (std::size_t k = 0; k < kDeprecatedSlots.size(); ++k) {
    if (kDeprecatedSlots[k] == slot) return std::string(trim_blanks(rova3_deprecated_table()[k]));
  }
  // Reached only when no deprecated slot matched, so a number in both lists would give the
  // deprecated name. Here the limit is two names.
  for (std::size_t k = 0; k < kHiddenSlots.size(); ++k) {
    if (kHiddenSlots[k] == slot) return std::string(trim_blanks(rova3_hidden_table()[k]));
  }
  return {};
}

}  // namespace vn
