// Optional data of a phase, or of a phase and an element, for the
// mobility evaluation and the simulation: a grain-boundary and
// dislocation model, heat-transfer parameters, mobility enhancement
// factors and mobility estimates standing in for missing data.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// GB_MODEL: "REGION NAME :", the phase of the region (default its first
// matrix phase), then whether the grain-boundary part (thickness, grain
// size as a function of T, P, TIME, multiplier) and the dislocation part
// (density as a function of T, P, TIME, Burgers vector, multiplier) are
// enabled. Replaces the phase record's model; two NO answers leave none.
// Errors 1705 (routine "dmegbd"): "NO PHASE IN REGION", "NO MATRIX PHASE
// IN REGION", "NO SUCH PHASE IN REGION".
void dmegbd(std::string& line, i64& pos, i64 lts, i64 cell_record, i64 cell, std::string& region,
            Ws iw, Ws rova3, Ws rez);

// ENTER_HEAT_TRANSFER_PARAMETER: phase, element and "PARAMETER"; one
// entry per phase and element, the last value kept.
void dmehtp(std::string& line, i64& pos, Ws iw, Ws rova3, Ws rez);

// ENTER_ENHANCEMENT_FACTOR: phase, element and "FACTOR"; one entry per
// phase and element, the last value kept.
void demefc(std::string& line, i64& pos, std::string& buffer, Ws iw, Ws rez);

// ENTER_MOBILITY_ESTIMATE: phase, element and the estimate M[phase,el](T)
// as an expression of T. Once every element of the phase that needs one
// has an estimate, the phase's diffusion data are marked as estimated.
void demest(std::string& line, i64& pos, std::string& prompt, std::string& text, Ws iw, Ws rez);

// LIST_MOBILITY_ESTIMATES: the estimates in the order of entry.
void dlmest(Ws iw, Ws rez);

}  // namespace vn
