// Services of the diffusion module: records with their size in word 0,
// phase and species look-ups in the REZ workspace (shadow phases left out),
// constituent positions, diffusion components, zero-volume tests and the
// default molar volumes. Those that the database reader uses are declared
// in database/outside_services.hpp (included below).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// Phase index from a name or abbreviation among the phases whose names do
// not hold `skip`; error 1115 "NO PHASE NAMED " (routine "DGSPHA").
void dspha(std::string_view name, char skip, i64& index, Ws w);

// Element indices and charge of a species; false (error cleared) when it
// has none.
bool species_composition(i64 species, std::vector<i64>& elements, double& charge, Ws w);

}  // namespace vn
