// The simulation's equilibria with their reference states and start
// values, and the zero-volume phases at a boundary, seen through the
// command lines they send and the values worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diffusion/boundary_fixture.hpp"
#include "diffusion/data/rova3_lines.hpp"

namespace vn::testing {
namespace {

class SimulationEquilibria : public BoundaryFixture {
 protected:
  // A time step with one cell (number 1) of one region between the
  // boundaries 1 and 2; the region's phase records FCC_A1 (matrix), BCC_A2
  // and GRAPH (spheroids), each with its site records.
  void SetUp() override {
    BoundaryFixture::SetUp();
    lts_ = take(tsrec::kWords);
    iw()[dws::kFirstTimeStep] = lts_;
    cell_ = take(cellrec::kWords);
    iw()[lts_ + tsrec::kFirstCell] = cell_;
    iw()[cell_ + cellrec::kNumber] = 1;
    region_ = region();
    fcc_ = phase_record(region_, "FCC_A1", phrec::kMatrix, {1e-9, 1.0, 0.2, 0.8});
    site_records(fcc_, {"A", "B", "C", "VA"}, {1, 1, 2, 2});
    bcc_ = phase_record(region_, "BCC_A2", phrec::kSpheroid, {0.5, 0.5, 0.1, 0.9});
    site_records(bcc_, {"A", "B", "C", "VA"}, {1, 1, 2, 2});
    graph_ = phase_record(region_, "GRAPH", phrec::kSpheroid, {0.5});
    site_records(graph_, {"C"}, {1});
    link1_ = take(linkrec::kWords);
    link2_ = take(linkrec::kWords);
    iw()[cell_ + cellrec::kFirstLink] = link1_;
    iw()[link1_ + 1] = link2_;
    iw()[link1_ + linkrec::kRegion] = region_;
    // The equilibria exist in ROVA-3.
    qequic_runs_lines() = true;
    for (const i64 link : {link1_, link2_}) {
      i64 number = 0;
      defint(link, cell_, number, iw(), p3(), ws2(), w);
    }
    qequic_runs_lines() = false;
    qequic_lines().clear();
    ASSERT_EQ(code(), 0) << message();
  }
  // A type-2 condition at the cell's left outer boundary.
  void left_type2() {
    const i64 lbc = idgalb(1, iw());
    const i64 r = take(condrec::kWords);
    iw()[r + condrec::kType] = 2;
    iw()[lbc + glist::kLower] = r;
  }
  std::string number(double v) {
    std::string t(40, ' ');
    i64 p = 1;
    qrealw(0, v, 12, t, p);
    return std::string(trim_blanks(t));
  }
  i64 lts_ = 0, cell_ = 0, region_ = 0, fcc_ = 0, bcc_ = 0, graph_ = 0, link1_ = 0, link2_ = 0;
};

TEST_F(SimulationEquilibria, EquilibriaWithTheirReferenceStates) {
  // Two reference states, the first at the current temperature.
  const i64 r1 = take(6), r2 = take(6);
  iw()[dws::kReferenceStates] = r1;
  iw()[r1 + 1] = r2;
  iw()[r1 + 2] = sp("A");
  iw()[r1 + 3] = phase_index("FCC_A1");
  storr1(iw()[r1 + 4], kMissingReal);
  storr1(iw()[r1 + 5], 1e5);
  iw()[r2 + 2] = sp("B");
  iw()[r2 + 3] = phase_index("BCC_A2");
  storr1(iw()[r2 + 4], 1000.0);
  storr1(iw()[r2 + 5], kMissingReal);
  const i64 cell = take(cellrec::kWords), link = take(linkrec::kWords);
  iw()[cell + cellrec::kNumber] = 3;
  iw()[cell + cellrec::kLastBoundary] = 1;
  i64 n = 0;
  defint(link, cell, n, iw(), p3(), ws2(), w);
  EXPECT_EQ(n, 3002);
  EXPECT_EQ(iw()[cell + cellrec::kLastBoundary], 2);
  EXPECT_EQ(iw()[link + linkrec::kBoundary], 2);
  const std::string a = "SET-REFERENCE-STATE A FCC_A1 * " + twelve_digit_text(1e5) + " ;!";
  const std::string b = "SET-REFERENCE-STATE B BCC_A2 " + twelve_digit_text(1000.0) + " * ;!";
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{"CREATE_NEW_EQUILIBRIUM 3002 1;!", a, b,
                                                      "CREATE_NEW_EQUILIBRIUM 3102 1;!", a, b}));
  EXPECT_EQ(code(), 0);
}

TEST_F(SimulationEquilibria, ReferenceStateOfAllComponentsOnTheirOwnReference) {
  // The record SET_REFERENCE_STATE keeps for "*" and "SER".
  const i64 r = take(refrec::kWords);
  iw()[dws::kReferenceStates] = r;
  iw()[r + refrec::kSpecies] = -1;
  iw()[r + refrec::kPhase] = 0;
  storr1(iw()[r + refrec::kTemperature], 298.15);
  storr1(iw()[r + refrec::kPressure], 1e5);
  const i64 cell = take(cellrec::kWords), link = take(linkrec::kWords);
  iw()[cell + cellrec::kNumber] = 3;
  i64 n = 0;
  defint(link, cell, n, iw(), p3(), ws2(), w);
  EXPECT_EQ(lines_with("SET-REFERENCE-STATE * SER " + twelve_digit_text(298.15) + " " +
                       twelve_digit_text(1e5) + " ;!"),
            2);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(SimulationEquilibria, StartValuesOfAFixedBoundary) {
  dstrtv(iw(), p3(), ws2(), w);
  ASSERT_EQ(code(), 0) << message() << fresh();
  // All three phase records of the region enter its own equilibrium.
  for (const char* p : {"FCC_A1", "BCC_A2", "GRAPH"}) {
    EXPECT_GE(lines_with(std::string("CHANGE_STATUS PHASE ") + p + "=ENTERED 1,,,,;!"), 1) << p;
  }
  // At the boundaries the matrix phase is FIXed, without amount lines.
  EXPECT_EQ(lines_with("CHANGE_STATUS PHASE FCC_A1=FIX 1,,,,;!"), 2);
  EXPECT_EQ(lines_with("SET-START-VALUE NP(FCC_A1)=" + twelve_digit_text(0.99972) + ";!"), 0);
  // A fraction 1e-9 goes as 0.00025, a constituent alone as 1.
  EXPECT_GE(lines_with("set-start-value Y(FCC_A1,A#1)=" + number(0.00025)), 1);
  EXPECT_GE(lines_with("set-start-value Y(GRAPH,C#1)=" + number(1.0)), 1);
  EXPECT_GE(lines_with("set-start-value Y(FCC_A1,B#1)=" + number(0.99972)), 1);
  // In the region's equilibrium every phase gets its volume fraction as
  // amount, clipped: the spheroids without a volume-fraction array 0, the
  // matrix what they leave, 1.
  EXPECT_EQ(lines_with("SET-START-VALUE NP(FCC_A1)=" + twelve_digit_text(0.99972) + "; !"), 1);
  for (const char* p : {"BCC_A2", "GRAPH"}) {
    EXPECT_EQ(lines_with(std::string("SET-START-VALUE NP(") + p + ")=" + twelve_digit_text(0.00025) + "; !"), 1) << p;
  }
  // The last link's equilibrium stays selected.
  EXPECT_EQ(p3()[p3()[r3h::kCurrent] + eqw::kNumber], 1002);
}

TEST_F(SimulationEquilibria, StartValuesOfABoundaryWithATypeTwoCondition) {
  left_type2();
  dstrtv(iw(), p3(), ws2(), w);
  ASSERT_EQ(code(), 0) << message() << fresh();
  // The first boundary enters its matrix phase with an amount.
  EXPECT_EQ(lines_with("SET-START-VALUE NP(FCC_A1)=" + twelve_digit_text(0.99972) + ";!"), 1);
  EXPECT_EQ(lines_with("CHANGE_STATUS PHASE FCC_A1=FIX"), 1);
}

TEST_F(SimulationEquilibria, SiteFractionsPerSublattice) {
  std::vector<double> y = {1.0, 3.0, 2.0, 2.0, 4.0};
  const std::vector<i64> n = {2, 3};
  drssf(2, n.data(), y.data());
  EXPECT_EQ(y, (std::vector<double>{0.25, 0.75, 0.25, 0.25, 0.5}));
}

TEST_F(SimulationEquilibria, ZeroVolumePhasesAtABoundary) {
  EXPECT_TRUE(dczvp(phase_index("GRAPH"), Ws(), w));
  EXPECT_FALSE(dczvp(phase_index("FCC_A1"), Ws(), w));
  // A second cell of the regions GRAPH | FCC_A1 | GRAPH at an inner
  // boundary (boundary index 2 of 3).
  const i64 rg = region(), rf = region();
  phase_record(rg, "GRAPH", phrec::kMatrix, {1.0});
  phase_record(rf, "FCC_A1", phrec::kMatrix, {0.5, 0.5, 0.0, 1.0});
  const i64 prev = take(linkrec::kWords), curr = take(linkrec::kWords), last = take(linkrec::kWords);
  iw()[prev + linkrec::kNext] = curr;
  iw()[curr + linkrec::kNext] = last;
  iw()[curr + linkrec::kBoundary] = 2;
  struct Case {
    i64 left, right, flag;
  };
  double vp = 0.0, vc = 0.0;
  for (const Case& c : {Case{rg, rf, -1}, Case{rf, rg, 1}, Case{rg, rg, 0}, Case{rf, rf, 0}}) {
    iw()[prev + linkrec::kRegion] = c.left;
    iw()[curr + linkrec::kRegion] = c.right;
    i64 flag = 9;
    dcfzvp(flag, 2, prev, curr, vp, vc, iw(), w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(flag, c.flag);
    EXPECT_DOUBLE_EQ(vp, c.left == rf ? 7e-6 : 1e-5);
    EXPECT_DOUBLE_EQ(vc, c.right == rf ? 7e-6 : 1e-5);
  }
  // An outer boundary with a type-9 condition: 0, the volumes untouched.
  iw()[curr + linkrec::kBoundary] = 1;
  const i64 lbc = idgalb(2, iw());
  const i64 r9 = take(condrec::kWords);
  iw()[r9 + condrec::kType] = 9;
  iw()[lbc + glist::kLower] = r9;
  i64 flag = 5;
  vp = -3.0;
  vc = -4.0;
  dcfzvp(flag, 2, prev, curr, vp, vc, iw(), w);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(vp, -3.0);
  EXPECT_EQ(vc, -4.0);
  iw()[curr + linkrec::kBoundary] = 2;
  // A molar volume of 0 from the database: message and error, the process
  // goes on.
  const i64 rz = region();
  phase_record(rz, "ZEROV", phrec::kMatrix, {0.5, 0.5});
  iw()[prev + linkrec::kRegion] = rf;
  iw()[curr + linkrec::kRegion] = rz;
  fresh();
  dcfzvp(flag, 2, prev, curr, vp, vc, iw(), w);
  EXPECT_EQ(code(), kFatalStopCode);
  EXPECT_EQ(message(), "fatal error in dcfzvp");
  EXPECT_NE(fresh().find(" FATAL ERROR IN DCFZVP, RPV & RCV = "), std::string::npos);
  reserr();
  // A boundary without region on one side.
  iw()[curr + linkrec::kRegion] = 0;
  dcfzvp(flag, 2, prev, curr, vp, vc, iw(), w);
  EXPECT_EQ(message(), "fatal error in dcfzvp");
  EXPECT_NE(fresh().find(" FATAL ERROR IN DCFZVP, LPRG & LCRG = "), std::string::npos);
  reserr();
}

}  // namespace
}  // namespace vn::testing
