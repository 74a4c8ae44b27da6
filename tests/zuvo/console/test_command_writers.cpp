// Equilibria and symbols written as console command lines, and the
// assessment's listing and plot of experiments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

// The writers and UnitCapture must be given the same unit number, since output() returns only what
// was written to this one.
constexpr i64 kUnit = 61;

class Writers : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    fe_c_va();
    read_system();
  }
  // A condition of one or more terms factor*variable (all of one code).
  void condition(const std::vector<std::pair<double, std::string>>& terms, double value,
                 double uncertainty = 0.0, i64 uncertainty_source = -1, i64 relative = 0) {
    // Each term takes four index words, so 2*X(C)-X(FE) needs eight, with X(FE) starting at word
    // 4. Each parse overwrites the variable code and the last one is passed on, which is why the
    // terms must share it.
    std::vector<i64> indices(4 * terms.size());
    std::vector<double> factors;
    i64 c = 0;
    for (std::size_t t = 0; t < terms.size(); ++t) {
      parse(terms[t].second, c, indices.data() + 4 * t);
      factors.push_back(terms[t].first);
    }
    qscond(static_cast<i64>(terms.size()), c, indices.data(), factors.data(), value,
           uncertainty, 0, uncertainty_source, relative, z, w);
    // A failed ASSERT in a helper returns from the helper only; the calling test runs on without
    // the condition.
    ASSERT_EQ(code(), 0) << message();
  }
  // Each call opens its own capture, so the returned text holds this writer's lines and nothing
  // from an earlier call. The error code is checked before the text is returned.
  template <typename F>
  std::string output(F writer) {
    UnitCapture out(kUnit);
    writer();
    EXPECT_EQ(code(), 0) << message();
    return out.text();
  }
  // As the tests below show, status 1 is written as ENTERED, 2 as FIXED and -1 as DORMANT.
  void status(std::string_view phase, i64 st, double amount) {
    qphsts(index_of(phase), 1, st, amount, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
};

TEST_F(Writers, ConditionsOnlyWhenThereAreSome) {
  EXPECT_EQ(output([&] { qcondw(kUnit, z, w); }), "");
  condition({{1.0, "T"}}, 1000.0);
  // An uncertainty of 5 with source 0 and the relative flag 1 gives ":5%". The T condition keeps
  // the default source -1 and gets no such suffix. A factor of 1 is not written, and -1 leaves
  // just its sign.
  condition({{2.0, "X(C)"}, {-1.0, "X(FE)"}}, 0.0, 5.0, 0, 1);
  EXPECT_EQ(output([&] { qcondw(kUnit, z, w); }), " SET_CONDITION T=1000 2*X(C)-X(FE)=0:5%\n");
}

TEST_F(Writers, PhaseStatusGroups) {
  status("LIQUID", 1, 0.7);
  status("FCC", 2, 0.5);
  status("CEMENTITE", 2, 0.6);
  // The 0.7 given to the entered LIQUID does not appear; its line ends in 0. Fixed phases with
  // different amounts get a line each, and CEMENTITE comes before FCC although FCC was set first.
  EXPECT_EQ(output([&] { qstphw(kUnit, z, w); }),
            " CHANGE_STATUS PHASE LIQUID =ENTERED 0\n"
            " CHANGE_STATUS PHASE CEMENTITE =FIXED 0.6\n"
            " CHANGE_STATUS PHASE FCC =FIXED 0.5\n");
  status("CEMENTITE", 2, 0.5);
  // 0.5004 is close enough to 0.5 for both fixed phases to share one line, which shows 0.5.
  status("FCC", 2, 0.5004);
  status("LIQUID", -1, 0.0);
  EXPECT_EQ(output([&] { qstphw(kUnit, z, w); }),
            " CHANGE_STATUS PHASE LIQUID =DORMANT\n"
            " CHANGE_STATUS PHASE CEMENTITE FCC =FIXED 0.5\n");
}

TEST_F(Writers, SuspendedSpeciesAndTheEvaluationList) {
  // With nothing suspended and nothing to evaluate, not even a bare command word may be written.
  EXPECT_EQ(output([&] { qstspw(kUnit, z, w); }), "");
  EXPECT_EQ(output([&] { qevalw(kUnit, z); }), "");
  qspsts(species_index("C"), 0, z, w);
  EXPECT_EQ(output([&] { qstspw(kUnit, z, w); }), " CHANGE_STATUS SPECIE C=SUSPENDED\n");
  qcrcon("AA", 1.0, z);
  qcrcon("BB", 2.0, z);
  qcrevl(iqcons("AA", z), z);
  qcrevl(iqcons("BB", z), z);
  EXPECT_EQ(output([&] { qevalw(kUnit, z); }), " EVALUATE_FUNCTION AA, BB\n");
}

TEST_F(Writers, WeightCommentAndExperiments) {
  // The counter numbers the experiments only in the mode that writes NO=. The mode 0 calls leave
  // it at 7, so the last call writes 7 and 8 and ends at 9.
  i64 counter = 7;
  EXPECT_EQ(output([&] { qexpew(kUnit, 0, counter, z, w); }), "");
  storr(eq() + eqw::kWeight, z, 0.5);
  i64 c = 0;
  i64 idx[4] = {};
  parse("X(C)", c, idx);
  qsexpr(1, 0, 0, c, idx, 0.02, 10.0, 0, 0, 1, z);
  qcrcon("LIM", 0.3, z);
  // Relation 1 is written as ">", and the limit is the symbol LIM, so its name appears instead of
  // a number. Uncertainty source -1 leaves out the part after the colon.
  qsexpr(1, 1, 0, c, idx, 0.0, 0.0, iqcons("LIM", z), -1, 0, z);
  // This is the head of the experiment list, the X(C)=2E-2 entry. The listing shows the square
  // root of the variance: 4E-6 becomes 2E-3. The second experiment has no calculated result stored
  // and shows 0:0.
  const i64 e = z[eq() + eqw::kExperiments];
  storr(e + exw::kCalculated, z, 0.025);
  storr(e + exw::kVariance, z, 4.0e-6);
  EXPECT_EQ(output([&] { qexpew(kUnit, 0, counter, z, w); }),
            " SET_WEIGHT 0.5,,,\n EXPERIMENT X(C)=2E-2:10%\n EXPERIMENT X(C)>LIM\n");
  EXPECT_EQ(output([&] { qexpew(kUnit, 1, counter, z, w); }),
            " SET_WEIGHT 0.5,,,\n EXPERIMENT X(C)=2E-2:10%  $2.5E-2:2E-3  NO=7\n"
            " EXPERIMENT X(C)>LIM  $0:0  NO=8\n");
  EXPECT_EQ(counter, 9);
}

TEST_F(Writers, CommentPiecesBeforeEachMark) {
  const std::string comment = "first!second!third";
  i64 rec = 0;
  // The extra 100 words keep the record inside the reserved block after its start is moved up by
  // 100. Its first word is the text length, 18, and the characters follow.
  wtake(rec, 1 + nwss(18) + 100, z);
  rec += 100;  // comment records lie above 100
  z[rec] = 18;
  storc(18, z.at(rec + 1), comment);
  z[eq() + eqw::kComment] = rec;
  i64 counter = 0;
  const std::string text = output([&] { qequiw(kUnit, 0, counter, z, w); });
  EXPECT_NE(text.find(" COMMENT first\n COMMENT second\n"), std::string::npos) << text;
  // Only a piece that ends in "!" is written, so the text after the last mark is left out.
  EXPECT_EQ(text.find("third"), std::string::npos);
}

TEST_F(Writers, ReferenceStates) {
  i64 fe = 0;
  gsela("FE", fe, w);
  i64 cmp = 0;
  qefind(cmp, fe, z);
  z[cmp + cmw::kReferencePhase] = index_of("FCC");
  // The two missing values are written differently: the temperature as "*", the pressure as 1E5.
  storr(cmp + cmw::kReferenceT, z, kMissingReal);
  storr(cmp + cmw::kReferenceP, z, kMissingReal);
  const std::string text = output([&] { qstelw(kUnit, z, w); });
  EXPECT_NE(text.find(" SET_REFERENCE_STATE FE                       FCC * 1E5\n"),
            std::string::npos)
      << text;
}

TEST_F(Writers, WholeEquilibriumMatchesStoredText) {
  condition({{1.0, "T"}}, 1000.0);
  condition({{1.0, "P"}}, 1.0e5);
  condition({{1.0, "N"}}, 1.0);
  condition({{1.0, "X(C)"}}, 0.02);
  status("LIQUID", 1, 1.0);
  status("CEMENTITE", -1, 0.0);
  // The fractions of each sublattice sum to 1: 0.25 + 0.75 in LIQUID, then 1.0 alone and 0.001 +
  // 0.999 in FCC.
  fractions(rec_of("LIQUID"), {0.25, 0.75});
  fractions(rec_of("FCC"), {1.0, 0.001, 0.999});
  for (const char* p : {"LIQUID", "FCC", "CEMENTITE"}) qtrany(record(p), z, w);
  qcrcon("CC", 5.0, z);
  function("XL", syw::kVariable, "P1*100;", {"X(LIQUID,C)"});
  qcrevl(iqcons("XL", z), z);
  i64 counter = 0;
  const std::string text = output([&] { qequiw(kUnit, 0, counter, z, w); });
  EXPECT_EQ(text, read_file(std::string(VN_TEST_DATA_DIR) + "/fe_c_va_commands.txt"));
  // Writing one equilibrium keeps it current. qallew below leaves none, so it has to come after
  // everything that uses eq().
  EXPECT_EQ(z[r3h::kCurrent], eq());
  // All of the workspace: the symbols first, no current equilibrium after.
  const std::string all = output([&] { qallew(kUnit, 0, counter, z, w); });
  // rfind from position 0 can match only at the very start, so the text must not open with the
  // symbol line. The next check finds that line after a line break and ahead of the separator.
  EXPECT_EQ(all.rfind(" ENTER_SYMBOL CONSTANT CC=5\n", 0), std::string::npos);
  EXPECT_NE(all.find("\n ENTER_SYMBOL CONSTANT CC=5\n\n $ -----------\n"), std::string::npos)
      << all;
  EXPECT_EQ(z[r3h::kCurrent], 0);
}

TEST_F(Writers, SymbolCommandLines) {
  qcrcon("AAAA", 1.0, z);
  qcrcon("BBBB", 2.5, z);
  qcrcon("EXT", 3.0, z);
  // The sign of the function number picks the command: -4 gives EXTERNAL EXT#4, while the 7 of FN
  // gives EXPORT FN#7. EXT is still listed among the constants.
  z[iqcons("EXT", z) + syw::kFunction] = -4;
  function("FN", 7, "P1+2*P2;", {"T", "AAAA"});
  // An internal symbol: ordering type 11 of FCC.
  i64 internal = 0;
  qcrfun(syw::kInternal, internal, "ORD", z);
  // The internal symbol has no expression text; its tree word points to a small record built by
  // hand here. Selector 11 is what comes out as L12 in the listing.
  i64 r = 0;
  wtake(r, fnw::kInternalSize, z);
  z[r + fnw::kSelector] = 11;
  z[r + fnw::kPhase] = index_of("FCC");
  z[r + fnw::kSet] = 1;
  z[r + fnw::kParameter] = 1;
  z[internal + fnw::kTree] = r;
  EXPECT_EQ(output([&] { qcofuw(kUnit, z, w); }),
            " ENTER_SYMBOL CONSTANT AAAA=1,BBBB=2.5,EXT=3\n"
            " EXTERNAL EXT#4;\n"
            " ENTER_SYMBOL FUNCTION FN=T+2*AAAA;\n"
            " EXPORT FN#7\n"
            " ENTER_SYMBOL INT L12   ORD FCC\n");
  // FCC of two sublattices has no ordering class: the value is 0.
  storr(iqcons("ORD", z) + syw::kValue, z, 3.0);
  i64 flag = 0;
  qteval(flag, z, w);
  EXPECT_EQ(loadr(iqcons("ORD", z) + syw::kValue, z), 0.0);
  EXPECT_TRUE(has(output([&] { qwcofu(kUnit, z, w); }), " ORD(FCC#1)=0\n"));
}

TEST_F(Writers, ResultListingAndPlot) {
  i64 c = 0;
  i64 idx[4] = {};
  parse("X(C)", c, idx);
  qsexpr(1, 0, 0, c, idx, 0.02, 0.0, 0, 0, 0, z);
  qsexpr(1, -1, 0, c, idx, 0.5, 0.0, 0, 0, 0, z);
  const i64 e1 = z[eq() + eqw::kExperiments];
  // The first word of an experiment record links to the next one.
  const i64 e2 = z[e1];
  storr(e1 + exw::kCalculated, z, 0.03);
  storr(e1 + exw::kVariance, z, 1.0e-6);
  storr(e2 + exw::kCalculated, z, 0.4);
  storr(e2 + exw::kVariance, z, 0.01);
  i64 counter = 1;
  // The columns are the calculated value, the root of the variance, the difference, and the
  // difference over that root: 0.03 - 0.02 = 0.01, and 0.01 / 0.001 = 10. The root 0.001 prints as
  // 0.00. The second experiment meets its limit, 0.4 < 0.5, so its last column stays blank.
  EXPECT_EQ(output([&] { qexpwc(kUnit, 1, counter, z, w); }),
            "1 X(C)=2E-2                         0.0300      0.00      0.0100     10.0000*\n"
            "1 X(C)<0.5                          0.4000      0.10     -0.1000             \n");
  EXPECT_TRUE(has(output([&] { qexpwc(kUnit, -1, counter, z, w); }),
                  "\n1 X(C)<0.5                          0.4000      0.10     -0.1000 Exper:     4\n"));
  // Both calls count two experiments each, from 1 to 5; the total printed after the second is one
  // less, 4.
  EXPECT_EQ(counter, 5);
}

TEST_F(Writers, PlotKindsOfExperiments) {
  // Sixteen distinct texts: the sixteenth is one of the others.
  std::vector<std::string> texts;
  for (const char* ph : {"LIQUID", "FCC"}) {
    for (const char* v : {"X(%,C)", "X(%,FE)", "W(%,C)", "W(%,FE)", "Y(%,FE)", "HM(%)",
                          "GM(%)", "SM(%)"}) {
      std::string t = v;
      // The "%" stands for the phase name: "X(%,C)" becomes "X(LIQUID,C)".
      t.replace(t.find('%'), 1, ph);
      texts.push_back(t);
    }
  }
  for (const std::string& t : texts) {
    i64 c = 0;
    i64 idx[4] = {};
    parse(t, c, idx);
    qsexpr(1, 0, 0, c, idx, 0.1, 0.01, 0, 0, 0, z);
  }
  i64 c = 0;
  i64 idx[4] = {};
  parse("X(C)", c, idx);
  // This one has relation 1 instead of 0, and is plotted with S17 rather than the S20 of the
  // others.
  qsexpr(1, 1, 0, c, idx, 0.1, 0.01, 0, 0, 0, z);
  i64 counter = 0;
  const std::string plot = output([&] { qallxx(kUnit, 3, counter, z, w); });
  EXPECT_NE(plot.find("\n 1 X(LIQUID,C)      0.1000      0.0000 S1\n"), std::string::npos)
      << plot;
  // GM(FCC) is the fifteenth text and the last with a symbol number of its own; SM(FCC), the
  // sixteenth, falls to S20.
  EXPECT_NE(plot.find(" 1 GM(FCC)      0.1000      0.0000 S15\n"), std::string::npos);
  EXPECT_NE(plot.find(" 1 SM(FCC)      0.1000      0.0000 S20\n"), std::string::npos);
  EXPECT_NE(plot.find(" 1 X(C)      0.1000      0.0000 S17\n"), std::string::npos);
  EXPECT_NE(plot.find("1.1 1.00 MANS1' 1: X(LIQUID,C)\n"), std::string::npos);
  EXPECT_NE(plot.find("1.1 0.15 MANS20' 20: others\nCLIP ON\n"), std::string::npos);
  EXPECT_NE(plot.find("XSCALE       0.000000       0.100000\n"), std::string::npos);
  EXPECT_EQ(plot.substr(plot.size() - 9), "BLOCKEND\n");
  // Sixteen equalities and one inequality, counted from 0.
  EXPECT_EQ(counter, 17);
}

}  // namespace
}  // namespace vn::testing
