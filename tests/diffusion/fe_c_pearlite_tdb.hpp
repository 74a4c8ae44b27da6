// The Fe-C system of the pearlite tests: GAMMA and ALPHA (FE)1(C,VA)1
// ideal in carbon, BETA (FE)3(C)1 stoichiometric, constant parameters
// putting the three in equilibrium at 1000 K with y(C) = 0.035 in GAMMA.
#pragma once

namespace vn::testing {

inline constexpr const char* kFeC =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT C GRAPHITE 12.011 0 0 !\n"
    " ELEMENT FE BCC_A2 55.847 0 0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " PHASE GAMMA % 2 1 1 !\n"
    " CONSTITUENT GAMMA :FE : C,VA : !\n"
    " PHASE ALPHA % 2 1 1 !\n"
    " CONSTITUENT ALPHA :FE : C,VA : !\n"
    " PHASE BETA % 2 3 1 !\n"
    " CONSTITUENT BETA :FE : C : !\n"
    " PARAMETER G(GAMMA,FE:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(GAMMA,FE:C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,FE:VA;0) 298.15 -287.5; 6000 N !\n"
    " PARAMETER G(ALPHA,FE:C;0) 298.15 29155.3; 6000 N !\n"
    " PARAMETER G(BETA,FE:C;0) 298.15 -28466.1; 6000 N !\n"
    " PARAMETER VS(ALPHA) 298.15 7.1E-6; 6000 N !\n"
    " PARAMETER VS(BETA) 298.15 5.9E-6; 6000 N !\n"
    " PARAMETER VS(GAMMA) 298.15 6.9E-6; 6000 N !\n"
    " ENDOFFILE !\n";

}  // namespace vn::testing
