// Parameter names read whole or part by part, the parameter commands and
// the choice of property types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rez/console/rez_console_fixture.hpp"

namespace vn::testing {
namespace {

// Keeps the results of gsinpn as members, so that a test calls read() and then inspects what was
// decoded. The phases entered in SetUp offer one sublattice (LIQUID) and two (FCC_A1).
class ParameterNames : public RezConsoleTest {
 protected:
  void SetUp() override {
    RezConsoleTest::SetUp();
    line("ENTER_ELEMENT CU NI VA", true);
    line("ENTER_PHASE LIQUID L 1 CU NI ; N N", true);
    line("ENTER_PHASE FCC_A1 A 2 1 1 CU NI ; VA CU ; N N", true);
    ASSERT_EQ(code(), 0);
  }
  // Reads a name from the text; questions beyond it take the typed lines.
  i64 read(std::string text, const std::string& typed_lines = "") {
    // A prompt reads its line into the command line's text.
    text.resize(200, ' ');
    // The position alone is reset here; the other members go into a further read() with the values
    // left by the one before.
    pos = 0;
    typed(typed_lines, [&] {
      gsinpn(text, pos, identifier, phase, n, names, m, sublattices, interacting, degree, w);
    });
    return code();
  }
  // The identifier and the phase name are blank-filled texts of 8 and 24 characters, which is why
  // the tests trim them before comparing.
  std::string identifier = std::string(8, ' ');
  std::string phase = std::string(24, ' ');
  i64 n = 0;
  std::vector<std::string> names;
  i64 m = 0;
  std::vector<i64> sublattices;
  std::vector<std::string> interacting;
  i64 degree = 0;
  i64 pos = 0;
};

// Counted from 1, the ")" is character 22, behind two blanks and "L(FCC_A1,CU,NI:VA;1". CU and VA
// are the constituents of the two sublattices, hence n = 2, and NI is the one interacting
// constituent, in sublattice 1.
TEST_F(ParameterNames, WholeNameLeavesThePositionOnItsClosingParenthesis) {
  EXPECT_EQ(read("  L(FCC_A1,CU,NI:VA;1) 298.15 -8000; 6000 N"), 0);
  EXPECT_EQ(pos, 22);
  EXPECT_EQ(trim_blanks(identifier), "L");
  EXPECT_EQ(trim_blanks(phase), "FCC_A1");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(trim_blanks(interacting[0]), "NI");
  EXPECT_EQ(sublattices[0], 1);
  EXPECT_EQ(degree, 1);
}

// "GLIQ" has no parenthesis, so the typed lines answer in turn: identifier, phase, CU and its
// partner NI, NONE to end the interactions of sublattice 1, VA, an empty line to end those of
// sublattice 2, and degree 2.
TEST_F(ParameterNames, NameWithoutParenthesisIsAskedPartByPart) {
  // Two sublattices: CU with NI in the first, VA alone in the second.
  EXPECT_EQ(read("GLIQ", "L\nFCC_A1\nCU\nNI\nNONE\nVA\n\n2\n"), 0);
  const std::string shown = output();
  EXPECT_NE(shown.find("*** ERROR, PLEASE RE-ENTER EACH PART SEPARATELY"), std::string::npos);
  EXPECT_NE(shown.find("CONSTITUENT IN SUBLATTICE  1"), std::string::npos);
  EXPECT_NE(shown.find("INTERACTING CONSTITUENT IN SUBLATTICE  2:"), std::string::npos);
  EXPECT_NE(shown.find("DEGREE"), std::string::npos);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(trim_blanks(names[0]), "CU");
  EXPECT_EQ(trim_blanks(names[1]), "VA");
  EXPECT_EQ(m, 1);
  EXPECT_EQ(sublattices[0], 1);
  EXPECT_EQ(degree, 2);
}

// The empty line after CU ends the interactions, and with none given the degree stays 0 unasked.
// In the second read the whole name typed at the identifier question supplies all the parts, so no
// further line is needed.
TEST_F(ParameterNames, EndMemberIsNotAskedForADegreeAndAWholeIdentifierDecodes) {
  EXPECT_EQ(read("G", "G\nLIQUID\nCU\n\n"), 0);
  EXPECT_EQ(output().find("DEGREE"), std::string::npos);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(degree, 0);
  EXPECT_EQ(read("G", "L(LIQUID,CU,NI;3)\n"), 0);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(degree, 3);
}

// Repeating NI is enough to reach the limit, as each answer counts even when the constituent is
// the same.
TEST_F(ParameterNames, ElevenInteractingConstituentsAreRefused) {
  EXPECT_EQ(read("X", "L\nLIQUID\nCU\nNI\nNI\nNI\nNI\nNI\nNI\nNI\nNI\nNI\nNI\nNI\n\n"), 1000);
  EXPECT_EQ(message(), "TOO MANY INTERACTING CONSTITUENTS");
}

TEST_F(ParameterNames, DegreeTenIsTooLarge) {
  typed("L\nLIQUID\nCU\nNI\n\n10\n", [&] {
    std::string text = fixed_width("X", 200);
    i64 p = 0;
    i64 mode = 2;
    gssapm(text, p, mode, " ", w);
  });
  EXPECT_EQ(message(), "TOO LARGE DEGREE");
}

TEST_F(ParameterNames, IonicLiquidCationInteractionNeedsAnIonOrVacancyAmongTheAnions) {
  ions();
  line("ENTER_PHASE IONIC_LIQ Y CA+2 NA+1 ; O-2 VA O ; N N", true);
  ASSERT_EQ(code(), 0);
  struct Case {
    const char* name;
    i64 code;
  };
  // Two cations interact in the first three cases: the neutral O alone on the second sublattice is
  // refused, while VA or O-2 there is accepted. The last case has a single cation, so its
  // interaction between O and VA is allowed.
  const Case cases[] = {
      {"L(IONIC_LIQ,CA+2,NA+1:O;0)", 1545},
      {"L(IONIC_LIQ,CA+2,NA+1:VA;0)", 0},
      {"L(IONIC_LIQ,CA+2,NA+1:O-2;0)", 0},
      {"L(IONIC_LIQ,CA+2:O,VA;0)", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.name), c.code) << c.name;
    if (c.code != 0) {
      EXPECT_EQ(message(), "ILLEGAL PARAMETER");
    }
    reserr();
  }
}

TEST_F(ParameterNames, ListingOfAParameterNeverEnteredCreatesNothing) {
  const std::string shown = line("LIST_PARAMETER G(LIQUID,NI;0)");
  EXPECT_EQ(code(), 0);
  EXPECT_NE(shown.find(" =  0"), std::string::npos) << shown;
  // Listing records no origin; entering or amending by hand does.
  std::string origin;
  gstdbg(origin, w);
  EXPECT_EQ(origin, "UNKNOWN");
  // Amending is enough to record an origin, even though no ENTER_PARAMETER has been given yet.
  line("AMEND_PARAMETER G(LIQUID,NI;0)");
  EXPECT_EQ(code(), 0);
  origin.clear();
  gstdbg(origin, w);
  i64 year = 0;
  i64 month = 0;
  i64 day = 0;
  sysdat(year, month, day);
  char date[16];
  // Month and day are padded with zeros, as in 2001.02.03, to match the recorded text character by
  // character.
  std::snprintf(date, sizeof date, "%04d.%02d.%02d", static_cast<int>(year),
                static_cast<int>(month), static_cast<int>(day));
  EXPECT_EQ(origin, std::string("User data ") + date);
  // A recorded database keeps its name.
  gstdbn("PURE", w);
  // Entering by hand would record "User data" with the date if no database name were set.
  line("ENTER_PARAMETER G(LIQUID,CU;0) 298.15 -1000; 6000 N", true);
  origin.clear();
  gstdbg(origin, w);
  EXPECT_EQ(origin, "PURE");
}

// An ionic liquid whose anion-sublattice constituent is neutral lists the
// parameter as one of that constituent and its interactions.
TEST_F(ParameterNames, IonicLiquidNeutralParameterIsListedInOneSublatticeForm) {
  ions();
  line("ENTER_PHASE IONIC_LIQ Y CA+2 ; O-2 VA O ; N N", true);
  line("ENTER_PARAMETER G(IONIC_LIQ,CA+2:O;0) 298.15 -500; 6000 N", true);
  EXPECT_EQ(code(), 0);
  const std::string shown = line("LIST_PARAMETER G(IONIC_LIQ,CA+2:O;0)");
  // O is neutral, so the cation CA+2 and its sublattice drop out of the listed name, although the
  // parameter is entered and asked for in the two-sublattice form.
  EXPECT_NE(shown.find("G(IONIC_LIQ,O;0)"), std::string::npos) << shown;
  EXPECT_NE(shown.find("= -500"), std::string::npos) << shown;
}

TEST_F(ParameterNames, PropertyTypes) {
  struct Case {
    const char* typed;
    std::vector<i64> codes;
    const char* shown;
  };
  // ALL is reported as zero selected codes, not as a full list. A repeated G is stored once, so "G
  // G TC" gives 15 and 6. "?" prints the alternatives and asks again, and an unknown name is
  // reported and skipped while the BM behind it is still taken. An empty line ends the choice.
  const Case cases[] = {
      {"ALL\n", {}, ""},
      {"G G TC\n\n", {15, 6}, ""},
      {"?\nVS\n\n", {14}, "The valid alternatives are:"},
      {"NOPE BM\n\n", {8}, "NOPE is not a valid property type"},
  };
  for (const Case& c : cases) {
    const std::size_t before = output().size();
    std::vector<i64> codes(33, -1);
    i64 selected = -1;
    typed(c.typed, [&] { choose_parameter_property_types(selected, 33, codes.data()); });
    EXPECT_EQ(selected, static_cast<i64>(c.codes.size())) << c.typed;
    EXPECT_EQ(std::vector<i64>(codes.begin(), codes.begin() + selected), c.codes) << c.typed;
    EXPECT_EQ(code(), 0);
    EXPECT_NE(output().substr(before).find(c.shown), std::string::npos) << c.typed;
  }
  EXPECT_NE(output().find("THETAF5"), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
