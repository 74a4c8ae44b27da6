#include "plot/diffusion_store_file.hpp"

namespace vn {

VokfilBlock vokfil;

}  // namespace vn
