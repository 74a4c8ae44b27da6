// The interface solver on the interstitial ternary, checked against the
// closed-form common tangent of the ideal matrix with ABC, an equilibrium of
// the precipitate computed here at the matrix's interface activities, and
// the flux balance worked out here from the matrix's diffusion
// coefficients; and on the binary A-B system against the quasi-stationary
// rate of a particle of AB in an ideal solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/data/chemical_diffusivities.hpp"
#include "diffusion/data/phase_definition.hpp"
#include "precipitation/core/growth_equation.hpp"
#include "precipitation/core/interface_solver_fixture.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/status_change.hpp"
#include "zuvo/equilibrium/statuses.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn::testing {
namespace {

constexpr double kRadius = 1e-7;

// The matrix alone at mole fractions x of B and C; false on failure.
bool matrix_at(double xb, double xc, Ws p3, Ws w, i64 fcc, i64 bc) {
  qclearc(p3);
  qsuspha(p3);
  qphsts(fcc, 1, kPhaseEntered, 1.0, p3, w);
  qphsts(bc, 1, kPhaseSuspended, 0.0, p3, w);
  one_term_condition(pvar::kT, 0, 0, 1000.0, p3, w);
  one_term_condition(pvar::kP, 0, 0, 101325.0, p3, w);
  one_term_condition(pvar::kN, 0, 0, 1.0, p3, w);
  one_term_condition(pvar::kX, 2, 0, xb, p3, w);
  one_term_condition(pvar::kX, 3, 0, xc, p3, w);
  i64 result = 0;
  if (!error_pending()) qequil(0, result, p3, w);
  return !error_pending();
}

// The diffusion matrix of B and C in the current matrix, leading dimension 30.
std::array<double, 900> diffusion_here(Ws p3, Ws w, i64 fcc) {
  std::array<double, 900> d{};
  const i64 list[2] = {2, 3};
  double s = 0.0;
  qdij2(fcc, 1, 1, 2, list, nullptr, d.data(), 0.0, -1.0, 0.0, p3, w, s);
  return d;
}

TEST_F(TernarySolver, SolutionIsLocalEquilibriumWithBalancedFluxes) {
  // Supersaturations inside the tabulated range of the growth factor.
  const std::array<double, 3> far = {0.888, 0.10, 0.012};
  solve(1, kRadius, far);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(method_, 2);
  EXPECT_GT(v_, 0.0);
  for (const double x : xip_) EXPECT_NEAR(x, 1.0 / 3.0, 1e-10);
  EXPECT_NEAR(xim_[0] + xim_[1] + xim_[2], 1.0, 1e-12);

  // The common tangent: RT ln(yA yB yC yVA) = G_ABC + 2 dG.
  const double dg = added_energy(kRadius, v_);
  const double sub = xim_[0] + xim_[1];
  const double yc = xim_[2] / sub;
  EXPECT_NEAR(kR * kT * std::log(xim_[0] / sub * (xim_[1] / sub) * yc * (1.0 - yc)), kAbcEnergy + 2.0 * dg, 1e-5);

  // ABC alone at the matrix's interface activities with the same energy.
  const i64 fcc = phase_index("FCC_A1");
  const i64 bc = phase_index("ABC");
  ASSERT_TRUE(matrix_at(xim_[1], xim_[2], p3(), w, fcc, bc)) << message();
  const double lnac_b = state_value(pvar::kLnac, 2, 0, 0, p3(), w);
  const double lnac_c = state_value(pvar::kLnac, 3, 0, 0, p3(), w);
  const std::array<double, 900> d_interface = diffusion_here(p3(), w, fcc);
  ASSERT_EQ(fel1.code, 0) << message();
  release_composition(2, p3(), w);
  release_composition(3, p3(), w);
  one_term_condition(pvar::kLnac, 2, 0, lnac_b, p3(), w);
  one_term_condition(pvar::kLnac, 3, 0, lnac_c, p3(), w);
  qphsts(fcc, 1, kPhaseSuspended, 0.0, p3(), w);
  qphsts(bc, 1, kPhaseEntered, 1.0, p3(), w);
  qcgmad(bc, 1, 2.0 * dg, p3(), w);
  i64 result = 0;
  qequil(0, result, p3(), w);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(state_value(pvar::kPhaseX, bc, 1, 2, p3(), w), xip_[1], 1e-8);
  EXPECT_NEAR(state_value(pvar::kPhaseX, bc, 1, 3, p3(), w), xip_[2], 1e-8);
  EXPECT_NEAR(state_value(pvar::kGm, 0, 0, 0, p3(), w), (kAbcEnergy + 2.0 * dg) / 3.0, 1e-6);
  EXPECT_NEAR(state_value(pvar::kPhaseX, bc, 1, 1, p3(), w), xip_[0], 1e-8);
  qcgmad(bc, 1, 0.0, p3(), w);

  // Every element's flux balance: v = sum_k 1/2 (D + D_inf)_ik F_k
  // (x_inf - x_M)_k / (r (x_P - x_M)_i).
  ASSERT_TRUE(matrix_at(far[1], far[2], p3(), w, fcc, bc)) << message();
  const std::array<double, 900> d_far = diffusion_here(p3(), w, fcc);
  for (i64 i = 1; i <= 2; ++i) {
    double sum = 0.0;
    for (i64 k = 1; k <= 2; ++k) {
      const std::size_t e = static_cast<std::size_t>(k);
      const double omega = (far[e] - xim_[e]) / (xip_[e] - xim_[e]);
      const std::size_t at = static_cast<std::size_t>((i - 1) + 30 * (k - 1));
      sum += 0.5 * (d_interface[at] + d_far[at]) * growth_factor(omega) * (far[e] - xim_[e]);
    }
    const std::size_t e = static_cast<std::size_t>(i);
    EXPECT_NEAR(sum / (kRadius * (xip_[e] - xim_[e])) / v_, 1.0, 5e-3) << i;
  }
}

// The diffusion matrix of B and C (A dependent) in the ideal matrix at its
// current site fractions y, worked out by hand: fluxes J_k = -sum_i
// (delta_ki - u_k [i substitutional]) M_i u_i grad mu_i with mu_A = RT
// ln(yA yVA), mu_B = RT ln(yB yVA), mu_C = RT ln(yC / yVA), u = y, and the
// mobilities exp(yA yVA Q / RT) / RT from the single MQ end members, the
// carbon one times yVA for its vacant interstitial sites.
std::array<std::array<double, 2>, 2> closed_form_matrix(double rt, i64 fcc, Ws w) {
  i64 set = 1, nsub = 0;
  std::array<i64, 10> counts{};
  std::array<i64, 20> species{};
  std::array<double, 20> y{};
  std::array<double, 10> sites{};
  std::array<double, 3> sums{};
  gsphs(fcc, set, nsub, counts.data(), species.data(), y.data(), sites.data(), sums.data(), w);
  EXPECT_EQ(nsub, 2);
  const double ya = y[0], yb = y[1], yc = y[2], yva = y[3];
  const auto mobility = [&](double q) { return std::exp(ya * yva * q / rt) / rt; };
  const double ma = mobility(-200000.0), mb = mobility(-190000.0), mc = yva * mobility(-150000.0);
  return {{{rt * (ya * mb + yb * ma), rt * ya * yb * (ma - mb) / yva},
           {rt * yc * (ma - mb), rt * (mc / yva + yc * (ya * ma + yb * mb) / yva)}}};
}

// The run gives C the SPECIAL component status and keeps the vacancy
// pseudo-element suspended in REZ; neither may change the matrix.
TEST_F(TernarySolver, DiffusionMatrixIsTheClosedFormInEveryStatus) {
  const i64 fcc = phase_index("FCC_A1");
  const i64 bc = phase_index("ABC");
  i64 va = 0;
  gsela("VA", va, w);
  struct Case {
    const char* what;
    i64 carbon;   // component status of C
    i64 vacancy;  // REZ status of the vacancy element: 1 entered, 0 suspended
  };
  for (const Case& c : {Case{"all entered", 1, 1}, Case{"vacancy suspended", 1, 0},
                        Case{"as in a run", 2, 0}, Case{"C special", 2, 1}}) {
    SCOPED_TRACE(c.what);
    // The matrix stored at the last state would answer for the same
    // fractions: every case computes its own.
    ddcdim(vokpar());
    gzcsts(va, 1, c.vacancy, -1, w);
    qelsts(3, c.carbon, p3(), w);
    ASSERT_EQ(fel1.code, 0) << message();
    ASSERT_TRUE(matrix_at(0.10, 0.012, p3(), w, fcc, bc)) << message();
    const std::array<double, 900> d = diffusion_here(p3(), w, fcc);
    ASSERT_EQ(fel1.code, 0) << message();

    const auto by_hand = closed_form_matrix(kR * kT, fcc, w);
    for (i64 i = 0; i < 2; ++i) {
      for (i64 k = 0; k < 2; ++k) {
        const double expected = by_hand[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
        EXPECT_NEAR(d[static_cast<std::size_t>(i + 30 * k)], expected, 1e-6 * std::abs(expected)) << i << k;
      }
    }
  }
  qelsts(3, 1, p3(), w);
  gzcsts(va, 1, 1, -1, w);
}

// The combined reader takes the whole matrix from the diffusion cache after
// evaluating one element: whatever an earlier state, status or phase
// definition left in the cache, it reads the closed form of the state it
// evaluates, recomputed or taken from the matrix stored for that state.
TEST_F(TernarySolver, CombinedReaderTakesTheMatrixOfItsOwnEvaluation) {
  const i64 fcc = phase_index("FCC_A1");
  const i64 bc = phase_index("ABC");
  i64 va = 0;
  gsela("VA", va, w);
  const i64 is[2] = {2, 3};
  struct Case {
    const char* what;
    double xb, xc;
    i64 carbon;   // component status of C
    i64 vacancy;  // REZ status of the vacancy element
  };
  for (const Case& c :
       {Case{"first state", 0.10, 0.012, 1, 1}, Case{"another state", 0.05, 0.02, 1, 1},
        Case{"vacancy suspended", 0.05, 0.02, 1, 0}, Case{"as in a run", 0.05, 0.02, 2, 0},
        Case{"back to the first state", 0.10, 0.012, 2, 0}}) {
    SCOPED_TRACE(c.what);
    gzcsts(va, 1, c.vacancy, -1, w);
    qelsts(3, c.carbon, p3(), w);
    ASSERT_TRUE(matrix_at(c.xb, c.xc, p3(), w, fcc, bc)) << message();
    // What a phase definition of another phase would leave.
    std::fill(dcdd.r, dcdd.r + dcddw::kWords, -1.0);
    std::array<double, kDiffusionLead * kDiffusionLead> dij{};
    std::array<double, 20> mobilities{};
    qdijd(0, fcc, 1, 1, 2, is, dij.data(), mobilities.data(), 2.0, p3(), w);
    ASSERT_EQ(fel1.code, 0) << message();
    const auto by_hand = closed_form_matrix(kR * kT, fcc, w);
    for (std::size_t i = 0; i < 2; ++i) {
      for (std::size_t k = 0; k < 2; ++k) {
        const double expected = 2.0 * by_hand[i][k];
        const double got = dij[i + static_cast<std::size_t>(kDiffusionLead) * k];
        EXPECT_NEAR(got, expected, 1e-6 * std::abs(expected)) << i << k;
      }
    }
  }
  std::fill(dcdd.r, dcdd.r + dcddw::kWords, 0.0);
  qelsts(3, 1, p3(), w);
  gzcsts(va, 1, 1, -1, w);
}

TEST_F(TernarySolver, EveryReturnLeavesRova3ClearedAndTheVelocityCorrected) {
  parm_[4] = 2e6;  // kappa: r kappa = 0.2
  solve(1, kRadius);
  ASSERT_EQ(fel1.code, 0) << message();
  // No condition stays: a calculation has nothing to go on.
  i64 result = 0;
  qequil(0, result, p3(), w);
  EXPECT_NE(fel1.code, 0);
  reserr();
  // Both phases entered and ABC without the added energy: the alloy's
  // equilibrium holds ABC with the matrix at RT ln(yA yB yC yVA) = G_ABC.
  const i64 fcc = phase_index("FCC_A1");
  const i64 bc = phase_index("ABC");
  one_term_condition(pvar::kT, 0, 0, kT, p3(), w);
  one_term_condition(pvar::kP, 0, 0, 101325.0, p3(), w);
  one_term_condition(pvar::kN, 0, 0, 1.0, p3(), w);
  one_term_condition(pvar::kX, 2, 0, 0.10, p3(), w);
  one_term_condition(pvar::kX, 3, 0, 0.01, p3(), w);
  qequil(0, result, p3(), w);
  ASSERT_EQ(fel1.code, 0) << message();
  std::array<double, 3> x{};
  for (i64 e = 1; e <= 3; ++e) x[static_cast<std::size_t>(e - 1)] = state_value(pvar::kPhaseX, fcc, 1, e, p3(), w);
  EXPECT_GT(state_value(pvar::kNp, bc, 1, 0, p3(), w), 0.0);
  const double y_c = x[2] / (x[0] + x[1]);
  EXPECT_NEAR(kR * kT * std::log(x[0] / (x[0] + x[1]) * (x[1] / (x[0] + x[1])) * y_c * (1.0 - y_c)), kAbcEnergy,
              1e-5);
  qclearc(p3());

  // Errors: each leaves the velocity multiplied by 1 + r kappa.
  struct Case {
    std::array<i64, 1> interstitial;
    std::array<double, 3> x;
    double t;
    i64 code;
    std::string text;
  };
  const std::vector<Case> cases = {{{4}, {0.89, 0.10, 0.01}, kT, 603, "ILLEGAL INTERSTITIAL INDEX !"},
                                   {{0}, {0.89, 0.10, 0.02}, kT, 604, "TOTAL CONCENTRATION GREATER THAN 1 !"},
                                   {{3}, {0.89, 0.10, 0.01}, 0.0, 605, "TEMPERATURE NOT GIVEN !"}};
  for (const Case& c : cases) {
    v_ = 2.0;
    method_ = 1;
    const i64 ni = c.interstitial[0] == 0 ? 0 : 1;
    qqcic3(stop_, method_, fcc, 1, bc, 1, 1, ni, c.interstitial.data(), c.x.data(), c.t, kRadius, parm_.data(), v_,
           xim_.data(), xip_.data(), ws2(), p3(), w);
    EXPECT_EQ(fel1.code, c.code);
    EXPECT_EQ(routine(), "QQCIC");
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), c.text);
    EXPECT_DOUBLE_EQ(v_, 2.0 * 1.2) << c.code;
    reserr();
    qequil(0, result, p3(), w);
    EXPECT_NE(fel1.code, 0) << c.code;
    reserr();
  }
}

TEST_F(TernarySolver, SecondPassStartsFromTheFirstAndCanFailTheCall) {
  least_squares_double().recording = true;
  solve(1, kRadius);
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<std::vector<double>> first = least_squares_double().starts;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_NE(first[1], first[0]);
  // The same call with the second pass failing: 606 although the first
  // pass converged, and PARM 11 on holds the first pass's solution, which
  // is where the second pass started.
  least_squares_double().starts.clear();
  least_squares_double().fail_call = 2;
  UnitCapture out(output_unit());
  solve(1, kRadius);
  EXPECT_EQ(fel1.code, 606);
  EXPECT_EQ(method_, 2);
  EXPECT_TRUE(has(out.text(), "*** A2 FAILED, TRY NO MORE ***"));
  ASSERT_EQ(least_squares_double().starts.size(), 2u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(parm_[10 + i], least_squares_double().starts[1][i]) << i;
  reserr();
  // Method 6 has no solver: it hands over to method 2 from the kept
  // vector, whose failure after it is the solver's own status.
  least_squares_double().starts.clear();
  least_squares_double().fail_call = 1;
  solve(6, kRadius);
  EXPECT_EQ(fel1.code, 7);
  EXPECT_EQ(routine(), "NS01AD");
  EXPECT_EQ(method_, 2);
  const std::string text = out.text();
  EXPECT_TRUE(has(text, "*** A6 FAILED, TRY A2 ***"));
  EXPECT_TRUE(has(text, "*** A2 FAILED, CAN NOT TRY MORE ***"));
  EXPECT_TRUE(has(text, "CONVERGENCE PROBLEM"));
  reserr();
  least_squares_double() = LeastSquaresDouble{};
  // Methods 5 and 3 report the NS01AD error with 3450 + status.
  solve(5, kRadius);
  EXPECT_EQ(fel1.code, 3450);
  EXPECT_EQ(routine(), "NS01AD");
  reserr();
  hybrid_double().info_to_return = 4;
  solve(3, kRadius);
  EXPECT_EQ(fel1.code, 3454);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "NUMERICAL ERROR");
  reserr();
}

TEST_F(TernarySolver, EvenMethodsResolveOnTheKeptState) {
  solve(1, kRadius);
  ASSERT_EQ(fel1.code, 0) << message();
  const double v1 = v_;
  const Qcic4Block far_matrix = qcic4;
  const double far_b = qcic2[qcic2w::far_field(2)];
  // Another radius and another far-field composition: the far-field data
  // of the first call are used.
  solve(2, 2.0 * kRadius, {0.79, 0.20, 0.01});
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(qcic2[qcic2w::far_field(2)], far_b);
  for (i64 i = 1; i <= 4; ++i) EXPECT_EQ(qcic4[matrix_word((i - 1) % 2 + 1, (i - 1) / 2 + 1)],
                                         far_matrix[matrix_word((i - 1) % 2 + 1, (i - 1) / 2 + 1)]);
  EXPECT_GT(v_, 0.0);
  EXPECT_LT(v_, v1);
  // The hybrid method in the same way: method 3, then 4 on its own, which
  // accepts its converged solution. (Each pass keeps the diffusion matrix
  // of its start, so the methods agree to that extent.)
  solve(3, kRadius);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(method_, 4);
  EXPECT_NEAR(v_ / v1, 1.0, 2e-3);
  solve(4, kRadius);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(v_ / v1, 1.0, 2e-3);
}

TEST_F(BinarySolver, DirectResultFromTheMeanFluxBalance) {
  // Omega below 0.001: the growth factor is 1.
  const double xe = raised_solubility();
  least_squares_double().recording = true;
  for (const double sign : {1.0, -1.0}) {
    const double xb = xe + sign * 0.0004 * (0.5 - xe);
    solve(10.0, xb);
    ASSERT_EQ(fel1.code, 0) << message();
    // No solver ran.
    EXPECT_TRUE(least_squares_double().starts.empty());
    EXPECT_EQ(hybrid_double().calls, 0);
    const double expected = 1.1 * kD0 * (xb - xe) / (kRadius * (0.5 - xe));
    EXPECT_NEAR(v_ / expected, 1.0, 1e-6) << sign;
    EXPECT_NEAR(xim_[1], xe, 1e-9);
    EXPECT_NEAR(xim_[0], 1.0 - xe, 1e-9);
    EXPECT_NEAR(xip_[1], 0.5, 1e-10);
    if (sign < 0.0) {
      EXPECT_LT(v_, 0.0);
    }
  }
}

TEST_F(BinarySolver, LargeMobilityAgreesWithTheBinaryGrowthRate) {
  // Without capillarity, so that growth model 0's interface composition
  // is the solubility itself (its Gibbs-Thomson factor is then 1).
  parm_[1] = 0.0;
  const double xe = raised_solubility();
  const double xb = xe + 0.0004 * (0.5 - xe);
  solve(1e12, xb);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(method_, 2);
  const double model0 = (1.0 + kRadius * parm_[4]) * kD0 * (xb - xe) / ((0.5 - xe) * kRadius);
  EXPECT_NEAR(v_ / model0, 1.0, 1e-4);
  EXPECT_NEAR(xim_[1], xe, 1e-9);
}

TEST_F(BinarySolver, ShrinkingParticleDissolvesByWhatItHolds) {
  const double xb = raised_solubility() * 0.9;
  solve(10.0, xb);
  ASSERT_EQ(fel1.code, 0) << message();
  const double plain = v_;
  ASSERT_LT(plain, 0.0);
  // A size class holding 0.5 mol A and 0.25 mol B: B's share 1/3 against
  // the 1/2 the interface asks for.
  std::vector<i64> words(200, 0);
  const Ws pw(words.data(), 200);
  const SizeClassView y(pw, 10);
  y[nth(psize::kElementMoles, 1)] = 0.5;
  y[nth(psize::kElementMoles, 2)] = 0.25;
  const std::array<double, 2> x = {1.0 - xb, xb};
  const auto re = [&] {
    method_ = 1;
    v_ = 0.0;
    qqcicre(stop_, method_, phase_index("FCC_A1"), 1, phase_index("AB"), 1, 1, 0, nullptr, x.data(), kT, kRadius,
            parm_.data(), v_, xim_.data(), xip_.data(), ws2(), p3(), w, pw, 10);
    EXPECT_EQ(fel1.code, 0) << message();
    return v_;
  };
  EXPECT_NEAR(re() / plain, 1.5, 1e-9);
  y[nth(psize::kElementMoles, 1)] = 0.0;
  y[nth(psize::kElementMoles, 2)] = 0.0;
  EXPECT_NEAR(re() / plain, 1.0, 1e-12);
}

}  // namespace
}  // namespace vn::testing
