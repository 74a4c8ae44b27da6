// One equilibrium calculation with a warm start: the stable phase set is
// known (found before timing, from one or two phases at the overall
// composition, and settled by repeating the calculation from its result)
// and every iteration starts again from that converged state
// (statuses, amounts, constitutions and potentials), restored outside the
// timed region. Systems read from the public TDB files: Cu-Ni
// (T = 1000, X(NI) = 0.5), Pb-Sn (T = 450, X(SN) = 0.5), Al-Fe (T = 1000,
// X(AL) = 0.3), Cr-Ti-V (T = 1000, X(TI) = X(V) = 0.3), P = 1E5, N = 1. Goals: Cu-Ni and Pb-Sn at most
// 0.05 ms, Al-Fe 0.5 ms, Cr-Ti-V 1 ms per equilibrium.
// The same equilibria from scratch: the global minimisation (mode 0) on the
// state as read, before any start value, each iteration restoring that
// state; the grid is kept between calls as the minimiser keeps it
// (from_scratch), and its first build is timed apart (first_grid: the grid
// freed before every call).
// The command as a user or a module gives it: "COMPUTE_EQUILIBRIUM" handed
// to the console (qequic) on the state as read, with option bit 14 set
// (the words in use of both workspaces copied before the calculation) and
// clear (command). Goal: with the copies at most 1.5 times the time
// without.
// An extra "COMPUTE_EQUILIBRIUM" at the prompt after T moved by 0.25 K
// (repeated): each iteration sets T 0.25 K away from the last one, outside
// the timed region, and the command starts from the result and the grid
// of the one before, as at the prompt. Goals: Cu-Ni 0.15 ms, Al-Fe
// 1.5 ms, Cr-Ti-V 3 ms.
// The global test of a result at an unchanged grid (global_test): the
// refinement of the grid points nearest to the result's hyperplane alone,
// as COMPUTE_EQUILIBRIUM and every STEP or MAP point run it after a
// calculation.
// A console session in the process (session_50_computes): 50 pairs of
// "SET_CONDITION T=..." (T 0.25 K apart) and "COMPUTE_EQUILIBRIUM"
// handed to the console, each pair from the result and the grid of the
// one before. Goal: the 50 pairs of Cu-Ni below 0.1 s.
// The whole-process runs of the console host are in host_sessions.cpp.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "database/database.hpp"
#include "rez/gibbs/models.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;
using vn::Ws;

const std::string kTdbFolder = std::string(VN_SHARED_TDB_DIR);

struct Case {
  const char* file;
  const char* elements;
  double t;
  std::map<std::string, double> x;     // mole fractions of the solutes
  std::vector<const char*> start_set;  // phases started in the set
};

class Equilibrium {
 public:
  explicit Equilibrium(const Case& c) {
    vn::reserr();
    vn::set_output_unit(0);
    vn::set_error_unit(0);
    char pattern[] = "/tmp/vn_bench_XXXXXX";
    folder_ = mkdtemp(pattern);
    std::ofstream(folder_ + "/vn_initd.tdb") << "NONE none.tdb None !\n";
    vn::set_database_directory(folder_);
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(static_cast<i64>(rez_.size()), w_);
    std::string text = vn::fixed_width(std::string("USER ") + kTdbFolder + "/" + c.file, 256);
    i64 pos = 0;
    i64 mode = -1;
    vn::sgtbeg(text, pos, Ws(), mode, false);
    std::string line = vn::fixed_width(std::string("DEFINE_ELEMENTS ") + c.elements + "; GET_DATA !", 2000);
    std::string name = vn::fixed_width("USER", 256);
    pos = 0;
    vn::tdbcma(line, pos, name, w_, Ws(diffusion_.data()), Ws(scratch_.data()), Ws(scratch2_.data()));
    vn::qinit(static_cast<i64>(rova3_.size()), z_);
    vn::qcinit(z_, w_);
    vn::qneweq(2, 1, z_, w_);
    vn::qspini(z_, w_);
    suspend_electron();
    condition("T", c.t);
    condition("P", 1e5);
    condition("N", 1.0);
    double rest = 1.0;
    for (const auto& [element, x] : c.x) {
      condition("X(" + element + ")", x);
      rest -= x;
    }
    {
      const i64 eq = z_[vn::r3h::kCurrent];
      for (i64 p = z_[eq + vn::eqw::kPhases]; p > 0; p = z_[p]) vn::qtrany(p, z_, w_);
      as_read_ = rova3_;
    }
    // Start: the given phases in the set with equal amounts, every phase
    // at the overall composition.
    const i64 eq = z_[vn::r3h::kCurrent];
    for (i64 p = z_[eq + vn::eqw::kPhases]; p > 0; p = z_[p]) {
      std::vector<double> y = overall(z_[p + vn::zpw::kPhase], c.x, rest);
      i64 set = z_[p + vn::zpw::kSet];
      vn::gspyf(z_[p + vn::zpw::kPhase], set, y.data(), w_);
      vn::qtrany(p, z_, w_);
    }
    for (const char* phase : c.start_set) {
      i64 index = 0;
      vn::gzpha(phase, index, w_);
      vn::qphsts(index, 1, 1, 1.0 / static_cast<double>(c.start_set.size()), z_, w_);
    }
    ok_ = !vn::error_pending();
    // Find the stable set once; the warm start is that result: the phase
    // set, amounts, constitutions and potentials of the converged
    // calculation, as a stepping calculation starts from its last point.
    // A phase outside the set whose fractions were still moving when a
    // calculation ended may turn stable in the next one: the calculation
    // is repeated from its result until it starts converged.
    for (int k = 0; k < 5 && ok_; ++k) {
      i64 result = 0;
      vn::qequil(0, result, z_, w_);
      ok_ = !vn::error_pending();
      if (iterations() <= 2) break;
    }
    if (!ok_) {
      error_ = std::to_string(vn::fel1.code) + " " + std::string(vn::trim_blanks(vn::fel2.message));
    }
    for (i64 p = z_[eq + vn::eqw::kPhases]; p > 0; p = z_[p]) {
      if (z_[p + vn::zpw::kStatus] > 0) stable_names_ += phase_name(z_[p + vn::zpw::kPhase]) + " ";
    }
    save();
    // The console sees the system it was started for: no new start-up.
    i64 all_species = 0;
    vn::rova3_console_state().kgsama = vn::kgsame(all_species, w_);
  }
  ~Equilibrium() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  bool ok() const { return ok_; }
  const std::string& stable() const { return stable_names_; }
  const std::string& error() const { return error_; }

  // Restores the start state; true when the calculation succeeded.
  void restore() { restore_from(start_); }
  // The state as read, conditions set, no start values.
  void restore_as_read() { restore_from(as_read_); }
  bool compute_global() {
    vn::NewPhaseList newphl;
    vn::qmjbsv1(0, 0, newphl.words(), z_, w_);
    const bool good = !vn::error_pending();
    vn::reserr();
    return good;
  }
  bool compute_command(bool copies) {
    if (copies) {
      vn::setb(14, z_.at(vn::r3h::kOptions));
    } else {
      vn::clrb(14, z_.at(vn::r3h::kOptions));
    }
    std::string line = "COMPUTE_EQUILIBRIUM";
    i64 pos = 0;
    vn::qequic(line, pos, z_, Ws(store_.data()), w_);
    const bool good = !vn::error_pending();
    vn::reserr();
    return good;
  }
  void set_temperature(double t) { condition("T", t); }
  // A line handed to the console as a user types it.
  bool console_line(const std::string& text) {
    std::string line = text;
    i64 pos = 0;
    vn::qequic(line, pos, z_, Ws(store_.data()), w_);
    const bool good = !vn::error_pending();
    vn::reserr();
    return good;
  }
  // The test of the current result by global minimisation.
  bool test_global() {
    vn::NewPhaseList newphl;
    vn::qmjbsv1(30, 0, newphl.words(), z_, w_);
    const bool good = !vn::error_pending();
    vn::reserr();
    return good;
  }
  // Iterations of the last calculation.
  i64 iterations() const { return z_[z_[vn::r3h::kCurrent] + vn::eqw::kIterations]; }
  bool compute() {
    i64 result = 0;
    vn::qequil(0, result, z_, w_);
    const bool good = !vn::error_pending();
    vn::reserr();
    return good;
  }

 private:
  // The start state: the ROVA-3 workspace with every record holding the
  // constitution that the Gibbs energy system has for its set.
  void save() {
    const i64 eq = z_[vn::r3h::kCurrent];
    for (i64 p = z_[eq + vn::eqw::kPhases]; p > 0; p = z_[p]) vn::qtrany(p, z_, w_);
    start_ = rova3_;
  }

  void suspend_electron() {
    const i64 eq = z_[vn::r3h::kCurrent];
    for (i64 c = z_[eq + vn::eqw::kComponents]; c > 0; c = z_[c]) {
      if (z_[c + vn::cmw::kElement] < 0) z_[c + vn::cmw::kStatus] = 0;
    }
    for (i64 p = z_[eq + vn::eqw::kPotentials]; p > 0; p = z_[p]) {
      if (z_[p + vn::ptw::kKind] == 7 && z_[p + vn::ptw::kComponent] < 0) z_[p + vn::ptw::kStatus] = -1;
    }
  }
  void condition(const std::string& variable, double value) {
    i64 pos = 1;
    i64 code = 0;
    i64 no_index = 0;
    i64 indices[4] = {};
    vn::qvfind(variable + " ", pos, code, no_index, indices, z_, w_);
    const double factor = 1.0;
    vn::qscond(1, code, indices, &factor, value, 0.0, 0, -1, 0, z_, w_);
  }
  void restore_from(const std::vector<i64>& saved) {
    rova3_ = saved;
    const i64 eq = z_[vn::r3h::kCurrent];
    for (i64 p = z_[eq + vn::eqw::kPhases]; p > 0; p = z_[p]) vn::qytran(p, z_, w_);
    vn::reset_newton_step_memory();
  }
  std::string phase_name(i64 phase) {
    std::string name(24, ' ');
    vn::gsphb(name, phase, w_);
    return std::string(vn::trim_blanks(name));
  }
  // Site fractions at the overall composition: solutes at their mole
  // fraction, the first other element at the rest, VA at 1; normalised in
  // every sublattice.
  std::vector<double> overall(i64 phase, const std::map<std::string, double>& x, double rest) {
    vn::PhaseStructure s;
    vn::load_phase_structure(phase, 1, false, s, w_);
    std::vector<double> y(s.fractions.size(), 0.0);
    std::size_t place = 0;
    for (i64 l = 0; l < s.nsub; ++l) {
      const std::size_t first = place;
      double sum = 0.0;
      for (i64 c = 0; c < s.counts[static_cast<std::size_t>(l)]; ++c, ++place) {
        std::string name(24, ' ');
        vn::gsspb(name, s.species[place], w_);
        const std::string n(vn::trim_blanks(name));
        const auto it = x.find(n);
        y[place] = it != x.end() ? it->second : n == "VA" ? 1.0 : rest;
        sum += y[place];
      }
      for (std::size_t k = first; k < place; ++k) y[k] = sum > 0.0 ? y[k] / sum : 1.0;
    }
    return y;
  }

  std::string folder_;
  std::vector<i64> rez_ = std::vector<i64>(3'000'000, 0);
  std::vector<i64> rova3_ = std::vector<i64>(400'000, 0);
  std::vector<i64> start_;
  std::vector<i64> as_read_;
  std::vector<i64> diffusion_ = std::vector<i64>(100, 0);
  std::vector<i64> scratch_ = std::vector<i64>(100, 0);
  std::vector<i64> scratch2_ = std::vector<i64>(100, 0);
  std::vector<i64> store_ = std::vector<i64>(1000, 0);
  Ws w_{rez_.data()};
  Ws z_{rova3_.data()};
  bool ok_ = false;
  std::string stable_names_;
  std::string error_;
};

// Times compute() on the equilibrium of the case, prepare() restoring its
// start outside the timed region; the failures are counted.
template <class Prepare, class Compute>
void timed(benchmark::State& state, Equilibrium& e, Prepare prepare, Compute compute) {
  if (!e.ok()) {
    state.SkipWithError(("set-up or first calculation failed: " + e.error()).c_str());
    return;
  }
  i64 failures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    if (!compute()) ++failures;
  }
  state.SetLabel(e.stable());
  state.counters["failures"] = static_cast<double>(failures);
}

void warm_start(benchmark::State& state, const Case& c) {
  Equilibrium e(c);
  timed(state, e, [&] { e.restore(); }, [&] { return e.compute(); });
  state.counters["iterations"] = static_cast<double>(e.iterations());
}

void from_scratch(benchmark::State& state, const Case& c, bool keep_grid) {
  Equilibrium e(c);
  timed(
      state, e,
      [&] {
        e.restore_as_read();
        if (!keep_grid) vn::grid::deallocateglobalgrid();
      },
      [&] { return e.compute_global(); });
  vn::grid::deallocateglobalgrid();
}

void command(benchmark::State& state, const Case& c, bool copies) {
  Equilibrium e(c);
  timed(state, e, [&] { e.restore_as_read(); }, [&] { return e.compute_command(copies); });
  vn::grid::deallocateglobalgrid();
}

void repeated(benchmark::State& state, const Case& c) {
  Equilibrium e(c);
  e.restore();
  int k = 0;
  timed(
      state, e, [&] { e.set_temperature(c.t + 0.25 * (++k % 2)); }, [&] { return e.compute_command(true); });
  vn::grid::deallocateglobalgrid();
}

void global_test(benchmark::State& state, const Case& c) {
  Equilibrium e(c);
  e.restore_as_read();
  if (e.ok() && !e.compute_command(true)) {
    state.SkipWithError("the first calculation failed");
    return;
  }
  timed(state, e, [] {}, [&] { return e.test_global(); });
  vn::grid::deallocateglobalgrid();
}

void session(benchmark::State& state, const Case& c) {
  Equilibrium e(c);
  char line[64];
  timed(
      state, e, [&] { e.restore_as_read(); },
      [&] {
        bool good = true;
        for (int k = 0; k < 50; ++k) {
          std::snprintf(line, sizeof line, "SET_CONDITION T=%.2f", c.t + 0.25 * k);
          good = e.console_line(line) && good;
          good = e.console_line("COMPUTE_EQUILIBRIUM") && good;
        }
        return good;
      });
  vn::grid::deallocateglobalgrid();
}

const Case kCuNi{"cuni_nims.tdb", "CU NI", 1000.0, {{"NI", 0.5}}, {"FCC_A1"}};
const Case kPbSn{"pbsn.tdb", "PB SN", 450.0, {{"SN", 0.5}}, {"FCC_A1", "BCT_A5"}};
const Case kAlFe{"alfe.tdb", "AL FE", 1000.0, {{"AL", 0.3}}, {"B2_BCC"}};
const Case kCrTiV{"crtiv_ghosh.tdb", "CR TI V", 1000.0, {{"TI", 0.3}, {"V", 0.3}}, {"BCC_A2"}};

BENCHMARK_CAPTURE(warm_start, CuNi, kCuNi)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(warm_start, PbSn, kPbSn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(warm_start, AlFe, kAlFe)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(warm_start, CrTiV, kCrTiV)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(from_scratch, CuNi, kCuNi, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(from_scratch, PbSn, kPbSn, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(from_scratch, AlFe, kAlFe, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(from_scratch, CrTiV, kCrTiV, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(repeated, CuNi, kCuNi)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(repeated, AlFe, kAlFe)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(repeated, CrTiV, kCrTiV)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(global_test, CuNi, kCuNi)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(global_test, PbSn, kPbSn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(global_test, AlFe, kAlFe)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(global_test, CrTiV, kCrTiV)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(session, 50_computes_CuNi, kCuNi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(command, CuNi_with_copies, kCuNi, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(command, CuNi, kCuNi, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(from_scratch, first_grid_CuNi, kCuNi, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(from_scratch, first_grid_PbSn, kPbSn, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(from_scratch, first_grid_AlFe, kAlFe, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(from_scratch, first_grid_CrTiV, kCrTiV, false)->Unit(benchmark::kMillisecond);

}  // namespace
