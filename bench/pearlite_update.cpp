// One warm update of a pearlite region (panda): Fe-C with GAMMA and ALPHA
// (FE)1(C,VA)1 and BETA (FE)3(C)1 at 950 K, a GAMMA region of 5 points left
// of a pearlite region set up through the set-up dialogue, every command
// line run by ROVA-3. The interface and far-field equilibria and the start
// values come from an update made before timing, as in a run, where every
// step starts from the step before. The goal is 50 ms an update.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/pearlite/pearlite_data.hpp"
#include "diffusion/pearlite/pearlite_records.hpp"
#include "diffusion/pearlite/pearlite_setup.hpp"
#include "diffusion/pearlite/pearlite_update.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "public_system.hpp"
#include "diffusion/fe_c_pearlite_tdb.hpp"

namespace {

using vn::i64;
using vn::Ws;

using vn::testing::kFeC;

// Builds by hand, in integer workspaces, the records of one cell with a GAMMA region and a
// pearlite region, and times panda on them. The constructor reads the Fe-C system into w and z,
// takes each record from iw, links the records by integer offset and then makes one untimed
// update. The benchmark repeats that update through update(), so each call goes on from what the
// call before left in the workspaces. ok turns true at the constructor's last statement alone;
// each early return leaves it false, and the benchmark tests it before the timed loop.
class PearliteCell {
 public:
  PearliteCell() {
    if (!read()) return;
    vn::deldpst();
    vn::reset_pearlite_blocks();
    // The size passed is one less than the vector's length, 200,000 for 200,001 words, so an index
    // equal to that size still lies inside the vector.
    vn::winit(static_cast<i64>(iw_.size()) - 1, vn::dws::kHeaderWords, iw);
    vn::dtake(main, vn::mainrec::kWords, iw);
    iw[vn::dws::kMainRecord] = main;
    const double tp[2] = {950.0, 1e5};
    vn::native_puttp(tp, w);
    const i64 lts = take(vn::tsrec::kWords);
    iw[vn::dws::kFirstTimeStep] = lts;
    iw[main + vn::mainrec::kCurrentTimeStep] = lts;
    const i64 cell = take(vn::cellrec::kWords);
    iw[lts + vn::tsrec::kFirstCell] = cell;
    iw[cell + vn::cellrec::kNumber] = 1;
    gamma_link = take(vn::linkrec::kWords);
    pearlite_link = take(vn::linkrec::kWords);
    // Closes the chain gamma_link, pearlite_link, last. The two regions hang on the first two
    // links; last gets no region here.
    const i64 last = take(vn::linkrec::kWords);
    iw[cell + vn::cellrec::kFirstLink] = gamma_link;
    iw[gamma_link + vn::linkrec::kNext] = pearlite_link;
    iw[pearlite_link + vn::linkrec::kNext] = last;
    iw[gamma_link + vn::linkrec::kRegion] = gamma_region();
    const i64 d = take(vn::regrec::kWords);
    iw[pearlite_link + vn::linkrec::kRegion] = d;

    std::string line = vn::fixed_width(
        "ALPHA BETA GAMMA 0 0.7; * N 0 0.8; * N 0 0.9; * N 2 FE VOLUME 1E-5 1.2E5 Y 1E-5 Y", 400);
    i64 pos = 0, lpe = 0;
    vn::peaini(line, pos, lpe, pearlite_link, 0, w, iw);
    // Both conditions are needed to go on: no pending error and a positive lpe. Otherwise the
    // pearlite region stays half built and ok stays false.
    if (vn::error_pending() || lpe <= 0) return;
    iw[d + vn::regrec::kPoints] = 3;
    // Coordinates sit at grid + 1 to grid + 3, hence four words for three points: 0, 1e-7 and
    // 2e-7.
    const i64 grid = take(4);
    for (i64 p = 1; p <= 3; ++p) vn::storr(grid + p, iw, 1e-7 * static_cast<double>(p - 1));
    iw[d + vn::regrec::kGrid] = grid;
    const i64 pa = take(vn::phrec::kWords), pb = take(vn::phrec::kWords);
    const char* names[2] = {"ALPHA", "BETA"};
    const i64 laps[2] = {pa, pb};
    for (int k = 0; k < 2; ++k) {
      i64 iph = 0;
      vn::gzpha(names[k], iph, w);
      iw[laps[k] + vn::phrec::kPhase] = iph;
      iw[laps[k] + vn::phrec::kSet] = 1;
      iw[laps[k] + vn::phrec::kType] = vn::phrec::kLamellar;
    }
    // Chains ALPHA before BETA. The grid, the phase indices and this chain are all in place before
    // pclsrr is given the region.
    iw[d + vn::regrec::kFirstPhase] = pa;
    iw[pa + vn::phrec::kNext] = pb;
    vn::pclsrr(d, iw, w);
    if (vn::error_pending()) return;
    update();  // the equilibria and the start values of the step before
    ok = !vn::error_pending();
  }
  // w, z and iw point into this object's own vectors. A member-wise copy would get new vectors but
  // views that still point into the old object.
  PearliteCell(const PearliteCell&) = delete;
  PearliteCell& operator=(const PearliteCell&) = delete;

  void update() { vn::panda(0.01, pearlite_link, gamma_link, 1, z, w, iw); }
  // Reads the count from the region record through the link, so it reports the value as it stands
  // after the updates.
  i64 points() const { return iw[iw[pearlite_link + vn::linkrec::kRegion] + vn::regrec::kPoints]; }

  std::vector<i64> rez_ = std::vector<i64>(3'000'000, 0);
  std::vector<i64> rova3_ = std::vector<i64>(400'000, 0);
  std::vector<i64> iw_ = std::vector<i64>(200'001, 0);
  // The three views must be declared after the vectors: members are initialised in declaration
  // order, and data() needs a vector that is already constructed.
  Ws w{rez_.data()};
  Ws z{rova3_.data()};
  Ws iw{iw_.data()};
  i64 main = 0, gamma_link = 0, pearlite_link = 0;
  bool ok = false;

 private:
  bool read() {
    return vn_bench::load_system_text(kFeC, "FE C VA", static_cast<i64>(rez_.size()), w,
                                      static_cast<i64>(rova3_.size()), z);
  }
  i64 take(i64 n) {
    i64 l = 0;
    vn::dtake(l, n, iw);
    return l;
  }
  // GAMMA of 5 points with y(C) = 0.035, its element and constituent
  // records.
  i64 gamma_region() {
    const i64 n = 5;
    const i64 d = take(vn::regrec::kWords);
    iw[d + vn::regrec::kPoints] = n;
    const i64 grid = take(n + 1);
    for (i64 p = 1; p <= n; ++p) vn::storr(grid + p, iw, 1e-6 * static_cast<double>(p - 1));
    iw[d + vn::regrec::kGrid] = grid;
    const i64 lap = take(vn::phrec::kWords);
    i64 iph = 0;
    vn::gzpha("GAMMA", iph, w);
    iw[lap + vn::phrec::kPhase] = iph;
    iw[lap + vn::phrec::kSet] = 1;
    iw[lap + vn::phrec::kType] = vn::phrec::kMatrix;
    iw[d + vn::regrec::kFirstPhase] = lap;
    i64 fe = 0;
    vn::gsela("FE", fe, w);
    vn::dcrlci(lap, fe, iw, w);
    // For n = 5 this is 17 words: 15 for three constituents at five points and two more, one of
    // which holds the number of values per point.
    const i64 a = take(3 * n + 2);
    iw[a + vn::yfarr::kPerPoint] = 3;
    iw[lap + vn::phrec::kSiteFractions] = a;
    const char* species[3] = {"FE", "C", "VA"};
    // Fractions sum to one on each sublattice: FE alone on the first, C and VA with 0.035 + 0.965
    // on the second.
    const double y[3] = {1.0, 0.035, 0.965};
    // link points to the word that must receive the next record's offset: first the head in the
    // phase record, then word 1 of each new record. The pointer stays valid because iw_ is never
    // resized.
    i64* link = &iw[lap + vn::phrec::kSites];
    for (i64 k = 0; k < 3; ++k) {
      const i64 c = take(vn::siterec::kWords);
      i64 sp = 0;
      vn::gsspa(species[k], sp, w);
      iw[c + vn::siterec::kSpecies] = sp;
      iw[c + vn::siterec::kSublattice] = k == 0 ? 1 : 2;
      iw[c + vn::siterec::kRunning] = k + 1;
      // Values are grouped by constituent, not by point: with n = 5, C (k = 1) starts five words
      // after FE, and VA ten words after it.
      iw[c + vn::siterec::kValueIndex] = a + vn::yfarr::kFirstValue + n * k;
      vn::storr(c + vn::siterec::kRatio, iw, 1.0);
      for (i64 p = 0; p < n; ++p) vn::storr(a + vn::yfarr::kFirstValue + n * k + p, iw, y[k]);
      *link = c;
      link = &iw[c + 1];
    }
    return d;
  }
};

void BM_panda_warm_update(benchmark::State& state) {
  // Built on the first call and kept, so later calls of this function skip the set-up and continue
  // from the cell's present state.
  static PearliteCell cell;
  if (!cell.ok) {
    const std::string why = "the pearlite cell could not be set up: " + std::to_string(vn::fel1.code) + " " +
                            std::string(vn::trim_blanks(vn::fel2.message));
    state.SkipWithError(why.c_str());
    return;
  }
  bool good = true;
  for (auto _ : state) {
    cell.update();
    // Once false, good stays false. The loop still runs to its end, and the failure is reported
    // after it.
    good = good && !vn::error_pending();
  }
  state.counters["points"] = static_cast<double>(cell.points());
  if (!good) {
    const std::string why = "the update failed: " + std::to_string(vn::fel1.code) + " " +
                            std::string(vn::trim_blanks(vn::fel2.name)) + " " +
                            std::string(vn::trim_blanks(vn::fel2.message));
    state.SkipWithError(why.c_str());
  }
}
BENCHMARK(BM_panda_warm_update)->Unit(benchmark::kMillisecond);

}  // namespace
