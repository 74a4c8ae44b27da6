// The state dumps of a planar cell of two elements and two pairs: two
// subregions with their interface volume (region numbers 1, 1, -1, 2, 2,
// branches 1, 1, 3, 2, 2) or one subregion alone, the pairs' amounts from
// the look-up double, the fluxes from the flux double, in the fixture's
// private working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diffusion/homogenization/all_fluxes_double.hpp"
#include "diffusion/homogenization/grid_change_fixture.hpp"
#include "diffusion/homogenization/lever_rule_properties.hpp"
#include "diffusion/homogenization/phase_amounts_double.hpp"

namespace vn::testing {
namespace {

// Checks the text files that `mrxfiledump` writes by reading them back and comparing whole lines,
// so field widths and digits are fixed along with the values. `cell` builds the grid, hangs
// elements, pairs and volume data on it and arms the doubles; `dump` then runs one dump and hands
// back its error code. The doubles live outside the fixture, which is why `TearDown` resets them.
// The tests cover a first call, a later one that appends, a late switch-on and a look-up that
// fails.
std::vector<std::string> lines_of(const std::string& name) {
  // A missing file gives an empty list and no failure, so the tests ask `exists` when a file must
  // be absent.
  std::ifstream in(name);
  std::vector<std::string> lines;
  // A blank line is kept as an empty string, while the newline at the end of the file adds no
  // entry.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// 28 characters wide with 16 decimals: 1.0 becomes six blanks and 0.1000000000000000E+01.
std::string real_line(double v) { return fmt_e(v, 28, 16); }

class StateDumpTest : public GridChangeFixture {
 protected:
  void TearDown() override {
    // Without these resets an armed answer or a planned failure such as `failing_calls` would
    // reach the next test.
    lever_rule = {};
    phase_amounts = {};
    all_fluxes = {};
    GridChangeFixture::TearDown();
  }
  void cell(bool two_regions) {
    if (two_regions)
      build({{{0.0, 1.0, 2.0}, {2.0, 3.0, 4.0}}}, 2, {1, 1, -1, 2, 2}, 0, 2);
    else
      build({{{0.0, 1.0, 2.0}}}, 2, {1, 1, 1}, 0, 2);
    const RecordView<HomSystemRecord> system(iw, s.system);
    // Points to the link that is to receive the next record: first the head in the system record,
    // then each record's own next field. The first element therefore needs no special case, and
    // the pairs below are chained the same way.
    i64* element = &system[hsys::kFirstElement];
    const char* elements[2] = {"A", "B"};
    for (int k = 0; k < 2; ++k) {
      dtake(*element, helem::kWords, iw);
      const RecordView<HomElementRecord> e(iw, *element);
      e.set_text(helem::kName, fixed_width(elements[k], 24));
      // The indices 2 and 3 differ from the positions 1 and 2, so EL_INDEX.TXT shows whether the
      // stored index or a running count was written.
      e[helem::kRezIndex] = 2 + k;
      element = &e[helem::kNext];
    }
    i64* pair = &system[hsys::kFirstPhase];
    const char* pairs[2] = {"FCC_A1#1", "BCC_A2#2"};
    for (int k = 0; k < 2; ++k) {
      dtake(*pair, hphase::kWords, iw);
      const RecordView<HomPhaseRecord> p(iw, *pair);
      p.set_text(hphase::kPairName, fixed_width(pairs[k], 24));
      p[hphase::kRezPhase] = 5 + k;
      p[hphase::kSet] = 1 + k;
      pair = &p[hphase::kNext];
    }
    i64 k = 0;
    const char* names[2] = {"LOWER_LAYER", ""};
    for (const i64 r : records<HomSubregionRecord>(cell_grid()[hcellgrid::kFirstSubregion])) {
      const SubregionView sub(iw, r);
      ASSERT_TRUE(take_hom_array(sub, hsubregion::kPhasesPresent, 2));
      // Subregion k has just pair k present: the first FCC_A1#1, the second BCC_A2#2.
      iw[sub[hsubregion::kPhasesPresent] + k] = 1;
      sub.set_text(hsubregion::kRegionName, fixed_width(names[k], 24));
      ++k;
    }
    for (const i64 v : volumes()) {
      set_moles(v, {0.6, 0.4});
      const VolumeView vol(iw, v);
      ASSERT_TRUE(take_hom_array(vol, hvol::kPotentials, 2));
      const i64 region = vol[hvol::kRegion];
      vol[hvol::kBranch] = region < 0 ? 3 : region;
      // Regions have positive numbers and end here; the arrays below are for the interface volume,
      // numbered -1.
      if (region > 0) continue;
      ASSERT_TRUE(take_hom_array(vol, hvol::kInterfacePhaseX, 4));
      ASSERT_TRUE(take_hom_array(vol, hvol::kInterfaceFractions, 2));
      ASSERT_TRUE(take_hom_array(vol, hvol::kInterfaceUFractions, 4));
      // Four different values, 0.1 to 0.4, so that a changed order in the file would show.
      for (i64 j = 0; j < 4; ++j) storr(vol[hvol::kInterfaceUFractions] + j, iw, 0.1 * double(j + 1));
    }
    coord();
    RecordView<HomCellSetRecord>(iw, s.cell_set)[hcellset::kTime] = 1.0;
    lever_rule.armed = true;
    all_fluxes.armed = true;
    phase_amounts.armed = true;
    // The answer depends on the branch and sums to 1: branch 1 gives 0.25 and 0.75, branch 2 gives
    // 0.5 and 0.5, branch 3 gives 0.75 and 0.25. The file thus tells which branch was looked up
    // for a volume.
    phase_amounts.answer = [](i64 branch, const double*) {
      return std::vector<double>{0.25 * double(branch), 1.0 - 0.25 * double(branch)};
    };
  }
  i64 dump(bool first) {
    i64 error = 0;
    mrxfiledump(first, 0, s.root, error, iw, Ws(), Ws(), Ws(), work.data());
    return error;
  }
};

TEST_F(StateDumpTest, TwoSubregionsAndTheirInterface) {
  cell(true);
  ASSERT_EQ(dump(true), 0) << said();
  EXPECT_EQ(lines_of("NR_OF_EL.TXT"), std::vector<std::string>{"           2"});
  EXPECT_EQ(lines_of("NR_OF_CELLS.TXT"), std::vector<std::string>{"           1"});
  EXPECT_EQ(lines_of("EL_NAMES.TXT"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(lines_of("PH_NAMES.TXT"), (std::vector<std::string>{"FCC_A1#1", "BCC_A2#2"}));
  EXPECT_EQ(lines_of("PH_COMP_SET.TXT"), (std::vector<std::string>{"           1", "           2"}));
  EXPECT_EQ(lines_of("EL_INDEX.TXT"), (std::vector<std::string>{"           2", "           3"}));
  EXPECT_EQ(lines_of("TIME.TXT"), std::vector<std::string>{"      0.1000000000000000E+01"});
  // Branch runs 1 1 | 3 | 2 2: the interface volume counts in both.
  EXPECT_EQ(lines_of("VOLUMES_PER_REGION.TXT"), (std::vector<std::string>{"           3", "           3"}));
  // The second subregion's name is blank: an empty line.
  EXPECT_EQ(lines_of("REGION_NAMES.TXT"), (std::vector<std::string>{"LOWER_LAYER", ""}));
  const std::vector<i64> v = volumes();
  const double share = SubregionView(iw, cell_grid()[hcellgrid::kFirstSubregion])[hsubregion::kUpperShare];
  const HomVolumeSpan interface = hom_volume_span(iw, v[2]);
  // Two subregions give three boundaries. The middle one lies inside the interface volume, at the
  // subregion's upper share of its width, and not on a volume edge.
  EXPECT_EQ(lines_of("BOUNDARIES.TXT"),
            (std::vector<std::string>{real_line(hom_volume_span(iw, v[0]).lo),
                                      real_line(interface.lo + share * interface.width()),
                                      real_line(hom_volume_span(iw, v[4]).hi)}));
  // The stored 0.1 * 3 is not exactly 0.3 in binary, but the two agree in the 16 decimals written.
  EXPECT_EQ(lines_of("INTERFACE_U_FRACTIONS.TXT"),
            (std::vector<std::string>{real_line(0.1), real_line(0.2), real_line(0.3), real_line(0.4)}));
  std::vector<std::string> fractions;
  for (const double branch : {1.0, 1.0, 3.0, 2.0, 2.0}) {
    fractions.push_back(real_line(0.25 * branch));
    fractions.push_back(real_line(1.0 - 0.25 * branch));
  }
  EXPECT_EQ(lines_of("PHASE_FRACTIONS.TXT"), fractions);
  const std::vector<std::string> mu = lines_of("CHEMICAL_POTENTIALS.TXT");
  ASSERT_EQ(mu.size(), 10U);
  // 600 and 400 are 1000 times the amounts 0.6 and 0.4 that `cell` gave to the volume.
  EXPECT_EQ(mu[0], real_line(600.0));
  EXPECT_EQ(mu[1], real_line(400.0));
  // Every face's two fluxes, evaluated once.
  EXPECT_EQ(all_fluxes.calls, 1);
  const std::vector<i64> faces = surfaces();
  const std::vector<std::string> fluxes = lines_of("FLUXES.TXT");
  ASSERT_EQ(fluxes.size(), 2 * faces.size());
  // Each face has two lines, so index 3 = 2 * 1 + 1 is the second element at the second face; its
  // flux here is twice the face position.
  EXPECT_EQ(fluxes[3], real_line(2.0 * hom_surface_position(iw, faces[1])));
  EXPECT_FALSE(std::filesystem::exists("MOLAR_VOLUME.TXT"));

  // A later call appends one block to each state file and leaves the
  // system files.
  RecordView<HomCellSetRecord>(iw, s.cell_set)[hcellset::kTime] = 2.0;
  // Removed so that the check at the end can tell a file left alone from one written again.
  std::filesystem::remove("NR_OF_EL.TXT");
  ASSERT_EQ(dump(false), 0) << said();
  EXPECT_EQ(lines_of("TIME.TXT"), (std::vector<std::string>{real_line(1.0), real_line(2.0)}));
  // Five volumes with two pairs make 10 lines per dump, 20 after two.
  EXPECT_EQ(lines_of("PHASE_FRACTIONS.TXT").size(), 20U);
  EXPECT_FALSE(std::filesystem::exists("NR_OF_EL.TXT"));
}

TEST_F(StateDumpTest, OneSubregionWithoutInterfaces) {
  cell(false);
  ASSERT_EQ(dump(true), 0) << said();
  const std::vector<i64> v = volumes();
  EXPECT_EQ(lines_of("BOUNDARIES.TXT"), (std::vector<std::string>{real_line(hom_volume_span(iw, v.front()).lo),
                                                                   real_line(hom_volume_span(iw, v.back()).hi)}));
  EXPECT_EQ(lines_of("VOLUMES_PER_REGION.TXT"), std::vector<std::string>{fmt_i(static_cast<i64>(v.size()), 12)});
  // Without an interface a single zero is written, so the file is not left empty.
  EXPECT_EQ(lines_of("INTERFACE_U_FRACTIONS.TXT"), std::vector<std::string>{"      0.0000000000000000E+00"});
  EXPECT_EQ(lines_of("REGIONS_PER_CELL.TXT"), std::vector<std::string>{"           1"});
}

// Dumps switched on during a run: the first call is not a first call, and
// the state files are made.
TEST_F(StateDumpTest, SwitchedOnDuringARunMakesTheStateFiles) {
  cell(true);
  ASSERT_EQ(dump(false), 0) << said();
  // Exactly one line: the state files start with this dump although it is not flagged as the
  // first.
  EXPECT_EQ(lines_of("TIME.TXT"), std::vector<std::string>{real_line(1.0)});
  EXPECT_EQ(lines_of("FLUXES.TXT").size(), 2 * surfaces().size());
  EXPECT_FALSE(std::filesystem::exists("NR_OF_EL.TXT"));
}

TEST_F(StateDumpTest, FailingLookUpEndsTheDump) {
  cell(true);
  phase_amounts.failing_calls = {2};
  EXPECT_NE(dump(true), 0);
  EXPECT_NE(said().find("ERROR DUMPING RESULTS TO FILE"), std::string::npos) << said();
  // The first volume's two fractions were written before the second look-up failed. The fluxes
  // come later in the dump, so their file is not made.
  EXPECT_EQ(lines_of("PHASE_FRACTIONS.TXT").size(), 2U);
  EXPECT_FALSE(std::filesystem::exists("FLUXES.TXT"));
  // The failing path must close the unit too.
  EXPECT_FALSE(unit_is_open(20));
}

}  // namespace
}  // namespace vn::testing
