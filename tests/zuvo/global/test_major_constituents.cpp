// Major constituents of a phase's sublattices, ordering of equivalent
// sublattices and the alternative names of face-centred cubic sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

class MajorConstituents : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(" TYPE_DEFINITION % SEQ * !\n"
         " ELEMENT VA VACUUM 0 0 0 !\n"
         " ELEMENT A SOLID 10 0 0 !\n ELEMENT B SOLID 20 0 0 !\n"
         " ELEMENT C SOLID 12 0 0 !\n ELEMENT D SOLID 30 0 0 !\n"
         " ELEMENT FE SOLID 55.847 0 0 !\n"
         " PHASE M % 1 1 !\n CONSTITUENT M :A,B,C,D : !\n"
         " PHASE ORD % 2 1 1 !\n CONSTITUENT ORD :A,B : A,B : !\n"
         " PHASE FCC_A1 % 2 1 1 !\n CONSTITUENT FCC_A1 :A,FE : C,VA : !\n"
         " PHASE FCC_L12 % 2 3 1 !\n CONSTITUENT FCC_L12 :A,FE : A,FE : !\n"
         " ENDOFFILE !\n",
         "VA A B C D FE");
  }
  std::string major(const std::string& phase, std::vector<double> y) {
    start(phase, 0, 0.0, y);
    std::string text(30, ' ');
    qmajor(text, phase_index(phase), 1, w);
    EXPECT_EQ(code(), 0) << message();
    return std::string(trim_blanks(text));
  }
  std::string alternative(const std::string& phase, std::vector<double> y) {
    start(phase, 0, 0.0, y);
    std::string name(40, ' ');
    qphnadd(name, phase_index(phase), 1, z, w);
    EXPECT_EQ(code(), 0) << message();
    return std::string(trim_blanks(name));
  }
};

TEST_F(MajorConstituents, TakenLargestFirstUntilTheMajorityThenNearTies) {
  struct Case {
    std::vector<double> y;
    const char* text;
  };
  const Case cases[] = {
      // 0.5 and 0.3 (sum 0.8, cut 0.299); 0.2 is below the cut.
      {{0.5, 0.3, 0.2, 0.0}, "(A,B)"},
      // 0.7 sets the cut at 0.699.
      {{0.7, 0.25, 0.05, 0.0}, "(A)"},
      // The second 0.3 is within the cut; 0.05 is below 0.1.
      {{0.35, 0.3, 0.2995, 0.0505}, "(A,B,C)"},
      {{0.05, 0.3, 0.5, 0.15}, "(C,B)"},
  };
  for (const Case& c : cases) EXPECT_EQ(major("M", c.y), c.text);
  EXPECT_EQ(major("FCC_A1", {0.2, 0.8, 0.55, 0.45}), "(FE:C,VA)");
  // A sublattice without a major constituent.
  i64 a = 0;
  gsspa("A", a, w);
  std::string text(20, ' ');
  qmajor_string(text, 2, {1, 0}, {a}, w);
  EXPECT_EQ(text, fixed_width("(A:NONE)", 20));
  start("FCC_A1", 0, 0.0, {0.2, 0.8, 0.55, 0.45});
  std::string old(20, ' ');
  qmajor_old(old, phase_index("FCC_A1"), 1, w);
  EXPECT_EQ(old, fixed_width("(FE:C,VA)", 20));
}

TEST_F(MajorConstituents, OrderedWhenEquivalentSublatticesDiffer) {
  i64 equivalent = 0;
  start("ORD", 0, 0.0, {0.5, 0.5, 0.5005, 0.4995});
  EXPECT_FALSE(qorder(phase_index("ORD"), 1, equivalent, 0.001, w));
  EXPECT_EQ(equivalent, 2);
  start("ORD", 0, 0.0, {0.7, 0.3, 0.3, 0.7});
  EXPECT_TRUE(qorder(phase_index("ORD"), 1, equivalent, 0.001, w));
  // Different constituents: only the first sublattice is equivalent.
  EXPECT_FALSE(qorder(phase_index("FCC_A1"), 1, equivalent, 0.001, w));
  EXPECT_EQ(equivalent, 1);
}

TEST_F(MajorConstituents, AlternativeNamesOfFccSets) {
  EXPECT_EQ(alternative("FCC_A1", {0.2, 0.8, 0.55, 0.45}), "FCC_A1#1(FE:C,VA)");
  EXPECT_EQ(alternative("FCC_A1", {0.2, 0.8, 0.1, 0.9}), "FCC_A1#1(AUSTENITE)");
  EXPECT_EQ(alternative("FCC_A1", {0.8, 0.2, 0.1, 0.9}), "FCC_A1");
  // A disordered L12 set is named as the A1 phase.
  EXPECT_EQ(alternative("FCC_L12", {0.3, 0.7, 0.3, 0.7}), "FCC_A1#1(AUSTENITE)");
  EXPECT_EQ(alternative("FCC_L12", {0.7, 0.3, 0.7, 0.3}), "FCC_A1#1");
  EXPECT_EQ(alternative("FCC_L12", {0.1, 0.9, 0.7, 0.3}), "FCC_L12");
  EXPECT_EQ(alternative("M", {0.25, 0.25, 0.25, 0.25}), "M");
}

}  // namespace
}  // namespace vn::testing
