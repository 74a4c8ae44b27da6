// A diffusion store file as a simulation leaves it, written by the test: a
// workspace save file of type 27 whose list 3 holds two diffusion
// workspaces, the first with time steps at 0, 2 and 4 s, the second with
// 8 and 10 s. Each step has one cell (or two, when asked) with the regions
// ALPHA (0 to 1, grid 0, 0.25, 0.5, 1) and BETA (1 to 3, grid 0, 1, 2) and
// the closing record at 3; the region-name list names ALPHA and BETA of
// cell 1. Output goes to a captured unit.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/post/post.hpp"
#include "post/diffusion_outside_services.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn::testing {

class StoredStepsTest : public ::testing::Test {
 protected:
  static constexpr i64 kOut = 3471;
  static constexpr i64 kWords = 6000;
  static constexpr i64 kUnit = 94;

  void SetUp() override {
    saved_io_ = sgteio;
    set_output_unit(kOut);
    set_error_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    char pattern[] = "/tmp/vn-dpost-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    saved_unit_ = vokfil.unit;
    vokfil.unit = kUnit;
    vokfil.store_file = fixed_width(dir_ + "/store.VOK", 256);
    pstcel.cell = 1;
    pstcel.cell_record = 0;
    regtbl = {};
    regtbl.cell = 1;
  }
  void TearDown() override {
    capture_.reset();
    sgteio = saved_io_;
    vokfil.unit = saved_unit_;
    vokfil.store_file = fixed_width("NONE", 256);
    std::filesystem::remove_all(dir_);
    reserr();
  }

  // A workspace holding time steps at `times`, each with `cells` cells.
  std::vector<i64> workspace(const std::vector<double>& times, i64 cells = 1) {
    std::vector<i64> words(static_cast<std::size_t>(kWords), 0);
    const Ws w(words.data());
    winit(kWords, dws::kHeaderWords, w);
    w[dws::kVersion] = dws::kVersionValue;
    i64 main = 0;
    dtake(main, mainrec::kWords, w);
    w[dws::kMainRecord] = main;
    i64 previous = 0;
    for (double t : times) {
      i64 ts = 0;
      dtake(ts, tsrec::kWords, w);
      storr(ts + tsrec::kTime, w, t);
      if (previous == 0) {
        w[dws::kFirstTimeStep] = ts;
      } else {
        w[previous + tsrec::kNext] = ts;
      }
      previous = ts;
      i64 last_cell = 0;
      for (i64 c = 1; c <= cells; ++c) {
        const i64 cell = make_cell(w, c);
        if (last_cell == 0) {
          w[ts + tsrec::kFirstCell] = cell;
        } else {
          w[last_cell + cellrec::kNext] = cell;
        }
        last_cell = cell;
      }
    }
    w[main + mainrec::kCurrentTimeStep] = w[dws::kFirstTimeStep];
    i64 before = 0;
    for (const char* name : {"ALPHA", "BETA"}) {
      i64 e = 0;
      dtake(e, 40, w);
      const RegionNameView entry(w, e);
      entry[regionname::kCell] = 1;
      entry.set_text(regionname::kName, name);
      if (before == 0) {
        w[dws::kRegionNames] = e;
      } else {
        w[before + regionname::kNext] = e;
      }
      before = e;
    }
    return words;
  }

  // The store file with the given entries in list 3.
  void store(const std::vector<std::vector<i64>>& entries) {
    const std::string file(trim_blanks(vokfil.store_file));
    fsinit(kUnit, file, kStoreFileType);
    fsopen(kUnit, file, kStoreFileType);
    for (const std::vector<i64>& e : entries) {
      std::vector<i64> copy = e;
      fsaddw(kUnit, 3, Ws(copy.data()));
    }
    unit_close(kUnit);
    ASSERT_FALSE(error_pending()) << fel2.message;
  }
  void standard_store() { store({workspace({0, 2, 4}), workspace({8, 10})}); }

  // The live workspace: the first entry's words.
  void live(const std::vector<double>& times, i64 cells = 1) { live_ = workspace(times, cells); }
  Ws iw() { return Ws(live_.data()); }
  i64 main() { return iw()[dws::kMainRecord]; }
  i64 step(i64 k) {
    i64 ts = iw()[dws::kFirstTimeStep];
    for (i64 j = 2; j <= k; ++j) ts = iw()[ts + 1];
    return ts;
  }
  double time_of(i64 ts) { return loadr(ts + tsrec::kTime, iw()); }
  std::string out() { return capture_->text(); }

  std::vector<i64> live_;
  std::string dir_;

 private:
  static i64 make_cell(Ws w, i64 number) {
    i64 cell = 0;
    dtake(cell, cellrec::kWords, w);
    w[cell + cellrec::kNumber] = number;
    const i64 alpha = region(w, "ALPHA", {0.0, 0.25, 0.5, 1.0}, 0.0);
    const i64 beta = region(w, "BETA", {0.0, 1.0, 2.0}, 1.0);
    i64 closing = 0;
    dtake(closing, linkrec::kWords, w);
    storr(closing + linkrec::kPosition, w, 3.0);
    w[cell + cellrec::kFirstLink] = alpha;
    w[alpha + linkrec::kNext] = beta;
    w[beta + linkrec::kNext] = closing;
    return cell;
  }
  static i64 region(Ws w, const char* name, const std::vector<double>& grid, double lower) {
    i64 link = 0, def = 0, x = 0;
    dtake(link, linkrec::kWords, w);
    dtake(def, regrec::kWords, w);
    const i64 n = static_cast<i64>(grid.size());
    dtake(x, n + 1, w);
    for (i64 i = 1; i <= n; ++i) storr(x + i, w, grid[static_cast<std::size_t>(i - 1)]);
    storc(24, w.at(def + regrec::kName), name);
    w[def + regrec::kPoints] = n;
    w[def + regrec::kGrid] = x;
    w[link + linkrec::kRegion] = def;
    storr(link + linkrec::kPosition, w, lower);
    return link;
  }

  SgteioBlock saved_io_;
  i64 saved_unit_ = 0;
  std::unique_ptr<UnitCapture> capture_;
};

}  // namespace vn::testing
