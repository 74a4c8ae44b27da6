// The post-processor's own variables, its integral quantities and the
// parser of any variable, on the one-region run (ALPHA (A,B)1, region
// ALPHA#1): codes and descriptor words as tables of cases, then the
// refusals with their codes and routines.
#include "diffusion/post/one_region_post_fixture.hpp"

namespace vn::testing {
namespace {

// Runs single texts through three parsers of the post-processor and checks the code, the
// descriptor words and, on refusal, the error number, routine and message. The helpers own,
// integral and any wrap pstdpr, vokprs and pstprs; each resets the pending error first, so fel1
// afterwards tells only of that call. They share desc_, which holds the words of the latest parse,
// so word() must be read before the next one.
class PostVariables : public OneRegionPost {
 protected:
  i64 own(const std::string& text) {
    reserr();
    // pstdpr rewrites its text in place, so it gets a padded local copy and the caller's string
    // stays as typed.
    std::string t = fixed_width(text, 256);
    // No case expects a 7, so a word that the parser fails to write shows up as a mismatch instead
    // of passing as a leftover zero.
    desc_.fill(7);
    // Zero is a real answer here (not an own variable), so the start value must differ from it.
    i64 code = -1;
    pstdpr(t, code, desc_.data(), rez(), p3(), diri());
    return code;
  }
  i64 integral(const std::string& text) {
    reserr();
    desc_.fill(7);
    i64 code = 0;
    vokprs(text, 1, code, desc_.data(), rez(), p3());
    return code;
  }
  i64 any(const std::string& text) {
    reserr();
    desc_.fill(7);
    i64 code = 0;
    pstprs(text, code, desc_.data(), diri(), rez(), p3());
    return code;
  }
  i64 word(i64 k) const { return desc_[static_cast<std::size_t>(k)]; }
  i64 region() { return 1; }  // ALPHA#1 is the first entry of the table

  Descriptor desc_{};
};

// Stand-ins for values known only at run time.
constexpr i64 kAlpha = -901, kB = -902;

// One expected descriptor word: its index and its value. Words that a case does not list are not
// checked.
struct Words {
  i64 word, value;
};

// The code alone does not settle the variable: GD and LD both give 1002 and differ in word 5. An
// omitted phase and a wild card also differ: UF(B) leaves -99 in word 1, UF(*,*) leaves -100.
TEST_F(PostVariables, OwnVariablesGiveTheirCodesAndWords) {
  const struct {
    const char* text;
    i64 code;
    std::vector<Words> words;
  } cases[] = {
      {"TIME", 1001, {}},
      {"TI", 1001, {}},
      {"T", 0, {}},
      {"TEMP", 0, {}},
      {"GD", 1002, {{5, 1}}},
      {"LD", 1002, {{5, 0}}},
      {"LD(ALPHA)", 1002, {{5, -1}}},
      {"UF(B)", 1007, {{1, -99}, {3, kB}}},
      {"UF(*,*)", 1007, {{1, -100}, {3, -100}}},
      {"UF(ALPHA,B)", 1007, {{1, kAlpha}, {2, 1}, {3, kB}}},
      {"VOI(ALPHA,U)", 1005, {{4, 1005}, {5, 1}}},
      {"VOI(ALPHA, U)", 1005, {{4, -1005}}},
      {"POI(ALPHA#1,upper)", 1003, {{4, 1003}}},
      {"LS(*)", 1009, {{5, -100}}},
      {"LT(ALPHA)", 1006, {{1, kAlpha}, {2, 1}}},
      {"JV(ALPHA,B)", 1004, {{1, kAlpha}, {3, kB}, {4, 1}}},
      {"JL(B)", 1004, {{1, 0}, {3, kB}, {4, 2}, {5, 0}}},
      {"JV(ALPHA)", 1004, {{1, kAlpha}, {3, 0}, {4, 1}}},
      {"PX(ALPHA/ALPHA,B)", 1010, {{3, kB}, {8, kAlpha}, {9, 1}, {10, kAlpha}, {11, 1}}},
      {"pu(alpha/alpha,b)", 1012, {{3, kB}}},
      // Not a post-processor variable: left to the next parser.
      {"X(ALPHA,B)", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(own(c.text), c.code);
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(word(stvdesc::kUnit), 0);
    for (const Words& w : c.words) {
      // Only -901 and -902 are swapped for the looked-up indices; other negatives such as -1 or
      // -100 are compared as they stand. So {3, kB} asks that word 3 equal b_.
      const i64 expected = w.value == kAlpha ? alpha_ : w.value == kB ? b_ : w.value;
      EXPECT_EQ(word(w.word), expected) << "word " << w.word;
    }
  }
  // The text comes back upper-cased from its first non-blank.
  std::string t = fixed_width("  uf(b)", 20);
  // Called directly because own() keeps the rewritten text to itself.
  i64 code = 0;
  pstdpr(t, code, desc_.data(), rez(), p3(), diri());
  EXPECT_EQ(std::string(trim_blanks(t)), "UF(B)");
}

// The wild-card case still returns 1008 although error 103 is set, so a non-zero code is no proof
// of success; fel1 has to be checked as well.
TEST_F(PostVariables, DiffusionCoefficientsGoThroughTheKineticParser) {
  EXPECT_EQ(own("DC(ALPHA,B,B,A)"), 1008);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(word(1), alpha_);
  EXPECT_EQ(own("DC(*,B,B,A)"), 1008);
  EXPECT_EQ(fel1.code, 103);
  EXPECT_EQ(message(), "WILD CARDS NOT ALLOWED");
}

// The routine is compared too, because flux variables are refused under the name FLXPRS with
// numbers of their own: an unknown phase is 105 in LT(GAMMA) but 1005 in JV(GAMMA,B).
TEST_F(PostVariables, MalformedOwnVariablesAreRefused) {
  const struct {
    const char* text;
    i64 error;
    const char* routine;
    const char* message;
  } cases[] = {
      {"TEMPERATURE", 101, "PSTDPR", "BAD OR MISSING ARGUMENT TO SYMBOL"},
      {"VOI(ALPHA)", 101, "PSTDPR", "BAD OR MISSING ARGUMENT TO SYMBOL"},
      {"UF", 101, "PSTDPR", "BAD OR MISSING ARGUMENT TO SYMBOL"},
      {"VOI(*,U)", 103, "PSTDPR", "WILD CARDS NOT ALLOWED"},
      {"LS(GAMMA)", 104, "PSTDPR", "BAD ARGUMENT: NO SUCH REGION NAME"},
      {"LT(GAMMA)", 105, "PSTDPR", "BAD ARGUMENT: NO SUCH PHASE NAME"},
      {"UF(C)", 106, "PSTDPR", "BAD ARGUMENT: NO SUCH SPECIE NAME"},
      {"PX(ALPHA,B)", 101, "PSTDPR", "BAD OR MISSING ARGUMENT TO SYMBOL"},
      {"PX(ALPHA/ALPHA,C)", 106, "PSTDPR", "BAD ARGUMENT: NO SUCH COMPONENT NAME"},
      {"KP(ABC)", 107, "PSTDPR", "BAD ARGUMENT: NO SUCH VALUE"},
      {"J(ALPHA)", 1007, "FLXPRS", "NO SUCH FLUX VARIABLE"},
      {"JV(*)", 1003, "FLXPRS", "WILD CARDS NOT ALLOWED"},
      {"JV(GAMMA,B)", 1005, "FLXPRS", "BAD ARGUMENT: NO SUCH PHASE NAME"},
      {"JV(C)", 1101, "FLXPRS", "PHASE AND COMPONENT NAME CONFLICT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    own(c.text);
    EXPECT_EQ(fel1.code, c.error) << message();
    EXPECT_EQ(routine(), c.routine);
    EXPECT_EQ(message(), c.message);
  }
  // fel1 outlives the fixture object, so the last expected refusal is cleared here.
  reserr();
}

// In these cases the tens digit of the code follows the restriction: 0 none, 1 region, 2 region
// and phase, 3 region and component, 4 all three, 5 phase, 6 phase and component, 7 component.
// INW(ALPHA#1,ALPHA,B) is thus 1100 + 40 + 3 = 1143, and INN(B) is 1100 + 70 + 2 = 1172.
TEST_F(PostVariables, IntegralQuantitiesCarryTheirRestrictionOnce) {
  EXPECT_EQ(pvari.names[0], "IN  ");
  EXPECT_EQ(pvari.names[39], "IAU ");
  EXPECT_EQ(pvari.codes[39], 1805);
  const struct {
    const char* text;
    i64 code;
    std::vector<Words> words;
  } cases[] = {
      {"IN", 1101, {{12, 0}}},
      {"INN(B)", 1172, {{3, kB}, {1, 0}, {5, 0}}},
      {"IW(B)", 1271, {{3, kB}}},
      {"IV(ALPHA#1)", 1311, {{5, 1}, {1, 0}, {3, 0}}},
      // ALPHA abbreviates the region and is the whole name of the phase.
      {"IN(ALPHA)", 1151, {{1, kAlpha}, {5, 0}}},
      {"IN(2,ALPHA#1,ALPHA)", 1121, {{12, 2}, {5, 1}, {1, kAlpha}, {3, 0}}},
      {"IN(ALPHA#1,B)", 1131, {{5, 1}, {3, kB}, {1, 0}}},
      {"IN(ALPHA,B)", 1161, {{1, kAlpha}, {3, kB}, {5, 0}}},
      {"INW(ALPHA#1,ALPHA,B)", 1143, {{5, 1}, {1, kAlpha}, {3, kB}}},
      {"IGV", 1704, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(integral(c.text), c.code) << message();
    EXPECT_EQ(fel1.code, 0) << message();
    for (const Words& w : c.words) {
      const i64 expected = w.value == kAlpha ? alpha_ : w.value == kB ? b_ : w.value;
      EXPECT_EQ(word(w.word), expected) << "word " << w.word;
    }
  }
}

// Four arguments that are all known names still give 1004, while five give 1001, the error for the
// count.
TEST_F(PostVariables, MalformedIntegralQuantitiesAreRefused) {
  const struct {
    const char* text;
    i64 error;
    const char* message;
  } cases[] = {
      {"(B)", 1000, "SYNTAX ERROR IN VARIABLE SPECIFICATION"},
      {"IN(B", 1002, "SYNTAX ERROR IN VARIABLE SPECIFICATION"},
      {"INW(A,B,C,D,E)", 1001, "TOO MANY INDICIES IN VARIABLE SPECIFICATION"},
      {"IX(B)", 1003, "NO SUCH VARIABLE"},
      // Energies take no component restriction.
      {"IGN(ALPHA,B)", 1004, "SYNTAX ERROR IN VARIABLE SPECIFICATION"},
      {"IGN(B)", 1004, "SYNTAX ERROR IN VARIABLE SPECIFICATION"},
      {"IN(ALPHA#1,ALPHA,B,A)", 1004, "SYNTAX ERROR IN VARIABLE SPECIFICATION"},
      {"IN(GAMMA)", 1005, "REGION AND/OR PHASE AND/OR COMPONENT NAME CONFLICT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    integral(c.text);
    EXPECT_EQ(fel1.code, c.error) << message();
    EXPECT_EQ(routine(), "VOKPRS");
    EXPECT_EQ(message(), c.message);
  }
  reserr();
}

// X(*) shows the hand-over: pstdpr answers 0 for an X variable, and pstprs goes on to the state
// variable code 102. INN(B) must end with fel1 at 0, so no refusal from a parser that did not know
// the name may stay pending.
TEST_F(PostVariables, AnyVariableTriesEachParserInTurn) {
  EXPECT_EQ(any("TIME"), 1001);
  EXPECT_EQ(any("MUR(B)"), 9) << message();
  EXPECT_EQ(word(6), -1);
  EXPECT_EQ(word(3), b_);
  EXPECT_EQ(any("X(*)"), 102);
  EXPECT_EQ(word(3), -100);
  EXPECT_EQ(any("INN(B)"), 1172);
  EXPECT_EQ(fel1.code, 0) << message();
  any("NOSUCH");
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(routine(), "PSTPRS");
  EXPECT_EQ(message(), "UNDEFINED SYMBOL/VARIABLE NAME");
  // A blank text has its own error, 1001, distinct from the 1000 of a name that no parser knows.
  any("   ");
  EXPECT_EQ(fel1.code, 1001);
  EXPECT_EQ(message(), "EMPTY LINE TO PARSE");
  reserr();
}

}  // namespace
}  // namespace vn::testing
