// T0 and nucleation temperatures of the solute-trapping model on the ideal
// lens, where both have closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/scheil/scheil.hpp"
#include "modules/scheil/trapping/scheil_trap_temperatures.hpp"
#include "support/error_state.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn::testing {
namespace {

namespace st = scheil_solute_trapping_variables;

class TrapTemperatures : public EquilibriumTest {
 protected:
  void lens(const std::string& tdb) {
    load(tdb, "A B");
    scratch_.assign(200'000, 0);
    std::string line = "SET_CONDITION T=1300 P=1E5 N=1 X(B)=0.5 !";
    i64 pos = 0;
    qequic(line, pos, z, Ws(scratch_.data()), w, static_cast<i64>(line.size()));
    st::iwse.assign(z.data(), z.data() + kZuvoWords);
    st::iwsg.assign(w.data(), w.data() + GetDataTest::kWords);
    st::iwsw.assign(200'000, 0);
    st::numcomp = 2;
    // Strings moved in: GCC 12 -O3 misreads literals assigned to these.
    st::component[0] = std::string("B");
    st::component[1] = std::string("A");
    st::composition = {0.5, 0.5};
    st::iliquid = phase_index("LIQUID");
    st::cs_liquid = 1;
    st::iprimary = phase_index("SOLID");
    st::cs_primary = 1;
  }
  void TearDown() override {
    st::iwse.clear();
    st::iwsg.clear();
    st::iwsw.clear();
    st::fatal_solute_trap_error = false;
    st::velocity = 0.0;
    EquilibriumTest::TearDown();
  }
  std::vector<i64> scratch_;
};

TEST_F(TrapTemperatures, T0OfTheLensFromAboveAndFromBelow) {
  lens(lens_tdb());
  // GM(LIQUID) - GM(SOLID) = 0.5(10000 - 10T) + 0.5(14000 - 10T): T0 = 1200 K.
  for (const double start : {1300.0, 1185.0}) {
    st::liquidus = start;
    double t0 = 0.0;
    st::calct0(t0);
    EXPECT_NEAR(t0, 1200.0, 0.02) << start;
    EXPECT_FALSE(st::fatal_solute_trap_error);
  }
}

TEST_F(TrapTemperatures, SearchesStopAtOneKelvinWithAnError) {
  lens(lens_and_tdb("HIGH", "+100000", "+100000"));
  // HIGH lies 100 kJ/mol above SOLID and the liquid at every temperature.
  const double t = st::t0_step(st::iprimary, 1, phase_index("HIGH"), 1, 300.0);
  EXPECT_LT(t, 21.0);
  EXPECT_TRUE(st::fatal_solute_trap_error);
  EXPECT_TRUE(error_pending());
  reserr();
  st::fatal_solute_trap_error = false;
  st::liquidus = 60.0;
  st::dtstep = 20.0;
  st::iprimary = phase_index("HIGH");
  st::velocity = 1.0;
  double tn = 0.0;
  st::calctnuc(tn);
  EXPECT_TRUE(st::fatal_solute_trap_error);
  EXPECT_TRUE(error_pending());
}

TEST_F(TrapTemperatures, NucleationAtZeroVelocityIsTheFirstGridTemperatureWithADrivingForce) {
  lens(lens_tdb());
  // The ideal solid can form from the liquid at x where
  // sum x_i exp((GL_i - GS_i)/RT) >= 1; bisection for the limit.
  auto excess = [](double t) {
    const double rt = R * t;
    return 0.5 * std::exp((10000 - 10 * t) / rt) + 0.5 * std::exp((14000 - 10 * t) / rt) - 1.0;
  };
  double lo = 1000.0;
  double hi = 1400.0;
  for (int i = 0; i < 100; ++i) {
    const double mid = (lo + hi) / 2;
    (excess(mid) >= 0 ? lo : hi) = mid;
  }
  st::liquidus = 1400.0;
  st::dtstep = 5.0;
  const double expected = 1400.0 - 5.0 * std::ceil((1400.0 - lo) / 5.0);
  double tn = 0.0;
  st::calctnuc(tn);
  EXPECT_FALSE(st::fatal_solute_trap_error);
  EXPECT_EQ(tn, expected) << lo;
}

}  // namespace
}  // namespace vn::testing
