// The grain lists of a time record: one grain list record and one
// recrystallised-grain list record, each owned by the time record.
#include "precipitation/core/core.hpp"
#include "precipitation/distributions/distributions.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

void take_list(i64 time_record, IntWord<TimeRecord> first, IntWord<TimeRecord> count, Ws w) {
  i64 at = 0;
  wtake(at, GrainList::kWords, w);
  if (error_pending()) return;
  const TimeView t(w, time_record);
  t[first] = at;
  t[count] = 1;
  RecordView<GrainList>(w, at)[pgrain::kTimeRecord] = time_record;
}

}  // namespace

void allolgt(i64 time_record, Ws w) {
  take_list(time_record, ptime::kFirstGrain, ptime::kGrainCount, w);
}

void allolgx(i64 time_record, Ws w) {
  take_list(time_record, ptime::kFirstRecrystallised, ptime::kRecrystallisedCount, w);
}

}  // namespace vn
