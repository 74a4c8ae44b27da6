// State-variable expressions: terms, factors, the common code, the
// refused variables and the errors of the reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

class Expressions : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    fe_c_cr_va();
  }
  struct Read {
    i64 nterms = 0;
    i64 code = 0;
    std::vector<i64> indices = std::vector<i64>(4 * kMaxConditionTerms, 0);
    std::vector<double> factors = std::vector<double>(kMaxConditionTerms, 0.0);
  };
  Read read(std::string text, bool any = false) {
    Read r;
    if (any) {
      qbdsvx(text, r.nterms, r.code, r.indices.data(), r.factors.data(), z, w);
    } else {
      qbdsv(text, r.nterms, r.code, r.indices.data(), r.factors.data(), z, w);
    }
    r.factors.resize(static_cast<std::size_t>(r.nterms));
    return r;
  }
  i64 code_of(const std::string& variable) {
    i64 c = 0;
    i64 indices[4] = {};
    parse(variable, c, indices);
    return c;
  }
};

TEST_F(Expressions, TermsFactorsAndErrors) {
  struct Case {
    const char* text;
    std::vector<double> factors;  // of the terms stored
    const char* variable;         // whose code all terms have
    i64 error;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"X(FE)", {1.0}, "X(FE)", 0, ""},
      {"-X(FE)", {-1.0}, "X(FE)", 0, ""},
      {"+X(FE)", {1.0}, "X(FE)", 0, ""},
      {"2*X(FE)", {2.0}, "X(FE)", 0, ""},
      {"2X(FE)", {2.0}, "X(FE)", 0, ""},
      {"0.5*X(LIQUID,FE)", {0.5}, "X(LIQUID,FE)", 0, ""},
      {"X(LIQUID,CR)-X(FCC,CR)", {1.0, -1.0}, "X(LIQUID,CR)", 0, ""},
      {"X(LIQUID,CR) - X(FCC,CR)", {1.0, -1.0}, "X(LIQUID,CR)", 0, ""},
      {"-2*N(CR)+3N(FE)", {-2.0, 3.0}, "N(CR)", 0, ""},
      {"X(FE)=0.1", {1.0}, "X(FE)", 0, ""},
      {"X(FE )", {1.0}, "X(FE)", 0, ""},
      {"ACR(C)", {1.0}, "ACR(C)", 0, ""},
      {"X(FE)+W(CR)", {1.0}, "X(FE)", 1, "ONE TYPE OF STATE VARIABLE ONLY!"},
      {"X(FE) X(CR)", {1.0}, "X(FE)", 1, "MISSING + OR - BETWEEN TERMS OR = LAST"},
      {"T>1000", {1.0}, "T", 1, "MISSING + OR - BETWEEN TERMS OR = LAST"},
      {"T 1000", {1.0}, "T", 1, "MISSING + OR - BETWEEN TERMS OR = LAST"},
      {"DGM(FCC)", {}, "", 1, "ILLEGAL STATE VARIABLE"},
      {"2 *X(FE)", {}, "", 1659, "SYNTAX ERROR IN VARIABLE SPECIFICATION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Read r = read(c.text);
    EXPECT_EQ(code(), c.error) << message();
    if (c.error != 0) {
      EXPECT_EQ(message(), c.message);
      if (c.error == 1) {
        EXPECT_EQ(trim_blanks(fel2.name), "");
      }
      reserr();
    }
    EXPECT_EQ(r.factors, c.factors);
    if (!c.factors.empty()) {
      EXPECT_EQ(r.code, code_of(c.variable));
    }
  }
  // Two terms of one variable differ in their index words only.
  const Read two = read("X(LIQUID,CR)-X(FCC,CR)");
  EXPECT_EQ(two.indices[0], index_of("LIQUID"));
  EXPECT_EQ(two.indices[4], index_of("FCC"));
  EXPECT_EQ(two.indices[2], two.indices[6]);
  // The refused variable is read by the other entry.
  const Read dgm = read("DGM(FCC)", true);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(dgm.nterms, 1);
  EXPECT_TRUE(qbbvas(dgm.code, nullptr));
  EXPECT_FALSE(qbbvas(code_of("ACR(C)"), nullptr));
  EXPECT_TRUE(qbbvas(-20000, nullptr));  // not in the name table
}

TEST_F(Expressions, TheTermsAreBoundedByTheArrays) {
  std::string text = "X(FE)";
  for (i64 k = 1; k < kMaxConditionTerms; ++k) text += "+X(FE)";
  EXPECT_EQ(read(text).nterms, kMaxConditionTerms);
  EXPECT_EQ(code(), 0) << message();
  const Read r = read(text + "-X(CR)");
  EXPECT_EQ(code(), 1);
  EXPECT_EQ(message(), "TOO MANY TERMS IN STATE VARIABLE EXPRESSION");
  EXPECT_EQ(r.nterms, kMaxConditionTerms);
  reserr();
}

TEST_F(Expressions, AnExhaustedTextAsksForFactorAndVariable) {
  UnitInput typed(5, "-2\nX(CR)+X(FE)\n");
  // The typed lines go into the text, which holds 80 characters.
  const Read r = read(std::string(80, ' '));
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NE(output().find("Factor: "), std::string::npos) << output();
  EXPECT_NE(output().find("State variable: "), std::string::npos) << output();
  // The asked variable is the whole answer: nothing of it is read again.
  EXPECT_EQ(r.factors, std::vector<double>{-2.0});
  EXPECT_EQ(r.code, code_of("X(CR)"));
}

// A text of variables without indices is read again as the first time:
// the same terms and factors, the index words of its terms only, no error
// left behind; a failing text fails again.
TEST_F(Expressions, AnIndexFreeTextReadAgainGivesTheSameTerms) {
  struct Case {
    const char* text;
    std::vector<double> factors;
    const char* variable;
    i64 error;
  };
  for (const Case& c : {Case{"T", {1.0}, "T", 0}, Case{"2*T+3*T", {2.0, 3.0}, "T", 0},
                        Case{"-P=1E5", {-1.0}, "P", 0}, Case{"T>1000", {1.0}, "T", 1}}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::string(c.text) + " round " + std::to_string(round));
      std::string text = c.text;
      i64 nterms = 0;
      i64 code_read = 0;
      std::vector<i64> indices(4 * kMaxConditionTerms, 5);
      std::vector<double> factors(kMaxConditionTerms, 9.0);
      qbdsv(text, nterms, code_read, indices.data(), factors.data(), z, w);
      EXPECT_EQ(code(), c.error) << message();
      reserr();
      const auto n = static_cast<std::size_t>(nterms);
      EXPECT_EQ(std::vector<double>(factors.begin(), factors.begin() + n), c.factors);
      EXPECT_EQ(factors[n], 9.0);
      EXPECT_EQ(code_read, code_of(c.variable));
      for (std::size_t k = 0; k < indices.size(); ++k) {
        EXPECT_EQ(indices[k], k < 4 * n ? 0 : 5) << k;
      }
    }
  }
}

// A text of component variables read again takes the components its names
// give then, as a first reading of the text does: here with components
// defined by species, FE's and CR's elements swapped, and then with no
// definitions left.
TEST_F(Expressions, ComponentTermsReadAgainLookTheirComponentsUp) {
  const auto index_in = [this](void (*lookup)(std::string_view, i64&, Ws), const char* name) {
    i64 index = 0;
    lookup(name, index, w);
    EXPECT_EQ(code(), 0) << message();
    return index;
  };
  const i64 fe = index_in(gsela, "FE");
  const i64 cr = index_in(gsela, "CR");
  const auto indices_of = [this](const char* text) {
    const Read r = read(text);
    EXPECT_EQ(code(), 0) << text << ": " << message();
    EXPECT_EQ(r.factors, (std::vector<double>{1.0, -2.0})) << text;
    EXPECT_EQ(r.code, code_of("N(FE)")) << text;
    return std::vector<i64>(r.indices.begin(), r.indices.begin() + 8);
  };
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(indices_of("N(FE)-2*N(CR)"), (std::vector<i64>{fe, 0, 0, 0, cr, 0, 0, 0}));
    EXPECT_EQ(read("X(*)").indices[0], kAnyIndex);
  }
  // Components by species, with the elements of FE and CR swapped.
  z[r3h::kSpeciesStoichiometry] = 1;
  i64 fe_definition = r3h::kComponentDefinitions;
  qfirec(fe_definition, cdw::kSpecies, index_in(gsspa, "FE"), z);
  i64 cr_definition = r3h::kComponentDefinitions;
  qfirec(cr_definition, cdw::kSpecies, index_in(gsspa, "CR"), z);
  ASSERT_NE(fe_definition, 0);
  ASSERT_NE(cr_definition, 0);
  std::swap(z[fe_definition + cdw::kElement], z[cr_definition + cdw::kElement]);
  for (const char* text : {"N(FE)-2*N(CR)", "1*N(FE)-2*N(CR)"}) {
    EXPECT_EQ(indices_of(text), (std::vector<i64>{cr, 0, 0, 0, fe, 0, 0, 0}));
  }
  // No definitions: no such component, the kept text as a new one.
  const i64 definitions = z[r3h::kComponentDefinitions];
  z[r3h::kComponentDefinitions] = 0;
  for (const char* text : {"N(FE)-2*N(CR)", "1.0*N(FE)-2*N(CR)"}) {
    SCOPED_TRACE(text);
    read(text);
    EXPECT_EQ(code(), 1622);
    EXPECT_EQ(message(), "NO SUCH COMPONENT: FE");
    reserr();
  }
  z[r3h::kComponentDefinitions] = definitions;
}

TEST_F(Expressions, OneVariableAtAPosition) {
  struct Case {
    const char* text;
    i64 from;
    const char* variable;
    i64 after;  // the first character not read
  };
  for (const Case& c : {Case{"  X(FE )+X(CR)", 1, "X(FE)", 9}, Case{"T=1000", 1, "T", 2},
                        Case{"1*MU(C)-", 3, "MU(C)", 8}, Case{"x(liquid,c)", 0, "X(LIQUID,C)", 12}}) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    i64 pos = c.from;
    i64 code_read = 0;
    i64 indices[4] = {};
    qbidsv(text, pos, code_read, indices, z, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(code_read, code_of(c.variable));
    EXPECT_EQ(pos, c.after);
  }
}

}  // namespace
}  // namespace vn::testing
