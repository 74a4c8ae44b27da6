// Legendre polynomials for binary interaction parameters in Legendre form.
#pragma once

#include "support/types.hpp"
#include "rez/gibbs/outside_services.hpp"

namespace vn {


}  // namespace vn
