// Parsing of state variables typed by the user, on the ideal binary ALPHA
// (A,B)1 of the one-region classic run: the variable code (the absolute
// value of the state-variable table's code, or below -9999 for a kinetic
// variable of the diffusion data), the descriptor words and the position
// after the variable; then the component look-ups.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/post/state_variable_parsing.hpp"

namespace vn::testing {
namespace {

class StateVariableParsing : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    gspha("ALPHA", alpha_, rez());
    gsela("A", a_, rez());
    gsela("B", b_, rez());
    ASSERT_EQ(fel1.code, 0) << message();
  }
  // Parses text from its first character; the code is 0 when it failed.
  i64 parse(const std::string& text) {
    reserr();
    desc_.fill(7);
    pos_ = 1;
    i64 code = 0;
    stvfnd(text, pos_, code, desc_.data(), rez(), p3());
    return code;
  }
  i64 word(i64 k) const { return desc_[static_cast<std::size_t>(k)]; }

  i64 alpha_ = 0, a_ = 0, b_ = 0, pos_ = 0;
  std::array<i64, stvdesc::kWords + 1> desc_{};
};

TEST_F(StateVariableParsing, NamesOfTheTableGiveTheirCodeAndIndices) {
  constexpr i64 kPhase = -901, kElementA = -902, kElementB = -903;  // stand-ins
  struct Case {
    const char* text;
    i64 code;
    std::array<i64, 6> words;  // words 1 to 6
    i64 end;                   // position after the variable
  };
  const Case cases[] = {
      {"T", 1, {kAllIndices, 0, 0, 0, 0, 0}, 2},
      {"GM", 32, {kAllIndices, 0, 0, 0, 0, 0}, 3},
      {"GM(ALPHA)", 36, {kPhase, 1, 0, 0, 0, 0}, 10},
      {"X(ALPHA,B)", 106, {kPhase, 1, kElementB, 0, 0, 0}, 11},
      {"W(ALPHA,B)", 117, {kPhase, 1, kElementB, 0, 0, 0}, 11},
      {"X(B)", 102, {kAllIndices, 0, kElementB, 0, 0, 0}, 5},
      {"X(*)", 102, {kAllIndices, 0, kAllIndices, 0, 0, 0}, 5},
      {"NP(*)", 141, {kAllIndices, kAllIndices, 0, 0, 0, 0}, 6},
      {"MUR(B)", 9, {kAllIndices, 0, kElementB, 0, 0, -1}, 7},
      {"ACR(A)", 8, {kAllIndices, 0, kElementA, 0, 0, -1}, 7},
      // AC with a phase takes no indices into the descriptor.
      {"AC(ALPHA,B)", 4, {0, 0, 0, 0, 0, 0}, 12},
      {"HM(ALPHA) ", 46, {kPhase, 1, 0, 0, 0, 0}, 10},
      {"X( ALPHA , B )+1", 106, {kPhase, 1, kElementB, 0, 0, 0}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse(c.text), c.code) << message();
    EXPECT_EQ(fel1.code, 0);
    for (i64 k = 1; k <= 6; ++k) {
      i64 expected = c.words[static_cast<std::size_t>(k - 1)];
      if (expected == kPhase) expected = alpha_;
      if (expected == kElementA) expected = a_;
      if (expected == kElementB) expected = b_;
      EXPECT_EQ(word(k), expected) << "word " << k;
    }
    EXPECT_EQ(pos_, c.end);
  }
}

TEST_F(StateVariableParsing, SiteFractionTakesTheConstituentAndItsSublattice) {
  i64 species = 0;
  gsspa("B", species, rez());
  EXPECT_EQ(parse("Y(ALPHA,B#1)"), 10) << message();
  EXPECT_EQ(word(stvdesc::kPhase), alpha_);
  EXPECT_EQ(word(stvdesc::kComponent), species);
  EXPECT_EQ(word(stvdesc::kSublattice), 1);
  EXPECT_EQ(parse("Y(ALPHA,B)"), 10) << message();
  EXPECT_EQ(word(stvdesc::kSublattice), -1);
}

TEST_F(StateVariableParsing, FaultyTextsAreRefused) {
  const struct {
    const char* text;
    i64 error;
    const char* message;
  } cases[] = {
      {"MU(B", 1659, "SYNTAX ERROR IN VARIABLE SPECIFICATION"},
      {"(X)", 1659, "SYNTAX ERROR IN VARIABLE SPECIFICATION"},
      {"X(ALPHA,B,A)", 1660, "TOO MANY INDICIES IN VARIABLE SPECIFICATION"},
      {"XYZ(B)", 1661, "NO SUCH STATE VARIABLE"},
      // T takes no index, GM not two.
      {"T(B)", 1661, "NO SUCH STATE VARIABLE"},
      {"GM(ALPHA,B)", 1661, "NO SUCH STATE VARIABLE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse(c.text), 0);
    EXPECT_EQ(fel1.code, c.error);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(routine(), "STVFND");
    EXPECT_EQ(pos_, 1);
  }
  // An unknown phase or element: the look-up's own error.
  EXPECT_EQ(parse("X(GAMMA,B)"), 0);
  EXPECT_NE(fel1.code, 0);
  EXPECT_EQ(parse("X(ALPHA,C)"), 0);
  EXPECT_NE(fel1.code, 0);
  reserr();
}

TEST_F(StateVariableParsing, KineticVariablesOfTheDiffusionDataComeFirst) {
  EXPECT_LT(parse("DC(ALPHA,B,B,A)"), -9999) << message();
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(pos_, 16);
}

TEST_F(StateVariableParsing, QuestionOnTheLineStopsAfterTheVariable) {
  std::string line = "x(alpha,b).t";
  i64 pos = 0, code = 0;
  std::array<i64, stvdesc::kWords + 1> desc{};
  stvprs(line, pos, code, desc.data(), rez(), p3());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(code, 106);
  EXPECT_EQ(desc[stvdesc::kComponent], b_);
  EXPECT_EQ(pos, 10);  // the last character read is ")"
  // A failure leaves the position where it was.
  line = "  MU(B";
  pos = 0;
  stvprs(line, pos, code, desc.data(), rez(), p3());
  EXPECT_EQ(fel1.code, 1659);
  EXPECT_EQ(pos, 0);
  reserr();
}

TEST_F(StateVariableParsing, ComponentLookUps) {
  i64 element = 0, match = -1;
  comprs("B", element, rez(), p3(), match);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(element, b_);
  EXPECT_EQ(match, 2);
  comprs("Q", element, rez(), p3(), match);
  EXPECT_NE(fel1.code, 0);
  EXPECT_EQ(match, 0);
  reserr();

  i64 species = -1, b_species = 0;
  gsspa("B", b_species, rez());
  gtspcm(b_, species, rez());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(species, b_species);

  // The masses of the database text: A 10, B 20.
  EXPECT_DOUBLE_EQ(stvcma(a_, rez()), 10.0);
  EXPECT_DOUBLE_EQ(stvcma(b_, rez()), 20.0);
  EXPECT_EQ(fel1.code, 0) << message();
  stvcma(99, rez());
  EXPECT_EQ(fel1.code, 1622);
  EXPECT_EQ(message(), "NO SUCH COMPONENT");
  reserr();
}

TEST_F(StateVariableParsing, PendingErrorIsResetAndTold) {
  st2err(1234, "SOMEWHERE", "EARLIER FAULT");
  i64 species = 0;
  gtspcm(b_, species, rez());
  EXPECT_EQ(fel1.code, 0);
  EXPECT_GT(species, 0);
}

}  // namespace
}  // namespace vn::testing
