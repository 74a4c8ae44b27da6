// A CR-FE-NI system read from a tiny TDB text and set up in a ROVA-3
// workspace, with conditions set through the condition store.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {

// LIQUID (CR,FE,NI) and CHK with sublattices of one, two and three
// constituents.
inline std::string cr_fe_ni_tdb() {
  return " TYPE_DEFINITION % SEQ * !\n"
         " ELEMENT VA VACUUM 0 0 0 !\n"
         " ELEMENT CR BCC_A2 51.996 0 0 !\n"
         " ELEMENT FE BCC_A2 55.847 0 0 !\n"
         " ELEMENT NI FCC_A1 58.69 0 0 !\n"
         " PHASE LIQUID % 1 1 !\n CONSTITUENT LIQUID :CR,FE,NI : !\n"
         " PARAMETER G(LIQUID,CR;0) 298.15 0; 6000 N !\n"
         " PARAMETER G(LIQUID,FE;0) 298.15 0; 6000 N !\n"
         " PARAMETER G(LIQUID,NI;0) 298.15 0; 6000 N !\n"
         " PHASE CHK % 3 1 1 1 !\n CONSTITUENT CHK :CR : FE,NI : CR,FE,NI : !\n"
         " ENDOFFILE !\n";
}

class CrFeNi : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(cr_fe_ni_tdb(), "CR FE NI");
  }
  // T=1000, P=1E5, N=1, X(CR)=0.2, X(NI)=0.1.
  void usual_conditions() {
    conditions(1000, 1e5, 1);
    condition("X(CR)", 0.2);
    condition("X(NI)", 0.1);
  }
  // The condition "variable = symbol".
  void condition_on_symbol(const std::string& variable, const std::string& symbol) {
    const i64 s = iqcons(symbol, z);
    ASSERT_GT(s, 0) << symbol;
    condition(variable, 0.0, s);
  }
  // Status word of component c's entry in the current equilibrium.
  void component_status(i64 c, i64 status) {
    const i64 eq = z[r3h::kCurrent];
    for (i64 r = z[eq + eqw::kComponents]; r > 0; r = z[r]) {
      if (z[r + cmw::kElement] == c) z[r + cmw::kStatus] = status;
    }
  }
};

}  // namespace vn::testing
