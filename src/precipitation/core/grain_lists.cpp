// The grain lists of the time records: taking, linking, unlinking and
// releasing their classes, rebuilding a list from a saved time record,
// copying it into a new time record and moving it when time records are
// compacted or saved; and the grain list's own routines.
#include <array>
#include <cmath>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/grain_list_ops.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace precipitation_grains {

namespace {

// Points the word that leads to a record at `to`: the predecessor's next
// word, or the list's first-record word.
void link_after(const GrainListWords& l, i64 time_record, i64 predecessor, i64 to, Ws w) {
  // Only the forward link is written here. The caller has to set kPrevious of the record at `to`
  // itself, or the list reads differently in its two directions.
  if (predecessor > 0) {
    GrainView(w, predecessor)[pgrain::kNext] = to;
  } else {
    TimeView(w, time_record)[l.first] = to;
  }
}

double time_of(i64 time_record, Ws w) {
  return time_record > 0 ? double(TimeView(w, time_record)[ptime::kTime]) : 0.0;
}

// The counted records of the list, in list order.
std::vector<i64> counted(const GrainListWords& l, i64 time_record, Ws w) {
  // The addresses are gathered before the caller touches a record, so clear can release records
  // and move_list can overwrite them without losing the way to the next one.
  std::vector<i64> out;
  const TimeView t(w, time_record);
  const i64 n = t[l.count];
  for (const i64 g : chain<GrainList>(w, t[l.first])) {
    // Records chained beyond the count are left out: with a count of 5 and 7 records chained, the
    // last 2 are not returned.
    if (static_cast<i64>(out.size()) >= n) break;
    out.push_back(g);
  }
  return out;
}

}  // namespace

i64 allocate(const GrainListWords& l, i64 time_record, i64 n, Ws w) {
  const TimeView t(w, time_record);
  // The old first-record word is simply overwritten, so a list that still hangs from it has to be
  // released beforehand, as recover does with clear.
  t[l.first] = 0;
  t[l.count] = 0;
  i64 previous = 0;
  for (i64 k = 1; k <= n; ++k) {
    i64 at = 0;
    wtake(at, GrainList::kWords, w);
    // Links and count grow record by record. If the take fails at the fourth of six records, a
    // properly linked list of three remains and the third is returned; if it fails at the first,
    // the list is empty and 0 is returned.
    if (error_pending()) break;
    const GrainView g(w, at);
    g[pgrain::kNewerCopy] = 0;
    g[pgrain::kPrevious] = previous;
    g[pgrain::kTimeRecord] = time_record;
    link_after(l, time_record, previous, at, w);
    t[l.count] = k;
    previous = at;
  }
  return previous;
}

void clear(const GrainListWords& l, i64 time_record, Ws w) {
  // The releases come before the two words are zeroed, because counted finds the records through
  // them.
  for (const i64 g : counted(l, time_record, w)) wrels(g, GrainList::kWords, w);
  const TimeView t(w, time_record);
  t[l.first] = 0;
  t[l.count] = 0;
}

void append(const GrainListWords& l, i64 root, i64 time_record, i64& added, Ws w) {
  const TimeView t(w, time_record);
  i64 last = 0;
  // The walk follows the whole chain and ignores the count, so the new record also goes behind
  // records chained beyond the counted ones.
  for (const i64 g : chain<GrainList>(w, t[l.first])) last = g;
  i64 at = 0;
  wtake(at, GrainList::kWords, w);
  // A failed take leaves the list, its count and `added` as they were.
  if (error_pending()) return;
  added = at;
  const GrainView g(w, at);
  g[pgrain::kNewerCopy] = 0;
  g[pgrain::kSource] = 0;
  g[pgrain::kPrevious] = last;
  g[pgrain::kNext] = 0;
  g[pgrain::kTimeRecord] = time_record;
  link_after(l, time_record, last, at, w);
  t[l.count] += 1;
  // The 11 words of a record at 500 end at 510, which is the value stored.
  condition_of(root, w)[pcond::kHighWater] = at + GrainList::kWords - 1;
}

void insert(const GrainListWords& l, i64 time_record, i64 a, i64 b, i64 x, Ws w) {
  // This also catches a and b both 0, so a record cannot be placed into an empty list this way.
  if (a == b) {
    write_list(output_unit(), {concat({"CAN NOT INSERT ", l.tag, " (INS", l.tag, ")!"})});
    tpause();
    return;
  }
  if (x == 0) {
    write_list(output_unit(), {concat({l.tag, "=0, NOTHING CAN BE INSERTED (INS", l.tag, ")!"})});
    tpause();
    return;
  }
  // The record already stands next to the gap. Going on would link it to itself, for example when
  // split_class passes a spare that directly follows the class being split.
  if (x == a || x == b) return;
  const GrainView g(w, x);
  const i64 predecessor = g[pgrain::kPrevious];
  const i64 successor = g[pgrain::kNext];
  // The record is taken out of its old place before it is linked into the new one. Moving X
  // between A and B in the list A, B, X first gives A, B and then A, X, B. The caller must pass
  // neighbours as a and b, since that is not checked, and the count stays the same because no
  // record is added.
  link_after(l, time_record, predecessor, successor, w);
  if (successor > 0) GrainView(w, successor)[pgrain::kPrevious] = predecessor;
  link_after(l, time_record, a, x, w);
  if (b > 0) GrainView(w, b)[pgrain::kPrevious] = x;
  g[pgrain::kNext] = b;
  g[pgrain::kPrevious] = a;
}

void remove(const GrainListWords& l, i64 time_record, i64 a, i64 b, i64 x, Ws w) {
  if (x == 0) {
    write_list(output_unit(), {concat({l.tag, "=0, NOTHING TO DELETE (IN DEL", l.tag, ")!"})});
    report2file(concat({l.tag, "=0, NOTHING TO DELETE (IN DEL", l.tag, ") AT TIME      = "}),
                time_of(time_record, w));
    return;
  }
  const GrainView g(w, x);
  const i64 p = g[pgrain::kPrevious];
  const i64 n = g[pgrain::kNext];
  // The neighbours named by the caller must match the links of x itself. A mismatch raises error
  // 1116 and leaves the list untouched.
  if (!((p == a && n == b) || (p == b && n == a))) {
    write_list(output_unit(), {concat({l.tag, "s NOT IN SEQUENCE (IN DEL", l.tag, ")!"})});
    report2file(concat({l.tag, "s NOT IN SEQUENCE (IN DEL", l.tag, ") AT TIME = "}), time_of(time_record, w));
    st2err(1116, concat({"DEL", l.tag}), concat({l.tag, "s NOT IN SEQUENCE"}));
    return;
  }
  // The count of the time record is not lowered here; the caller has to store the new one, as
  // disgrain and regrain do.
  link_after(l, time_record, p, n, w);
  if (n > 0) GrainView(w, n)[pgrain::kPrevious] = p;
  // The record it was copied from no longer has a copy.
  if (g[pgrain::kSource] > 0) GrainView(w, g[pgrain::kSource])[pgrain::kNewerCopy] = 0;
  wrels(x, GrainList::kWords, w);
}

void copy_values(i64 source, i64 target, Ws w) {
  const GrainView s(w, source);
  const GrainView t(w, target);
  // Only these four values are taken over. The rates, the list links and the time-record word of
  // the target keep what they hold.
  t[pgrain::kGrains] = double(s[pgrain::kGrains]);
  t[pgrain::kRadius] = double(s[pgrain::kRadius]);
  t[pgrain::kUpper] = double(s[pgrain::kUpper]);
  t[pgrain::kLower] = double(s[pgrain::kLower]);
  t[pgrain::kSource] = source;
  s[pgrain::kNewerCopy] = target;
}

i64 recover(const GrainListWords& l, i64 /*root*/, i64 saved, i64 current, Ws w) {
  // The current list is emptied before the saved one is read, so the two time records must be
  // different ones.
  clear(l, current, w);
  const std::vector<i64> from = counted(l, saved, w);
  const i64 last = allocate(l, current, static_cast<i64>(from.size()), w);
  // On a failed take no values are copied, and the current list keeps only the records that
  // allocate obtained.
  if (error_pending()) return last;
  const std::vector<i64> to = counted(l, current, w);
  // Classes are paired by their position in the list, which also makes each saved record point to
  // its new copy.
  for (std::size_t k = 0; k < from.size() && k < to.size(); ++k) copy_values(from[k], to[k], w);
  return last;
}

void copy_to_new_record(const GrainListWords& l, i64 new_record, i64 old_record, i64& top, Ws w) {
  const TimeView t(w, new_record);
  // The count word of the new record is not written by this routine and has to be set elsewhere.
  t[l.first] = 0;
  i64 previous = 0;
  for (const i64 source : counted(l, old_record, w)) {
    i64 at = 0;
    wtake(at, GrainList::kWords, w);
    if (error_pending()) return;
    // All 11 words are copied, rates included. The links come along too and still describe the old
    // list, so they are overwritten right after.
    for (i64 k = 1; k <= GrainList::kWords; ++k) w[at + k - 1] = w[source + k - 1];
    const GrainView g(w, at);
    g[pgrain::kNewerCopy] = 0;
    g[pgrain::kSource] = source;
    g[pgrain::kTimeRecord] = new_record;
    g[pgrain::kPrevious] = previous;
    g[pgrain::kNext] = 0;
    link_after(l, new_record, previous, at, w);
    GrainView(w, source)[pgrain::kNewerCopy] = at;
    previous = at;
    // After a failed take, `top` still refers to the last copy that was completed.
    top = at + GrainList::kWords - 1;
  }
}

void move_list(const GrainListWords& l, i64 new_record, i64 old_record, i64 start, i64& next_free,
               Ws target, bool keep_links, bool set_count, Ws w) {
  // Every record is read before any is written: the new place may overlap
  // the old one.
  const std::vector<i64> from = counted(l, old_record, w);
  std::vector<std::array<i64, GrainList::kWords>> words(from.size());
  for (std::size_t k = 0; k < from.size(); ++k) {
    for (i64 j = 1; j <= GrainList::kWords; ++j) {
      words[k][static_cast<std::size_t>(j - 1)] = w[from[k] + j - 1];
    }
  }
  const i64 n = static_cast<i64>(from.size());
  for (i64 k = 0; k < n; ++k) {
    // Records lie back to back. With start 1000 and three classes they begin at 1000, 1011 and
    // 1022, and next_free becomes 1033; an empty list gives next_free = start.
    const i64 at = start + k * GrainList::kWords;
    for (i64 j = 1; j <= GrainList::kWords; ++j) target[at + j - 1] = words[static_cast<std::size_t>(k)][static_cast<std::size_t>(j - 1)];
    const GrainView g(target, at);
    if (!keep_links) {
      g[pgrain::kNewerCopy] = 0;
      g[pgrain::kSource] = 0;
    }
    g[pgrain::kTimeRecord] = new_record;
    // The neighbours follow from the new spacing, as the copied links still hold addresses of the
    // old place.
    g[pgrain::kNext] = k + 1 < n ? at + GrainList::kWords : 0;
    g[pgrain::kPrevious] = k > 0 ? at - GrainList::kWords : 0;
  }
  // The new time record must already be in place in `target`: a later copy of its words would
  // overwrite the first-record word set here. Without set_count its count word must already be
  // right as well.
  const TimeView t(target, new_record);
  t[l.first] = n > 0 ? start : 0;
  if (set_count) t[l.count] = n;
  next_free = start + n * GrainList::kWords;
}

double volume(const GrainListWords& l, i64 time_record, Ws w) {
  double v = 0.0;
  for (const i64 g : counted(l, time_record, w)) {
    const GrainView c(w, g);
    const double r = c[pgrain::kRadius];
    // A class counts as N spheres of its radius R, and its bounds U and L play no part. For N =
    // 1e10 and R = 1e-6 it adds about 4.19e-8.
    v += double(c[pgrain::kGrains]) * kSphereFactor * r * r * r;
  }
  return v;
}

void scale(const GrainListWords& l, i64 time_record, double factor, Ws w) {
  // The volume is linear in N, so a factor of 1.5 raises it by half while the radii stay
  // unchanged.
  for (const i64 g : counted(l, time_record, w)) GrainView(w, g)[pgrain::kGrains] *= factor;
}

double smallest(const GrainListWords& l, i64 time_record, Ws w) {
  // The classes run from large to small, so the last counted one holds the lower end of the
  // distribution.
  const std::vector<i64> all = counted(l, time_record, w);
  return all.empty() ? 0.0 : double(GrainView(w, all.back())[pgrain::kLower]);
}

}  // namespace precipitation_grains

using precipitation_grains::kGrains;

void allolgt(i64 time_record, i64 n, Ws w) { precipitation_grains::allocate(kGrains, time_record, n, w); }

void clearlgt(i64 time_record, Ws w) { precipitation_grains::clear(kGrains, time_record, w); }

void addlgt(i64 root, i64 time_record, i64& added, Ws w) {
  precipitation_grains::append(kGrains, root, time_record, added, w);
}

void inslgt(i64 time_record, i64 a, i64 b, i64 x, Ws w) {
  precipitation_grains::insert(kGrains, time_record, a, b, x, w);
}

void dellgt(i64 time_record, i64 a, i64 b, i64 x, Ws w) {
  precipitation_grains::remove(kGrains, time_record, a, b, x, w);
}

void recovlgt(i64 saved, i64 current, Ws w) { precipitation_grains::recover(kGrains, 0, saved, current, w); }

void copylgt(i64 source, i64 target, Ws w) { precipitation_grains::copy_values(source, target, w); }

void tmkelgt(i64 new_record, i64 old_record, Ws w) {
  i64 top = 0;
  // The top of the last copy is dropped here; a caller that needs it has to use copy_to_new_record
  // directly.
  precipitation_grains::copy_to_new_record(kGrains, new_record, old_record, top, w);
}

void tkmvlgt(i64 new_record, i64 old_record, i64 start, i64& next_free, Ws w) {
  // Source and target are the same workspace, so the old and new places may overlap. The copy
  // links are cleared and the count is left to the caller.
  precipitation_grains::move_list(kGrains, new_record, old_record, start, next_free, w, false, false, w);
}

void tkmvlgtl(i64 new_record, i64 old_record, i64 start, i64& next_free, Ws target, Ws w) {
  precipitation_grains::move_list(kGrains, new_record, old_record, start, next_free, target, false, false, w);
}

void deltlgt(i64 new_record, i64 old_record, i64 start, i64& next_free, i64* firsts, i64 index, Ws target,
             Ws w) {
  precipitation_grains::move_list(kGrains, new_record, old_record, start, next_free, target, true, true, w);
  // `index` counts from 1. The entry is 0 when the moved list is empty, and linklgtx skips such an
  // entry.
  firsts[index - 1] = TimeView(target, new_record)[ptime::kFirstGrain];
}

void linklgtx(const i64* grain_firsts, const i64* recrystallised_firsts, i64 count, i64 link_switch,
              i64 time_record, Ws w) {
  const auto g = [&](i64 i) { return grain_firsts[i - 1]; };
  const auto x = [&](i64 i) { return recrystallised_firsts[i - 1]; };
  const TimeView t(w, time_record);
  for (i64 i = 1; i <= count; ++i) {
    // Entries run from older to newer. For i = 2 of 3, the source is entry 1 and the newer copy is
    // entry 3. The first entry has no older one in the arrays, so it takes the list head of
    // time_record if link_switch is set and 0 otherwise.
    const i64 older_g = i > 1 ? g(i - 1) : (link_switch != 0 ? i64(t[ptime::kFirstGrain]) : 0);
    const i64 older_x = i > 1 ? x(i - 1) : (link_switch != 0 ? i64(t[ptime::kFirstRecrystallised]) : 0);
    if (g(i) > 0) {
      // Only the first class of each list is linked here; the copy links of the classes behind it
      // are not touched.
      GrainView(w, g(i))[pgrain::kNewerCopy] = i < count ? g(i + 1) : 0;
      GrainView(w, g(i))[pgrain::kSource] = older_g;
    }
    if (x(i) > 0) {
      GrainView(w, x(i))[pgrain::kNewerCopy] = i < count ? x(i + 1) : 0;
      GrainView(w, x(i))[pgrain::kSource] = older_x;
    }
  }
}

void writelgt(i64 /*time_record*/, Ws /*w*/) {}

void updgnrdt(i64 /*time_record*/, Ws /*w*/) {}

}  // namespace vn
