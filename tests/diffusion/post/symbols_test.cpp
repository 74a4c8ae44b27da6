// The user's symbols on the one-region run: functions compiled from the
// line with their arguments parsed, tables of variables, the look-up by
// (abbreviated) name, the refusals that leave the list as it was, and the
// listing.
#include "diffusion/post/one_region_post_fixture.hpp"

namespace vn::testing {
namespace {

class Symbols : public OneRegionPost {
 protected:
  // ENTER_SYMBOL of kind 0 (function) or 1 (table) with the answers on
  // the line; the new code, 0 on failure.
  i64 enter(i64 kind, const std::string& text) {
    reserr();
    AnswersFromLineOnly line_only;
    std::string line = fixed_width(text, 256);
    i64 pos = 0, code = 0;
    std::string name(8, ' ');
    pstifn(kind, line, pos, code, name, diri(), rez(), p3());
    return code;
  }
  i64 head() { return diri()[symrec::kHeaderWord]; }
  i64 records() {
    i64 n = 0;
    for (i64 r = head(); r > 0; r = diri()[r + symrec::kNext]) ++n;
    return n;
  }
  std::string listing(const std::string& answer) {
    const std::size_t before = out().size();
    list_symbols(answer, diri());
    return out().substr(before);
  }
};

TEST_F(Symbols, FunctionKeepsItsExpressionAndParsedArguments) {
  EXPECT_EQ(enter(0, "F1=100*X(ALPHA,B);"), 2111) << message();
  const i64 r = iqrfnc("F1", diri());
  ASSERT_EQ(r, head());
  EXPECT_EQ(diri()[r + symrec::kCode], 2111);
  EXPECT_EQ(diri()[r + symrec::kArguments], 1);
  EXPECT_GT(diri()[r + symrec::kRoot], 0);
  EXPECT_EQ(diri()[r + symrec::kNested], 0);
  const i64 a = r + symrec::argument_code(1);
  EXPECT_EQ(diri()[a], 106);  // X of a component in a phase
  EXPECT_EQ(diri()[a + stvdesc::kPhase], alpha_);
  EXPECT_EQ(diri()[a + stvdesc::kComponent], b_);
  EXPECT_EQ(std::string(trim_blanks(loadc(256, diri().at(r + symrec::argument_text(1))))),
            "X(ALPHA,B)");
  // A function of it is nested and numbered on.
  EXPECT_EQ(enter(0, "G2=F1+1;"), 2112) << message();
  const i64 g = iqrfnc("G2", diri());
  EXPECT_EQ(diri()[g + symrec::kNested], 1);
  EXPECT_EQ(diri()[g + symrec::argument_code(1)], 2111);
  EXPECT_EQ(diri()[g + symrec::argument_code(1) + ppdesc::kSymbolRecord], r);

  std::string name(16, ' ');
  i64 record = 0;
  pstqfn(2112, name, record, diri());
  EXPECT_EQ(name, "G2");
  EXPECT_EQ(record, g);
  pstqfn(2110, name, record, diri());
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(message(), "NO SUCH FUNCTION");
  EXPECT_EQ(record, 0);
  reserr();

  const std::string text = listing("*");
  EXPECT_NE(text.find(" ** D E F I N E D   S Y M B O L S **"), std::string::npos) << text;
  EXPECT_NE(text.find("F1 = 100*X(ALPHA,B)"), std::string::npos) << text;
  EXPECT_NE(text.find("G2 = F1+1"), std::string::npos) << text;
  const std::string only = listing("G");
  EXPECT_EQ(only.find("F1 ="), std::string::npos) << only;
  EXPECT_NE(only.find("G2 ="), std::string::npos) << only;
}

TEST_F(Symbols, NamesAreLookedUpByTheirBeginning) {
  EXPECT_EQ(enter(0, "ABC=2*T;"), 2111) << message();
  EXPECT_EQ(enter(0, "A=3*T;"), 0);
  EXPECT_EQ(fel1.code, 1001);
  EXPECT_EQ(routine(), "PSTIFN");
  EXPECT_EQ(message(), "SYMBOL ALREADY DEFINED");
  EXPECT_EQ(records(), 1);
  reserr();
  // The other way round the longer name is new.
  EXPECT_EQ(enter(0, "X1=T;"), 2112) << message();
  EXPECT_EQ(enter(0, "X1LONG=P;"), 2113) << message();
  EXPECT_EQ(iqrfnc("AB", diri()), iqrfnc("ABC", diri()));
  EXPECT_EQ(iqrfnc("  X1", diri()), iqrfnc("X1", diri()));
  EXPECT_NE(iqrfnc("X1L", diri()), iqrfnc("X1", diri()));
  EXPECT_EQ(iqrfnc("ZZ", diri()), 0);
  EXPECT_EQ(iqrfnc("   ", diri()), 0);
}

TEST_F(Symbols, TablesKeepFifteenColumnsAndAreNoArguments) {
  std::string sixteen = "TB ";
  for (int k = 0; k < 16; ++k) sixteen += k % 2 == 0 ? "T " : "X(B) ";
  EXPECT_EQ(enter(1, sixteen), 2111) << message();
  const i64 t = iqrfnc("TB", diri());
  EXPECT_EQ(diri()[t + symrec::kArguments], 15);
  EXPECT_EQ(diri()[t + symrec::kRoot], -1);
  EXPECT_EQ(diri()[t + symrec::argument_code(2)], 102);
  EXPECT_EQ(enter(1, "T15 T,P,X(ALPHA,B),T,P,T,P,T,P,T,P,T,P,T,P"), 2112) << message();
  EXPECT_EQ(diri()[iqrfnc("T15", diri()) + symrec::kArguments], 15);

  EXPECT_EQ(enter(0, "F=2*TB;"), 0);
  EXPECT_EQ(fel1.code, 1002);
  EXPECT_EQ(message(), "TABLES NOT ALLOWED AS ARGUMENTS TO SYMBOLS");
  EXPECT_EQ(records(), 2);
  EXPECT_EQ(iqrfnc("F", diri()), 0);
  reserr();
  // The next symbol is numbered after the last kept one.
  EXPECT_EQ(enter(0, "F=2*T;"), 2113) << message();
  const std::string text = listing("TB");
  EXPECT_NE(text.find("TB = T, X(B), T"), std::string::npos) << text;
}

TEST_F(Symbols, FailedFirstSymbolLeavesTheListEmpty) {
  EXPECT_EQ(enter(0, "F9=2*NOSUCH;"), 0);
  EXPECT_EQ(fel1.code, 1002);
  EXPECT_EQ(routine(), "PSTIFN");
  EXPECT_EQ(message(), "NO SUCH VARIABLE/SYMBOL DEFINED");
  reserr();
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(diri()[head() + symrec::kCode], 0);
  EXPECT_NE(listing("*").find(" NO SYMBOLS DEFINED"), std::string::npos);
  EXPECT_EQ(enter(0, "F9=2*T;"), 2111) << message();
  EXPECT_EQ(enter(2, "F8=T;"), 0);
  EXPECT_EQ(message(), "NO SUCH ITYP");
  reserr();
}

}  // namespace
}  // namespace vn::testing
