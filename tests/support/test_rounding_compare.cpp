// The comparator of printed outputs within rounding.
#include <gtest/gtest.h>

#include "common/rounding_compare.hpp"

namespace {

struct Case {
  const char* expected;
  const char* actual;
  bool same;
};

TEST(RoundingCompare, NumbersWithinTheirNamesToleranceWordsExactly) {
  const Case cases[] = {
      {"GM=-48456.949", "GM=-48456.9495", true},
      {"GM=-48456.949", "GM=-48456.951", false},
      {"GM = -48456.95 J/mol, MU(NI) = -47434.29 J/mol",
       "GM = -48456.9502 J/mol, MU(NI) = -47434.2905 J/mol", true},
      {"MU(NI)=-47434.286", "MU(NI)=-47434.2875", false},
      {"T=1500.00001", "T=1500.00005", true},
      {"T=1500", "T=1500.0002", false},
      {"NP(FCC_A1)=1", "NP(FCC_A1)=1.", true},
      {"X(NI)=0.5", "X(NI)=0.50000005", true},
      {"X(NI)=0.5", "X(NI)=0.5000002", false},
      // An unnamed column takes the tightest tolerance.
      {" 1.000000E+03  4.80137E-01", " 1.000000E+03  4.80137E-01", true},
      {" 1.000000E+03  4.80137E-01", " 1.0000001E+03  4.80137E-01", false},
      {"  1.5D+00", "  1.5E+00", true},
      // Blanks count as one; any other character and the token count count.
      {"Phase region boundary   1 at:", "Phase region boundary 1 at:", true},
      {"FCC_A1 status ENTERED", "FCC_A2 status ENTERED", false},
      {"GM=-48456.949", "GM=-48456.949 J", false},
      {"GM=-48456.949", "GW=-48456.949", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vn_test::same_within_rounding(c.expected, c.actual), c.same)
        << c.expected << " / " << c.actual << ": "
        << vn_test::rounding_difference(c.expected, c.actual);
  }
}

TEST(RoundingCompare, NamesAndDigitsInsideWordsAreNoNumbers) {
  const auto tokens = vn_test::printed_tokens("FCC_A1#2 X2 A-1 -3.5E-02,7");
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_FALSE(tokens[0].number);
  EXPECT_FALSE(tokens[1].number);
  EXPECT_FALSE(tokens[2].number);
  EXPECT_TRUE(tokens[3].number);
  EXPECT_DOUBLE_EQ(tokens[3].value, -3.5e-2);
  EXPECT_EQ(tokens[4].text, ",");
  EXPECT_DOUBLE_EQ(tokens[5].value, 7.0);
}

TEST(RoundingCompare, LinesHoldingAnExpectedPiece) {
  const char* out = " T=1000, GM=-48456.9494, X(NI)=0.5\n POLY: GM=-48456.949\n GM=-48456.96\n";
  EXPECT_EQ(vn_test::lines_holding(out, "GM=-48456.949"), 2u);
  EXPECT_TRUE(vn_test::holds_within_rounding(out, "X(NI)=0.5"));
  EXPECT_FALSE(vn_test::holds_within_rounding(out, "X(NI)=0.6"));
  EXPECT_FALSE(vn_test::holds_within_rounding(out, "T=1001"));
}

}  // namespace
