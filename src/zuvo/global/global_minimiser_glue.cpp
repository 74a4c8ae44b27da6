/*
 * Walks the system's phase list through ffph and fnph and keeps the largest number met, whatever
 * order they come in.
 */
#include "zuvo/global/global_minimiser_glue.hpp"

#include <algorithm>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"

namespace vn {

i64 nphi(Ws g, i64 /*unused*/) {
  i64 highest = 0;
  i64 phase = 0;
  ffph(phase, g);
  // Zero, a negative number or kMissingInt ends the walk.
  while (phase > 0 && phase != kMissingInt) {
    highest = std::max(highest, phase);
    fnph(phase, g);
  }
  return highest;
}

}  // namespace vn
