// Kinetic variables as the ROVA-3 value calculator asks for them: the
// chemical diffusivity DC of a five-component substitutional phase
// (A,B,C,D,E)(VA) with E dependent, once at a new state (the thermodynamic
// factors, the kinetic coefficients and the 4x4 diffusion matrix computed
// and stored) and once for a second element at the same state (read from
// the stored matrix). Goals (Release build): at most 200 us at a new
// state, at most 10 us from the stored matrix.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "database/database.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/diffusion_records.hpp"
#include "diffusion/diffusion_workspace.hpp"
#include "rez/data/data.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace {

using vn::i64;

constexpr i64 kRezWords = 2'000'000;
constexpr i64 kRova3Words = 400'000;
const char* const kElements[] = {"A", "B", "C", "D", "E"};

std::string database_text() {
  std::string text = " ELEMENT /- ELECTRON_GAS 0 0 0 !\n ELEMENT VA VACUUM 0 0 0 !\n";
  for (const char* e : kElements) text += std::string(" ELEMENT ") + e + " FCC_A1 10 0 0 !\n";
  text +=
      " TYPE_DEFINITION % SEQ * !\n PHASE FCC_A1 % 2 1 1 !\n"
      " CONSTITUENT FCC_A1 :A,B,C,D,E : VA : !\n";
  int k = 0;
  for (const char* s : kElements) {
    for (const char* e : kElements) {
      ++k;
      const std::string p = std::string("FCC_A1&") + s + "," + e + ":VA;0)";
      text += " PARAMETER MQ(" + p + " 298.15 -" + std::to_string(140000 + 1000 * k) +
              "-70*T; 6000 N !\n";
      text += " PARAMETER MF(" + p + " 298.15 -" + std::to_string(30 + k) + "*T; 6000 N !\n";
    }
    for (const char* e : kElements) {
      if (std::string(e) <= std::string("A")) continue;
      const std::string p = std::string("FCC_A1&") + s + ",A," + e + ":VA;";
      text += " PARAMETER MQ(" + p + "0) 298.15 20000-5*T; 6000 N !\n";
      text += " PARAMETER MQ(" + p + "1) 298.15 -3000; 6000 N !\n";
    }
  }
  return text + " ENDOFFILE !\n";
}

struct System {
  std::vector<i64> rez = std::vector<i64>(kRezWords, 0);
  std::vector<i64> rova3 = std::vector<i64>(kRova3Words, 0);
  vn::Ws g{rez.data()};
  vn::Ws w{rova3.data()};
  i64 iph = 0;
  i64 first = 0;
  i64 second = 0;
  bool ok = false;

  i64 code_of(const std::string& name) {
    i64 pos = 1;
    i64 code = 0;
    i64 indices[4] = {};
    vn::qexfnd(name, pos, code, indices, w, g);
    return code;
  }
  // y(A) of the five fractions moved by d, y(E) taking up the change.
  void constitution(double d) {
    const double y[6] = {0.3 + d, 0.25, 0.2, 0.15, 0.1 - d, 1.0};
    i64 set = 1;
    vn::gspyf(iph, set, y, g);
  }

  System() {
    vn::reserr();
    vn::sgteio[2] = 0;
    vn::sgteio[3] = 0;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vn_bench_kinvar_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "vn_initd.tdb") << "TINY tiny.tdb Tiny database !\n";
    std::ofstream(folder / "tiny.tdb") << " ELEMENT VA VACUUM 0 0 0 !\n";
    std::ofstream(folder / "mob.tdb") << database_text();
    vn::set_database_directory(folder.string());
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(kRezWords, g);
    vn::tdbmon_memory().autapp = vn::fixed_width("NONE", 8);
    std::string text = vn::fixed_width("USER " + (folder / "mob.tdb").string(), 256);
    i64 pos = 0;
    i64 mode = -1;
    vn::sgtbeg(text, pos, vn::Ws(), mode, false);
    std::string line = vn::fixed_width("DEFINE_ELEMENTS A B C D E VA; GET_DATA !", 2000);
    std::string name = vn::fixed_width("USER", 256);
    std::vector<i64> spare(100, 0);
    pos = 0;
    vn::tdbcma(line, pos, name, g, vn::Ws(spare.data()), vn::Ws(spare.data()),
               vn::Ws(spare.data()));
    vn::qinit(kRova3Words, w);
    vn::qcinit(w, g);
    vn::qneweq(2, 1, w, g);
    vn::qspini(w, g);
    std::filesystem::remove_all(folder);
    i64 phase = 0;
    vn::gzpha("FCC_A1", phase, g);
    i64 species = 0;
    vn::gsspa("A", species, g);
    const double y[6] = {0.3, 0.25, 0.2, 0.15, 0.1, 1.0};
    i64 set = 1;
    vn::gspyf(phase, set, y, g);
    const double tp[2] = {1200.0, 1e5};
    vn::puttp(tp, g);
    iph = phase;
    vn::winit(vn::dws::kWords, vn::dws::kHeaderWords, vn::vokpar());
    i64 main = 0;
    vn::dtake(main, vn::mainrec::kWords, vn::vokpar());
    vn::vokpar()[vn::dws::kMainRecord] = main;
    first = code_of("DC(FCC_A1,A,A,E) ");
    second = code_of("DC(FCC_A1,B,C,E) ");
    ok = !vn::error_pending();
  }
};

System& sys() {
  static System s;
  return s;
}

// Every call at another constitution: the stored matrix does not belong
// to it and is made again.
void BM_qexcal_dc_at_a_new_state(benchmark::State& state) {
  System& s = sys();
  if (!s.ok) {
    state.SkipWithError("system not read");
    return;
  }
  double v = 0.0;
  i64 n = 0;
  for (auto _ : state) {
    s.constitution((++n % 2) * 1e-6);
    vn::qexcal(s.first, nullptr, v, s.w, s.g);
    benchmark::DoNotOptimize(v);
  }
  if (vn::error_pending() || !(v > 0.0)) state.SkipWithError("no diffusivity");
}
BENCHMARK(BM_qexcal_dc_at_a_new_state)->Unit(benchmark::kMicrosecond);

// After DC of A at a state, another element of the same matrix.
void BM_qexcal_dc_second_element_at_the_same_state(benchmark::State& state) {
  System& s = sys();
  if (!s.ok) {
    state.SkipWithError("system not read");
    return;
  }
  double v = 0.0;
  s.constitution(0.0);
  vn::qexcal(s.first, nullptr, v, s.w, s.g);
  for (auto _ : state) {
    vn::qexcal(s.second, nullptr, v, s.w, s.g);
    benchmark::DoNotOptimize(v);
  }
  if (vn::error_pending() || v == 0.0) state.SkipWithError("no diffusivity");
}
BENCHMARK(BM_qexcal_dc_second_element_at_the_same_state)->Unit(benchmark::kMicrosecond);

}  // namespace
