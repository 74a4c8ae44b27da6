// The database's records as linked lists for a host: the kinds of record,
// mobility phase fields once, volume parameters whole, CASE blocks, the
// sequential and random parameter files, and a second call freeing the
// first root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database_fixture.hpp"

namespace vn::testing {
namespace {

// Each test starts from the same small database, written afresh by SetUp, so the expected texts in
// the tests are tied to the records there. A record added to host.tdb, more.tdb or rnd.tdb can
// change several lists at once.
class HostLists : public DatabaseTest {
 protected:
  // Copies a list's texts in chain order into strings of its own, so the result stays valid after
  // the nodes are freed. A null list gives an empty vector.
  static std::vector<std::string> texts(const TdbRecordNode* node) {
    std::vector<std::string> out;
    for (; node != nullptr; node = node->next) {
      // The stored length must equal the distance to the terminating NUL, and a node without text
      // must have length 0. The check is not fatal, so the rest of the chain is still walked.
      EXPECT_EQ(node->text == nullptr ? 0U : std::string(node->text).size(),
                static_cast<std::size_t>(node->length));
      out.emplace_back(node->text == nullptr ? "" : std::string(node->text, static_cast<std::size_t>(node->length)));
    }
    return out;
  }
  using Texts = std::vector<std::string>;

  // The files must exist before open, which finds host.tdb through the HOST entry of vn_initd.tdb.
  void SetUp() override {
    DatabaseTest::SetUp();
    write("vn_initd.tdb", "HOST  host.tdb  Host list database !\n");
    write("more.tdb", " PHASE EXTRA % 1 1 !\n PARAMETER V0(EXTRA,FE;0) 298.15 1E-6; 6000 N !\n");
    // These records carry no PARAMETER keyword, unlike those of more.tdb. BCC_A2 has no PHASE
    // record in any of the three files, yet its mobility field is expected in the list.
    write("rnd.tdb", " G(EXTRA,FE;0) 298.15 -1000; 6000 N !\n"
                     " MQ(BCC_A2&FE,FE:VA;0) 298.15 -1000; 6000 N !\n");
    // MQ and MF of FCC_A1&FE share one phase field, so the three mobility records here give two
    // nodes; rnd.tdb adds the third.
    write("host.tdb",
          " ELEMENT VA VACUUM 0.0 0.0 0.0 !\n"
          " ELEMENT FE BCC_A2 55.847 4489.0 27.28 !\n"
          " SPECIES FE2 FE2 !\n"
          " DEFAULT_COMMAND DEF_SYS_ELEMENT VA !\n"
          " TYPE_DEFINITION % SEQ * !\n"
          " TYPE_DEFINITION A SEQ more.tdb !\n"
          " TYPE_DEFINITION B RND1 rnd.tdb !\n"
          " TYPE_DEFINITION C RND rnd.tdb !\n"
          " ASSESSED_SYSTEMS FE-VA(BCC) FE-C !\n"
          " CASE ELEMENT !\n FE GES A_P_D FCC_A1 MAGNETIC -3 0.28 !\n"
          "   !\n FE GES A_P_D BCC_A2 MAGNETIC -1 0.4 !\n ENDCASE !\n"
          " PHASE FCC_A1 % 2 1 1 !\n"
          " CONSTITUENT FCC_A1 :FE : VA : !\n"
          " FUNCTION GHSERFE 298.15 1; 6000 N !\n"
          " PARAMETER G(FCC_A1,FE:VA;0) 298.15 -1000; 6000 N !\n"
          " PARAMETER V0(FCC_A1,FE:VA;0) 298.15 7E-6; 6000 N !\n"
          " PARAMETER MQ(FCC_A1&FE,FE:VA;0) 298.15 -2E5; 6000 N !\n"
          " PARAMETER MF(FCC_A1&FE,FE:VA;0) 298.15 -1; 6000 N !\n"
          " PARAMETER MQ(FCC_A1&C#2,FE:VA;0) 298.15 -1; 6000 N !\n"
          " DIFFUSION MAGNETIC FCC_A1 ALPHA=0.3 !\n"
          " ZEROVOLUME_SPECIES VA !\n"
          " ZEROVOLUME_ELEMENT VA !\n"
          " ENDOFFILE !\n");
    open(-1, "HOST");
    // A fatal failure here makes gtest skip the test body, but TearDown still runs.
    ASSERT_EQ(code(), 0) << message();
  }
  void TearDown() override {
    TdbRecordRoot* root = nullptr;
    get_tdb_data(root);
    DatabaseTest::TearDown();
  }
};

TEST_F(HostLists, RecordsOfTheDatabaseAndItsParameterFiles) {
  TdbRecordRoot* root = nullptr;
  get_tdb_data(root);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(code(), 0) << message();
  // The keyword and the closing "!" are not part of a node's text.
  EXPECT_EQ(texts(root->element), (Texts{"VA VACUUM 0.0 0.0 0.0", "FE BCC_A2 55.847 4489.0 27.28"}));
  EXPECT_EQ(texts(root->species), (Texts{"FE2 FE2"}));
  EXPECT_EQ(texts(root->default_command), (Texts{"DEF_SYS_ELEMENT VA"}));
  EXPECT_EQ(texts(root->type_definition).size(), 4U);
  EXPECT_EQ(texts(root->assessed), (Texts{"FE-VA(BCC)", "FE-C"}));
  // The second record of the CASE block replaced the first.
  EXPECT_EQ(texts(root->case_block), (Texts{"ELEMENT FE GES A_P_D BCC_A2 MAGNETIC -1 0.4"}));
  // The SEQ file's phase follows the database's own.
  EXPECT_EQ(texts(root->phase), (Texts{"FCC_A1 % 2 1 1", "EXTRA % 1 1"}));
  EXPECT_EQ(texts(root->constituent), (Texts{"FCC_A1 :FE : VA :"}));
  // One node per mobility phase field; the RND1 file read as parameters,
  // the kind word "RND" alone read nothing more.
  EXPECT_EQ(texts(root->diffusion_parameter), (Texts{"FCC_A1&FE", "FCC_A1&C#2", "BCC_A2&FE"}));
  // Volume parameters keep their whole text, range and function included, where mobility
  // parameters are cut to the phase field.
  EXPECT_EQ(texts(root->volume_parameter),
            (Texts{"V0(FCC_A1,FE:VA;0) 298.15 7E-6; 6000 N", "V0(EXTRA,FE;0) 298.15 1E-6; 6000 N"}));
  EXPECT_EQ(texts(root->diffusion_command), (Texts{"MAGNETIC FCC_A1 ALPHA=0.3"}));
  EXPECT_EQ(texts(root->zerovolume_species_parameter), (Texts{"VA"}));
  EXPECT_EQ(texts(root->zerovolume_element_parameter), (Texts{"VA"}));
}

TEST_F(HostLists, ASecondCallFreesTheFirstRootAndBuildsTheSameLists) {
  TdbRecordRoot* first = nullptr;
  get_tdb_data(first);
  ASSERT_NE(first, nullptr);
  // The texts are copied before the second call, because first and its nodes must not be read
  // after it.
  const Texts phases = texts(first->phase);
  const Texts mobility = texts(first->diffusion_parameter);
  TdbRecordRoot* second = nullptr;
  get_tdb_data(second);
  ASSERT_NE(second, nullptr);
  // Compared with the held root rather than with first, since an allocator may hand out a freed
  // address again.
  EXPECT_EQ(get_tdb_data_t::p_tdb_record, second);
  EXPECT_EQ(texts(second->phase), phases);
  EXPECT_EQ(texts(second->diffusion_parameter), mobility);
  // Freeing one list leaves the root with that list empty.
  delete_phase_structure();
  // The call takes no argument and works on the held root, which is second by now.
  EXPECT_EQ(second->phase, nullptr);
  EXPECT_EQ(texts(second->diffusion_parameter), mobility);
}

TEST_F(HostLists, LoadStringPadsWithBlanks) {
  std::string text;
  load_string(text, "ABC", 3, 6);
  EXPECT_EQ(text, "ABC   ");
  // A null source of length 0 gives blanks alone, and the earlier "ABC   " is replaced, not
  // appended to.
  load_string(text, nullptr, 0, 2);
  EXPECT_EQ(text, "  ");
}

}  // namespace
}  // namespace vn::testing
