// Names of kinetic variables: the grammar, the registry of parsed
// variables in the REZ workspace and the names written back, on the
// mobility database of mobility_fixture.hpp.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "database/diffusion_records.hpp"
#include "database/mobility_parameters.hpp"
#include "diffusion/data/kinetic_variable_names.hpp"
#include "diffusion/mobility_fixture.hpp"
#include "rez/data/workspace_files.hpp"

namespace vn::testing {
namespace {

using Words = std::array<i64, kinvar::kArgumentCount>;

class KineticNames : public MobilityTest {
 protected:
  // The code of the name parsed from position 1; the position after it.
  i64 find(const std::string& name, i64* after = nullptr) {
    i64 pos = 1;
    i64 code = 0;
    i64 indices[4] = {0, 0, 0, 0};
    qexfnd(name, pos, code, indices, rova3(), w);
    if (after != nullptr) *after = pos;
    return code;
  }
  Words words(i64 code) {
    Words a{};
    const i64 entry = kinetic_variable_entry(code, w);
    EXPECT_GT(entry, 0) << code;
    if (entry > 0) {
      for (i64 i = 0; i < kinvar::kArgumentCount; ++i) a[i] = w[entry + kinvar::kArguments + i];
    }
    return a;
  }
  std::string name_of(i64 code) {
    std::string text(60, ' ');
    i64 pos = 1;
    qexvaw(text, pos, code, nullptr, rova3(), w);
    return text.substr(0, static_cast<std::size_t>(pos - 1));
  }
  i64 el(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
};

TEST_F(KineticNames, NamesGiveTheirArgumentWordsAndAreWrittenBack) {
  const i64 fcc = ph("FCC_A1");
  const i64 bcc = ph("BCC_A2");
  const i64 two = ph("TWO");
  const i64 a = sp("A");
  const i64 b = sp("B");
  struct Case {
    std::string name;
    Words words;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"DC(FCC_A1,A,A,B)", {fcc, 1, a, a, b, 1}, "DC(FCC_A1,A,A,B)"},
      {"LOGDC(FCC_A1,A,B,B)", {fcc, 1, a, b, b, 2}, "LOGDC(FCC_A1,A,B,B)"},
      {"DI(FCC_A1,B,A,A)", {fcc, 1, b, a, a, 5}, "DI(FCC_A1,B,A,A)"},
      {"LOGDI(FCC_A1,A,A,B)", {fcc, 1, a, a, b, 6}, "LOGDI(FCC_A1,A,A,B)"},
      // Abbreviated phase, lower case, blanks around the arguments.
      {"lb(fcc, a ,b,b)", {fcc, 1, a, b, b, 7}, "LB(FCC_A1,A,B,B)"},
      {"TF(FCC_A1,A,A,B)", {fcc, 1, a, a, b, 8}, "TF(FCC_A1,A,A,B)"},
      {"DT(BCC_A2,A)", {bcc, 1, a, -1, 0, 3}, "DT(BCC_A2,A)"},
      {"LOGDT(BCC_A2,B)", {bcc, 1, b, -1, 0, 4}, "LOGDT(BCC_A2,B)"},
      {"M(BCC_A2,A)", {bcc, 1, a, -1, 0, -3}, "M(BCC_A2,A)"},
      {"logm(bcc_a2,a)", {bcc, 1, a, -1, 0, -4}, "LOGM(BCC_A2,A)"},
      // Only the leading characters of the tables count.
      {"MQX(BCC_A2,A)", {bcc, 1, a, 0, 0, 11}, "MQ(BCC_A2,A)"},
      {"LOGDCX(FCC_A1,A,A,B)", {fcc, 1, a, a, b, 2}, "LOGDC(FCC_A1,A,A,B)"},
      {"MF(FCC_A1,B)", {fcc, 1, b, 0, 0, 12}, "MF(FCC_A1,B)"},
      {"QT(FCC_A1,A)", {fcc, 1, a, 0, 0, 22}, "QT(FCC_A1,A)"},
      {"FT(FCC_A1,A)", {fcc, 1, a, 0, 0, 25}, "FT(FCC_A1,A)"},
      {"QC(FCC_A1,A,A,B)", {fcc, 1, a, a, b, 21}, "QC(FCC_A1,A,A,B)"},
      {"QI(FCC_A1,A,A,B)", {fcc, 1, a, a, b, 23}, "QI(FCC_A1,A,A,B)"},
      {"FC(FCC_A1,A,A,B)", {fcc, 1, a, a, b, 24}, "FC(FCC_A1,A,A,B)"},
      {"FI(FCC_A1,A,A,B)", {fcc, 1, a, a, b, 26}, "FI(FCC_A1,A,A,B)"},
      // XR of the whole system and of one phase.
      {"XR(C)", {kinvar::kWholeSystem, 0, el("C"), 0, 0, 101}, "XR(C)"},
      {"XR(FCC_A1,A)", {fcc, 1, el("A"), 0, 0, 101}, "XR(FCC_A1,A)"},
      // A sublattice is written back only where the species alone does not
      // tell the constituent: A is on both sublattices of TWO, once in FCC.
      {"M(TWO,A#2)", {two, 1, a, 2, 0, -3}, "M(TWO,A#2)"},
      {"DT(FCC_A1,A#1)", {fcc, 1, a, 1, 0, 3}, "DT(FCC_A1,A)"},
  };
  std::vector<i64> codes;
  for (const Case& c : cases) {
    i64 after = 0;
    const i64 found = find(c.name + " T", &after);
    ASSERT_EQ(code(), 0) << c.name << ": " << message();
    EXPECT_EQ(after, static_cast<i64>(c.name.size()) + 1) << c.name;
    EXPECT_EQ(words(found), c.words) << c.name;
    EXPECT_EQ(name_of(found), c.written) << c.name;
    codes.push_back(found);
  }
  // Codes from -10001 down, one for each new variable, in order.
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(codes[i], kinvar::kFirstCode - static_cast<i64>(i)) << cases[i].name;
  }
}

TEST_F(KineticNames, OneVariableOneCode) {
  const i64 dc = find("DC(FCC_A1,C,C,FE)");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(dc, kinvar::kFirstCode);
  // The same variable however it is written: again, with the default
  // composition set, in lower case, abbreviated.
  for (const char* same : {"DC(FCC_A1,C,C,FE)", "DC(FCC_A1#1,C,C,FE)", "dc(fcc_a1,c,c,fe)",
                           "DC(FCC,C,C,FE)"}) {
    EXPECT_EQ(find(same), dc) << same;
    EXPECT_EQ(code(), 0) << same << ": " << message();
  }
  // M and DT of one species are different variables.
  const i64 m = find("M(BCC_A2,C)");
  const i64 dt = find("DT(BCC_A2,C)");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(m, dc - 1);
  EXPECT_EQ(dt, dc - 2);
  EXPECT_EQ(words(m)[kinvar::kKind - 1], kinkind::kM);
  EXPECT_EQ(words(dt)[kinvar::kKind - 1], kinkind::kDt);
  // XR(C) names the system, XR(FCC_A1,C) the phase.
  const i64 system = find("XR(C)");
  const i64 phase = find("XR(FCC_A1,C)");
  EXPECT_NE(system, phase);
  EXPECT_EQ(words(system)[kinvar::kPhase - 1], kinvar::kWholeSystem);
  EXPECT_EQ(words(phase)[kinvar::kPhase - 1], ph("FCC_A1"));
  // The state-variable parser hands such names on and writes them back.
  i64 pos = 1;
  i64 code_found = 0;
  i64 no_index = 0;
  i64 indices[4] = {0, 0, 0, 0};
  qvfind("lb(fcc_a1,c,c,fe)", pos, code_found, no_index, indices, rova3(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(code_found, phase - 1);
  std::string text(40, ' ');
  pos = 1;
  qvariw(text, pos, code_found, indices, rova3(), w);
  EXPECT_EQ(text.substr(0, static_cast<std::size_t>(pos - 1)), "LB(FCC_A1,C,C,FE)");
}

TEST_F(KineticNames, RawDataNamesFollowThePhasesDataType) {
  // BCC_A2 holds mobility data: MQ and MF are taken, DQ and DF are not.
  EXPECT_LT(find("MQ(BCC_A2,A)"), -10000);
  EXPECT_LT(find("MF(BCC_A2,A)"), -10000);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(find("DQ(BCC_A2,A)"), 0);
  EXPECT_EQ(message(), "NO SUCH EXTERNAL VARIABLE");
  reserr();
  // With diffusivity data the other way round.
  w[ldd("BCC_A2") + mobrec::kType] = mobtype::kDiffusivity;
  EXPECT_EQ(find("MQ(BCC_A2,FE)"), 0);
  EXPECT_EQ(message(), "NO SUCH EXTERNAL VARIABLE");
  reserr();
  EXPECT_LT(find("DF(BCC_A2,FE)"), -10000);
  EXPECT_EQ(code(), 0) << message();
  // SIMPLE data count as diffusivity data.
  EXPECT_LT(find("DQ(HCP_A3,A)"), -10000);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(KineticNames, NamesNoParserTakesLeaveThePosition) {
  const std::string hundred(100, ' ');
  for (const std::string& name :
       {std::string("MX(BCC_A2,A)"), std::string("QC(FCC_A1,A)"),
        std::string("QT(FCC_A1,A,A,B)"), std::string("DC(FCC_A1,A)"),
        std::string("M(FCC_A1,A,A,B)"), std::string("M(NOSUCH,A)"), std::string("M(FCC_A1,Q)"),
        std::string("M(FCC_A1#2,A)"), std::string("M(FCC_A1#X,A)"), std::string("M(FCC_A1,A#Y)"),
        std::string("XR(FCC_A1)"), std::string("XR(FCC_A1,QQ)"), std::string("DC(FCC_A1,A,A,B"),
        std::string("T"), std::string("X(FCC_A1,A)"), std::string("MU(A)"), std::string(""),
        std::string("   "), std::string("LOGDCXXXX(FCC_A1,A,A,B)"),
        // The name does not fit the parse buffer of 80 characters.
        "M(FCC_A1," + std::string(70, ' ') + "A)"}) {
    i64 pos = 1;
    i64 found = 0;
    qexfnd(name, pos, found, nullptr, rova3(), w);
    EXPECT_EQ(code(), 1661) << name;
    EXPECT_EQ(message(), "NO SUCH EXTERNAL VARIABLE") << name;
    EXPECT_EQ(routine(), "QEXFND") << name;
    EXPECT_EQ(pos, 1) << name;
    EXPECT_EQ(found, 0) << name;
    reserr();
  }
  // Nothing was registered.
  EXPECT_EQ(w[lgwvok(w) + kinvar::kChainHead], 0);
  // Exactly 80 characters fit.
  const std::string longest = "M(FCC_A1," + std::string(69, ' ') + "A)";
  ASSERT_EQ(longest.size(), 80u);
  EXPECT_LT(find(longest), -10000);
  EXPECT_EQ(code(), 0) << message();
  // Nothing happens while an error is pending.
  st2err(99, "TEST", "PENDING");
  i64 pos = 1;
  i64 code_found = 0;
  qexfnd("M(FCC_A1,B)", pos, code_found, nullptr, rova3(), w);
  EXPECT_EQ(code(), 99);
  EXPECT_EQ(pos, 1);
}

TEST_F(KineticNames, GenericParseAndItsErrors) {
  // prsvar with its argument kinds: phase, species, element.
  std::array<i64, 12> indx{};
  indx[8] = argkind::kPhase;
  indx[9] = argkind::kSpecies;
  indx[10] = argkind::kElement;
  std::string id;
  i64 pos = 3;
  prsvar("  abcdefgh(fcc_a1#1,a#2,c)+T", pos, 3, id, indx.data(), rova3(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(id, "ABCDEFGH");
  EXPECT_EQ(pos, 27);
  const std::array<i64, 12> expected = {ph("FCC_A1"), sp("A"), el("C"), 0, 1, 2, 0, 0,
                                        argkind::kPhase, argkind::kSpecies, argkind::kElement,
                                        0};
  EXPECT_EQ(indx, expected);

  // Nine characters before "(".
  pos = 1;
  prsvar("ABCDEFGHI(FCC_A1)", pos, 1, id, indx.data(), rova3(), w);
  EXPECT_EQ(code(), 1661);
  EXPECT_EQ(message(), "TOO SHORT ID STRING");
  EXPECT_EQ(routine(), "PSRVAR");
  EXPECT_EQ(pos, 1);
  reserr();
  // A kind parser keeps that error.
  std::array<i64, 12> arg{};
  dprscd("LOGDCXXXX(FCC_A1,A,A,B)", pos, arg.data(), rova3(), w);
  EXPECT_EQ(message(), "TOO SHORT ID STRING");
  reserr();
  // Syntax: no ")", no "(", too few arguments, nothing left.
  for (const char* bad : {"DC(FCC_A1", "DC", "DC(FCC_A1,A)", "    "}) {
    pos = 1;
    indx.fill(0);
    indx[8] = argkind::kPhase;
    indx[9] = indx[10] = indx[11] = argkind::kSpecies;
    prsvar(bad, pos, 4, id, indx.data(), rova3(), w);
    EXPECT_EQ(routine(), "PRSVAR") << bad;
    EXPECT_EQ(message().rfind("ERROR WHILE PARSING:", 0), 0u) << bad << ": " << message();
    EXPECT_EQ(pos, 1) << bad;
    reserr();
  }
  std::array<i64, 4> iarr{};
  varprs("FCC_A1", 4, iarr.data(), rova3(), w);
  EXPECT_EQ(message(), "NO SUCH PARSING OPTION");
  EXPECT_EQ(routine(), "VARPRS");
  reserr();
  // A kind parser whose identifier does not fit: its own routine.
  pos = 1;
  dprsqc("QC(FCC_A1,A)", pos, arg.data(), rova3(), w);
  EXPECT_EQ(message(), "PARSING ERROR");
  EXPECT_EQ(routine(), "DPRSQC");
  reserr();
}

TEST_F(KineticNames, PhaseAndSpeciesArguments) {
  struct Case {
    const char* text;
    i64 phase;
    i64 set;
    i64 match;
  };
  const i64 fcc = ph("FCC_A1");
  for (const Case& c : std::vector<Case>{{"FCC_A1", fcc, 1, 2},
                                         {"FCC", fcc, 1, 1},
                                         {"fcc_a1#1", fcc, 1, 2},
                                         {"FCC_A1#0", fcc, 1, 2},
                                         {"FCC_A1#-3", fcc, 1, 2}}) {
    i64 iph = 0;
    i64 ics = 0;
    i64 match = -1;
    phaprs(c.text, iph, ics, w, match);
    EXPECT_EQ(code(), 0) << c.text << ": " << message();
    EXPECT_EQ(iph, c.phase) << c.text;
    EXPECT_EQ(ics, c.set) << c.text;
    EXPECT_EQ(match, c.match) << c.text;
  }
  // A mobility pseudo-phase (FCC_A1&A#1) is found where no other phase has
  // the name; the "#" of its full name would be read as a composition set.
  const i64 pseudo = phase_index("FCC_A1&A");
  ASSERT_GT(pseudo, 0);
  i64 iph = 0;
  i64 ics = 0;
  i64 match = 0;
  phaprs("FCC_A1&A", iph, ics, w, match);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(iph, pseudo);
  EXPECT_EQ(match, 1);
  for (const char* bad : {"FCC_A1#2", "NOSUCH", "", "FCC_A1#"}) {
    phaprs(bad, iph, ics, w, match);
    EXPECT_NE(code(), 0) << bad;
    EXPECT_EQ(match, 0) << bad;
    reserr();
  }
  i64 isp = 0;
  i64 isub = 0;
  speprs("c#2", isp, isub, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(isp, sp("C"));
  EXPECT_EQ(isub, 2);
  speprs("FE", isp, isub, w);
  EXPECT_EQ(isp, sp("FE"));
  EXPECT_EQ(isub, -1);
}

TEST_F(KineticNames, EntriesSurviveTheDiffusionDataAndAWorkspaceFile) {
  const i64 dc = find("DC(FCC_A1,C,C,FE)");
  const i64 m = find("M(TWO,A#2)");
  const i64 xr = find("XR(FCC_A1,A)");
  ASSERT_EQ(code(), 0) << message();
  const std::string file = write("kinetic.ws", "");
  wsave(file, 0, w);
  ASSERT_EQ(code(), 0) << message();

  // Deleting the diffusion data leaves the entries: codes and names stay,
  // while no new name can be parsed.
  delldd(w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(name_of(dc), "DC(FCC_A1,C,C,FE)");
  EXPECT_EQ(name_of(m), "M(TWO,A#2)");
  EXPECT_EQ(name_of(xr), "XR(FCC_A1,A)");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(find("DT(FCC_A1,A)"), 0);
  EXPECT_EQ(message(), "NO DIFFUSION DATA");
  EXPECT_EQ(routine(), "QEXFND");
  reserr();

  // The file brings the diffusion data and the entries back: the same
  // codes, and a new variable gets the next one.
  wold(file, kWords, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(find("DC(FCC_A1,C,C,FE)"), dc);
  EXPECT_EQ(find("XR(FCC_A1,A)"), xr);
  EXPECT_EQ(name_of(m), "M(TWO,A#2)");
  EXPECT_EQ(find("DT(FCC_A1,A)"), xr - 1);
  EXPECT_EQ(code(), 0) << message();

  // Writing a name: a code without entry, a text too short.
  std::string text(60, ' ');
  i64 pos = 1;
  qexvaw(text, pos, xr - 5, nullptr, rova3(), w);
  EXPECT_EQ(message(), "NO SUCH EXTERNAL VARIABLE");
  EXPECT_EQ(routine(), "QEXVAW");
  reserr();
  std::string small(10, ' ');
  qexvaw(small, pos, dc, nullptr, rova3(), w);
  EXPECT_EQ(message(), "TOO SHORT STRING");
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(small, std::string(10, ' '));
  reserr();
}

}  // namespace
}  // namespace vn::testing
