// Parameter names: writing IDENT(PHASE,CONST:CONST;D) with and without the
// element reference part, reading names back, compact multipliers and the
// quote-aware pattern search.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "rez/phase_fixture.hpp"
#include "rez/data/data.hpp"

namespace vn::testing {
namespace {

// The error state as "code ROUTINE: message" (empty when clear).
std::string error_text() {
  if (fel1.code == 0) return "";
  return std::to_string(fel1.code) + " " + std::string(trim_blanks(fel2.name)) + ": " +
         std::string(trim_blanks(fel2.message));
}

// A name written by gscpn into a blank text of the given length; the text
// written up to the final position.
struct Written {
  std::string text;
  i64 pos = 1;
  std::string error;
};
Written write_name(std::string_view ident, std::string_view phase,
                   const std::vector<std::string>& names, const std::vector<i64>& subs,
                   const std::vector<std::string>& others, i64 degree, std::size_t length = 80) {
  reserr();
  Written out;
  out.text.assign(length, ' ');
  gscpn(out.text, out.pos, ident, phase, static_cast<i64>(names.size()), names.data(),
        static_cast<i64>(subs.size()), subs.data(), others.data(), degree);
  out.error = error_text();
  reserr();
  return out;
}

TEST(ParameterNames, WritesNames) {
  struct Case {
    std::string ident, phase;
    std::vector<std::string> names;
    std::vector<i64> subs;
    std::vector<std::string> others;
    i64 degree;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"L", "LIQUID", {"CR"}, {1}, {"FE"}, 2, "L(LIQUID,CR,FE;2)"},
      {"G", "FCC_A1", {"FE", "VA"}, {}, {}, 0, "G(FCC_A1,FE:VA;0)"},
      // Interacting constituents go behind the end member of their own
      // sublattice whatever their order in the arguments.
      {"L       ", "BCC                     ", {"FE  ", "VA"}, {2, 1}, {"C", "CR"}, 1,
       "L(BCC,FE,CR:VA,C;1)"},
      {"TC", "SIGMA", {"FE", "*", "CR"}, {}, {}, 0, "TC(SIGMA,FE:*:CR;0)"},
  };
  for (const Case& c : cases) {
    const Written out = write_name(c.ident, c.phase, c.names, c.subs, c.others, c.degree);
    EXPECT_EQ(out.error, "") << c.expected;
    EXPECT_EQ(out.text.substr(0, static_cast<std::size_t>(out.pos - 1)), c.expected);
    EXPECT_EQ(trim_blanks(out.text), c.expected);
  }
}

TEST(ParameterNames, WritingIntoAShortTextFails) {
  // "G(FCC_A1,FE:VA;0)" needs 17 characters. With 16 the constituents fit
  // but ";0)" does not; with 15 the last constituent does not fit.
  const Written no_degree = write_name("G", "FCC_A1", {"FE", "VA"}, {}, {}, 0, 16);
  EXPECT_EQ(no_degree.error, "1109 GSCPN: OVERFLOW IN STRING");
  EXPECT_EQ(no_degree.text, "G(FCC_A1,FE:VA  ");
  const Written no_room = write_name("G", "FCC_A1", {"FE", "VA"}, {}, {}, 0, 15);
  EXPECT_EQ(no_room.error, "1109 GSCKK: OVERFLOW IN STRING");
  EXPECT_EQ(no_room.text.size(), 15u);
  const Written exact = write_name("G", "FCC_A1", {"FE", "VA"}, {}, {}, 0, 17);
  EXPECT_EQ(exact.error, "");
  EXPECT_EQ(exact.text, "G(FCC_A1,FE:VA;0)");
  EXPECT_EQ(exact.pos, 18);
  // An interacting constituent is checked as well.
  const Written interaction = write_name("L", "LIQUID", {"CR"}, {1}, {"FE"}, 0, 14);
  EXPECT_EQ(interaction.error, "1109 GSCKK: OVERFLOW IN STRING");
  EXPECT_EQ(interaction.text.size(), 14u);
  EXPECT_EQ(interaction.text, "L(LIQUID,CR   ");
}

// The parts read by gsdpn.
struct Decoded {
  std::string ident = std::string(8, ' ');
  std::string phase = std::string(24, ' ');
  i64 n = 0;
  std::vector<std::string> names;
  i64 m = 0;
  std::vector<i64> subs;
  std::vector<std::string> others;
  i64 degree = -1;
  i64 pos = 1;
  std::string error;

  std::vector<std::string> end_member() const {
    std::vector<std::string> out;
    for (i64 i = 0; i < n; ++i) out.emplace_back(trim_blanks(names[static_cast<std::size_t>(i)]));
    return out;
  }
  // Interacting constituents as "sublattice:name".
  std::vector<std::string> interactions() const {
    std::vector<std::string> out;
    for (i64 j = 0; j < m; ++j) {
      out.push_back(std::to_string(subs[static_cast<std::size_t>(j)]) + ":" +
                    std::string(trim_blanks(others[static_cast<std::size_t>(j)])));
    }
    return out;
  }
};
Decoded decode(std::string_view text, i64 pos = 1) {
  reserr();
  Decoded d;
  d.pos = pos;
  gsdpn(text, d.pos, d.ident, d.phase, d.n, d.names, d.m, d.subs, d.others, d.degree);
  d.error = error_text();
  reserr();
  return d;
}

TEST(ParameterNames, ReadsNames) {
  struct Case {
    std::string text;
    std::string ident, phase;
    std::vector<std::string> end_member;
    std::vector<std::string> interactions;
    i64 degree;
    i64 end;  // position after the name
  };
  const std::vector<Case> cases = {
      {"G(FCC_A1,FE:VA;0)", "G", "FCC_A1", {"FE", "VA"}, {}, 0, 18},
      {"L(LIQUID,CR,FE;3)", "L", "LIQUID", {"CR"}, {"1:FE"}, 3, 18},
      {"L(BCC,FE,CR:VA,C;1)", "L", "BCC", {"FE", "VA"}, {"1:CR", "2:C"}, 1, 20},
      {"G(LIQUID,FE)", "G", "LIQUID", {"FE"}, {}, 0, 13},
      // Lower case: the identifier and phase are upper-cased, constituents
      // are kept as they stand; "-" in a phase name reads as "_".
      {"tc(fcc-l12,Fe:Va;0)", "TC", "FCC_L12", {"Fe", "Va"}, {}, 0, 20},
      {"G(A&B-C,FE)", "G", "A&B-C", {"FE"}, {}, 0, 12},
      // Balanced parentheses belong to the species name.
      {"G(GAS,FE(CO)5;0)", "G", "GAS", {"FE(CO)5"}, {}, 0, 17},
      {"G(GAS,FE(CO)5)", "G", "GAS", {"FE(CO)5"}, {}, 0, 15},
      // Blanks around separators and before the name; text after the name
      // is left alone.
      {"  L(LIQUID,CR , FE ;1 ) 298.15 -1000;", "L", "LIQUID", {"CR"}, {"1:FE"}, 1, 24},
      {"G(IONLIQ,CA+2:O-2 )", "G", "IONLIQ", {"CA+2", "O-2"}, {}, 0, 20},
      // A blank for the degree reads as 0.
      {"G(LIQUID,FE; )", "G", "LIQUID", {"FE"}, {}, 0, 15},
      // Without a comma the one name is the phase and its constituent.
      {"TC(bcc)", "TC", "BCC", {"BCC"}, {}, 0, 8},
      {"G(SIGMA,*:CR,FE:*;0)", "G", "SIGMA", {"*", "CR", "*"}, {"2:FE"}, 0, 21},
  };
  for (const Case& c : cases) {
    const Decoded d = decode(c.text);
    ASSERT_EQ(d.error, "") << c.text;
    EXPECT_EQ(d.ident, fixed_width(c.ident, 8)) << c.text;
    EXPECT_EQ(d.phase, fixed_width(c.phase, 24)) << c.text;
    EXPECT_EQ(d.end_member(), c.end_member) << c.text;
    EXPECT_EQ(d.interactions(), c.interactions) << c.text;
    EXPECT_EQ(d.degree, c.degree) << c.text;
    EXPECT_EQ(d.pos, c.end) << c.text;
  }
}

TEST(ParameterNames, ReadsFromAPositionAndKeepsLongNames) {
  // A name inside a database line, read from its position.
  const std::string line = "PARAMETER G(LIQUID,FE;0) 298.15 +1000; 6000 N !";
  Decoded d = decode(line, 11);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.pos, 25);
  EXPECT_EQ(line.substr(static_cast<std::size_t>(d.pos - 1), 7), " 298.15");

  // Names longer than 24 characters are not cut (so that they cannot be
  // taken for another species); short ones come back 24 wide.
  const std::string long_name(30, 'A');
  d = decode("G(LIQUID," + long_name + ":VA)");
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.names[0], long_name);
  EXPECT_EQ(d.names[1], fixed_width("VA", 24));

  // The caller's text lengths are kept; empty out-texts get 8 and 24.
  Decoded narrow;
  narrow.ident = std::string(2, ' ');
  narrow.phase.clear();
  i64 pos = 1;
  gsdpn("BMAGN(BCC_A2,FE:VA;0)", pos, narrow.ident, narrow.phase, narrow.n, narrow.names,
        narrow.m, narrow.subs, narrow.others, narrow.degree);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(narrow.ident, "BM");
  EXPECT_EQ(narrow.phase, fixed_width("BCC_A2", 24));
}

TEST(ParameterNames, ReadingErrors) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"    ", "1108 GSDPN: EMPTY STRING"},
      {"", "1108 GSDPN: EMPTY STRING"},
      {"G LIQUID,FE;0", "1107 GSDPN: MISSING ( IN PARAMETER NAME"},
      {"G(LIQUID,FE;)", "1106 GSDPN: NO DIGIT AFTER ;"},
      {"G(LIQUID,FE;X)", "1106 GSDPN: NO DIGIT AFTER ;"},
      {"G(LIQUID,FE;0", "1106 GSDPN: MISSING ) IN PARAMETER NAME"},
      {"G(LIQUID,FE;0 X)", "1106 GSDPN: MISSING ) IN PARAMETER NAME"},
      {"G(LIQUID,FE;10)", "1106 GSDPN: MISSING ) IN PARAMETER NAME"},
      {"G(LIQUID,FE", "1106 GSDPN: MISSING ) IN PARAMETER NAME"},
      {"G(LIQUID,FE;", "1106 GSDPN: MISSING ) IN PARAMETER NAME"},
      {"G(LIQUID,FE X)", "1106 GSDPN: MISSING ) IN PARAMETER NAME"},
      {"G(   ", "1108 GSDKK: EMPTY STRING"},
      {"G(LIQUID,,FE)", "1105 GSDKK: SPECIES NAME MISSING IN COMPONENT ARRAY"},
      {"G(LIQUID,FE:)", "1105 GSDKK: SPECIES NAME MISSING IN COMPONENT ARRAY"},
      {"G(LIQUID,FE, )", "1105 GSDKK: SPECIES NAME MISSING IN COMPONENT ARRAY"},
      {"G(LIQUID,FE,   ", "1105 GSDKK: SPECIES NAME MISSING IN COMPONENT ARRAY"},
      {"G(LIQUID", "1105 GSDKK: SPECIES NAME MISSING IN COMPONENT ARRAY"},
      {"(LIQUID,FE)", "1102 GSCID: IDENTIFIER MUST START WITH A LETTER"},
      {"G*(LIQUID,FE)", "1101 GSCID: ILLEGAL CHARACTER IN IDENTIFIER"},
      {"G(LIQ UID,FE)", "1101 GSCID: ILLEGAL CHARACTER IN IDENTIFIER"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.text).error, c.error) << c.text;
}

TEST(ParameterNames, WrittenNamesReadBack) {
  const Written out = write_name("L", "BCC_A2", {"FE", "VA"}, {1, 2, 1}, {"CR", "C", "NI"}, 2);
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(trim_blanks(out.text), "L(BCC_A2,FE,CR,NI:VA,C;2)");
  const Decoded d = decode(out.text);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.end_member(), (std::vector<std::string>{"FE", "VA"}));
  EXPECT_EQ(d.interactions(), (std::vector<std::string>{"1:CR", "1:NI", "2:C"}));
  EXPECT_EQ(d.degree, 2);
  EXPECT_EQ(d.pos, out.pos);
}

// gzmpl into a blank text from position 1: the text up to the final
// position, and that position.
struct Multiplier {
  std::string written;
  i64 pos = 1;
  std::string error;
};
Multiplier multiplier(double x, i64 width = 10, std::size_t length = 30, i64 start = 1) {
  reserr();
  Multiplier out;
  std::string text(length, '#');
  out.pos = start;
  gzmpl(text, out.pos, width, x);
  out.error = error_text();
  reserr();
  EXPECT_EQ(text.size(), length);
  if (out.pos > start) {
    out.written = text.substr(static_cast<std::size_t>(start - 1),
                              static_cast<std::size_t>(out.pos - start));
  }
  return out;
}

TEST(ParameterNames, Multipliers) {
  struct Case {
    double x;
    std::string written;
  };
  const std::vector<Case> cases = {
      {1.0, ""},         {1.0 + 1e-12, ""}, {3.0, " 3 "},     {2.0, " 2 "},
      {22.0, " 22 "},    {8.0, " 8 "},      {1000.0, " 1000 "}, {0.25, "0.25 "},
      {0.5, "0.5 "},     {12.5, "12.5 "},   {2.125, "2.125 "}, {0.001, "0.001 "},
      {-3.0, "-3 "},
      // Rounding noise just below a whole number still gives the number.
      {9.999999999999998, " 10 "}, {2.9999999999999996, " 3 "},
  };
  for (const Case& c : cases) {
    const Multiplier m = multiplier(c.x);
    EXPECT_EQ(m.error, "") << c.x;
    EXPECT_EQ(m.written, c.written) << c.x;
  }
}

TEST(ParameterNames, MultiplierErrors) {
  // More digits than the field: 1e12 has k = 12 > 10.
  Multiplier m = multiplier(1e12);
  EXPECT_EQ(m.error, "1104 GZMPL: TOO SMALL FORMAT");
  EXPECT_EQ(m.pos, 1);
  m = multiplier(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(m.error, "1104 GZMPL: TOO SMALL FORMAT");
  m = multiplier(std::numeric_limits<double>::infinity());
  EXPECT_EQ(m.error, "1104 GZMPL: TOO SMALL FORMAT");
  // Too little room left in the text: nothing is written past its end.
  m = multiplier(22.0, 10, 4, 3);
  EXPECT_EQ(m.error, "1109 GZMPL: OVERFLOW IN STRING");
  EXPECT_EQ(m.pos, 3);
  m = multiplier(0.125, 10, 5, 2);
  EXPECT_EQ(m.error, "1109 GZMPL: OVERFLOW IN STRING");
  // Just enough room: the digits fit, the blanks behind them are cut.
  m = multiplier(22.0, 10, 4, 2);
  EXPECT_EQ(m.error, "");
  EXPECT_EQ(m.pos, 6);
}

TEST(ParameterNames, PatternOutsideQuotes) {
  struct Case {
    std::string text, pattern;
    i64 expected;
  };
  const std::vector<Case> cases = {
      {"A'B'B", "B", 5},        {"'A'B", "B", 4},      {"ABC", "X", 0},
      {"ABC", "BC", 2},         {"'B'", "B", 0},       {"B'A", "B", 1},
      {"'A'B'C'D", "D", 8},     {"'A'B'C'D", "C", 0},  {"X'Y;'Z;", ";", 7},
      {"'A;B';'C'", ";", 6},
  };
  for (const Case& c : cases) {
    reserr();
    EXPECT_EQ(jndex(c.text, c.pattern), c.expected) << c.text << " / " << c.pattern;
    EXPECT_EQ(error_text(), "") << c.text;
  }
  reserr();
  EXPECT_EQ(jndex("A'B", "B"), 0);
  EXPECT_EQ(error_text(), "1103 JNDEX: ODD NUMBERS OF QUOTES");
  reserr();
}

// Names with their element reference part, on a workspace with phases.
class ReferenceNames : public PhaseTest {
 protected:
  void SetUp() override {
    PhaseTest::SetUp();
    ions();
    reference("FE", "BCC_A2");
    reference("CR", "BCC_A2");
    reference("C", "GRAPHITE");
    reference("O", "GAS");
  }
  void reference(std::string_view element_name, std::string_view phase) {
    i64 index = 0;
    i64 rec = 0;
    ixnamx(fixed_width(element_name, 2), rezh::kElementTable, index, rec, w);
    ASSERT_EQ(code(), 0);
    storc(24, w.at(rec + 3), fixed_width(phase, 24));
  }
  // gscrn into a blank text; the text written and the error.
  Written full_name(std::string_view ident, std::string_view phase,
                    const std::vector<std::string>& names, const std::vector<i64>& subs = {},
                    const std::vector<std::string>& others = {}, i64 degree = 0,
                    std::size_t length = 200) {
    reserr();
    Written out;
    out.text.assign(length, ' ');
    gscrn(out.text, out.pos, ident, phase, static_cast<i64>(names.size()), names.data(),
          static_cast<i64>(subs.size()), subs.data(), others.data(), degree, w);
    out.error = error_text();
    reserr();
    EXPECT_EQ(out.text.size(), length);
    return out;
  }
  std::string written(const Written& out) {
    return out.text.substr(0, static_cast<std::size_t>(out.pos - 1));
  }
};

TEST_F(ReferenceNames, EndMembersOfSublatticePhases) {
  phase("SIGMA", "", {8, 4, 18}, "FE CR ; CR FE ; CR FE");
  phase("FCC_A1", "", {1, 1}, "CR FE ; C VA");
  phase("CEMENTITE", "", {3, 1}, "FE ; C");
  phase("HALF", "", {0.5, 1}, "FE ; VA");
  struct Case {
    std::string phase;
    std::vector<std::string> names;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"SIGMA", {"FE", "CR", "CR"}, "G(SIGMA,FE:CR:CR;0)- 8 G(BCC_A2,FE;0)- 22 G(BCC_A2,CR;0)"},
      {"SIGMA", {"CR", "FE", "FE"}, "G(SIGMA,CR:FE:FE;0)- 8 G(BCC_A2,CR;0)- 22 G(BCC_A2,FE;0)"},
      {"SIGMA", {"FE", "FE", "FE"}, "G(SIGMA,FE:FE:FE;0)- 30 G(BCC_A2,FE;0)"},
      // A multiplier of 1 is not written; the vacancy has no reference.
      {"FCC_A1", {"FE", "VA"}, "G(FCC_A1,FE:VA;0)-G(BCC_A2,FE;0)"},
      {"FCC_A1", {"CR", "C"}, "G(FCC_A1,CR:C;0)-G(BCC_A2,CR;0)-G(GRAPHITE,C;0)"},
      {"CEMENTITE", {"FE", "C"}, "G(CEMENTITE,FE:C;0)- 3 G(BCC_A2,FE;0)-G(GRAPHITE,C;0)"},
      {"HALF", {"FE", "VA"}, "G(HALF,FE:VA;0)-0.5 G(BCC_A2,FE;0)"},
      // Abbreviated phase names are found; the name keeps what was given.
      {"CEM", {"FE", "C"}, "G(CEM,FE:C;0)- 3 G(BCC_A2,FE;0)-G(GRAPHITE,C;0)"},
  };
  for (const Case& c : cases) {
    const Written out = full_name("G", c.phase, c.names);
    EXPECT_EQ(out.error, "") << c.expected;
    EXPECT_EQ(written(out), c.expected);
    EXPECT_EQ(trim_blanks(out.text), c.expected);
  }
}

TEST_F(ReferenceNames, OnlyEndMemberGParametersGetAReference) {
  phase("SIGMA", "", {8, 4, 18}, "FE CR ; CR FE ; CR FE");
  EXPECT_EQ(written(full_name("G", "SIGMA", {"FE", "CR", "CR"}, {1}, {"CR"})),
            "G(SIGMA,FE,CR:CR:CR;0)");
  EXPECT_EQ(written(full_name("L", "SIGMA", {"FE", "CR", "CR"}, {1}, {"CR"}, 1)),
            "L(SIGMA,FE,CR:CR:CR;1)");
  EXPECT_EQ(written(full_name("G", "SIGMA", {"*", "CR", "CR"})), "G(SIGMA,*:CR:CR;0)");
  EXPECT_EQ(written(full_name("TC", "SIGMA", {"FE", "CR", "CR"})), "TC(SIGMA,FE:CR:CR;0)");
  EXPECT_EQ(written(full_name("GD", "SIGMA", {"FE", "CR", "CR"})), "GD(SIGMA,FE:CR:CR;0)");
}

TEST_F(ReferenceNames, IonicLiquidSitesFollowTheCharges) {
  ASSERT_EQ(enter("IONLIQ", "Y", {1, 1}), 0);
  constituents("IONLIQ", "CA+2 NA+1 ; O-2 VA O ; N N");
  ASSERT_EQ(code(), 0) << message();
  reference("CA", "FCC_A1");
  reference("NA", "BCC_A2");
  struct Case {
    std::vector<std::string> names;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"CA+2", "O-2"}, "G(IONLIQ,CA+2:O-2;0)- 2 G(FCC_A1,CA;0)- 2 G(GAS,O;0)"},
      {{"NA+1", "O-2"}, "G(IONLIQ,NA+1:O-2;0)- 2 G(BCC_A2,NA;0)-G(GAS,O;0)"},
      // With the vacancy the cation sublattice has one site.
      {{"CA+2", "VA"}, "G(IONLIQ,CA+2:VA;0)-G(FCC_A1,CA;0)"},
      // A neutral constituent stands alone.
      {{"CA+2", "O"}, "G(IONLIQ,CA+2:O;0)-G(GAS,O;0)"},
      {{"O"}, "G(IONLIQ,O;0)-G(GAS,O;0)"},
  };
  for (const Case& c : cases) {
    const Written out = full_name("G", "IONLIQ", c.names);
    EXPECT_EQ(out.error, "") << c.expected;
    EXPECT_EQ(written(out), c.expected);
  }
  // A charged constituent alone is no parameter of the ionic liquid; the
  // name itself has been written.
  const Written bad = full_name("G", "IONLIQ", {"CA+2"});
  EXPECT_EQ(bad.error, "1155 GSCRN: IONIC LIQUID PARAMETER ERROR");
  EXPECT_EQ(trim_blanks(bad.text), "G(IONLIQ,CA+2;0)");
}

// The road of a database parameter: its name is decoded, then stored on
// its end member, interaction and property records.
TEST_F(ReferenceNames, DecodedNamesAreStored) {
  element("A");
  element("B");
  phase("P", "", {1}, "A B C");
  auto store = [&](std::string_view text) {
    Decoded d = decode(text);
    EXPECT_EQ(d.error, "") << text;
    i64 result = 0;
    double values[2] = {0.0, 0.0};
    gsphpd(2, result, values, d.ident, d.phase, d.n, d.names, d.m, d.subs, d.others, d.degree,
           w);
    const std::string error = error_text();
    reserr();
    return error.empty() ? std::to_string(result > 0) : error;
  };
  EXPECT_EQ(store("G(P,A;0)"), "1");
  EXPECT_EQ(store("L(P,A,B;1)"), "1");
  // Two interacting constituents on one sublattice allow degrees up to 2.
  EXPECT_EQ(store("L(P,A,B,C;2)"), "1");
  EXPECT_EQ(store("L(P,A,B,C;3)"), "1243 GSPHP1: ILLEGAL COMPOSITION DEPENDENCE");
}

TEST_F(ReferenceNames, FailuresOfTheLookUpsAndOfTheText) {
  phase("SIGMA", "", {8, 4, 18}, "FE CR ; CR FE ; CR FE");
  Written out = full_name("G", "NOSUCH", {"FE"});
  EXPECT_EQ(out.error.substr(0, 10), "1115 GZPHA");
  out = full_name("G", "SIGMA", {"FE", "XX", "CR"});
  EXPECT_NE(out.error, "");
  // The reference part does not fit: the error comes from the writer of
  // the reference term and nothing is written past the text.
  const std::string full = "G(SIGMA,FE:CR:CR;0)- 8 G(BCC_A2,FE;0)- 22 G(BCC_A2,CR;0)";
  for (std::size_t length : {full.size() - 1, std::size_t{21}, std::size_t{30}}) {
    out = full_name("G", "SIGMA", {"FE", "CR", "CR"}, {}, {}, 0, length);
    EXPECT_EQ(out.error.substr(0, 10), length == 21 ? "1109 GZMPL" : "1109 GSCPN") << length;
  }
  out = full_name("G", "SIGMA", {"FE", "CR", "CR"}, {}, {}, 0, full.size());
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.text, full);
}

}  // namespace
}  // namespace vn::testing
