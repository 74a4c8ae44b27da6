// The phase look-up and the composition entry of the diffusion monitor on
// the ideal binary (A,B)1: composition sets, a spheroid that takes its
// equilibrium composition, the equilibrium in which mole fractions become
// site fractions, an input that ends inside the command, and the limit
// on constituents.
#include <fstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/couple_fixture.hpp"
#include "diffusion/fe_c_pearlite_tdb.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "rez/console/rez_monitor.hpp"
#include "rez/data/outside_services.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn::testing {
namespace {

class CompositionEntry : public MonitorSession {
 protected:
  static void two_composition_sets() {
    std::string line = "AMEND_PHASE_DESCRIPTION ALPHA COMPOSITION_SETS 2";
    i64 pos = 0;
    gscmnd2(line, pos, rez(), iw());
    ASSERT_EQ(fel1.code, 0) << message();
  }
  static i64 alpha() {
    i64 phase = 0;
    dgspha("ALPHA", phase, rez());
    EXPECT_EQ(fel1.code, 0);
    return phase;
  }
  // The phase record of the phase and set in the region of the current
  // time step.
  i64 phase_record(i64 set) const {
    for (i64 lap = iw()[region_of(current()) + regrec::kFirstPhase]; lap > 0; lap = iw()[lap + 1]) {
      if (iw()[lap + phrec::kSet] == set) return lap;
    }
    return 0;
  }
};

TEST_F(CompositionEntry, PhaseNamesWithAndWithoutACompositionSet) {
  struct Case {
    const char* line;
    bool two_sets;
    i64 set;
    i64 error;
    bool rest_left;  // the "9" behind the answers is still unread
  };
  const Case cases[] = {
      {"ALPHA#2 9", false, 2, 0, true},  // no question, even with one set
      {"ALPHA 9", false, 1, 0, true},
      {"ALPHA#2 9", true, 2, 0, true},
      {"ALPHA 2 9", true, 2, 0, true},
      {"ALPHA , 9", true, 1, 0, false},
      {"ALPHA 3 9", true, 3, 1234, true},
  };
  bool two_sets = false;
  for (const Case& c : cases) {
    if (c.two_sets && !two_sets) {
      two_composition_sets();
      two_sets = true;
    }
    std::string line = c.line;
    i64 pos = 0;
    i64 phase = 0;
    i64 set = 0;
    std::string answer(24, ' ');
    dgtphn(line, pos, "", phase, set, answer, rez());
    EXPECT_EQ(fel1.code, c.error) << c.line << ": " << message();
    if (c.error != 0) {
      EXPECT_EQ(trim_blanks(fel2.name), "LP3SPP");
      EXPECT_EQ(message(), "NO SUCH COMPOSITION SET");
      reserr();
      continue;
    }
    EXPECT_EQ(phase, alpha()) << c.line;
    EXPECT_EQ(set, c.set) << c.line;
    EXPECT_EQ(trim_blanks(answer), "ALPHA") << c.line;
    if (!c.rest_left) continue;
    i64 rest = 0;
    getint(line, pos, rest);
    EXPECT_EQ(rest, 9) << c.line;
  }
}

TEST_F(CompositionEntry, ASpheroidTakesItsEquilibriumValueWithoutAProfile) {
  two_composition_sets();
  commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 101",
            "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA#1",
            "ENTER_COMPOSITIONS R ALPHA#1 A MOLE_FRACTION B LINEAR 0.2 0.2",
            "ENTER_PHASE_IN_REGION ACTIVE R SPHEROID ALPHA#2",
            "ENTER_COMPOSITIONS R ALPHA#2 Y MOLE_FRACTION B LINEAR 0.5 0.5"});
  const i64 lap = phase_record(2);
  ASSERT_GT(lap, 0);
  EXPECT_EQ(iw()[lap + phrec::kType], phrec::kSpheroid);
  const i64 array = iw()[lap + phrec::kSiteFractions];
  ASSERT_GT(array, 0);
  const i64 values = iw()[array + yfarr::kPerPoint] * kRegionPoints;
  ASSERT_EQ(values, 2 * kRegionPoints);
  for (i64 k = 0; k < values; ++k) {
    EXPECT_EQ(loadr(array + yfarr::kFirstValue + k, iw()), -1e-36) << k;
  }
}

// Answered NO, the spheroid gets the composition entered and then its
// volume fraction at every grid point.
TEST_F(CompositionEntry, ASpheroidTakesAnEnteredCompositionAndVolumeFraction) {
  two_composition_sets();
  commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 101",
            "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA#1",
            "ENTER_COMPOSITIONS R ALPHA#1 A MOLE_FRACTION B LINEAR 0.2 0.2",
            "ENTER_PHASE_IN_REGION ACTIVE R SPHEROID ALPHA#2"});
  UnitCapture out(output_unit());
  for (const char* fractions : {"LINEAR 0.3 0.3", "LINEAR 0.1 0.3"}) {
    ASSERT_EQ(command(std::string("ENTER_COMPOSITIONS R ALPHA#2 N MOLE_FRACTION B LINEAR 0.5 0.5 ") +
                      fractions),
              0)
        << message();
  }
  EXPECT_NE(out.text().find("VOLUME FRACTION OF ALPHA#2"), std::string::npos) << out.text();
  const i64 lap = phase_record(2);
  ASSERT_GT(lap, 0);
  const i64 array = iw()[lap + phrec::kSiteFractions];
  ASSERT_GT(array, 0);
  for (i64 p = 0; p < kRegionPoints; ++p) {
    EXPECT_NEAR(loadr(array + yfarr::kFirstValue + kRegionPoints + p, iw()), 0.5, 1e-9) << p;
  }
  // The second entry's fractions, rising linearly over the grid.
  const i64 fractions = iw()[lap + phrec::kVolumeFractions];
  ASSERT_GT(fractions, 0);
  const std::vector<double> x = x_of(current());
  for (i64 p = 1; p <= kRegionPoints; ++p) {
    const double expected = 0.1 + 0.2 * x[static_cast<std::size_t>(p - 1)] / x.back();
    EXPECT_NEAR(loadr(fractions + p, iw()), expected, 1e-12) << p;
  }
}

// The site fractions are computed in equilibrium (phase + 33), at the
// temperature of the data, or at 773.15 K when that is 298.15 K.
TEST_F(CompositionEntry, FractionsAreConvertedInTheirOwnEquilibrium) {
  struct Seen {
    i64 equilibrium = 0;
    double t = 0.0;
  };
  for (const double t : {298.15, 1200.0}) {
    commands({"!"});
    if (current() == 0) commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 11",
                                  "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA"});
    const double tp[2] = {t, 1e5};
    native_puttp(tp, rez());
    std::vector<Seen> seen;
    qequic_reaction() = [&seen](const std::string& line) {
      if (line.rfind("SET_CONDITION *=NONE", 0) != 0) return;
      Seen s;
      const i64 e = iqpreq(p3());
      s.equilibrium = e > 0 ? p3()[e + eqw::kNumber] : 0;
      i64 loc = 0;
      qpfind(loc, 1, 0, p3());
      s.t = loc > 0 ? loadr(loc + ptw::kValue, p3()) : 0.0;
      seen.push_back(s);
    };
    const i64 error = command("ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B LINEAR 0.3 0.3");
    qequic_reaction() = nullptr;
    ASSERT_EQ(error, 0) << message();
    ASSERT_EQ(seen.size(), 1u) << t;
    EXPECT_EQ(seen[0].equilibrium, alpha() + 33) << t;
    EXPECT_DOUBLE_EQ(seen[0].t, t == 298.15 ? 773.15 : t);
    for (const double y : y_b(current())) EXPECT_NEAR(y, 0.3, 1e-8) << t;
  }
}

// An input that ends inside ENTER_COMPOSITIONS abandons the command: the
// phase's profile and records stay as they were.
TEST_F(CompositionEntry, InputEndingInsideTheCommandChangesNothing) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  const i64 lap = phase_record(1);
  ASSERT_GT(lap, 0);
  std::vector<i64> record(iw().data() + lap, iw().data() + lap + phrec::kWords + 1);
  const i64 elements = iw()[lap + phrec::kElements];
  const std::vector<i64> element_words(iw().data() + elements,
                                       iw().data() + elements + elrec::kWords + 1);
  const std::vector<double> before = y_b(current());
  UnitCapture out(output_unit());
  for (const char* typed : {"ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B LINEAR 0.4\n",
                            "ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION\n",
                            "ENTER_COMPOSITIONS R ALPHA\n"}) {
    EXPECT_EQ(console(typed), -1) << typed;
    EXPECT_EQ(std::vector<i64>(iw().data() + lap, iw().data() + lap + phrec::kWords + 1), record)
        << typed;
    EXPECT_EQ(iw()[lap + phrec::kElements], elements);
    EXPECT_EQ(std::vector<i64>(iw().data() + elements, iw().data() + elements + elrec::kWords + 1),
              element_words)
        << typed;
    EXPECT_EQ(y_b(current()), before) << typed;
  }
  EXPECT_NE(out.text().find("END OF INPUT"), std::string::npos) << out.text();
}

// Mole or weight fractions below 0 or above 1, or summing to more than 1,
// are refused with the element and the grid point named; the region
// keeps the profile and records it had.
TEST_F(CompositionEntry, FractionsOutsideZeroToOneAreRefused) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  const i64 lap = phase_record(1);
  ASSERT_GT(lap, 0);
  const std::vector<i64> record(iw().data() + lap, iw().data() + lap + phrec::kWords + 1);
  const std::vector<double> before = y_b(current());
  struct Case {
    const char* profile;
    const char* message;
  };
  const Case cases[] = {
      {"MOLE_FRACTION B FUNCTION -0.1+0.3*SIGN(X-5.1E-5);",
       "MOLE FRACTION OF B OUTSIDE 0 TO 1 AT GRID POINT 1"},
      {"MOLE_FRACTION B FUNCTION 1.1-0.3*SIGN(X-5.1E-5);",
       "MOLE FRACTION OF B OUTSIDE 0 TO 1 AT GRID POINT 1"},
      {"MOLE_PERCENT B LINEAR 20 120", "MOLE FRACTION OF B OUTSIDE 0 TO 1 AT GRID POINT 82"},
      {"WEIGHT_FRACTION B LINEAR 0.5 1.5", "WEIGHT FRACTION OF B OUTSIDE 0 TO 1 AT GRID POINT 52"},
  };
  UnitCapture out(output_unit());
  for (const Case& c : cases) {
    EXPECT_EQ(command(std::string("ENTER_COMPOSITIONS R ALPHA A ") + c.profile), 1000)
        << c.profile;
    EXPECT_EQ(trim_blanks(fel2.name), "DMECMP") << c.profile;
    EXPECT_EQ(message(), c.message) << c.profile;
    reserr();
    EXPECT_EQ(std::vector<i64>(iw().data() + lap, iw().data() + lap + phrec::kWords + 1), record)
        << c.profile;
    EXPECT_EQ(y_b(current()), before) << c.profile;
  }
  // The ends themselves are fractions.
  ASSERT_EQ(command("ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B LINEAR 0 1"), 0) << message();
}

// A phase of more constituents than the composition entry holds is
// refused with an error, and nothing is written past its arrays.
TEST_F(CompositionEntry, APhaseOfMoreThanEightyConstituentsIsRefused) {
  std::string tdb = kIdealBinaryTdb;
  std::string constituents = "A,B";
  for (int k = 1; k <= 79; ++k) {
    tdb += " SPECIES S" + std::to_string(k) + " A1B" + std::to_string(k) + " !\n";
    constituents += ",S" + std::to_string(k);
  }
  tdb += " PHASE BIG % 1 1 !\n CONSTITUENT BIG :" + constituents + " : !\n";
  tdb += " PARAMETER G(BIG,A;0) 298.15 0; 6000 N !\n";
  const std::string file = (folder_ / "big.tdb").string();
  std::ofstream(file) << tdb;
  read_system(file, "A B");
  commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 11"});
  i64 error = command("ENTER_PHASE_IN_REGION ACTIVE R MATRIX BIG");
  if (error == 0) error = command("ENTER_COMPOSITIONS R BIG A MOLE_FRACTION B LINEAR 0.3 0.3");
  EXPECT_NE(error, 0);
  EXPECT_EQ(message(), "TOO MANY CONSTITUENTS IN PHASE");
  EXPECT_EQ(trim_blanks(fel2.name), "DMECMP");
}


// Site fractions are entered only for phases whose constituents are all
// elements: a molecule among them refuses the type.
TEST_F(CompositionEntry, SiteFractionsOfAPhaseWithAMoleculeAreRefused) {
  std::string tdb = kIdealBinaryTdb;
  tdb += " SPECIES AB A1B1 !\n PHASE MOL % 1 1 !\n CONSTITUENT MOL :A,B,AB : !\n";
  tdb += " PARAMETER G(MOL,A;0) 298.15 0; 6000 N !\n";
  const std::string file = (folder_ / "molecule.tdb").string();
  std::ofstream(file) << tdb;
  read_system(file, "A B");
  commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 11",
            "ENTER_PHASE_IN_REGION ACTIVE R MATRIX MOL"});
  EXPECT_EQ(command("ENTER_COMPOSITIONS R MOL A SITE_FRACTION LINEAR 0.3 0.3 LINEAR 0.1 0.1"),
            1000);
  EXPECT_EQ(message(), "NOT POSSIBLE WITH THIS TYPE OF PHASE");
  EXPECT_EQ(trim_blanks(fel2.name), "DMECMP");
  reserr();
}

// ALPHA (A,B)1(C,VA)1 with C interstitial: y(B) = u(B) and y(C) = u(C),
// while x(B) = y(B) / (1 + y(C)) and x(C) = y(C) / (1 + y(C)).
class InterstitialEntry : public CompositionEntry {
 protected:
  const char* tdb_text() const override { return kInterstitialCoupleTdb; }
  const char* system_elements() const override { return "A B C VA"; }
  // The site fractions of constituent k (A, B, C, VA) at every point.
  std::vector<double> y(i64 k) const {
    const Ws w = iw();
    const i64 d = region_of(current());
    const i64 n = w[d + regrec::kPoints];
    const i64 a = w[w[d + regrec::kFirstPhase] + phrec::kSiteFractions];
    std::vector<double> v;
    for (i64 p = 1; p <= n; ++p) v.push_back(loadr(a + 1 + k * n + p, w));
    return v;
  }
};

// Site fractions, u-fractions and the mole fractions they stand for give
// the same constitution: y(B) = 0.3, y(C) = 0.2 is x(B) = 0.25 and
// x(C) = 1/6.
TEST_F(InterstitialEntry, SiteAndUFractionsGiveTheProfileOfTheirMoleFractions) {
  commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 11",
            "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA"});
  for (const char* typed : {"SITE_FRACTION LINEAR 0.3 0.3 LINEAR 0.2 0.2",
                            "U_FRACTION B LINEAR 0.3 0.3 C LINEAR 0.2 0.2",
                            "MOLE_FRACTION B LINEAR 0.25 0.25 C LINEAR "
                            "0.1666666666666667 0.1666666666666667"}) {
    SCOPED_TRACE(typed);
    UnitCapture out(output_unit());
    ASSERT_EQ(command(std::string("ENTER_COMPOSITIONS R ALPHA A ") + typed), 0) << message();
    const double expected[4] = {0.7, 0.3, 0.2, 0.8};
    for (i64 k = 0; k < 4; ++k) {
      const std::vector<double> v = y(k);
      ASSERT_EQ(v.size(), 11u);
      for (const double value : v) EXPECT_NEAR(value, expected[k], 1e-7) << k;
    }
    if (std::string(typed).rfind("SITE", 0) == 0) {
      EXPECT_NE(out.text().find("PROFILE FOR B"), std::string::npos) << out.text();
      EXPECT_NE(out.text().find("PROFILE FOR C"), std::string::npos) << out.text();
    }
  }
}


// A lamellar region on the Fe-C system: the pearlite set-up gives the
// region its two lamellae, and ENTER_COMPOSITIONS asks nothing and lays out
// their records from the pearlite record.
class LamellarEntry : public CompositionEntry {
 protected:
  const char* tdb_text() const override { return kFeC; }
  const char* system_elements() const override { return "FE C VA"; }
};

TEST_F(LamellarEntry, ALamellarRegionIsEnteredWithoutQuestions) {
  commands({"ENTER_REGION P", "ENTER_GRID_COORDINATES P 1E-6 LINEAR 11",
            "ENTER_PHASE_IN_REGION ACTIVE P LAMINAR ALPHA BETA GAMMA 0 0.7; * N 0 0.8; * N 0 "
            "0.9; * N 2 FE VOLUME 1E-5 1.2E5 Y 1E-5 Y"});
  const i64 d = region_of(current());
  const i64 alpha = iw()[d + regrec::kFirstPhase];
  ASSERT_GT(alpha, 0);
  const i64 beta = iw()[alpha + phrec::kNext];
  ASSERT_GT(beta, 0);
  ASSERT_EQ(iw()[alpha + phrec::kType], phrec::kLamellar);
  // The line ends with the region name: a question would find it used up.
  ASSERT_EQ(command("ENTER_COMPOSITIONS P"), 0) << message();
  for (const i64 lap : {alpha, beta}) {
    EXPECT_GT(iw()[lap + phrec::kSiteFractions], 0);
    EXPECT_GT(iw()[lap + phrec::kSites], 0);
  }
}

}  // namespace
}  // namespace vn::testing
