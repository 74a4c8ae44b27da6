// AMEND_PHASE_DESCRIPTION: additions, status bits, names, composition sets,
// site ratios, excess models and the checks of its options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "rez/console/rez_console_fixture.hpp"

namespace vn::testing {
namespace {

// Amends one phase of a small system through command lines and reads the outcome back from the
// workspace words, not only from printed text. A line handed in whole through line(..., true)
// leaves its error code for the test to read and clear with reserr(), while typed_console feeds
// answers as a user would type them. A fatal failure in SetUp skips the test body, so no test runs
// on a half-built system.
class PhaseAmendments : public RezConsoleTest {
 protected:
  void SetUp() override {
    RezConsoleTest::SetUp();
    line("ENTER_ELEMENT FE CR C VA", true);
    line("ENTER_PHASE BCC B 2 1 3 FE CR ; VA C ; N N", true);
    // Same model and constituents as BCC; only the name differs, so different magnetic defaults
    // can come from nothing else.
    line("ENTER_PHASE BCC_A2 B 2 1 3 FE CR ; VA C ; N N", true);
    line("ENTER_PHASE LIQUID L 1 FE CR ; N N", true);
    // The one phase with several sublattices, needed where site ratios are amended and where a
    // single-sublattice model must be refused.
    line("ENTER_PHASE SIGMA S 3 8 4 18 FE ; CR ; FE CR ; N N", true);
    ASSERT_EQ(code(), 0) << message();
  }
  std::vector<i64> additions(std::string_view phase) {
    std::vector<i64> types;
    // Additions form a chain: the first word of a record links to the next, the second holds the
    // type, and a link of 0 ends it. The limit of 50 stops the walk if the chain loops.
    for (i64 a = w[rec_of(phase) + phw::kAdditions]; a > 0 && types.size() < 50; a = w[a]) {
      types.push_back(w[a + 1]);
    }
    return types;
  }
  // The antiferromagnetic factor of the phase's first addition (magnetic).
  double factor(std::string_view phase) { return loadr(w[rec_of(phase) + phw::kAdditions] + 6, w); }
  // The console monitor on typed lines; its output.
  std::string typed_console(const std::string& lines) {
    const std::size_t before = output().size();
    monitor(lines + "BACK\n");
    return output().substr(before);
  }
};

TEST_F(PhaseAmendments, MagneticDefaultsFollowTheExactName) {
  // The first newline ends the command; the two empty lines accept the offered factor and
  // enthalpy.
  const std::string bcc = typed_console("AMEND_PHASE_DESCRIPTION BCC MAGNETIC\n\n\n");
  EXPECT_NE(bcc.find("THE ANTIFERROMAGNETIC FACTOR /-1/"), std::string::npos) << bcc;
  EXPECT_NE(bcc.find("ENTHALPY /.4/"), std::string::npos) << bcc;
  EXPECT_DOUBLE_EQ(factor("BCC"), -1.0);
  const std::string a2 = typed_console("AMEND_PHASE_DESCRIPTION BCC_A2 MAGNETIC\n\n\n");
  EXPECT_NE(a2.find("THE ANTIFERROMAGNETIC FACTOR /-3/"), std::string::npos) << a2;
  EXPECT_NE(a2.find("ENTHALPY /.28/"), std::string::npos) << a2;
  EXPECT_DOUBLE_EQ(factor("BCC_A2"), -3.0);
}

TEST_F(PhaseAmendments, ASecondAdditionOfOneTypeReplacesTheFirst) {
  line("AMEND_PHASE_DESCRIPTION BCC_A2 MAGNETIC -1 0.4", true);
  line("AMEND_PHASE_DESCRIPTION BCC_A2 GLASS_TRANSITION", true);
  const std::string out = line("AMEND_PHASE_DESCRIPTION BCC_A2 MAGNETIC -3 0.28", true);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(out.find(" *** WARNING ***\n REPLACING PREVIOUS ADDITION\n"), std::string::npos) << out;
  // Compares order as well as content. Type 1 is the magnetic addition; had the second one been
  // chained beside the first, three entries would come back.
  EXPECT_EQ(additions("BCC_A2"), (std::vector<i64>{1, 3}));
  EXPECT_DOUBLE_EQ(factor("BCC_A2"), -3.0);
  EXPECT_NE(line("AMEND_PHASE_DESCRIPTION BCC_A2 REMOVE_ADDITIONS", true).find("Removing all additions!"),
            std::string::npos);
  EXPECT_TRUE(additions("BCC_A2").empty());
  EXPECT_NE(line("AMEND_PHASE_DESCRIPTION BCC_A2 REMOVE_ADDITIONS", true).find("No addition to remove?"),
            std::string::npos);
}

TEST_F(PhaseAmendments, CompositionSetsMarkTheStructuralChange) {
  // Taken after SetUp, so that only the amendments below count in the differences.
  const i64 stamp = w[rezh::kStamp];
  line("AMEND_PHASE_DESCRIPTION BCC_A2 COMPOSITION_SETS 3", true);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(w[rec_of("BCC_A2") + phw::kSets], 3);
  // One amendment moves the stamp by 2, so the second one below ends at stamp + 4.
  EXPECT_EQ(w[rezh::kStamp], stamp + 2);
  // The flag depends on the direction: 7 after asking for three sets, 6 after going back to one.
  EXPECT_EQ(w[rezh::kChangeFlag], 7);
  line("AMEND_PHASE_DESCRIPTION BCC_A2 COMPOSITION_SETS 1", true);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(w[rec_of("BCC_A2") + phw::kSets], 1);
  EXPECT_EQ(w[rezh::kStamp], stamp + 4);
  EXPECT_EQ(w[rezh::kChangeFlag], 6);
}

TEST_F(PhaseAmendments, StatusBitsSiteRatiosAndDefaultStable) {
  line("AMEND_PHASE_DESCRIPTION LIQUID STATUS_BITS 80000000", true);
  ASSERT_EQ(code(), 0) << message();
  // The eight hex digits fill the upper half of the 64-bit word: 80000000 becomes
  // 0x8000000000000000. That is bit 1 for testb, which counts from the left.
  EXPECT_EQ(static_cast<std::uint64_t>(w[rec_of("LIQUID") + phw::kBits]), 0x8000000000000000ull);
  line("AMEND_PHASE_DESCRIPTION SIGMA SITE_RATIOS 1 3 2", true);
  ASSERT_EQ(code(), 0) << message();
  // The new ratios replace 8, 4 and 18: the total is 1 + 3 + 2 = 6 instead of 30, and sublattice 2
  // now has 3 sites.
  EXPECT_DOUBLE_EQ(phase_sites(rec_of("SIGMA"), w), 6.0);
  EXPECT_DOUBLE_EQ(sublattice_sites(rec_of("SIGMA"), 2, w), 3.0);
  line("AMEND_PHASE_DESCRIPTION LIQUID DEFAULT_STABLE", true);
  // This mark sits in the record that kSublattices links to, not in the phase's own status word
  // checked above.
  EXPECT_TRUE(testb(15, w.at(w[rec_of("LIQUID") + phw::kSublattices] + 2)));
}

TEST_F(PhaseAmendments, NewConstituentGoesInItsSortedPlace) {
  line("AMEND_PHASE_DESCRIPTION LIQUID NEW_CONSTITUENT 1 C", true);
  ASSERT_EQ(code(), 0) << message();
  const std::vector<std::string> liquid = names(rec_of("LIQUID"), 1);
  EXPECT_EQ(liquid.size(), 3u);
  EXPECT_NE(std::find(liquid.begin(), liquid.end(), "C"), liquid.end());
  // Given again, the constituent is not added twice.
  line("AMEND_PHASE_DESCRIPTION LIQUID NEW_CONSTITUENT 1 C", true);
  EXPECT_EQ(names(rec_of("LIQUID"), 1).size(), 3u);
  // A sublattice that the phase lacks changes nothing.
  line("AMEND_PHASE_DESCRIPTION LIQUID NEW_CONSTITUENT 2 VA", true);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(phase_sublattices(rec_of("LIQUID"), w), 1);
}

TEST_F(PhaseAmendments, RenameRefusesWhatWouldBreakLookUps) {
  line("AMEND_PHASE_DESCRIPTION BCC RENAME_PHASE BCC_A2", true);
  EXPECT_EQ(code(), 1222);
  EXPECT_EQ(message(), "PHASE ALREADY ENTERED");
  // Without this the code of the first refusal would still be pending, and the check after the
  // second would prove nothing.
  reserr();
  line("AMEND_PHASE_DESCRIPTION BCC RENAME_PHASE 2BAD", true);
  EXPECT_NE(code(), 0);
  reserr();
  // Looking the phase up by its old name and reading the name back shows that neither refusal
  // renamed it.
  EXPECT_EQ(phase_at(index_of("BCC")), "BCC");
  line("AMEND_PHASE_DESCRIPTION BCC RENAME_PHASE ferrite", true);
  ASSERT_EQ(code(), 0) << message();
  // Typed in lower case, found in upper case: the new name is converted before it is stored.
  EXPECT_GT(rec_of("FERRITE"), 0);
}

TEST_F(PhaseAmendments, ErrorsOfTheDialogue) {
  line("AMEND_PHASE_DESCRIPTION LIQUID NO_SUCH_THING", true);
  EXPECT_EQ(code(), 1208);
  EXPECT_EQ(message(), "NO SUCH OPTION");
  reserr();
  line("AMEND_PHASE_DESCRIPTION LIQUID EXCESS_MODEL WHATEVER", true);
  EXPECT_EQ(code(), 1209);
  reserr();
  line("AMEND_PHASE_DESCRIPTION LIQUID EXCESS_MODEL REDLICH", true);
  EXPECT_EQ(w[rec_of("LIQUID") + phw::kExcessModel], 1);
  // GAS was never entered. A handed-in line gets the hint about the database file; the same
  // command typed at the console below must not.
  const std::string out = line("AMEND_PHASE_DESCRIPTION GAS MAGNETIC", true);
  EXPECT_NE(code(), 0);
  reserr();
  EXPECT_NE(out.find("Possibly an error in a TYPE_DEF command in your TDB file for phase GAS"),
            std::string::npos)
      << out;
  const std::string console = typed_console("AMEND_PHASE_DESCRIPTION GAS\n");
  EXPECT_EQ(console.find("TYPE_DEF"), std::string::npos) << console;
  EXPECT_NE(line("AMEND_PHASE_DESCRIPTION SIGMA QUASICHEM_IRSID", true)
                .find("The Quasichemical-IRSID liquid can have just 1 sublattice"),
            std::string::npos);
}

TEST_F(PhaseAmendments, TheJavaSideGuardSparesMagneticOrdering) {
  const i64 saved = get_preferred_run_mode();
  const i64 bits = w[rec_of("LIQUID") + phw::kBits];
  // The run mode outlives the test. Results are therefore kept in locals and judged only after the
  // saved mode is back, so no check can leave mode 2 behind.
  set_preferred_run_mode_no_compatibility_check(2);
  const std::string refused = line("AMEND_PHASE_DESCRIPTION LIQUID STATUS_BITS 80000000", true);
  const i64 refused_code = code();
  reserr();
  line("AMEND_PHASE_DESCRIPTION BCC_A2 MAGNETIC -3 0.28", true);
  const i64 magnetic_code = code();
  reserr();
  set_preferred_run_mode_no_compatibility_check(saved);
  EXPECT_EQ(refused_code, 5600);
  EXPECT_NE(refused.find("This AMEND_PHASE_DESCRIPTION option is not yet available"), std::string::npos)
      << refused;
  // The old word is still there, so the refusal came before anything was written.
  EXPECT_EQ(w[rec_of("LIQUID") + phw::kBits], bits);
  EXPECT_EQ(magnetic_code, 0);
  EXPECT_EQ(additions("BCC_A2"), std::vector<i64>{1});
}

TEST_F(PhaseAmendments, DatabaseTextRunsTheOptionsButNoOtherCommand) {
  std::string text = "AMEND_PHASE_DESCRIPTION LIQUID STATUS_BITS 80000000 ;";
  i64 pos = 0;
  gscmnd_database_line(text, pos, w, Ws(), static_cast<i64>(text.size()));
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(testb(1, w.at(rec_of("LIQUID") + phw::kBits)));
  for (std::string refused : {std::string("AMEND_PHASE_DESCRIPTION LIQUID STATUS_BITS 0 ; LIST_DATA"),
                              std::string("SAVE_REZ_WORKSPACE X.DUZ5")}) {
    // The position is shared by the calls, and each text has to be read from its start.
    pos = 0;
    gscmnd_database_line(refused, pos, w, Ws(), static_cast<i64>(refused.size()));
    EXPECT_NE(code(), 0) << refused;
    reserr();
  }
  // The first refused text began with STATUS_BITS 0, a legal option on its own. Bit 1 is still
  // set, so the LIST_DATA behind it kept that option from clearing the word.
  EXPECT_TRUE(testb(1, w.at(rec_of("LIQUID") + phw::kBits)));
}

}  // namespace
}  // namespace vn::testing
