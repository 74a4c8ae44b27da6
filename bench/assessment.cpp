// The assessment module's residual function during a minimisation: the
// lead-tin liquid's L0 = V1 + V2*T against the compositions of liquid and
// fcc at five temperatures (one experiment block of five equilibria, ten
// experiments, minimum save: the block stays in memory, no file is read or
// written). One iteration is one evaluation of all experiments at a trial
// point, as the least-squares routine asks for it. Stated figure: below
// 1 ms an evaluation in the Release build (0.25 ms measured).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/start_up.hpp"
#include "database/database_monitor.hpp"
#include "rez/console/parameter_commands.hpp"
#include "modules/modules.hpp"
#include "support/support.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kExperiments =
    "TABLE_HEAD 1\n"
    "CREATE_NEW_EQUILIBRIUM @@,1\n"
    "CHANGE_STATUS PHASE LIQUID FCC_A1=FIX 1\n"
    "SET_CONDITION T=@1 P=101325\n"
    "EXPERIMENT X(LIQUID,SN)=@2:0.01 X(FCC_A1,SN)=@3:0.01\n"
    "TABLE_VALUES\n"
    "470 0.68885018 0.24378265\n"
    "485 0.63083898 0.22558559\n"
    "500 0.55895142 0.20697699\n"
    "515 0.47241979 0.18679595\n"
    "530 0.37761377 0.16378603\n"
    "TABLE_END\n"
    "SAVE_WORKSPACES\n";

// The private folder of the run, removed at its end.
struct Folder {
  fs::path path;
  ~Folder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

// Starts the engine once and compiles the experiments into a store file
// in a private folder; false when that failed.
bool set_up() {
  static Folder folder;
  char pattern[] = "/tmp/vn-bench-ruride-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return false;
  const fs::path dir = pattern;
  folder.path = dir;
  fs::current_path(dir);
  std::ofstream(dir / "fit.POP") << kExperiments;
  ::setenv("VNTESTPATH", (dir.string() + "/").c_str(), 1);
  // A database folder whose directory file names the public database.
  fs::create_directory(dir / "data");
  std::ofstream(dir / "data" / "vn_initd.tdb") << "PBSN " << VN_SHARED_TDB_DIR << "/pbsn.tdb Lead tin !\n";
  vn::vninit("", dir.string(), false);
  vn::Ws rova3 = vn::p3pwrk();
  vn::Ws rez(rova3.at(vn::kRezFirstWord));
  vn::Ws ruride(vn::vndata().at(vn::kRurideFirstWord));
  std::string database = vn::fixed_width("PBSN", 256);
  std::string line = vn::fixed_width("DEFINE_ELEMENTS PB SN; GET_DATA; !", 600);
  vn::i64 pos = 0;
  vn::tdbcma(line, pos, database, rez, vn::vokpar(), rova3, vn::vokstp());
  // The variables into REZ, then the parameter that refers to them (its
  // ";" cannot pass through the command-line entry).
  bool changed = false;
  vn::qentsl(changed, ruride, rez);
  line = vn::fixed_width("G(LIQUID,PB,SN;0) 298.15 V1+V2*T; 6000 N", 200);
  pos = 0;
  vn::i64 mode = 2;
  vn::gssapm(line, pos, mode, "", rez);
  line = vn::fixed_width(
      "CREATE_NEW_STORE_FILE fit;COMPILE_EXPERIMENTS fit.POP NULL N expfil;"
      "SET_OPTIMIZING_VARIABLE 1 4000;SET_OPTIMIZING_VARIABLE 2 1;OPTIMIZE_VARIABLES 0;!",
      600);
  pos = 0;
  vn::parmon(line, pos, rova3, ruride, rez);
  return !vn::error_pending() && vn::qva05a.m == 10;
}

void evaluation(benchmark::State& state) {
  static const bool ready = set_up();
  vn::Ws rova3 = vn::p3pwrk();
  vn::Ws rez(rova3.at(vn::kRezFirstWord));
  vn::Ws ruride(vn::vndata().at(vn::kRurideFirstWord));
  if (!ready) {
    state.SkipWithError("the assessment could not be set up");
  } else {
    vn::qva05a.mode = 0;
    std::vector<double> f(10);
    double x[2] = {1.28, 1.46};
    vn::i64 n = 2;
    for (auto _ : state) {
      x[0] = x[0] == 1.28 ? 1.2812 : 1.28;
      vn::parfun(10, n, f.data(), x, vn::qparr2.words(), rova3, ruride, rez);
      benchmark::DoNotOptimize(f.data());
    }
    state.counters["residuals"] = static_cast<double>(vn::qva05a.m);
  }
}

}  // namespace

BENCHMARK(evaluation)->Name("ruride/evaluation_of_one_block_of_five_equilibria")
    ->Unit(benchmark::kMillisecond);
