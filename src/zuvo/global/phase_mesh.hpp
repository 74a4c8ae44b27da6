// Site-fraction points of a whole phase: the cartesian product of one
// simplex mesh per sublattice, walked as an odometer with the first
// sublattice fastest.
#pragma once

#include <vector>

#include "zuvo/global/simplex_mesh.hpp"
#include "support/types.hpp"

namespace vn::phase_mesh {

struct phase_mesh_t {
  std::vector<i64> nconst;
  std::vector<i64> offsets;  // 1-based place of each sublattice's first coordinate
  std::vector<simplex_mesh::simplex_mesh_t> meshes;
  i64 nsitefractions = 0;
  i64 level = 0;
  bool first = false;
};

void phase_mesh_new(i64 ndiv, i64 nsubl, const i64* nconst, phase_mesh_t& mesh);
// Advances to the next point of the phase; false when exhausted.
bool phase_mesh_next(phase_mesh_t& mesh);
// The current point: the sublattices' indices one after the other.
void phase_mesh_get_coordinates(i64* coordinates, const phase_mesh_t& mesh);
void phase_mesh_get_number_points(i64& count, i64 ndiv, i64 nsubl, const i64* nconst);
void phase_mesh_get_number_site_fractions(i64& count, const phase_mesh_t& mesh);
void phase_mesh_deallocate(phase_mesh_t& mesh);
void phase_mesh_get_coordinate();

}  // namespace vn::phase_mesh
