// The grid-point data cache: one pass over the finite volumes records a
// request per evaluation (branch, grid-point number, coordinates), one
// interpolation-scheme call evaluates them all, and a second pass in the
// same order collects the values request by request. A dry run sizes the
// arrays once per grid, with 30 % headroom, so that the passes of the
// Newton iteration allocate nothing; capacities never shrink.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {
namespace mrxcache_module {

struct MrxcacheData {
  bool dry_run = false;
  i64 nr_of_coordinates = 0;
  i64 highest_branch = 0;
  std::vector<i64> values_per_branch;  // entry b - 1 for branch b
  i64 request_capacity = 0;
  std::vector<i64> request_branch;
  std::vector<i64> request_grid_point;
  std::vector<double> request_point;
  i64 values_needed = 0;
  i64 value_capacity = 0;
  std::vector<double> values;
  i64 nr_of_requests = 0;
  i64 values_in_use = 0;
  i64 next_request = 0;
  i64 next_value = 0;
  i64 timer = 0;
  // Whether the arrays were allocated at all (an allocation may be empty).
  bool values_allocated = false;
  bool requests_allocated = false;
};

extern MrxcacheData mrxcache_data;

}  // namespace mrxcache_module

// Sizing for the current interpolation-scheme branches.
void mrxpreinit_data_cache(i64 settings, Ws iw, i64 unused);
void mrxpreinit_data_cache2(i64 settings, Ws iw, i64 unused, i64 highest);
void mrxinit_data_cache(i64 coordinates, i64 highest, const i64* values_per_branch);
// Counts the requests of one gathering pass over the cell's grid (one per
// volume and element) and sizes the arrays for them.
void mrx_cache_dry_run(i64 settings, i64 cell, Ws iw, i64 unused);
void mrxinit_evaluate_size_of_cache();
void mrxallocate_cache();
void mrxreset_gather_variable_data();
// Records one request; `point` holds the coordinates (not read in a dry
// run). A branch outside 1..highest_branch is recorded without values and
// makes the evaluation fail at that request.
void mrxgather_variable_data(i64 branch, i64 grid_point, const double* point);
// Evaluates every gathered request through the interpolation scheme; error
// is the scheme's flag, or the number of the first request whose branch
// the cache was not sized for (then nothing is evaluated).
void mrxcompute_cache_data(i64 mode, Ws rez, Ws rova3, i64& error);
// The next request's values and the grid-point number the scheme used;
// past the last request "Error collecting cache data" and error 1.
void mrxcollect_cache_data(double* values, i64& grid_point, i64& error);
void mrxcache_init_timer();
void mrxcache_finalize_timer();

}  // namespace vn
