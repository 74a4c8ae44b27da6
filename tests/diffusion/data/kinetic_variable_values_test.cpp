// Values of kinetic variables registered in the REZ workspace, against the
// mobility data worked out by hand: a regular solution FCC_A1 (A,B)(VA)
// with L = -8000, its mobilities, tracer, chemical and intrinsic
// diffusivities, the raw data, Arrhenius parameters from the T-linear
// activation sums, u-fractions, the equilibrium put back after the scratch
// equilibria, and the columns of a value listing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/data/external_variables.hpp"
#include "diffusion/data/kinetic_variable_values.hpp"
#include "diffusion/mobility_fixture.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn::testing {
namespace {

constexpr double kL = -8000.0;
constexpr double kT = 1200.0;
constexpr double kXa = 0.3;
constexpr double kXb = 0.7;

// Activation sums of FCC_A1 at y(A) = xa: MQ and MF of A and of B split
// into their parts independent of T and their T coefficients.
struct Sums {
  double qa0, qa1, fa1, fa0, qb0, qb1, fb1;
};
Sums sums(double xa) {
  const double xb = 1.0 - xa;
  Sums s{};
  s.qa0 = xa * -150000 + xb * -160000 + xa * xb * (20000 + -3000 * (xa - xb));
  s.qa1 = xa * -80 + xa * xb * 5;
  s.fa1 = xa * -40 + xb * -30;
  s.fa0 = xa * xb * 1000;
  s.qb0 = xa * -170000 + xb * -140000 + xa * xb * -10000;
  s.qb1 = xb * -70;
  s.fb1 = xa * -35 + xb * -45;
  return s;
}

class KineticValueTest : public MobilityTest {
 protected:
  void SetUp() override {
    MobilityTest::SetUp();
    winit(dws::kWords, dws::kHeaderWords, vokpar());
    i64 main = 0;
    dtake(main, mainrec::kWords, vokpar());
    vokpar()[dws::kMainRecord] = main;
    qequic_lines().clear();
    qequic_runs_lines() = true;
    at_temperature(kT);
    binary("FCC_A1", kXa);
    interstitial("FECP", 0.1);
    fractions("LIQUID", {{{"A", 0.4}, {"B", 0.6}}});
  }
  void TearDown() override {
    qexflg.keep_equilibrium = 1;
    qequic_runs_lines() = false;
    qequic_lines().clear();
    winit(dws::kWords, dws::kHeaderWords, vokpar());
    MobilityTest::TearDown();
  }
  // The code of a variable of the kind with its argument words.
  i64 reg(i64 kind, const std::string& phase, const std::string& k, const std::string& j = "",
          const std::string& dep = "", i64 second = -1) {
    i64 args[kinvar::kArgumentCount] = {};
    args[0] = phase.empty() ? kinvar::kWholeSystem : ph(phase);
    args[1] = phase.empty() ? 0 : 1;
    args[2] = kind == 101 ? el(k) : sp(k);
    args[3] = j.empty() ? second : sp(j);
    args[4] = dep.empty() ? 0 : sp(dep);
    if (kind == 101) args[3] = 0;
    args[5] = kind;
    const i64 code = register_kinetic_variable(args, w);
    EXPECT_LT(code, -10000);
    return code;
  }
  i64 el(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    return index;
  }
  double value(i64 code) {
    double v = -99.0;
    qexcal(code, nullptr, v, rova3(), w);
    return v;
  }
  double temperature() {
    double tp[2] = {};
    gettp(tp, w);
    return tp[0];
  }
  i64 current_equilibrium() {
    const Ws z = rova3();
    return z[z[r3h::kCurrent] + eqw::kNumber];
  }
  i64 phase_record(const std::string& phase) {
    i64 loc = 0;
    qffind(loc, ph(phase), 1, rova3());
    return loc;
  }
};

TEST_F(KineticValueTest, RegularSolutionByHand) {
  const Sums s = sums(kXa);
  const double rt = kGasConstant * kT;
  const double ma = mobility_of(s.qa0 + s.qa1 * kT, s.fa1 * kT + s.fa0, kT);
  const double mb = mobility_of(s.qb0 + s.qb1 * kT, s.fb1 * kT, kT);
  const double lprime = kXa * kXb * (kXb * ma + kXa * mb);
  const double phi = rt / (kXa * kXb) - 2.0 * kL;
  const double di = kXa * ma * (rt / kXa - 2.0 * kL * kXb);
  struct Case {
    const char* what;
    i64 code;
    double expected;
  };
  const Case cases[] = {
      {"M(A)", reg(-3, "FCC_A1", "A"), ma},
      {"M(B)", reg(-3, "FCC_A1", "B"), mb},
      {"LOGM(A)", reg(-4, "FCC_A1", "A"), std::log10(ma)},
      {"DT(A)", reg(3, "FCC_A1", "A"), rt * ma},
      {"LOGDT(B)", reg(4, "FCC_A1", "B"), std::log10(rt * mb)},
      {"MQ(A)", reg(11, "FCC_A1", "A"), s.qa0 + s.qa1 * kT},
      {"MF(A)", reg(12, "FCC_A1", "A"), std::exp((s.fa1 * kT + s.fa0) / rt)},
      {"MF(B)", reg(12, "FCC_A1", "B"), std::exp(s.fb1 / kGasConstant)},
      {"DC", reg(1, "FCC_A1", "A", "A", "B"), lprime * phi},
      {"LOGDC", reg(2, "FCC_A1", "A", "A", "B"), std::log10(lprime * phi)},
      {"LB", reg(7, "FCC_A1", "A", "A", "B"), lprime},
      {"TF", reg(8, "FCC_A1", "A", "A", "B"), phi},
      {"DI", reg(5, "FCC_A1", "A", "A", "B"), di},
      {"LOGDI", reg(6, "FCC_A1", "A", "A", "B"), std::log10(di)},
      // The logarithm of a NONE phase's zero chemical diffusivity is
      // |log10(1e-72)|.
      {"LOGDC(LIQUID)", reg(2, "LIQUID", "A", "A", "B"), 72.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(value(c.code), c.expected, 1e-6 * std::abs(c.expected));
    EXPECT_EQ(code(), 0) << message();
    reserr();
  }
  // A NONE phase has no tracer diffusivity: DT and LOGDT say so and leave
  // the error set, so that the 0 is not taken for a value.
  for (const i64 kind : {3, 4}) {
    SCOPED_TRACE(kind);
    UnitCapture out(output_unit());
    EXPECT_EQ(value(reg(kind, "LIQUID", "A")), kind == 3 ? 0.0 : -72.0);
    EXPECT_EQ(code(), 1000);
    EXPECT_EQ(message(), "MISSING MOBILITY/DIFFUSIVITY DATA FOR THIS PHASE");
    EXPECT_NE(out.text().find("NO MOBILITY DATA, RESULTS MAY BE MISLEADING"), std::string::npos);
    reserr();
  }
  // The caller's code comes back negative.
  i64 positive = -cases[0].code;
  double v = 0.0;
  qexcal(positive, nullptr, v, rova3(), w);
  EXPECT_EQ(positive, cases[0].code);
  EXPECT_NEAR(v, ma, 1e-6 * ma);
}

TEST_F(KineticValueTest, ArrheniusParametersOfTheTracerDiffusivity) {
  // DT = RT·M = exp((MQ + MF)/RT): Q is minus the T-independent part of
  // the sum, the prefactor exp of its T coefficient over R.
  const Sums s = sums(kXa);
  const double q = -(s.qa0 + s.fa0);
  const double f = std::exp((s.qa1 + s.fa1) / kGasConstant);
  EXPECT_NEAR(value(reg(22, "FCC_A1", "A")), q, 1e-6 * q);
  EXPECT_NEAR(value(reg(25, "FCC_A1", "A")), f, 1e-6 * f);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(temperature(), kT);
  // The chemical diffusivity is not Arrhenius, but its parameters give it
  // back at T.
  const double dc = value(reg(1, "FCC_A1", "A", "A", "B"));
  const double qc = value(reg(21, "FCC_A1", "A", "A", "B"));
  const double fc = value(reg(24, "FCC_A1", "A", "A", "B"));
  EXPECT_NEAR(fc * std::exp(-qc / (kGasConstant * kT)), dc, 1e-6 * dc);
  EXPECT_EQ(temperature(), kT);
  // A zero tracer diffusivity has no parameters; T is left as it was.
  EXPECT_EQ(value(reg(22, "LIQUID", "A")), kKineticMissingValue);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(temperature(), kT);
}

TEST_F(KineticValueTest, RawDataAndRefusals) {
  // LIQUID has a NONE record without data; an unknown kind; a code
  // without entry.
  EXPECT_EQ(value(reg(11, "LIQUID", "A")), kKineticMissingValue);
  EXPECT_EQ(message(), "NO MOBILITY DATA");
  EXPECT_EQ(routine(), "DMQGET");
  reserr();
  fresh();
  EXPECT_EQ(value(reg(99, "FCC_A1", "A")), 0.0);
  EXPECT_EQ(message(), "UNKNOWN DIFFUSION COEFFICIENT TYPE");
  EXPECT_EQ(routine(), "QEXCAL");
  reserr();
  EXPECT_EQ(value(-19999), 0.0);
  EXPECT_EQ(message(), "NO SUCH VARIABLE");
  reserr();
  // LOGDT of the zero tracer diffusivity of a NONE phase is -72, with no
  // warning of a negative value (the missing data are, below).
  EXPECT_EQ(value(reg(4, "LIQUID", "A")), -72.0);
  EXPECT_EQ(fresh().find("WARNING"), std::string::npos);
  reserr();
}

TEST_F(KineticValueTest, UFractions) {
  // In a phase: moles of the element over moles of substitutional
  // elements (C is zero-volume).
  EXPECT_NEAR(value(reg(101, "FCC_A1", "A")), kXa, 1e-12);
  EXPECT_NEAR(value(reg(101, "FECP", "C")), 0.1, 1e-12);
  EXPECT_EQ(code(), 0) << message();
  // Over the system: no phase has an amount.
  const i64 xr_c = reg(101, "", "C");
  EXPECT_EQ(value(xr_c), kKineticMissingValue);
  EXPECT_EQ(message(), "ATTEMPTED DIVISION BY ZERO");
  EXPECT_EQ(routine(), "DXRGET");
  reserr();
  // 2 mol of FCC_A1 and 1 of FECP: 2 + 1 substitutional moles.
  storr(phase_record("FCC_A1") + zpw::kAmount, rova3(), 2.0);
  storr(phase_record("FECP") + zpw::kAmount, rova3(), 1.0);
  EXPECT_NEAR(value(xr_c), 0.1 / 3.0, 1e-12);
  EXPECT_NEAR(value(reg(101, "", "A")), 2.0 * kXa / 3.0, 1e-12);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(KineticValueTest, TheCallersEquilibriumStaysCurrent) {
  // Constitution class 1: the thermodynamic factors come from the scratch
  // equilibrium 10301; class 5: the intrinsic diffusivity from 10302.
  const i64 before = current_equilibrium();
  const i64 rec = ldd("FCC_A1");
  w[rec + mobrec::kClass] = 1;
  const i64 dc = reg(1, "FCC_A1", "A", "A", "B", 0);
  EXPECT_GT(value(dc), 0.0);
  EXPECT_EQ(code(), 0) << message() << fresh();
  EXPECT_EQ(current_equilibrium(), before);
  EXPECT_TRUE(std::any_of(qequic_lines().begin(), qequic_lines().end(),
                          [](const std::string& l) { return l.find("10301") != std::string::npos; }));
  w[rec + mobrec::kClass] = 5;
  EXPECT_GT(value(reg(5, "FCC_A1", "A", "A", "B")), 0.0);
  EXPECT_EQ(code(), 0) << message() << fresh();
  EXPECT_EQ(current_equilibrium(), before);
  EXPECT_TRUE(std::any_of(qequic_lines().begin(), qequic_lines().end(),
                          [](const std::string& l) { return l.find("10302") != std::string::npos; }));
  // Without the flag the scratch equilibrium is left current.
  w[rec + mobrec::kClass] = 1;
  qexflg.keep_equilibrium = 0;
  binary("FCC_A1", 0.4);
  EXPECT_GT(value(dc), 0.0);
  EXPECT_EQ(current_equilibrium(), 10301);
}

TEST_F(KineticValueTest, ListingColumnsAndPairs) {
  const i64 dc = reg(1, "FCC_A1", "A", "A", "B");
  const i64 lb = reg(7, "FCC_A1", "A", "A", "B");
  std::string line(80, ' ');
  i64 pos = 1;
  i64 count = 0;
  qwestv(line, pos, count, 0, 0, 0, dc, nullptr, rova3(), w);
  qwestv(line, pos, count, 0, 0, 0, lb, nullptr, rova3(), w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(count, 2);
  EXPECT_EQ(line.substr(0, static_cast<std::size_t>(pos - 1)),
            "col-1=DC(FCC_A1,A,A,B),@col-2=LB(FCC_A1,A,A,B),@");
  // name=value with 8 digits.
  line.assign(80, ' ');
  pos = 1;
  count = -1;
  qwestv(line, pos, count, 0, 0, 0, lb, nullptr, rova3(), w);
  EXPECT_EQ(code(), 0) << message();
  const std::string pair = line.substr(0, line.find(' '));
  ASSERT_EQ(pair.rfind("LB(FCC_A1,A,A,B)=", 0), 0u) << pair;
  const double listed = std::stod(pair.substr(pair.find('=') + 1));
  const double exact = value(lb);
  EXPECT_NEAR(listed, exact, 1e-7 * exact);
}

}  // namespace
}  // namespace vn::testing
