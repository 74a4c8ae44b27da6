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
// One phase (FCC_A1 of that state):
//   kz_gmc:   G through kzgmc, the fast path finding its results held;
//   gztrbo1:  the fast path called directly, results held;
//   kz_dgyy:  G with first and second derivatives through kzdgyy, the phase
//             recalculated every call (the calculation key dropped);
//   gzqall:   the full phase calculation called directly.
// Goal: the entries add well under a microsecond per call to the engine
// routine they call.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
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

i64 fcc_index(CuNi& s) {
  i64 index = 0;
  vn::kzgpi(index, "FCC_A1", s.rez(), s.rova3());
  return index;
}
i64 fcc_record(CuNi& s) {
  i64 rec = 0;
  vn::ixind(vn::kz2().phase(fcc_index(s)), vn::rezh::kPhaseTable, rec, s.rez());
  return rec;
}

void kz_gmc(benchmark::State& state) {
  const i64 index = fcc_index(cuni());
  double g = 0.0;
  run(state, [&](CuNi& s) { vn::kzgmc(index, g, s.rez(), s.rova3()); });
  benchmark::DoNotOptimize(g);
}
void gztrbo1(benchmark::State& state) {
  const i64 rec = fcc_record(cuni());
  const i64 none[4] = {0, 0, 0, 0};
  run(state, [&](CuNi& s) { vn::gztrbo1(rec, 1, none, vn::rez505.r, 0, s.rez()); });
}
void kz_dgyy(benchmark::State& state) {
  const i64 index = fcc_index(cuni());
  std::vector<double> dg(4), d2g(6);
  run(state, [&](CuNi& s) {
    vn::gsqc.phase = 0;
    vn::kzdgyy(index, dg.data(), d2g.data(), s.rez(), s.rova3());
  });
}
void gzqall(benchmark::State& state) {
  const i64 rec = fcc_record(cuni());
  run(state, [&](CuNi& s) {
    i64 ics = 1;
    vn::gzqall(rec, ics, s.rez());
  });
}

BENCHMARK(kz_gmc)->Unit(benchmark::kMicrosecond);
BENCHMARK(gztrbo1)->Unit(benchmark::kMicrosecond);
BENCHMARK(kz_dgyy)->Unit(benchmark::kMicrosecond);
BENCHMARK(gzqall)->Unit(benchmark::kMicrosecond);
BENCHMARK(kz_ce)->Unit(benchmark::kMicrosecond);
BENCHMARK(console_ce)->Unit(benchmark::kMicrosecond);
BENCHMARK(kz_ceg)->Unit(benchmark::kMicrosecond);
BENCHMARK(console_ceg)->Unit(benchmark::kMicrosecond);

}  // namespace
