// Handlers that the homogenization commands of the diffusion monitor hand
// their command line to: the per-phase kinetic options of the console.
// Until their full forms are in place, the least forms in
// awaited_handlers.cpp stand in: each refuses with an error, so that
// nothing is stored.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// GB_MODEL: grain-boundary and dislocation contributions of a region's phase.
void dmegbd(std::string& line, i64& pos, i64 lts, i64 cell_record, i64 cell,
            std::string_view region, Ws iw, Ws rova3, Ws rez);
// ENTER_HEAT_TRANSFER_PARAMETER.
void dmehtp(std::string& line, i64& pos, Ws iw, Ws rova3, Ws rez);
// ENTER_ENHANCEMENT_FACTOR.
void demefc(std::string& line, i64& pos, std::string& work, Ws iw, Ws rez);
// ENTER_MOBILITY_ESTIMATE.
void demest(std::string& line, i64& pos, std::string& work, std::string& expression, Ws iw,
            Ws rez);
// LIST_MOBILITY_ESTIMATES.
void dlmest(Ws iw, Ws rez);


}  // namespace vn
