// The solute-trapping model of Scheil runs on Pb-Sn, X(SN) = 0.3, at zero
// interface velocity, in workspaces of the engine's own sizes (ROVA-3
// 5,000,000, REZ 8,000,000 and scratch 200,000 words):
//   ordinary_step_equilibrium  one Scheil step equilibrium of the caller at
//                              500 K (alternating with 500.5 K so that each
//                              one starts from another temperature);
//   bridge_step                one step through the bridge at 499 K after
//                              the first trapped step at 500 K, repeated as
//                              after a change of the phase set: the copies
//                              of the three workspaces, the trapped step and
//                              the transfer into the caller's equilibrium;
//   regular_trapped_step       calcstp3 alone on the model's copies of the
//                              500 K state, its stores set back each time.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "database/database.hpp"
#include "modules/scheil/scheil.hpp"
#include "modules/scheil/trapping/scheil_trap_bridge.hpp"
#include "modules/scheil/trapping/scheil_trap_interface.hpp"
#include "modules/scheil/trapping/scheil_trap_step.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace {

using vn::i64;
using vn::Ws;
namespace st = vn::scheil_solute_trapping_variables;

// Owns the three workspaces, while the engine's error state and the model's st variables are
// shared by the whole process, so only one object should be alive at a time. After ok() a caller
// takes one of three paths: equilibrium alone, start_run and then step, or trapped_step_state and
// then regular_trapped_step.
class PbSn {
 public:
  PbSn() {
    vn::reserr();
    vn::set_output_unit(0);
    vn::set_error_unit(0);
    // mkdtemp overwrites the six X in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/vn_bench_XXXXXX";
    folder_ = mkdtemp(pattern);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // directory is handed to the engine.
    std::ofstream(folder_ + "/vn_initd.tdb") << "NONE none.tdb None !\n";
    vn::set_database_directory(folder_);
    // The flag is global and could still be set from an earlier object, whereas rez_ is new and
    // zeroed here.
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(static_cast<i64>(rez_.size()), w_);
    vn::winit(static_cast<i64>(scratch_.size()), 10, s_);
    std::string text = vn::fixed_width(std::string("USER ") + VN_SHARED_TDB_DIR + "/pbsn.tdb", 256);
    i64 pos = 0;
    i64 mode = -1;
    vn::sgtbeg(text, pos, Ws(), mode, false);
    std::string line = vn::fixed_width("DEFINE_ELEMENTS PB SN; GET_DATA !", 2000);
    std::string name = vn::fixed_width("USER", 256);
    // sgtbeg used the same position variable; the new line is read from its start.
    pos = 0;
    vn::tdbcma(line, pos, name, w_, Ws(small_.data()), Ws(small2_.data()), Ws(small3_.data()));
    vn::qinit(static_cast<i64>(rova3_.size()), z_);
    vn::qcinit(z_, w_);
    vn::qneweq(2, 1, z_, w_);
    vn::qspini(z_, w_);
    send("SET_CONDITION T=543 P=1E5 N=1 X(SN)=0.3");
    send("COMPUTE_EQUILIBRIUM");
    liquid_ = phase_index("LIQUID");
    fcc_ = phase_index("FCC_A1");
    // The calls above are not checked one by one; this test stands for the whole set-up. Code and
    // message are copied before reserr clears them.
    ok_ = !vn::error_pending();
    if (!ok_) error_ = std::to_string(vn::fel1.code) + " " + std::string(vn::trim_blanks(vn::fel2.message));
    vn::reserr();
  }
  ~PbSn() {
    // The model's workspace copies are namespace variables that outlive this object, so they are
    // emptied here.
    st::iwse = {};
    st::iwsg = {};
    st::iwsw = {};
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  // w_, z_ and s_ point into this object's own vectors and the destructor removes the folder, so a
  // copy would share both.
  PbSn(const PbSn&) = delete;
  PbSn& operator=(const PbSn&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  // Changes T only; P, N and X(SN) stand from the constructor. The error is cleared after it is
  // read, so one failure is not counted again in the next call.
  bool equilibrium(double t) {
    send("SET_CONDITION T=" + std::to_string(t));
    vn::scheil_compute_eq(false, z_, s_, w_);
    const bool good = !vn::error_pending();
    vn::reserr();
    return good;
  }
  // The run started at 543 K with its first trapped step at 500 K.
  bool start_run() {
    const std::vector<std::string> names = {"PB", "SN"};
    const std::vector<double> x = {0.7, 0.3};
    // 543 K is the temperature the constructor solved at. The fractions follow the order PB, SN
    // here, the reverse of the order in trapped_step_state.
    st::initialize_solute_trapping_variables(2, 2, names, 1, x, liquid_, 543.0, 1e5, 1.0, z_, w_, s_);
    if (st::fatal_solute_trap_error || !equilibrium(500.0)) return false;
    return step(500.0, 1.0, false);
  }
  // The caller's equilibrium must already be at t. iprim_, csprim_ and amounts_ are members, so
  // the same variables are passed at each step of a run.
  bool step(double t, double fliq, bool newset) {
    bool done = false;
    const std::vector<std::string> names = {"PB", "SN"};
    st::scheil_solute_trapping_calculation(iprim_, csprim_, amounts_, done, 2, names, t, newset, fliq, false, s_,
                                           z_, w_);
    return done && !st::fatal_solute_trap_error;
  }
  // The model's copies of the caller's 500 K state with a liquid store of
  // the alloy and the step, and a primary store of the step's FCC_A1.
  bool trapped_step_state() {
    // Must come first: the copies below and the values read for the solid are those of this solved
    // state.
    if (!equilibrium(500.0)) return false;
    st::iwse.assign(z_.data(), z_.data() + rova3_.size());
    st::iwsg.assign(w_.data(), w_.data() + rez_.size());
    st::iwsw.assign(s_.data(), s_.data() + scratch_.size());
    st::numcomp = 2;
    // SN is component 0 and PB component 1; the x arrays and composition below keep this order,
    // hence {0.3, 0.7}.
    st::component[0] = vn::fixed_width("SN", 24);
    st::component[1] = vn::fixed_width("PB", 24);
    st::set_trap_equation_sizes();
    st::iliquid = liquid_;
    st::cs_liquid = 1;
    st::liquidph = st::t_trap_store{};
    st::liquidph.name = vn::fixed_width("LIQUID", 24);
    st::iprimary = fcc_;
    st::cs_primary = 1;
    st::nameprim = vn::fixed_width("FCC_A1", 24);
    st::liquidph.npoint = 1;
    st::liquidph.points.assign(1, st::t_trap_point{});
    // One dtstep above systemp (500 + 1 = 501), with the whole amount still liquid at the alloy's
    // composition.
    st::liquidph.points[0].t = 501.0;
    st::liquidph.points[0].x[0] = 0.3;
    st::liquidph.points[0].x[1] = 0.7;
    st::liquidph.points[0].amount = 1.0;
    st::strliqin(500.0);
    st::numocc = 1;
    st::numsolid = 1;
    st::idstph[0] = 1;
    // Clears entries left by an earlier object before the single solid is filled in.
    st::solids = {};
    st::solids[0].phase = fcc_;
    st::solids[0].compset = 1;
    st::solids[0].npoint = 1;
    st::solids[0].points.assign(1, st::t_trap_point{});
    st::solids[0].points[0].t = 500.0;
    st::solids[0].points[0].x[0] = value("X(FCC_A1,SN)");
    st::solids[0].points[0].x[1] = value("X(FCC_A1,PB)");
    st::solids[0].points[0].amount = value("NP(FCC_A1)");
    st::composition = {0.3, 0.7};
    st::comp_tmp = st::composition;
    st::systemp = 500.0;
    st::solidamt = 0.0;
    st::frac_gm = 1.0;
    st::dtstep = 1.0;
    // Taken once both stores are complete, strliqin included; regular_trapped_step starts from
    // these.
    liquid_store_ = st::liquidph;
    solid_store_ = st::solids[0];
    return !st::fatal_solute_trap_error;
  }
  // Needs trapped_step_state first. Stores, composition and valp are put back before each call,
  // but the workspace copies iwse, iwsg and iwsw are not. The fatal flag is cleared after it is
  // read, so a failure counts for one iteration only.
  bool regular_trapped_step() {
    st::liquidph = liquid_store_;
    st::solids[0] = solid_store_;
    st::composition = {0.3, 0.7};
    st::valp = 1.0;
    st::calcstp3(false);
    const bool good = !st::fatal_solute_trap_error;
    st::fatal_solute_trap_error = false;
    vn::reserr();
    return good;
  }
  double liquid_fraction() const { return st::valp; }

 private:
  // Does not check for errors; a pending one is left for the caller to test.
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    vn::qequic(line, pos, z_, s_, w_, static_cast<i64>(line.size()));
  }
  double value(const std::string& q) {
    double v = 0.0;
    vn::qgval(q, v, z_, w_);
    return v;
  }
  i64 phase_index(const std::string& name) {
    i64 index = 0;
    vn::gzpha(name, index, w_);
    return index;
  }

  std::string folder_;
  std::vector<i64> rez_ = std::vector<i64>(static_cast<std::size_t>(st::kRezWords), 0);
  std::vector<i64> rova3_ = std::vector<i64>(static_cast<std::size_t>(st::kRova3Words), 0);
  std::vector<i64> scratch_ = std::vector<i64>(static_cast<std::size_t>(st::kScratchWords), 0);
  std::vector<i64> small_ = std::vector<i64>(100, 0);
  std::vector<i64> small2_ = std::vector<i64>(100, 0);
  std::vector<i64> small3_ = std::vector<i64>(100, 0);
  // Members are initialised in the order of declaration, so these views must follow the vectors
  // they point into, and those vectors must not be resized.
  Ws w_{rez_.data()};
  Ws z_{rova3_.data()};
  Ws s_{scratch_.data()};
  i64 liquid_ = 0;
  i64 fcc_ = 0;
  i64 iprim_ = -1;
  i64 csprim_ = 1;
  std::vector<double> amounts_ = std::vector<double>(2, 0.0);
  st::t_trap_store liquid_store_;
  st::t_trap_store solid_store_;
  bool ok_ = false;
  std::string error_;
};

// The library may call this function several times while it settles the iteration count, each time
// with a new, untimed set-up. Failures are counted without ending the run, and the counter is
// their total, not a rate.
void ordinary_step_equilibrium(benchmark::State& state) {
  PbSn system;
  if (!system.ok()) {
    state.SkipWithError(("set-up failed: " + system.error()).c_str());
    return;
  }
  i64 failures = 0;
  bool half = false;
  for (auto _ : state) {
    // The first iteration comes from 543 K, the later ones from half a kelvin away.
    if (!system.equilibrium(half ? 500.5 : 500.0)) ++failures;
    half = !half;
  }
  state.counters["failures"] = static_cast<double>(failures);
}

void bridge_step(benchmark::State& state) {
  PbSn system;
  if (!system.ok() || !system.start_run() || !system.equilibrium(499.0)) {
    state.SkipWithError("set-up failed");
    return;
  }
  // Read before any step at 499 K, so the repeated steps all get the fraction left by the step at
  // 500 K.
  const double fliq = system.liquid_fraction();
  // The first step at 499 K runs untimed with newset false; the loop then repeats that temperature
  // with newset true.
  if (!system.step(499.0, fliq, false)) {
    state.SkipWithError("first step at 499 K failed");
    return;
  }
  i64 failures = 0;
  for (auto _ : state) {
    if (!system.step(499.0, fliq, true)) ++failures;
  }
  state.counters["failures"] = static_cast<double>(failures);
}

void regular_trapped_step(benchmark::State& state) {
  PbSn system;
  // The 500 K equilibrium and the workspace copies are made here, outside the timing; the loop
  // times the resetting of the stores along with calcstp3.
  if (!system.ok() || !system.trapped_step_state()) {
    state.SkipWithError("set-up failed");
    return;
  }
  i64 failures = 0;
  for (auto _ : state) {
    if (!system.regular_trapped_step()) ++failures;
  }
  state.counters["failures"] = static_cast<double>(failures);
}

BENCHMARK(ordinary_step_equilibrium)->Unit(benchmark::kMillisecond);
BENCHMARK(bridge_step)->Unit(benchmark::kMillisecond);
BENCHMARK(regular_trapped_step)->Unit(benchmark::kMillisecond);

}  // namespace
