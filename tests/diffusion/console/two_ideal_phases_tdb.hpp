// Two ideal (A,B)1 phases, ALPHA and BETA, with lattice stabilities that
// put ALPHA at x(B) = 0.3 in the two-phase field at 1000 K (tie-line 0.2 /
// 0.6), and equal mobilities of 1e-14 m2/s at 1000 K in both.
#pragma once

#include <string>

namespace vn::testing {

inline const std::string kTwoIdealPhasesTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        40.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        60.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : !\n"
    " PHASE BETA % 1 1 !\n"
    " CONSTITUENT BETA :A,B : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0.0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0.0; 6000 N !\n"
    " PARAMETER G(BETA,A;0) 298.15 5.763138848*T; 6000 N !\n"
    " PARAMETER G(BETA,B;0) 298.15 -9.134439898*T; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A;0) 298.15 -268.02813494*T; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,B;0) 298.15 -268.02813494*T; 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A;0) 298.15 -268.02813494*T; 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,B;0) 298.15 -268.02813494*T; 6000 N !\n"
    " PARAMETER MQ(BETA&A,A;0) 298.15 -268.02813494*T; 6000 N !\n"
    " PARAMETER MQ(BETA&A,B;0) 298.15 -268.02813494*T; 6000 N !\n"
    " PARAMETER MQ(BETA&B,A;0) 298.15 -268.02813494*T; 6000 N !\n"
    " PARAMETER MQ(BETA&B,B;0) 298.15 -268.02813494*T; 6000 N !\n";

}  // namespace vn::testing
