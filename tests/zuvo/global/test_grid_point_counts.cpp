// Grid-point counts: binomial counts against products worked here, the
// shared tick count of all phases for a budget, and the default grid size
// of a phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/global/grid_points.hpp"
#include "zuvo/global/older_grid_fixture.hpp"
#include "zuvo/global/phase_mesh.hpp"

namespace vn::testing {
namespace {

std::size_t count_lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// C(n, k) multiplied out step by step.
i64 binomial(i64 n, i64 k) {
  i64 b = 1;
  for (i64 i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

TEST(GridPointCounts, BinomialsAndFactorials) {
  EXPECT_EQ(gcount(3, 2), 3);
  EXPECT_EQ(gcount(5, 10), 715);
  EXPECT_EQ(gcount(1, 1), 1);
  EXPECT_EQ(gcount(0, 5), 0);
  EXPECT_EQ(gcount(4, 0), 0);
  for (i64 a = 1; a <= 40; ++a) {
    for (i64 b = 1; b <= 8; ++b) EXPECT_EQ(gcount(a, b), binomial(a + b - 2, b - 1)) << a << b;
  }
  EXPECT_EQ(factor(5.0), 120.0);
  EXPECT_EQ(factor(0.5), 1.0);
  EXPECT_EQ(factor(5.9), 120.0);
  EXPECT_EQ(factor(170.0), 7.2574e306);
  // Stirling's formula at 100: ln(100!) = 363.739375556, within 1/(12 x).
  EXPECT_NEAR(stirling(100.0), 363.739375556, 1.0 / 1200.0);
  EXPECT_NEAR(std::exp(stirling(200.0) - stirling(197.0) - stirling(3.0)) /
                  static_cast<double>(binomial(200, 3)),
              1.0, 0.03);
  EXPECT_GT(gcount(198, 4), 0);  // c = 200: by Stirling's formula

  EXPECT_EQ(nosimplexgridpoints(0, 7), 1);
  EXPECT_EQ(nosimplexgridpoints(-3, 7), 1);
  EXPECT_EQ(nosimplexgridpoints(2, 3), 6);
  for (i64 n = 1; n <= 12; ++n) {
    for (i64 m = 1; m <= 12; ++m) {
      EXPECT_EQ(nosimplexgridpoints(n, m), binomial(m + n - 1, n)) << n << " " << m;
      EXPECT_EQ(nosimplexgridpoints(n, m), gcount(n + 1, m));
    }
  }
  EXPECT_EQ(total_number_of_gridpoints(2, 3), 6);
  EXPECT_EQ(total_number_of_gridpoints(3, 3), 10 + 24);
}

// Elements A, B, C; phases given as TDB text.
std::string ternary(const std::string& phases) {
  return " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT A SOLID 10 0 0 !\n"
         " ELEMENT B SOLID 20 0 0 !\n ELEMENT C SOLID 30 0 0 !\n" +
         phases + " ENDOFFILE !\n";
}

class SharedTicks : public OlderGridTest {
 protected:
  // Runs qmjbsv3; the tick count, the output in out_.
  i64 ticks(i64 mnrgpt) {
    UnitCapture out(output_unit());
    std::array<double, 200> scratch{};
    i64 n = -5;
    i64 eq = -5;
    qmjbsv3(mnrgpt, n, eq, scratch.data(), z, w);
    out_ = out.text();
    EXPECT_EQ(eq, iqpreq(z));
    return n;
  }
  std::string out_;
};

TEST_F(SharedTicks, LargestCountBelowTheBudget) {
  load(ternary(" PHASE ABC % 1 1 !\n CONSTITUENT ABC :A,B,C : !\n"), "A B C");
  // Totals C(n+2, 2) + 72: 1963 at n = 60 stays below 2000, 2025 at 61
  // reaches it.
  EXPECT_EQ(ticks(2000), 60);
  EXPECT_EQ(code(), 0) << message();
  const std::vector<std::string> rows = lines(out_);
  ASSERT_EQ(rows.size(), 61u) << out_;
  EXPECT_EQ(rows[0], list_directed({"nrgpt", 75, "MNRGPT", 2000, "ntic", 1}));
  EXPECT_EQ(rows[1], list_directed({"nrgpt", 78, "MNRGPT", 2000, "ntic", 2}));
  EXPECT_EQ(rows[59], list_directed({"nrgpt", 1963, "MNRGPT", 2000, "ntic", 60}));
  EXPECT_EQ(rows[60], list_directed({"nrgpt", 2025, "MNRGPT", 2000, "ntic", 60}));
  // The first total already reaches the budget.
  EXPECT_EQ(ticks(75), 1);
  EXPECT_EQ(count_lines(out_), 1u) << out_;
}

TEST_F(SharedTicks, WithoutMixturesTheSearchEndsAtItsBound) {
  load(ternary(" PHASE PA % 1 1 !\n CONSTITUENT PA :A : !\n"
               " PHASE PB % 1 1 !\n CONSTITUENT PB :B : !\n"),
       "A B C");
  EXPECT_EQ(ticks(2000), 128);
  EXPECT_EQ(count_lines(out_), 128u);
}

TEST_F(SharedTicks, MoreThanTwoHundredConstituentsAreRefused) {
  // 201 species of A and B on one sublattice.
  std::string text;
  std::string cons;
  for (int k = 1; k <= 201; ++k) {
    text += " SPECIES S" + std::to_string(k) + " A1B" + std::to_string(k) + " !\n";
    if (k > 1) cons += ',';
    cons += numbered("S", k);
  }
  load(ternary(text + " PHASE BIG % 1 1 !\n CONSTITUENT BIG :" + cons + " : !\n"), "A B C");
  ticks(2000);
  EXPECT_EQ(code(), 2087);
  EXPECT_EQ(routine(), "QMJBSV");
  EXPECT_EQ(message(), "TOO MANY CONSTITUENTS");
}

TEST_F(SharedTicks, DefaultSizeIsEndMembersAndPairMidpoints) {
  load(ternary(" PHASE TWO % 2 1 1 !\n CONSTITUENT TWO :A,B : A,B,C : !\n"
               " PHASE ONE % 1 1 !\n CONSTITUENT ONE :A,B,C : !\n"),
       "A B C");
  i64 count = -1;
  phasenumbergridpoints(count, phase_index("TWO"), w);
  EXPECT_EQ(count, 21);
  phasenumbergridpoints(count, phase_index("ONE"), w);
  EXPECT_EQ(count, 6);
  defaultnumbergridpoints(count, w);
  EXPECT_EQ(count, 21);
  EXPECT_EQ(code(), 0) << message();
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// A phase with many constituents on many sublattices (an oxide database's
// spinel or ionic liquid) has more mesh points than an integer holds: the
// counts are held at the largest integer instead of overflowing into a
// negative or small size.
TEST(GridPointCounts, CountsOfHugePhasesAreHeld) {
  constexpr i64 kLargest = std::numeric_limits<i64>::max();
  const std::array<i64, 4> many = {400000, 400000, 400000, 400000};
  EXPECT_EQ(grid::noendmembers(4, many.data()), kLargest);
  i64 count = 0;
  grid::nopointsmesh(count, 3, 4, many.data());
  EXPECT_EQ(count, kLargest);
  // Below the limit the end-member points are added as before: 4 per end
  // member once a sublattice has 3 divisions.
  const std::array<i64, 2> two = {3, 2};
  EXPECT_EQ(grid::noendmembers(2, two.data()), 6);
  i64 small = 0;
  grid::nopointsmesh(small, 3, 2, two.data());
  i64 mesh = 0;
  phase_mesh::phase_mesh_get_number_points(mesh, 3, 2, two.data());
  EXPECT_EQ(small, mesh + 24);
}

}  // namespace
}  // namespace vn::testing
