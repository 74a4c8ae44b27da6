// A regular solution with zero end members, G/RT = sum y ln y + L yA yB
// / RT per formula unit, in phases of each constitution class, and PURE
// (B alone, G = +3000) as a reference state, with a ROVA-3 workspace and
// a diffusion workspace (BoundaryFixture), at T = 1000 and P = 1e5.
#pragma once

#include <gtest/gtest.h>

#include "diffusion/boundary_fixture.hpp"

namespace vn::testing {

inline constexpr double kL = -8000.0;

// REG: (A,B)1(VA)1, class 2. LIQ: (A,B), class 1. ZV: (A,C) with C
// zero-volume, class 3. SIG: (A,B)1(C)1, class 4. INT: (A,B)1(C,VA)3
// with L yA yC yVA, class 2. GRAPH holds no A.
inline constexpr const char* kRegular =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12 0 0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " PHASE REG % 2 1 1 !\n"
    " CONSTITUENT REG :A,B : VA : !\n"
    " PARAMETER G(REG,A,B:VA;0) 298.15 -8000; 6000 N !\n"
    " PHASE LIQ % 1 1 !\n"
    " CONSTITUENT LIQ :A,B : !\n"
    " PARAMETER G(LIQ,A,B;0) 298.15 -8000; 6000 N !\n"
    " PHASE ZV % 1 1 !\n"
    " CONSTITUENT ZV :A,C : !\n"
    " PARAMETER G(ZV,A,C;0) 298.15 -8000; 6000 N !\n"
    " PHASE SIG % 2 1 1 !\n"
    " CONSTITUENT SIG :A,B : C : !\n"
    " PARAMETER MQ(REG&A,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(LIQ&A,A;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(ZV&A,A;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(SIG&A,A:C;0) 298.15 -200000; 6000 N !\n"
    " PHASE INT % 2 1 3 !\n"
    " CONSTITUENT INT :A,B : C,VA : !\n"
    " PARAMETER G(INT,A:C,VA;0) 298.15 -8000; 6000 N !\n"
    " PARAMETER MQ(INT&A,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PHASE PURE % 1 1 !\n"
    " CONSTITUENT PURE :B : !\n"
    " PARAMETER G(PURE,B;0) 298.15 +3000; 6000 N !\n"
    " PHASE GRAPH % 1 1 !\n"
    " CONSTITUENT GRAPH :C : !\n"
    " ENDOFFILE !\n";

class RegularSolution : public BoundaryFixture {
 protected:
  static constexpr double kT = 1000.0;
  const char* database() const override { return kRegular; }

  void SetUp() override {
    BoundaryFixture::SetUp();
    if (HasFatalFailure()) return;
    double tp[2] = {kT, 1e5};
    puttp(tp, w);
    qneweq(2, 1, p3(), w);
    updphd(phase_index("GRAPH"), 1, w);  // nothing cached of the phases below
    reserr();
    fresh();
  }
  double rt() const { return kGasConstant * kT; }
};

}  // namespace vn::testing
