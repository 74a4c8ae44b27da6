// A homogenization cell of two elements (A, B) and pairs FCC_A1#1,
// LIQUID#1 (and more when asked), with ROVA-3's values from a table, for
// the grid changes at phase appearances: the system's element and pair
// records, the subregions' phase sets and flagged inactive-phase records.
#pragma once

#include <string>
#include <vector>

#include "diffusion/homogenization/grid_change_fixture.hpp"
#include "diffusion/homogenization/lever_rule_properties.hpp"
#include "diffusion/homogenization/rova3_value_double.hpp"
#include "diffusion/homogenization/scheme_recorder.hpp"
#include "support/packed_text.hpp"

namespace vn::testing {

class AppearanceFixture : public GridChangeFixture {
 protected:
  void TearDown() override {
    rova3_values = {};
    scheme_recorder = {};
    lever_rule = {};
    GridChangeFixture::TearDown();
  }
  // sets[k]: the pair flags of subregion k (pair 1 only when empty); x1:
  // element A's amount of every one-mole volume.
  void cell(const CellTable& table, const std::vector<i64>& numbers, const std::vector<double>& x1,
            const std::vector<std::string>& pairs = {"FCC_A1#1", "LIQUID#1"},
            const std::vector<std::vector<i64>>& sets = {}) {
    const i64 nph = static_cast<i64>(pairs.size());
    build(table, 2, numbers, 0, nph);
    const RecordView<HomSystemRecord> system(iw, s.system);
    i64* link = &iw[s.system + hsys::kFirstElement.word];
    for (const char* name : {"A", "B"}) {
      const i64 e = take_record(iw, helem::kWords);
      RecordView<HomElementRecord>(iw, e).set_text(helem::kName, name);
      *link = e;
      link = &iw[e + helem::kNext.word];
    }
    link = &iw[s.system + hsys::kFirstPhase.word];
    for (const std::string& name : pairs) {
      const i64 p = take_record(iw, hphase::kWords);
      RecordView<HomPhaseRecord>(iw, p).set_text(hphase::kPairName, name);
      ASSERT_TRUE(take_hom_array(RecordView<HomPhaseRecord>(iw, p), hphase::kElementClasses, 2));
      *link = p;
      link = &iw[p + hphase::kNext.word];
    }
    // What the branch set-up reads: the pairs' kinds and names.
    ASSERT_TRUE(take_hom_array(system, hsys::kPhaseKinds, nph));
    ASSERT_TRUE(take_hom_array(system, hsys::kPhaseNames, 3 * nph));
    for (i64 j = 0; j < nph; ++j) storc(24, &iw[system[hsys::kPhaseNames] + 3 * j], pairs[j]);
    ASSERT_TRUE(take_hom_array(system, hsys::kPhaseIndices, nph));
    ASSERT_TRUE(take_hom_array(system, hsys::kPhaseSets, nph));
    for (i64 j = 0; j < nph; ++j) {
      iw[system[hsys::kPhaseIndices] + j] = j + 1;
      iw[system[hsys::kPhaseSets] + j] = 1;
    }
    std::size_t k = 0;
    for (const i64 r : records<HomSubregionRecord>(cell_grid()[hcellgrid::kFirstSubregion])) {
      const SubregionView sub(iw, r);
      ASSERT_TRUE(take_hom_array(sub, hsubregion::kPhasesPresent, nph));
      for (i64 j = 0; j < nph; ++j)
        iw[sub[hsubregion::kPhasesPresent] + j] = sets.empty() ? (j == 0 ? 1 : 0) : sets[k][j];
      sub[hsubregion::kPhaseSetNumber] = static_cast<i64>(k) + 1;
      ++k;
    }
    const std::vector<i64> v = volumes();
    for (std::size_t i = 0; i < v.size(); ++i) set_moles(v[i], {x1[i], 1.0 - x1[i]});
    grid_settings()[hgrid::kThinLimit] = 1.0e-4;
    grid_settings()[hgrid::kAccuracyFactor] = 0.02;
    coord();
    rova3_words_.assign(20, 0);
    rova3_ = Ws(rova3_words_.data(), 19);
    rova3_values.armed = true;
  }
  std::vector<i64> subregions() { return records<HomSubregionRecord>(cell_grid()[hcellgrid::kFirstSubregion]); }
  // A flagged record of pair `pair` (1-based REZ index) on a side of
  // subregion `k` (0-based), at the head of that list.
  i64 flag(std::size_t k, bool lower, i64 pair = 2, i64 group = 1) {
    const i64 sub = subregions()[k];
    const i64 r = take_record(iw, hinact::kWords);
    const RecordView<HomInactivePhaseRecord> in(iw, r);
    in[hinact::kPhase] = pair;
    in[hinact::kSet] = 1;
    in[hinact::kActivate] = 1;
    in[hinact::kIndex] = group;
    i64& head = iw[sub + (lower ? hsubregion::kLowerInactive : hsubregion::kUpperInactive).word];
    in[hinact::kNext] = head;
    head = r;
    return r;
  }

  std::vector<i64> rova3_words_;
  Ws rova3_;
};

}  // namespace vn::testing
