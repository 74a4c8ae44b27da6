// The local equilibria of a whole cell: tie-lines against the closed form
// of the ideal fixture, the conditions set for each boundary, the retry of
// a failing calculation, the driving forces and the numbering of the
// grid-point unknowns.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "diffusion/interface_equilibria_fixture.hpp"

namespace vn::testing {
namespace {

// The tie-line of the ideal fixture at T: with alpha = exp(1000/RT) and
// beta = exp(-1000/RT), x(B) in BCC_A2 is (alpha - 1) / (alpha - beta) and
// x(B) in FCC_A1 is beta times that.
struct TieLine {
  double fcc_b, bcc_b;
};
TieLine ideal_tie_line(double t) {
  const double alpha = std::exp(1000.0 / (8.31451 * t));
  const double beta = std::exp(-1000.0 / (8.31451 * t));
  const double bcc = (alpha - 1.0) / (alpha - beta);
  return {beta * bcc, bcc};
}

using BinaryCell = InterfaceCell;

TEST_F(BinaryCell, TieLineWrittenToBothSidesAndUnknownsNumbered) {
  qequic_runs_lines() = true;
  const TieLine tie = ideal_tie_line(kT);
  // Second-matrix mode takes the amount-weighted u-fractions of the region;
  // each phase here is fixed with 1 mole of atoms.
  for (const i64 second : {0, 1}) {
    iw()[main_ + mainrec::kSecondMatrix] = second;
    const i64 k = run();
    ASSERT_EQ(code(), 0) << message() << fresh();
    // u(A) = x(A) here: the left region's right end, the right region's
    // left end.
    EXPECT_NEAR(u(fcc_, "A", elrec::kRightU), 1.0 - tie.fcc_b, 1e-8) << second;
    EXPECT_NEAR(u(bcc_, "A", elrec::kLeftU), 1.0 - tie.bcc_b, 1e-8) << second;
    // The dependent element is left as it was, the open outer ends get 0.
    if (second == 0) {
      EXPECT_EQ(u(fcc_, "B", elrec::kRightU), kUnset);
    }
    EXPECT_EQ(u(fcc_, "A", elrec::kLeftU), 0.0);
    EXPECT_EQ(u(bcc_, "A", elrec::kRightU), 0.0);
    // One independent element times 3 points in each region right of a
    // boundary.
    EXPECT_EQ(k, 6);
    EXPECT_EQ(iw()[main_ + mainrec::kGridUnknowns], 6);
    EXPECT_EQ(iw()[element_record(fcc_, el("A")) + elrec::kUnknowns], 1);
    EXPECT_EQ(iw()[element_record(bcc_, el("A")) + elrec::kUnknowns], 4);
    EXPECT_EQ(iw()[main_ + mainrec::kSelectedCell], 1);
    EXPECT_EQ(iw()[main_ + mainrec::kSelectedInterface], 3);
  }
  // The potentials of the components at the inner boundary, A and B.
  i64 n = 0;
  for (i64 r = iw()[links_[1] + linkrec::kPotentials]; r > 0; r = iw()[r + 1]) ++n;
  EXPECT_EQ(n, 2);
}

// Makes every "COMP-EQ" line from the n-th on (1-based) fail.
void fail_calculations_from(i64 n) {
  auto count = std::make_shared<i64>(0);
  qequic_reaction() = [count, n](const std::string& l) {
    if (l.rfind("COMPUTE_EQUILIBRIUM", 0) == 0 && ++*count >= n)
      st2err(4711, "SCRIPT", "scripted failure");
  };
}

TEST_F(BinaryCell, AFailedCalculationIsRetriedOnce) {
  qequic_runs_lines() = true;
  auto count = std::make_shared<i64>(0);
  qequic_reaction() = [count](const std::string& l) {
    if (l.rfind("COMPUTE_EQUILIBRIUM", 0) == 0 && ++*count == 1)
      st2err(4711, "SCRIPT", "scripted failure");
  };
  run();
  qequic_reaction() = nullptr;
  const std::string out = fresh();
  ASSERT_EQ(code(), 0) << message() << out;
  EXPECT_NE(out.find(" ERROR COMPUTING EQUILIBIUM, TRYING AGAIN"), std::string::npos) << out;
  EXPECT_NE(out.find(" EQUILIBRIUM CALCULATION SUCEEDED"), std::string::npos) << out;
  EXPECT_EQ(lines_with("SET-ALL-START-VALUES F; !"), 1);
  EXPECT_EQ(lines_with("LIST-CONDITION; !"), 1);
  const TieLine tie = ideal_tie_line(kT);
  EXPECT_NEAR(u(bcc_, "A", elrec::kLeftU), 1.0 - tie.bcc_b, 1e-8);
}

TEST_F(BinaryCell, ASecondFailureLeavesTheLaterBoundariesUntouched) {
  qequic_runs_lines() = true;
  fail_calculations_from(1);
  run();
  qequic_reaction() = nullptr;
  EXPECT_EQ(code(), 1990);
  EXPECT_EQ(routine(), "DCALEQ");
  EXPECT_EQ(message(), " ERROR COMPUTING EQUILIBIUM");
  EXPECT_NE(vokdbg.failure_code, 0);
  reserr();
  vokdbg.failure_code = 0;
  EXPECT_EQ(lines_with("LIST-CONDITION; !"), 2);
  // The first boundary was done; the failing one and the last were not.
  EXPECT_EQ(iw()[element_record(fcc_, el("A")) + elrec::kUnknowns], 1);
  EXPECT_EQ(u(fcc_, "A", elrec::kRightU), kUnset);
  EXPECT_EQ(u(bcc_, "A", elrec::kLeftU), kUnset);
  EXPECT_EQ(iw()[element_record(bcc_, el("A")) + elrec::kUnknowns], 0);
}

// The closed-system recomputation of the inner boundary's equilibrium: the
// amounts are the time step's mean (regions of 1 and 1.2 micrometres with
// uniform u(A) of 0.6 and 0.4), and the lever rule of the tie-line gives
// the amount of BCC_A2.
TEST_F(BinaryCell, ClosedSystemRecomputation) {
  for (const i64 r : {left_, right_}) {
    const i64 g = take(kPoints + 1);
    const double z0 = r == left_ ? 0.0 : 1e-6;
    const double dz = r == left_ ? 0.5e-6 : 0.6e-6;
    for (i64 i = 1; i <= kPoints; ++i) storr1(iw()[g + i], z0 + dz * static_cast<double>(i - 1));
    iw()[r + regrec::kGrid] = g;
  }
  qequic_runs_lines() = true;
  run();
  ASSERT_EQ(code(), 0) << message();
  qseleq(1002, p3());
  const std::size_t before = conditions(1002).size();
  // The amount of BCC_A2 as computed, before the phases are fixed again.
  double np = -1.0;
  qequic_reaction() = [&](const std::string& l) {
    if (l.rfind("CHANGE_STATUS PHASE BCC_A2=FIX", 0) == 0) qgval("NP(BCC_A2)", np, p3(), w);
  };
  dcxqes(lts_, iw(), p3(), ws2(), w, 0, 0);
  qequic_reaction() = nullptr;
  ASSERT_EQ(code(), 0) << message() << fresh();
  const TieLine tie = ideal_tie_line(kT);
  const double mean_b = 1.0 - (0.6 * 1.0 + 0.4 * 1.2) / 2.2;
  EXPECT_NEAR(np, (mean_b - tie.fcc_b) / (tie.bcc_b - tie.fcc_b), 1e-8);
  EXPECT_EQ(lines_with("SET_CONDITION N(A)+N(B)=1;!"), 1);
  EXPECT_EQ(lines_with("SET_CONDITION N(A)+N(B)=NONE;!"), 1);
  // The conditions and the fixed phases are as before.
  EXPECT_EQ(conditions(1002).size(), before);
  for (const char* p : {"FCC_A1", "BCC_A2"}) {
    i64 loc = 0;
    qffind(loc, phase_index(p), 1, p3());
    EXPECT_EQ(p3()[loc + zpw::kStatus], kStatusFixed) << p;
  }
  // More potential conditions than can be held back: refused, nothing sent.
  for (i64 k = 1; k <= 31; ++k) {
    dscond("MUR(A)-" + std::to_string(k) + "*MUR(B)", -1000.0, p3(), w);
    ASSERT_EQ(code(), 0) << message();
  }
  qequic_lines().clear();
  dcxqes(lts_, iw(), p3(), ws2(), w, 0, 0);
  EXPECT_EQ(code(), 1234);
  EXPECT_EQ(routine(), "DCXQES");
  EXPECT_TRUE(qequic_lines().empty());
  reserr();
}

// Each inconsistency that ends the call leaves its error set; the process
// goes on.
TEST_F(BinaryCell, StopsReturnWithTheErrorSet) {
  struct Case {
    const char* what;
    const char* message;
  };
  const i64 lbc = idgalb(1, iw());
  const i64 r = take(condrec::kWords);
  iw()[r + condrec::kType] = 6;
  for (const Case& c : {Case{"no equilibria", "ERROR IN DCALEQ"}, Case{"type 6 without arrays", "DCALEQ, LC1,LC2,LC3 = 0"},
                        Case{"21 matrix phases", " TOO MANY MATRIX PHASES IN A REGION"}}) {
    const std::string what = c.what;
    iw()[cell_ + cellrec::kNumber] = what == "no equilibria" ? 9 : 1;
    iw()[lbc + glist::kUpper] = what == "no equilibria" ? 0 : r;
    if (what == "21 matrix phases") {
      for (const i64 word : {condrec::kFunctions, condrec::kActivityFunctions, condrec::kValues}) iw()[r + word] = take(2);
      for (int k = 0; k < 20; ++k) phase_record(right_, "BCC_A2", phrec::kMatrix, {0.4, 0.6, 1.0});
    }
    run();
    EXPECT_NE(code(), 0) << c.what;
    EXPECT_EQ(message(), c.message) << c.what;
    reserr();
  }
}

class WatchedPhases : public BinaryCell {
 protected:
  i64 record(const std::vector<std::string>& phases) {
    const i64 d = take(dfrec::kWords);
    prepend_record(iw(), cell_ + cellrec::kDrivingForces, d);
    iw()[d + dfrec::kBoundary] = 2;
    iw()[d + dfrec::kToEvaluate] = -1;
    iw()[d + dfrec::kPhaseCount] = static_cast<i64>(phases.size());
    for (std::size_t j = 0; j < phases.size(); ++j) {
      iw()[d + dfrec::kPhases + static_cast<i64>(j)] = phase_index(phases[j]);
      iw()[d + dfrec::kSets + static_cast<i64>(j)] = 1;
    }
    storr1(iw()[d + dfrec::kLargest], kUnset);
    wtake(iw()[d + dfrec::kArea], 2, iw());
    iw()[d + dfrec::kAreaSize] = 2;
    iw()[d + dfrec::kBestPhase] = 77;
    iw()[d + dfrec::kBestSet] = 77;
    return d;
  }
  // The driving force that ROVA-3 holds for a phase of equilibrium 1002.
  void driving_force(const std::string& phase, double dgm) {
    qseleq(1002, p3());
    i64 loc = 0;
    qffind(loc, phase_index(phase), 1, p3());
    ASSERT_GT(loc, 0) << phase;
    storr(loc + zpw::kDrivingForce, p3(), dgm);
  }
};

TEST_F(WatchedPhases, TheLargestDrivingForceIsKept) {
  // The lines are not run: the driving forces stay as set here.
  const i64 some = record({"BCC_A2", "FCC_A1"});
  const i64 none = record({"BCC_A2"});
  const i64 area_of_none = iw()[none + dfrec::kArea];
  driving_force("BCC_A2", -2e36);
  driving_force("FCC_A1", 0.5);
  run();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(loadr1(iw()[some + dfrec::kLargest]), 0.5);
  EXPECT_EQ(iw()[some + dfrec::kBestPhase], phase_index("FCC_A1"));
  EXPECT_EQ(iw()[some + dfrec::kBestSet], 1);
  // Its constitution: the start values from the left region's last point.
  ASSERT_EQ(iw()[some + dfrec::kAreaSize], 3);
  const i64 area = iw()[some + dfrec::kArea];
  EXPECT_NEAR(loadr1(iw()[area]), 0.6, 1e-12);
  EXPECT_NEAR(loadr1(iw()[area + 1]), 0.4, 1e-12);
  // A record whose phases have no driving force at all keeps its words.
  EXPECT_EQ(loadr1(iw()[none + dfrec::kLargest]), kUnset);
  EXPECT_EQ(iw()[none + dfrec::kArea], area_of_none);
  EXPECT_EQ(iw()[none + dfrec::kAreaSize], 2);
  EXPECT_EQ(iw()[none + dfrec::kBestPhase], 77);
  EXPECT_EQ(iw()[none + dfrec::kBestSet], 77);
}

// Condition texts of a type-2 record at the cell's left boundary.
class StoredConditionTexts : public BinaryCell {
 protected:
  void texts(const std::vector<std::string>& t) {
    const i64 lbc = idgalb(1, iw());
    const i64 r = take(condrec::kWords);
    iw()[r + condrec::kType] = 2;
    iw()[r + condrec::kCount] = static_cast<i64>(t.size());
    const i64 arr = take(6 * static_cast<i64>(t.size()) + 1);
    for (std::size_t j = 0; j < t.size(); ++j) {
      storc(48, &iw()[arr + 1 + 6 * static_cast<i64>(j)], fixed_width(t[j], 48));
    }
    iw()[r + condrec::kTexts] = arr;
    iw()[lbc + glist::kLower] = r;
  }
};

TEST_F(StoredConditionTexts, EachTextIsOneConditionOrRefused) {
  texts({"X(FCC_A1,B)=0.3", "", "N=1"});
  run();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(lines_with("SET_CONDITION X(FCC_A1,B)=0.3;"), 1);
  EXPECT_EQ(lines_with("SET_CONDITION N=1;"), 1);
  // The left boundary is now calculated too.
  EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM - ; !"), 2);
  for (const char* bad : {"X(FCC_A1,B)=0.3;SAVE X Y", "N=1!", "@rm -f x"}) {
    qequic_lines().clear();
    texts({bad});
    run();
    EXPECT_NE(code(), 0) << bad;
    EXPECT_EQ(routine(), "DCALEQ") << bad;
    reserr();
    EXPECT_EQ(lines_with(std::string("SET_CONDITION ") + bad), 0) << bad;
    EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 0) << bad;
  }
}

// The ternary cell with one inner-interface unknown.
class TernaryCell : public InterfaceCell {
 protected:
  const char* database() const override { return kIdealTernary; }
  std::string elements() const override { return "A B C VA"; }
  bool ternary() const override { return true; }
  void SetUp() override {
    InterfaceCell::SetUp();
    if (HasFatalFailure()) return;
    inner_ = potential(el("A"), 0.3, 1);
    iw()[main_ + mainrec::kInnerPotentials] = inner_;
    iw()[inner_ + unkrec::kNext] = potential(el("B"), 0.2, 1);
  }
  i64 potential(i64 iel, double v, i64 index) {
    const i64 r = take(unkrec::kWords);
    storr1(iw()[r + unkrec::kValue], v);
    iw()[r + unkrec::kIndex] = index;
    iw()[r + unkrec::kElement] = iel;
    return r;
  }
  // Takes a condition off in the current equilibrium.
  void off(const std::string& lhs) {
    qequic_runs_lines() = true;
    EXPECT_TRUE(run_rova3_line("SET_CONDITION " + lhs + "=NONE;!", p3(), ws2(), w)) << message();
    qequic_runs_lines() = false;
  }
  i64 inner_ = 0;
};

TEST_F(TernaryCell, OneScaledUnknownPerInnerInterface) {
  ASSERT_EQ(idnc(w), 4);  // A, B, C and VA: one fixed potential
  struct Case {
    i64 kind;
    const char* prefix;
    double factor;
  };
  for (const Case& c : {Case{0, "MUR(", 1.005}, Case{1, "ACR(", 1.005 * 1.005}, Case{2, "LNACR(", 1.005}}) {
    iw()[main_ + mainrec::kUnknownKind] = c.kind;
    qequic_lines().clear();
    run({1.5});
    ASSERT_EQ(code(), 0) << message();
    // The old potential conditions are taken off first at each of the three
    // boundaries, never for VA.
    for (const char* e : {"A", "B", "C"}) {
      EXPECT_EQ(lines_with(std::string("SET_CONDITION ") + c.prefix + e + ")=NONE;!"), 3) << e;
    }
    EXPECT_EQ(lines_with("(VA)"), 0);
    std::vector<std::string> fixed;
    for (const auto& [text, value] : conditions(1002)) {
      if (text.rfind(c.prefix, 0) == 0) fixed.push_back(text);
    }
    EXPECT_EQ(fixed, std::vector<std::string>{std::string(c.prefix) + "A)"}) << c.prefix;
    EXPECT_NEAR(condition(1002, std::string(c.prefix) + "A)"), 0.3 * c.factor, 1e-14) << c.prefix;
    off(std::string(c.prefix) + "A)");
  }
}

TEST_F(TernaryCell, RightBoundaryPotentialsOnlyInTheirMode) {
  iw()[main_ + mainrec::kReferenceElement] = el("B");
  struct Case {
    const char* element;
    i64 steps, coarsening;
    const char* fixed;  // "" none
  };
  // NC - 2 = 2 potentials: a difference to B for A, C zero-volume alone.
  const std::vector<std::string> both = {"MUR(A)-MUR(B)", "MUR(C)"};
  for (const Case& c : {Case{"A", 2, 0, "both"}, Case{"A", 1, 0, ""}, Case{"A", 2, 1, ""}}) {
    const i64 first = potential(el("A"), -4000.0, 1);
    iw()[first + unkrec::kNext] = potential(el("C"), -3000.0, 1);
    iw()[main_ + mainrec::kRightPotentials] = first;
    iw()[lts_ + tsrec::kCells] = c.steps;
    iw()[main_ + mainrec::kCoarsening] = c.coarsening;
    qequic_lines().clear();
    run({1.5});
    ASSERT_EQ(code(), 0) << message() << c.element;
    std::vector<std::string> mur;
    for (const auto& [text, value] : conditions(1003)) {
      if (text.rfind("MUR(", 0) == 0) mur.push_back(text);
    }
    if (*c.fixed == 0) {
      EXPECT_TRUE(mur.empty()) << c.element << c.steps << c.coarsening;
      continue;
    }
    EXPECT_EQ(mur, both);
    EXPECT_NEAR(condition(1003, both[0]), -4000.0 * 1.005, 1e-9);
    EXPECT_NEAR(condition(1003, both[1]), -3000.0 * 1.005, 1e-9);
    for (const std::string& fixed : both) {
      // Taken back after the calculation.
      EXPECT_EQ(lines_with("SET_CONDITION " + fixed + "=NONE; !"), 1) << fixed;
      off(fixed);
    }
  }
}

TEST_F(TernaryCell, AMissingInterfaceUnknownEndsTheCallWithTheErrorSet) {
  iw()[main_ + mainrec::kInnerPotentials] = 0;
  run({1.0});
  EXPECT_EQ(code(), kFatalStopCode);
  const std::string out = fresh();
  EXPECT_NE(out.find(" FATAL ERROR IN DCALEQ, WHENSETTING"), std::string::npos) << out;
  EXPECT_NE(out.find(" FIX POTENTIAL IN INTERFACE #"), std::string::npos) << out;
  reserr();
}

}  // namespace
}  // namespace vn::testing
