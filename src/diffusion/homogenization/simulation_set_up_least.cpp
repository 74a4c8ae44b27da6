// The set-up of a simulation until its grid building is in place: the
// caller has built the run's records, and the time loop runs on them.
#include "diffusion/homogenization/simulation_set_up.hpp"

#include "diffusion/homogenization/time_loop.hpp"

namespace vn {

void mrxws4(Ws iw, Ws rova3, Ws rez, Ws scratch, bool no_questions, i64& error, double* work) {
  mrxsim(iw, rova3, rez, scratch, no_questions, error, work);
}

}  // namespace vn
