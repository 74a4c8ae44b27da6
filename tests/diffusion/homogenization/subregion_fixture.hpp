// A homogenization cell of subregions of three grid points each, every
// volume one mole of (A, B), named S1, S2, ... from the lower end, with
// ROVA-3's values from a table and every interpolation-scheme branch in
// the recorder: subregion k's volumes on branch 10 + k, each interface
// volume on a branch of its own.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "diffusion/homogenization/appearance_fixture.hpp"

namespace vn::testing {

class SubregionCellFixture : public AppearanceFixture {
 protected:
  // sets[k]: the pair flags of subregion k; names from "S1" on.
  void cell_of(const std::vector<std::vector<i64>>& sets, const std::vector<std::string>& pairs) {
    CellTable table(1);
    for (std::size_t k = 0; k < sets.size(); ++k) table[0].push_back({0.0, 1.0, 2.0});
    const std::vector<i64> regions = layout(sets.size());
    std::vector<double> x1(regions.size());
    for (std::size_t i = 0; i < x1.size(); ++i) x1[i] = 0.1 + 0.05 * static_cast<double>(i);
    cell(table, regions, x1, pairs, sets);
    const i64 nph = static_cast<i64>(pairs.size());
    std::size_t k = 0;
    for (const i64 r : subregions()) {
      const SubregionView sub(iw, r);
      sub.set_text(hsubregion::kRegionName, "S" + std::to_string(++k));
      sub[hsubregion::kBranch] = branch(10 + static_cast<i64>(k));
    }
    for (const i64 v : volumes()) {
      const VolumeView vol(iw, v);
      if (vol[hvol::kRegion] > 0) {
        vol[hvol::kBranch] = 10 + vol[hvol::kRegion];
        continue;
      }
      for (const auto& [word, n] : {std::pair{hvol::kInterfacePhaseX, 2 * nph}, {hvol::kInterfaceFractions, nph},
                                    {hvol::kInterfacePhaseWork, nph}, {hvol::kInterfaceUFractions, 4}})
        ASSERT_TRUE(take_hom_array(vol, word, n));
      vol[hvol::kBranch] = branch(50 + vol[hvol::kNumber]);
    }
    RecordView<HomSystemRecord>(iw, s.system)[hsys::kMovingInterfaces] = 1;
    rova3_values.values = {};
  }
  // The region numbers of a cell of n subregions of three points each:
  // two volumes of the first and the last subregion, one of each other.
  static std::vector<i64> layout(std::size_t n) {
    if (n == 1) return {1, 1, 1};
    std::vector<i64> r = {1, 1};
    for (std::size_t k = 2; k < n; ++k) r.insert(r.end(), {-1, static_cast<i64>(k)});
    r.insert(r.end(), {-1, static_cast<i64>(n), static_cast<i64>(n)});
    return r;
  }
  i64 branch(i64 number) {
    RecordedBranch b;
    b.number = number;
    scheme_recorder.branches.push_back(b);
    return number;
  }
  i64 named(const std::string& name) {
    for (const i64 r : subregions())
      if (trim_blanks(SubregionView(iw, r).text(hsubregion::kRegionName)) == name) return r;
    return 0;
  }
  i64 remove(const std::string& name, bool& deleted) {
    i64 error = 0;
    deleted = false;
    mrxgridupdate_delsubr(named(name), s.root, hom_cells[0], iw, rova3_, Ws(), Ws(), work.data(),
                          error, deleted);
    return error;
  }
  std::vector<i64> region_numbers() {
    std::vector<i64> n;
    for (const i64 v : volumes()) n.push_back(VolumeView(iw, v)[hvol::kRegion]);
    return n;
  }
  std::vector<std::string> notices() {
    std::vector<std::string> names;
    for (const i64 r : records<HomCellChainRecord>(cell_grid()[hcellgrid::kChain26]))
      names.emplace_back(trim_blanks(RecordView<HomCellChainRecord>(iw, r).text(hcellchain::kRemovedRegion)));
    return names;
  }
  // (group, REZ phase) of each record of a list.
  std::vector<std::pair<i64, i64>> waiting(i64 head) {
    std::vector<std::pair<i64, i64>> out;
    for (const i64 r : records<HomInactivePhaseRecord>(head)) {
      const RecordView<HomInactivePhaseRecord> in(iw, r);
      out.emplace_back(in[hinact::kIndex], in[hinact::kPhase]);
    }
    return out;
  }
  std::vector<double> sum_of(std::size_t from, std::size_t to) {
    std::vector<double> t(2, 0.0);
    const std::vector<i64> v = volumes();
    for (std::size_t k = from; k <= to; ++k) {
      const std::vector<double> m = moles(v[k]);
      t[0] += m[0];
      t[1] += m[1];
    }
    return t;
  }
};

}  // namespace vn::testing
