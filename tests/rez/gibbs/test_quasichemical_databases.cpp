// Small databases whose type definitions switch a liquid to a quasichemical
// model: the bond-pair liquid's equilibrium through the console, and the
// quasi-species and cell phases' Gibbs energies at a set constitution
// against the values worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "database/get_data_fixture.hpp"
#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

std::string data_file(const std::string& name) { return std::string(VN_TEST_DATA_DIR) + "/" + name; }

// Reads the number after the first occurrence of the key. A missing key gives NAN, which fails
// EXPECT_NEAR, so absent output cannot pass.
double value_after(const std::string& out, const std::string& key) {
  const std::size_t at = out.find(key);
  if (at == std::string::npos) return NAN;
  return std::strtod(out.c_str() + at + key.size(), nullptr);
}

using FactDatabase = ConsoleHost;

TEST_F(FactDatabase, EquimolarLiquidIsRandom) {
  const RunResult run = vn(
      "GOTO_MODULE TDB\n"
      "SWITCH_DATABASE USER " + data_file("fact_liquid.tdb") + "\n"
      "DEFINE_ELEMENTS CU NI\n"
      "GET_DATA\n"
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION T=1000 P=1E5 N=1 X(NI)=0.5\n"
      "COMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE GM\n"
      "SHOW_VALUE Y(LIQUID,CU2)\n"
      "SHOW_VALUE Y(LIQUID,CUNI)\n"
      "EXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(names_code(run.out, 1199)) << run.out;
  // Ideal mixing at x = 0.5 gives RT ln 0.5, about -5763 J for one mole. Random pairing then gives
  // 0.5 * 0.5 = 0.25 for the CU2 pair and 2 * 0.25 = 0.5 for CUNI.
  EXPECT_NEAR(value_after(run.out, " GM="), 8.31451 * 1000.0 * std::log(0.5), 1e-2) << run.out;
  EXPECT_NEAR(value_after(run.out, "Y(LIQUID,CU2)="), 0.25, 1e-6) << run.out;
  EXPECT_NEAR(value_after(run.out, "Y(LIQUID,CUNI)="), 0.5, 1e-6) << run.out;
}

class QuasichemicalPhases : public GetDataTest {};

TEST_F(QuasichemicalPhases, QuasiSpeciesPhaseAtASetConstitution) {
  const std::string out = retrieve(data_file("quasichemical_ionic.tdb"), "CA NA O /- VA");
  ASSERT_EQ(code(), 0) << message() << out;
  ASSERT_GT(phase_record("QUASION_IONIC_LIQ"), 0) << out;
  fractions("QUASION_IONIC_LIQ", {{{"QCAO", 0.3}, {"CA", 0.15}, {"QNA2O", 0.35}, {"NA", 0.2}}});
  const double t = 1200.0;
  // Bond number 2: the pair and metal terms twice, less the cation, anion
  // and vacancy terms once.
  const double cao = 0.3, ca = 0.15, nao = 0.35, na = 0.2;
  // Here r = 1.8 / 1.35 = 4/3. QNA2O holds two NA, hence the factor 2 on nao, and the logarithms
  // below take 0.3 * 0.5 * r = 0.2 and 0.35 * r = 0.4667.
  const double r = (2 * cao + 2 * ca + 2 * nao + na) / (cao + ca + 2 * nao + na);
  const double pair = cao * std::log(cao * 0.5 * r) + nao * std::log(nao * r);
  const double metal = ca * std::log(ca) + na * std::log(na);
  const double cca = cao + ca, cna = 2 * nao + na;
  // The two NA of QNA2O count inside the logarithm, through cna = 0.9, but its weight is nao + na
  // = 0.55. With cca = 0.45 the cation shares are 1/3 and 2/3.
  const double cation = cca * std::log(cca / (cca + cna)) + (nao + na) * std::log(cna / (cca + cna));
  const double rest = cation + (cao + nao) * std::log(cao + nao) + (ca + na) * std::log(ca + na);
  EXPECT_NEAR(gibbs("QUASION_IONIC_LIQ", t), kGasConstant * t * (2.0 * (pair + metal) - rest), 1e-8);
}

TEST_F(QuasichemicalPhases, CellSlagAtASetConstitution) {
  const std::string out = retrieve(data_file("cell_slag.tdb"), "CA O SI");
  ASSERT_EQ(code(), 0) << message() << out;
  ASSERT_GT(phase_record("SLAG"), 0) << out;
  fractions("SLAG", {{{"A1_1___0__1__21", 0.3}, {"A2_1___0__2__12", 0.2}, {"A3_1___1__2__00", 0.5}}});
  const double t = 1500.0;
  // Components (U, Z) = (2, 1) and (1, 2); the mixed cell holds Z_2 = 2 of
  // component 1 and Z_1 = 1 of component 2.
  const double w1 = 0.3, w2 = 0.4, w3 = 2.0 * 0.5;
  // The numbers are n1 = 1.3, n2 = 1.4, f = 2.7 and q = 2.0, the mixed cell entering q with weight
  // 3.
  const double n1 = w1 + w3, n2 = w2 + w3, f = n1 + n2, q = 0.3 + 0.2 + 3.0 * 0.5;
  const double s = w1 * std::log(w1) + w2 * std::log(w2) + 2 * w3 * std::log(w3) -
                   2 * (n1 * std::log(n1) + n2 * std::log(n2)) -
                   2.0 * (f * std::log(f / n1) - n2 * std::log(n2 / n1)) + f * std::log(f);
  // e0 is 2 * 0.3 * 1.4 / 2.7 = 0.3111, and the next term scales it by n1 / q = 0.65 to 0.2022.
  const double e0 = 2 * w1 * n2 / f;
  const double e1 = e0 * n1 / q;
  // The first cell adds 0.3 * 2000 = 600 J at 1500 K and the mixed cell -1500 J; e0 and e1 weigh
  // the two interaction energies.
  const double g = kGasConstant * t * s + 0.3 * (-1000 + 2 * t) + 0.5 * -3000 + e0 * -4000 + e1 * 500;
  EXPECT_NEAR(gibbs("SLAG", t), g, 1e-7);
}

using BondModelSwitch = GibbsTest;

TEST_F(BondModelSwitch, OnlyOneSublatticePhasesAreSwitched) {
  const i64 one = phase_with_type("ONE", "", {1.0}, "FE NI");
  const i64 two = phase_with_type("TWO", "", {1.0, 1.0}, "FE ; NI");
  // Bits 1 and 15 are set beforehand so that the checks after the switch can show them being
  // cleared.
  setb(1, w.at(one + phw::kBits));
  setb(15, w.at(one + phw::kBits));
  // Works on a copy of the text with its own position. The code must stay 0 even for a refused
  // switch, which is reported by message alone.
  auto amend = [&](const std::string& text) {
    std::string line = text;
    i64 pos = 0;
    gscmnd_database_line(line, pos, w, w, static_cast<i64>(line.size()));
    EXPECT_EQ(code(), 0) << text << ": " << message();
  };
  amend("A_P_D TWO QUASICHEM_FACT00");
  amend("A_P_D TWO QUASICHEM_IRSID");
  EXPECT_TRUE(has(output(), "The Quasichemical-FACT00 liquid can have just 1 sublattice"));
  EXPECT_TRUE(has(output(), "The Quasichemical-IRSID liquid can have just 1 sublattice"));
  // A refusal must leave the phase as it was, with no model bit half set.
  for (const i64 b : {6, 17, 26, 27}) EXPECT_FALSE(phase_bit(two, b)) << b;
  amend("A_P_D ONE QUASICHEM_IRSID");
  EXPECT_TRUE(phase_bit(one, 6));
  EXPECT_TRUE(phase_bit(one, 17));
  EXPECT_FALSE(phase_bit(one, 1));
  EXPECT_FALSE(phase_bit(one, 15));
  // Bit 26 tells the two models apart: it is still clear after the IRSID switch and set by the
  // FACT00 one below, along with bit 27.
  EXPECT_FALSE(phase_bit(one, 26));
  amend("A_P_D ONE QUASICHEM_FACT00");
  EXPECT_TRUE(phase_bit(one, 26));
  EXPECT_TRUE(phase_bit(one, 27));
}

}  // namespace
}  // namespace vn::testing
