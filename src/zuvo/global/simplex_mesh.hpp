// Evenly spaced points of a simplex: all vectors of n non-negative integers
// whose entries add up to a number of divisions. Divided by that number a
// point is a set of fractions adding up to one (the site fractions of one
// sublattice, or the weights of a mixture of end members).
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn::simplex_mesh {

struct simplex_mesh_t {
  i64 n = 0;
  i64 ndiv = 0;
  bool first = false;
  std::vector<i64> indices;
};

// The routines with "_t_" in their names take the record itself, the others
// a pointer to it; the two families behave alike.
i64 simplex_mesh_t_new(i64 ndiv, i64 n, simplex_mesh_t& mesh);
i64 simplex_mesh_new(i64 ndiv, i64 n, simplex_mesh_t* mesh);
// Stores n and ndiv, and puts the mesh before its first point
// (ndiv, 0, ..., 0); returns n.
i64 simplex_mesh_t_init(i64 ndiv, i64 n, simplex_mesh_t& mesh);
i64 simplex_mesh_init(i64 ndiv, i64 n, simplex_mesh_t* mesh);
void simplex_mesh_t_restart(simplex_mesh_t& mesh);
void simplex_mesh_restart(simplex_mesh_t* mesh);
// Advances to the next point; false when the mesh is exhausted (or has no
// point at all). simplex_mesh_next also copies the point.
bool simplex_mesh_t_next(simplex_mesh_t& mesh);
bool simplex_mesh_next(i64* point, simplex_mesh_t* mesh);
i64 simplex_mesh_getindices(i64* point, const simplex_mesh_t* mesh);
void simplex_mesh_t_deallocate(simplex_mesh_t& mesh);
void simplex_mesh_deallocate(simplex_mesh_t* mesh);

// C(n + ndiv - 1, ndiv): the points of a simplex of n coordinates with ndiv
// divisions; 1 when ndiv < 1.
i64 simplex_mesh_number_points(i64 ndiv, i64 n);
// The largest number of divisions d, 1 <= d <= maxdiv, whose point count
// does not exceed maxpoints (0 when one division gives more); 1 when n <= 1.
i64 simplex_mesh_number_divisions(i64 maxdiv, i64 maxpoints, i64 n);

}  // namespace vn::simplex_mesh
