// Main-record initialisation of the diffusion workspace.
#pragma once

#include <string>

#include "support/types.hpp"
#include "database/database.hpp"

namespace vn {

// Makes sure the diffusion workspace IW holds the global pressure function
// (100000 at any time) and the main record with its defaults, and gives the
// current time step LTS and its first cell LCELL (0 when none). Turns global
// minimisation off (roptim2.mode = -2). QUIET 0 (the diffusion monitor):
// also sets the switches 5, 6 and 9 of the ROVA-3 workspace P3, writes the
// current time step or "NO TIME STEP DEFINED " and completes the volume
// functions of the phases. LINE is a work buffer for the pressure
// function's command text; NAME is blanked when the main record is made.
void dmnini(i64 quiet, i64& lts, i64& lcell, std::string& line, std::string& name, Ws iw,
            Ws rez, Ws p3);

}  // namespace vn
