/*
 * Keeps the size classes of a state as a doubly linked list of workspace records, where 0 stands
 * for no neighbour. addlpt takes a record and appends it at the tail, inslpt moves it to its
 * place, and dellpt takes a record out. Forward links go through link_after, which falls back on
 * the head word, so the first record needs no special case. Only addlpt touches the count word
 * here, so a caller that deletes must store the count itself.
 */
#include "precipitation/core/size_class_lists.hpp"

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/process_services.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// The time of the state that owns a list (time-record word 13).
double state_time(i64 state, Ws w) {
  const i64 t = StateView(w, state)[pstate::kTimeRecord];
  return t > 0 ? double(TimeView(w, t)[ptime::kTime]) : 0.0;
}

// Points the word that leads to a record of the list at `to`: the
// predecessor's next word, or the list head when there is none.
void link_after(i64 state, i64 predecessor, i64 to, Ws w) {
  if (predecessor > 0) {
    SizeClassView(w, predecessor)[psize::kNext] = to;
  } else {
    StateView(w, state)[pstate::kFirstSizeClass] = to;
  }
}

}  // namespace

void addlpt(i64 root, i64 state, i64& added, Ws w) {
  const StateView s(w, state);
  i64 last = 0;
  // The tail is found by walking the list; last stays 0 when it is empty, and the new record then
  // becomes the head.
  for (const i64 y : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) last = y;
  i64 at = 0;
  wtake(at, SizeClass::kWords, w);
  if (error_pending()) return;
  added = at;
  s[pstate::kSizeClassCount] += 1;
  condition_of(root, w)[pcond::kHighWater] = at + SizeClass::kWords - 1;
  link_after(state, last, at, w);
  const SizeClassView y(w, at);
  y[psize::kPrevious] = last;
  y[psize::kOwner] = state;
  y[psize::kNewerCopy] = 0;
  y[psize::kSource] = 0;
  y[psize::kNext] = 0;
}

void inslpt(i64 state, i64 before, i64 after, i64 x, Ws w) {
  if (before == after) {
    write_list(output_unit(), {"CAN NOT INSERT LPT (INSLPT)!"});
    tpause();
    return;
  }
  if (x == 0) {
    write_list(output_unit(), {"LPT=0, NOTHING CAN BE INSERTED (INSLPT)!"});
    tpause();
    return;
  }
  // x already stands at one of the two places, and linking it to itself would close a loop.
  if (x == before || x == after) return;
  const SizeClassView y(w, x);
  const i64 predecessor = y[psize::kPrevious];
  const i64 successor = y[psize::kNext];
  // The old neighbours are joined before x is linked in, since before or after may be one of them
  // and its links must end on x.
  link_after(state, predecessor, successor, w);
  if (successor > 0) SizeClassView(w, successor)[psize::kPrevious] = predecessor;
  link_after(state, before, x, w);
  if (after > 0) SizeClassView(w, after)[psize::kPrevious] = x;
  y[psize::kNext] = after;
  y[psize::kPrevious] = before;
}

void dellpt(i64 state, i64 previous, i64 next, i64 x, Ws w) {
  if (x == 0) {
    write_list(output_unit(), {"LPT=0, NOTHING TO DELETE (IN DELLPT)!"});
    report2file("LPT=0, NOTHING TO DELETE (IN DELLPT) AT TIME      = ", state_time(state, w));
    return;
  }
  const SizeClassView y(w, x);
  const i64 p = y[psize::kPrevious];
  const i64 n = y[psize::kNext];
  // Either order is accepted because mergebin names the larger class first; a mismatch leaves the
  // list untouched.
  if (!((p == previous && n == next) || (p == next && n == previous))) {
    write_list(output_unit(), {"LPTs NOT IN SEQUENCE (IN DELLPT)!"});
    report2file("LPTs NOT IN SEQUENCE (IN DELLPT) AT TIME = ", state_time(state, w));
    st2err(1116, "DELLPT", "LPTs NOT IN SEQUENCE");
    return;
  }
  link_after(state, p, n, w);
  if (n > 0) SizeClassView(w, n)[psize::kPrevious] = p;
  // The source must not keep pointing to a record that has left the list.
  if (y[psize::kSource] > 0) SizeClassView(w, y[psize::kSource])[psize::kNewerCopy] = 0;
  const i64 root = w[kRootWord];
  if (root > 0 && condition_of(root, w)[pcond::kSizeClassMode] == 1) wrels(x, SizeClass::kWords, w);
}

}  // namespace vn
