// Regions of a cell found by their names, site fractions stored at one
// grid point, the regions' positions from their grids, and the console
// entries that refuse while the diffusion console is not part of the
// engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"

namespace vn::testing {
namespace {

// Builds a small workspace by hand, a time step record pointing to a cell with a chain of region
// links, and runs drfind, dupdgc and dsyfw on it. regions() lays out the chain and remembers the
// link and definition addresses, which the tests use to tell which region was found or where a
// position was stored. Output and error units both go to one captured unit, and the fixture puts
// the old settings back afterwards.
constexpr i64 kOut = 3461;

class RegionLookup : public ::testing::Test {
 protected:
  static constexpr i64 kWords = 20'000;
  void SetUp() override {
    // Saved before the units are changed, so that TearDown can restore the whole block.
    saved_ = sgteio;
    set_output_unit(kOut);
    set_error_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    // One word more than winit is told about. The vector must not be resized after this, since iw
    // is made from its data pointer.
    words_.assign(kWords + 1, 0);
    iw = Ws(words_.data());
    winit(kWords, dws::kHeaderWords, iw);
    dtake(ts_, tsrec::kWords, iw);
    dtake(cell_, cellrec::kWords, iw);
    // dupdgc is handed the time step record and reaches the cell through this word; drfind gets
    // the cell directly.
    iw[ts_ + tsrec::kFirstCell] = cell_;
  }
  void TearDown() override {
    capture_.reset();
    sgteio = saved_;
    reserr();
  }
  // Regions of the given names and widths (0: no grid), then the closing
  // chain record; the first lower interface at `start`.
  void regions(const std::vector<std::pair<std::string, double>>& list, double start = 0.0) {
    // Can be called again in one test: the cell's first link is overwritten and the address lists
    // are emptied, so the new chain replaces the old one.
    i64 previous = 0;
    links_.clear();
    definitions_.clear();
    // Runs once more than there are regions. The extra link gets no region and marks the upper end
    // of the last one, so two regions give three links.
    for (std::size_t k = 0; k <= list.size(); ++k) {
      i64 link = 0;
      dtake(link, linkrec::kWords, iw);
      if (previous == 0) {
        iw[cell_ + cellrec::kFirstLink] = link;
        storr(link + linkrec::kPosition, iw, start);
      } else {
        iw[previous + linkrec::kNext] = link;
      }
      previous = link;
      links_.push_back(link);
      if (k == list.size()) break;
      i64 d = 0;
      dtake(d, regrec::kWords, iw);
      iw[link + linkrec::kRegion] = d;
      storc(24, iw.at(d + regrec::kName), fixed_width(list[k].first, 24));
      // The grid has three points, 0, half the width and the width, in words g+1 to g+3; word g
      // itself is not filled, hence four words.
      if (list[k].second > 0.0) {
        i64 g = 0;
        dtake(g, 4, iw);
        storr(g + 1, iw, 0.0);
        storr(g + 2, iw, list[k].second / 2);
        storr(g + 3, iw, list[k].second);
        iw[d + regrec::kGrid] = g;
        iw[d + regrec::kPoints] = 3;
      }
      definitions_.push_back(d);
    }
  }
  struct Found {
    i64 code = 0;
    std::size_t index = 99;  // of the region found, 99 none
    std::string name;
  };
  Found find(const std::string& sought) {
    reserr();
    std::string name = fixed_width(sought, 24);
    i64 region = -1, definition = -1;
    drfind(region, definition, name, cell_, iw);
    Found f;
    f.code = fel1.code;
    for (std::size_t k = 0; k < definitions_.size(); ++k) {
      // Link and definition must belong to the same region, otherwise the index stays 99.
      if (definition == definitions_[k] && region == links_[k]) f.index = k;
    }
    f.name = std::string(trim_blanks(name));
    return f;
  }

  std::vector<i64> words_;
  Ws iw;
  i64 ts_ = 0, cell_ = 0;
  std::vector<i64> links_, definitions_;
  SgteioBlock saved_;
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(RegionLookup, NamesAndAbbreviationsFindOneRegion) {
  regions({{"LEFT_SIDE", 0.0}, {"RIGHT_SIDE", 0.0}});
  struct Case {
    const char* sought;
    i64 code;
    std::size_t index;
  };
  // Each part between underscores can be shortened, as L_S for LEFT_SIDE. An ambiguous name, the
  // empty one included, reports 1801 yet still hands back a region, here the second.
  for (const Case& c : {Case{"L_S", 0, 0}, Case{"R", 0, 1}, Case{"LEFT", 0, 0},
                        Case{"_SIDE", 1801, 1}, Case{"LEFT_X", 1802, 99}, Case{"", 1801, 1}}) {
    const Found f = find(c.sought);
    EXPECT_EQ(f.code, c.code) << c.sought;
    EXPECT_EQ(f.index, c.index) << c.sought;
  }
  // drfind replaces the abbreviation by the full name in the caller's string.
  EXPECT_EQ(find("LEFT").name, "LEFT_SIDE");

  // A full name finds its own region even where it abbreviates another
  // (the engine names a second ALPHA region "ALPHA_2"); an abbreviation of
  // both stays ambiguous.
  regions({{"ALPHA_2", 0.0}, {"ALPHA", 0.0}});
  // ALPHA_2 comes first in the chain, so a search that stopped at the first abbreviation match
  // would give index 0.
  EXPECT_EQ(find("ALPHA").code, 0);
  EXPECT_EQ(find("ALPHA").index, 1u);
  EXPECT_EQ(find("ALPHA_2").index, 0u);
  EXPECT_EQ(find("AL").code, 1801);
  EXPECT_EQ(trim_blanks(fel2.message), "AMBIGUOUS REGION NAME");

  iw[cell_ + cellrec::kFirstLink] = 0;
  EXPECT_EQ(find("A").code, 1802);
  reserr();
  std::string name = "A";
  i64 region = 0, definition = 0;
  drfind(region, definition, name, 0, iw);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(trim_blanks(fel2.message), "NO CELLS ENTERED");
}

TEST_F(RegionLookup, RegionsArePlacedOneAfterTheOther) {
  regions({{"R1", 2e-6}, {"R2", 3e-6}});
  dupdgc(ts_, iw);
  EXPECT_DOUBLE_EQ(loadr(links_[1] + linkrec::kPosition, iw), 2e-6);
  EXPECT_DOUBLE_EQ(loadr(links_[2] + linkrec::kPosition, iw), 5e-6);
  regions({{"R1", 2e-6}, {"NOGRID", 0.0}, {"R3", 1e-6}}, 1e-6);
  dupdgc(ts_, iw);
  // The region without a grid adds no width: 1e-6 + 2e-6 + 0 = 3e-6, and R3 ends at 4e-6.
  EXPECT_DOUBLE_EQ(loadr(links_[2] + linkrec::kPosition, iw), 3e-6);
  EXPECT_DOUBLE_EQ(loadr(links_[3] + linkrec::kPosition, iw), 4e-6);
}

TEST_F(RegionLookup, SiteFractionsOfOnePointGoToTheirWords) {
  regions({{"R1", 2e-6}});
  const i64 d = definitions_[0];
  // Four points against three constituents, so that mixing up the two counts would hit the wrong
  // word.
  iw[d + regrec::kPoints] = 4;
  i64 lap = 0, array = 0;
  dtake(lap, phrec::kWords, iw);
  dtake(array, 3 * 4 + 2, iw);
  iw[array + yfarr::kPerPoint] = 3;
  iw[lap + phrec::kSiteFractions] = array;
  const double y[3] = {0.1, 0.2, 0.7};
  dsyfw(d, lap, 2, y, iw);
  EXPECT_EQ(fel1.code, 0);
  // Values are stored constituent by constituent: constituent k at point p is word array + 1 + (k
  // - 1) * 4 + p.
  EXPECT_DOUBLE_EQ(loadr(array + 1 + 2 * 4 + 2, iw), 0.7);  // constituent 3, point 2
  EXPECT_DOUBLE_EQ(loadr(array + 1 + 2, iw), 0.1);
  for (i64 bad : {0, -1}) {
    reserr();
    const double z[3] = {9, 9, 9};
    dsyfw(d, lap, bad, z, iw);
    EXPECT_EQ(trim_blanks(fel2.message), "IPT = 0");
    // A refused point number leaves the earlier 0.1 in place rather than the 9.
    EXPECT_DOUBLE_EQ(loadr(array + 1 + 2, iw), 0.1);
  }
  reserr();
  dsyfw(0, lap, 1, y, iw);
  EXPECT_EQ(trim_blanks(fel2.message), "LRG = 0");
  reserr();
  dsyfw(d, 0, 1, y, iw);
  EXPECT_EQ(trim_blanks(fel2.message), "LAP = 0");
}

}  // namespace
}  // namespace vn::testing
