// Start constitutions of the phases of a region of interstitial steel,
// FCC (FE,NI)1(C,VA)1 with profiles running from (0.7, 0.3 : 0.1, 0.9)
// to (0.5, 0.5 : 0.05, 0.95), and of inactive phases beside it: LIQUID
// (C,FE,NI) and SIX, a phase of six sublattices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/region_chain_fixture.hpp"

namespace vn::testing {
namespace {

// Feeds scripted answers to the start-value dialogues and compares the constitutions they leave in
// the phase records with values worked out by hand. A test may first hang inactive phases on the
// lower boundary; converse then runs a routine with one answer on the command line and the others
// on input unit kIn, and returns the text written. The results are read back with saved from the
// lower and upper constitution words of the phase record. An error stays pending until reserr, so
// tests that provoke one clear it before the next dialogue.
constexpr i64 kIn = 3473;

class SteelRegion : public RegionChain {
 protected:
  std::string tdb() const override {
    return " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
           " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
           " ELEMENT C    GRAPHITE      12.011 0.0 0.0 !\n"
           " ELEMENT FE   BCC_A2        55.847 0.0 0.0 !\n"
           " ELEMENT NI   FCC_A1        58.69 0.0 0.0 !\n"
           " TYPE_DEFINITION % SEQ * !\n"
           " PHASE FCC % 2 1 1 !\n"
           " CONSTITUENT FCC :FE,NI : C,VA : !\n"
           " PARAMETER G(FCC,FE:VA;0) 298.15 0; 6000 N !\n"
           " PARAMETER G(FCC,NI:VA;0) 298.15 0; 6000 N !\n"
           " PARAMETER G(FCC,FE:C;0) 298.15 0; 6000 N !\n"
           " PARAMETER G(FCC,NI:C;0) 298.15 0; 6000 N !\n"
           " PHASE LIQUID % 1 1 !\n"
           " CONSTITUENT LIQUID :C,FE,NI : !\n"
           " PHASE SIX % 6 1 1 1 1 1 1 !\n"
           " CONSTITUENT SIX :FE,NI : C,VA : FE,NI : FE,NI : FE,NI : C,VA : !\n";
  }
  std::string elements() const override { return "C FE NI VA"; }
  // Fractions are listed sublattice by sublattice, FE, NI and then C, VA, and each pair adds up to
  // 1. The expected vectors below use the same order.
  std::vector<ChainRegion> regions() const override {
    return {{"AUSTENITE", "FCC", "FE", spread_grid(10e-6, 11), {0.7, 0.3, 0.1, 0.9},
             {0.5, 0.5, 0.05, 0.95}}};
  }

  // An inactive phase record of `phase` at the lower boundary.
  i64 inactive(const char* phase) {
    const i64 lap = take(phrec::kWords);
    gspha(phase, iw()[lap + phrec::kPhase], rez());
    iw()[lap + phrec::kSet] = 1;
    // Walks the chain through word 1 of each record to the word that ends it, so a new phase goes
    // behind those already there. The search starts at the link's own word, which also covers an
    // empty chain.
    i64* next = &iw()[links_[0] + linkrec::kInterfacePhases];
    while (*next > 0) next = &iw()[*next + 1];
    *next = lap;
    return lap;
  }

  // The saved constitution in word 15 or 16 of phase record lap.
  static std::vector<double> saved(i64 lap, i64 word) {
    std::vector<double> y;
    // A record holds its count in word 1 and the fractions from word 2 on. Without a record the
    // result is empty, and the count is not read because r > 0 is tested first.
    const i64 r = iw()[lap + word];
    for (i64 j = 0; r > 0 && j < iw()[r + 1]; ++j) y.push_back(loadr(r + 2 + j, iw()));
    return y;
  }

  // A routine with `on_line` on the command line and `typed` on the input
  // unit; what it wrote.
  template <typename Call>
  static std::string converse(const std::string& on_line, const std::string& typed, Call call) {
    const i64 before = sgteio.input();
    sgteio.input() = kIn;
    std::string line = fixed_width(on_line, 200);
    i64 last = 0;
    UnitCapture out(output_unit());
    {
      // The inner block ends the life of the typed input before the former input unit is put back;
      // the output capture lasts until its text has been fetched.
      UnitInput in(kIn, typed);
      call(line, last);
    }
    sgteio.input() = before;
    return out.text();
  }
  std::string dialogue(const std::string& on_line, const std::string& typed) {
    return converse(on_line, typed, [&](std::string& line, i64& last) {
      dsscf0(line, last, lts_, iw(), p3(), rez());
    });
  }
};

void expect_fractions(const std::vector<double>& got, const std::vector<double>& want) {
  // Stops before the loop could index past a shorter vector. The ASSERT leaves only this function,
  // so the calling test carries on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t j = 0; j < want.size(); ++j) EXPECT_NEAR(got[j], want[j], 1e-12) << j;
}

TEST_F(SteelRegion, MajorConstituentsOfARegionPhase) {
  // Mean of the two profile ends, for instance (0.7 + 0.5) / 2 = 0.6 for FE and (0.1 + 0.05) / 2 =
  // 0.075 for C.
  const std::vector<double> mean = {0.6, 0.4, 0.075, 0.925};
  // A major at 0.98 and a minor at 0.001, divided by their sum 0.981 so that the pair adds up to
  // 1: about 0.99898 and 0.00102.
  const double big = 0.98 / 0.981, small = 0.001 / 0.981;
  struct Case {
    const char* answer;
    std::vector<double> fractions;
  };
  // An empty answer and one that names a single sublattice of the two both give the mean. They
  // come after FE:C, so values left over from that answer would be noticed.
  for (const Case& c : {Case{"FE,NI:VA", {0.5, 0.5, small, big}},
                        Case{"FE , NI : VA", {0.5, 0.5, small, big}},
                        Case{"FE:C", {big, small, big, small}},
                        Case{"", mean},
                        Case{"FE", mean}}) {
    SCOPED_TRACE(c.answer);
    const std::string text = dialogue("N", std::string(c.answer) + "\n");
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_NE(text.find("START VALUES FOR PHASES IN REGION AUSTENITE\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PHASE: FCC\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MAJOR CONSTITUENTS IN PHASE FCC"), std::string::npos) << text;
    expect_fractions(saved(lap_[0], phrec::kLowerStartConstitution), c.fractions);
    expect_fractions(saved(lap_[0], phrec::kUpperStartConstitution), c.fractions);
  }
}

TEST_F(SteelRegion, BadMajorConstituentsChangeNothing) {
  // Gives the phase a constitution that differs from its mean, so that both an overwritten and a
  // reset record would show.
  dialogue("N", "FE:C\n");
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<double> before = saved(lap_[0], phrec::kLowerStartConstitution);
  struct Case {
    const char* answer;
    i64 code;
    const char* message;
  };
  // A null message means that only some error is required; the code 0 in that row is not compared.
  for (const Case& c : {Case{"FE:C:VA", 1234, "INCORRECT NUMBER OF SUBLATTICES"},
                        Case{"XX:VA", 0, nullptr}}) {
    SCOPED_TRACE(c.answer);
    dialogue("N", std::string(c.answer) + "\n");
    EXPECT_NE(fel1.code, 0);
    if (c.message != nullptr) {
      EXPECT_EQ(fel1.code, c.code);
      EXPECT_EQ(routine(), "DSSCF0");
      EXPECT_EQ(message(), c.message);
    }
    reserr();
    expect_fractions(saved(lap_[0], phrec::kLowerStartConstitution), before);
    expect_fractions(saved(lap_[0], phrec::kUpperStartConstitution), before);
  }
}

TEST_F(SteelRegion, YesReleasesWhatNoBuilt) {
  const i64 liquid = inactive("LIQUID");
  // The region's phase is asked for first and takes the line with two sublattices; LIQUID has one
  // sublattice and takes the second line.
  std::string text = dialogue("N", "FE:VA\nFE\n");
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NE(text.find("START VALUES FOR INACTIVE PHASE LIQUID\n"), std::string::npos) << text;
  ASSERT_GT(iw()[lap_[0] + phrec::kLowerStartConstitution], 0);
  ASSERT_GT(iw()[lap_[0] + phrec::kUpperStartConstitution], 0);
  ASSERT_GT(iw()[liquid + phrec::kLowerStartConstitution], 0);
  ASSERT_GT(iw()[liquid + phrec::kUpperStartConstitution], 0);

  text = dialogue("YES", "");
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NE(text.find(" STARTING VALUES WILL BE TAKEN FROM PROFILES\n"), std::string::npos) << text;
  EXPECT_EQ(iw()[lap_[0] + phrec::kLowerStartConstitution], 0);
  EXPECT_EQ(iw()[lap_[0] + phrec::kUpperStartConstitution], 0);
  EXPECT_EQ(iw()[liquid + phrec::kLowerStartConstitution], 0);
  // The upper constitution of an inactive phase stays.
  EXPECT_GT(iw()[liquid + phrec::kUpperStartConstitution], 0);
}

TEST_F(SteelRegion, ExplicitValuesOfferThePartsLeft) {
  const i64 liquid = inactive("LIQUID");
  // Each offer is 1 less the fractions already given and less 1E-6: 0.999999, then 0.799999 after
  // 0.2, then 0.499999 after 0.3. The empty third line takes the offer, and the three are saved
  // without being scaled to a sum of 1.
  const std::string text = converse("", "0.2\n0.3\n\n", [&](std::string& line, i64& last) {
    dsscf2(line, last, 0, liquid, 0, iw(), p3(), rez());
  });
  ASSERT_EQ(fel1.code, 0) << message();
  for (const char* offer : {"START VALUE FOR Y(LIQUID,C#1) /.999999/:",
                            "START VALUE FOR Y(LIQUID,FE#1) /.799999/:",
                            "START VALUE FOR Y(LIQUID,NI#1) /.499999/:"}) {
    EXPECT_NE(text.find(offer), std::string::npos) << offer << "\n" << text;
  }
  expect_fractions(saved(liquid, phrec::kLowerStartConstitution), {0.2, 0.3, 0.499999});
  EXPECT_EQ(iw()[liquid + phrec::kUpperStartConstitution], 0);

  // A region phase: the profile ends are offered for its two parts.
  std::string typed;
  // Four constituents in two parts make eight questions, and each empty line accepts the fraction
  // offered.
  for (int k = 0; k < 8; ++k) typed += "\n";
  const std::string both = converse("", typed, [&](std::string& line, i64& last) {
    dsscf1(line, last, region_[0], lap_[0], 11, iw(), p3(), rez());
  });
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NE(both.find(" LOWER PART OF REGION\n"), std::string::npos) << both;
  EXPECT_NE(both.find(" UPPER PART OF REGION\n"), std::string::npos) << both;
  expect_fractions(saved(lap_[0], phrec::kLowerStartConstitution), {0.7, 0.3, 0.1, 0.9});
  expect_fractions(saved(lap_[0], phrec::kUpperStartConstitution), {0.5, 0.5, 0.05, 0.95});
}

TEST_F(SteelRegion, APhaseOfSixSublatticesTakesItsMajors) {
  const i64 six = inactive("SIX");
  // Here the sublattices are separated by semicolons and the whole answer stands on the command
  // line, so the input unit has nothing to give.
  const std::string text = converse("FE;VA;NI;FE;NI;C", "", [&](std::string& line, i64& last) {
    dsscf4(line, last, 0, six, 0, iw(), p3(), rez());
  });
  ASSERT_EQ(fel1.code, 0) << message();
  const double big = 0.98 / 0.981, small = 0.001 / 0.981;
  // One pair for each sublattice, in the order of the answer: FE is first in its pair and gives
  // big, small; VA is second in its pair and gives small, big.
  expect_fractions(saved(six, phrec::kLowerStartConstitution),
                   {big, small, small, big, small, big, big, small, small, big, big, small});
}

}  // namespace
}  // namespace vn::testing
