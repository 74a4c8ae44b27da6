// A whole precipitation run set up through the host setters and run by the
// simulation entry: coarsening of an LSW distribution of mean radius 2e-8 m
// (volume fraction 1e-3) in an ideal binary A-B matrix at 773 K, through
// rbar^3 times ten, about 750 steps of the isothermal driver with some 56
// size classes. The goal is 10 s for the run; the counters give the steps
// and the cost of one step. The run is timed once started by the
// simulation entry and once as a host starts it (ftssim). A TTT grid of
// five temperatures on the same set-up closes the file.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "api/vn_cf.h"
#include "api/vn_ft.h"
#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

constexpr double kR = 8.31451;
constexpr double kT = 773.0;
constexpr double kGBeta = -29600.0;
constexpr double kD = 1e-16;
constexpr double kVm = 7e-6;
constexpr double kSigma = 0.2;
constexpr double kRbar0 = 2e-8;
constexpr double kFraction = 1e-3;

std::int64_t len(const std::string& s) { return static_cast<std::int64_t>(s.size()); }

double lsw(double u) {
  if (u <= 0.0 || u >= 1.5) return 0.0;
  return 4.0 / 9.0 * u * u * std::pow(3.0 / (3.0 + u), 7.0 / 3.0) * std::pow(1.5 / (1.5 - u), 11.0 / 3.0) *
         std::exp(-u / (1.5 - u));
}

// The engine started once on a private folder holding the database.
bool start_engine() {
  static bool started = false;
  if (started) return true;
  char pattern[] = "/tmp/vn_bench_lsw_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  const std::string folder = pattern;
  const std::string data = folder + "/data";
  const std::string run = folder + "/run";
  if (::mkdir(data.c_str(), 0700) != 0 || ::mkdir(run.c_str(), 0700) != 0) return false;
  const std::string tdb = folder + "/abprec.tdb";
  std::ofstream(tdb) << " TYPE_DEFINITION % SEQ * !\n"
                        " ELEMENT VA VACUUM 0 0 0 !\n"
                        " ELEMENT A FCC_A1 10 0 0 !\n"
                        " ELEMENT B FCC_A1 20 0 0 !\n"
                        " PHASE FCC_A1 % 1 1 !\n"
                        " CONSTITUENT FCC_A1 :A,B : !\n"
                        " PARAMETER G(FCC_A1,A;0) 298.15 0; 6000 N !\n"
                        " PARAMETER G(FCC_A1,B;0) 298.15 0; 6000 N !\n"
                        " PARAMETER MQ(FCC_A1&A,*;0) 298.15 8.31451*T*LN(1E-16); 6000 N !\n"
                        " PARAMETER MQ(FCC_A1&B,*;0) 298.15 8.31451*T*LN(1E-16); 6000 N !\n"
                        " PHASE BETA % 1 1 !\n"
                        " CONSTITUENT BETA :B : !\n"
                        " PARAMETER G(BETA,B;0) 298.15 -29600; 6000 N !\n"
                        " ENDOFFILE !\n";
  std::ofstream(data + "/vn_initd.tdb") << "ABPREC " + tdb + " A-B !\n";
  std::int64_t logging = vn::kFalse;
  if (::cfvni3(folder.data(), folder.data(), &logging, len(folder), len(folder)) != 0) return false;
  if (::chdir(run.c_str()) != 0) return false;
  started = true;
  return true;
}

// The set-up of the run; false when a setter refuses.
bool set_up(double end) {
  const double xe = std::exp(kGBeta / (kR * kT));
  const double l = 2.0 * kSigma * kVm / (kR * kT);
  const double xm = xe * std::exp(l / kRbar0);
  const double x0 = xm + kFraction * (1.0 - xm);
  const std::string db = "ABPREC", elements = "A B", beta = "BETA", fcc = "FCC_A1", a = "A";
  std::int64_t two = 2, one = 1, bulk = 0, off = 0, classes[] = {1};
  double x[] = {1.0 - x0, x0};
  double vm = kVm, sigma = kSigma, fraction = kFraction;
  bool ok = ::ftinit() == 0 && ::ftspd(db.data(), elements.data(), &two, len(db), len(elements)) == 0 &&
            ::ftsuda(&one, classes, &two) == 0 && ::ftsdef() == 0 &&
            ::ftsele(elements.data(), &two, len(elements)) == 0 && ::ftspre(&one, beta.data(), len(beta)) == 0 &&
            ::ftsmat(fcc.data(), len(fcc)) == 0 && ::ftscom(elements.data(), x, &two, len(elements)) == 0 &&
            ::ftsdpc(a.data(), len(a)) == 0 && ::ftsmvol(&vm) == 0 &&
            ::ftspvol(&vm, beta.data(), &bulk, len(beta)) == 0 &&
            ::ftsfse(&sigma, beta.data(), &bulk, len(beta)) == 0 &&
            ::ftsnuc(&off, beta.data(), &bulk, len(beta)) == 0;
  std::vector<double> radii, values;
  constexpr int n = 30;
  for (int i = 0; i <= n; ++i) radii.push_back(kRbar0 * (0.05 + 1.44 * i / n));
  for (int i = 0; i < n; ++i) values.push_back(lsw(0.5 * (radii[i] + radii[i + 1]) / kRbar0));
  std::int64_t points = n + 1;
  std::int64_t merge_key = 7, split_key = 8;
  double merge = 40.0, split = 20.0;
  ok = ok && ::ftsipsd(&points, radii.data(), values.data(), beta.data(), &bulk, len(beta)) == 0 &&
       ::ftsifra(&fraction, beta.data(), &bulk, len(beta)) == 0 && ::ftsnup(&merge_key, &merge) == 0 &&
       ::ftsnup(&split_key, &split) == 0;
  const vn::Ws w = vn::tkapid.workspace();
  vn::stempk(w[vn::kRootWord], kT, w);
  vn::sftime(w[vn::kRootWord], end, w);
  return ok && vn::fel1.code == 0;
}

void BM_LswCoarseningRun(benchmark::State& state) {
  if (!start_engine()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  const double xe = std::exp(kGBeta / (kR * kT));
  const double k = 8.0 / 9.0 * kD * kSigma * kVm * xe / ((1.0 - xe) * kR * kT);
  // rbar^3 from rbar0^3 to ten times it.
  const double end = 9.0 * std::pow(kRbar0, 3) / k;
  i64 steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool ok = set_up(end);
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("a setter refused the set-up");
      return;
    }
    const vn::Ws w = vn::tkapid.workspace();
    i64 root = 0;
    i64 status = 0;
    vn::tksim2(0, root, status, vn::p3pwrk(), vn::Ws(vn::p3pwrk().at(vn::kRezFirstWord)), w, vn::vokstp());
    steps = vn::condition_of(root, w)[vn::pcond::kAcceptedSteps];
    if (status != 1 || vn::fel1.code != 0) {
      state.SkipWithError("the run did not go through");
      return;
    }
  }
  state.counters["steps"] = static_cast<double>(steps);
  // Seconds of one step: the run's time over its steps.
  state.counters["s_per_step"] = benchmark::Counter(static_cast<double>(steps) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LswCoarseningRun)->Unit(benchmark::kSecond)->Iterations(1);

// The same run as a host starts it: temperature and end time set through
// the host routines and the run through ftssim.
void BM_LswCoarseningRunThroughHost(benchmark::State& state) {
  if (!start_engine()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  const double xe = std::exp(kGBeta / (kR * kT));
  const double k = 8.0 / 9.0 * kD * kSigma * kVm * xe / ((1.0 - xe) * kR * kT);
  double end = 9.0 * std::pow(kRbar0, 3) / k;
  double temperature = kT;
  i64 steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool ok = set_up(end) && ::ftstem(&temperature) == 0 && ::ftseti(&end) == 0;
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("a setter refused the set-up");
      return;
    }
    if (::ftssim() != 0 || vn::fel1.code != 0) {
      state.SkipWithError("the run did not go through");
      return;
    }
    const vn::Ws w = vn::tkapid.workspace();
    steps = vn::condition_of(w[vn::kRootWord], w)[vn::pcond::kAcceptedSteps];
  }
  state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_LswCoarseningRunThroughHost)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

namespace {

// A TTT grid of five temperatures (673 K to 873 K in steps of 50 K, run
// 773, 823, 873, 723, 673) on the same set-up with nucleation switched on
// in a matrix of 3 % B (supersaturated at every temperature of the grid),
// each temperature an isothermal run over a tenth of the coarsening time
// above in a result file of its own, the points of the class kept in the
// TTT file. The goal
// is 10 s for the grid; the counters give the temperatures finished and
// the records made at the last one.
void BM_TttGridOfFiveTemperatures(benchmark::State& state) {
  if (!start_engine()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  const double xe = std::exp(kGBeta / (kR * kT));
  const double k = 8.0 / 9.0 * kD * kSigma * kVm * xe / ((1.0 - xe) * kR * kT);
  const double end = 0.9 * std::pow(kRbar0, 3) / k;
  i64 finished = 0;
  i64 records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bool ok = set_up(end);
    const std::string elements = "A B", beta = "BETA";
    std::int64_t two = 2, on = 1, bulk = 0;
    double x[] = {0.97, 0.03};
    ok = ok && ::ftscom(elements.data(), x, &two, len(elements)) == 0 &&
         ::ftsnuc(&on, beta.data(), &bulk, len(beta)) == 0;
    const vn::Ws w = vn::tkapid.workspace();
    const i64 root0 = w[vn::kRootWord];
    double lo = 673.0, hi = 873.0, step = 50.0, target = 0.5;
    vn::settttgu(root0, lo, hi, step, target, 1, w);
    ok = ok && vn::fel1.code == 0;
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("a setter refused the set-up");
      return;
    }
    i64 root = 0;
    i64 status = 0;
    vn::tksim2(0, root, status, vn::p3pwrk(), vn::Ws(vn::p3pwrk().at(vn::kRezFirstWord)), w, vn::vokstp());
    finished = vn::condition_of(root, w)[vn::pcond::kFinishedCount];
    records = vn::condition_of(root, w)[vn::pcond::kAcceptedSteps];
    if (status != 1 || vn::fel1.code != 0) {
      state.SkipWithError("the grid did not go through");
      return;
    }
  }
  state.counters["temperatures"] = static_cast<double>(finished);
  state.counters["records_at_last"] = static_cast<double>(records);
}
BENCHMARK(BM_TttGridOfFiveTemperatures)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
