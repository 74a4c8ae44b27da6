// Growth rates of a class on the smooth ortho/paraequilibrium transition,
// with the candidates fixed here (the two table builders stand in front of
// the library's, so that no equilibrium is needed), against the simplified
// rate worked out by hand; and the values of a stored function.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/unit_capture.hpp"
#include "precipitation/core/size_class_fixture.hpp"
#include "support/common_text.hpp"

namespace vn {
namespace {

// The candidates the stand-ins hand out: critical radius 3 nm rising by 1 %
// a row, kinetic factor 1e-13 rising by 5 % a row, composition row i
// (0.3 + i/1000, 0.7 - i/1000).
void fill_candidates(double* rcvalue, double* kpara, double* conpre) {
  for (i64 i = 1; i <= kSmoothCandidates; ++i) {
    rcvalue[i - 1] = 3e-9 * (1.0 + 0.01 * double(i - 1));
    kpara[i - 1] = 1e-13 * (1.0 + 0.05 * double(i - 1));
    for (i64 e = 1; e <= kSmoothElements; ++e) candidate_entry(conpre, i, e) = 0.0;
    candidate_entry(conpre, i, 1) = 0.3 + double(i) / 1000.0;
    candidate_entry(conpre, i, 2) = 0.7 - double(i) / 1000.0;
  }
}

}  // namespace

void calsmtp2(i64 /*root*/, i64 /*s*/, double* rcvalue, double* kpara, double* conpre, Ws, Ws, Ws,
              Ws) {
  fill_candidates(rcvalue, kpara, conpre);
}

void calsmt22(i64 /*root*/, i64 /*s*/, double& rc, double& kinetic, double* x, Ws, Ws, Ws, Ws) {
  rc = 4e-9;
  kinetic = 2e-13;
  for (i64 e = 1; e <= kSmoothElements; ++e) x[e - 1] = 0.0;
  x[0] = 0.25;
  x[1] = 0.75;
}

namespace testing {
namespace {

constexpr double kSigma = 0.2;
constexpr double kVm = 1e-5;
constexpr double kMobility = 1e-10;
constexpr double kQinv = 2e5;
constexpr double kCutOff = 8e-9;

class SmoothGrowth : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override {
    allocate();
    cond()[pcond::kTemperature] = 800.0;
    // The upper-boundary rates do not hang on the size-class mode.
    cond()[pcond::kSizeClassMode] = 0;
    lpl()[pstate::kMolarVolume] = kVm;
    lpl()[pstate::kInterfacialEnergy] = kSigma;
    klass()[pclass::kGivenEnergy] = kSigma;
    klass()[pclass::kUsedEnergy] = kSigma;
    klass()[pclass::kInterfaceMobility] = kMobility;
    klass()[pclass::kCutOffRadius] = kCutOff;
    klass()[pclass::kInterfaceCondition] = pinterface::kSmooth;
    klass()[pclass::kGrowthModel] = pgrowth::kStoredFactor;
    start()[nth(ptime::kMatrixComposition, 1)] = 0.9;
    start()[nth(ptime::kMatrixComposition, 2)] = 0.1;
    // R 2.83e-8, 1.41e-8, 7.07e-9; U 4e-8, 2e-8, 1e-8: the smallest
    // class's radius lies below the cut-off, its upper boundary above.
    build(3, 5e-9, 2.0);
    for (const i64 k : list()) {
      at(k)[psize::kRate] = 9.0;
      at(k)[psize::kUpperRate] = 9.0;
    }
  }
  void TearDown() override {
    reserr();
    clmessc();
  }

  // The simplified rate at r for a spherical particle.
  static double rate(double r, double rc, double k) {
    return (1.0 + r * kQinv) * kSigma * 2.0 * k * kVm * (1.0 / rc - 1.0 / r) / r /
           (1.0 + k * kVm / (r * kMobility));
  }
};

TEST_F(SmoothGrowth, CandidateTablesGiveEachRadiusItsFastestCandidate) {
  calismt(root, state, 2, kQinv, Ws{}, Ws{}, Ws{}, pw);
  ASSERT_EQ(fel1.code, 0);
  std::array<double, 100> rc{};
  std::array<double, 100> kp{};
  std::vector<double> conpre(kCandidateTableReals);
  fill_candidates(rc.data(), kp.data(), conpre.data());
  const std::vector<i64> classes = list();
  for (std::size_t j = 0; j < classes.size(); ++j) {
    const SizeClassView y = at(classes[j]);
    double r_c = 0.0;
    double k = 0.0;
    std::array<double, 20> x{};
    calrcksm(y[psize::kUpper], rc.data(), kp.data(), conpre.data(), r_c, k, x.data());
    const double expected_upper = rate(y[psize::kUpper], r_c, k);
    EXPECT_NEAR(y[psize::kUpperRate], expected_upper, 1e-12 * std::abs(expected_upper)) << j;
    if (j + 1 < classes.size()) {
      calrcksm(y[psize::kRadius], rc.data(), kp.data(), conpre.data(), r_c, k, x.data());
      const double expected = rate(y[psize::kRadius], r_c, k);
      EXPECT_NEAR(y[psize::kRate], expected, 1e-12 * std::abs(expected)) << j;
      EXPECT_EQ(y[psize::kParticles], 1e20) << j;
      EXPECT_EQ(y[nth(psize::kInterfaceComposition, 1)], 0.9);
      EXPECT_EQ(y[nth(psize::kInterfaceComposition, 3)], x[0]);
      EXPECT_EQ(y[nth(psize::kInterfaceComposition, 4)], x[1]);
    }
  }
  // The largest radius picks a later candidate than the first.
  EXPECT_GT(double(at(classes[0])[nth(psize::kInterfaceComposition, 3)]), 0.301);
  // At or below the cut-off: no growth and no particles.
  EXPECT_EQ(at(classes[2])[psize::kRate], 0.0);
  EXPECT_EQ(at(classes[2])[psize::kParticles], 0.0);
  EXPECT_GT(double(at(classes[2])[psize::kUpperRate]), 0.0);
}

TEST_F(SmoothGrowth, MixedCompositionServesEveryRadius) {
  calism2(root, state, 2, kQinv, Ws{}, Ws{}, Ws{}, pw);
  ASSERT_EQ(fel1.code, 0);
  const std::vector<i64> classes = list();
  for (std::size_t j = 0; j < classes.size(); ++j) {
    const SizeClassView y = at(classes[j]);
    const double expected_upper = rate(y[psize::kUpper], 4e-9, 2e-13);
    EXPECT_NEAR(y[psize::kUpperRate], expected_upper, 1e-12 * std::abs(expected_upper)) << j;
    if (j + 1 < classes.size()) {
      const double expected = rate(y[psize::kRadius], 4e-9, 2e-13);
      EXPECT_NEAR(y[psize::kRate], expected, 1e-12 * std::abs(expected)) << j;
      EXPECT_EQ(y[nth(psize::kInterfaceComposition, 3)], 0.25);
    }
  }
  EXPECT_EQ(at(classes[2])[psize::kRate], 0.0);
  EXPECT_EQ(at(classes[2])[psize::kParticles], 0.0);
}

TEST_F(SmoothGrowth, ClassWithoutTheTransitionIsOnlyWarnedAbout) {
  klass()[pclass::kInterfaceCondition] = pinterface::kParaequilibrium;
  for (const auto routine : {&calismt, &calism2}) {
    clmessc();
    routine(root, state, 2, kQinv, Ws{}, Ws{}, Ws{}, pw);
    ASSERT_EQ(tksmes.count, 1);
    EXPECT_EQ(tksmes.slots[0].rfind("ERROR IN CALISMT, NOT A OE-PE SMOOTH TRANSITION", 0), 0u);
    for (const i64 k : list()) EXPECT_EQ(at(k)[psize::kUpperRate], 9.0);
  }
}

// A stored function of the named variables (kept as given, the tree
// compiled on their upper-case forms), in a record of the precipitation
// workspace.
class StoredFunction : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override { allocate(); }
  void TearDown() override {
    qequic_reaction() = nullptr;
    qequic_lines().clear();
    reserr();
  }
  i64 function(const std::string& text, std::vector<std::string> names) {
    i64 record = 0;
    wtake(record, StoredFunctionRecord::kWords, pw);
    const StoredFunctionView f(pw, record);
    std::vector<i64> addresses(names.size(), 0);
    std::vector<std::string> upper;
    for (const std::string& name : names) upper.push_back(to_upper(name));
    i64 tree = 0;
    i64 used = 0;
    i64 pos = 1;
    putfun(text, pos, static_cast<i64>(names.size()), upper, addresses, tree, used, pw);
    EXPECT_EQ(fel1.code, 0);
    f[pfunc::kTree] = tree;
    f[pfunc::kVariableCount] = static_cast<i64>(names.size());
    for (std::size_t j = 0; j < names.size(); ++j) {
      f.set_text(pfunc::variable_name(static_cast<i64>(j + 1)), names[j]);
    }
    return record;
  }
};

TEST_F(StoredFunction, VariablesFromTheEquilibriumAndTheRecords) {
  qequic_reaction() = [](const std::string& line) {
    if (line.rfind("SHOW-VALUE T", 0) == 0) {
      qtext().clear();
      qtext().text.replace(0, 12, " T=873.15   ");
    }
  };
  lpl()[pstate::kIncubationClock] = 12.5;
  lpl()[pstate::kMeanRadius] = 3e-9;
  const i64 f = function("2*T+TIME+RM*1E9;", {"t", "TIME", "RM"});
  EXPECT_NEAR(fvalue(0, state, 0, f, Ws{}, Ws{}, pw, Ws{}), 2.0 * 873.15 + 12.5 + 3.0, 1e-9);
  EXPECT_EQ(qequic_lines().front(), "SHOW-VALUE T;!");
  const i64 first = lpl()[pstate::kFirstSizeClass];
  at(first)[psize::kRate] = 4e-9;
  EXPECT_NEAR(fvalue(0, state, first, function("V*1E9;", {"V"}), Ws{}, Ws{}, pw, Ws{}), 4.0, 1e-12);
}

TEST_F(StoredFunction, MissingRecordsAndUnknownNamesGiveZeroWithTheirMessage) {
  struct Case {
    const char* name;
    i64 state;
    i64 size_class;
    const char* message;
  };
  const Case cases[] = {
      {"TIME", 0, 0, "ERROR IN FVALUE, LPL POINTER ZERO"},
      {"RC", 0, 0, "ERROR IN FVALUE, LPL POINTER ZERO"},
      {"R", 1, 0, "ERROR IN FVALUE, LPT POINTER ZERO"},
      {"Q", 1, 1, "ERROR IN FVALUE, COULD NO EVALUATE VARIABLE"},
  };
  for (const Case& c : cases) {
    const i64 f = function(concat({c.name, "+1;"}), {c.name});
    UnitCapture out(6);
    const i64 s = c.state != 0 ? state : 0;
    const i64 y = c.size_class != 0 ? i64(lpl()[pstate::kFirstSizeClass]) : 0;
    EXPECT_EQ(fvalue(0, s, y, f, Ws{}, Ws{}, pw, Ws{}), 0.0) << c.name;
    EXPECT_NE(out.text().find(c.message), std::string::npos) << c.name << ": " << out.text();
    EXPECT_EQ(fel1.code, 0);
  }
  // A console line that finds no "=" in the shown text.
  qequic_reaction() = [](const std::string&) { qtext().clear(); };
  UnitCapture out(6);
  EXPECT_EQ(fvalue(0, state, 0, function("P;", {"P"}), Ws{}, Ws{}, pw, Ws{}), 0.0);
  EXPECT_NE(out.text().find("ERROR IN FVALUE, VARIABLE COULD NOT BE EVALUATED"), std::string::npos);
}

}  // namespace
}  // namespace testing
}  // namespace vn
