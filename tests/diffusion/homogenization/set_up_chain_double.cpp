// The set-up chain's last links, counted or handed to the library.
#include "diffusion/homogenization/set_up_chain_double.hpp"

#include "diffusion/classic/library_entry.hpp"
#include "diffusion/homogenization/solver_setup.hpp"
#include "diffusion/homogenization/time_loop.hpp"

namespace vn {
namespace testing {
// Both functions count a call in this shared record before they test its run switch, so a held
// call is still counted and returns with error and work as the caller left them. A call let
// through goes on with its arguments unchanged to the function that library_entry finds under the
// given name, looked up on the first such call and kept for later ones.
SetUpChain set_up_chain;
}  // namespace testing

using testing::set_up_chain;

void mrxws4(Ws iw, Ws rova3, Ws rez, Ws scratch, i64 no_questions, i64& error, double* work) {
  ++set_up_chain.solver_setups;
  if (!set_up_chain.run_solver_setup) return;
  using Entry = void (*)(Ws, Ws, Ws, Ws, i64, i64&, double*);
  static const auto real = reinterpret_cast<Entry>(testing::library_entry(reinterpret_cast<void*>(&mrxws4), "mrxws4"));
  real(iw, rova3, rez, scratch, no_questions, error, work);
}

void mrxsim(Ws iw, Ws rova3, Ws rez, Ws scratch, bool no_questions, i64& error, double* work) {
  ++set_up_chain.time_loops;
  set_up_chain.no_questions = no_questions ? kTrue : kFalse;
  if (!set_up_chain.run_time_loop) return;
  using Entry = void (*)(Ws, Ws, Ws, Ws, bool, i64&, double*);
  static const auto real = reinterpret_cast<Entry>(testing::library_entry(reinterpret_cast<void*>(&mrxsim), "mrxsim"));
  real(iw, rova3, rez, scratch, no_questions, error, work);
}

}  // namespace vn
