// The grid-point routines on the real interpolation scheme: an ideal FCC_A1
// (A,B)(VA) with constant MQ mobilities, read from a TDB text, its branch
// made by the homogenization model's branch definition and read back by
// the potentials-and-mobilities reader at a computed point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "api/interface_fixture.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "ips/ips.hpp"
#include "ips/scheme_records.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

constexpr double kR = 8.31451;
constexpr double kT = 1000.0;
// MQ(FCC_A1&k, j:VA) of element k with the first sublattice filled by j.
constexpr double kQ[2][2] = {{-150000.0, -170000.0}, {-160000.0, -140000.0}};

constexpr const char* kIdealTdb =
    " ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " DEFINE_SYSTEM_DEFAULT ELEMENT 2 !\n"
    " DEFAULT_COMMAND DEF_SYS_ELEMENT VA /- !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : VA : !\n"
    " PARAMETER G(FCC_A1,A:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,B:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,A:VA;0) 298.15 -150000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,B:VA;0) 298.15 -170000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,A:VA;0) 298.15 -160000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,B:VA;0) 298.15 -140000; 6000 N !\n";

class RealScheme : public InterfaceTest {
 protected:
  std::string directory_text() const override {
    return "IDEAL " + (folder_ / "ideal_mq.tdb").string() + " ideal A-B !\n";
  }
  void SetUp() override {
    InterfaceTest::SetUp();
    write("ideal_mq.tdb", kIdealTdb);
    ips::ipsroot() = ips::IpsRoot{};
    read_system("IDEAL", {"A", "B"});
    const std::string names = fixed_width("FCC_A1", 24);
    i64 err = 0;
    init_top(rez(), rova3(), 2, 1, names.data(), err, 24);
    ASSERT_EQ(err, 0) << fresh();

    Ws iw = g_.iw;
    const i64 sys = g_.s.system;
    iw[dws::kMainRecord] = g_.take(mainrec::kWords);
    iw[sys + hsys::kPairs.word] = 1;
    iw[sys + hsys::kElementIndices.word] = ints({1, 2});
    iw[sys + hsys::kPhaseIndices.word] = ints({1, 0});
    iw[sys + hsys::kPhaseSets.word] = ints({1, 0});
    iw[sys + hsys::kPhaseKinds.word] = ints({1, 0});
    iw[sys + hsys::kSubstitutional.word] = ints({1, 1});
    iw[sys + hsys::kGrainBoundaryFlags.word] = ints({0, 0});
    iw[sys + hsys::kGrainBoundaryRecords.word] = ints({0, 0});
    iw[sys + hsys::kMoleFractionBasis.word] = 1;
    const i64 names_at = g_.take(3);
    storc(24, iw.at(names_at), fixed_width("FCC_A1", 24));
    iw[sys + hsys::kPhaseNames.word] = names_at;
    storr(sys + hsys::kTemperature.word, iw, kT);
    storr(sys + hsys::kPressure.word, iw, 1e5);
    iw[g_.s.function + hfunc::kMobilityFlags.word] = 1;
  }
  void TearDown() override {
    ips::ipsroot() = ips::IpsRoot{};
    InterfaceTest::TearDown();
  }
  i64 ints(const std::vector<i64>& v) {
    const i64 a = g_.take(static_cast<i64>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) g_.iw[a + static_cast<i64>(i)] = v[i];
    return a;
  }

  GridFixture g_{2};
};

TEST_F(RealScheme, PotentialsAndMobilitiesOfAComputedPoint) {
  const i64 axes[2] = {kFalse, kTrue};
  const i64 status[1] = {1};
  const double amounts[1] = {1.0};
  const double x_min[2] = {0.0, 0.0}, x_max[2] = {1.0, 1.0};
  // One equilibrium of ROVA-3 at the point.
  for (const char* line :
       {"SET_CONDITION T=1000;!", "SET_CONDITION P=1E5;!", "SET_CONDITION N(A)=0.3;!",
        "SET_CONDITION N(B)=0.7;!", "COMPUTE_EQUILIBRIUM;!"}) {
    ASSERT_TRUE(ips::send_rova3_line(line, rez(), rova3())) << line << fresh();
  }
  double mur_a = 0.0;
  qgval("MUR(A)", mur_a, rova3(), rez());
  i64 branch = 0, error = 0;
  mrxinit_branch(g_.iw, rez(), rova3(), Ws(), g_.s.root, kTrue, kFalse, kTrue, kTrue, 1, axes, 1,
                 100, 0, 0, status, kT, 500.0, 2000.0, 1e5, 1e5, 1e5, 1e-9, amounts, x_min, x_max,
                 branch, error);
  ASSERT_EQ(error, 0) << fresh();
  ASSERT_GT(branch, 0);
  // The size of the branch's system, as the set-up of a run gives it.
  ASSERT_TRUE(ips::send_rova3_line("SET_CONDITION N=1;!", rez(), rova3())) << fresh();

  const double x[2] = {0.3, 0.7};
  double mu[2] = {}, mob[2] = {}, f[1] = {}, px[2] = {}, pu[2] = {}, dfdn[5] = {};
  double dmu[2] = {}, heats[2] = {}, mv[4] = {};
  const i64 subst[2] = {1, 1}, included[1] = {1}, kinds[1] = {1};
  i64 grid_point = 0;
  // Evaluation mode word 0: the values computed at the point itself.
  mrxmurmob2(2, 1, grid_point, 0, branch, 1, error, x, mu, mob, f, px, pu, dfdn, subst, included,
             kinds, 1, kT, 0, dmu, heats, 0.0, mv, 0, rova3(), Ws(), rez(), g_.iw);
  ASSERT_EQ(error, 0) << fresh();

  // The ideal solution with zero end-member energies.
  const double rt = kR * kT;
  EXPECT_NEAR(mu[0], rt * std::log(0.3), 1e-6 * rt);
  EXPECT_NEAR(mu[1], rt * std::log(0.7), 1e-6 * rt);
  EXPECT_NEAR(mu[0], mur_a, 1e-6 * rt);
  // Mobility M(k) = exp(Q(k) / RT) / RT with Q(k) the site-fraction sum of
  // its MQ values, times the element's fraction in the phase.
  for (int k = 0; k < 2; ++k) {
    const double q = 0.3 * kQ[k][0] + 0.7 * kQ[k][1];
    const double m = std::exp(q / rt) / rt;
    EXPECT_NEAR(mob[k], m * x[k], 1e-6 * m * x[k]) << k;
  }
  EXPECT_NEAR(px[0], 0.3, 1e-9);
  EXPECT_NEAR(f[0], 1.0, 1e-12);
}

}  // namespace
}  // namespace vn::testing
