// The ABPREC database of the coarsening runs: an ideal FCC_A1 (A,B) with
// both mobilities D/RT (D = 1e-16 m2/s) beside the stoichiometric BETA (B)
// of constant Gibbs energy -29600 J/mol. Plain text with no test framework,
// so that the precipitation benchmarks run on the same system as the tests.
#pragma once

namespace vn::testing {

inline constexpr const char* kAbprecDatabase =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " PHASE FCC_A1 % 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : !\n"
    " PARAMETER G(FCC_A1,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,*;0) 298.15 8.31451*T*LN(1E-16); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,*;0) 298.15 8.31451*T*LN(1E-16); 6000 N !\n"
    " PHASE BETA % 1 1 !\n"
    " CONSTITUENT BETA :B : !\n"
    " PARAMETER G(BETA,B;0) 298.15 -29600; 6000 N !\n"
    " ENDOFFILE !\n";

}  // namespace vn::testing
