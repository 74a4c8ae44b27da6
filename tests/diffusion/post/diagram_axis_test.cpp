// SET_DIAGRAM_AXIS on the one-region run: which parser takes an answer,
// the unit code and texts stored in the axis record, what the keywords
// ask and change in the plot condition, the refusals, and the restricted
// mode that stores symbols only.
#include "diffusion/post/one_region_post_fixture.hpp"

#include "diffusion/post/plot_condition.hpp"
#include "support/packed_text.hpp"

namespace vn::testing {
namespace {

// Feeds one answer line at a time to pstsda and compares what comes back in three places: the
// returned code and descriptor, the axis record inside diri, and the plot condition. axis() runs
// the command and leaves code_ and desc_ for the test to read, so both describe the latest call
// only. The diri records persist between calls within a test, and several tests rely on this to
// show that a later command replaces or clears what an earlier one stored. Errors arrive in fel1
// and stay readable until the next axis() or reserr().
class DiagramAxis : public OneRegionPost {
 protected:
  // The command with its answers on the line; the axis record chosen.
  i64 axis(const std::string& text, i64 mode = 0) {
    // An error left by the previous command is cleared first, so fel1 after the call belongs to
    // this command. The refusal tests can therefore run one refused answer after another.
    reserr();
    AnswersFromLineOnly line_only;
    std::string line = fixed_width(text, 256);
    // record starts at 0, so a command that chooses no axis returns 0 instead of a stale record.
    i64 pos = 0, record = 0;
    // Five axis names share three records: entries four and five repeat X and Y. "X2 GD" must
    // therefore return the same record as "X GD".
    const std::array<i64, 5> axes = {diri()[psth::kXAxis], diri()[psth::kYAxis],
                                     diri()[psth::kZAxis], diri()[psth::kXAxis],
                                     diri()[psth::kYAxis]};
    code_ = 0;
    // The 7 is a filler that matches no unit expected in these tests, so a descriptor word the
    // command fails to write shows up as a mismatch.
    desc_.fill(7);
    pstsda(mode, line, pos, axes.data(), record, code_, desc_.data(),
           diffusion_axis_keywords().data(), 16, diri(), iw(), rez(), p3());
    return record;
  }
  i64 x() { return diri()[psth::kXAxis]; }
  i64 y() { return diri()[psth::kYAxis]; }
  // Declaring this overload hides the fixture's word(), which the using-declaration brings back
  // for uses such as word(mainrec::kQuiet) = 1.
  i64 word(i64 a, i64 w) { return diri()[a + w]; }
  using OneRegionPost::word;
  i64 unit(i64 a) { return word(a, dpaxis::kDescriptor + stvdesc::kUnit); }
  // Automatic texts are found through the text record, not the axis record, so the offset is one
  // of the ptxw constants and needs no axis.
  std::string auto_text(i64 at) {
    return std::string(trim_blanks(loadc(kPostTextChars, diri().at(diri()[psth::kTextRecord] + at))));
  }
  std::string variable_text(i64 a) {
    return std::string(trim_blanks(loadc(kPostLongTextChars, diri().at(a + paw::kVariableText))));
  }
  void enter_table(const std::string& text) {
    AnswersFromLineOnly line_only;
    std::string line = fixed_width(text, 256);
    i64 pos = 0, code = 0;
    std::string name(8, ' ');
    pstifn(1, line, pos, code, name, diri(), rez(), p3());
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(fel1.code, 0) << message();
  }

  i64 code_ = 0;
  Descriptor desc_{};
};

TEST_F(DiagramAxis, VariablesAndKeywordsStoreTheirCodesAndUnits) {
  const struct {
    const char* text;
    i64 axis_word;  // psth word of the axis record
    i64 code;
    i64 unit;
    const char* variable_text;
  } cases[] = {
      {"X GD", psth::kXAxis, 1002, 1, "GD"},
      {"X DISTANCE", psth::kXAxis, 1002, 12, "DISTANCE"},
      {"Y T-C", psth::kYAxis, 1, 5, "TEMPERATURE-CELSIUS"},
      {"Y T-K", psth::kYAxis, 1, 3, "TEMPERATURE-KELVIN"},
      {"Y X(ALPHA,B)", psth::kYAxis, 106, 3, "STATE-VARIABLE X(ALPHA,B)"},
      {"Y M-P B", psth::kYAxis, 102, 8, "MOLE-PERCENT B"},
      {"Y FLUX B", psth::kYAxis, 1004, 10, "J (B)"},
      {"Y U-F *", psth::kYAxis, 1007, 16, "UF(*)"},
      {"Y LAMELLAR_SPACING ALPHA", psth::kYAxis, 1009, 17, "LAMELLAR_SPACING"},
      {"Z LAMELLAR_THICKNESS ALPHA", psth::kZAxis, 1006, 14, "LAMELLAR_THICKNESS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const i64 a = axis(c.text);
    EXPECT_EQ(fel1.code, 0) << message();
    // Fatal, because the checks below index diri from a and would read unrelated words if the
    // wrong record came back.
    ASSERT_EQ(a, diri()[c.axis_word]);
    EXPECT_EQ(word(a, paw::kVariableCode), c.code);
    EXPECT_EQ(code_, c.code);
    EXPECT_EQ(unit(a), c.unit);
    EXPECT_EQ(desc_[stvdesc::kUnit], c.unit);
    EXPECT_EQ(word(a, paw::kInUse), 1);
    EXPECT_EQ(word(a, paw::kTextAuto), 1);
    EXPECT_EQ(word(a, paw::kScalingAuto), 1);
    EXPECT_EQ(word(a, paw::kText2Auto), 1);
    EXPECT_EQ(variable_text(a), c.variable_text);
  }
  axis("X GD");
  EXPECT_EQ(word(x(), dpaxis::kDescriptor + ppdesc::kRegion), 1);
  axis("Y FLUX B");
  EXPECT_EQ(word(y(), dpaxis::kDescriptor + stvdesc::kComponent), b_);
  EXPECT_EQ(word(y(), dpaxis::kDescriptor + ppdesc::kKind), 1);
  axis("Z LAMELLAR_THICKNESS ALPHA");
  EXPECT_EQ(word(diri()[psth::kZAxis], dpaxis::kDescriptor + stvdesc::kPhase), alpha_);
  // A diffusion coefficient goes as a kinetic variable of the diffusion data.
  axis("Y DC(ALPHA,B,B,A)");
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_LT(code_, -9999);
  EXPECT_EQ(unit(y()), 3);
}

TEST_F(DiagramAxis, DistanceAndTimeSetTheIndependentVariable) {
  axis("X DISTANCE");
  EXPECT_NE(out().find(" INFO: Distance is set as independent variable"), std::string::npos);
  // The independent variable is 1 for time, 2 for global distance and 3 for local distance. The
  // local form also puts -1 in the descriptor's region word, where the global one has 1.
  EXPECT_EQ(condition(pcond::kIndependent), 2);
  EXPECT_EQ(code_, 1002);
  EXPECT_EQ(desc_[ppdesc::kRegion], 1);
  // The second X axis is the X record; its text fills both X texts.
  EXPECT_EQ(axis("X2 GD"), x());
  EXPECT_EQ(auto_text(ptxw::kAutoX), "GD");
  EXPECT_EQ(auto_text(ptxw::kAuto2X), "GD");

  axis("X DISTANCE LOCAL ALPHA");
  EXPECT_EQ(condition(pcond::kIndependent), 3);
  EXPECT_EQ(desc_[ppdesc::kRegion], -1);

  // The profile optimisation's quiet flag: no information line.
  word(mainrec::kQuiet) = 1;
  // out() accumulates, and the first X DISTANCE already printed this line, so the search has to
  // begin at the present end.
  const std::size_t before = out().size();
  axis("X DISTANCE");
  EXPECT_EQ(out().find(" INFO: Distance", before), std::string::npos);
  EXPECT_EQ(fel1.code, 0) << message();

  // TIME is the keyword: a time condition that contradicts it goes.
  diri()[diri()[psth::kCurveLabels] + pcond::kKind] = 1;
  axis("X TIME");
  // The test has not cleared the quiet flag, yet this line is expected: the flag silences the
  // distance message, not the time one.
  EXPECT_NE(out().find(" INFO: Time is set as independent variable", before), std::string::npos);
  EXPECT_EQ(code_, 1001);
  EXPECT_EQ(unit(x()), 13);
  EXPECT_EQ(condition(pcond::kIndependent), 1);
  EXPECT_EQ(condition(pcond::kKind), 0);
}

TEST_F(DiagramAxis, IntegralQuantityMakesTheConditionIntegralOverTime) {
  axis("Y INN(B)");
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(code_, 1172);
  EXPECT_EQ(unit(y()), 3);
  EXPECT_EQ(variable_text(y()), "INTEGRAL-VARIABLE INN(B)");
  EXPECT_EQ(auto_text(ptxw::kAutoY), "INN(B)");
  EXPECT_EQ(condition(pcond::kKind), 5);
  EXPECT_EQ(condition(pcond::kIndependent), 1);
}

TEST_F(DiagramAxis, TableColumnsAreSetAsBits) {
  enter_table("TB T P X(B) W(B) T");
  const i64 a = axis("Y TB >1");
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(code_, 2111);
  EXPECT_EQ(desc_[ppdesc::kSymbolRecord], iqrfnc("TB", diri()));
  EXPECT_EQ(unit(a), 2);
  const i64 bits = word(a, dpaxis::kColumnBits);
  // The table has five columns, so ">1" selects 2 to 5. Running to 6 also checks that no bit is
  // set past the last column.
  for (i64 column = 1; column <= 6; ++column)
    EXPECT_EQ(testb(column, &bits), column >= 2 && column <= 5) << "column " << column;
  EXPECT_EQ(variable_text(a), "TABLE TB, COLUMN(S):  >1");
  EXPECT_EQ(auto_text(ptxw::kAutoY), "TABLE TB");
  axis("Y TB 1 3");
  // The same Y record is read again. Column 2 was set by ">1" and must now be clear, which shows
  // that a new selection replaces the old bits instead of adding to them.
  const i64 two = word(a, dpaxis::kColumnBits);
  EXPECT_TRUE(testb(1, &two));
  EXPECT_FALSE(testb(2, &two));
  EXPECT_TRUE(testb(3, &two));
}

TEST_F(DiagramAxis, RefusalsAndNoneLeaveTheAxisWithoutVariable) {
  axis("X GD");
  // Makes sure there is a variable to remove; otherwise the zeros after NONE would prove nothing.
  ASSERT_EQ(word(x(), paw::kInUse), 1);
  axis("X NONE");
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(word(x(), paw::kInUse), 0);
  EXPECT_EQ(word(x(), paw::kVariableCode), 0);
  for (i64 k = 1; k <= stvdesc::kWords; ++k) EXPECT_EQ(word(x(), dpaxis::kDescriptor + k), 0);
  EXPECT_EQ(code_, 0);

  const struct {
    const char* text;
    i64 error;
    const char* message;
  } cases[] = {
      {"X X(ALPHA,B).T", 3008, "NO DERIVATIVES ALLOWED"},
      {"X NOSUCH", 1000, "UNKNOWN AXIS VARIABLE"},
      {"X T-Q", 1000, "UNKNOWN AXIS VARIABLE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each refusal starts from a valid axis, so the zeros below show that a refused answer also
    // discards the earlier variable.
    axis("X GD");
    axis(c.text);
    EXPECT_EQ(fel1.code, c.error);
    EXPECT_EQ(routine(), "PSTSDA");
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(word(x(), paw::kInUse), 0);
    EXPECT_EQ(word(x(), paw::kVariableCode), 0);
  }
  reserr();
}

TEST_F(DiagramAxis, RestrictedModeStoresSymbolsOnly) {
  // No symbol named IN is defined in this test, so all three answers store nothing, and they do so
  // without raising an error.
  for (const char* text : {"Y GD", "Y X(ALPHA,B)", "Y IN"}) {
    SCOPED_TRACE(text);
    axis(text, 1);
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(word(y(), paw::kInUse), 0);
    EXPECT_EQ(word(y(), paw::kVariableCode), 0);
  }
  enter_table("TB T P");
  // "*" takes every column: for T and P that is bits 1 and 2, with bit 3 left clear.
  axis("Y TB *", 1);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(word(y(), paw::kVariableCode), 2111);
  EXPECT_EQ(word(y(), paw::kInUse), 1);
  const i64 bits = word(y(), dpaxis::kColumnBits);
  EXPECT_TRUE(testb(1, &bits));
  EXPECT_TRUE(testb(2, &bits));
  EXPECT_FALSE(testb(3, &bits));
}

TEST_F(DiagramAxis, ClassifierTriesSymbolsBeforeIntegrals) {
  AnswersFromLineOnly line_only;
  // Naming a table IN makes the answer ambiguous on purpose: voksda must return the symbol code
  // 2111, while pstprs returns 1101 for the same text.
  std::string line = fixed_width("IN T", 256);
  i64 pos = 0, code = 0;
  std::string name(8, ' ');
  pstifn(1, line, pos, code, name, diri(), rez(), p3());
  ASSERT_EQ(fel1.code, 0) << message();
  i64 kind = 0;
  voksda(kind, "IN", code, desc_.data(), rez(), iw(), diri(), p3());
  EXPECT_EQ(kind, dpkind::kSymbol);
  EXPECT_EQ(code, 2111);
  // The argument parser takes the integral first.
  pstprs("IN", code, desc_.data(), diri(), rez(), p3());
  EXPECT_EQ(code, 1101);
  // kind still holds the symbol result from the first call, so an unknown name has to reset it to
  // 0 as well as raise the error.
  voksda(kind, "FOO", code, desc_.data(), rez(), iw(), diri(), p3());
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(routine(), "VOKSDA");
  EXPECT_EQ(message(), "UNKNOWN AXIS VARIABLE");
  reserr();
}

}  // namespace
}  // namespace vn::testing
