// The DIRI diagram of a stored MAP: Cu-Ni of cuni_nims.tdb mapped once
// (X(NI) 0..1 step 0.0005, T 500..2000 step 10, about 2,000 stored points,
// the store file on), the diagram axes MOLE_FRACTION NI and T.
//   BM_PlotDiagramCurvesKept: PLOT_DIAGRAM to a PostScript file with the
//     curves already extracted (the second PLOT_DIAGRAM of a session).
//     Goal: well under 50 ms.
//   BM_ExtractCurves: the collecting walk alone (every stored equilibrium
//     loaded and its axis values evaluated), for comparison.
//   BM_ExportCurveData: the curve data of the diagram export for a host
//     (posttv2 mode 1: the in-memory curves, their texts and labels built
//     from the store). Goal: of the order of the collecting walk, which
//     loads every stored equilibrium once; the export loads each twice.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/plot.hpp"
#include "post/diagram_export.hpp"
#include "post/post.hpp"
#include "rez/data/data.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "public_system.hpp"
#include "stepmap_system.hpp"

namespace {

using vn::i64;
using vn::Ws;

class MappedCuNi {
 public:
  MappedCuNi() {
    folder_ = std::filesystem::temp_directory_path() / ("vn_bench_diagram_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    if (!vn_bench::read_public_system("cuni_nims.tdb", "CU NI", vn::kRezWords, g_, vn::kRova3Words, w_))
      return;
    vn_bench::suspend_electron(w_);
    vn_bench::set_axis(1, vn_bench::set_condition("X(NI)", 0.3, w_, g_), 0.3, 0.0, 1.0, 0.0005, w_);
    vn_bench::set_axis(2, vn_bench::set_condition("T", 1500.0, w_, g_), 1500.0, 500.0, 2000.0, 10.0, w_);
    vn_bench::set_condition("P", 101325.0, w_, g_);
    vn_bench::set_condition("N", 1.0, w_, g_);
    vn::copy_to_width(vn::sstfil.current, (folder_ / "map.ROVA3").string());
    vn::qsinit(vn::kSecondRecordWords, store_);
    vn::istfil.in_use = 1;
    std::array<i64, vn::kMapkodWords> mapkod{};
    vn::qormap(Ws(mapkod.data()), store_, w_, g_);
    why_ = vn_bench::take_error();
    if (!why_.empty()) return;
    // DIRI entered once with its automatic axes, then PostScript.
    post_[1] = 0;
    Ws(post_.data())[vn::psth::kSize] = vn::kPostWords;
    i64 module = 0;
    for (const char* command : {"SET_DIAGRAM_AXIS X MOLE_FRACTION NI", "SET_DIAGRAM_AXIS Y T"}) {
      vn::cpostp(command, post(), Ws(), w_, store_, g_, module, 1);
      vn::reserr();
    }
    const i64 p = post()[vn::psth::kPlotRecord];
    post()[p + vn::plw::kDevice] = 5;
    post()[p + vn::plw::kFont] = 9;
    vn::postps.text_mode = 1;
    ok_ = p > 0 && post()[post()[vn::psth::kXAxis] + vn::paw::kVariableCode] != 0;
    if (!ok_) why_ = "DIRI set no axes";
  }
  ~MappedCuNi() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }
  Ws post() { return Ws(post_.data()); }

  void extract() {
    vn::ExtractionCall call;
    vn::lp3tva(w_, g_, store_, post(), vn::kCurvePoints, vn::xyzcmn.x, vn::xyzcmn.y, vn::xyzcmn.z, call);
  }
  void plot() {
    std::string line = vn::fixed_width((folder_ / "page.ps").string(), 256);
    i64 pos = 0;
    vn::lp3pd(line, pos, vn::itzzc.curves_ready, 1, w_, g_, store_, post(), vn::kCurvePoints, vn::xyzcmn.x,
              vn::xyzcmn.y, vn::xyzcmn.z);
  }
  // The curve data of the diagram export; the number of curves.
  i64 export_curves() {
    i64 mode = 1, curves = 0, labels = 0, primitives = 0, calc = 0, settings = 0;
    vn::posttv2(&mode, &curves, &labels, &primitives, &calc, &settings, "", w_.data(), g_.data(),
                store_.data(), post().data(), nullptr, 0);
    i64 n = 0;
    for (const auto* c = vn::rova3_post_t::root->first; c != nullptr; c = c->next) ++n;
    return n;
  }
  i64 blocks() { return post()[post()[vn::psth::kBlockTable] + vn::psth::kMostBlocks]; }
  i64 points() {
    i64 n = 0;
    const i64 table = post()[vn::psth::kBlockTable];
    for (i64 k = 1; k <= blocks(); ++k) n += std::abs(post()[table + k - 1]);
    return n;
  }

 private:
  std::filesystem::path folder_;
  std::vector<i64> rez_ = std::vector<i64>(vn::kRezWords, 0);
  std::vector<i64> zuvo_ = std::vector<i64>(vn::kRova3Words, 0);
  std::vector<i64> store_words_ = std::vector<i64>(vn::kSecondRecordWords, 0);
  std::vector<i64> post_ = std::vector<i64>(vn::kPostWords, 0);
  Ws g_{rez_.data()};
  Ws w_{zuvo_.data()};
  Ws store_{store_words_.data()};
  bool ok_ = false;
  std::string why_ = "the Cu-Ni system was not read";
};

MappedCuNi& mapped() {
  static MappedCuNi system;
  return system;
}

void BM_PlotDiagramCurvesKept(benchmark::State& state) {
  MappedCuNi& s = mapped();
  if (!s.ok()) {
    state.SkipWithError(s.why().c_str());
    return;
  }
  s.extract();
  vn::itzzc.curves_ready = 1;
  for (auto _ : state) {
    s.plot();
    if (vn::error_pending()) {
      state.SkipWithError(vn::fel2.message.c_str());
      return;
    }
  }
  state.counters["blocks"] = static_cast<double>(s.blocks());
  state.counters["points"] = static_cast<double>(s.points());
}
BENCHMARK(BM_PlotDiagramCurvesKept)->Unit(benchmark::kMillisecond);

void BM_ExtractCurves(benchmark::State& state) {
  MappedCuNi& s = mapped();
  if (!s.ok()) {
    state.SkipWithError(s.why().c_str());
    return;
  }
  for (auto _ : state) {
    s.extract();
    if (vn::error_pending()) {
      state.SkipWithError(vn::fel2.message.c_str());
      return;
    }
  }
  state.counters["blocks"] = static_cast<double>(s.blocks());
}
BENCHMARK(BM_ExtractCurves)->Unit(benchmark::kMillisecond);

void BM_ExportCurveData(benchmark::State& state) {
  MappedCuNi& s = mapped();
  if (!s.ok()) {
    state.SkipWithError(s.why().c_str());
    return;
  }
  i64 curves = 0;
  for (auto _ : state) {
    curves = s.export_curves();
    if (vn::error_pending()) {
      state.SkipWithError(vn::fel2.message.c_str());
      return;
    }
  }
  state.counters["curves"] = static_cast<double>(curves);
}
BENCHMARK(BM_ExportCurveData)->Unit(benchmark::kMillisecond);

}  // namespace
