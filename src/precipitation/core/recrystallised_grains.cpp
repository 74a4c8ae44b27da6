// The recrystallised-grain list of the time records: the same classes and
// upkeep as the grain list, hung from time-record words 48 and 49. Nothing
// grows or re-bins it; it is copied, restored and moved with the time
// records and, with recrystallisation on, fills the matrix volume together
// with the grains.
#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/grain_list_ops.hpp"

namespace vn {

using precipitation_grains::kRecrystallised;

// Any nonzero value of the condition word counts as on, and the answer is a logical word rather
// than a bool.
i64 needxrx(i64 root, Ws w) { return logical_word(condition_of(root, w)[pcond::kRecrystallisation] != 0); }

void allolgx(i64 root, i64 time_record, i64 n, Ws w) {
  const i64 last = precipitation_grains::allocate(kRecrystallised, time_record, n, w);
  // The high-water mark is the last word of the last record, not its address: a 10-word record at
  // 101 would give 110. A result of 0 or less leaves the mark as it was.
  if (last > 0) condition_of(root, w)[pcond::kHighWater] = last + GrainList::kWords - 1;
}

void clearlgx(i64 time_record, Ws w) { precipitation_grains::clear(kRecrystallised, time_record, w); }

void recovlgx(i64 root, i64 saved, i64 current, Ws w) {
  const i64 last = precipitation_grains::recover(kRecrystallised, root, saved, current, w);
  if (last > 0) condition_of(root, w)[pcond::kHighWater] = last + GrainList::kWords - 1;
}

void splitlgx(i64 i, i64& n, i64 root, i64 time_record, i64 record, i64& spare, Ws w) {
  precipitation_grains::split_class(kRecrystallised, sampsd2, "SPLITLGX", i, n, root, time_record, record,
                                    spare, w);
}

// Takes no list kind, since both addresses are given directly and no list head has to be looked
// up.
void copylgx(i64 source, i64 target, Ws w) { precipitation_grains::copy_values(source, target, w); }

void tmkelgx(i64 new_record, i64 old_record, i64& top, Ws w) {
  precipitation_grains::copy_to_new_record(kRecrystallised, new_record, old_record, top, w);
}

void tkmvlgx(i64 new_record, i64 old_record, i64 start, i64& next_free, Ws w) {
  // The workspace is passed twice, as target and as source, so the list moves within it; tkmvlgxl
  // passes a separate target.
  precipitation_grains::move_list(kRecrystallised, new_record, old_record, start, next_free, w, false, false,
                                  w);
}

void tkmvlgxl(i64 new_record, i64 old_record, i64 start, i64& next_free, Ws target, Ws w) {
  precipitation_grains::move_list(kRecrystallised, new_record, old_record, start, next_free, target, false,
                                  false, w);
}

void deltlgx(i64 new_record, i64 old_record, i64 start, i64& next_free, i64* firsts, i64 index, Ws target,
             Ws w) {
  precipitation_grains::move_list(kRecrystallised, new_record, old_record, start, next_free, target, true,
                                  true, w);
  // The new record's address counts in the target workspace, so the list head is read there, and
  // only after the move. The index starts at 1.
  firsts[index - 1] = TimeView(target, new_record)[ptime::kFirstRecrystallised];
}

void addlgx(i64 root, i64 time_record, i64& added, Ws w) {
  precipitation_grains::append(kRecrystallised, root, time_record, added, w);
}

void inslgx(i64 time_record, i64 a, i64 b, i64 x, Ws w) {
  precipitation_grains::insert(kRecrystallised, time_record, a, b, x, w);
}

double calgxvol(i64 time_record, Ws w) { return precipitation_grains::volume(kRecrystallised, time_record, w); }

void scalexvol(i64 time_record, double factor, Ws w) {
  precipitation_grains::scale(kRecrystallised, time_record, factor, w);
}

double getxmin(i64 time_record, Ws w) { return precipitation_grains::smallest(kRecrystallised, time_record, w); }

// The number-weighted mean radius. Classes with 6 grains at radius 1 and 2 grains at radius 5 give
// (6 + 10) / 8 = 2.
double calmgrax(i64 time_record, Ws w) {
  double weighted = 0.0;
  double weights = 0.0;
  const TimeView t(w, time_record);
  i64 i = 0;
  for (const i64 g : chain<GrainList>(w, t[ptime::kFirstRecrystallised])) {
    // The stored count bounds the walk as well as the links do; a count of 0 stops it before any
    // record is read.
    if (++i > t[ptime::kRecrystallisedCount]) break;
    const GrainView c(w, g);
    // The grain word is a density over size, so it is multiplied by the class width to give a
    // number: 2 over a width of 3 gives 6.
    const double nd = double(c[pgrain::kGrains]) * (double(c[pgrain::kUpper]) - double(c[pgrain::kLower]));
    weighted += nd * double(c[pgrain::kRadius]);
    weights += nd;
  }
  // An empty list, or one whose weights add up to nothing, gives 0 instead of a division by zero.
  return weights > 0.0 ? weighted / weights : 0.0;
}

}  // namespace vn
