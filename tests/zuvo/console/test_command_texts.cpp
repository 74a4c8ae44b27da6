// The command words other modules write into their console lines: each is
// matched by the console to its own command, in both tables, and so is every
// abbreviation those modules wrote before, so that the lines run the same
// commands as they did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_matching.hpp"
#include "zuvo/console/command_tables.hpp"
#include "zuvo/equilibrium/command_texts.hpp"

namespace vn {
namespace {

i64 slot_of(const std::string& line, const ConsoleTable& table) {
  i64 last = 0;
  return ncomp2(line, table.data(), kConsoleSlots, last);
}

TEST(CommandTexts, FullNamesAndEarlierAbbreviationsRunTheSameCommand) {
  struct Case {
    const char* word;
    std::vector<std::string> earlier;
  };
  const Case cases[] = {
      {rova3_command::kChangeStatus, {"CHANGE-STATUS", "CHANGE_STATUS"}},
      {rova3_command::kSetCondition, {"SET-COND", "SET-CONDITION", "SET_CONDITION"}},
      {rova3_command::kComputeEquilibrium, {"COMP-EQ", "COMPUTE_EQ", "COMPUTE_EQUILIBRIUM"}},
  };
  for (const ConsoleTable* table : {&rova3_key_table(), &rova3_xkey_table()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.word);
      const i64 slot = slot_of(std::string(c.word) + " *=NONE;!", *table);
      ASSERT_GE(slot, 1);
      EXPECT_EQ(rova3_slot_name(slot, table == &rova3_xkey_table()), c.word);
      for (const std::string& word : c.earlier)
        EXPECT_EQ(slot_of(word + " - ;!", *table), slot) << word;
    }
  }
}

}  // namespace
}  // namespace vn
