// ENTER_SYMBOL, AMEND_SYMBOL and the workspace comment of ADD_COMMENT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rez/console/rez_console_fixture.hpp"

namespace vn::testing {
namespace {

class Symbols : public RezConsoleTest {
 protected:
  i64 symbol(std::string_view name) {
    i64 index = 0;
    i64 rec = 0;
    ixnamx(fixed_width(name, 8), rezh::kSymbolTable, index, rec, w);
    if (error_pending()) {
      reserr();
      return 0;
    }
    return rec;
  }
  // The value at 1000 K of the function in reference word ref.
  double value_of(i64 ref) {
    i64 expr = w[ref];
    const double tp[2] = {1000.0, 1.0e5};
    storr(rezh::kLowTDefault, w, loadr(rezh::kLowTDefault, w));
    double out[6] = {};
    gsrsel(expr, w);
    gzefun(expr, -1, 0, tp, out, w);
    return out[0];
  }
  std::string console(const std::string& lines) {
    const std::size_t before = output().size();
    monitor(lines + "BACK\n");
    return output().substr(before);
  }
  std::string comment() {
    const i64 rec = w[rezh::kCommentRecord];
    if (rec <= 0) return "<none>";
    return std::string(trim_blanks(loadc(8 * (w[rec] - 1), w.at(rec + 1))));
  }
};

TEST_F(Symbols, ANameUsedBeforeItsDefinitionReadsAFunction) {
  line("ENTER_SYMBOL FUNCTION OUTER 298.15 2*LATER; 6000 N", true);
  ASSERT_EQ(code(), 0) << message();
  const i64 later = symbol("LATER");
  ASSERT_GT(later, 0);
  EXPECT_TRUE(testb(6, w.at(later + 2)));
  // Asked as a variable, the name still reads a function and no value.
  const std::string out = console("ENTER_SYMBOL VARIABLE LATER 298.15 3*T; 6000 N\n");
  EXPECT_EQ(out.find("VALUE"), std::string::npos) << out;
  EXPECT_FALSE(testb(6, w.at(later + 2)));
  EXPECT_FALSE(testb(2, w.at(later + 2)));
  EXPECT_DOUBLE_EQ(value_of(later + 3), 3000.0);
  EXPECT_DOUBLE_EQ(value_of(symbol("OUTER") + 3), 6000.0);
  // Now defined: a second entry is refused.
  line("ENTER_SYMBOL FUNCTION LATER 298.15 1; 6000 N", true);
  EXPECT_EQ(code(), 1205);
  EXPECT_EQ(message(), "SYMBOL ALREADY ENTERED");
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GESMON");
}

TEST_F(Symbols, TypesAndTheGhostPhaseLine) {
  std::string ghost = "ENTER_SYMBOL FUNCTION GHOSTFUN 298.15 0.0; 6000.0 N,,,,!";
  i64 pos = 0;
  gscmnd2(ghost, pos, w, Ws());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(testb(3, w.at(symbol("GHOSTFUN") + 2)));
  line("ENTER_SYMBOL VARIABLE XVAL 2.5", true);
  EXPECT_DOUBLE_EQ(loadr(symbol("XVAL") + 4, w), 2.5);
  line("ENTER_SYMBOL CONSTANT XX", true);
  EXPECT_EQ(code(), 1333);
  reserr();
  line("AMEND_SYMBOL XVAL 4", true);
  EXPECT_DOUBLE_EQ(loadr(symbol("XVAL") + 4, w), 4.0);
  // R is a constant: no type that could be amended.
  line("AMEND_SYMBOL R 1", true);
  EXPECT_EQ(code(), 1207);
}

TEST_F(Symbols, ParameterSymbolTakesOverTheExpression) {
  line("ENTER_ELEMENT FE", true);
  line("ENTER_PHASE LIQUID L 1 FE ; N N", true);
  line("ENTER_PARAMETER G(LIQUID,FE;0) 298.15 -1000-2*T; 6000 N", true);
  ASSERT_EQ(code(), 0) << message();
  std::string identifier = "G";
  std::string phase = "LIQUID";
  i64 n = 1;
  std::vector<std::string> names = {"FE"};
  std::vector<i64> sublattices;
  std::vector<std::string> interacting;
  double values[2] = {1.0, 1.0};
  i64 word = 0;
  gsphp1(0, word, values, identifier, phase, n, names, 0, sublattices, interacting, 0, w);
  ASSERT_GT(word, 0);
  // Parameters are kept as G/R.
  const double before = value_of(word);
  EXPECT_NEAR(before, -3000.0 / 8.31451, 1e-9);
  line("ENTER_SYMBOL PARAMETER GFELIQ G(LIQUID,FE;0)", true);
  ASSERT_EQ(code(), 0) << message();
  const i64 sym = symbol("GFELIQ");
  ASSERT_GT(sym, 0);
  // The symbol holds the former expression with the factor R; the
  // parameter's word now names the symbol and keeps its value.
  EXPECT_NEAR(value_of(sym + 3) * loadr(sym + 4, w), -3000.0, 1e-9);
  EXPECT_NE(w[word], w[sym + 3]);
  EXPECT_NEAR(value_of(word), before, 1e-9);
  // A parameter that does not exist: an error and no symbol.
  line("ENTER_SYMBOL PARAMETER GMISS L(LIQUID,FE,FE;0)", true);
  EXPECT_NE(code(), 0);
  reserr();
  EXPECT_EQ(symbol("GMISS"), 0);
}

TEST_F(Symbols, CommentIsReplacedExtendedOrRemoved) {
  console("ADD_COMMENT\nAssessed by hand\nsecond\n\n");
  EXPECT_EQ(comment(), "Assessed by hand'second'");
  console("ADD_COMMENT\nY\nthird\n\n");
  EXPECT_EQ(comment(), "Assessed by hand'second'third'");
  // Too long a line is dropped with the message; the text stays.
  const std::string out = console("ADD_COMMENT\nY\n" + std::string(70, 'x') + "\n" +
                                  std::string(7, 'z') + "\n" + std::string(70, 'y') + "\n" +
                                  std::string(70, 'y') + "\n" + std::string(70, 'y') + "\n" +
                                  std::string(70, 'y') + "\n" + std::string(70, 'y') + "\n" +
                                  std::string(70, 'y') + "\n\n");
  EXPECT_NE(out.find("Text exceed maximum 500 characters"), std::string::npos) << out;
  EXPECT_LE(comment().size(), 500u);
  EXPECT_EQ(comment().substr(0, 30), "Assessed by hand'second'third'");
  // "N" and an immediate end removes the comment.
  console("ADD_COMMENT\nN\n\n");
  EXPECT_EQ(comment(), "<none>");
  // A short text is kept too.
  console("ADD_COMMENT\nabcde\n\n");
  EXPECT_EQ(comment(), "abcde'");
}

TEST_F(Symbols, LongStoredCommentIsCutToTheBuffer) {
  i64 rec = 0;
  const i64 words = 1 + 700 / 8;
  wtake(rec, words, w);
  w[rec] = words;
  storc(8 * (words - 1), w.at(rec + 1), std::string(8 * (words - 1), 'q'));
  w[rezh::kCommentRecord] = rec;
  console("ADD_COMMENT\nY\nmore text\n\n");
  EXPECT_EQ(code(), 0);
  // Nothing could be added to the full buffer: the record is as it was.
  EXPECT_EQ(w[rezh::kCommentRecord], rec);
}

}  // namespace
}  // namespace vn::testing
