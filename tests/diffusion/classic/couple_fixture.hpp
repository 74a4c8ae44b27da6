// A two-phase couple of an ideal binary, set up as a program sets it up:
// the engine started through the host interface, the system read from a
// TDB text, one planar cell of two regions (ALPHA on the left, BETA on the
// right, their interface between) made as the region and phase commands
// make them, then the grids, the compositions, the simulation time and
// the settings through the host's direct entries.
//
// ALPHA and BETA are ideal (A,B)1 phases. ALPHA is the reference of both
// lattice stabilities, G(BETA,i) - G(ALPHA,i) = dG_i is constant, and so
// the tie-line has a closed form: with K_i = exp(-dG_i/RT),
// x_B(ALPHA) = (1 - K_A)/(K_B - K_A) and x_B(BETA) = K_B x_B(ALPHA). Every
// mobility is D/RT (MQ = RT ln D), so the interdiffusion coefficient of
// either phase is D at every composition; no molar volumes are given, so
// both phases have the same one. Both outer ends are closed.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "diffusion/classic/classic_run_session.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {

inline constexpr double kCoupleTemperature = 1000.0;
inline constexpr double kGasConstant = 8.31451;
// G(BETA,A) - G(ALPHA,A) and G(BETA,B) - G(ALPHA,B), J/mol.
inline constexpr double kStabilityA = -4000.0;
inline constexpr double kStabilityB = 6000.0;
inline constexpr double kCoupleD = 1e-14;  // m2/s, both phases

inline constexpr const char* kCoupleTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : !\n"
    " PHASE BETA % 1 1 !\n"
    " CONSTITUENT BETA :A,B : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,A;0) 298.15 -4000; 6000 N !\n"
    " PARAMETER G(BETA,B;0) 298.15 +6000; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&A,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&A,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&B,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&B,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

// The same couple with an interstitial: ALPHA and BETA are ideal
// (A,B)1(C,VA)1 phases, C is zero-volume, and each lattice stability is the
// same on C as on VA, so G(A:C) - G(A:VA) = G(B:C) - G(B:VA) = 0 in both
// phases: MUR(C) = RT ln(y(C)/y(VA)) whatever the first sublattice holds,
// and the substitutional part is the binary couple's.
inline constexpr const char* kInterstitialCoupleTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " ELEMENT C    GRAPHITE      12.0 0.0 0.0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 2 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : C,VA : !\n"
    " PHASE BETA % 2 1 1 !\n"
    " CONSTITUENT BETA :A,B : C,VA : !\n"
    " PARAMETER G(ALPHA,A:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,A:C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B:C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,A:VA;0) 298.15 -4000; 6000 N !\n"
    " PARAMETER G(BETA,B:VA;0) 298.15 +6000; 6000 N !\n"
    " PARAMETER G(BETA,A:C;0) 298.15 -4000; 6000 N !\n"
    " PARAMETER G(BETA,B:C;0) 298.15 +6000; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&C,A:VA;0) 298.15 8.31451*T*LN(1E-12); 6000 N !\n"
    " PARAMETER MQ(BETA&A,A:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&B,A:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&C,A:VA;0) 298.15 8.31451*T*LN(1E-12); 6000 N !\n";

// The interface compositions x_B of the tie-line, worked out by hand.
struct TieLine {
  double alpha = 0.0;
  double beta = 0.0;
};
inline TieLine hand_tie_line() {
  const double rt = kGasConstant * kCoupleTemperature;
  const double ka = std::exp(-kStabilityA / rt);
  const double kb = std::exp(-kStabilityB / rt);
  const double alpha = (1.0 - ka) / (kb - ka);
  return {alpha, kb * alpha};
}

// Grid points evenly spread over [0, width], or (ratio != 1) spaced in a
// geometric series whose step grows by `ratio` from the lower end.
inline std::vector<double> spread_grid(double width, i64 points, double ratio = 1.0) {
  std::vector<double> x(static_cast<std::size_t>(points), 0.0);
  const i64 steps = points - 1;
  double unit = 0.0, step = 1.0;
  for (i64 k = 0; k < steps; ++k, step *= ratio) unit += step;
  double at = 0.0;
  step = width / unit;
  for (i64 k = 1; k <= steps; ++k, step *= ratio) {
    at += step;
    x[static_cast<std::size_t>(k)] = k == steps ? width : at;
  }
  return x;
}

// What a couple test chooses: each region's grid (offsets from its lower
// end) and its uniform start u(B); with `carbon` > 0 the system is the
// interstitial one and y(C) is `carbon` in both regions.
struct CoupleLayout {
  std::vector<double> alpha_grid = spread_grid(1e-6, 11);
  std::vector<double> beta_grid = spread_grid(100e-6, 101);
  double alpha_b = hand_tie_line().alpha;
  double beta_b = 0.35;
  double carbon = 0.0;
};

class TwoPhaseCouple : public ClassicRunSession {
 protected:
  // The layout of the couple; a test overrides it for another one.
  virtual CoupleLayout layout() const { return CoupleLayout{}; }

  void SetUp() override {
    ClassicRunSession::SetUp();
    if (HasFatalFailure()) return;
    layout_ = layout();
    const bool interstitial = layout_.carbon > 0.0;
    const std::string tdb = (folder_ / "couple.tdb").string();
    std::ofstream(tdb) << (interstitial ? kInterstitialCoupleTdb : kCoupleTdb);
    read_system(tdb, interstitial ? "A B C VA" : "A B");
    if (HasFatalFailure()) return;
    build();
  }

  // The time step lts_ at time 0 with one cell of three region links
  // (ALPHA, BETA and the closing link at the upper end), each region with
  // its matrix phase record; then the host's direct entries. The run's
  // time settings: end time, largest, smallest and first timestep.
  void build() {
    const Ws w = iw();
    ASSERT_GT(main(), 0) << "the start-up makes the main record";
    std::string line(80, ' ');
    std::string name(24, ' ');
    i64 lts = 0, lcell = 0;
    dmnini(1, lts, lcell, line, name, w, rez(), p3());
    ASSERT_EQ(fel1.code, 0) << message();
    temperature_function(kCoupleTemperature);
    lts_ = first_time_step(w, 1);
    cell_ = add_cell(w, lts_, 1);
    for (i64& l : links_) l = add_link(w, cell_, 0.0);
    const char* names[2] = {"ALPHA", "BETA"};
    for (int k = 0; k < 2; ++k) {
      region_[k] = add_region(w, links_[k], names[k]);
      i64 iph = 0;
      gspha(names[k], iph, rez());
      lap_[k] = add_matrix_phase(w, region_[k], iph);
      ASSERT_EQ(fel1.code, 0) << message();
    }

    ASSERT_EQ(cfdege(0), 0) << message();
    const std::vector<double>* grids[2] = {&layout_.alpha_grid, &layout_.beta_grid};
    const double start[2] = {layout_.alpha_b, layout_.beta_b};
    for (int k = 0; k < 2; ++k) {
      const std::vector<double>& x = *grids[k];
      const i64 n = static_cast<i64>(x.size());
      ASSERT_EQ(cfd_enter_grid(1, names[k], n, x.data()), 0) << message();
      // Site fractions y(A), y(B) (and y(C), y(VA)) point by point; A is
      // the dependent element.
      std::vector<double> y;
      for (i64 p = 1; p <= n; ++p) {
        y.push_back(1.0 - start[k]);
        y.push_back(start[k]);
        if (layout_.carbon > 0.0) {
          y.push_back(layout_.carbon);
          y.push_back(1.0 - layout_.carbon);
        }
      }
      const i64 per_point = layout_.carbon > 0.0 ? 4 : 2;
      ASSERT_EQ(cfd_enter_compositions(1, names[k], names[k], "A", per_point, n, y.data()), 0)
          << message();
    }
    ASSERT_EQ(cfdsst(1e4, 0, 1e2, 1e-6, 1.0), 0) << message();
    set_real(mainrec::kImplicity, 0.5);
    word(mainrec::kInterpolationAllowed) = -1;
    word(mainrec::kQuiet) = 0;
    word(mainrec::kTemperatureSource) = 0;
    ASSERT_EQ(fel1.code, 0) << message();
  }

  // The simulation's equilibria of every boundary and their start values,
  // as the time loop makes them before its first step.
  void define_equilibria() {
    i64 number = 0;
    for (const i64 link : links_) defint(link, cell_, number, iw(), p3(), ws2(), rez());
    ASSERT_EQ(fel1.code, 0) << message();
    dstrtv(iw(), p3(), ws2(), rez());
    ASSERT_EQ(fel1.code, 0) << message();
  }

  // The element record of `element` in phase record lap.
  static i64 element_record(i64 lap, const char* element) {
    i64 e = 0;
    gsela(element, e, rez());
    for (i64 r = iw()[lap + phrec::kElements]; r > 0; r = iw()[r + 1]) {
      if (iw()[r + elrec::kElement] == e) return r;
    }
    ADD_FAILURE() << "no element record of " << element;
    return 0;
  }

  // The region in link k (0 ALPHA, 1 BETA) of time step lts.
  static i64 region_in(i64 lts, int k) {
    i64 link = iw()[iw()[lts + tsrec::kFirstCell] + cellrec::kFirstLink];
    for (int j = 0; j < k && link > 0; ++j) link = iw()[link + 1];
    return link > 0 ? iw()[link + linkrec::kRegion] : 0;
  }
  // The position of link k (0 lower end, 1 interface, 2 upper end).
  static double link_position(i64 lts, int k) {
    i64 link = iw()[iw()[lts + tsrec::kFirstCell] + cellrec::kFirstLink];
    for (int j = 0; j < k && link > 0; ++j) link = iw()[link + 1];
    return link > 0 ? loadr(link + linkrec::kPosition, iw()) : 0.0;
  }
  // The stored u(B) (= y(B)) profile of region k in time step lts.
  static std::vector<double> profile(i64 lts, int k) {
    const Ws w = iw();
    const i64 d = region_in(lts, k);
    const i64 n = w[d + regrec::kPoints];
    const i64 a = w[w[d + regrec::kFirstPhase] + phrec::kSiteFractions];
    std::vector<double> u(static_cast<std::size_t>(n));
    for (i64 p = 1; p <= n; ++p) u[static_cast<std::size_t>(p - 1)] = loadr(a + 1 + n + p, w);
    return u;
  }
  // The grid of region k in the cell's coordinates (the region's offsets
  // added to the position of its lower link).
  static std::vector<double> grid(i64 lts, int k) {
    const Ws w = iw();
    const i64 d = region_in(lts, k);
    const i64 n = w[d + regrec::kPoints];
    const double lower = link_position(lts, k);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (i64 p = 1; p <= n; ++p) {
      x[static_cast<std::size_t>(p - 1)] = lower + loadr(w[d + regrec::kGrid] + p, w);
    }
    return x;
  }
  // The amount of B in the cell: the trapezoid integral over both regions.
  static double amount_of_b(i64 lts) {
    return integral(grid(lts, 0), profile(lts, 0)) + integral(grid(lts, 1), profile(lts, 1));
  }

  CoupleLayout layout_;
  i64 lts_ = 0, cell_ = 0;
  i64 links_[3] = {0, 0, 0};
  i64 region_[2] = {0, 0};  // ALPHA, BETA
  i64 lap_[2] = {0, 0};
};

}  // namespace vn::testing
