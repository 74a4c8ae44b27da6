// An aqueous phase retrieved from a database text: the phase type "A" and
// the excess model HKF named by a type definition. The tests that need the
// equations of state of water run once the water package computes them
// (DISABLED_ until then): pure water's molar Gibbs energy, also after a
// salt solution was computed, and the standard state of the solvent and of
// a solute at the reference state.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "get_data_fixture.hpp"
#include "rez/gibbs/models.hpp"

namespace vn::testing {
namespace {

constexpr double kCal = 4.1845124;

const char* const kAqueousTdb =
    " ELEMENT /-   ELECTRON_GAS 0 0 0 !\n"
    " ELEMENT VA   VACUUM 0 0 0 !\n"
    " ELEMENT CL   GAS 35.453 0 0 !\n"
    " ELEMENT H    GAS 1.00794 0 0 !\n"
    " ELEMENT NA   BCC_A2 22.98977 0 0 !\n"
    " ELEMENT O    GAS 15.9994 0 0 !\n"
    " SPECIES CL-1 CL1/-1 !\n"
    " SPECIES H2O  H2O1 !\n"
    " SPECIES NA+1 NA1/+1 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " TYPE_DEFINITION Q GES A_P_D AQUEOUS EXCESS_MODEL HKF !\n"
    " PHASE AQUEOUS:A %Q 1 1.0 !\n"
    " CONSTITUENT AQUEOUS:A :H2O NA+1 CL-1 VA : !\n"
    " PARAMETER G(AQUEOUS,H2O;0) 1 -1000; 6000 N !\n"
    " PARAMETER G(AQUEOUS,NA+1;0) 1 -261881; 6000 N !\n"
    " PARAMETER G(AQUEOUS,CL-1;0) 1 -131228; 6000 N !\n"
    " PARAMETER G(AQUEOUS,VA;0) 1 0; 6000 N !\n"
    " PARAMETER BMAGN(AQUEOUS,NA+1;0) 1 138337; 6000 N !\n"
    " PARAMETER BMAGN(AQUEOUS,CL-1;0) 1 609265; 6000 N !\n";

class AqueousRetrieval : public GetDataTest {
 protected:
  void load() {
    const std::string out = retrieve(file("aqueous.tdb", kAqueousTdb), "H O NA CL");
    ASSERT_EQ(code(), 0) << message() << out;
  }
  // G per mole of atoms of the aqueous phase at 298.15 K, 1E5 Pa.
  double gm_per_atom(double yw, double ysalt) {
    fractions("AQUEOUS", {{{"H2O", yw}, {"NA+1", ysalt}, {"CL-1", ysalt}, {"VA", 0.0}}});
    const double g = gibbs("AQUEOUS", 298.15);
    return g / (3.0 * yw + 2.0 * ysalt);
  }
};

TEST_F(AqueousRetrieval, TypeDefinitionSelectsTheHkfModel) {
  load();
  const i64 rec = phase_record("AQUEOUS");
  ASSERT_GT(rec, 0);
  EXPECT_EQ(w[rec + phw::kExcessModel], 9);
  EXPECT_TRUE(testb(phase_bit::kAqueous, w.at(rec + phw::kBits)));
}

TEST_F(AqueousRetrieval, PureWaterMolarGibbsEnergy) {
  load();
  const double pure = gm_per_atom(1.0, 0.0);
  EXPECT_NEAR(pure, -102230.0, 0.0005 * 102230.0);
  gm_per_atom(0.9, 0.05);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(gm_per_atom(1.0, 0.0), pure, 1e-9 * std::fabs(pure));
}

TEST(AqueousStandardState, SolventAndSoluteAtTheReferenceState) {
  reserr();
  const double t = 298.15, rt = 8.31451 * t;
  WaterState water;
  geth2o(1.0, t, water);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_NEAR(water.rho, 0.99706, 3e-5);
  // The reference Born functions are the water's own at 25 C, 1 bar (the
  // 1997 dielectric constant gives a Z 2.1E-3 smaller in size than the
  // older -0.01278034682).
  EXPECT_DOUBLE_EQ(refval.born_z_reference, water.z);
  EXPECT_DOUBLE_EQ(refval.born_y_reference, water.y);
  EXPECT_NEAR(water.z / -0.01278034682 - 1.0, -2.1e-3, 0.1e-3);
  EXPECT_NEAR(water.y, -5.8e-05, 0.1e-05);
  EXPECT_NEAR(kCal * (water.hw - t * water.sw), -306690.0, 0.0005 * 306690.0);
  for (const double database_g : {0.0, -5000.0}) {
    g0elects(1, 1) = database_g;
    double out = 0.0;
    aqsstdhkf(3, 1.0, t, 1, "H2O", 0.0, 0.0, 0.0, out, Ws{});
    ASSERT_EQ(fel1.code, 0);
    EXPECT_NEAR(g0elects(1, 1) + g0electr(1, 1), kCal * (water.hw - t * water.sw) / rt, 1e-9);
  }
  aqsref.col(2, 10) = 0.3306e5;
  double out = 1.0;
  aqsstdhkf(3, 1.0, t, 2, "NA+1", 0.0, 0.0, 1.0, out, Ws{});
  ASSERT_EQ(fel1.code, 0);
  EXPECT_NEAR(out, 0.0, 1e-6);
}

}  // namespace
}  // namespace vn::testing
