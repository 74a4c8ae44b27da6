// A pearlite region on an Fe-C system whose three phases have closed-form
// equilibria: GAMMA and ALPHA (FE)1(C,VA)1 ideal in carbon, BETA (FE)3(C)1
// stoichiometric, constant parameters putting the three in equilibrium at
// 1000 K with y(C) = 0.035 in GAMMA. The pearlite record is set up through
// the set-up dialogue (C with the volume model), the interface equilibria
// 201-204 are made as the update makes them, and the blocks that the update
// fills (surface tensions, far field) are set here. Potentials and
// u-fractions of each phase at a carbon potential are recomputed in closed
// form, independently of the engine.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/unit_capture.hpp"
#include "diffusion/boundary_fixture.hpp"
#include "diffusion/fe_c_pearlite_tdb.hpp"
#include "diffusion/pearlite/pearlite_data.hpp"
#include "diffusion/pearlite/pearlite_setup.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/engine_workspaces.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/condition_command.hpp"

namespace vn::testing {

inline constexpr double kRgas = 8.31451;
// G(ALPHA,FE:VA), G(ALPHA,FE:C) and G(BETA,FE:C); GAMMA's end members are 0.
inline constexpr double kAlphaFe = -287.5;
inline constexpr double kAlphaC = 29155.3;
inline constexpr double kBeta = -28466.1;
inline constexpr double kVolumes[3] = {7.1e-6, 5.9e-6, 6.9e-6};
inline constexpr double kTensions[3] = {0.7, 0.8, 0.9};  // ALPHA/BETA, ALPHA/GAMMA, BETA/GAMMA

// A phase at a carbon potential: the iron potential and u(C) = y(C).
struct PhaseAt {
  double mu_fe;
  double u;
};

class PearliteModel : public BoundaryFixture {
 protected:
  static constexpr i64 kIn = 3463;
  static constexpr double kFarFieldU = 0.035;

  const char* database() const override { return kFeC; }
  // Whether the set-up makes equilibria 201-204 as an earlier update would.
  virtual bool make_interface_equilibria() const { return true; }
  std::string elements() const override { return "FE C VA"; }

  void SetUp() override {
    BoundaryFixture::SetUp();
    if (HasFatalFailure()) return;
    reset_pearlite_blocks();
    saved_input_ = sgteio.input();
    sgteio.input() = kIn;
    temperature(950.0);
    lrg_ = take(regrec::kWords);
    lr_ = take(linkrec::kWords);
    iw()[lr_ + linkrec::kRegion] = lrg_;
    std::string line = fixed_width(
        "ALPHA BETA GAMMA 0 0.7; * N 0 0.8; * N 0 0.9; * N 2 FE VOLUME 1E-5 1.2E5 Y 1E-5 Y", 400);
    i64 pos = 0;
    {
      UnitInput in(kIn, "");
      peaini(line, pos, lpe_, lr_, 0, w, iw());
    }
    ASSERT_EQ(code(), 0) << message() << fresh();
    ASSERT_GT(lpe_, 0);
    i64 lmx = 0;
    getlmx(lpe_, el("C"), lmx, iw());
    ASSERT_GT(lmx, 0);
    carbon_ = lmx;
    ASSERT_EQ(iw()[carbon_ + pearlmx::kDataKind], pearlmx::kValues);
    pea22.alpha_beta = kTensions[0];
    pea22.alpha_gamma = kTensions[1];
    pea22.beta_gamma = kTensions[2];
    far_field(kFarFieldU);
    qequic_runs_lines() = true;
    if (make_interface_equilibria()) interface_equilibria();
    ASSERT_EQ(code(), 0) << message() << fresh();
    fresh();
  }
  void TearDown() override {
    sgteio.input() = saved_input_;
    reset_pearlite_blocks();
    BoundaryFixture::TearDown();
  }

  void temperature(double t) {
    const double tp[2] = {t, 1e5};
    native_puttp(tp, w);
    t_ = t;
  }
  double rt() const { return kRgas * t_; }
  // GAMMA ahead of the front with u(C) = u: its mole fraction and u.
  void far_field(double u) {
    peaxg0.mole_fraction[1] = u / (1.0 + u);
    storr1(iw()[carbon_ + pearlmx::kFarField], u);
  }
  // Equilibria 201-204 with their lamella or matrix phase fixed, as the
  // update makes them.
  void interface_equilibria() {
    const char* phases[4] = {"ALPHA", "GAMMA", "BETA", "GAMMA"};
    for (int k = 0; k < 4; ++k) {
      send(std::string("CREAT-NEW-EQ ") + std::to_string(201 + k) + ",1;!");
      send(std::string("C-S PH ") + phases[k] + "=FIX 1;!");
      set("T", t_);
      set("P", 1e5);
      send(std::string("S-S-C ") + phases[k] + " *,,,,,,,!");
    }
  }
  void send(const std::string& text) {
    std::string line = fixed_width(text, 200);
    i64 pos = 0;
    qequic(line, pos, p3(), vokstp(), w, 200);
  }
  void set(const std::string& what, double value) {
    i64 pos = 0;
    qbstcr(what, pos, 1, value, p3(), w);
  }

  PhaseAt alpha(double mu_c) const {
    const double y = 1.0 / (1.0 + std::exp(-(mu_c - kAlphaC + kAlphaFe) / rt()));
    return {kAlphaFe + rt() * std::log(1.0 - y), y};
  }
  PhaseAt gamma(double mu_c) const {
    const double y = 1.0 / (1.0 + std::exp(-mu_c / rt()));
    return {rt() * std::log(1.0 - y), y};
  }
  static PhaseAt beta(double mu_c) { return {(kBeta - mu_c) / 3.0, 1.0 / 3.0}; }

  static double capillarity_alpha(double s_alpha) {
    const double a = kTensions[0], b = kTensions[1], c = kTensions[2];
    return kVolumes[0] * (a * a + b * b - c * c) / (a * s_alpha);
  }
  static double capillarity_beta(double s_beta) {
    const double a = kTensions[0], b = kTensions[1], c = kTensions[2];
    return kVolumes[1] * (a * a - b * b + c * c) / (a * s_beta);
  }
  static double alpha_fraction(double s_alpha, double s_beta) {
    const double a = s_alpha / kVolumes[0];
    return a / (a + s_beta / kVolumes[1]);
  }

  i64 record(i64 word) { return iw()[lpe_ + word]; }
  double value(i64 rec, i64 k) { return loadr(rec + pearlsv::kValues + k - 1, iw()); }
  double real(i64 word) { return loadr(word, iw()); }

  i64 lr_ = 0;
  i64 lrg_ = 0;
  i64 lpe_ = 0;
  i64 carbon_ = 0;
  double t_ = 0.0;
  i64 saved_input_ = 0;
};

}  // namespace vn::testing
