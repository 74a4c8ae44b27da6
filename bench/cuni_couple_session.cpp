// The one-region couple of the diffusion console on real data: the Cu-Ni
// description of cuni_nims.tdb (magnetic FCC_A1 with Redlich-Kister terms)
// with the mobility terms written below, 101 points over 100 um, x(Ni)
// 0.2 | 0.8 at 1273 K, set up by commands and saved; SIMULATE_REACTION
// from the saved set-up, 2000 s from a first timestep of 1 s. Goal: at
// most 20 ms a timestep (counter per_step).

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "console_couple_session.hpp"

namespace {

using vn::bench::classic_steps;
using vn::bench::CoupleSession;
using vn::bench::time_couple_runs;

// Cu and Ni in FCC_A1: self-diffusion and impurity activation energies
// with their frequency factors, and one interaction term each.
constexpr const char* kCuNiMobilities =
    " PARAMETER MQ(FCC_A1&CU,CU:VA;0) 298.15 -205872+8.314*T*LN(4.889E-05); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&CU,NI:VA;0) 298.15 -258000+8.314*T*LN(6.0E-05); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&CU,CU,NI:VA;0) 298.15 -15000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&NI,CU:VA;0) 298.15 -225000+8.314*T*LN(1.0E-04); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&NI,NI:VA;0) 298.15 -287000-69.8*T; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&NI,CU,NI:VA;0) 298.15 -20000; 6000 N !\n";

// cuni_nims.tdb followed by the mobility terms.
const std::string& cuni_tdb() {
  static const std::string text = [] {
    std::ifstream in(std::string(VN_SHARED_TDB_DIR) + "/cuni_nims.tdb");
    std::ostringstream all;
    all << in.rdbuf() << "\n" << kCuNiMobilities;
    return all.str();
  }();
  return text;
}

CoupleSession& cuni_session() {
  static CoupleSession s(
      "vn_bench_cuni_session", cuni_tdb().c_str(), "CU NI",
      {"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 101",
       "ENTER_PHASE_IN_REGION ACTIVE R MATRIX FCC_A1",
       "ENTER_COMPOSITIONS R FCC_A1 CU MOLE_FRACTION NI FUNCTION 0.5+0.3*SIGN(X-5E-5);",
       "SET_CONDITION GLOBAL T 0 1273; * N", "SET_SIMULATION_TIME 2000 YES 1000 1 1E-7"});
  return s;
}

void BM_SimulateReactionOfTheCuNiCouple(benchmark::State& state) {
  time_couple_runs(state, cuni_session(), "", classic_steps);
}
BENCHMARK(BM_SimulateReactionOfTheCuNiCouple)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
