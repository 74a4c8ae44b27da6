// Element classes of phases and subregions from the phases' end members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diffusion/homogenization/phase_system_fixture.hpp"

namespace vn::testing {
namespace {

// Checks the solubility class given to A, B and C, per phase and then per subregion: 0 where the
// content varies, 1 where the element is absent, 2 where it is fixed and nonzero. Each test runs
// mrxchph on the phases first; two of them then chain subregions to the first cell and run
// mrxchphsubr over them. The phase order given to set_up is also that of the pair numbers and
// presence flags.
constexpr const char* kDatabase =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12 0 0 !\n"
    " PHASE LIQ % 1 1 !\n"
    " CONSTITUENT LIQ :A,B : !\n"
    " PHASE A3C % 2 3 1 !\n"
    " CONSTITUENT A3C :A : C : !\n"
    " PHASE AC % 2 1 1 !\n"
    " CONSTITUENT AC :A : C : !\n"
    " PHASE INT % 2 1 1 !\n"
    " CONSTITUENT INT :A,B : C,VA : !\n"
    " ENDOFFILE !\n";

class SolubilityTest : public HomPhaseSystem {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    set_up(kDatabase, "A B C VA", {"A", "B", "C"}, {"LIQ", "A3C", "AC", "INT"});
  }
  // Counts pairs from 1. The walk has no end check, so pair must not exceed the four phases.
  std::vector<i64> classes_of_pair(int pair) {
    i64 p = iw()[s.system + hsys::kFirstPhase.word];
    for (int k = 1; k < pair; ++k) p = iw()[p + hphase::kNext.word];
    const i64 a = iw()[p + hphase::kElementClasses.word];
    return {iw()[a], iw()[a + 1], iw()[a + 2]};
  }
  // A subregion of the first cell holding the pairs flagged.
  i64 subregion(const std::vector<i64>& present) {
    const RecordView<HomSubregionRecord> sub(iw(), take(hsubregion::kWords));
    EXPECT_TRUE(take_hom_array(sub, hsubregion::kPhasesPresent, 4));
    for (i64 j = 0; j < 4; ++j) iw()[sub[hsubregion::kPhasesPresent] + j] = present[j];
    // Points at the word to overwrite, in the grid or in the last record, so an empty chain needs
    // no special case and subregions keep their call order.
    i64* link = &iw()[s.cell_grid + hcellgrid::kFirstSubregion.word];
    while (*link > 0) link = &iw()[*link + hsubregion::kNext.word];
    *link = sub.address();
    return sub.address();
  }
};

TEST_F(SolubilityTest, PairClassesFollowTheEndMembers) {
  mrxchph(s.root, iw(), p3(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(classes_of_pair(1), (std::vector<i64>{0, 0, 1}));  // LIQ (A,B)
  // The single end member A:C has 3 and 1 sites, which fixes A at 3/4 and C at 1/4.
  EXPECT_EQ(classes_of_pair(2), (std::vector<i64>{2, 1, 2}));  // A3C
  EXPECT_EQ(classes_of_pair(3), (std::vector<i64>{2, 1, 2}));  // AC
  // C shares its sublattice with VA: it counts, with fraction 0, in the
  // end members with VA.
  EXPECT_EQ(classes_of_pair(4), (std::vector<i64>{0, 0, 0}));
  EXPECT_EQ(iw()[iw()[s.system + hsys::kFirstPhase.word] + hphase::kSublattices.word], 1);
}

TEST_F(SolubilityTest, SubregionClasses) {
  mrxchph(s.root, iw(), p3(), w);
  const i64 two_compounds = subregion({1, 1, 1, 0});
  const i64 one_compound = subregion({1, 1, 0, 0});
  i64 error = 0;
  mrxchphsubr(s.root, iw(), error);
  EXPECT_EQ(error, 0);
  const auto classes = [&](i64 sub) {
    const i64 a = iw()[sub + hsubregion::kElementClasses.word];
    return std::vector<i64>{iw()[a], iw()[a + 1], iw()[a + 2]};
  };
  // C is fixed in both compounds, but at 1/4 in A3C and 1/2 in AC, so across the subregion it
  // varies.
  EXPECT_EQ(classes(two_compounds), (std::vector<i64>{0, 0, 0}));
  EXPECT_EQ(iw()[two_compounds + hsubregion::kPotentialCorrection.word], 0);
  // LIQ holds no C, which leaves A3C's 1/4 as the only content: the class stays 2, and the
  // correction is switched on.
  EXPECT_EQ(classes(one_compound), (std::vector<i64>{0, 0, 2}));
  EXPECT_EQ(iw()[one_compound + hsubregion::kPotentialCorrection.word], 1);
}

TEST_F(SolubilityTest, MissingElementAsksForTheGhostPhase) {
  mrxchph(s.root, iw(), p3(), w);
  subregion({0, 1, 0, 0});
  fresh();
  i64 error = 0;
  mrxchphsubr(s.root, iw(), error);
  EXPECT_EQ(error, 1);
  const std::string dashes(48, '-');
  EXPECT_EQ(fresh(), " " + dashes + "\n A REGION EXIST THAT LACK SOLUBILITY OF B\n"
                        " ENTER ALSO THE ZZVOLKEN_GHOST PHASE IN THIS REGION\n " + dashes + "\n");
}

}  // namespace
}  // namespace vn::testing
