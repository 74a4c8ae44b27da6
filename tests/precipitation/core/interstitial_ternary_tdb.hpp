// A-B-C with the interstitial C in an ideal FCC_A1 (A,B)(C,VA) beside the
// stoichiometric ABC (A)(B)(C) of Gibbs energy kAbcEnergy per formula unit,
// the mobilities of all three elements in FCC_A1 from MQ. Plain text with
// no test framework, so that the interface-solver benchmark reads the same
// system as its tests.
#pragma once

namespace vn::testing {

inline constexpr double kAbcEnergy = -60000.0;

inline constexpr const char* kInterstitialTernary =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12 0 0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : C,VA : !\n"
    " PHASE ABC % 3 1 1 1 !\n"
    " CONSTITUENT ABC :A : B : C : !\n"
    " PARAMETER G(ABC,A:B:C;0) 298.15 -60000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,A:VA;0) 298.15 -190000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&C,A:VA;0) 298.15 -150000; 6000 N !\n"
    " ENDOFFILE !\n";

}  // namespace vn::testing
