// Simplex and phase meshes: point counts, the order of the points and the
// behaviour of exhausted or empty meshes.
#include <gtest/gtest.h>

#include <vector>

#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {
namespace {

using Point = std::vector<i64>;

std::vector<Point> simplex_points(i64 ndiv, i64 n) {
  simplex_mesh::simplex_mesh_t mesh;
  simplex_mesh::simplex_mesh_new(ndiv, n, &mesh);
  std::vector<Point> out;
  Point p(static_cast<std::size_t>(std::max<i64>(n, 1)), -1);
  while (simplex_mesh::simplex_mesh_next(p.data(), &mesh)) {
    out.emplace_back(p.begin(), p.begin() + n);
  }
  simplex_mesh::simplex_mesh_deallocate(&mesh);
  return out;
}

// Binomial coefficient computed independently of the code under test.
i64 choose(i64 n, i64 k) {
  double r = 1.0;
  for (i64 i = 1; i <= k; ++i) r = r * static_cast<double>(n - k + i) / static_cast<double>(i);
  return static_cast<i64>(r + 0.5);
}

TEST(SimplexMesh, CountsAndDivisions) {
  EXPECT_EQ(simplex_mesh::simplex_mesh_number_points(0, 5), 1);
  EXPECT_EQ(simplex_mesh::simplex_mesh_number_points(7, 1), 1);
  EXPECT_EQ(simplex_mesh::simplex_mesh_number_points(2, 3), 6);
  EXPECT_EQ(simplex_mesh::simplex_mesh_number_points(61, 3), 1953);
  EXPECT_EQ(simplex_mesh::simplex_mesh_number_divisions(200, 2000, 3), 61);
  EXPECT_EQ(simplex_mesh::simplex_mesh_number_divisions(200, 5, 1), 1);
  EXPECT_EQ(simplex_mesh::simplex_mesh_number_divisions(200, 2, 3), 0);
  EXPECT_EQ(simplex_mesh::simplex_mesh_number_divisions(200, 1000000, 2), 200);
  // Ten vertices and 2000 points: C(13, 4) = 715 fits, C(14, 5) = 2002 not.
  EXPECT_EQ(simplex_mesh::simplex_mesh_number_divisions(200, 2000, 10), 4);
  // Counts beyond the integer range are held at the largest integer.
  EXPECT_EQ(simplex_mesh::simplex_mesh_number_points(200, 200), INT64_MAX);
}

TEST(SimplexMesh, PointsInOdometerOrderAndEveryPointOnce) {
  EXPECT_EQ(simplex_points(2, 3),
            (std::vector<Point>{{2, 0, 0}, {1, 1, 0}, {0, 2, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 2}}));
  EXPECT_EQ(simplex_points(1, 3), (std::vector<Point>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_EQ(simplex_points(4, 1), (std::vector<Point>{{4}}));
  EXPECT_TRUE(simplex_points(0, 3).empty());
  EXPECT_TRUE(simplex_points(3, 0).empty());
  for (const auto& [ndiv, n] : {std::pair<i64, i64>{5, 4}, {7, 3}, {3, 6}}) {
    const std::vector<Point> pts = simplex_points(ndiv, n);
    ASSERT_EQ(static_cast<i64>(pts.size()), choose(n + ndiv - 1, ndiv));
    for (std::size_t k = 0; k < pts.size(); ++k) {
      i64 sum = 0;
      for (const i64 c : pts[k]) {
        EXPECT_GE(c, 0);
        sum += c;
      }
      EXPECT_EQ(sum, ndiv);
      for (std::size_t j = 0; j < k; ++j) EXPECT_NE(pts[j], pts[k]);
    }
  }
}

TEST(SimplexMesh, ExhaustedUntilRestarted) {
  simplex_mesh::simplex_mesh_t mesh;
  simplex_mesh::simplex_mesh_t_new(1, 2, mesh);
  EXPECT_TRUE(simplex_mesh::simplex_mesh_t_next(mesh));
  EXPECT_TRUE(simplex_mesh::simplex_mesh_t_next(mesh));
  EXPECT_FALSE(simplex_mesh::simplex_mesh_t_next(mesh));
  EXPECT_FALSE(simplex_mesh::simplex_mesh_t_next(mesh));
  simplex_mesh::simplex_mesh_t_restart(mesh);
  EXPECT_TRUE(simplex_mesh::simplex_mesh_t_next(mesh));
  EXPECT_EQ(mesh.indices, (Point{1, 0}));
}

std::vector<Point> phase_points(i64 ndiv, const std::vector<i64>& nconst) {
  phase_mesh::phase_mesh_t mesh;
  phase_mesh::phase_mesh_new(ndiv, static_cast<i64>(nconst.size()), nconst.data(), mesh);
  i64 n = 0;
  phase_mesh::phase_mesh_get_number_site_fractions(n, mesh);
  std::vector<Point> out;
  while (phase_mesh::phase_mesh_next(mesh)) {
    Point p(static_cast<std::size_t>(n));
    phase_mesh::phase_mesh_get_coordinates(p.data(), mesh);
    out.push_back(p);
  }
  EXPECT_FALSE(phase_mesh::phase_mesh_next(mesh));
  phase_mesh::phase_mesh_deallocate(mesh);
  return out;
}

TEST(PhaseMesh, EndMembersWithFirstSublatticeFastest) {
  EXPECT_EQ(phase_points(1, {2, 2}),
            (std::vector<Point>{{1, 0, 1, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}}));
  EXPECT_TRUE(phase_points(1, {}).empty());
}

TEST(PhaseMesh, CountsMatchTheWalkAndLayout) {
  for (const auto& nconst : {std::vector<i64>{2, 3}, {3, 1, 2}, {4}}) {
    for (const i64 ndiv : {1, 2, 4}) {
      i64 count = 0;
      phase_mesh::phase_mesh_get_number_points(count, ndiv, static_cast<i64>(nconst.size()),
                                               nconst.data());
      const std::vector<Point> pts = phase_points(ndiv, nconst);
      EXPECT_EQ(static_cast<i64>(pts.size()), count);
      i64 expected = 1;
      for (const i64 n : nconst) expected *= choose(n + ndiv - 1, ndiv);
      EXPECT_EQ(count, expected);
    }
  }
  phase_mesh::phase_mesh_t mesh;
  const i64 nconst[2] = {2, 3};
  phase_mesh::phase_mesh_new(2, 2, nconst, mesh);
  i64 n = 0;
  phase_mesh::phase_mesh_get_number_site_fractions(n, mesh);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(mesh.offsets, (Point{1, 3}));
  phase_mesh::phase_mesh_deallocate(mesh);
}

}  // namespace
}  // namespace vn::testing
