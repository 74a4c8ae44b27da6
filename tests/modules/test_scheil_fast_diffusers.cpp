// Fast-diffusing components in the frozen solid of a Scheil step, on
// Fe-Ni-C with carbon an interstitial in FCC_A1 and BCC_A2 (and Fe-C, where
// iron has a sublattice of its own in both phases).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "zuvo/console/composition_set_order.hpp"
#include "modules/scheil/scheil.hpp"
#include "scheil_rova3_doubles.hpp"
#include "zuvo/fe_ni_c_fixture.hpp"

namespace vn::testing {
namespace {

class ScheilFastDiffusers : public FeNiCTest {
 protected:
  void SetUp() override {
    FeNiCTest::SetUp();
    scheil_doubles().clear();
    reorder_.assign(5000, 0);
    kzroinit(5000, Ws(reorder_.data()), z, w);
  }
  void TearDown() override {
    scheil_doubles().clear();
    FeNiCTest::TearDown();
  }
  // The current equilibrium as a state whose stable entries are frozen
  // solid (their accumulated amount the sum of their amounts).
  std::unique_ptr<t_scheil_state> frozen_state() {
    std::unique_ptr<t_scheil_state> s;
    scheil_get_rova3_state(s, z, w);
    EXPECT_EQ(code(), 0) << message();
    for (t_scheil_phase* p = s->phases.get(); p != nullptr; p = p->next.get()) {
      p->accumulated_amount = 0.0;
      if (p->amount <= 0.0) continue;
      for (const double n : p->moles) p->accumulated_amount += n;
    }
    scheil_doubles().iterations = 0;
    return s;
  }
  t_scheil_phase* entry(t_scheil_state& s, const std::string& name) {
    const i64 ph = phase(name);
    for (t_scheil_phase* p = s.phases.get(); p != nullptr; p = p->next.get()) {
      if (p->phase == ph && p->composition_set == 1) return p;
    }
    ADD_FAILURE() << name;
    return nullptr;
  }
  std::size_t position(const std::string& component) {
    const ScheilComponents c = scheil_components(z, w);
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      if (c.names[k] == component) return k;
    }
    ADD_FAILURE() << component;
    return 0;
  }
  Ws store() { return Ws(store_.data()); }
  Ws reorder() { return Ws(reorder_.data()); }
  std::vector<i64> reorder_;
};

// Carbon moved from BCC to FCC and its potential shifted: the iteration
// finds the common potential again, which with the metals of each phase
// fixed gives back the carbon distribution of the full equilibrium.
TEST_F(ScheilFastDiffusers, CarbonReturnsToTheDistributionOfTheFullEquilibrium) {
  calculated(true);
  const double fcc_c = value("N(FCC_A1,C)");
  const double bcc_c = value("N(BCC_A2,C)");
  ASSERT_GT(fcc_c, 1e-4);
  ASSERT_GT(bcc_c, 1e-6);
  auto s = frozen_state();
  const std::size_t kc = position("C");
  t_scheil_phase* fcc = entry(*s, "FCC_A1");
  t_scheil_phase* bcc = entry(*s, "BCC_A2");
  ASSERT_NE(fcc, nullptr);
  ASSERT_NE(bcc, nullptr);
  const double moved = 0.5 * bcc_c;
  bcc->moles[kc] -= moved;
  fcc->moles[kc] += moved;
  s->mu[kc] *= 1.03;
  const double total_c = fcc_c + bcc_c;
  const i64 fast[1] = {element("C")};
  ScheilFastDiffuserStep step;
  step.liquid_fraction = 0.0;
  scheil_fast_diffuser_equilibrium(*s, 1, fast, &total_c, step, z, w, store(), reorder());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(fcc->moles[kc], fcc_c, 1e-6 * total_c);
  EXPECT_NEAR(bcc->moles[kc], bcc_c, 1e-6 * total_c);
  // The metals stay where they were frozen.
  EXPECT_NEAR(fcc->moles[position("NI")] + bcc->moles[position("NI")], 0.02, 1e-9);
  // Each entry, equilibrated alone with its new amounts, holds them all:
  // its amount counts formula units of one metal site.
  for (t_scheil_phase* p : {fcc, bcc}) {
    double sum = 0.0;
    for (const double n : p->moles) sum += n;
    EXPECT_NEAR(p->accumulated_amount, sum, 1e-9);
    EXPECT_NEAR(p->amount, p->moles[position("FE")] + p->moles[position("NI")], 1e-9);
  }
  // The potential at the state is kept in its back-diffuser list.
  ASSERT_NE(s->potentials2, nullptr);
  EXPECT_EQ(s->potentials2->value, s->mu[kc]);
  EXPECT_EQ(s->potentials2->next, nullptr);
}

// Iron alone on its sublattice in both phases of Fe-C cannot be exchanged:
// a balance that already holds is met at once, one that does not can never
// close.
TEST_F(ScheilFastDiffusers, FixedStoichiometryKeepsTheAmounts) {
  calculated(false);
  auto s = frozen_state();
  const std::size_t kfe = position("FE");
  double total_fe = 0.0;
  std::vector<double> before;
  for (const t_scheil_phase* p = s->phases.get(); p != nullptr; p = p->next.get()) {
    if (p->accumulated_amount > 1e-12) total_fe += p->moles[kfe];
    for (const double n : p->moles) before.push_back(n);
  }
  ASSERT_GT(total_fe, 0.5);
  const i64 fast[1] = {element("FE")};
  ScheilFastDiffuserStep step;
  step.backward_mode = 1;
  scheil_fast_diffuser_equilibrium(*s, 1, fast, &total_fe, step, z, w, store(), reorder());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(scheil_doubles().iterations, 0);
  std::vector<double> after;
  for (const t_scheil_phase* p = s->phases.get(); p != nullptr; p = p->next.get()) {
    for (const double n : p->moles) after.push_back(n);
  }
  EXPECT_EQ(after, before);

  const double unreachable = 2.0 * total_fe;
  scheil_fast_diffuser_equilibrium(*s, 1, fast, &unreachable, step, z, w, store(), reorder());
  i64 c = 0;
  ASSERT_TRUE(sg2err(c));
  EXPECT_EQ(c, 7855);
  EXPECT_EQ(message(), "UNABLE TO FIND STABLE SOLUTION");
  EXPECT_EQ(fel2.name.substr(0, 4), "SCLT");
  EXPECT_EQ(fel3.written, 1);
  reserr();
}

// A liquid fraction of 1 leaves nothing frozen: only the potential is
// recorded.
TEST_F(ScheilFastDiffusers, FullyLiquidOnlyRecordsThePotential) {
  calculated(true);
  auto s = frozen_state();
  const double total_c = 1.0;  // far from the state's carbon
  const i64 fast[1] = {element("C")};
  ScheilFastDiffuserStep step;
  step.liquid_fraction = 1.0;
  scheil_fast_diffuser_equilibrium(*s, 1, fast, &total_c, step, z, w, store(), reorder());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(scheil_doubles().iterations, 0);
  ASSERT_NE(s->potentials2, nullptr);
  EXPECT_EQ(s->potentials2->value, s->mu[position("C")]);
}

// The secant step, damped by 0.5 and limited to 10 % of the potential for
// up to two fast diffusers, by 0.25 and 2.5 % for more.
TEST(ScheilFastDiffuserStep, DampingAndStepLimitByNumberOfDiffusers) {
  struct Case {
    double f1, f2, expected_two, expected_three;
  };
  // totals 1, mu1 -1000, mu2 -990 throughout.
  const Case cases[] = {
      {0.0, 0.5, -985.0, -987.5},        // secant 10: damped to 5 and 2.5
      {0.0, 0.001, -891.0, -965.25},     // secant 9990: limited to 99 and 24.75
      {0.3, 0.3, -990.0 + 1e-8, -990.0 + 1e-8},  // flat: the smallest step up
      {1.5, 2.0, -1000.0, -995.0},       // overshoot: back down
  };
  for (const Case& c : cases) {
    for (const i64 n : {1, 2, 3, 5}) {
      const std::vector<double> totals(static_cast<std::size_t>(n), 1.0);
      const std::vector<double> f1(static_cast<std::size_t>(n), c.f1);
      const std::vector<double> f2(static_cast<std::size_t>(n), c.f2);
      const std::vector<double> mu1(static_cast<std::size_t>(n), -1000.0);
      const std::vector<double> mu2(static_cast<std::size_t>(n), -990.0);
      std::vector<double> mu3(static_cast<std::size_t>(n), 0.0);
      scheil_fast_diffuser_next_potentials(n, totals.data(), f1.data(), f2.data(), mu1.data(),
                                           mu2.data(), mu3.data());
      for (const double m : mu3) {
        EXPECT_NEAR(m, n <= 2 ? c.expected_two : c.expected_three, 1e-9)
            << "f1 " << c.f1 << " f2 " << c.f2 << " n " << n;
      }
    }
  }
}

}  // namespace
}  // namespace vn::testing
