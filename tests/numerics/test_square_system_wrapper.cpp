// Square systems through the least-squares wrapper: status word, the one
// restart, the pass-through arguments, printing and the error state.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "numerics/numerics.hpp"

namespace vn {
namespace {

struct Calls {
  i64 count = 0;
  std::vector<i64> nf;
  std::vector<double> last_x;
  int system = 0;
  bool refuse_first = false;
  bool set_error = false;
  void* second = nullptr;
  bool second_ok = true;
};

void calfun(i64 n, double* x, double* r, i64& nf, void* a1, void* a2, void*, void*, void*, void*,
            void*, void*, void*) {
  auto* c = static_cast<Calls*>(a1);
  ++c->count;
  c->nf.push_back(nf);
  c->last_x.assign(x, x + n);
  if (a2 != c->second) c->second_ok = false;
  switch (c->system) {
    case 0:  // Rosenbrock as residuals, root (1, 1)
      r[0] = 10.0 * (x[1] - x[0] * x[0]);
      r[1] = 1.0 - x[0];
      break;
    case 1:  // decoupled: x_i^2 = i, i = 1..n
      for (i64 i = 0; i < n; ++i) r[i] = x[i] * x[i] - static_cast<double>(i + 1);
      break;
    default:  // residuals that are not numbers
      for (i64 i = 0; i < n; ++i) r[i] = std::nan("");
      break;
  }
  if (c->refuse_first && c->count == 1) nf = 0;
  if (c->set_error && c->count == 2) st2err(4321, "CALFUN", "RESIDUAL ERROR");
}

struct Solve {
  std::vector<double> x, f, ajinv, w;
  Calls calls;
  Solve(std::vector<double> start, int system) : x(std::move(start)), f(x.size()) {
    calls.system = system;
  }
  i64 run(double acc, i64 maxfun, i64 iprint = -1) {
    mdn2f(static_cast<i64>(x.size()), x.data(), f.data(), ajinv.data(), 1e-7, 500.0, acc, maxfun,
          iprint, w.data(), calfun, &calls, calls.second);
    return ns01b.status;
  }
};

class SquareSystemWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    ns01b.status = -1;
  }
  void TearDown() override { reserr(); }
};

TEST_F(SquareSystemWrapper, SolvesAndRunsTheCovariancePhase) {
  Solve s({-1.2, 1.0}, 0);
  int marker = 0;
  s.calls.second = &marker;
  EXPECT_EQ(s.run(1e-20, 200), 0);
  EXPECT_NEAR(s.x[0], 1.0, 1e-8);
  EXPECT_NEAR(s.x[1], 1.0, 1e-8);
  EXPECT_TRUE(s.calls.second_ok);
  // The last evaluation belongs to the diagnostics' Jacobian: the last
  // unknown perturbed, F its residuals.
  EXPECT_EQ(s.calls.last_x[0], s.x[0]);
  EXPECT_NE(s.calls.last_x[1], s.x[1]);
  EXPECT_NE(s.f[0], 0.0);
  EXPECT_LT(std::fabs(s.f[0]), 1e-4);
}

TEST_F(SquareSystemWrapper, StatusCodesBeforeAnyWork) {
  {
    Solve s({}, 0);
    EXPECT_EQ(s.run(1e-20, 200), 66);
    EXPECT_EQ(s.calls.count, 0);
  }
  {
    Solve s({-1.2, 1.0}, 0);
    EXPECT_EQ(s.run(-1.0, 200), 31);
    EXPECT_EQ(s.calls.count, 0);
  }
  {
    Solve s({-1.2, 1.0}, 0);
    EXPECT_EQ(s.run(std::nan(""), 200), 31);
  }
  {
    Solve s({-1.2, 1.0}, 0);
    s.calls.refuse_first = true;
    EXPECT_EQ(s.run(1e-20, 200), 63);
    EXPECT_EQ(s.calls.count, 1);
  }
  {
    // Residuals that are not numbers count as not computable.
    Solve s({0.5, 0.5}, 2);
    EXPECT_EQ(s.run(1e-20, 200), 63);
  }
}

TEST_F(SquareSystemWrapper, IterationLimitInBothAttempts) {
  Solve s({-1.2, 1.0}, 0);
  EXPECT_EQ(s.run(1e-20, 0), 10);
  EXPECT_EQ(s.x[0], -1.2);
  EXPECT_EQ(s.x[1], 1.0);
  // Each attempt: the start point and a difference Jacobian of N columns.
  EXPECT_EQ(s.calls.count, 2 * (1 + 2));
  EXPECT_EQ(s.calls.nf, (std::vector<i64>{1, 1, 1, 1, 1, 1}));
}

TEST_F(SquareSystemWrapper, SecondAttemptFinishesTheSolve) {
  // Rosenbrock needs more than 12 iterations from its standard start.
  Solve s({-1.2, 1.0}, 0);
  EXPECT_EQ(s.run(1e-20, 12), 0);
  EXPECT_NEAR(s.x[0], 1.0, 1e-8);
  // With a limit of 3 neither attempt gets there.
  Solve t({-1.2, 1.0}, 0);
  EXPECT_EQ(t.run(1e-20, 3), 10);
  EXPECT_NE(t.x[0], -1.2);  // the second attempt started where the first ended
}

TEST_F(SquareSystemWrapper, LargestFixedWorkAreaAndBeyond) {
  for (std::size_t n : {23u, 30u}) {
    Solve s(std::vector<double>(n, 1.5), 1);
    EXPECT_EQ(s.run(1e-20, 200), 0) << "N = " << n;
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_NEAR(s.x[i], std::sqrt(static_cast<double>(i + 1)), 1e-8);
    }
  }
}

TEST_F(SquareSystemWrapper, PendingErrorIsKept) {
  st2err(1234, "CALLER", "SET BEFORE THE SOLVE");
  Solve s({-1.2, 1.0}, 0);
  s.run(1e-20, 200);
  i64 code = 0;
  std::string name, message(30, ' ');
  EXPECT_TRUE(sg3err(code, name, message));
  EXPECT_EQ(code, 1234);
  EXPECT_EQ(name, "CALLER");
  EXPECT_EQ(message, "SET BEFORE THE SOLVE          ");
}

TEST_F(SquareSystemWrapper, ErrorFromTheResidualRoutineIsLeft) {
  Solve s({-1.2, 1.0}, 0);
  s.calls.set_error = true;
  EXPECT_EQ(s.run(1e-20, 200), 0);  // the solve itself does not stop on it
  i64 code = 0;
  EXPECT_TRUE(sg2err(code));
  EXPECT_EQ(code, 4321);
}

TEST_F(SquareSystemWrapper, PrintingFollowsIprint) {
  {
    testing::UnitCapture out(6);
    Solve s({-1.2, 1.0}, 0);
    s.run(1e-20, 200, -1);
    EXPECT_EQ(out.text(), "");
  }
  {
    testing::UnitCapture out(6);
    Solve s({-1.2, 1.0}, 0);
    s.run(1e-20, 200, 0);
    const std::string text = out.text();
    EXPECT_NE(text.find("     I     INITIAL X(I)        D(I)\n"), std::string::npos);
    EXPECT_NE(text.find("CONVERGENCE *****\n"), std::string::npos);
    // ACC = 1E-20 is the default tolerance: no report of changed controls.
    EXPECT_EQ(text.find("NONDEFAULT"), std::string::npos);
  }
}

}  // namespace
}  // namespace vn
