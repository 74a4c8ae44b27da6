// Set-up of the diffusion workspace at engine start. Minimal forms: the
// main records come with the diffusion module.
#pragma once

#include <string>

#include "support/types.hpp"
#include "database/outside_services.hpp"

namespace vn {

// Creates the diffusion workspace's main records when they are missing.
// mode 1: no messages; two integer flags; two texts of 256 characters used
// as work buffers; the diffusion, REZ and ROVA-3 workspaces.
void dmnini(i64 mode, i64 flag1, i64 flag2, std::string& line, std::string& text,
            Ws diffusion, Ws rez, Ws rova3);

}  // namespace vn
