// Functions of a branch on the Cu-Ni system (elements CU, NI; phases
// LIQUID#1, FCC_A1#1): how texts parse, how many values they stand for,
// the "HL" symbols of derivatives and ROVA-3 functions, and the refusals.
#include <gtest/gtest.h>

#include "ips/scheme_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

// Function texts are added to one branch over x(NI) and T, and the tests read back the record that
// init_function2 appends, the symbol lines sent to qbensy and the messages. Set-up makes that
// branch and insists on number 1. A text goes through parsing, then counting of its values, and
// for derivatives and ROVA-3 functions also through entering one HL symbol per value. The symbol
// counter sits in the root, so tests set it there to fix the names they expect.
class SchemeFunctions : public CuNiScheme {
 protected:
  void SetUp() override {
    CuNiScheme::SetUp();
    ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0) << fresh();
    number_ = branch();
    ASSERT_EQ(number_, 1);
    fresh();
  }

  // Adds a function; the error flag.
  i64 add(const std::string& text, i64 with_derivatives = kFalse) {
    i64 err = 0;
    init_function2(rez(), rova3(), with_derivatives, text, number_, err);
    return err;
  }

  // Needs at least one function on the branch. The reference goes stale when another function is
  // added, because the vector may move its elements.
  const ips::FunctionDescription& last() { return branch_record(number_).functions.back(); }

  i64 number_ = 0;
};

TEST_F(SchemeFunctions, TextsParseIntoQuantitiesMarksAndCounts) {
  struct Case {
    const char* text;
    const char* stored;  // part 1's text after parsing
    i64 n_values;
    bool by_phase, specific_phase, by_element, specific_element;
    i64 phase_position;  // in the root's phase list, 0 for none or "*"
    i64 element_position;
    bool non_negative;
  };
  // A star multiplies the count by the length of its list, so X(*,*) has 2 phases times 2 elements
  // = 4 values. Short names are matched to the full ones: FCC finds FCC_A1 at position 2. Where an
  // argument is not resolved, as in X(FOO) or NP(FCC_A1#2), the whole text is stored, the marks
  // stay false and the count is 1.
  const Case cases[] = {
      {"mur(*)", "MUR", 2, false, false, true, false, 0, 0, false},
      {"  X(*,*)", "X", 4, true, false, true, false, 0, 0, false},
      {"X(NI)", "X", 1, false, false, true, true, 0, 2, false},
      {"X(FOO)", "X(FOO)", 1, false, false, false, false, 0, 0, false},
      {"X(FOO,BAR)", "X(FOO,BAR)", 1, false, false, false, false, 0, 0, false},
      {"X(FCC,CU)", "X", 1, true, true, true, true, 2, 1, false},
      {"NPM(*)", "NPM", 2, true, false, false, false, 0, 0, false},
      {"NP(LIQ#1)", "NP", 1, true, true, false, false, 1, 0, false},
      {"NP(FCC_A1#2)", "NP(FCC_A1#2)", 1, false, false, false, false, 0, 0, false},
      {"VPV(*)", "VPV", 2, true, false, false, false, 0, 0, true},
      {"LOGM(LIQUID,CU)", "LOGM", 1, true, true, true, true, 1, 1, false},
      {"QF(FCC_A1)", "QF", 1, true, true, false, false, 2, 0, false},
      {"D1G(LIQUID,CU)", "D1G(LIQUID,CU)", 1, false, false, false, false, 0, 0, false},
      {"MFM(FCC_A1,NI)", "MFM", 1, true, true, true, true, 2, 2, false},
      {"T", "T", 1, false, false, false, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(add(c.text), 0);
    // A name that is no phase of the data model: its error is reported,
    // then cleared.
    const std::string lines = fresh();
    if (std::string_view(c.text) == "X(FOO,BAR)") {
      // Just the start of the message is compared, enough to show that an error was reported.
      EXPECT_EQ(lines.substr(0, 12), " *** ERROR  ");
    } else {
      EXPECT_EQ(lines, "");
    }
    const ips::FunctionDescription& f = last();
    EXPECT_EQ(f.original_function_string, ips::stripped(c.text));
    EXPECT_EQ(f.function_string[0], c.stored);
    EXPECT_EQ(f.n_values, c.n_values);
    EXPECT_EQ(f.by_phase[0], c.by_phase);
    EXPECT_EQ(f.by_specific_phase[0], c.specific_phase);
    EXPECT_EQ(f.by_element[0], c.by_element);
    EXPECT_EQ(f.by_specific_element[0], c.specific_element);
    EXPECT_EQ(f.specific_phase_index[0], c.phase_position);
    EXPECT_EQ(f.specific_element_index[0], c.element_position);
    EXPECT_EQ(f.non_negative, c.non_negative);
    // 0 means that no symbol was entered for the function; the empty list of symbol lines after
    // the loop confirms it.
    EXPECT_EQ(f.first_symbol, 0);
  }
  EXPECT_TRUE(qbensy_lines().empty());
  EXPECT_FALSE(error_pending());
  const ips::Branch& b = branch_record(number_);
  EXPECT_EQ(b.nr_of_functions, static_cast<i64>(std::size(cases)));
  EXPECT_EQ(b.value_buffers.size(), std::size(cases));
  EXPECT_EQ(b.value_buffers[1].values.size(), 4u);
  // Room for derivatives is made even though none were asked for: 4 values times 2 axes times 2
  // gives 16.
  EXPECT_EQ(b.value_buffers[1].derivatives.size(), 4u * 2 * 2);
}

TEST_F(SchemeFunctions, DerivativesEnterOneSymbolPerValueLastArgumentFastest) {
  // Names continue from the counter, so the next symbol is HL41.
  ips::ipsroot().symbol_counter = 40;
  ASSERT_EQ(add("MUR(*).T"), 0) << fresh();
  EXPECT_EQ(last().first_symbol, 41);
  EXPECT_EQ(qbensy_lines(), (std::vector<std::string>{"FUNCTION HL41=MUR(CU).T;!",
                                                      "FUNCTION HL42=MUR(NI).T;!"}));
  qbensy_lines().clear();
  ASSERT_EQ(add("N(*,*).N(*)"), 0) << fresh();
  // 2 phases times 2 elements times 2 derivative variables give 8 values. N(FCC_A1#1,CU).N(NI) has
  // offset 1 * 4 + 0 * 2 + 1 = 5, hence HL48.
  EXPECT_EQ(last().n_values, 8);
  EXPECT_EQ(last().first_symbol, 43);
  EXPECT_EQ(qbensy_lines(), (std::vector<std::string>{
                                "FUNCTION HL43=N(LIQUID#1,CU).N(CU);!",
                                "FUNCTION HL44=N(LIQUID#1,CU).N(NI);!",
                                "FUNCTION HL45=N(LIQUID#1,NI).N(CU);!",
                                "FUNCTION HL46=N(LIQUID#1,NI).N(NI);!",
                                "FUNCTION HL47=N(FCC_A1#1,CU).N(CU);!",
                                "FUNCTION HL48=N(FCC_A1#1,CU).N(NI);!",
                                "FUNCTION HL49=N(FCC_A1#1,NI).N(CU);!",
                                "FUNCTION HL50=N(FCC_A1#1,NI).N(NI);!",
                            }));
  EXPECT_EQ(ips::ipsroot().symbol_counter, 50);
  qbensy_lines().clear();
  // The leading FUN marks a ROVA-3 function. It is dropped from the symbol line, and the rest is
  // passed on as written, without a #1 added to the phase.
  ASSERT_EQ(add("FUN GM(LIQUID)"), 0) << fresh();
  EXPECT_TRUE(last().is_zuvo_function);
  EXPECT_EQ(qbensy_lines(), std::vector<std::string>{"FUNCTION HL51=GM(LIQUID);!"});
  EXPECT_FALSE(error_pending());
  // The symbols exist in the ROVA-3 workspace.
  for (const char* name : {"HL41", "HL50", "HL51"}) EXPECT_NE(iqcons(name, rova3()), 0) << name;

  // Symbol names count by eight characters: numbers past six digits are
  // refused instead of colliding with earlier ones.
  ips::ipsroot().symbol_counter = 999'998;
  qbensy_lines().clear();
  EXPECT_EQ(add("MUR(*).T"), 1);
  EXPECT_EQ(fresh(), " ERROR. TOO MANY INTERPOLATION SCHEME SYMBOLS\n");
  EXPECT_TRUE(qbensy_lines().empty());
  EXPECT_EQ(ips::ipsroot().symbol_counter, 999'998);
}

TEST_F(SchemeFunctions, ValuesPerGridPointCountDerivativesAlongTheAxes) {
  // Two axes: x(NI) and T.
  ASSERT_EQ(add("MUR(*)", kTrue), 0);
  EXPECT_FALSE(last().non_negative);
  // 2 values plus 2 values times 2 axes times 2 make 10 numbers per grid point.
  EXPECT_EQ(branch_record(number_).nr_of_values, 2 + 2 * 2 * 2);
  ASSERT_EQ(add("VPV(*)"), 0);
  EXPECT_TRUE(last().non_negative);
  ASSERT_EQ(add("VPV(*)", kTrue), 0);
  // VPV loses its mark once derivatives are stored with it, since a derivative may be negative
  // where the quantity itself is not.
  EXPECT_FALSE(last().non_negative);
  EXPECT_EQ(branch_record(number_).nr_of_values, 10 + 2 + (2 + 2 * 2 * 2));
  i64 counts[3] = {-1, -1, -1};
  query_nr_of_function_values_per_branch(counts);
  // The sum over the three functions is 10 + 2 + 10 = 22, found in the first entry because the
  // scheme has a single branch.
  EXPECT_EQ(counts[0], 22);
}

TEST_F(SchemeFunctions, RefusedTexts) {
  const std::string parse = " ERROR PARSING FUNCTION\n";
  const std::string refused = " ERROR, QUANTITY NOT IMPLEMENTED FOR INTERPOLATION SCHEME\n";
  struct Case {
    const char* text;
    std::string lines;
  };
  // The expected lines include the repeats, so a change in how often the parse error is reported
  // on its way out shows up here too.
  const Case cases[] = {
      {"X(A,B,C,D)", " WRONG NUMBER OF ARGUMENTS\n" + parse},
      {"T(CU)", " WRONG NUMBER OF ARGUMENTS\n" + parse},
      {"X(*,FOO)", " ERROR. NON-ELEMENT ARGUMENT IN COMBINATION WITH * ARGUMENT\n" + parse},
      {"X(CU", parse + parse},
      {"X(CU,)", parse + parse},
      {"(CU)", parse + parse},
      {"CPM", refused + parse + parse},
      {"M(CU)", refused + parse + parse},
      {"ZZZ(CU)", parse + parse + parse},
      {"", " EMPTY FUNCTION\n" + parse},
      {"F", " EMPTY FUNCTION\n" + parse},
      {"FUNCTION", " EMPTY FUNCTION\n" + parse},
  };
  i64 functions = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(add(c.text), 1);
    EXPECT_EQ(fresh(), c.lines);
    // The half-filled record stays, the values per point are not counted.
    EXPECT_EQ(branch_record(number_).nr_of_functions, ++functions);
    EXPECT_EQ(branch_record(number_).nr_of_values, 0);
  }
  EXPECT_TRUE(qbensy_lines().empty());
  EXPECT_FALSE(error_pending());

  i64 err = 0;
  init_function(rez(), rova3(), "T", 9, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR. WRONG BRANCH NUMBER.\n");
  // Starting the scheme anew leaves it with no branch, which gives a different message from the
  // wrong number 9 used while a branch existed.
  clear_top(rez(), rova3(), err);
  ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0);
  err = 0;
  init_function(rez(), rova3(), "T", 1, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR. NO BRANCH CREATED.\n");
}

TEST_F(SchemeFunctions, IndicesOfValuesAreSymbolsOrStateVariables) {
  ASSERT_EQ(add("MUR(*).T"), 0);
  // Copies, not references: the next add() may move the records, and get_function_indices then
  // fills these copies and leaves the branch's own functions as they are.
  ips::FunctionDescription derivative = last();
  ASSERT_EQ(add("X(LIQUID,*)"), 0);
  ips::FunctionDescription plain = last();
  i64 err = 0;
  get_function_indices(derivative, rez(), rova3(), err);
  get_function_indices(plain, rez(), rova3(), err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(derivative.symbol_index.size(), 2u);
  // Values of a derivative are reached through their symbols, here HL1 and HL2 because the counter
  // started at 0. The plain quantity has 0 in these places and is described by variable codes
  // instead.
  EXPECT_EQ(derivative.symbol_index[0], iqcons("HL1", rova3()));
  EXPECT_EQ(derivative.symbol_index[1], iqcons("HL2", rova3()));
  ASSERT_EQ(plain.variable_code.size(), 2u);
  EXPECT_EQ(plain.symbol_index, (std::vector<i64>{0, 0}));
  // X(LIQUID#1,CU) and X(LIQUID#1,NI): one state variable, the component
  // index words differ.
  EXPECT_NE(plain.variable_code[0], 0);
  EXPECT_EQ(plain.variable_code[0], plain.variable_code[1]);
  // Five index words belong to one value, so words 0 to 4 describe CU and those from 5 on describe
  // NI.
  EXPECT_NE(std::vector<i64>(plain.variable_indices.begin(), plain.variable_indices.begin() + 5),
            std::vector<i64>(plain.variable_indices.begin() + 5, plain.variable_indices.end()));
}

}  // namespace
}  // namespace vn::testing
