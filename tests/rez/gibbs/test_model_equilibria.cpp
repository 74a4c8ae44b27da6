// Equilibria at the `vn` prompt with the model families that are otherwise
// tested phase by phase: a cell slag, the quasi-species phase of an ionic
// liquid, a Debye-Hueckel and an HKF aqueous solution, a central-atom oxide, and
// phases whose model cannot be calculated, which must fail with the
// model's own error.
#include <gtest/gtest.h>

#include <array>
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

// The aqueous phase of debye_huckel_water.tdb at 25 C, constituents in the
// order H2O (the solvent), CL-1, H+1, NA+1, OH-1: G per formula unit (J)
// computed here from the Debye-Hueckel form, split into the end members'
// part and the part over RT.
struct Aqueous {
  static constexpr int n = 5;
  static constexpr const char* names[n] = {"H2O", "CL-1", "H+1", "NA+1", "OH-1"};
  static constexpr double g0[n] = {-237140.0, -131228.0, 0.0, -261881.0, -157220.0};
  static constexpr double z[n] = {0.0, -1.0, 1.0, 1.0, -1.0};
  static constexpr double atoms[n] = {3.0, 1.0, 1.0, 1.0, 2.0};
  // Amounts of O, H, NA, CL in each constituent.
  static constexpr double amounts[n][4] = {
      {1, 2, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 1, 0, 0}};
  static constexpr double t = 298.15;
  static constexpr double a = 0.5091;  // the tabulated A at 25 C

  // G/RT without the end members: the molality-scale ideal part S and
  // 1 + yw (ln aw - ln yw - 3 ln10 Mw F0(I)).
  static double mixing(const std::array<double, n>& y) {
    const double yw = y[0];
    const double mw = 0.0180152;
    double s = yw * std::log(yw);
    double zz = 0.0;
    for (int i = 0; i < n; ++i) {
      s += y[i] * (std::log(y[i]) - 1.0 - std::log(yw));
      zz += y[i] * z[i] * z[i];
    }
    const double ionic = 55.508435 / 2.0 * zz / yw;
    const double m = 55.508435 * (1.0 - yw) / yw;
    const double x = std::sqrt(ionic);
    const double d = 1.0 + 1.5 * x;
    const double lnaw = -2.0 * mw * a * ionic * x / d - mw * m;
    const double f0 = a / 3.375 * (2.25 * ionic - 3.0 * x + 2.0 * std::log(d));
    return s + 1.0 + yw * (lnaw - std::log(yw) - 3.0 * std::log(10.0) * mw * f0);
  }
  static double gibbs(const std::array<double, n>& y) {
    double g = 0.0;
    for (int i = 0; i < n; ++i) g += y[i] * g0[i];
    return g + kR * t * mixing(y);
  }
  // dG/dy_i by central differences of the part over RT.
  static double derivative(std::array<double, n> y, int i) {
    const double h = 1e-3 * y[i];
    const double y0 = y[i];
    y[i] = y0 + h;
    const double up = mixing(y);
    y[i] = y0 - h;
    const double down = mixing(y);
    return g0[i] + kR * t * (up - down) / (2.0 * h);
  }
};

// Water with 0.02 mol of NaCl per mole of H2O: the equilibrium converges,
// with and without the global minimiser, to the constitution that the
// amounts and electroneutrality fix; GM is the Gibbs energy of the form at
// that constitution, each fraction derivative the finite difference of it,
// and the chemical potentials of the neutral combinations of constituents
// those of the components.
TEST_F(ModelEquilibria, DebyeHuckelSodiumChlorideSolution) {
  using A = Aqueous;
  for (const char* option : {"", " -"}) {
    std::string show = "SHOW_VALUE GM(AQUEOUS)\nSHOW_VALUE NP(AQUEOUS)\nSHOW_VALUE MU(*)\n";
    for (const char* name : A::names) {
      show += std::string("SHOW_VALUE Y(AQUEOUS,") + name + ")\n";
      show += std::string("SHOW_VALUE D1G(AQUEOUS,") + name + ")\n";
    }
    const RunResult run = vn(session("debye_huckel_water.tdb", "CL H NA O /- VA",
                                     "SET_CONDITION T=298.15 P=1E5 N(O)=1 N(H)=2 N(NA)=0.02 "
                                     "N(CL)=0.02\n"
                                     "COMPUTE_EQUILIBRIUM" + std::string(option) + "\n" + show));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << option << run.out;
    EXPECT_EQ(run.out.find("AQUEOUS#2"), std::string::npos) << option << run.out;
    std::array<double, A::n> y{};
    for (int i = 0; i < A::n; ++i) {
      y[i] = value_after(run.out, std::string("Y(AQUEOUS,") + A::names[i] + ")=");
      ASSERT_TRUE(y[i] > 0.0 && y[i] < 1.0) << option << run.out;
    }
    // The amounts: formula units from the moles of atoms.
    double atoms = 0.0, charge = 0.0;
    for (int i = 0; i < A::n; ++i) {
      atoms += y[i] * A::atoms[i];
      charge += y[i] * A::z[i];
    }
    const double units = value_after(run.out, " NP(AQUEOUS)=") / atoms;
    const double wanted[4] = {1.0, 2.0, 0.02, 0.02};
    for (int e = 0; e < 4; ++e) {
      double amount = 0.0;
      for (int i = 0; i < A::n; ++i) amount += units * y[i] * A::amounts[i][e];
      EXPECT_NEAR(amount, wanted[e], 2e-7 * wanted[e]) << option << " element " << e;
    }
    EXPECT_NEAR(charge, 0.0, 1e-8) << option;
    // The ions of water: H+1 and OH-1 balance, as NA+1 and CL-1 do.
    EXPECT_NEAR(y[2] / y[4], 1.0, 1e-6) << option;
    const double g = A::gibbs(y);
    EXPECT_NEAR(value_after(run.out, " GM(AQUEOUS)="), g / atoms, 0.01) << option << run.out;
    double dg[A::n], weighted = 0.0;
    for (int i = 0; i < A::n; ++i) {
      dg[i] = A::derivative(y, i);
      weighted += y[i] * dg[i];
      EXPECT_NEAR(value_after(run.out, std::string(" D1G(AQUEOUS,") + A::names[i] + "#1)="), dg[i],
                  0.05)
          << option << " " << A::names[i] << run.out;
    }
    // Chemical potentials G + dG/dy_i - sum y_j dG/dy_j of the constituents
    // in neutral combinations against the components' MU.
    auto mu = [&](int i) { return g + dg[i] - weighted; };
    const double mu_o = value_after(run.out, " MU(O)=");
    const double mu_h = value_after(run.out, "MU(H)=");
    const double mu_na = value_after(run.out, "MU(NA)=");
    const double mu_cl = value_after(run.out, "MU(CL)=");
    const double tolerance = 0.05;
    EXPECT_NEAR(mu(0), 2.0 * mu_h + mu_o, tolerance) << option;
    EXPECT_NEAR(mu(3) + mu(1), mu_na + mu_cl, tolerance) << option;
    EXPECT_NEAR(mu(2) + mu(4), 2.0 * mu_h + mu_o, tolerance) << option;
    EXPECT_NEAR(mu(3) + mu(4), mu_na + mu_o + mu_h, tolerance) << option;
  }
}

// A central-atom halite of FeO and MgO takes its whole Gibbs energy from
// the model, RT (y ln y + (1 - y) ln(1 - y)) per formula unit of two atoms,
// its parameters left aside. The oxygen potential is a condition: with the
// amounts of all three elements the two oxides would tie O to FE + MG and
// leave the split of their potentials open. Then MU(FE) - MU(MG) is
// RT ln(y/(1 - y)).
TEST_F(ModelEquilibria, CentralAtomHaliteTakesItsEnergyFromTheModel) {
  for (const double y : {0.5, 0.3}) {
    SCOPED_TRACE(y);
    const std::string amounts =
        "N(FE)=" + std::to_string(y) + " N(MG)=" + std::to_string(1.0 - y);
    const RunResult run = vn(session("central_atom_halite.tdb", "FE MG O /- VA",
                                     "SET_CONDITION T=1000 P=1E5 MU(O)=-200000 " + amounts +
                                         "\nCOMPUTE_EQUILIBRIUM\n"
                                         "SHOW_VALUE GM Y(HALITE,FEO) MU(FE) MU(MG)\n"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
    const double rt = kR * 1000.0;
    EXPECT_NEAR(value_after(run.out, "Y(HALITE,FEO)="), y, 1e-8) << run.out;
    EXPECT_NEAR(value_after(run.out, " GM="), rt * (y * std::log(y) + (1 - y) * std::log(1 - y)) / 2,
                1e-3)
        << run.out;
    EXPECT_NEAR(value_after(run.out, "MU(FE)=") - value_after(run.out, "MU(MG)="),
                rt * std::log(y / (1 - y)), 0.02)  // two values of 8 digits
        << run.out;
  }
}

// The same salt solution in the HKF form, its water from the water package
// and its solutes' standard state from their Born coefficients: the
// equilibrium is found, with and without the global minimiser, the ions
// balance, the water's chemical potential lies just below pure water's
// G = H - TS (-306.69 kJ/mol) by RT ln a_w, and the zero g-function is
// reported once for the whole command.
TEST_F(ModelEquilibria, HkfSaltSolution) {
  for (const char* option : {"", " -"}) {
    const RunResult run =
        vn(session("hkf_water.tdb", "CL H NA O /- VA",
                   "SET_CONDITION T=298.15 P=1E5 N(O)=1 N(H)=2 N(NA)=0.02 N(CL)=0.02\n"
                   "COMPUTE_EQUILIBRIUM" + std::string(option) + "\n"
                   "SHOW_VALUE Y(AQUEOUS,NA+1)\nSHOW_VALUE Y(AQUEOUS,CL-1)\nSHOW_VALUE MU(*)\n"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << option << run.out;
    const std::string warning = "WARNING: HKF g-function taken as zero";
    const std::size_t first = run.out.find(warning);
    EXPECT_NE(first, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(warning, first + 1), std::string::npos) << run.out;
    const double yna = value_after(run.out, "Y(AQUEOUS,NA+1)=");
    EXPECT_NEAR(yna, value_after(run.out, "Y(AQUEOUS,CL-1)="), 1e-12) << run.out;
    EXPECT_NEAR(yna, 0.02 / 1.04, 1e-6) << run.out;
    const double water = value_after(run.out, "MU(O)=") + 2.0 * value_after(run.out, "MU(H)=");
    // m* = 2.22 mol/kg: ln a_w near -0.037 (-92 J/mol).
    EXPECT_LT(water, -306690.0 * (1.0 - 0.0005) - 40.0) << run.out;
    EXPECT_GT(water, -306690.0 * (1.0 + 0.0005) - 200.0) << run.out;
  }
}

// A phase that no calculation can reach fails with its model's error and
// names the phase, whether or not the global minimiser runs first; it is
// never reported as a set without a phase of variable amount (error 1609,
// looked for by its text: the output also names the log file, whose
// process number may hold the digits).
constexpr const char* kNoVariableAmount = "NO PHASE WITH VARIABLE AMOUNT";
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
    EXPECT_EQ(run.out.find(kNoVariableAmount), std::string::npos) << option << run.out;
    EXPECT_NE(run.out.find("cannot be calculated"), std::string::npos) << option << run.out;
  }
  // After a failed command the phase may never be reached again by the
  // iteration: the next command still names it and its error.
  const RunResult again = vn(session(m.database, m.elements,
                                     std::string("SET_CONDITION ") + m.conditions + "\n" +
                                         "COMPUTE_EQUILIBRIUM\nCOMPUTE_EQUILIBRIUM -\n"));
  const std::size_t first = again.out.find(m.error);
  ASSERT_NE(first, std::string::npos) << again.out;
  EXPECT_NE(again.out.find(m.error, first + 1), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find(kNoVariableAmount), std::string::npos) << again.out;
}

INSTANTIATE_TEST_SUITE_P(
    Prompt, FailingModels,
    ::testing::Values(
        FailingModel{"fact_liquid_without_vk.tdb", "CU NI", "T=1000 P=1E5 N=1 X(NI)=0.5",
                     "1317 IN GZFQ03: NO POSITIVE COORDINATION NUMBER (VK) FOR"}));

}  // namespace
}  // namespace vn::testing
