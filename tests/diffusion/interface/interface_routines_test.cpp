// The variable-text writers and the small routines of one boundary of a
// cell: lamellar interfaces, interface-energy functions and positions, the
// Gibbs-energy addition from an interface energy, amount-weighted
// u-fractions of a region and the same-composition test, against values
// worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/boundary_fixture.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "support/expressions.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

using InterfaceRoutines = BoundaryFixture;

TEST_F(InterfaceRoutines, VariableTextsAndTheBlankedRest) {
  const i64 fcc = phase_index("FCC_A1");
  std::string set2(40, ' ');
  i64 p = 1;
  qphasw(fcc, 2, set2, p, p3(), w);
  ASSERT_EQ(code(), 0) << message();
  const std::string phase(trim_blanks(set2));
  struct Case {
    void (*writer)(i64, i64, i64, std::string&, i64&, Ws, Ws, Ws, i64);
    const char* prefix;
  };
  for (const Case& c : {Case{dxwrt, "X("}, Case{duwrt, "U("}, Case{dxpwrt, "X%("},
                        Case{dwpwrt, "W%("}, Case{dwwrt, "W("}}) {
    std::string text(60, '#');
    i64 pos = 1;
    c.writer(fcc, 2, el("C"), text, pos, iw(), p3(), w, 60);
    ASSERT_EQ(code(), 0) << message();
    const std::string want = std::string(c.prefix) + phase + ",C)";
    EXPECT_EQ(text.substr(0, want.size()), want) << c.prefix;
    EXPECT_EQ(pos, static_cast<i64>(want.size()) + 1) << c.prefix;
    EXPECT_EQ(text.find_first_not_of(' ', want.size()), std::string::npos) << text;
  }
  // From a later position the text before it stays.
  std::string text = fixed_width("SET_CONDITION ", 40);
  i64 pos = 15;
  dxwrt(fcc, 1, el("A"), text, pos, iw(), p3(), w, 40);
  EXPECT_EQ(std::string(trim_blanks(text)), "SET_CONDITION X(FCC_A1,A)");
  EXPECT_EQ(pos, 26);
  // An unknown phase leaves the error and the rest unwritten.
  text.assign(40, '#');
  pos = 1;
  dxwrt(999, 1, el("A"), text, pos, iw(), p3(), w, 40);
  EXPECT_NE(code(), 0);
  EXPECT_EQ(text.find(','), std::string::npos) << text;
  reserr();
}

TEST_F(InterfaceRoutines, LamellarInterfacesAndTheMatrixSideFractions) {
  const i64 ll = region(), lr = region();
  // y(A), y(B) ; y(C), y(VA): u(A) = 0.4, u(B) = 0.6, u(C) = 0.1.
  const i64 left = phase_record(ll, "FCC_A1", phrec::kLamellar, {0.4, 0.6, 0.1, 0.9});
  const i64 right = phase_record(lr, "FCC_A1", phrec::kMatrix, {0.4, 0.6, 0.1, 0.9});
  std::vector<double> u(80, -1.0);
  EXPECT_FALSE(dcipea(0, lr, 0, u.data(), iw(), p3(), w));
  EXPECT_FALSE(dcipea(ll, 0, 0, u.data(), iw(), p3(), w));
  EXPECT_TRUE(dcipea(ll, lr, 0, u.data(), iw(), p3(), w));
  EXPECT_EQ(u[0], -1.0);
  // Mode 1: the matrix phase is on the right, its first point gives word 4
  // of the independent element records.
  ASSERT_TRUE(dcipea(ll, lr, 1, u.data(), iw(), p3(), w));
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(iw()[main_ + mainrec::kCurrentPhase], right);
  EXPECT_NEAR(loadr1(iw()[element_record(right, el("A")) + elrec::kLeftU]), 0.4, 1e-14);
  EXPECT_NEAR(loadr1(iw()[element_record(right, el("C")) + elrec::kLeftU]), 0.1, 1e-14);
  EXPECT_EQ(iw()[element_record(right, el("B")) + elrec::kLeftU], 0);
  EXPECT_EQ(iw()[element_record(right, el("A")) + elrec::kRightU], 0);
  // Lamellae on both sides, or matrices on both sides: no lamellar
  // interface.
  iw()[right + phrec::kType] = phrec::kLamellar;
  EXPECT_FALSE(dcipea(ll, lr, 1, u.data(), iw(), p3(), w));
  iw()[right + phrec::kType] = phrec::kMatrix;
  iw()[left + phrec::kType] = phrec::kMatrix;
  EXPECT_FALSE(dcipea(ll, lr, 1, u.data(), iw(), p3(), w));
  // The matrix on the left: its last point, word 5.
  iw()[right + phrec::kType] = phrec::kLamellar;
  ASSERT_TRUE(dcipea(ll, lr, 1, u.data(), iw(), p3(), w));
  EXPECT_NEAR(loadr1(iw()[element_record(left, el("A")) + elrec::kRightU]), 0.4, 1e-14);
}

TEST_F(InterfaceRoutines, InterfaceEnergyFunctionsAndPositions) {
  // A cell of two regions: boundaries 1 (position 0), 2 and 3.
  const i64 cell = take(cellrec::kWords);
  iw()[cell + cellrec::kNumber] = 4;
  iw()[cell + cellrec::kLastBoundary] = 3;
  const i64 ll = region(), lr = region();
  phase_record(ll, "FCC_A1", phrec::kMatrix, {0.5, 0.5, 0.0, 1.0});
  phase_record(lr, "BCC_A2", phrec::kMatrix, {0.5, 0.5, 0.0, 1.0});
  std::vector<i64> links;
  i64* next = &iw()[cell + cellrec::kFirstLink];
  for (i64 h = 1; h <= 3; ++h) {
    const i64 l = take(linkrec::kWords);
    iw()[l + linkrec::kBoundary] = h;
    iw()[l + linkrec::kRegion] = h == 1 ? ll : h == 2 ? lr : 0;
    *next = l;
    next = &iw()[l + 1];
    links.push_back(l);
  }
  // dcgpst: the cell's default, the list, a matching record.
  i64 out = -5;
  dcgpst(out, cell, -1, ll, lr, iw());
  EXPECT_EQ(out, 0);
  iw()[cell + cellrec::kInterfaceProperties] = 77;
  const InterfaceTensionView r(iw(), take(tensionrec::kWords));
  r[tensionrec::kCell] = 4;
  r[tensionrec::kLeftPhase] = phase_index("FCC_A1");
  r[tensionrec::kRightPhase] = phase_index("BCC_A2");
  r[tensionrec::kFunction] = 99;
  iw()[dws::kInterfaceEnergies] = r.address();
  dcgpst(out, cell, 2, ll, lr, iw());
  EXPECT_EQ(out, 99);
  dcgpst(out, cell, 2, lr, ll, iw());
  EXPECT_EQ(out, 77);
  dcgpst(out, cell, 2, 0, lr, iw());
  EXPECT_EQ(out, 77);

  // dgipau: the bound from the cell length, the velocity from the unknown.
  const UnknownView lur(iw(), take(unkrec::kWords));
  const UnknownView unknown(iw(), take(4));  // the words up to the scale
  lur[unkrec::kVelocityRecord] = unknown.address();
  lur[unkrec::kSavedCell] = 4;
  lur[unkrec::kSavedBoundary] = 2;
  unknown[unkrec::kVelocityIndex] = 2;
  unknown[unkrec::kScale] = 1e-7;
  iw()[main_ + mainrec::kInterfaces] = lur.address();
  storr1(iw()[main_ + mainrec::kTimestep], 10.0);
  struct Case {
    double length, stored, x2, pos, vel;
  };
  for (const Case& c : {Case{2e-5, 1e-5, 3.0, 1e-5 + 3e-6, 3e-7}, Case{2e-5, 1e-6, -5.0, 1e-9, -5e-7},
                        Case{3.0, 1.0, -1e6, 1e-5, -0.1}}) {
    storr1(iw()[links[2] + linkrec::kPosition], c.length);
    storr1(iw()[links[1] + linkrec::kPosition], c.stored);
    const std::vector<double> x = {0.0, c.x2};
    double pos = 0.0, vel = 0.0;
    dgipau(pos, vel, cell, 2, x, iw());
    ASSERT_EQ(code(), 0) << message();
    EXPECT_NEAR(pos, c.pos, 1e-15 * std::max(1.0, c.length)) << c.length;
    EXPECT_NEAR(vel, c.vel, 1e-15 * std::fabs(c.vel)) << c.length;
  }
  // An outer boundary keeps its position; an inner one without interface
  // record stops the operation.
  double pos = 0.0, vel = 1.0;
  dgipau(pos, vel, cell, 3, std::vector<double>{0.0, 9.0}, iw());
  EXPECT_EQ(pos, 3.0);
  EXPECT_EQ(vel, 0.0);
  lur[unkrec::kSavedBoundary] = 7;
  dgipau(pos, vel, cell, 2, std::vector<double>{0.0, 9.0}, iw());
  EXPECT_EQ(code(), kFatalStopCode);
  EXPECT_EQ(message(), "LUR = 0 IN DCALEQ");
  reserr();
  // Two moving boundaries with two balances each, as the equation layout
  // makes them: the velocity unknowns are the first two records, and the
  // second one's word 9 names the first, whose balances it continues. The
  // boundary of the second takes its own velocity.
  const UnknownView first(iw(), take(unkrec::kWords));
  const UnknownView second(iw(), take(unkrec::kWords));
  first[unkrec::kNext] = second.address();
  for (const UnknownView& v : {first, second}) {
    v[unkrec::kKind] = unkrec::kVelocity;
    v[unkrec::kVelocityRecord] = first.address();
    v[unkrec::kSavedBoundary] = 2;
  }
  first[unkrec::kVelocityIndex] = 1;
  first[unkrec::kSavedCell] = 3;
  first[unkrec::kScale] = 1e-7;
  second[unkrec::kVelocityIndex] = 2;
  second[unkrec::kSavedCell] = 4;
  second[unkrec::kScale] = 2e-8;
  iw()[main_ + mainrec::kInterfaces] = first.address();
  storr1(iw()[links[2] + linkrec::kPosition], 2e-5);
  storr1(iw()[links[1] + linkrec::kPosition], 1e-5);
  dgipau(pos, vel, cell, 2, std::vector<double>{5.0, 3.0}, iw());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(vel, 6e-8, 1e-22);
  EXPECT_NEAR(pos, 1e-5 + 10.0 * 6e-8, 1e-18);
}

TEST_F(InterfaceRoutines, GibbsEnergyAdditionFromTheInterfaceEnergy) {
  // sigma = 0.5 + 0.001 T; at T = 1000 it is 1.5. FCC_A1 (A,B)1(C,VA)1:
  // only the first sublattice counts, S = 1, Vm = 7e-6.
  std::vector<std::string> names = {"X", "V", "TIME", "T"};
  std::vector<i64> addresses(names.size(), 0);
  i64 root = 0, used = 0, p = 1;
  putfun("0.5+0.001*T;", p, static_cast<i64>(names.size()), names, addresses, root, used, iw());
  ASSERT_EQ(code(), 0) << message();
  std::string line(512, ' ');
  const std::vector<double> tpa = {1000.0, 1e5, 20.0};
  EXPECT_EQ(dsstec(1e-6, 0.0, root, phase_index("FCC_A1"), 1, line, tpa, iw(), p3(), w, ws2()), 0);
  ASSERT_EQ(qequic_lines().size(), 1u);
  std::string number(30, ' ');
  i64 q = 1;
  wrinum(number, q, 12, 1, 1.0 * 7e-6 * 1.5);
  EXPECT_EQ(qequic_lines()[0],
            "ADVAN_OPTIONS PHASE_ADDITION FCC_A1 " + number.substr(0, static_cast<std::size_t>(q - 1)) + ",,,,,;!");
  EXPECT_EQ(number[0], '+');
  // A failing line: the error is replaced.
  qequic_reaction() = [](const std::string&) { vokdbg.failure_code = 1; };
  EXPECT_EQ(dsstec(1e-6, 0.0, root, phase_index("FCC_A1"), 1, line, tpa, iw(), p3(), w, ws2()), 1990);
  EXPECT_EQ(routine(), "DSSTEC");
  EXPECT_EQ(message(), " ERROR SETTING SURFACE TENSION");
  reserr();
}

TEST_F(InterfaceRoutines, AmountWeightedUFractionsOfARegion) {
  // A real one-phase equilibrium: FCC_A1 alone, N = 1, X(A) = 0.7, a
  // little carbon. The region's u-fractions are FCC_A1's times its amount.
  qequic_runs_lines() = true;
  for (const char* line :
       {"CHANGE_STATUS PHASES *=SUS;!", "CHANGE_STATUS PHASES FCC_A1=ENT 1;!",
        "SET_CONDITION T=1000,P=1E5,N=1,X(A)=0.63,X(C)=0.1;!", "COMPUTE_EQUILIBRIUM;!"}) {
    ASSERT_TRUE(run_rova3_line(line, p3(), ws2(), w)) << line << message() << fresh();
  }
  const i64 lrg = region();
  const i64 lap = phase_record(lrg, "FCC_A1", phrec::kMatrix, {0.5, 0.5, 0.0, 1.0});
  std::vector<double> u(80, -1.0);
  desufe(lrg, u.data(), iw(), p3(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(iw()[main_ + mainrec::kCurrentPhase], lap);
  // Amount of the non-zero-volume elements A and B: 0.9 mole. u(A) = 0.7,
  // u(C) = 0.1/0.9; the dependent B closes 1 - 0.9 u(A).
  const i64 a = element_slot(el("A"), w), c = element_slot(el("C"), w), b = element_slot(el("B"), w);
  EXPECT_NEAR(u[static_cast<std::size_t>(a)], 0.9 * 0.7, 1e-9);
  EXPECT_NEAR(u[static_cast<std::size_t>(c)], 0.9 * 0.1 / 0.9, 1e-9);
  EXPECT_NEAR(u[static_cast<std::size_t>(b)], 1.0 - 0.9 * 0.7, 1e-9);

  // The saved potentials of a boundary take MUR(A) of the ideal phase:
  // RT (ln y(A) + ln y(VA)), y(A) = 0.7, y(VA) = 1 - 1/9.
  const i64 r = take(savedpot::kWords), other = take(savedpot::kWords);
  iw()[dws::kSavedPotentials] = r;
  iw()[r + savedpot::kNext] = other;
  iw()[r + savedpot::kKey] = 1002;
  iw()[r + savedpot::kElement] = el("A");
  iw()[other + savedpot::kKey] = 1003;
  iw()[other + savedpot::kElement] = el("A");
  std::string line(80, ' ');
  dspsav(line, 1002, 4, iw(), p3(), w);
  dspsav(line, 1002, 5, iw(), p3(), w);
  ASSERT_EQ(code(), 0) << message();
  const double mu = 8.31451 * 1000.0 * (std::log(0.7) + std::log(8.0 / 9.0));
  EXPECT_NEAR(loadr1(iw()[r + 4]), mu, 1e-6 * std::fabs(mu));
  EXPECT_NEAR(loadr1(iw()[r + 5]), mu, 1e-6 * std::fabs(mu));
  EXPECT_EQ(iw()[other + 4], 0);
}

TEST_F(InterfaceRoutines, SameCompositionTest) {
  const i64 r = region();
  const i64 p1 = phase_record(r, "FCC_A1", phrec::kMatrix, {0.5, 0.5, 0.0, 1.0});
  const i64 p2 = phase_record(r, "BCC_A2", phrec::kMatrix, {0.5, 0.5, 0.0, 1.0});
  struct Case {
    std::vector<double> fcc, bcc;
    bool same;
  };
  for (const Case& c : {Case{{0.3, 0.7, 0.01, 0.99}, {0.3, 0.7, 0.01 / 3, 1 - 0.01 / 3}, true},
                        Case{{0.3, 0.7, 0.01, 0.99}, {0.301, 0.699, 0.01 / 3, 1 - 0.01 / 3}, false},
                        Case{{0.3, 0.7, 0.01, 0.99}, {0.3, 0.7, 0.011 / 3, 1 - 0.011 / 3}, false},
                        Case{{0.3, 0.7, 1e-8, 1 - 1e-8}, {0.3, 0.7, 1e-7, 1 - 1e-7}, true}}) {
    set_constitution("FCC_A1", c.fcc);
    set_constitution("BCC_A2", c.bcc);
    EXPECT_EQ(dcxfop(p1, p2, iw(), p3(), w), c.same) << c.bcc[0] << " " << c.bcc[2];
  }
  EXPECT_EQ(code(), 0) << message();
}

}  // namespace
}  // namespace vn::testing
