/*
 * Walks the linked element records of a set-up to set, list and test their zero-volume flags, and
 * the linked precipitate records to turn a record into its position. setzer writes the flags from
 * the REZ data, and fnumz, fnumsub, hasspecl and iszerovl only read them back, so a change in that
 * data shows here after setzer has run again. Most walks are also bounded by a stored count, so
 * they end there even if the chain goes on.
 */
#include "precipitation/core/element_utilities.hpp"

#include <algorithm>

#include "database/database.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// The numbers of the elements whose zero-volume flag is (or, when
// `zero_volume` is false, is not) 1.
void collect(i64 root, bool zero_volume, i64* list, i64& count, Ws w) {
  const i64 nel = element_count(root, w);
  count = 0;
  i64 seen = 0;
  for (const i64 e : chain<PrecipitationElementRecord>(w, RootView(w, root)[proot::kFirstElement])) {
    // A chain longer than NEL ends the walk here without a message, so at most NEL numbers are
    // stored and the list needs room for that many.
    if (++seen > nel) return;
    const PrecipitationElementView v(w, e);
    // With element numbers 5, 7, 9 and flags 1, 0, 1, fnumz receives 5, 9 and fnumsub receives 7.
    if ((v[pelem::kZeroVolume] == 1) == zero_volume) list[count++] = v[pelem::kElement];
  }
  if (seen < nel) write_list(output_unit(), {"ERROR IN FNUMZ, LELPOI EQUAL TO ZERO"});
}

}  // namespace

void iniarray(i64 n, double* array) {
  if (n > 0) std::fill(array, array + n, 0.0);
}

void iniarr2d(i64 n, i64 m, double* array) {
  if (n > 0 && m > 0) std::fill(array, array + n * m, 0.0);
}

void setzer(i64 root, Ws rez, Ws w) {
  const i64 nel = element_count(root, w);
  i64 seen = 0;
  for (const i64 e : chain<PrecipitationElementRecord>(w, RootView(w, root)[proot::kFirstElement])) {
    if (++seen > nel) return;
    szve1(root, e, dczvcm(PrecipitationElementView(w, e)[pelem::kElement], rez) ? 1 : 0, w);
  }
}

void fnumz(i64 root, i64* list, i64& count, Ws w) { collect(root, true, list, count, w); }

void fnumsub(i64 root, i64* list, i64& count, Ws w) { collect(root, false, list, count, w); }

i64 hasspecl(i64 root, Ws w) {
  const i64 nel = element_count(root, w);
  i64 seen = 0;
  for (const i64 e : chain<PrecipitationElementRecord>(w, RootView(w, root)[proot::kFirstElement])) {
    if (++seen > nel) break;
    if (PrecipitationElementView(w, e)[pelem::kZeroVolume] == 1) return kTrue;
  }
  return kFalse;
}

i64 iszerovl(i64 k, Ws w) {
  const i64 root = w[kRootWord];
  if (root <= 0) return kFalse;
  i64 position = 0;
  for (const i64 e : chain<PrecipitationElementRecord>(w, RootView(w, root)[proot::kFirstElement])) {
    // Positions count from 1, so a k of 0 or one past the end of the chain matches nothing and
    // gives false.
    if (++position == k) return logical_word(PrecipitationElementView(w, e)[pelem::kZeroVolume] == 1);
  }
  return kFalse;
}

i64 indexlpi(i64 root, i64 precipitate, Ws w) {
  const i64 m = condition_of(root, w)[pcond::kPrecipitates];
  i64 position = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate])) {
    if (++position > m) break;
    if (p == precipitate) return position;
  }
  return 1;
}

}  // namespace vn
