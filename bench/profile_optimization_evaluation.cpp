// One evaluation of the profile optimisation's objective function on a
// one-region couple of an ideal binary: 21 grid points over 100 um with a
// linear u(B) from 0.1 to 0.9 at 1000 K, four mobility parameters of the
// form RT ln(V1), and one measured profile of 21 points. The evaluation
// reads the store file, keeps its first time step, saves it to the
// temporary store file, enters the trial mobilities, runs the simulation
// to 1E5 s and forms the residuals and the EXP file; the post-processor's
// plotting and the pause between plots are left out (they are outside the
// optimisation's own work). Goal: at most 0.5 s per evaluation (Release).

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "diffusion/console/command_monitor.hpp"
#include "diffusion/profopt/profopt.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"

#include "classic_run_session.hpp"
#include "smoke_runs.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kPoints = 21;

class Evaluation : public vn::bench::ClassicRunSession {
 public:
  Evaluation() : ClassicRunSession("vn_bench_profopt", vn::bench::kCoupleTdb, "A B") {
    if (!started()) return;
    const std::string store = vn::private_temp_folder() + "couple.VOK";
    for (const std::string& l :
         {std::string("ENTER_REGION R"), "ENTER_GRID_COORDINATES R 1E-4 LINEAR " + std::to_string(kPoints),
          std::string("ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA"),
          std::string("ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B LINEAR 0.1 0.9"),
          std::string("SET_CONDITION GLOBAL T 0 1000; * N"), std::string("SET_CONDITION GLOBAL P 0 1E5; * N"),
          std::string("SET_SIMULATION_TIME 1E5 YES 1E4 1E4 1E-7"), "SAVE_WORKSPACES " + store + " Y"}) {
      std::string line = l;
      i64 pos = 0;
      i64 lts = 0;
      vn::vokent(line, pos, lts, vn::host::rez(), vn::host::rova3(), vn::host::diffusion(), vn::host::scratch(),
                 vn::pstwrk(), vn::vndata(), vn::kLargeScratchWords, vn::large_scratch(), vn::small_scratch(),
                 static_cast<i64>(line.size()));
      if (vn::error_pending()) return;
    }
    vn::ProfileOptimization& s = vn::profopt_state();
    s.tmpstrfil = vn::profopt_temporary_name("PROF_OPT", "VOK");
    s.expfil = vn::profopt_temporary_name("EXP_OPT", "EXP");
    s.variables = {{"V1", 1e-14, vn::kMissingReal, 1}};
    vn::ProfoptDataSet d;
    d.npts = kPoints;
    i64 b = 0;
    vn::gsela("B", b, vn::host::rez());
    d.element = b;
    for (i64 k = 0; k < kPoints; ++k) {
      d.distance.push_back(1e-4 * static_cast<double>(k) / (kPoints - 1));
      d.profile.push_back(0.1 + 0.8 * static_cast<double>(k) / (kPoints - 1));
    }
    s.simulations = {{store, 1e5, 1, {d}}};
    for (const char* p : {"MQ(ALPHA&A,A;0)", "MQ(ALPHA&A,B;0)", "MQ(ALPHA&B,A;0)", "MQ(ALPHA&B,B;0)"}) {
      std::string text = vn::fixed_width(std::string(p) + " 8.31451*T*LOG(V1);", 120);
      i64 pos = 0;
      vn::volken_prof_set_optimization_parameter(text, pos, vn::host::rez());
      if (vn::error_pending()) return;
    }
    vn::profopt_services().post_command = [](std::string&, const vn::ProfoptWorkspaces&) {};
    vn::profopt_services().pause = [] {};
    ok_ = true;
  }
  bool evaluate() {
    vn::ProfoptWorkspaces ws{vn::host::diffusion(), vn::host::rova3(), vn::host::rez(), vn::host::scratch(),
                             vn::pstwrk()};
    std::vector<double> f(kPoints, 0.0);
    double x = 1.0;
    vn::volken_prof_opt_fun(kPoints, 1, f.data(), &x, &ws, nullptr, nullptr, nullptr);
    return !vn::error_pending() && std::isfinite(f[0]);
  }
  bool ready() const { return ok_; }

 private:
  bool ok_ = false;
};

void BM_ProfileOptimizationEvaluation(benchmark::State& state) {
  Evaluation e;
  if (!e.ready()) {
    state.SkipWithError("the set-up failed");
    return;
  }
  for (auto _ : state) {
    if (!e.evaluate()) {
      state.SkipWithError("the evaluation failed");
      return;
    }
  }
}

}  // namespace

BENCHMARK(BM_ProfileOptimizationEvaluation)
    ->Unit(benchmark::kMillisecond)->Iterations(vn_bench::fixed_count(5));
