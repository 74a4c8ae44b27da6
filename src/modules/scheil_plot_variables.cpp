// The help of the post-processor's axis question while Scheil results are
// shown. Until the Scheil plot variables are listed there, it adds nothing.
#include "modules/modules.hpp"

namespace vn {

void scheil_plot_info(std::string_view /*prompt*/, std::string& /*rest*/) {}

}  // namespace vn
