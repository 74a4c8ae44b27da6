// A precipitate phase that the database does not hold: one sublattice of
// one site with the constituents a host names.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Enters the phase (its name cut to 24 characters, in upper case) with the
// two constituents into the REZ workspace; entering it again only reads
// the constituents once more. Each constituent text must be one species
// name of the system (the second may be empty) and the constituent line at
// most 80 characters; otherwise error 1235 under "TKNEWPH" and nothing is
// entered. Errors of the constituent reader stay pending.
void tknewph(std::string_view name, std::string_view first, std::string_view second, Ws rez);

}  // namespace vn
