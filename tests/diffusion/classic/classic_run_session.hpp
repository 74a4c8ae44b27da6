// What the whole-run fixtures of the classic model share: the engine's
// workspaces as the host interface holds them, the main record's words,
// the records taken from the diffusion workspace, the global temperature
// function, the amount integral, the chain of stored time steps, and
// SIMULATE_REACTION's run of the classic model with the work areas a
// caller hands through.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/host_diffusion_setup.hpp"
#include "api/host_session_fixture.hpp"
#include "bridge/bridge.hpp"
#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/diffusion.hpp"
#include "rez/data/data.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {

class ClassicRunSession : public HostSession {
 protected:
  void TearDown() override {
    vokdbg.level = 0;
    vokdbg.failure_code = 0;
    vokfil.status = 0;
    HostSession::TearDown();
  }

  static Ws iw() { return host::diffusion(); }
  static Ws p3() { return host::rova3(); }
  static Ws ws2() { return host::scratch(); }
  static Ws rez() { return host::rez(); }
  i64 main() const { return iw()[dws::kMainRecord]; }
  i64& word(i64 k) const { return iw()[main() + k]; }
  double real(i64 k) const { return loadr(main() + k, iw()); }
  void set_real(i64 k, double v) const { storr(main() + k, iw(), v); }

  // The global function "T": one range of TIME from 0 without upper limit.
  static void temperature_function(double t) {
    const Ws w = iw();
    const i64 f = add_function(w, "T");
    std::string line = fixed_width("0 " + std::to_string(t) + "; * N", 80);
    i64 pos = 0;
    dprmp3("T", line, pos, f + funcrec::kFirstRange, w);
  }

  static i64 take(i64 n) {
    i64 l = 0;
    dtake(l, n, iw());
    return l;
  }

  // Trapezoid integral of u over x.
  static double integral(const std::vector<double>& x, const std::vector<double>& u) {
    double s = 0.0;
    for (std::size_t k = 1; k < x.size(); ++k) s += 0.5 * (u[k] + u[k - 1]) * (x[k] - x[k - 1]);
    return s;
  }
  // The time steps of the run, first to last.
  static std::vector<i64> time_steps() {
    std::vector<i64> out;
    for (i64 t = iw()[dws::kFirstTimeStep]; t > 0; t = iw()[t + 1]) out.push_back(t);
    return out;
  }
  static double time_of(i64 lts) { return loadr(lts + tsrec::kTime, iw()); }

  // SIMULATE_REACTION's run of the classic model, with the work areas a
  // caller hands through.
  i64 simulate() {
    i64 result = -1;
    dmnsr(result, iw(), p3(), ws2(), rez(), Ws(cmpw_.data()), a_.data(),
          static_cast<i64>(w_.size()), w_.data(), b_.data());
    return result;
  }

  // The work areas of SIMULATE_REACTION: the step output's, the
  // composition vector, the diffusion step's and the coordinates.
  std::vector<i64> cmpw_ = std::vector<i64>(10'000, 0);
  std::vector<double> a_ = std::vector<double>(100'000, 0.0);
  std::vector<double> w_ = std::vector<double>(200'000, 0.0);
  std::vector<double> b_ = std::vector<double>(100'000, 0.0);
};

}  // namespace vn::testing
