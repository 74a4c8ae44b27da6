// The paraequilibrium command on Fe-Ni-C (carbon the fast diffuser): the
// result checked against each phase calculated alone, the lines written,
// the conditions and statuses put back, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/fe_ni_c_fixture.hpp"

namespace vn::testing {
namespace {

class ParaequilibriumCommand : public FeNiCTest {
 protected:
  // qbpeq1 with the answers of `line`; what it wrote goes to out_.
  void command(const std::string& answers, i64 stepping = 0) {
    UnitCapture out(output_unit());
    std::string line = answers;
    i64 pos = 0;
    qbpeq1(line, pos, stepping, Ws(store_.data()), z, w);
    out_ = out.text();
  }
  i64 record(const std::string& name) {
    i64 loc = 0;
    qffind(loc, phase(name), 1, z);
    return loc;
  }
  // The active conditions (number and status), phase statuses and the
  // component statuses.
  std::vector<i64> statuses(bool phases = true) {
    std::vector<i64> s;
    const i64 eq = z[r3h::kCurrent];
    for (i64 c = z[eq + eqw::kConditions]; c > 0; c = z[c]) {
      if (z[c + cnw::kStatus] == 0) continue;
      s.push_back(z[c + cnw::kNumber]);
      s.push_back(z[c + cnw::kStatus]);
    }
    for (i64 r = z[eq + eqw::kPhases]; r > 0 && phases; r = z[r]) s.push_back(z[r + zpw::kStatus]);
    for (i64 c = z[eq + eqw::kComponents]; c > 0; c = z[c]) s.push_back(z[c + cmw::kStatus]);
    return s;
  }
  // The value of the active condition on the state variable, NAN when it
  // is not active.
  double condition_value(const std::string& variable) {
    i64 pos = 1;
    i64 code = 0;
    i64 no_index = 0;
    i64 indices[4] = {};
    qvfind(variable + " ", pos, code, no_index, indices, z, w);
    const double one = 1.0;
    const i64 c = iqfcon(1, code, indices, &one, z, w);
    if (c <= 0 || z[c + cnw::kStatus] == 0) return NAN;
    return loadr(z[c + cnw::kValueWord], z);
  }

  std::string out_;
};

// The paraequilibrium of FCC and BCC. While carbon is a special component
// its fractions are u-fractions (per mole of metal atoms). Each phase
// calculated alone at its returned carbon u-fraction (and the nickel
// u-fraction of the conditions) has the same MU(C), and both have the same
// Gibbs energy per mole of metal atoms once carbon is taken out at that
// potential. The amount condition, the statuses and carbon's component
// status are put back.
TEST_F(ParaequilibriumCommand, PhasesAloneAgreeAtTheResult) {
  calculated(true);
  const std::vector<i64> before = statuses(false);
  const i64 c = element("C");
  std::array<double, 2> result{};
  qbpeq2(record("FCC_A1"), record("BCC_A2"), 0, 1, &c, result.data(), Ws(store_.data()), z, w);
  ASSERT_EQ(code(), 0) << message();
  // The phases' statuses come back when the command loads its copy.
  EXPECT_EQ(statuses(false), before);
  EXPECT_DOUBLE_EQ(condition_value("X(C)"), 0.01);
  EXPECT_TRUE(std::isnan(condition_value("LNAC(C)")));
  EXPECT_NEAR(gqpeq.fractions[1], 0.01 / 0.99, 1e-12);
  EXPECT_EQ(gqpeq.names[0], "X(C) ");
  ASSERT_GT(result[0], 0.01);
  ASSERT_LT(result[1], 0.01);
  const double xa = result[0] / (1.0 + result[0]);
  const double xb = result[1] / (1.0 + result[1]);
  std::array<Alone, 2> alone_at{};
  for (std::size_t p = 0; p < 2; ++p) {
    const double x = p == 0 ? xa : xb;
    alone_at[p] = alone(p == 0 ? "FCC_A1" : "BCC_A2", p == 0 ? "BCC_A2" : "FCC_A1", 1000.0,
                        {{"X(C)", x}, {"X(NI)", 0.02 * (1.0 - x)}});
  }
  EXPECT_NEAR(alone_at[0].mu_c, alone_at[1].mu_c, 0.5);
  EXPECT_NEAR((alone_at[0].gm - xa * alone_at[0].mu_c) / (1.0 - xa),
              (alone_at[1].gm - xb * alone_at[1].mu_c) / (1.0 - xb), 0.05);
}

// The command writes the phase fractions by the lever rule and the carbon
// fractions, then loads the equilibrium from before it back.
TEST_F(ParaequilibriumCommand, WritesTheResultAndLoadsTheEquilibriumBack) {
  calculated(true);
  const double np_fcc = value("NP(FCC_A1)");
  const std::vector<i64> before = statuses();
  command("FCC_A1 BCC_A2 C NONE");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, "\nThis command calculates a paraequilibrium between two phases.\n"
                        "You must calculate an equilibrium with the overall composition first.\n"))
      << out_;
  EXPECT_TRUE(has(out_, " NP(FCC_A1) = ")) << out_;
  EXPECT_TRUE(has(out_, " with U-fractions C = ")) << out_;
  EXPECT_TRUE(has(out_, " NP(BCC_A2) = ")) << out_;
  EXPECT_TRUE(has(out_, " All other compositions the same in both phases\n")) << out_;
  EXPECT_FALSE(has(out_, "NOT POSSIBLE")) << out_;
  // NP(FCC_A1) = (u0 - ub) / (ua - ub) with the written u-fractions.
  const std::size_t at = out_.find(" NP(FCC_A1) = ");
  const double np = std::strtod(out_.c_str() + at + 14, nullptr);
  const double xa = std::strtod(out_.c_str() + out_.find("C = ", at) + 4, nullptr);
  const std::size_t second = out_.find(" NP(BCC_A2) = ");
  const double xb = std::strtod(out_.c_str() + out_.find("C = ", second) + 4, nullptr);
  EXPECT_NEAR(np, (0.01 / 0.99 - xb) / (xa - xb), 2e-4);
  EXPECT_GT(np, 0.0);
  EXPECT_LT(np, 1.0);
  EXPECT_EQ(statuses(), before);
  EXPECT_NEAR(value("NP(FCC_A1)"), np_fcc, 1e-9);
  EXPECT_EQ(condition_value("X(NI)"), 0.02);
  EXPECT_EQ(condition_value("N"), 1.0);
}

// A mass-fraction condition on carbon is used as its amount and comes back
// as W(C) with its value.
TEST_F(ParaequilibriumCommand, MassFractionConditionComesBack) {
  calculated(true);
  const double wc = value("W(C)");
  run("SET_CONDITION X(C)=NONE W(C)=" + std::to_string(wc));
  run("COMPUTE_EQUILIBRIUM");
  ASSERT_EQ(code(), 0) << message();
  command("FCC_A1 BCC_A2 C NONE");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, " NP(FCC_A1) = ")) << out_;
  EXPECT_NEAR(condition_value("W(C)"), std::stod(std::to_string(wc)), 1e-15);
  EXPECT_TRUE(std::isnan(condition_value("X(C)")));
}

// Refusals: each leaves conditions and statuses as they were and computes
// nothing.
TEST_F(ParaequilibriumCommand, Refusals) {
  struct Case {
    std::vector<std::string> set_up;
    const char* answers;
    i64 code;
    const char* message;
    std::vector<std::string> undo;
  };
  const Case cases[] = {
      {{}, "FCC_A1 BCC_A2 ;", 0, "", {}},
      {{}, "FCC_A1 BCC_A2 FE NONE", 1690, "No condition of amount of component", {}},
      {{"SET_CONDITION X(C)=NONE"}, "FCC_A1 BCC_A2 C NONE", 1692, "No equilibrium calculated",
       {"SET_CONDITION X(C)=0.01"}},
      {{"SET_CONDITION T=NONE", "CHANGE_STATUS PHASE BCC_A2=FIXED 0.5", "COMPUTE_EQUILIBRIUM"},
       "FCC_A1 BCC_A2 C NONE",
       1688,
       "No fix phases allowed",
       {"CHANGE_STATUS PHASE BCC_A2=ENTERED 0", "SET_CONDITION T=1000"}},
  };
  calculated(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    for (const std::string& l : c.set_up) run(l);
    ASSERT_EQ(code(), 0) << message();
    const std::vector<i64> before = statuses();
    command(c.answers);
    EXPECT_EQ(code(), c.code) << message();
    if (c.code != 0) {
      EXPECT_EQ(message(), c.message);
    }
    EXPECT_FALSE(has(out_, " NP(")) << out_;
    reserr();
    EXPECT_EQ(statuses(), before);
    for (const std::string& l : c.undo) run(l);
    run("COMPUTE_EQUILIBRIUM");
    ASSERT_EQ(code(), 0) << message();
  }
}

}  // namespace
}  // namespace vn::testing
