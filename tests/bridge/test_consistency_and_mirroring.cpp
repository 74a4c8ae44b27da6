/*
 * Checks how the phases of the own workspace are compared with those of the Java side, and what
 * the bridge passes on: selections, database choices, symbols, listings and state bytes. A test
 * builds phases with the fixture, picks the routing with prefer(), calls a bridge routine and
 * reads back what java_side() recorded, the captured output or the error code. Under code 1 no
 * Java call is expected unless zuvo_mode is 2. Errors that a test provokes on purpose are cleared
 * with reserr() before it goes on.
 */
#include <gtest/gtest.h>

#include "bridge_fixture.hpp"

namespace vn::testing {
namespace {

class Consistency : public BridgeTest {
 protected:
  // Gives the index held in the phase record, which is the key of java_side().names.
  i64 index(std::string_view name) { return w[rec_of(name) + phw::kIndex]; }
};

TEST_F(Consistency, NamesCompareInUpperCaseOverTheOwnLength) {
  pure_phase("BCC", 0.0);
  pure_phase("FCC_A1", 0.0);
  // Gets no Java name below, so asking for it would raise the GSPHB error. The last check confirms
  // that it is skipped and not merely tolerated.
  pure_phase("ZZVOLKEN_GHOST", 0.0);
  prefer(1);
  rez_consistency(w);
  EXPECT_TRUE(java_side().calls.empty());

  prefer(2);
  // "BCC" matches "BCC_A2" because only its own three characters are compared, and "fcc_a1"
  // matches because case is ignored.
  java_side().names = {{index("BCC"), "BCC_A2"}, {index("FCC_A1"), "fcc_a1"}};
  rez_consistency(w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(output(), "");
  EXPECT_TRUE(is_state_vez6_compatible());
  EXPECT_FALSE(java_side().called("GSPHB " + std::to_string(index("ZZVOLKEN_GHOST"))));
}

TEST_F(Consistency, PhaseMissingOnTheJavaSideEndsCompatibility) {
  pure_phase("BCC", 0.0);
  pure_phase("LIQUID", 0.0);
  prefer(3);
  // Looking up LIQUID fails with 4321 in the recording side, yet the caller must end up with 8936:
  // the consistency check puts its own error in place of the lookup's.
  java_side().names = {{index("BCC"), "BCC"}};
  const std::string n = fmt_i(index("LIQUID"), 4);
  rez_consistency(w);
  EXPECT_EQ(code(), 8936);
  EXPECT_EQ(message(), "NOT POSSIBLE TO RUN THIS IN REZ 6");
  // The Java name is blank: the second line ends after the own name.
  EXPECT_EQ(output(), "Phase mismatch: " + n + " LIQUID Not in VEZ6\nPhase mismatch: " + n +
                          " LIQUID\n");
  EXPECT_FALSE(is_state_vez6_compatible());
  EXPECT_EQ(get_run_mode(), 11);
}

TEST_F(Consistency, SelectedConstituentsLeaveSuspendedSpeciesOut) {
  // Three constituents on the first sublattice and VA on the second make the count 4; with NI
  // suspended it is 3.
  const i64 rec = phase_rec("AB", {1.0, 3.0}, "FE NI CR ; VA");
  i64 n = -1;
  get_no_of_selected_constituents(w[rec + phw::kIndex], 1, n, w);
  EXPECT_EQ(n, 4);
  // The bit is set in the species record that the constituent entry points to, not in the phase.
  setb(2, w.at(w[constituent(rec, 1, "NI") + 1] + 6));
  get_no_of_selected_constituents(w[rec + phw::kIndex], 1, n, w);
  EXPECT_EQ(n, 3);
  // An unknown phase index leaves n untouched and raises no error, so a caller has to set n
  // beforehand.
  n = -1;
  get_no_of_selected_constituents(999, 1, n, w);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(code(), 0);
}

using Mirroring = BridgeTest;

TEST_F(Mirroring, NothingIsSentWhileTheOwnSystemServesAlone) {
  prefer(1);
  java_set_phase_selection_status("FCC", kTrue);
  java_set_stable_element_reference("FE", "BCC", 55.8, 4489.0, 27.28);
  end_get_data();
  java_invalidate_caches();
  java_set_symbol("GHSERFE", w);
  java_rez_reinitiate(298.15, 1e5);
  EXPECT_TRUE(java_side().calls.empty());
  // The preferred system is still 1 here: zuvo_mode 2 is enough by itself to let the call through.
  java_wrapper.zuvo_mode = 2;
  end_get_data();
  EXPECT_EQ(java_side().calls, (std::vector<std::string>{"initialize_system"}));
}

TEST_F(Mirroring, DatabaseChoiceByItsName) {
  prefer(2);
  i64 kind = 0;
  std::string code(80, ' ');
  // USER loads and "APP: USER" appends. The path sent is the fourth argument, without the "USER:"
  // or "APP:" prefix of the third.
  java_conditionally_select_vez6_database("USER", kind, "USER:/data/steel.dat", "/data/steel.dat",
                                          code);
  java_conditionally_select_vez6_database("APP: USER", kind, "APP:/data/more.tdb",
                                          "/data/more.tdb", code);
  EXPECT_EQ(java_side().calls, (std::vector<std::string>{"loadUserDatabase /data/steel.dat",
                                                         "appendUserDatabase /data/more.tdb"}));
  java_side().calls.clear();
  kind = 1;
  // With kind 1 and a database name the standard route is taken. The name comes back in code, and
  // the single recorded call shows that no support query goes before the load.
  java_conditionally_select_vez6_database("STEEL", kind, "STEEL", "/db/steelsetup.TDB", code);
  EXPECT_EQ(trim_blanks(code), "STEEL");
  ASSERT_EQ(java_side().calls.size(), 1u);
  EXPECT_TRUE(java_side().called("loadStandardDatabase ")) << java_side().calls[0];
  EXPECT_TRUE(java_side().calls[0].ends_with(" STEEL"));
}

TEST_F(Mirroring, TdbFileNames) {
  // Case and trailing blanks do not matter, but the dot does: "TDB" fails while ".tdb" passes. The
  // ending must also be the last thing in the path.
  for (const auto& [path, tdb] : std::vector<std::pair<std::string, bool>>{
           {"", false}, {"TDB", false}, {".tdb", true}, {"/x/a.TDB   ", true}, {"a.tdbx", false}}) {
    EXPECT_EQ(java_is_tdb_file(path), tdb) << path;
  }
}

TEST_F(Mirroring, ListingComesInSlicesOf500) {
  prefer(2);
  // A total of 1200 takes three requests. The last one asks up to 1500, as the end of a slice is
  // not cut to the total.
  java_side().list_total = 1200;
  java_list_data(output_unit(), "", kFalse, 0, nullptr);
  EXPECT_EQ(java_side().slices,
            (std::vector<std::pair<i64, i64>>{{0, 500}, {500, 1000}, {1000, 1500}}));
  EXPECT_EQ(output(), "SLICE 0\nSLICE 500\nSLICE 1000\n");
}

TEST_F(Mirroring, StateCopiesNoMoreThanWasKept) {
  java_side().state_bytes = 8;
  EXPECT_EQ(java_get_system_state(kFalse), 8);
  unsigned char buffer[16] = {};
  // Eight bytes were kept, so a request for 16 is cut to 8, while the request for 4 passes
  // unchanged.
  java_copy_system_state(buffer, 16);
  java_copy_system_state(buffer, 4);
  EXPECT_EQ(java_side().copied, (std::vector<i64>{8, 4}));
}

TEST_F(Mirroring, PhasesAsDatabaseText) {
  const i64 fcc = phase_rec("FCC_A1", {1.0, 1.0}, "FE NI ; VA");
  // Marks FE as a major constituent, which the text shows as "FE%".
  setb(1, w.at(constituent(fcc, 1, "FE") + 3));
  ASSERT_EQ(enter("GAS", "G", {1.0}), 0);
  constituents("GAS", "FE NI ; N N");
  setb(5, w.at(rec_of("GAS") + phw::kBits));
  prefer(2);
  java_set_phase("FCC_A1", w);
  java_set_phase("GAS", w);
  // An unknown phase must add no text: the four entries are two for each of the phases that exist.
  java_set_phase("NOSUCH", w);
  reserr();
  ASSERT_EQ(java_side().texts.size(), 4u);
  EXPECT_TRUE(java_side().texts[0].starts_with(" PHASE FCC_A1  %  2 1")) << java_side().texts[0];
  EXPECT_TRUE(java_side().texts[0].ends_with(" !"));
  EXPECT_EQ(java_side().texts[1], "CONSTITUENT FCC_A1  :FE%,NI : VA :  !");
  EXPECT_EQ(java_side().texts[2], " PHASE GAS:G %  1  1.0  !");
  EXPECT_EQ(java_side().texts[3], "CONSTITUENT GAS:G :FE,NI :  !");
}

TEST_F(Mirroring, ParametersAndSymbolsAsDatabaseText) {
  pure_phase("A", -1000.0);
  i64 status = 0;
  setb(2, &status);
  i64 index = 0;
  gzvrnw("MYVARIAB", status, 1234.5, rezh::kSymbolTable, 0, index, w);
  ASSERT_EQ(code(), 0);
  prefer(2);
  java_set_parameter("G(A,FE;0)   ", w);
  java_set_parameter("G(NOSUCH,FE;0)", w);
  reserr();
  // The symbol was stored as MYVARIAB, eight characters, and the longer name still finds it. The
  // text sent carries the stored name.
  java_set_symbol("MYVARIABLE", w);
  ASSERT_EQ(java_side().texts.size(), 2u);
  EXPECT_TRUE(java_side().texts[0].starts_with(" PARAMETER G(A,FE;0)")) << java_side().texts[0];
  EXPECT_NE(java_side().texts[0].find("-1000"), std::string::npos) << java_side().texts[0];
  EXPECT_TRUE(java_side().texts[0].ends_with(" N !")) << java_side().texts[0];
  EXPECT_TRUE(java_side().texts[1].starts_with(" FUNCTION MYVARIAB   298.15 "))
      << java_side().texts[1];
  EXPECT_NE(java_side().texts[1].find("1234.5"), std::string::npos);
  EXPECT_TRUE(java_side().texts[1].ends_with("; 6000 N REF0 !"));
}

}  // namespace
}  // namespace vn::testing
