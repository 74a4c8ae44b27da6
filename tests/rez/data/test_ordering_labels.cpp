/*
 * Checks how the fractions on a phase's four sublattices are turned into an ordering label by
 * gzcdpn and into a code with a fraction difference by gsdord. The fixture builds one phase, and
 * each test sets its fractions before asking for either result, since both read the current state
 * of the workspace. The two are called differently: gzcdpn takes the phase record, gsdord the
 * phase index. The remaining tests cover a third element, small fractions and unsupported
 * sublattice counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rez/phase_fixture.hpp"

namespace vn::testing {
namespace {

class OrderingLabels : public PhaseTest {
 protected:
  void SetUp() override {
    PhaseTest::SetUp();
    element("AU");
    element("CU");
    // Listing AU before CU on every sublattice fixes the order of the eight fractions that occupy
    // passes.
    rec_ = phase("ORDERED", "F", {0.25, 0.25, 0.25, 0.25}, "AU CU ; AU CU ; AU CU ; AU CU");
  }
  // Fractions of the first constituent (AU) on the four sublattices; CU
  // takes the rest.
  void occupy(const std::vector<double>& au) {
    std::vector<double> y;
    for (const double v : au) {
      y.push_back(v);
      y.push_back(1.0 - v);
    }
    fractions(rec_, y);
  }
  std::string label(i64 kind) {
    // The filler shows that the routine blanks the rest of the text: kind 0 must return eight
    // blanks, not eight x.
    std::string text(8, 'x');
    gzcdpn(rec_, 1, kind, text, w);
    return text;
  }
  void classify(i64 kind, i64& code, double& difference) {
    // Neither start value is an expected result, so a 0 in the table proves that gsdord wrote it.
    code = -1;
    difference = -1.0;
    gsdord(index_of("ORDERED"), 1, kind, code, difference, w);
  }
  i64 rec_ = 0;
};

TEST_F(OrderingLabels, Table) {
  struct Case {
    std::vector<double> au;
    i64 kind;
    const char* label;
    i64 code;
    double difference;
  };
  const std::vector<Case> cases = {
      {{0.25, 0.25, 0.25, 0.25}, 1, "_A1", 0, 0.0}, {{0.25, 0.25, 0.25, 0.25}, 2, "_A2", 0, 0.0},
      {{0.25, 0.25, 0.25, 0.25}, 3, "_A3", 0, 0.0}, {{0.1, 0.1, 0.1, 0.7}, 1, "_L12", 11, 0.6},
      {{0.1, 0.1, 0.1, 0.7}, 2, "_D03", 13, 0.6},   {{0.1, 0.1, 0.1, 0.7}, 3, "_D019", 11, 0.6},
      {{0.7, 0.4, 0.4, 0.4}, 1, "_L12", 11, 0.3},   {{0.0, 0.0, 1.0, 1.0}, 1, "_L10", 10, 1.0},
      {{0.0, 0.0, 1.0, 1.0}, 2, "_B2", 10, 1.0},    {{0.0, 1.0, 0.0, 1.0}, 2, "_B32", 12, 1.0},
      {{0.0, 0.0, 1.0, 1.0}, 3, "_B19", 10, 1.0},   {{0.2, 0.2, 0.5, 0.9}, 1, "_FP", 13, 0.4},
      {{0.2, 0.5, 0.5, 0.9}, 2, "_D03", 13, 0.7},   {{0.2, 0.5, 0.9, 0.9}, 3, "_UNK", 13, 0.3},
      {{0.2, 0.4, 0.6, 0.9}, 1, "_UNK", 1, 0.0},    {{0.1, 0.1, 0.1, 0.7}, 7, "_L12", 11, 0.6},
      {{0.1, 0.1, 0.1, 0.7}, 0, "", 0, 0.0},
      // One low fraction against three equal ones: the difference is y2 - y1.
      {{0.9, 0.3, 0.9, 0.9}, 3, "_D019", 11, 0.6},
      // Two equal pairs in the bcc family: the two smallest on sublattices 3
      // and 4 are neighbours (B2); on 1 and 4 they are not (B32).
      {{1.0, 1.0, 0.0, 0.0}, 2, "_B2", 10, 1.0},
      {{0.0, 1.0, 1.0, 0.0}, 2, "_B32", 12, 1.0},
      // Fractions closer than 1e-6 count as equal.
      {{0.1, 0.1, 0.1000005, 0.7}, 1, "_L12", 11, 0.5999995},
  };
  for (const Case& c : cases) {
    occupy(c.au);
    EXPECT_EQ(label(c.kind), fixed_width(c.label, 8)) << c.label << " kind " << c.kind;
    i64 code = 0;
    double difference = 0.0;
    classify(c.kind, code, difference);
    EXPECT_EQ(code, c.code) << c.label << " kind " << c.kind;
    // The difference spans the widest neighbouring gap only in some rows: 0.2, 0.5, 0.5, 0.9 gives
    // 0.9 - 0.2 = 0.7. The tolerance is tight enough to tell 0.7 - 0.1000005 = 0.5999995 from 0.6.
    EXPECT_NEAR(difference, c.difference, 1e-12) << c.label << " kind " << c.kind;
  }
}

TEST_F(OrderingLabels, ThreeElementsGiveL21) {
  // NI enters the workspace but not the phase, whose constituents stay AU and CU; that alone turns
  // _D03 into _L21 for kind 2.
  element("NI");
  occupy({0.1, 0.1, 0.1, 0.7});
  EXPECT_EQ(label(2), "_L21    ");
  EXPECT_EQ(label(1), "_L12    ");
}

TEST_F(OrderingLabels, SmallFractionsLookAtTheNextConstituent) {
  // AU below 0.09 everywhere: CU (0.95 on every sublattice) decides.
  occupy({0.05, 0.05, 0.05, 0.05});
  EXPECT_EQ(label(1), "_A1     ");
  // No constituent reaches 0.09.
  fractions(rec_, {0.01, 0.02, 0.01, 0.02, 0.01, 0.02, 0.01, 0.02});
  EXPECT_EQ(label(1), "_UNKNOWN");
  i64 code = 0;
  double difference = 0.0;
  classify(1, code, difference);
  // Equal fractions also give code 0 and difference 0, so only the label tells this case from a
  // disordered phase.
  EXPECT_EQ(code, 0);
  EXPECT_DOUBLE_EQ(difference, 0.0);
}

TEST_F(OrderingLabels, OtherNumbersOfSublatticesLeaveTheOutputs) {
  const i64 three = phase("THREE", "F", {1, 1, 1}, "AU ; AU ; CU");
  const i64 six = phase("SIX", "F", {1, 1, 1, 1, 1, 1}, "AU ; AU ; AU ; AU ; AU ; CU");
  for (const i64 rec : {three, six}) {
    std::string text = "keep    ";
    gzcdpn(rec, 1, 1, text, w);
    EXPECT_EQ(text, "keep    ");
  }
  i64 code = 77;
  double difference = 7.0;
  gsdord(index_of("SIX"), 1, 1, code, difference, w);
  EXPECT_EQ(code, 77);
  EXPECT_DOUBLE_EQ(difference, 7.0);
  gsdord(99, 1, 1, code, difference, w);
  // The local variable hides the fixture's method, hence the explicit this.
  EXPECT_EQ(this->code(), 1023);
  EXPECT_EQ(code, 77);
}

}  // namespace
}  // namespace vn::testing
