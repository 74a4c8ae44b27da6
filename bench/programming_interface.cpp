// The programming interface's calculation against the console's: Cu-Ni
// (T = 1000, P = 101325, N = 1, X(NI) = 0.5, from the public TDB file)
// read through the interface, then in a loop
//   kz_ce:       the ordinary calculation through kzce;
//   console_ce:  "COMPUTE_EQUILIBRIUM -" handed to the console (qequic);
//   kz_ceg:      the calculation by global minimisation through kzceg;
//   console_ceg: "COMPUTE_EQUILIBRIUM" (the global form) through qequic.
// Each iteration starts from the converged state the last one left. The
// figure to read is the difference per call between kz_ce and console_ce,
// and between kz_ceg and console_ceg. Goal: the interface costs at most a
// few microseconds per call over the console.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"

namespace {

using vn::i64;
using vn::Ws;

class CuNi {
 public:
  CuNi() : rez_(1'000'000, 0), rova3_(1'000'000, 0), store_(1000, 0) {
    char pattern[] = "/tmp/vn_bench_kz_XXXXXX";
    folder_ = mkdtemp(pattern);
    std::filesystem::create_directories(folder_ + "/data");
    std::ofstream(folder_ + "/data/vn_initd.tdb")
        << "CUNI " << VN_SHARED_TDB_DIR << "/cuni_nims.tdb Cu-Ni !\n";
    vn::reserr();
    vn::kzini3(folder_, folder_, static_cast<i64>(rez_.size()), static_cast<i64>(rova3_.size()),
               rez(), rova3());
    vn::kzopdb("CUNI", rez(), rova3());
    vn::kzdefel("CU", rez(), rova3());
    vn::kzdefel("NI", rez(), rova3());
    vn::kzgdat(rez(), rova3());
    if (vn::error_pending()) {
      note_failure("reading");
      return;
    }
    // The console's start-up on this system comes first: it would set
    // up the workspace afresh.
    console("SET_CONDITION T=1000");
    i64 ni = 0;
    vn::kzgsci(ni, "NI", rez(), rova3());
    set("T", -1, 1000.0);
    set("P", -1, 101325.0);
    set("N", -1, 1.0);
    set("X", ni, 0.5);
    vn::kzce("", 0, 0, 0.0, rez(), rova3());
    note_failure("calculation");
  }
  ~CuNi() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  void console(const char* command) {
    std::string line(command);
    i64 pos = 0;
    vn::qequic(line, pos, rova3(), Ws(store_.data()), rez());
  }
  Ws rez() { return Ws(rez_.data()); }
  Ws rova3() { return Ws(rova3_.data()); }
  const std::string& failure() const { return failure_; }

 private:
  void note_failure(const char* step) {
    i64 code = 0;
    std::string routine(6, ' ');
    std::string message(80, ' ');
    if (vn::sg3err(code, routine, message)) {
      failure_ = vn::concat({"Cu-Ni ", step, " failed: ", std::to_string(code), " ",
                             vn::trim_blanks(routine), " ", vn::trim_blanks(message)});
      vn::reserr();
    }
  }
  void set(const char* name, i64 index2, double value) {
    i64 number = 0;
    vn::kzsetc(name, -1, index2, value, number, rez(), rova3());
  }

  std::string folder_;
  std::vector<i64> rez_;
  std::vector<i64> rova3_;
  std::vector<i64> store_;
  std::string failure_;
};

CuNi& cuni() {
  static CuNi system;
  return system;
}

template <class F>
void run(benchmark::State& state, F calculation) {
  CuNi& s = cuni();
  if (!s.failure().empty()) {
    state.SkipWithError(s.failure().c_str());
    return;
  }
  for (auto _ : state) {
    calculation(s);
    if (vn::error_pending()) {
      state.SkipWithError("calculation failed");
      vn::reserr();
      return;
    }
  }
}

void kz_ce(benchmark::State& state) {
  run(state, [](CuNi& s) { vn::kzce("", 0, 0, 0.0, s.rez(), s.rova3()); });
}
void console_ce(benchmark::State& state) {
  run(state, [](CuNi& s) { s.console("COMPUTE_EQUILIBRIUM -"); });
}
void kz_ceg(benchmark::State& state) {
  run(state, [](CuNi& s) { vn::kzceg(s.rez(), s.rova3()); });
}
void console_ceg(benchmark::State& state) {
  run(state, [](CuNi& s) { s.console("COMPUTE_EQUILIBRIUM"); });
}

BENCHMARK(kz_ce)->Unit(benchmark::kMicrosecond);
BENCHMARK(console_ce)->Unit(benchmark::kMicrosecond);
BENCHMARK(kz_ceg)->Unit(benchmark::kMicrosecond);
BENCHMARK(console_ceg)->Unit(benchmark::kMicrosecond);

}  // namespace
