#include "diffusion/console/simulation_settings.hpp"

#include <algorithm>

#include "diffusion/data/data.hpp"
#include "support/support.hpp"

namespace vn {

void dmnsst(std::string& line, i64& pos, Ws iw) {
  const i64 main = iw[dws::kMainRecord];
  double end_time = 0.0;
  gparrd("END TIME FOR INTEGRATION ", line, pos, end_time, loadr(main + mainrec::kEndTime, iw),
         filhlp);
  if (error_pending()) return;
  storr(main + mainrec::kEndTime, iw, end_time);
  std::string answer(3, ' ');
  gparcd("AUTOMATIC TIMESTEP CONTROL ", line, pos, 1, answer, "YES", filhlp);
  if (error_pending()) return;
  const bool automatic = yeschk(answer);
  iw[main + mainrec::kTimestepControl] = automatic ? 0 : 1;
  double largest = 0.0;
  gparrd(automatic ? "MAX TIMESTEP DURING INTEGRATION " : "TIMESTEP DURING INTEGRATION ", line,
         pos, largest, end_time / 10.0, filhlp);
  if (error_pending()) return;
  double initial = 0.0;
  gparrd("INITIAL TIMESTEP :", line, pos, initial, loadr(main + mainrec::kTimestep, iw), filhlp);
  if (error_pending()) return;
  double smallest = largest;
  if (automatic) {
    gparrd("SMALLEST ACCEPTABLE TIMESTEP :", line, pos, smallest,
           std::min(loadr(main + mainrec::kSmallestTimestep, iw), initial), filhlp);
    if (error_pending()) return;
  }
  storr(main + mainrec::kTimestep, iw, initial);
  storr(main + mainrec::kSmallestTimestep, iw, smallest);
  storr(main + mainrec::kMaxTimestep, iw, largest);
  storr(main + mainrec::kEndTime, iw, end_time);
}

}  // namespace vn
