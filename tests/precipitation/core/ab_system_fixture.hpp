// A binary A-B system whose equilibria are known in closed form: ideal
// FCC_A1 and BCC_A2 solutions (A, B) with end members of Gibbs energy 0, a
// stoichiometric BETA (B) of constant Gibbs energy G_BETA, and an ideal
// HCP_A3 (A, B) whose end members lie apart so that it dissolves both
// components and forms a two-phase field with FCC_A1. Molar volumes of
// 7e-6 m3/mol. Both mobilities of FCC_A1 are D0/RT (MQ = RT ln D0,
// D0 = 1e-14 m2/s), so its interdiffusion coefficient is D0. The ROVA-3 workspace and the scratch work array come with it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "diffusion/boundary_fixture.hpp"
#include "precipitation/precipitation.hpp"

namespace vn::testing {

inline std::string ab_database(double g_beta) {
  return std::string(
             " TYPE_DEFINITION % SEQ * !\n"
             " ELEMENT VA VACUUM 0 0 0 !\n"
             " ELEMENT A FCC_A1 10 0 0 !\n"
             " ELEMENT B FCC_A1 20 0 0 !\n"
             " PHASE FCC_A1 % 1 1 !\n"
             " CONSTITUENT FCC_A1 :A,B : !\n"
             " PARAMETER G(FCC_A1,A;0) 298.15 0; 6000 N !\n"
             " PARAMETER G(FCC_A1,B;0) 298.15 0; 6000 N !\n"
             " PARAMETER MQ(FCC_A1&A,*;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
             " PARAMETER MQ(FCC_A1&B,*;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
             " PHASE BCC_A2 % 1 1 !\n"
             " CONSTITUENT BCC_A2 :A,B : !\n"
             " PARAMETER G(BCC_A2,A;0) 298.15 0; 6000 N !\n"
             " PARAMETER G(BCC_A2,B;0) 298.15 0; 6000 N !\n"
             " PHASE HCP_A3 % 1 1 !\n"
             " CONSTITUENT HCP_A3 :A,B : !\n"
             " PARAMETER G(HCP_A3,A;0) 298.15 +1500; 6000 N !\n"
             " PARAMETER G(HCP_A3,B;0) 298.15 -1500; 6000 N !\n"
             " PHASE BETA % 1 1 !\n"
             " CONSTITUENT BETA :B : !\n") +
         " PARAMETER G(BETA,B;0) 298.15 " + std::to_string(g_beta) + "; 6000 N !\n" +
         " ENDOFFILE !\n";
}

class AbSystem : public BoundaryFixture {
 protected:
  static constexpr double kR = 8.31451;
  // G_BETA; std::to_string writes it with six decimals.
  virtual double g_beta() const { return -20000.0; }
  const char* database() const override {
    text_ = ab_database(g_beta());
    return text_.c_str();
  }
  std::string elements() const override { return "A B VA"; }
  // x_e: the solubility of B in an ideal solution beside BETA.
  double solubility(double t) const { return std::exp(g_beta() / (kR * t)); }

  mutable std::string text_;
};

}  // namespace vn::testing
