// The curve builder of the diffusion post-processor over a store file of
// 100 time steps of one planar region of 101 points (an ideal binary
// (A,B)1 after a classic run, its two kept steps stored 50 times with the
// times moved on): three TIME profiles of X(ALPHA,B) against the global
// distance, and one history of X(ALPHA,B) at the global distance 50 um;
// and PLOT_DIAGRAM of the three profiles to a PostScript file, collecting
// the curves each time and with the curves kept.
// Goals: 50 ms for the profiles, 100 ms for the history; 100 ms for the
// page with its collection, 10 ms with the curves kept.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "api/host_conventions.hpp"
#include "api/host_diffusion_setup.hpp"
#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/post/diagram_axis.hpp"
#include "diffusion/post/diagram_page.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/post.hpp"
#include "post/diffusion_outside_services.hpp"
#include "post/post_records.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/save_files.hpp"

#include "classic_run_session.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kPoints = 101;
constexpr double kWidth = 100e-6;
constexpr double kEndTime = 100.0;
constexpr i64 kEntries = 50;
constexpr i64 kUnit = 97;

constexpr const char* kTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

class Store : public vn::bench::ClassicRunSession {
 public:
  Store() : ClassicRunSession("vn_bench_curves", kTdb, "A B") {
    if (!started()) return;
    std::vector<double> x, ub;
    for (i64 p = 1; p <= kPoints; ++p) {
      x.push_back(kWidth * static_cast<double>(p - 1) / static_cast<double>(kPoints - 1));
      ub.push_back(2 * p <= kPoints ? 0.1 : 0.3);
    }
    build_cell({{"ALPHA", x, ub}}, 1000.0);
    vn::cfdsst(kEndTime, 1, kEndTime / 10.0, 1e-6, kEndTime / 10.0);
    settle();
    keep();
    if (!simulate()) return;
    write();
  }
  ~Store() {
    if (!file_.empty()) std::filesystem::remove(file_);
  }
  bool ready() const { return ready_; }

 private:
  // The live workspace's steps stored entry after entry, their times
  // moved on by the run's end time each entry.
  void write() {
    const Ws iw = vn::host::diffusion();
    file_ = (std::filesystem::temp_directory_path() / ("vn_bench_curves_" + std::to_string(::getpid()) + ".VOK")).string();
    vn::fsinit(kUnit, file_, vn::kStoreFileType);
    vn::fsopen(kUnit, file_, vn::kStoreFileType);
    std::vector<i64> steps;
    for (i64 t = iw[vn::dws::kFirstTimeStep]; t > 0; t = iw[t + 1]) steps.push_back(t);
    std::vector<double> times;
    for (i64 t : steps) times.push_back(vn::loadr(t + vn::tsrec::kTime, iw));
    for (i64 e = 0; e < kEntries; ++e) {
      for (std::size_t k = 0; k < steps.size(); ++k)
        vn::storr(steps[k] + vn::tsrec::kTime, iw, times[k] + static_cast<double>(e) * kEndTime);
      vn::fsaddw(kUnit, 3, iw);
    }
    vn::unit_close(kUnit);
    vn::vokfil.unit = kUnit;
    vn::vokfil.store_file = vn::fixed_width(file_, 256);
    vn::pstcel.cell = 1;
    vn::regtbl = {};
    vn::regtbl.cell = 1;
    vn::add_region_name("ALPHA", 1);
    ready_ = !vn::error_pending();
  }
  std::string file_;
  bool ready_ = false;
};

Store& store() {
  static Store s;
  return s;
}

struct Post {
  std::vector<i64> diri = std::vector<i64>(40'000, 0);
  Ws w() { return Ws(diri.data()); }
  Post() {
    std::string line = vn::fixed_width("TIMESTEP", 256);
    i64 next = 0;
    std::vector<i64> scratch(1000, 0);
    vn::cvokps(line, Ws(scratch.data()), w(), vn::host::rova3(), vn::host::diffusion(), vn::host::rez(),
               Ws(), 0, Ws(), Ws(), next);
    vn::reserr();
    vn::pstcel.cell = 1;
    axis(vn::psth::kXAxis, "GD");
    axis(vn::psth::kYAxis, "X(ALPHA,B)");
  }
  void axis(i64 header, const std::string& text) {
    std::array<i64, vn::stvdesc::kWords + 1> desc{};
    i64 code = 0;
    vn::pstprs(text, code, desc.data(), w(), vn::host::rez(), vn::host::rova3());
    const i64 a = diri[static_cast<std::size_t>(header - 1)];
    w()[a + vn::paw::kVariableCode] = code;
    for (i64 k = 1; k <= vn::stvdesc::kWords; ++k)
      w()[a + vn::dpaxis::kDescriptor + k] = desc[static_cast<std::size_t>(k)];
    w()[a + vn::paw::kInUse] = 1;
  }
  void condition(i64 kind, const std::vector<double>& values, i64 independent) {
    const i64 c = w()[vn::psth::kCurveLabels];
    w()[c + vn::pcond::kKind] = kind;
    w()[c + vn::pcond::kCount] = static_cast<i64>(values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
      vn::storr(c + vn::pcond::kFirstValue + static_cast<i64>(k), w(), values[k]);
    w()[c + vn::pcond::kIndependent] = independent;
  }
  bool collect() {
    i64 mode = 1, unit = vn::output_unit(), valid = 0;
    vn::pstlcp(w(), vn::host::diffusion(), vn::host::rez(), vn::host::rova3(), vn::host::scratch(), mode,
               unit, valid);
    return !vn::error_pending() && valid == 1;
  }
};

void run(benchmark::State& state, i64 kind, const std::vector<double>& values, i64 independent) {
  if (!store().ready()) {
    state.SkipWithError("store file not written");
    return;
  }
  Post post;
  post.condition(kind, values, independent);
  for (auto _ : state) {
    if (!post.collect()) {
      state.SkipWithError(vn::fel2.message.c_str());
      vn::reserr();
      return;
    }
  }
  state.counters["points"] = static_cast<double>(vn::pstv4.count);
}

void BM_ThreeTimeProfiles(benchmark::State& state) {
  // The kept steps are the last two of each run (90 and 100 s).
  run(state, 1, {0.95 * kEndTime, 20.95 * kEndTime, kEntries * kEndTime}, 2);
}
BENCHMARK(BM_ThreeTimeProfiles)->Unit(benchmark::kMillisecond);

void BM_GlobalDistanceHistory(benchmark::State& state) { run(state, 2, {50e-6}, 1); }
BENCHMARK(BM_GlobalDistanceHistory)->Unit(benchmark::kMillisecond);

// PLOT_DIAGRAM of the three profiles to a PostScript file: `kept` false
// collects the curves for every page, true draws the curves collected once.
void plot_pages(benchmark::State& state, bool kept) {
  if (!store().ready()) {
    state.SkipWithError("store file not written");
    return;
  }
  Post post;
  post.condition(1, {0.95 * kEndTime, 20.95 * kEndTime, kEntries * kEndTime}, 2);
  const i64 p = post.w()[vn::psth::kPlotRecord];
  post.w()[p + vn::plw::kDevice] = 5;
  const std::string file =
      (std::filesystem::temp_directory_path() / ("vn_bench_page_" + std::to_string(::getpid()) + ".ps")).string();
  i64 valid = 0;
  for (auto _ : state) {
    if (!kept) valid = 0;
    std::string line = vn::fixed_width(file, 256);
    i64 pos = 0;
    vn::vokppd(line, pos, post.w(), vn::host::diffusion(), vn::host::rez(), vn::host::rova3(),
               vn::host::scratch(), valid);
    if (vn::error_pending() || valid != 1) {
      state.SkipWithError("no page");
      vn::reserr();
      break;
    }
  }
  std::filesystem::remove(file);
}
void BM_PlotDiagramCollecting(benchmark::State& state) { plot_pages(state, false); }
BENCHMARK(BM_PlotDiagramCollecting)->Unit(benchmark::kMillisecond);
void BM_PlotDiagramCurvesKept(benchmark::State& state) { plot_pages(state, true); }
BENCHMARK(BM_PlotDiagramCurvesKept)->Unit(benchmark::kMillisecond);

}  // namespace
