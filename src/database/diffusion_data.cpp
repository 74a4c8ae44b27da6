#include "database/diffusion_data.hpp"

namespace vn {

void tdbdin(Ws /*w*/) {}

}  // namespace vn
