// Fe-Ni-C with FCC_A1 (FE,NI)(C,VA) and BCC_A2 (FE,NI)(C,VA)3: carbon is an
// interstitial that prefers FCC, nickel a substitutional metal. At 1000 K
// and x(C) = 0.01, x(NI) = 0.02 both phases are stable. With NI left out
// the system is Fe-C.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {

inline constexpr const char* kFeNiCTdb =
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT C GRAPHITE 12.011 1054 5.74 !\n"
    " ELEMENT FE BCC_A2 55.847 4489 27.28 !\n"
    " ELEMENT NI FCC_A1 58.69 4787 29.79 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :FE,NI : C,VA : !\n"
    " PHASE BCC_A2 % 2 1 3 !\n"
    " CONSTITUENT BCC_A2 :FE,NI : C,VA : !\n"
    " PARAMETER G(FCC_A1,FE:VA;0) 298.15 2000-1.8*T; 6000 N !\n"
    " PARAMETER G(FCC_A1,NI:VA;0) 298.15 -1000; 6000 N !\n"
    " PARAMETER G(FCC_A1,FE:C;0) 298.15 12000-1.8*T; 6000 N !\n"
    " PARAMETER G(FCC_A1,NI:C;0) 298.15 9000; 6000 N !\n"
    " PARAMETER G(BCC_A2,FE:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BCC_A2,NI:VA;0) 298.15 2000; 6000 N !\n"
    " PARAMETER G(BCC_A2,FE:C;0) 298.15 129000; 6000 N !\n"
    " PARAMETER G(BCC_A2,NI:C;0) 298.15 131000; 6000 N !\n";

class FeNiCTest : public EquilibriumTest {
 protected:
  // The system read and its equilibrium calculated at the conditions (x(NI)
  // left out for Fe-C).
  void calculated(bool nickel, double t = 1000.0, double xc = 0.01, double xni = 0.02) {
    load(kFeNiCTdb, nickel ? "FE NI C VA" : "FE C VA");
    rova3_console_state().kgsama = -1;
    run("");
    conditions(t, 101325, 1);
    condition("X(C)", xc);
    if (nickel) condition("X(NI)", xni);
    run("COMPUTE_EQUILIBRIUM");
    ASSERT_EQ(code(), 0) << message();
  }
  void run(const std::string& text) {
    std::string l = text;
    i64 pos = 0;
    qequic(l, pos, z, Ws(store_.data()), w);
  }
  double value(const std::string& name) {
    double v = 0.0;
    qgval(name, v, z, w);
    EXPECT_EQ(code(), 0) << name << ": " << message();
    return v;
  }
  i64 element(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  i64 phase(const std::string& name) { return phase_index(name); }
  i64 nc() { return z[r3h::kComponentCount]; }
  // The phase alone at T, P, N and the mole fractions: its GM and MU(C).
  struct Alone {
    double gm;
    double mu_c;
  };
  Alone alone(const std::string& name, const std::string& other, double t,
              const std::vector<std::pair<std::string, double>>& fractions) {
    run("SET_CONDITION T=" + std::to_string(t) + " P=101325 N=1");
    for (const auto& [variable, x] : fractions) condition(variable, x);
    run("CHANGE_STATUS PHASE " + other + "=SUSPENDED");
    run("CHANGE_STATUS PHASE " + name + "=ENTERED 1");
    run("COMPUTE_EQUILIBRIUM");
    EXPECT_EQ(code(), 0) << message();
    const Alone a{value("GM"), value("MU(C)")};
    run("CHANGE_STATUS PHASE " + other + "=ENTERED 0");
    return a;
  }

  std::vector<i64> store_ = std::vector<i64>(200'000, 0);
};

}  // namespace vn::testing
