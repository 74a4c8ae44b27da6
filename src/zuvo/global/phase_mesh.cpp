/*
 * Enumerates the site-fraction points of a phase one at a time, so the product of the sublattice
 * meshes is never stored. A mesh must be set up by phase_mesh_new, and phase_mesh_next must return
 * true before the coordinates are read. The walk's whole state is the level, the first flag and
 * the positions inside the sublattice meshes.
 */
#include "zuvo/global/phase_mesh.hpp"

#include <algorithm>
#include <limits>
#include <numeric>

namespace vn::phase_mesh {

using simplex_mesh::simplex_mesh_t;

void phase_mesh_new(i64 ndiv, i64 nsubl, const i64* nconst, phase_mesh_t& mesh) {
  const auto n = static_cast<std::size_t>(std::max<i64>(nsubl, 0));
  mesh.nconst.assign(nconst, nconst + n);
  mesh.nsitefractions = std::accumulate(mesh.nconst.begin(), mesh.nconst.end(), i64{0});
  mesh.meshes.assign(n, simplex_mesh_t{});
  mesh.offsets.assign(n, 0);
  i64 offset = 1;
  for (std::size_t s = 0; s < n; ++s) {
    simplex_mesh::simplex_mesh_t_new(ndiv, mesh.nconst[s], mesh.meshes[s]);
    // Constituent counts 2 and 3 give offsets 1 and 3.
    mesh.offsets[s] = offset;
    offset += mesh.nconst[s];
  }
  mesh.level = 1;
  mesh.first = true;
}

bool phase_mesh_next(phase_mesh_t& mesh) {
  const auto nsubl = static_cast<i64>(mesh.meshes.size());
  // The level stays above nsubl once the walk ends, so further calls keep returning false.
  if (mesh.level > nsubl) return false;
  const auto at = [&mesh](i64 s) -> simplex_mesh_t& {
    return mesh.meshes[static_cast<std::size_t>(s - 1)];
  };
  if (mesh.first) {
    // The higher sublattices stand on their first points; the loop below
    // then delivers the first point of sublattice 1.
    for (i64 s = 2; s <= nsubl; ++s) simplex_mesh::simplex_mesh_t_next(at(s));
    mesh.first = false;
  }
  for (;;) {
    if (simplex_mesh::simplex_mesh_t_next(at(mesh.level))) {
      if (mesh.level == 1) return true;
      // A higher sublattice has moved on, so step down until sublattice 1 delivers its first point
      // again: with two points each, (2,1) is followed by (1,2).
      --mesh.level;
    } else {
      simplex_mesh::simplex_mesh_t_restart(at(mesh.level));
      ++mesh.level;
      if (mesh.level > nsubl) return false;
    }
  }
}

void phase_mesh_get_coordinates(i64* coordinates, const phase_mesh_t& mesh) {
  for (std::size_t s = 0; s < mesh.meshes.size(); ++s) {
    simplex_mesh::simplex_mesh_getindices(coordinates + (mesh.offsets[s] - 1), &mesh.meshes[s]);
  }
}

void phase_mesh_get_number_points(i64& count, i64 ndiv, i64 nsubl, const i64* nconst) {
  constexpr i64 kLargest = std::numeric_limits<i64>::max();
  __int128 product = 1;
  for (i64 s = 0; s < nsubl; ++s) {
    product *= simplex_mesh::simplex_mesh_number_points(ndiv, nconst[s]);
    // Capping after each factor leaves room in 128 bits for the next one; a huge count saturates
    // instead of wrapping.
    if (product > kLargest) product = kLargest;
  }
  count = static_cast<i64>(product);
}

void phase_mesh_get_number_site_fractions(i64& count, const phase_mesh_t& mesh) {
  count = std::accumulate(mesh.nconst.begin(), mesh.nconst.end(), i64{0});
}

void phase_mesh_deallocate(phase_mesh_t& mesh) {
  for (simplex_mesh_t& m : mesh.meshes) simplex_mesh::simplex_mesh_t_deallocate(m);
  mesh.meshes.clear();
  mesh.nconst.clear();
  mesh.offsets.clear();
}

void phase_mesh_get_coordinate() {}

}  // namespace vn::phase_mesh
