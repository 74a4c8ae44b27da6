// The diffusion post-processor's plot data as a test lays them out: a post
// workspace with the records the diagram export reads (placed at fixed
// words, the plot-condition record at the very end of the workspace so that
// a read beyond it leaves the array), and collected lines appended to the
// plot-data blocks in their walking order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "post/post.hpp"
#include "support/support.hpp"

namespace vn::testing {

using Columns = std::vector<std::vector<double>>;

class DiffusionPlotTest : public ::testing::Test {
 protected:
  static constexpr i64 kWords = 4000;
  static constexpr i64 kPlot = 100, kX = 300, kY = 600, kZ = 900, kText = 1200;
  static constexpr i64 kCondition = kWords - 87 + 1;  // its 87 words end the workspace

  void SetUp() override {
    reserr();
    pstv1 = {};
    pstv2 = {};
    pstv3 = {};
    pstv4 = Pstv4Block{};
    pstv5 = {};
    pstcel.cell = 1;
    xo_ = yo_ = zo_ = 0;
    post_.assign(kWords, 0);
    Ws w = post();
    w[inp3gp("LHRPPD")] = kPlot;
    w[inp3gp("LHRPXD")] = kX;
    w[inp3gp("LHRPYD")] = kY;
    w[inp3gp("LHRPZD")] = kZ;
    w[inp3gp("LHRPDD")] = kText;
    w[inp3gp("LHRPPC")] = kCondition;
    for (i64 axis : {kX, kY}) {
      set(axis, "LADSTS", 1);
      set(axis, "LADASC", 1);
      real(axis, "LADLEN", 15.0);
    }
    real(kPlot, "LPDFSZ", 0.4);
    set(kPlot, "LPDFNT", 3);
    real(kPlot, "LPDRXO", 2.0);
    real(kPlot, "LPDRYO", 3.0);
    times({100.0});
  }
  void TearDown() override { reserr(); }

  Ws post() { return Ws(post_.data()); }
  void set(i64 record, const char* field, i64 v) { post()[record + inp3gp(field)] = v; }
  void real(i64 record, const char* field, double v) { storr1(post()[record + inp3gp(field)], v); }
  double real_of(i64 record, const char* field) { return loadr1(post()[record + inp3gp(field)]); }
  void text(i64 record, const char* field, const std::string& t) {
    storc(static_cast<i64>(t.size()), post().at(record + inp3gp(field)), t);
  }
  // The plot condition: its kind, values and region name.
  void condition(i64 kind, const std::vector<double>& values, const std::string& region = "") {
    set(kCondition, "LPCTYP", kind);
    post()[kCondition + 1] = static_cast<i64>(values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
      storr1(post()[kCondition + inp3gp("LPCVAL") + static_cast<i64>(k)], values[k]);
    text(kCondition, "LPCREG", fixed_width(region, 80));
  }
  void times(const std::vector<double>& values) { condition(1, values); }
  // Kind 4: the interface side as an integer in the first value word.
  void interface(i64 side, const std::string& region) {
    condition(4, {0.0}, region);
    post()[kCondition + inp3gp("LPCVAL")] = side;
  }

  // Appends a line of group g (groups in order): its X, Y and Z columns,
  // all of the same number of points.
  void line(i64 g, const Columns& x, const Columns& y, const Columns& z = {}) {
    pstv3.groups = std::max(pstv3.groups, g);
    const i64 l = ++pstv3.lines[g];
    const i64 np = x.empty() ? 0 : static_cast<i64>(x[0].size());
    pstv3.points[(g - 1) * kPlotLinesPerGroup + l] = np;
    pstv2.x_columns[g] = static_cast<i64>(x.size());
    pstv2.y_columns[g] = static_cast<i64>(y.size());
    pstv2.z_columns[g] = static_cast<i64>(z.size());
    const auto put = [np](RealBlock<kPlotRegionValues>& region, i64& offset, const Columns& columns) {
      for (const auto& c : columns) {
        for (i64 k = 0; k < np; ++k) region[offset + k + 1] = c[static_cast<std::size_t>(k)];
        offset += np;
      }
    };
    put(pstv1.x, xo_, x);
    put(pstv1.y, yo_, y);
    put(pstv1.z, zo_, z);
    pstv4.count += np * static_cast<i64>(x.size());
  }
  void names(std::array<std::string, kPlotColumns>& to, const std::vector<std::string>& from) {
    for (std::size_t k = 0; k < from.size(); ++k) to[k] = fixed_width(from[k], kPlotNameChars);
  }

  std::vector<i64> post_;
  i64 xo_ = 0, yo_ = 0, zo_ = 0;
};

}  // namespace vn::testing
