#include "diffusion/interface_start_values.hpp"

namespace vn {

void dchpot(i64, i64, std::string&, i64, i64, i64, Ws, Ws, Ws, Ws, i64) {}

void dchsav(i64, Ws) {}

}  // namespace vn
