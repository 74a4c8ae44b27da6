// Equilibria at the `vn` prompt with the model families that are otherwise
// tested phase by phase: a cell slag, the quasi-species phase of an ionic
// liquid, and phases whose model cannot be calculated, which must fail
// with the model's own error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kR = 8.31451;

std::string data_file(const std::string& name) { return std::string(VN_TEST_DATA_DIR) + "/" + name; }

double value_after(const std::string& out, const std::string& key) {
  const std::size_t at = out.find(key);
  if (at == std::string::npos) return NAN;
  return std::strtod(out.c_str() + at + key.size(), nullptr);
}

std::string session(const std::string& database, const std::string& elements,
                    const std::string& rova3) {
  return "GOTO_MODULE TDB\n"
         "SWITCH_DATABASE USER " + data_file(database) + "\n"
         "DEFINE_ELEMENTS " + elements + "\n"
         "GET_DATA\n"
         "GOTO_MODULE ROVA3\n" + rova3 + "EXIT\n";
}

// G (J per mole of cells) of the slag of cell_slag.tdb at the cell
// fractions y1 (CA2O1), y2 (SI2O3), y3 (CA1SI1O2): components CA (U 2,
// Z 1) and SI (U 1, Z 2), the mixed cell holding Z_2 = 2 of CA and Z_1 = 1
// of SI; cell energies and the degree-0 and degree-1 interaction of the
// two pure cells from the file.
double slag_gibbs(double y1, double y2, double y3, double t) {
  const double w1 = y1, w2 = 2.0 * y2, w3 = 2.0 * y3;
  const double n1 = w1 + w3, n2 = w2 + w3, f = n1 + n2, q = y1 + y2 + 3.0 * y3;
  const double s = w1 * std::log(w1) + w2 * std::log(w2) + 2 * w3 * std::log(w3) -
                   2 * (n1 * std::log(n1) + n2 * std::log(n2)) -
                   2.0 * (f * std::log(f / n1) - n2 * std::log(n2 / n1)) + f * std::log(f);
  const double e0 = 2 * w1 * n2 / f;
  const double e1 = e0 * n1 / q;
  return kR * t * s + y1 * (-1000 + 2 * t) + y3 * -3000 + e0 * -4000 + e1 * 500;
}

using ModelEquilibria = ConsoleHost;

TEST_F(ModelEquilibria, CellSlagAtTheMinimumOfItsOneFreeCellFraction) {
  const RunResult run = vn(session("cell_slag.tdb", "CA O SI",
                                   "SET_CONDITION T=1500 P=1E5 N(CA)=1.1 N(SI)=0.9 N(O)=1.9\n"
                                   "COMPUTE_EQUILIBRIUM\n"
                                   "SHOW_VALUE GM\n"));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  // Every cell is an oxide (O = CA/2 + 3 SI/2), so the amounts leave one
  // cell fraction free: y2 = y1 - 0.1, y3 = 1.1 - 2 y1 for one mole of
  // cells (3.9 moles of atoms). G is minimised over y1 by golden section.
  const auto g = [](double y1) { return slag_gibbs(y1, y1 - 0.1, 1.1 - 2.0 * y1, 1500.0); };
  double lo = 0.1 + 1e-12, hi = 0.55 - 1e-12;
  const double r = (std::sqrt(5.0) - 1.0) / 2.0;
  for (int k = 0; k < 200; ++k) {
    const double a = hi - r * (hi - lo), b = lo + r * (hi - lo);
    if (g(a) < g(b)) {
      hi = b;
    } else {
      lo = a;
    }
  }
  const double gm = g(0.5 * (lo + hi)) / 3.9;
  EXPECT_NEAR(value_after(run.out, " GM="), gm, 0.01) << run.out;
}

// The quasi-species phase made from the ionic liquid of
// quasichemical_ionic.tdb, the ionic liquid itself suspended: the Gibbs
// energy that an independent minimisation by hand gave, -6578.1157 J/mol.
TEST_F(ModelEquilibria, QuasiSpeciesPhaseOfAnIonicLiquid) {
  const RunResult run = vn(session("quasichemical_ionic.tdb", "CA NA O /- VA",
                                   "CHANGE_STATUS PHASE IONIC_LIQ=SUSPENDED\n"
                                   "SET_CONDITION T=1500 P=1E5 N=1 X(CA)=0.3 X(NA)=0.3\n"
                                   "COMPUTE_EQUILIBRIUM\n"
                                   "SHOW_VALUE GM\n"));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  EXPECT_NEAR(value_after(run.out, " GM="), -6578.1157, 1e-3) << run.out;
}

// A phase that no calculation can reach fails with its model's error and
// names the phase, whether or not the global minimiser runs first.
struct FailingModel {
  const char* database;
  const char* elements;
  const char* conditions;
  const char* error;
};

class FailingModels : public ConsoleHost, public ::testing::WithParamInterface<FailingModel> {};

TEST_P(FailingModels, ReportTheModelsOwnError) {
  const FailingModel& m = GetParam();
  for (const char* option : {"", " -"}) {
    const RunResult run = vn(session(m.database, m.elements,
                                     std::string("SET_CONDITION ") + m.conditions + "\n" +
                                         "COMPUTE_EQUILIBRIUM" + option + "\n"));
    EXPECT_NE(run.out.find(m.error), std::string::npos) << option << run.out;
    EXPECT_EQ(run.out.find("1609"), std::string::npos) << option << run.out;
    EXPECT_NE(run.out.find("cannot be calculated"), std::string::npos) << option << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Prompt, FailingModels,
    ::testing::Values(
        FailingModel{"fact_liquid_without_vk.tdb", "CU NI", "T=1000 P=1E5 N=1 X(NI)=0.5",
                     "1317 IN GZFQ03: NO POSITIVE COORDINATION NUMBER (VK) FOR"},
        FailingModel{"hkf_without_water.tdb", "CL H NA O /- VA",
                     "T=298.15 P=1E5 N(O)=1 N(H)=2 N(NA)=0.02 N(CL)=0.02",
                     "WATER PROPERTIES NOT AVAILABLE"}));

}  // namespace
}  // namespace vn::testing
