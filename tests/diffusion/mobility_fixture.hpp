// A small mobility database read by GET_DATA, and the hand computation of
// mobilities from its parameters: Redlich-Kister sums of MQ and MF over the
// site fractions, M = exp(Q/RT)/RT * exp(F/RT), and the magnetic factor.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "database/get_data_fixture.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {

// FCC_A1 (A,B)(VA), regular with L = -8000, with end-member and interaction parameters of MQ and MF;
// BCC_A2 the same, magnetic (alpha 0.3 for A, 0.7 for B); HCP_A3 SIMPLE;
// FECP and FECF (FE)(C,VA) with C and VA zero-volume, FECF exempting the
// second sublattice from the vacancy factor and FECP with a correction
// function of FE; TWO (A,B)(A,VA) with A on both sublattices; ORDQ and
// ORDQF ordered (A,B)(VA) with a Q order function, and with both; ORDBAD
// whose F order function does not compile; FEMAG (FE)(C,VA) magnetic with
// FE data, FEZERO the same with a zero activation of FE and FENOFE without
// FE data; LIQUID without data.
inline constexpr const char* kMobilityTdb =
    " ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12.011 0 0 !\n"
    " ELEMENT FE BCC_A2 55.847 0 0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " TYPE_DEFINITION M GES A_P_D BCC_A2 MAGNETIC -1.0 0.4 !\n"
    " TYPE_DEFINITION N GES A_P_D FEMAG MAGNETIC -1.0 0.4 !\n"
    " TYPE_DEFINITION O GES A_P_D FEZERO MAGNETIC -1.0 0.4 !\n"
    " TYPE_DEFINITION Q GES A_P_D FENOFE MAGNETIC -1.0 0.4 !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : VA : !\n"
    " PHASE BCC_A2 %M 2 1 3 !\n"
    " CONSTITUENT BCC_A2 :A,B : VA : !\n"
    " PHASE HCP_A3 % 2 1 0.5 !\n"
    " CONSTITUENT HCP_A3 :A,B : VA : !\n"
    " PHASE FECP % 2 1 1 !\n"
    " CONSTITUENT FECP :FE : C,VA : !\n"
    " PHASE FECF % 2 1 1 !\n"
    " CONSTITUENT FECF :FE : C,VA : !\n"
    " PHASE TWO % 2 1 3 !\n"
    " CONSTITUENT TWO :A,B : A,VA : !\n"
    " PHASE ORDQ % 2 1 1 !\n"
    " CONSTITUENT ORDQ :A,B : VA : !\n"
    " PHASE ORDQF % 2 1 1 !\n"
    " CONSTITUENT ORDQF :A,B : VA : !\n"
    " PHASE ORDBAD % 2 1 1 !\n"
    " CONSTITUENT ORDBAD :A,B : VA : !\n"
    " PHASE FEMAG %N 2 1 3 !\n"
    " CONSTITUENT FEMAG :FE : C,VA : !\n"
    " PHASE FEZERO %O 2 1 3 !\n"
    " CONSTITUENT FEZERO :FE : C,VA : !\n"
    " PHASE FENOFE %Q 2 1 3 !\n"
    " CONSTITUENT FENOFE :FE : C,VA : !\n"
    " PHASE LIQUID:L % 1 1 !\n"
    " CONSTITUENT LIQUID:L :A,B : !\n"
    // FCC_A1: a regular solution; MQ and MF of both species, degrees 0
    // and 1.
    " PARAMETER L(FCC_A1,A,B:VA;0) 298.15 -8000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,A:VA;0) 298.15 -150000-80*T; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,B:VA;0) 298.15 -160000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,A,B:VA;0) 298.15 20000+5*T; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,A,B:VA;1) 298.15 -3000; 6000 N !\n"
    " PARAMETER MF(FCC_A1&A,A:VA;0) 298.15 -40*T; 6000 N !\n"
    " PARAMETER MF(FCC_A1&A,B:VA;0) 298.15 -30*T; 6000 N !\n"
    " PARAMETER MF(FCC_A1&A,A,B:VA;0) 298.15 1000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,A:VA;0) 298.15 -170000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,B:VA;0) 298.15 -140000-70*T; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,A,B:VA;0) 298.15 -10000; 6000 N !\n"
    " PARAMETER MF(FCC_A1&B,A:VA;0) 298.15 -35*T; 6000 N !\n"
    " PARAMETER MF(FCC_A1&B,B:VA;0) 298.15 -45*T; 6000 N !\n"
    // BCC_A2: magnetic, TC and BMAGN from A only.
    " PARAMETER TC(BCC_A2,A:VA;0) 298.15 1000; 6000 N !\n"
    " PARAMETER BMAGN(BCC_A2,A:VA;0) 298.15 2.2; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&A,A:VA;0) 298.15 -220000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&A,B:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MF(BCC_A2&A,A:VA;0) 298.15 -60*T; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&B,A:VA;0) 298.15 -230000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&B,B:VA;0) 298.15 -210000; 6000 N !\n"
    // HCP_A3: SIMPLE.
    " PARAMETER MQ(HCP_A3&A,A:VA;0) 298.15 -120000; 6000 N !\n"
    " PARAMETER MQ(HCP_A3&A,B:VA;0) 298.15 -110000; 6000 N !\n"
    " PARAMETER MF(HCP_A3&A,A:VA;0) 298.15 -20*T; 6000 N !\n"
    // FECP, FECF: carbon and iron.
    " PARAMETER MQ(FECP&C,FE:C;0) 298.15 -80000; 6000 N !\n"
    " PARAMETER MQ(FECP&C,FE:VA;0) 298.15 -90000; 6000 N !\n"
    " PARAMETER MF(FECP&C,FE:VA;0) 298.15 -50*T; 6000 N !\n"
    " PARAMETER MQ(FECP&FE,FE:C;0) 298.15 -250000; 6000 N !\n"
    " PARAMETER MQ(FECP&FE,FE:VA;0) 298.15 -240000; 6000 N !\n"
    " PARAMETER MQ(FECF&C,FE:C;0) 298.15 -80000; 6000 N !\n"
    " PARAMETER MQ(FECF&C,FE:VA;0) 298.15 -90000; 6000 N !\n"
    " PARAMETER MF(FECF&C,FE:VA;0) 298.15 -50*T; 6000 N !\n"
    // TWO: A on sublattice 1 and on sublattice 2.
    " PARAMETER MQ(TWO&A#1,A:A;0) 298.15 -100000; 6000 N !\n"
    " PARAMETER MQ(TWO&A#1,B:VA;0) 298.15 -120000; 6000 N !\n"
    " PARAMETER MQ(TWO&A#2,A:A;0) 298.15 -90000; 6000 N !\n"
    " PARAMETER MQ(TWO&A#2,B:VA;0) 298.15 -95000; 6000 N !\n"
    " PARAMETER MF(TWO&A#2,B:VA;0) 298.15 -10*T; 6000 N !\n"
    // Ordered phases: disordered (M) and ordered (O) parts.
    " PARAMETER MQ(ORDQ&A,A:VA;0) 298.15 -150000; 6000 N !\n"
    " PARAMETER MQ(ORDQ&A,B:VA;0) 298.15 -140000; 6000 N !\n"
    " PARAMETER MF(ORDQ&A,A:VA;0) 298.15 -40*T; 6000 N !\n"
    " PARAMETER OQ(ORDQ&A,A:VA;0) 298.15 -170000; 6000 N !\n"
    " PARAMETER OQ(ORDQ&A,B:VA;0) 298.15 -165000; 6000 N !\n"
    " PARAMETER OF(ORDQ&A,A:VA;0) 298.15 -30*T; 6000 N !\n"
    " PARAMETER MQ(ORDQF&A,A:VA;0) 298.15 -150000; 6000 N !\n"
    " PARAMETER MQ(ORDQF&A,B:VA;0) 298.15 -140000; 6000 N !\n"
    " PARAMETER MF(ORDQF&A,A:VA;0) 298.15 -40*T; 6000 N !\n"
    " PARAMETER OQ(ORDQF&A,A:VA;0) 298.15 -170000; 6000 N !\n"
    " PARAMETER OQ(ORDQF&A,B:VA;0) 298.15 -165000; 6000 N !\n"
    " PARAMETER OF(ORDQF&A,A:VA;0) 298.15 -30*T; 6000 N !\n"
    " PARAMETER MQ(ORDBAD&A,A:VA;0) 298.15 -150000; 6000 N !\n"
    " PARAMETER OQ(ORDBAD&A,A:VA;0) 298.15 -170000; 6000 N !\n"
    // Magnetic interstitial phases.
    " PARAMETER TC(FEMAG,FE:VA;0) 298.15 1043; 6000 N !\n"
    " PARAMETER BMAGN(FEMAG,FE:VA;0) 298.15 2.22; 6000 N !\n"
    " PARAMETER MQ(FEMAG&C,FE:C;0) 298.15 -80000; 6000 N !\n"
    " PARAMETER MQ(FEMAG&C,FE:VA;0) 298.15 -90000; 6000 N !\n"
    " PARAMETER MQ(FEMAG&FE,FE:C;0) 298.15 -250000; 6000 N !\n"
    " PARAMETER MQ(FEMAG&FE,FE:VA;0) 298.15 -240000; 6000 N !\n"
    " PARAMETER TC(FEZERO,FE:VA;0) 298.15 1043; 6000 N !\n"
    " PARAMETER BMAGN(FEZERO,FE:VA;0) 298.15 2.22; 6000 N !\n"
    " PARAMETER MQ(FEZERO&C,FE:VA;0) 298.15 -90000; 6000 N !\n"
    " PARAMETER MQ(FEZERO&FE,FE:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER TC(FENOFE,FE:VA;0) 298.15 1043; 6000 N !\n"
    " PARAMETER BMAGN(FENOFE,FE:VA;0) 298.15 2.22; 6000 N !\n"
    " PARAMETER MQ(FENOFE&C,FE:VA;0) 298.15 -90000; 6000 N !\n"
    " DIFFUSION MAGNETIC BCC_A2 ALPHA&B=0.7 !\n"
    " DIFFUSION MAGNETIC FEMAG ALPHA=0.4 !\n"
    " DIFFUSION MAGNETIC FEZERO ALPHA=0.4 !\n"
    " DIFFUSION MAGNETIC FENOFE ALPHA=0.4 !\n"
    " DIFFUSION SIMPLE HCP_A3 : A : VA !\n"
    " DIFFUSION VACANCY_MULTIPLICATION_FLAGS FECF 0 1 !\n"
    " DIFFUSION ORDERED ORDQ !\n"
    " DIFFUSION ORDERED ORDQF !\n"
    " DIFFUSION ORDERED ORDBAD !\n"
    " DIFFUSION Q_ORDER_PARAMETER ORDQ T/4000; !\n"
    " DIFFUSION Q_ORDER_PARAMETER ORDQF T/4000; !\n"
    " DIFFUSION F_ORDER_PARAMETER ORDQF T/2000; !\n"
    " DIFFUSION Q_ORDER_PARAMETER ORDBAD T; !\n"
    " DIFFUSION F_ORDER_PARAMETER ORDBAD T*(((; !\n"
    // The retrieval applies no DIFFUSION record after a correction function.
    " DIFFUSION CONSTITUENT_CORRECTION_FUNCTION FECP FE Y(FECP#1,VA)+Y(FECP#2,VA); !\n"
    " ENDOFFILE !\n";

// Redlich-Kister sum over (A,B)(VA) at y(A) = ya: end members and the
// interaction terms of degrees 0 and 1.
inline double rk(double ya, double end_a, double end_b, double l0 = 0.0, double l1 = 0.0) {
  const double yb = 1.0 - ya;
  return ya * end_a + yb * end_b + ya * yb * (l0 + l1 * (ya - yb));
}

inline double mobility_of(double q, double f, double t) {
  const double rt = kGasConstant * t;
  return std::exp(q / rt) / rt * std::exp(f / rt);
}

// The magnetic enthalpy function f(tau) with p = 0.4, written out.
inline double magnetic_f(double tau) {
  const double p = 0.4;
  const double a = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / p - 1.0);
  if (tau < 1.0) {
    return (79.0 / (140.0 * p) - 474.0 / 497.0 * (1.0 / p - 1.0) *
                                      (std::pow(tau, 4) / 2.0 + std::pow(tau, 10) / 15.0 +
                                       std::pow(tau, 16) / 40.0)) /
           a;
  }
  return (std::pow(tau, -4) / 2.0 + std::pow(tau, -14) / 21.0 + std::pow(tau, -24) / 60.0) / a;
}

class MobilityTest : public GetDataTest {
 protected:
  static constexpr i64 kRova3Words = 400'000;
  void SetUp() override {
    GetDataTest::SetUp();
    const std::string out = retrieve(file("mob.tdb", mobility_database()), "A B C FE VA /-");
    ASSERT_EQ(code(), 0) << message() << out;
    if (getenv("SHOW_RETRIEVAL")) std::cout << out;
    deldpst();
    // A ROVA-3 workspace on the system with equilibrium 1, where the
    // order functions find their state variables.
    rova3_.assign(kRova3Words, 0);
    qinit(kRova3Words, rova3());
    qcinit(rova3(), w);
    qneweq(2, 1, rova3(), w);
    qspini(rova3(), w);
    ASSERT_EQ(code(), 0) << message();
    fresh();
  }
  void TearDown() override {
    vokdbg.level = 0;
    GetDataTest::TearDown();
  }
  // The database read; a fixture with phases of its own gives another one
  // on the same elements.
  virtual const char* mobility_database() const { return kMobilityTdb; }
  i64 ph(const std::string& name) {
    const i64 index = phase_index(name);
    EXPECT_GT(index, 0) << name;
    return index;
  }
  i64 sp(const std::string& name) {
    i64 index = 0;
    gsspa(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  std::string routine() const { return std::string(trim_blanks(fel2.name)); }
  void at_temperature(double t) {
    const double tp[2] = {t, 100000.0};
    puttp(tp, w);
  }
  // Fractions of an (X,Y)(VA) phase.
  void binary(const std::string& phase, double ya, const std::string& a = "A",
              const std::string& b = "B") {
    fractions(phase, {{{a, ya}, {b, 1.0 - ya}}, {{"VA", 1.0}}});
  }
  // Fractions of an (FE)(C,VA) phase.
  void interstitial(const std::string& phase, double yc) {
    fractions(phase, {{{"FE", 1.0}}, {{"C", yc}, {"VA", 1.0 - yc}}});
  }
  double dmcalc_of(const std::string& phase, const std::string& species, i64 isub = 0) {
    i64 ics = 1;
    double m = -1.0;
    dmcalc(ph(phase), ics, sp(species), isub, m, w, rova3());
    return m;
  }
  double dmobil_of(const std::string& phase, const std::string& species, i64 isub = 0) {
    const i64 indices[8] = {ph(phase), sp(species), 0, 0, 1, isub, 0, 0};
    double m = -1.0;
    dmobil(m, indices, rova3(), w);
    return m;
  }
  i64 ldd(const std::string& phase) {
    i64 rec = 0;
    EXPECT_TRUE(dfddph(ph(phase), rec, w));
    return rec;
  }
  Ws rova3() { return Ws(rova3_.data()); }

 private:
  std::vector<i64> rova3_;
};

}  // namespace vn::testing
