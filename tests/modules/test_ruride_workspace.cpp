// The assessment module's routines on workspaces of their own: the
// covariance of a least-squares solution against the closed form, the
// residuals of variable bounds, the evaluation of experiments, the store
// file's version check, the listings and the command-line entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "modules/modules.hpp"
#include "numerics/least_squares.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/outside_services.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/symbols.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

// Residuals linear in x: f = A x - b, A 5 x 2.
constexpr i64 kM = 5;
constexpr i64 kN = 2;
// By hand, the columns give A^T A = {{8, 4}, {4, 15}} with determinant 104. The deviations are
// therefore sqrt(15/104) = 0.3798 and sqrt(8/104) = 0.2774, and the correlation is -4/sqrt(120) =
// -0.3651.
const double kA[kM][kN] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, -1}};
const double kB[kM] = {1.0, 2.5, 2.9, 4.2, 0.3};

// Callback in the form va05ad expects. The four trailing pointers are context this problem has no
// use for, so the matrix and right-hand side come from the file constants and m and n must not
// exceed kM and kN.
void linear(i64 m, i64 n, double* f, double* x, void*, void*, void*, void*) {
  for (i64 i = 0; i < m; ++i) {
    f[i] = -kB[i];
    for (i64 j = 0; j < n; ++j) f[i] += kA[i][j] * x[j];
  }
}

TEST(RurideCovariance, DeviationsAndCorrelationOfALinearProblemAreThoseOfTheInverseNormalMatrix) {
  std::vector<double> f(kM), x = {0.0, 0.0}, w(kOptimizerWorkWords, 0.0);
  i64 ijkl[4] = {0, 0, 0, 0};
  i64 iprint = 0;
  hslmsg.unit = 0;
  // The minimiser leaves in w what qcovar reads afterwards, so the same vector has to go from one
  // call to the other unchanged. Because the problem is linear, the covariance does not depend on
  // where the search stops.
  va05ad(kM, kN, f.data(), x.data(), 1e-4, 10.0, 1e-20, 200, iprint, w.data(), ijkl, nullptr,
         linear);
  // (A^T A) by hand and its inverse.
  double ata[2][2] = {};
  for (i64 i = 0; i < kM; ++i) {
    for (i64 p = 0; p < 2; ++p) {
      for (i64 q = 0; q < 2; ++q) ata[p][q] += kA[i][p] * kA[i][q];
    }
  }
  const double det = ata[0][0] * ata[1][1] - ata[0][1] * ata[1][0];
  const double c11 = ata[1][1] / det, c22 = ata[0][0] / det, c12 = -ata[0][1] / det;
  double std_dev[2] = {};
  i64 offset = 0, end = 0;
  // Starts as true so that the assertion below holds only if qcovar itself clears it.
  bool singular = true;
  qcovar(kM, kN, x.data(), w.data(), std_dev, offset, end, singular);
  ASSERT_FALSE(singular);
  EXPECT_NEAR(std_dev[0], std::sqrt(c11), 1e-6);
  EXPECT_NEAR(std_dev[1], std::sqrt(c22), 1e-6);
  // The offset counts from one, hence the subtraction. The correlations lie there as a packed
  // lower triangle: (1,1), then (2,1), then (2,2).
  const double* corr = w.data() + (offset - 1);
  EXPECT_NEAR(corr[0], 1.0, 1e-9);
  EXPECT_NEAR(corr[1], c12 / std::sqrt(c11 * c22), 1e-6);
  EXPECT_NEAR(corr[2], 1.0, 1e-9);
}

TEST(RurideCovariance, AsManyResidualsAsVariablesGiveTheIdentityAndNoDeviations) {
  std::vector<double> w(1000, 0.0);
  // Non-zero contents make sure that the identity found later was written by qcovar and is not
  // left over from a cleared array.
  for (i64 k = 0; k < 9; ++k) w[static_cast<std::size_t>(k)] = 1.0 + static_cast<double>(k);
  double std_dev[3] = {9, 9, 9};
  i64 offset = 0, end = 0;
  bool singular = true;
  // With m equal to n there are no degrees of freedom to estimate a variance from. This case does
  // without the variables, so a null pointer is passed for them.
  qcovar(3, 3, nullptr, w.data(), std_dev, offset, end, singular);
  ASSERT_FALSE(singular);
  const double* c = w.data() + (offset - 1);
  // Packed by rows of the lower triangle: 1, then 0 1, then 0 0 1.
  const double identity[6] = {1, 0, 1, 0, 0, 1};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(c[k], identity[k]) << k;
  for (double s : std_dev) EXPECT_EQ(s, 0.0);
}

// An engine of its own: REZ, ROVA-3 and RURIDE workspaces, files in a
// private folder.
class RurideWorkspace : public ::testing::Test {
 protected:
  void SetUp() override {
    // Error state, units and modes are globals shared by the tests of this program, so an error
    // left pending elsewhere would make the checks below fail.
    reserr();
    // The module's entries set the global minimisation mode.
    global_mode_ = roptim2.mode;
    char pattern[] = "/tmp/vn-ruride-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_ = fs::current_path();
    // Store files and listings are opened by bare name, so the working directory decides where
    // they land.
    fs::current_path(dir_);
    rez_.assign(400'000, 0);
    // The flag is global and outlives the vector of the previous fixture; it is cleared before
    // gsini sets up the new one.
    rez507.initialised = kFalse;
    gsini(static_cast<i64>(rez_.size()), rez());
    rova3_.assign(20'000, 0);
    qinit(static_cast<i64>(rova3_.size()), rova3());
    ruride_.assign(3'000, 0);
    qpinit(static_cast<i64>(ruride_.size()), r(), rez());
    ASSERT_FALSE(error_pending()) << fel2.message;
  }
  // The order matters: the store unit is closed while its file still exists, and the old working
  // directory is restored before the folder that was current is removed. The globals are reset
  // because the vectors behind them go away with the fixture.
  void TearDown() override {
    if (unit_is_open(qparr2.store_unit)) unit_close(qparr2.store_unit);
    qparr2.store_file_set = 0;
    qbalt.alternate_mode = 0;
    rez507.initialised = kFalse;
    roptim2.mode = global_mode_;
    reserr();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // The accessors return views onto the vectors, not copies, so writes through them change the
  // vectors. Resizing a vector would leave earlier views dangling.
  Ws rez() { return Ws(rez_.data()); }
  Ws rova3() { return Ws(rova3_.data()); }
  Ws r() { return Ws(ruride_.data()); }
  Ws settings() { return qparr2.words(); }

  fs::path dir_, old_;
  std::vector<i64> rez_, rova3_, ruride_;
  i64 global_mode_ = 0;
};

TEST_F(RurideWorkspace, FreshWorkspaceHasTheDefaults) {
  EXPECT_EQ(r()[rph::kListIncrement], 1);
  EXPECT_EQ(r()[rph::kMaxfun], 100);
  EXPECT_EQ(loadr(rph::kAccFactor, r()), 0.001);
  EXPECT_EQ(loadr(rph::kStep, r()), 0.0001);
  EXPECT_EQ(loadr(rph::kDmax, r()), 100.0);
  // Bits 1, 2 and 4 start set. Bit 6, which makes the listing scale deviations, starts clear; a
  // later test turns it on.
  for (i64 b = 1; b <= 6; ++b) EXPECT_EQ(testb(b, r().at(rph::kOptions)), b == 1 || b == 2 || b == 4) << b;
  EXPECT_EQ(variable_range(r()), 100);
  EXPECT_EQ(qovar1(1), "V1 ");
  EXPECT_EQ(qovar1(99), "V99");
  // The name has room for two digits, so 100 keeps its last two and becomes V00.
  EXPECT_EQ(qovar1(100), "V00");
  // A non-zero start shows that qpvval really stores the zero of an unset variable.
  double v = 9.0;
  qpvval(42, v, r());
  EXPECT_EQ(v, 0.0);
  EXPECT_FALSE(error_pending());
}

TEST_F(RurideWorkspace, OldWorkspaceOffersFiftyVariables) {
  // A zero in the range word stands for a workspace with 50 variables: 50 is still accepted and 51
  // is the first to be refused.
  r()[rph::kRange] = 0;
  qpvafx(50, 1.0, r());
  EXPECT_FALSE(error_pending());
  qpvafx(51, 1.0, r());
  EXPECT_EQ(fel1.code, 1690);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "NO SUCH VARIABLE");
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "QPVAFX");
}

TEST_F(RurideWorkspace, UpperBoundResidualGrowsAboveTheBoundOnly) {
  // The block in memory is used again: an empty ROVA-3 workspace has no
  // equilibria, so only the bound residual is there.
  auto residual = [&](double s, double x, i64 mode) {
    // The order is value, scaling factor, upper bound, lower bound. The optimiser works on x, and
    // the variable itself is x times the factor, so s = 2 and x = 6 mean 12.
    const double values[4] = {s, s, 10.0, kNoMin};
    qpvava(1, values, r());
    // The initial sum of squares sets the size of the penalty, so an overshoot weighs in
    // proportion to the fit itself.
    storr(rph::kInitialSum, r(), 4.0);
    // These are globals that an evaluation may change, so they are set again before each call.
    qva05a.mode = mode;
    qva05a.blocks = 0;
    qva05a.failed = 0;
    // Filled with -1 so that an expected zero has to be written by parfun.
    std::vector<double> f(4, -1.0);
    double xs[1] = {x};
    i64 n = 1;
    parfun(1, n, f.data(), xs, settings(), rova3(), r(), rez());
    EXPECT_FALSE(error_pending()) << fel2.name << fel2.message;
    EXPECT_EQ(qva05a.m, 1);
    return f[0];
  };
  // The square of the residual, not the residual, grows linearly with the overshoot. At 14 it is 4
  // (14-10)/(10-2) = 2, which gives the square root of 2 on the next line.
  EXPECT_NEAR(residual(2.0, 6.0, 0), 1.0, 1e-12);             // x = 12: 4 (12-10)/(10-2)
  EXPECT_NEAR(residual(2.0, 7.0, 0), std::sqrt(2.0), 1e-12);  // x = 14
  EXPECT_EQ(residual(2.0, 4.0, 0), 0.0);                      // x = 8, below
  // A scaling factor on the bound: the distance in units of |s|.
  EXPECT_NEAR(residual(10.0, 1.2, 0), std::sqrt(0.8), 1e-12);
  // No penalty in the first evaluation (the final one is the same code
  // path); it reads the blocks of the store file, here none.
  create_store_file("bounds", r(), rez());
  EXPECT_EQ(residual(2.0, 7.0, 1), 0.0);
}

TEST_F(RurideWorkspace, TooLargeProblemIsAnError) {
  for (i64 i = 1; i <= 100; ++i) {
    // Both bounds are set, so a variable brings two residuals: 100 variables give the 200
    // experiments of the message, without any equilibrium. That is below the maximum of 2000, so
    // the count of experiments is not what gets refused.
    const double values[4] = {1.0, 1.0, 2.0, 0.5};
    qpvava(i, values, r());
  }
  create_store_file("large", r(), rez());
  ASSERT_FALSE(error_pending()) << fel2.message;
  i64 resume = 0;
  UnitCapture out(output_unit());
  qoptim(settings(), resume, rova3(), r(), rez());
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "TOO LARGE PROBLEM");
  EXPECT_TRUE(has(out.text(), " Use     200 experiments, maximum is        2000"));
}

TEST_F(RurideWorkspace, NewerRezWorkspaceIsRefusedAndTheLiveOneKept) {
  rez()[rezh::kVersion] += 1;
  create_store_file("newer", r(), rez());
  // The raised version was needed only in the file. The live workspace gets its own version back
  // before the snapshot is taken, so the comparison after the refused open covers the version word
  // too.
  rez()[rezh::kVersion] -= 1;
  ASSERT_FALSE(error_pending()) << fel2.message;
  const std::vector<i64> before = rez_;
  UnitCapture out(output_unit());
  open_store_file("newer", r(), rez());
  EXPECT_TRUE(has(out.text(), " Wrong version of REZ workspace")) << out.text();
  EXPECT_EQ(rez_, before);
  EXPECT_EQ(qparr2.store_file_set, 0);
}

TEST_F(RurideWorkspace, StoreFileKeepsTheVariables) {
  qpvafx(3, 2.5, r());
  qbalt.alternate_mode = 1;
  // The mode is held both in a global and in a workspace word. Both are set before saving, and the
  // read has to bring the global back to 1 after it was cleared.
  r()[rph::kAlternate] = 1;
  create_store_file("kept", r(), rez());
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_TRUE(fs::exists(dir_ / "kept.PAR"));
  // Changed after the save, so finding 2.5 again proves that the value came from the file.
  qpvafx(3, 7.0, r());
  qbalt.alternate_mode = 0;
  read_store_workspaces(r(), rez());
  ASSERT_FALSE(error_pending()) << fel2.message;
  double v = 0.0;
  qpvval(3, v, r());
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(qbalt.alternate_mode, 1);
}

TEST_F(RurideWorkspace, CommandLineEntryRunsEachCommandUpToTheMark) {
  UnitCapture out(output_unit());
  // Semicolons separate commands and an exclamation mark ends the line, so the setting of variable
  // 4 behind it must not run. The text is padded to a fixed width of 200.
  std::string line = fixed_width("SET_FIX_VARIABLE 3 2.5;LIST_ALL_VARIABLES SCREEN;! SET_FIX_VARIABLE 4 1", 200);
  i64 pos = 0;
  parmon(line, pos, rova3(), r(), rez());
  EXPECT_FALSE(error_pending()) << fel2.message;
  double v3 = 0.0, v4 = 0.0;
  qpvval(3, v3, r());
  qpvval(4, v4, r());
  EXPECT_EQ(v3, 2.5);
  EXPECT_EQ(v4, 0.0);
  const std::string text = out.text();
  EXPECT_TRUE(has(text, "\n V3      2.50000000E+00\n")) << text;
  EXPECT_FALSE(has(text, "RURIDE  VERSION")) << text;
}

// A handed-in line that enters the experiment editor leaves its prompt
// unanswered: the editor takes the end of the line as the end of the
// input and the entry returns.
TEST_F(RurideWorkspace, CommandLineEntryLeavesTheExperimentEditorAtTheEndOfItsLine) {
  UnitCapture out(output_unit());
  UnitCapture errors(error_unit());
  std::string line = fixed_width("EDIT_EXPERIMENTS", 200);
  i64 pos = 0;
  parmon(line, pos, rova3(), r(), rez());
  // The message may go to either unit, so both captured texts are searched together.
  EXPECT_TRUE(has(errors.text() + out.text(), "1032 IN GPAR: PARAMETER VALUE MISSING"))
      << errors.text() << out.text();
}

TEST_F(RurideWorkspace, ListedDeviationsScaleWithTheReducedSumOfSquares) {
  const double values[4] = {5.0, 5.0, kNoMax, kNoMin};
  qpvava(1, values, r());
  // The variables word points to a table, counted from one, of offsets to the variable records.
  const i64 p = r()[r()[rph::kVariables] + 1];
  storr(p + rpv::kDeviation, r(), 0.5);
  r()[rph::kOptimized] = 1;
  // Five residuals less one optimised variable leave 4 degrees of freedom, so the final sum of 16
  // reduces to 16/4 = 4.
  r()[rph::kResiduals] = 5;
  r()[rph::kNotEquality] = 0;
  r()[rph::kUnfulfilled] = 0;
  storr(rph::kFinalSum, r(), 16.0);  // f = 4, reduced sum 4
  auto listed = [&] {
    UnitCapture out(output_unit());
    qplaov(output_unit(), r());
    return out.text();
  };
  EXPECT_TRUE(has(listed(), "  5.00000000E-01\n")) << listed();
  setb(6, r().at(rph::kOptions));
  // Bit 6 multiplies the stored deviation by the root of the reduced sum: 0.5 times sqrt(4) is 1.
  EXPECT_TRUE(has(listed(), "  1.00000000E+00\n")) << listed();
  EXPECT_TRUE(has(listed(), " DEGREES OF FREEDOM    4.  REDUCED SUM OF SQUARES   4.00000000E+00"));
  // No degrees of freedom: the deviation is listed unscaled.
  r()[rph::kResiduals] = 1;
  EXPECT_TRUE(has(listed(), "  5.00000000E-01\n")) << listed();
}

TEST_F(RurideWorkspace, CorrelationOfTwelveVariablesIsListedInBlocksOfTen) {
  for (i64 i = 1; i <= 12; ++i) {
    const double values[4] = {1.0, 1.0, kNoMax, kNoMin};
    qpvava(i, values, r());
  }
  r()[rph::kOptimized] = 12;
  // The packed lower triangle of 12 variables holds 12 x 13 / 2 = 78 elements.
  std::vector<double> c(78, 0.5);
  UnitCapture out(output_unit());
  qplcor(output_unit(), c.data(), r());
  const std::string text = out.text();
  // Rows 11 and 12 appear against columns 1-10 and again against 11-12.
  EXPECT_EQ(count_of(text, "\n V11  "), 2u) << text;
  // The blanks after the name keep V1 from matching V10, V11 and V12.
  EXPECT_EQ(count_of(text, "\n V1   "), 1u) << text;
  EXPECT_TRUE(has(text, "\n V10   0.5000 0.5000 0.5000 0.5000 0.5000 0.5000 0.5000 0.5000 0.5000 0.5000\n"))
      << text;
  // In the second block row 12 has just its columns 11 and 12.
  EXPECT_TRUE(has(text, "\n V12   0.5000 0.5000\n")) << text;
  EXPECT_EQ(count_of(text, "\n         V1 "), 2u) << text;
  EXPECT_EQ(count_of(text, "\n         V11    V12    \n"), 1u) << text;
}

// An equilibrium of weight 1 with experiments on constants, in the ROVA-3
// workspace: relation, value, uncertainty (absolute, or percent when
// negative), calculated value.
struct Experiment {
  // 0 is an equality, -1 an upper limit ("<") and 1 a lower limit (">").
  i64 relation;
  double value;
  double uncertainty;
  double calculated;
};

void add_equilibrium(Ws w, const std::vector<Experiment>& experiments) {
  i64 eq = 0;
  wtake(eq, eqw::kSize + 1, w);
  storr(eq + eqw::kWeight, w, 1.0);
  w[r3h::kEquilibria] = eq;
  w[r3h::kCurrent] = eq;
  // Holds the word that receives the offset of the next experiment: first the list head in the
  // equilibrium, then the first word of the previous record. The list thus keeps the order of the
  // vector, which the residual checks rely on.
  i64 link = eq + eqw::kExperiments;
  for (const Experiment& e : experiments) {
    i64 s = 0;
    wtake(s, syw::kSize + 1, w);
    storr(s + syw::kValue, w, e.calculated);
    i64 x = 0;
    wtake(x, exw::kSize + 1, w);
    w[x + exw::kCode] = 0;
    w[x + exw::kRelation] = e.relation;
    w[x + exw::kIndices] = s;
    // The record refers to its value and uncertainty by offset, here to words within itself.
    w[x + exw::kValueWord] = x + exw::kValue;
    storr(x + exw::kValue, w, e.value);
    storr(x + exw::kUncertainty, w, std::fabs(e.uncertainty));
    // The sign of the reference, not of the stored number, marks a percentage, which is why the
    // uncertainty itself is stored as an absolute value.
    w[x + exw::kUncertaintyRef] = e.uncertainty < 0 ? -(x + exw::kUncertainty) : x + exw::kUncertainty;
    w[link] = x;
    link = x;
  }
}

TEST_F(RurideWorkspace, ExperimentsGiveWeightedResiduals) {
  add_equilibrium(rova3(), {{0, 2.0, 0.5, 3.0},      // equality: (3-2)/0.5 = 2
                            {-1, 5.0, 1.0, 4.0},     // below a "<" value: fulfilled
                            {-1, 5.0, 1.0, 6.0},     // above it: 1
                            {1, 5.0, 2.0, 4.0},      // below a ">" value: -0.5
                            {0, 0.0, -10.0, 1.0}});  // percent of zero: skipped
  i64 counters[3] = {};
  double sums[2] = {};
  std::vector<double> f(10, 9.0);
  // The first call passes no residual array, so mode 1 must not write residuals; mode 3 fills them
  // in.
  qexpcl(1, 0.0, 0.0, counters, sums, nullptr, rova3(), rez());
  qexpcl(3, 0.0, 0.0, counters, sums, f.data(), rova3(), rez());
  ASSERT_FALSE(error_pending()) << fel2.message;
  // Four of the five count, since ten percent of zero gives no uncertainty to divide by.
  EXPECT_EQ(counters[0], 4);
  EXPECT_EQ(counters[1], 1);
  EXPECT_EQ(counters[2], 1);
  EXPECT_DOUBLE_EQ(f[0], 2.0);
  EXPECT_EQ(f[1], 0.0);
  EXPECT_DOUBLE_EQ(f[2], 1.0);
  EXPECT_DOUBLE_EQ(f[3], -0.5);
  // The untouched 9 shows that the skipped experiment takes no slot in the residuals.
  EXPECT_EQ(f[4], 9.0);
  EXPECT_DOUBLE_EQ(sums[0], 4.0 + 1.0 + 0.25);
  // The second sum holds the equality's share alone, 2 squared; the violated limits add 1 and 0.25
  // to the first sum only.
  EXPECT_DOUBLE_EQ(sums[1], 4.0);
}

TEST_F(RurideWorkspace, RescaledVariableAtZeroKeepsAUsableScale) {
  const double values[4] = {0.0, 1000.0, kNoMax, kNoMin};
  qpvava(1, values, r());
  const double other[4] = {3.0, 1.0, kNoMax, kNoMin};
  qpvava(2, other, r());
  // Rescaling makes the current value the new factor, as for variable 2, where 3 replaces 1.
  // Variable 1 is at zero and keeps 1000, because a zero factor would hold the variable at zero
  // whatever x the optimiser tries.
  qpvold(1, r());
  const i64 p1 = r()[r()[rph::kVariables] + 1];
  const i64 p2 = r()[r()[rph::kVariables] + 2];
  EXPECT_EQ(loadr(p1 + rpv::kScale, r()), 1000.0);
  EXPECT_EQ(loadr(p2 + rpv::kScale, r()), 3.0);
  EXPECT_EQ(loadr(p2 + rpv::kStart, r()), 3.0);
}

TEST_F(RurideWorkspace, CommandLineEntryEndsAtBackAndWritesAGraphicalResultOnly) {
  // BACK comes before the setting of variable 4, so that command must stay unexecuted although the
  // closing mark is further on.
  std::string line = fixed_width("LIST_RESULT G result;BACK;SET_FIX_VARIABLE 4 1;!", 200);
  i64 pos = 0;
  UnitCapture out(output_unit());
  parmon(line, pos, rova3(), r(), rez());
  EXPECT_FALSE(error_pending()) << fel2.message;
  double v4 = 0.0;
  qpvval(4, v4, r());
  EXPECT_EQ(v4, 0.0);
  const std::string exp = read_file(dir_ / "result.exp");
  // Only the start of the file is compared, because the date that follows changes.
  EXPECT_TRUE(exp.rfind("$ OUTPUT FROM  Z E V I R E.  DATE ", 0) == 0) << exp;
}

TEST_F(RurideWorkspace, RawLinesAreWrittenWithoutTrailingBlanksAndFailuresAreErrors) {
  const i64 unit = 61;
  const fs::path file = dir_ / "raw.txt";
  ASSERT_TRUE(unit_open(unit, file.string(), UnitAccess::write));
  const i64 written = raw1.lines_written;
  rawol(unit, "ONE TWO     ");
  // A line of blanks becomes an empty line and still counts as written.
  rawol(unit, "      ");
  unit_close(unit);
  EXPECT_EQ(raw1.lines_written, written + 2);
  EXPECT_EQ(read_file(file), "ONE TWO\n\n");
  // The unit is closed by now, so the write fails: the error names the routine and the line count
  // stays where it was.
  rawol(unit, "closed");
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "ERROR WRITING");
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "RAWOL");
  EXPECT_EQ(raw1.lines_written, written + 2);
  reserr();
  // A read failure on the first line is an error with a non-zero code,
  // not the end of the file.
  raw1.lines_read = 0;
  // A directory can be opened for reading here but not read, which provokes a failure on the very
  // first line.
  ASSERT_TRUE(unit_open(unit, dir_.string(), UnitAccess::read));
  std::string text;
  {
    UnitCapture quiet(error_unit());
    // The return value is false as for an end of file, so the caller tells the two apart by the
    // pending error.
    EXPECT_FALSE(rawinl(unit, text));
  }
  unit_close(unit);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "ERROR READING");
  EXPECT_NE(fel1.code, 0);
}

}  // namespace
}  // namespace vn::testing
