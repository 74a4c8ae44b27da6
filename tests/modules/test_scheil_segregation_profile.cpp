// The segregation profile file: the solid of every step spread over its
// share of the total, resampled into equal slices, one line of mole
// fractions a slice in 16-character columns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "modules/scheil/scheil_segregation_profile.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

class ScheilSegregationProfile : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(shared_tdb("pbsn.tdb"), "PB SN");
    char pattern[] = "/tmp/vn_scheil_profile_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    file_ = folder_ + "/XF.TXT";
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    EquilibriumTest::TearDown();
  }
  // A list of steps with the given moles of PB and SN.
  static std::unique_ptr<t_scheil_segregation_list> steps(
      const std::vector<std::vector<double>>& amounts) {
    std::unique_ptr<t_scheil_segregation_list> root;
    t_scheil_segregation_list* last = nullptr;
    for (const auto& a : amounts) {
      auto node = std::make_unique<t_scheil_segregation_list>();
      node->record = std::make_unique<t_scheil_segregation_record>();
      node->record->amounts = a;
      t_scheil_segregation_list* raw = node.get();
      if (last == nullptr) {
        root = std::move(node);
      } else {
        last->next = std::move(node);
      }
      last = raw;
    }
    return root;
  }
  // The lines of the file as numbers, after checking the column layout.
  std::vector<std::vector<double>> read_profile() {
    std::vector<std::vector<double>> rows;
    std::ifstream in(file_);
    for (std::string line; std::getline(in, line);) {
      EXPECT_GT(line.size(), 17u) << line;
      const std::string first(trim_blanks(line.substr(0, 16)));
      const std::string second(trim_blanks(line.substr(16)));
      EXPECT_EQ(line.find(first), 0u) << line;
      EXPECT_EQ(line.size(), 16 + second.size() + 1) << line;
      rows.push_back({std::strtod(first.c_str(), nullptr), std::strtod(second.c_str(), nullptr)});
      EXPECT_NEAR(rows.back()[0] + rows.back()[1], 1.0, 1e-7) << line;
    }
    return rows;
  }
  std::string folder_;
  std::string file_;
};

TEST_F(ScheilSegregationProfile, SlicesOfTheSolid) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> amounts;
    i64 slices;
    std::vector<double> x_sn;  // x(SN) of each slice
  };
  const Case cases[] = {
      {"two equal steps, four slices", {{0.8, 0.2}, {0.4, 0.6}}, 4, {0.2, 0.2, 0.6, 0.6}},
      // The second step's range [1, 3] straddles the boundary at 1.5: a
      // quarter of it goes into the first slice.
      {"a step across a boundary", {{0.8, 0.2}, {0.4, 1.6}}, 2, {0.6 / 1.5, 0.8}},
      // Negative amounts count as 0; a step whose raw amounts sum to 0 or
      // less is passed over.
      {"negative amounts", {{-0.1, 1.0}, {-0.5, 0.2}, {1.0, 0.0}}, 2, {1.0, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto root = steps(c.amounts);
    i64 status = -1;
    scheil_store_segregation_profile(root.get(), c.slices, file_, z, w, status);
    EXPECT_EQ(status, 0);
    const auto rows = read_profile();
    ASSERT_EQ(rows.size(), c.x_sn.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(rows[i][1], c.x_sn[i], 1e-7) << i;
  }
}

TEST_F(ScheilSegregationProfile, NothingWritten) {
  { std::ofstream old(file_); old << "old\n"; }
  i64 status = -1;
  scheil_store_segregation_profile(nullptr, 4, file_, z, w, status);
  EXPECT_EQ(status, 1);
  const auto root = steps({{0.8, 0.2}});
  status = -1;
  scheil_store_segregation_profile(root.get(), 0, file_, z, w, status);
  EXPECT_EQ(status, 0);
  // Slices left empty: a list without solid (the records the loop opens
  // but never fills), and a solid too small for a quarter of it to be
  // told from 0.
  for (const auto& amounts : std::vector<std::vector<std::vector<double>>>{
           {{0.0, 0.0}, {-0.1, 0.05}}, {{1e-323, 0.0}}}) {
    const auto empty = steps(amounts);
    status = -1;
    scheil_store_segregation_profile(empty.get(), 4, file_, z, w, status);
    EXPECT_EQ(status, 1) << amounts.size();
  }
  std::ifstream in(file_);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "old");
}

}  // namespace
}  // namespace vn::testing
