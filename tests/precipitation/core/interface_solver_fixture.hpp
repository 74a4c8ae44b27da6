// Systems for the interface solver. The ternary: A, B and the interstitial
// C in an ideal FCC_A1 (A,B)(C,VA) whose end members are 0, beside the
// stoichiometric ABC (A)(B)(C) of Gibbs energy G_ABC per formula unit (two
// substitutional atoms); so at local equilibrium RT ln(yA yB yC yVA) =
// G_ABC + 2 dG in the matrix, y its site fractions. Mobilities of all
// three elements in FCC_A1 from MQ. The binary: an ideal FCC_A1 (A,B)
// whose interdiffusion coefficient is D0 (both mobilities D0 / RT) beside
// the stoichiometric AB (A)(B): x (1 - x) = exp((G_AB + 2 dG) / RT) at
// its solubility limit. Both start the ROVA-3 data and the diffusion
// workspace the kinetic variables need.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "common/rova3_line_double.hpp"
#include "common/test_helpers.hpp"
#include "precipitation/core/ab_system_fixture.hpp"
#include "precipitation/core/interface_solver_doubles.hpp"
#include "precipitation/core/interstitial_ternary_tdb.hpp"
#include "support/engine_workspaces.hpp"
#include "zuvo/console/rova3_monitor.hpp"

namespace vn::testing {

inline constexpr double kAbEnergy = -19600.0;

// What every solver system needs beside its database.
template <class Base>
class SolverSystem : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    std::string line = fixed_width("!;", 80);
    i64 pos = 0;
    qequic_runs_lines() = true;
    qequic(line, pos, this->p3(), this->ws2(), this->w, 80);
    ASSERT_EQ(fel1.code, 0);
    winit(dws::kWords, dws::kHeaderWords, vokpar());
    i64 main = 0;
    dtake(main, mainrec::kWords, vokpar());
    vokpar()[dws::kMainRecord] = main;
    dijmod.mobility_factor = 0.0;
    dijmod.binary_diffusivity = 0.0;
    dijmod.composition_form = -1.0;
    qcic5 = Qcic5Block{};
  }
  void TearDown() override {
    least_squares_double() = LeastSquaresDouble{};
    hybrid_double() = HybridDouble{};
    dijmod.composition_form = 0.0;
    winit(dws::kWords, dws::kHeaderWords, vokpar());
    reserr();
    Base::TearDown();
  }
};

inline constexpr const char* kStoichiometricBinary =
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
    " PHASE AB % 2 1 1 !\n"
    " CONSTITUENT AB :A : B : !\n"
    " PARAMETER G(AB,A:B;0) 298.15 -19600; 6000 N !\n"
    " ENDOFFILE !\n";

class BinaryBase : public BoundaryFixture {
 protected:
  const char* database() const override { return kStoichiometricBinary; }
  std::string elements() const override { return "A B VA"; }
};

class TernaryBase : public BoundaryFixture {
 protected:
  const char* database() const override { return kInterstitialTernary; }
  std::string elements() const override { return "A B C VA"; }
};

class TernarySolver : public SolverSystem<TernaryBase> {
 protected:
  static constexpr double kR = 8.31451;
  static constexpr double kT = 1000.0;

  // One call of the interface solver on the ternary at radius r.
  void solve(i64 method, double r, const std::array<double, 3>& x = {0.89, 0.10, 0.01}) {
    stop_ = 0;
    method_ = method;
    qqcic3(stop_, method_, phase_index("FCC_A1"), 1, phase_index("ABC"), 1, 1, 1, interstitials_.data(), x.data(),
           kT, r, parm_.data(), v_, xim_.data(), xip_.data(), ws2(), p3(), w);
  }
  // The added energy the precipitate carries at the velocity v.
  double added_energy(double r, double v) const {
    return parm_[3] + parm_[5] + parm_[2] * (2.0 * parm_[1] / r + v / parm_[0]);
  }

  std::array<i64, 1> interstitials_ = {3};
  // M, sigma, Vm, two energies, kappa, limits.
  std::array<double, 30> parm_ = {1e-2, 0.5, 1e-5, 50.0, 0.0, 25.0};
  std::array<double, 3> xim_{}, xip_{};
  double v_ = 0.0;
  i64 stop_ = 0, method_ = 0;
};

class BinarySolver : public SolverSystem<BinaryBase> {
 protected:
  static constexpr double kR = 8.31451;
  static constexpr double kT = 773.0;
  static constexpr double kD0 = 1e-14;
  static constexpr double kRadius = 1e-7;

  void solve(double mobility, double xb, i64 method = 1) {
    parm_[0] = mobility;
    const std::array<double, 2> x = {1.0 - xb, xb};
    stop_ = 0;
    method_ = method;
    v_ = 0.0;
    qqcic3(stop_, method_, phase_index("FCC_A1"), 1, phase_index("AB"), 1, 1, 0, nullptr, x.data(), kT, kRadius,
           parm_.data(), v_, xim_.data(), xip_.data(), ws2(), p3(), w);
  }
  // The solubility of B beside AB raised by the capillarity energy (per
  // substitutional atom; two to a formula unit): the smaller root of
  // x (1 - x) = k.
  double raised_solubility() const {
    const double k = std::exp((kAbEnergy + 4.0 * parm_[1] * parm_[2] / kRadius) / (kR * kT));
    return 0.5 * (1.0 - std::sqrt(1.0 - 4.0 * k));
  }

  std::array<double, 30> parm_ = {10.0, 0.5, 7e-6, 0.0, 1e6, 0.0};
  std::array<double, 2> xim_{}, xip_{};
  double v_ = 0.0;
  i64 stop_ = 0, method_ = 0;
};

}  // namespace vn::testing
