// The grid-point data cache of the homogenization solver.
#include "diffusion/homogenization/grid_point_cache.hpp"

#include <algorithm>
#include <string>

#include "diffusion/homogenization/solver_records.hpp"
#include "ips/ips.hpp"
#include "ips/scheme_root.hpp"
#include "support/support.hpp"

namespace vn {
namespace mrxcache_module {
// Collects evaluation requests in parallel arrays, has the interpolation scheme evaluate them in
// one call and hands the values back one request at a time. All functions work on this one global
// state, so two passes cannot be interleaved. The table of value counts per branch comes first,
// then an optional sizing run, then reset, gathering, evaluation and collection. Values carry no
// index of their own: a request's place is the running sum of the counts before it, so collection
// has to follow the gathering order.
MrxcacheData mrxcache_data;
}  // namespace mrxcache_module

using mrxcache_module::mrxcache_data;
using mrxcache_module::MrxcacheData;

namespace {

constexpr double kHeadroom = 1.3;

// Truncates, so small lengths do not grow at all: 3 gives 3.9 and thus 3, while 10 gives 13.
// Callers that must gain room therefore take the maximum with the length they need.
i64 grown(i64 length) { return std::max<i64>(static_cast<i64>(kHeadroom * double(length)), 0); }

// Values one look-up of the branch returns; 0 for a number the cache was
// not sized for.
i64 values_of(i64 branch) {
  const MrxcacheData& c = mrxcache_data;
  if (branch < 1 || branch > c.highest_branch) return 0;
  return c.values_per_branch[static_cast<std::size_t>(branch - 1)];
}

bool known(i64 branch) { return branch >= 1 && branch <= mrxcache_data.highest_branch; }

// Replaces the array by zeros instead of extending it. Growth during gathering loses nothing
// needed, because the values are written only by the evaluation that follows.
void allocate_values(i64 length) {
  MrxcacheData& c = mrxcache_data;
  c.values = std::vector<double>(static_cast<std::size_t>(length), 0.0);
  c.value_capacity = length;
  c.values_allocated = true;
}

// The request arrays with room for `length` requests, keeping the first
// `keep` entries.
void allocate_requests(i64 length, i64 keep) {
  MrxcacheData& c = mrxcache_data;
  const auto n = static_cast<std::size_t>(length);
  // keep only selects between a fresh array and a resize; a resize retains all the old entries,
  // not just the first keep.
  if (keep == 0) {
    c.request_branch = std::vector<i64>(n, 0);
    c.request_grid_point = std::vector<i64>(n, 0);
    c.request_point = std::vector<double>(n * static_cast<std::size_t>(c.nr_of_coordinates), 0.0);
  } else {
    c.request_branch.resize(n, 0);
    c.request_grid_point.resize(n, 0);
    c.request_point.resize(n * static_cast<std::size_t>(c.nr_of_coordinates), 0.0);
  }
  c.request_capacity = length;
  c.requests_allocated = true;
}

}  // namespace

void mrxinit_data_cache(i64 coordinates, i64 highest, const i64* values_per_branch) {
  MrxcacheData& c = mrxcache_data;
  c.nr_of_coordinates = coordinates;
  c.highest_branch = highest;
  // A negative highest number gives an empty table, and values_of then returns 0 for whatever
  // branch it is asked about.
  const i64 n = std::max<i64>(highest, 0);
  c.values_per_branch.assign(values_per_branch, values_per_branch + n);
}

void mrxpreinit_data_cache2(i64 settings, Ws iw, i64 /*unused*/, i64 highest) {
  std::vector<i64> counts(static_cast<std::size_t>(std::max<i64>(highest, 0)), 0);
  if (highest > 0) query_nr_of_function_values_per_branch(counts.data());
  const RecordView<HomRootRecord> root(iw, settings);
  const RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  // The two extra coordinates are the temperature and the pressure, which mrxismurmob puts behind
  // the n mole fractions.
  mrxinit_data_cache(system[hsys::kElements] + 2, highest, counts.data());
}

void mrxpreinit_data_cache(i64 settings, Ws iw, i64 unused) {
  i64 highest = 0;
  query_highest_branch_number(highest);
  mrxpreinit_data_cache2(settings, iw, unused, highest);
}

// From here until mrxallocate_cache, mrxgather_variable_data only counts and stores nothing.
void mrxinit_evaluate_size_of_cache() {
  MrxcacheData& c = mrxcache_data;
  c.dry_run = true;
  c.nr_of_requests = 0;
  c.values_needed = 0;
}

// Ends the dry run but leaves its request count standing, so mrxreset_gather_variable_data must
// run before the real gathering; otherwise new requests would be appended behind the counted ones.
void mrxallocate_cache() {
  MrxcacheData& c = mrxcache_data;
  c.dry_run = false;
  if (!c.values_allocated || c.value_capacity < c.values_needed)
    allocate_values(grown(c.values_needed));
  if (!c.requests_allocated || c.request_capacity < c.nr_of_requests)
    allocate_requests(grown(c.nr_of_requests), 0);
}

void mrx_cache_dry_run(i64 settings, i64 cell, Ws iw, i64 /*unused*/) {
  const RecordView<HomRootRecord> root(iw, settings);
  const i64 n = RecordView<HomSystemRecord>(iw, root[hroot::kSystemRecord])[hsys::kElements];
  const i64 geometry = RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry];
  const i64 grid = RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid];
  const i64 first = RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstVolume];
  mrxinit_evaluate_size_of_cache();
  for (const i64 v : chain<HomVolumeRecord>(iw, first)) {
    const RecordView<HomVolumeRecord> volume(iw, v);
    // Five volumes and three elements count 15 requests, for which room for 19 is made. The null
    // point is allowed because a dry run returns before reading it.
    for (i64 k = 1; k <= n; ++k)
      mrxgather_variable_data(volume[hvol::kBranch], volume[hvol::kGridPoint], nullptr);
  }
  mrxallocate_cache();
}

void mrxreset_gather_variable_data() {
  mrxcache_data.nr_of_requests = 0;
  mrxcache_data.values_in_use = 0;
}

void mrxgather_variable_data(i64 branch, i64 grid_point, const double* point) {
  MrxcacheData& c = mrxcache_data;
  const i64 m = values_of(branch);
  if (c.dry_run) {
    ++c.nr_of_requests;
    c.values_needed += m;
    return;
  }
  // Growth by the headroom factor, or further where that does not cover
  // this request (small capacities, a large block of values).
  if (c.values_in_use + m > c.value_capacity)
    allocate_values(std::max(grown(c.value_capacity), c.values_in_use + m));
  // At a full capacity of 3 the headroom factor still gives 3, so the count plus one, 4, decides.
  // The requests already gathered must survive this growth, unlike the values.
  if (c.nr_of_requests >= c.request_capacity)
    allocate_requests(std::max(grown(c.request_capacity), c.nr_of_requests + 1), c.nr_of_requests);
  const i64 k = c.nr_of_requests + 1;
  const auto at = static_cast<std::size_t>(k - 1);
  c.request_branch[at] = branch;
  c.request_grid_point[at] = grid_point;
  if (point != nullptr)
    std::copy(point, point + c.nr_of_coordinates,
              c.request_point.begin() +
                  static_cast<std::ptrdiff_t>(at * static_cast<std::size_t>(c.nr_of_coordinates)));
  c.values_in_use += m;
  c.nr_of_requests = k;
}

void mrxcompute_cache_data(i64 mode, Ws rez, Ws rova3, i64& error) {
  MrxcacheData& c = mrxcache_data;
  error = 0;
  // A branch the cache holds no count for would have the scheme write
  // values the array has no room for: nothing is evaluated then.
  for (i64 k = 1; k <= c.nr_of_requests && error == 0; ++k)
    if (!known(c.request_branch[static_cast<std::size_t>(k - 1)])) error = k;
  // On an unknown branch error already holds the 1-based number of that request and the scheme is
  // not called.
  if (error == 0) {
    get_n_values_ext(rez, rova3, c.request_branch.data(), mode, c.nr_of_requests,
                     c.request_point.data(), c.values.data(), error, c.request_grid_point.data());
  }
  // Both cursors are 1-based and are rewound even after a failure, so the caller has to look at
  // error before collecting.
  c.next_request = 1;
  c.next_value = 1;
}

// Leaves error untouched on success, so the caller sets it to 0 beforehand. values needs room for
// the count of the request's branch.
void mrxcollect_cache_data(double* values, i64& grid_point, i64& error) {
  MrxcacheData& c = mrxcache_data;
  if (c.next_request > c.nr_of_requests) {
    logtofileandfirelogevent(output_unit(), list_directed({"Error collecting cache data"}));
    error = 1;
    return;
  }
  const auto k = static_cast<std::size_t>(c.next_request - 1);
  const i64 m = values_of(c.request_branch[k]);
  grid_point = c.request_grid_point[k];
  const auto from = c.values.begin() + static_cast<std::ptrdiff_t>(c.next_value - 1);
  std::copy(from, from + m, values);
  // With counts 4 and 6 the first request reads values 1 to 4, the second 5 to 10, and a third
  // would start at 11.
  c.next_request += 1;
  c.next_value += m;
}

void mrxcache_init_timer() { mrxcache_data.timer = 0; }
void mrxcache_finalize_timer() {}

}  // namespace vn
