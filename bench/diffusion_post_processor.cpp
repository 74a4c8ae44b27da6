// One command line of the diffusion post-processor on a store file of 100
// entries, as a host hands them in one after another: the start of the
// console (the region-name table built from the store file's last
// workspace, the post workspace kept) and LIST_PLOT_SETTINGS. The live
// diffusion workspace has the engine's full size. The goal is 2 ms a line.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "diffusion/diffusion.hpp"
#include "diffusion/post/post.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kEntryWords = 6000;
constexpr i64 kUnit = 96;
constexpr i64 kNullUnit = 3499;

// A workspace with one time step at `time`, one cell of two regions and
// the region-name list, in `n` words.
std::vector<i64> workspace(i64 n, double time) {
  std::vector<i64> words(static_cast<std::size_t>(n), 0);
  const Ws w(words.data());
  vn::winit(n, vn::dws::kHeaderWords, w);
  w[vn::dws::kVersion] = vn::dws::kVersionValue;
  i64 main = 0, ts = 0, cell = 0;
  vn::dtake(main, vn::mainrec::kWords, w);
  w[vn::dws::kMainRecord] = main;
  vn::dtake(ts, vn::tsrec::kWords, w);
  vn::storr(ts + vn::tsrec::kTime, w, time);
  w[vn::dws::kFirstTimeStep] = ts;
  w[main + vn::mainrec::kCurrentTimeStep] = ts;
  vn::dtake(cell, vn::cellrec::kWords, w);
  w[cell + vn::cellrec::kNumber] = 1;
  w[ts + vn::tsrec::kFirstCell] = cell;
  i64* link = &w[cell + vn::cellrec::kFirstLink];
  i64* name_link = &w[vn::dws::kRegionNames];
  for (const char* name : {"ALPHA", "BETA"}) {
    i64 region = 0, def = 0, entry = 0;
    vn::dtake(region, vn::linkrec::kWords, w);
    vn::dtake(def, vn::regrec::kWords, w);
    vn::storc(24, w.at(def + vn::regrec::kName), name);
    w[region + vn::linkrec::kRegion] = def;
    *link = region;
    link = &w[region + 1];
    vn::dtake(entry, 40, w);
    w[entry + vn::regionname::kCell] = 1;
    vn::storc(24, w.at(entry + vn::regionname::kName), name);
    *name_link = entry;
    name_link = &w[entry + 1];
  }
  i64 closing = 0;
  vn::dtake(closing, vn::linkrec::kWords, w);
  *link = closing;
  return words;
}

class StoreFile {
 public:
  StoreFile() {
    char pattern[] = "/tmp/vn-bench-dpost-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    const std::string file = dir_ + "/store.VOK";
    vn::fsinit(kUnit, file, vn::kStoreFileType);
    vn::fsopen(kUnit, file, vn::kStoreFileType);
    for (int k = 0; k < 100; ++k) {
      std::vector<i64> entry = workspace(kEntryWords, k);
      vn::fsaddw(kUnit, 3, Ws(entry.data()));
    }
    vn::unit_close(kUnit);
    vn::vokfil.unit = kUnit;
    vn::vokfil.store_file = vn::fixed_width(file, 256);
    ok_ = !vn::error_pending();
  }
  ~StoreFile() {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  bool ok() const { return ok_; }

 private:
  std::string dir_;
  bool ok_ = false;
};

void BM_PostProcessorLine(benchmark::State& state) {
  vn::reserr();
  StoreFile store;
  if (!store.ok()) {
    state.SkipWithError("store file not written");
    return;
  }
  std::FILE* null = std::fopen("/dev/null", "w");
  vn::unit_attach(kNullUnit, null, false);
  const i64 saved = vn::output_unit();
  vn::set_output_unit(kNullUnit);
  std::vector<i64> live = workspace(vn::dws::kWords, 0.0);
  std::vector<i64> diri(40'000, 0), other(4'000, 0);
  const auto run = [&] {
    std::string line = vn::fixed_width("LIST_PLOT_SETTINGS", 256);
    i64 next = 0;
    vn::cvokps(line, Ws(other.data()), Ws(diri.data()), Ws(other.data()), Ws(live.data()),
               Ws(other.data()), Ws(), 0, Ws(), Ws(), next);
  };
  run();  // lays out the post workspace
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(vn::regtbl.count);
  }
  if (vn::regtbl.count != 2) state.SkipWithError("region-name table not built");
  vn::set_output_unit(saved);
  vn::unit_close(kNullUnit);
  std::fclose(null);
}
BENCHMARK(BM_PostProcessorLine)->Unit(benchmark::kMillisecond);

}  // namespace
