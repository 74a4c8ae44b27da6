// The interpolation scheme against the equilibria it caches, on two public
// systems read through the programming interface, one mole each:
//   cuni_*:  cuni_nims.tdb, a linear branch over X(NI) 0.3 to 0.7 and T 1000
//            to 1200 K (FCC_A1 alone), resolution 100, MUR(*) and
//            GM(FCC_A1);
//   crtiv_*: crtiv_ghosh.tdb, a linear branch over X(TI) and X(V) 0.2 to
//            0.4 and T 1400 to 1600 K (BCC_A2 alone), resolution 100,
//            MUR(*) and GM(BCC_A2).
// Each runs over a fixed set of points spread over the branch, whose grid
// points are computed before the loop:
//   *_hint:        warm look-up with the hint of the point's grid point;
//   *_hash:        warm look-up without a hint (the search of one bucket);
//   *_equilibrium: the full equilibrium at the same points (lookup_mode 1).
// Counters: allocations per call (global operator new) and the equilibria
// the scheme computed per call. Goal: a warm look-up at least 100 times
// cheaper than the equilibrium, with no allocation and no equilibrium.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "database/database.hpp"
#include "ips/scheme_records.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

// Every plain form of the global allocation functions counts and goes to
// malloc, so that each pair matches. Kept out of line: inlined, the
// compiler would pair a new expression with the free inside.
namespace {
void* counted(std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* counted_or_throw(std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) { return counted_or_throw(size); }
[[gnu::noinline]] void* operator new[](std::size_t size) { return counted_or_throw(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return counted(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return counted(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace {

using vn::i64;
using vn::Ws;

struct Axis {
  const char* element;
  double lo;
  double hi;
};

struct Setting {
  const char* name;  // of the database in the directory file
  const char* database;
  const char* phase;  // the one entered phase
  std::vector<const char*> elements;
  std::vector<Axis> axes;
  double t_min;
  double t_max;
  int steps;  // points per axis
};

class Scheme {
 public:
  explicit Scheme(const Setting& s)
      : rez_(3'000'000, 0), rova3_(1'000'000, 0), store_(1000, 0), setting_(s) {
    char pattern[] = "/tmp/vn_bench_ips_XXXXXX";
    folder_ = mkdtemp(pattern);
    std::filesystem::create_directories(folder_ + "/data");
    std::ofstream(folder_ + "/data/vn_initd.tdb")
        << s.name << " " << VN_SHARED_TDB_DIR << "/" << s.database << " bench !\n";
    vn::reserr();
    // The database module keeps the directory and databases of the last
    // system; this one has its own.
    vn::tdb002 = vn::Tdb002Block{};
    vn::tdb001 = vn::Tdb001Block{};
    vn::tdbbo1.count = 0;
    vn::tdbbo1.default_index = 0;
    vn::kzini3(folder_, folder_, static_cast<i64>(rez_.size()), static_cast<i64>(rova3_.size()),
               rez(), rova3());
    vn::kzopdb(s.name, rez(), rova3());
    for (const char* e : s.elements) vn::kzdefel(e, rez(), rova3());
    vn::kzgdat(rez(), rova3());
    if (failed("reading")) return;
    set_up();
  }
  ~Scheme() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  const std::string& failure() const { return failure_; }
  std::vector<std::vector<double>>& points() { return points_; }
  std::vector<i64>& hints() { return hints_; }
  i64 computations() {
    double fill = 0.0;
    i64 slots = 0, used = 0, lookups = 0, computed = 0, err = 0;
    vn::kzips_get_memory_usage(branch_, fill, slots, used, lookups, computed, err, rez(),
                               rova3());
    return computed;
  }

  // One request; false on failure.
  bool look_up(std::size_t k, i64 mode, i64& hint) {
    i64 err = 0;
    vn::kzips_get_value(branch_, mode, points_[k].data(), values_.data(), err, hint, rez(),
                        rova3());
    benchmark::DoNotOptimize(values_.data());
    return err == 0;
  }

 private:
  Ws rez() { return Ws(rez_.data()); }
  Ws rova3() { return Ws(rova3_.data()); }

  bool failed(const char* step) {
    i64 code = 0;
    std::string routine(6, ' ');
    std::string message(80, ' ');
    if (!vn::sg3err(code, routine, message)) return false;
    failure_ = vn::concat({setting_.database, " ", step, " failed: ", std::to_string(code), " ",
                           vn::trim_blanks(routine), " ", vn::trim_blanks(message)});
    vn::reserr();
    return true;
  }

  void set_up() {
    i64 status = 0;
    vn::kzips_init_top(status, rez(), rova3());
    if (status != 0 || failed("init_top")) {
      if (failure_.empty()) failure_ = "init_top failed";
      return;
    }
    const vn::ips::IpsRoot& root = vn::ips::ipsroot();
    const std::size_t ne = root.element_names.size();
    std::vector<i64> is_axis(ne, 0);
    std::vector<double> x_min(ne, 0.0), x_max(ne, 1.0);
    std::vector<std::size_t> axis_at;
    for (const Axis& a : setting_.axes) {
      for (std::size_t k = 0; k < ne; ++k) {
        if (root.element_names[k] != a.element) continue;
        is_axis[k] = -1;
        x_min[k] = a.lo;
        x_max[k] = a.hi;
        axis_at.push_back(k);
      }
    }
    const std::string phase = std::string(setting_.phase) + "#1";
    std::vector<i64> statuses(root.phase_names.size(), 2);
    std::vector<double> amounts(root.phase_names.size(), 0.0);
    for (std::size_t k = 0; k < root.phase_names.size(); ++k) {
      if (root.phase_names[k] == phase) statuses[k] = 1, amounts[k] = 1.0;
    }
    i64 err = 0;
    const double t_mid = 0.5 * (setting_.t_min + setting_.t_max);
    vn::kzips_init_branch(-1, 0, -1, -1, is_axis.data(), 1, 2, statuses.data(), t_mid,
                          setting_.t_min, setting_.t_max, 1e5, 1e5, 1e5, 1e-9, amounts.data(),
                          x_min.data(), x_max.data(), branch_, err, rez(), rova3());
    if (err != 0) {
      failure_ = "init_branch failed";
      return;
    }
    // The system holds one mole, so that the element that is no axis
    // follows from the others.
    std::string line = "SET-CONDITION N=1;!";
    i64 pos = 0;
    vn::qequic(line, pos, rova3(), Ws(store_.data()), rez());
    for (const std::string& f :
         {std::string("MUR(*)"), "GM(" + std::string(setting_.phase) + ")"}) {
      vn::kzips_init_function(f, branch_, err, rez(), rova3());
    }
    if (err != 0 || failed("init_function")) {
      if (failure_.empty()) failure_ = "init_function failed";
      return;
    }
    values_.assign(static_cast<std::size_t>(root.branches.back()->nr_of_values), 0.0);

    // Points on a regular lattice inside the ranges, T the last axis.
    const std::size_t na = setting_.axes.size();
    const int n = setting_.steps;
    std::vector<int> at(na + 1, 0);
    while (true) {
      std::vector<double> p(ne + 2, 0.0);
      double rest = 1.0;
      for (std::size_t i = 0; i < na; ++i) {
        const Axis& a = setting_.axes[i];
        const double x = a.lo + (a.hi - a.lo) * (at[i] + 0.5) / n;
        p[axis_at[i]] = x;
        rest -= x;
      }
      for (std::size_t k = 0; k < ne; ++k) {
        if (is_axis[k] == 0) p[k] = rest;
      }
      p[ne] = setting_.t_min + (setting_.t_max - setting_.t_min) * (at[na] + 0.5) / n;
      p[ne + 1] = 1e5;
      points_.push_back(p);
      std::size_t i = 0;
      while (i <= na && ++at[i] == n) at[i++] = 0;
      if (i > na) break;
    }
    // Fill the grid points; each point keeps the hint of its own.
    hints_.assign(points_.size(), 0);
    for (std::size_t k = 0; k < points_.size(); ++k) {
      if (!look_up(k, 0, hints_[k])) {
        failed("filling");
        if (failure_.empty()) failure_ = "filling the grid failed";
        return;
      }
    }
  }

  std::vector<i64> rez_;
  std::vector<i64> rova3_;
  std::vector<i64> store_;
  Setting setting_;
  std::string folder_;
  std::string failure_;
  i64 branch_ = 0;
  std::vector<std::vector<double>> points_;
  std::vector<i64> hints_;
  std::vector<double> values_;
};

// One scheme at a time: the scheme's root is one per process.
Scheme& scheme(const Setting& s) {
  static std::unique_ptr<Scheme> current;
  static const Setting* held = nullptr;
  if (held != &s) {
    current.reset();
    current = std::make_unique<Scheme>(s);
    held = &s;
  }
  return *current;
}

const Setting kCuNi{"CUNI",   "cuni_nims.tdb",        "FCC_A1", {"CU", "NI"},
                    {{"NI", 0.3, 0.7}}, 1000.0, 1200.0, 10};
const Setting kCrTiV{"CRTIV", "crtiv_ghosh.tdb", "BCC_A2", {"CR", "TI", "V"},
                     {{"TI", 0.2, 0.4}, {"V", 0.2, 0.4}}, 1400.0, 1600.0, 4};

enum class Road { kHint, kHash, kEquilibrium };

void run(benchmark::State& state, const Setting& setting, Road road) {
  Scheme& s = scheme(setting);
  if (!s.failure().empty()) {
    state.SkipWithError(s.failure().c_str());
    return;
  }
  const std::size_t n = s.points().size();
  const i64 computed = s.computations();
  const long long allocated = allocations.load();
  std::size_t k = 0;
  for (auto _ : state) {
    i64 none = 0;
    i64& hint = road == Road::kHint ? s.hints()[k] : none;
    if (!s.look_up(k, road == Road::kEquilibrium ? 1 : 0, hint)) {
      state.SkipWithError("look-up failed");
      vn::reserr();
      return;
    }
    if (++k == n) k = 0;
  }
  const auto calls = static_cast<double>(state.iterations());
  state.counters["allocs"] = static_cast<double>(allocations.load() - allocated) / calls;
  state.counters["equilibria"] = static_cast<double>(s.computations() - computed) / calls;
}

void cuni_hint(benchmark::State& state) { run(state, kCuNi, Road::kHint); }
void cuni_hash(benchmark::State& state) { run(state, kCuNi, Road::kHash); }
void cuni_equilibrium(benchmark::State& state) { run(state, kCuNi, Road::kEquilibrium); }
void crtiv_hint(benchmark::State& state) { run(state, kCrTiV, Road::kHint); }
void crtiv_hash(benchmark::State& state) { run(state, kCrTiV, Road::kHash); }
void crtiv_equilibrium(benchmark::State& state) { run(state, kCrTiV, Road::kEquilibrium); }

BENCHMARK(cuni_hint)->Unit(benchmark::kMicrosecond);
BENCHMARK(cuni_hash)->Unit(benchmark::kMicrosecond);
BENCHMARK(cuni_equilibrium)->Unit(benchmark::kMicrosecond);
BENCHMARK(crtiv_hint)->Unit(benchmark::kMicrosecond);
BENCHMARK(crtiv_hash)->Unit(benchmark::kMicrosecond);
BENCHMARK(crtiv_equilibrium)->Unit(benchmark::kMicrosecond);

}  // namespace
