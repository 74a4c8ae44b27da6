// A precipitation set-up on the A-B system ready for the start of a run:
// FCC_A1 matrix (7e-6 m3/mol) with one precipitate BETA (1e-5 m3/mol,
// G_BETA = -29600 J/mol, so that x_e, about exp(G_BETA/RT), is near 0.01
// at 773 K), the alloy at x(B) = 0.02, one class of growth model 1
// and A the dependent component.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/test_helpers.hpp"
#include "precipitation/core/ab_system_fixture.hpp"
#include "support/engine_workspaces.hpp"
#include "zuvo/console/rova3_monitor.hpp"

namespace vn::testing {

class StartOfRun : public AbSystem {
 protected:
  static constexpr double kT = 773.0;
  static constexpr double kX0 = 0.02;
  static constexpr double kMatrixVolume = 7e-6;
  static constexpr double kBetaVolume = 1e-5;

  double g_beta() const override { return -29600.0; }
  // The molar volumes enter as pressure terms V P of the Gibbs energies
  // (BCC_A2 as FCC_A1, so that it stays where it was against FCC_A1).
  const char* database() const override {
    text_ = ab_database(g_beta());
    for (const char* end : {"G(FCC_A1,A;0) 298.15 0", "G(FCC_A1,B;0) 298.15 0",
                            "G(BCC_A2,A;0) 298.15 0", "G(BCC_A2,B;0) 298.15 0"})
      text_.replace(text_.find(end), std::string(end).size(),
                    std::string(end, std::string(end).size() - 1) + "+7E-6*P");
    const std::size_t beta = text_.find("G(BETA,B;0) 298.15 ") + 19;
    text_.insert(beta, "+1E-5*P");
    return text_.c_str();
  }

  void SetUp() override {
    AbSystem::SetUp();
    if (HasFatalFailure()) return;
    std::string line = fixed_width("!;", 80);
    i64 pos = 0;
    qequic_runs_lines() = true;
    qequic(line, pos, p3(), ws2(), w, 80);
    ASSERT_EQ(code(), 0) << message();
    // The diffusion workspace that the mobility readers consult.
    winit(dws::kWords, dws::kHeaderWords, vokpar());
    i64 main = 0;
    dtake(main, mainrec::kWords, vokpar());
    vokpar()[dws::kMainRecord] = main;
    tkrerr();
    cct = CctBlock{};
    allocate({1});
  }
  void TearDown() override {
    winit(dws::kWords, dws::kHeaderWords, vokpar());
    cct = CctBlock{};
    tkrerr();
    AbSystem::TearDown();
  }

  // A fresh set-up with classes[i] classes of precipitate i, every
  // precipitate BETA.
  void allocate(const std::vector<i64>& classes) {
    iniwst(pw);
    const std::vector<i64> sizes(classes.size(), 1);
    alldat2(root, static_cast<i64>(classes.size()), classes.data(), sizes.data(), 2, pw);
    ASSERT_EQ(code(), 0) << message();
    i64 k = 0;
    for (const i64 e : chain<PrecipitationElementRecord>(pw, RootView(pw, root)[proot::kFirstElement]))
      PrecipitationElementView(pw, e)[pelem::kElement] = el(std::string(1, "AB"[k++]));
    for (const i64 p : chain<PrecipitateRecord>(pw, RootView(pw, root)[proot::kFirstPrecipitate])) {
      const PrecipitateView view(pw, p);
      view[pprec::kPhase] = phase_index("BETA");
      view[pprec::kSet] = 1;
      view[nth(pprec::kAlloySiteFractions, 1)] = 1.0;
    }
    const PrecipitationConditionView c = cond();
    c[pcond::kTemperature] = kT;
    c[pcond::kPressure] = 101325.0;
    c[pcond::kSystemSize] = 1.0;
    c[pcond::kDependent] = el("A");
    c[pcond::kPrecipitates] = static_cast<i64>(classes.size());
    set_alloy(kX0);
    const TimeView tr = start();
    tr[ptime::kMatrixPhase] = phase_index("FCC_A1");
    tr[ptime::kMatrixSet] = 1;
    tr[nth(ptime::kMatrixComposition, 1)] = 1.0 - kX0;
    tr[nth(ptime::kMatrixComposition, 2)] = kX0;
    for (const i64 k_record : chain<ClassRecord>(pw, RootView(pw, root)[proot::kFirstClass]))
      ClassView(pw, k_record)[pclass::kGrowthModel] = 1;
    qequic_lines().clear();
  }
  // The alloy at x(B), with the matrix's start constitution there.
  void set_alloy(double xb) {
    const PrecipitationConditionView c = cond();
    c[nth(pcond::kAlloyComposition, 1)] = 1.0 - xb;
    c[nth(pcond::kAlloyComposition, 2)] = xb;
    c[nth(pcond::kAlloySiteFractions, 1)] = 1.0 - xb;
    c[nth(pcond::kAlloySiteFractions, 2)] = xb;
  }

  PrecipitationConditionView cond() const { return condition_of(root, pw); }
  TimeView start() const { return TimeView(pw, RootView(pw, root)[proot::kStartTime]); }
  i64 first_state() const { return RootView(pw, root)[proot::kFirstStartState]; }
  template <class Kind>
  i64 nth_record(i64 first, i64 k) const {
    i64 i = 0;
    for (const i64 r : chain<Kind>(pw, first)) {
      if (++i == k) return r;
    }
    return 0;
  }
  ClassView klass(i64 k) const {
    return ClassView(pw, nth_record<ClassRecord>(RootView(pw, root)[proot::kFirstClass], k));
  }
  StateView state(i64 k) const { return StateView(pw, nth_record<ClassState>(first_state(), k)); }
  PrecipitateView precipitate(i64 k) const {
    return PrecipitateView(pw, nth_record<PrecipitateRecord>(RootView(pw, root)[proot::kFirstPrecipitate], k));
  }
  // x_e beside BETA whose Gibbs energy is raised by e: RT ln x_e + V_m P =
  // G_BETA + V_beta P + e.
  double xe(double e = 0.0) const {
    return std::exp((g_beta() + e + (kBetaVolume - kMatrixVolume) * 101325.0) / (kR * kT));
  }

  std::vector<i64> words_ = std::vector<i64>(kPrecipitationWords, 0);
  Ws pw{words_.data(), kPrecipitationWords};
  i64 root = 0;
};

}  // namespace vn::testing
