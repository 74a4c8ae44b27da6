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
      "SHOW_VALUE XR(FCC_A1,A) XR(B) QT(FCC_A1,A) FT(FCC_A1,A) T\n"
      "SHOW_VALUE logdc(fcc_a1,a,a,b) m(fcc_a1#1,b)\n"
      "EXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  // LIQUID has no mobility data: its tracer diffusivity is refused with
  // the warning that DC of such a phase writes.
  const RunResult none = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
      "\nDEFINE_ELEMENTS A B VA\nREJECT_PHASES *\nRESTORE_PHASES FCC_A1 LIQUID\nGET_DATA\n"
      "GOTO_MODULE ROVA3\nSET_CONDITION T=1200 P=101325 N=1 X(A)=0.3\nCOMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE DT(LIQUID,A)\nEXIT\n");
  EXPECT_TRUE(has(none.out, "NO MOBILITY DATA, RESULTS MAY BE MISLEADING")) << none.out;
  EXPECT_TRUE(has(none.out, "MISSING MOBILITY/DIFFUSIVITY DATA FOR THIS PHASE")) << none.out;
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

// Six DI items on one line, the last starting past column 91: six values.
// And DC whose dependent element is no element of the phase: the error
// line and no value after it.
TEST_F(KineticVariablesAtThePrompt, LongLinesAndQuantitiesThatCannotBeEvaluated) {
  const std::string tdb = database("mob.tdb", kMobilityTdb);
  const std::string di = " DI(FCC_A1,A,A,B)";
  std::string six = "SHOW_VALUE";
  for (int k = 0; k < 6; ++k) six += di;
  ASSERT_GT(six.size(), 91u);
  const RunResult run = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
      "\nDEFINE_ELEMENTS A B FE VA\nREJECT_PHASES *\nRESTORE_PHASES FCC_A1 FECP\nGET_DATA\n"
      "GOTO_MODULE ROVA3\nSET_CONDITION T=1200 P=101325 N=1 X(A)=0.3 X(FE)=1E-4\n"
      "COMPUTE_EQUILIBRIUM\n" + six + "\nSHOW_VALUE DC(FCC_A1,A,A,FE)\nSHOW_VALUE T\nEXIT\n");
  std::size_t count = 0;
  for (std::size_t at = run.out.find("DI(FCC_A1,A,A,B)="); at != std::string::npos;
       at = run.out.find("DI(FCC_A1,A,A,B)=", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 6u) << run.out;
  EXPECT_EQ(run.out.find("SYNTAX ERROR"), std::string::npos) << run.out;
  // One error, that of DC; FECP, pure FE here, takes the FE.
  const std::size_t error = run.out.find("*** ERROR");
  ASSERT_NE(error, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("*** ERROR", error + 1), std::string::npos) << run.out;
  EXPECT_GT(error, run.out.rfind("DI(FCC_A1,A,A,B)=")) << run.out;
  EXPECT_EQ(run.out.find("DC(FCC_A1,A,A,FE)="), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" T=1200", error), std::string::npos) << run.out;
}

// The public Cu-Ti mobility file as it is: its MQ parameters are written
// without the vacancy sublattice and with blanks around "*", and their
// activation is 8.314 * LOG(D0) * T.
TEST_F(KineticVariablesAtThePrompt, CopperTitaniumMobilityFile) {
  const double t = 1200.0;
  const double xti = 0.02;
  const RunResult run = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) +
      "/cuti_kawin.tdb\nDEFINE_ELEMENTS CU TI\nREJECT_PHASES *\nRESTORE_PHASES FCC_A1\n"
      "GET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION T=1200 P=101325 N=1 X(TI)=0.02\n"
      "COMPUTE_EQUILIBRIUM\nSHOW_VALUE MQ(FCC_A1,CU)\nSHOW_VALUE DT(FCC_A1,CU)\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  const std::map<std::string, double> v = values(run.out);
  const double cu_cu = -205872 + 8.314 * std::log(4.889e-05) * t;
  const double cu_ti = -256900 + 8.314 * std::log(8.600e-05) * t;
  const double q = (1.0 - xti) * cu_cu + xti * cu_ti;
  ASSERT_EQ(v.count("MQ(FCC_A1,CU)"), 1u) << run.out;
  EXPECT_NEAR(v.at("MQ(FCC_A1,CU)"), q, 1e-7 * std::abs(q));
  // DT = RT·M with M = exp(Q/RT)/RT.
  const double rt = kGasConstant * t;
  const double dt = rt * (std::exp(q / rt) / rt);
  ASSERT_EQ(v.count("DT(FCC_A1,CU)"), 1u) << run.out;
  EXPECT_NEAR(v.at("DT(FCC_A1,CU)"), dt, 1e-6 * dt);
}

// The public Al-Sc-Zr file: the diffusivity of Zr in FCC_A1 from its DQ
// and its DF of "-2.56655 * 8.314 * T", D = exp((DQ + DF)/RT).
TEST_F(KineticVariablesAtThePrompt, ZirconiumDiffusivityFile) {
  const double t = 800.0;
  const RunResult run = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) +
      "/alsczr_kawin.tdb\nDEFINE_ELEMENTS AL ZR VA\nREJECT_PHASES *\nRESTORE_PHASES FCC_A1\n"
      "GET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION T=800 P=101325 N=1 X(ZR)=1E-3\n"
      "COMPUTE_EQUILIBRIUM\nSHOW_VALUE DT(FCC_A1,ZR)\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  const std::map<std::string, double> v = values(run.out);
  const double rt = kGasConstant * t;
  const double d = std::exp((-242000.0 - 2.56655 * 8.314 * t) / rt);
  ASSERT_EQ(v.count("DT(FCC_A1,ZR)"), 1u) << run.out;
  EXPECT_NEAR(v.at("DT(FCC_A1,ZR)"), d, 1e-6 * d);
}

}  // namespace
}  // namespace vn::testing
