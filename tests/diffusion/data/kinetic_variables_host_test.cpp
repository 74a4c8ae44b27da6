// Kinetic variables at the `vn` prompt: the mobility database read in the
// TDB module, an equilibrium computed in ROVA3 and SHOW_VALUE of
// mobilities, diffusivities, raw data, Arrhenius parameters and
// u-fractions against their values worked out here from the database's
// parameters; the chemical diffusivity of carbon in a Fe-C-like phase
// against L'·dμC/duC with the derivative from differences of the engine's
// MU(C); a kinetic column in the post-processor's data table.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "common/console_host_fixture.hpp"
#include "diffusion/mobility_fixture.hpp"

namespace vn::testing {
namespace {

class KineticVariablesAtThePrompt : public ConsoleHost {
 protected:
  std::string database(const std::string& name, const std::string& text) {
    const std::filesystem::path p = dir_ / name;
    std::ofstream(p) << text;
    return p.string();
  }
  // Every name=value pair of the output (the name back to the blank
  // before it), the last value of a name kept.
  static std::map<std::string, double> values(const std::string& out) {
    std::map<std::string, double> found;
    for (std::size_t eq = out.find('='); eq != std::string::npos; eq = out.find('=', eq + 1)) {
      const std::size_t blank = out.find_last_of(" \n", eq);
      const std::size_t from = blank == std::string::npos ? 0 : blank + 1;
      const char* start = out.c_str() + eq + 1;
      char* end = nullptr;
      const double v = std::strtod(start, &end);
      if (end == start || from >= eq) continue;
      found[out.substr(from, eq - from)] = v;
    }
    return found;
  }
};

// FCC_A1 (A,B)(VA), regular with L = -8000, alone with LIQUID (no data).
TEST_F(KineticVariablesAtThePrompt, RegularSolutionByHand) {
  const double t = 1200.0;
  const double xa = 0.3;
  const double xb = 0.7;
  const std::string tdb = database("mob.tdb", kMobilityTdb);
  const RunResult run = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
      "\nDEFINE_ELEMENTS A B VA\nREJECT_PHASES *\nRESTORE_PHASES FCC_A1 LIQUID\nGET_DATA\n"
      "GOTO_MODULE ROVA3\nSET_CONDITION T=1200 P=101325 N=1 X(A)=0.3\nCOMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE M(FCC_A1,A) M(FCC_A1,B) DT(FCC_A1,A) MQ(FCC_A1,A) MF(FCC_A1,A)\n"
      "SHOW_VALUE DC(FCC_A1,A,A,B) LB(FCC_A1,A,A,B) TF(FCC_A1,A,A,B) DI(FCC_A1,A,A,B)\n"
      "SHOW_VALUE XR(FCC_A1,A) XR(B) DT(LIQUID,A) QT(FCC_A1,A) FT(FCC_A1,A) T\n"
      "SHOW_VALUE logdc(fcc_a1,a,a,b) m(fcc_a1#1,b)\n"
      "EXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  const std::map<std::string, double> v = values(run.out);

  const double rt = kGasConstant * t;
  // MQ and MF of A and B at y(A) = 0.3, split into the T-independent
  // parts and T coefficients.
  const double qa0 = rk(xa, -150000, -160000, 20000, -3000);
  const double qa1 = rk(xa, -80, 0, 5);
  const double fa0 = rk(xa, 0, 0, 1000);
  const double fa1 = rk(xa, -40, -30);
  const double mqa = qa0 + qa1 * t;
  const double mfa = fa0 + fa1 * t;
  const double ma = mobility_of(mqa, mfa, t);
  const double mb = mobility_of(rk(xa, -170000, -140000 - 70 * t, -10000), rk(xa, -35 * t, -45 * t), t);
  const double lprime = xa * xb * (xb * ma + xa * mb);
  const double phi = rt / (xa * xb) - 2.0 * -8000.0;
  const double dc = lprime * phi;
  const std::map<std::string, double> expected = {
      {"M(FCC_A1,A)", ma},
      {"M(FCC_A1,B)", mb},
      {"DT(FCC_A1,A)", rt * ma},
      {"MQ(FCC_A1,A)", mqa},
      {"MF(FCC_A1,A)", std::exp(mfa / rt)},
      {"DC(FCC_A1,A,A,B)", dc},
      {"LB(FCC_A1,A,A,B)", lprime},
      {"TF(FCC_A1,A,A,B)", phi},
      {"DI(FCC_A1,A,A,B)", xa * ma * (rt / xa - 2.0 * -8000.0 * xb)},
      {"XR(FCC_A1,A)", xa},
      {"XR(B)", xb},
      {"DT(LIQUID,A)", 0.0},
      // DT = exp((MQ + MF)/RT) is Arrhenius: Q = -(qa0 + fa0).
      {"QT(FCC_A1,A)", -(qa0 + fa0)},
      {"FT(FCC_A1,A)", std::exp((qa1 + fa1) / kGasConstant)},
      // Asked for in lower case; m(fcc_a1#1,b) is M(FCC_A1,B) again.
      {"LOGDC(FCC_A1,A,A,B)", std::log10(dc)},
  };
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    const auto it = v.find(name);
    ASSERT_NE(it, v.end()) << run.out;
    // Eight significant digits are written.
    EXPECT_NEAR(it->second, value, 1e-7 * std::abs(value) + 1e-12);
  }
  // QT and FT leave the temperature as it was.
  EXPECT_EQ(v.at("T"), t);
}

// FCC_A1 (FE)(C,VA): DC of carbon, FE dependent, is L'·dμC/duC; the
// derivative from MU(C) at X(C) = 0.05 ± h, where uC = X(C)/(1 - X(C)).
TEST_F(KineticVariablesAtThePrompt, CarbonInAusteniteAgainstTheChemicalPotential) {
  const std::string tdb = database(
      "fec.tdb",
      " ELEMENT /- ELECTRON_GAS 0 0 0 !\n ELEMENT VA VACUUM 0 0 0 !\n"
      " ELEMENT C GRAPHITE 12.011 0 0 !\n ELEMENT FE FCC_A1 55.847 0 0 !\n"
      " ZEROVOLUME_SPECIES C VA !\n TYPE_DEFINITION % SEQ * !\n"
      " PHASE FCC_A1 % 2 1 1 !\n CONSTITUENT FCC_A1 :FE : C,VA : !\n"
      " PARAMETER G(FCC_A1,FE:VA;0) 298.15 0; 6000 N !\n"
      " PARAMETER G(FCC_A1,FE:C;0) 298.15 40000-10*T; 6000 N !\n"
      " PARAMETER L(FCC_A1,FE:C,VA;0) 298.15 -20000; 6000 N !\n"
      " PARAMETER MQ(FCC_A1&C,FE:C;0) 298.15 -80000; 6000 N !\n"
      " PARAMETER MQ(FCC_A1&C,FE:VA;0) 298.15 -90000; 6000 N !\n"
      " PARAMETER MF(FCC_A1&C,FE:VA;0) 298.15 -50*T; 6000 N !\n"
      " PARAMETER MQ(FCC_A1&FE,FE:C;0) 298.15 -250000; 6000 N !\n"
      " PARAMETER MQ(FCC_A1&FE,FE:VA;0) 298.15 -240000; 6000 N !\n");
  const double x0 = 0.05;
  const double h = 3e-4;
  const auto at = [](double x) {
    return "SET_CONDITION X(C)=" + std::to_string(x) + "\nCOMPUTE_EQUILIBRIUM\n";
  };
  const auto mu = [&](double x) {
    const RunResult run = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
                             "\nDEFINE_ELEMENTS FE C VA\nGET_DATA\nGOTO_MODULE ROVA3\n"
                             "SET_CONDITION T=1200 P=101325 N=1\n" +
                             at(x) + "SHOW_VALUE MU(C) DC(FCC_A1,C,C,FE) LB(FCC_A1,C,C,FE)\nEXIT\n");
    EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
    return values(run.out);
  };
  const std::map<std::string, double> low = mu(x0 - h);
  const std::map<std::string, double> high = mu(x0 + h);
  const std::map<std::string, double> mid = mu(x0);
  ASSERT_EQ(mid.count("DC(FCC_A1,C,C,FE)"), 1u);
  const auto u = [](double x) { return x / (1.0 - x); };
  const double dmu = (high.at("MU(C)") - low.at("MU(C)")) / (u(x0 + h) - u(x0 - h));
  const double expected = mid.at("LB(FCC_A1,C,C,FE)") * dmu;
  EXPECT_NEAR(mid.at("DC(FCC_A1,C,C,FE)"), expected, 1e-4 * expected);
}

// A kinetic variable as a column of the post-processor's table of a step
// in T: its heading is the name, its values those of SHOW_VALUE.
TEST_F(KineticVariablesAtThePrompt, ColumnOfTheDataTable) {
  const std::string tdb = database("mob.tdb", kMobilityTdb);
  const RunResult run = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
      "\nDEFINE_ELEMENTS A B VA\nREJECT_PHASES *\nRESTORE_PHASES FCC_A1 LIQUID\nGET_DATA\n"
      "GOTO_MODULE ROVA3\nSET_CONDITION T=1200 P=101325 N=1 X(A)=0.3\nCOMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE DC(FCC_A1,A,A,B)\n"
      "SET_AXIS_VARIABLE 1 T 1150 1250 50\nSTEP_WITH_OPTIONS NORMAL\n"
      "DIRI\nSET_DIAGRAM_AXIS X T\nSET_DIAGRAM_AXIS Y DC(FCC_A1,A,A,B)\n"
      "LIST_DATA_TABLE SCREEN\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  const std::size_t head = run.out.find("T\t DC(FCC_A1,A,A,B)\t");
  ASSERT_NE(head, std::string::npos) << run.out;
  const double shown = values(run.out).at("DC(FCC_A1,A,A,B)");
  const std::size_t row = run.out.find("\n1200\t", head);
  ASSERT_NE(row, std::string::npos) << run.out;
  EXPECT_NEAR(std::stod(run.out.substr(row + 6)), shown, 1e-6 * shown);
}

}  // namespace
}  // namespace vn::testing
