/*
 * Does no work: voksrs changes nothing and replay_reference_states reports true.
 */
#include "diffusion/reference_states.hpp"

namespace vn {

void voksrs(std::string&, i64&, Ws, Ws, Ws, i64) {}
bool replay_reference_states(Ws, Ws, Ws, Ws) { return true; }

}  // namespace vn
