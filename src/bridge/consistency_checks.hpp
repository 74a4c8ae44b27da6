// Whether the two Gibbs energy systems hold the same chemical system: the
// phases must have the same indices and names. A mismatch marks the loaded
// data as not usable by the Java side, so that every routing falls back to
// the engine's own system.
#pragma once

#include "support/types.hpp"
#include "rez/data/outside_services.hpp"

namespace vn {

// Nothing while the own system serves alone; otherwise the element,
// species, phase and phase-data checks in that order. Outcome: the error
// state (8936) and the compatibility state.
void rez_consistency(Ws w);

// Each element (species) looked up again by name and index; errors are
// cleared, nothing is reported.
void element_consistency(Ws w);
void species_consistency(Ws w);
// Every phase but the ghost phase: the Java side's name of the same index
// must begin with the own name (compared in upper case). Each mismatch is
// logged; any mismatch marks the data not compatible and leaves error 8936
// "NOT POSSIBLE TO RUN THIS IN REZ 6" (routine "CONSIS", silent).
void phases_consistency(Ws w);
void phase_data_consistency(Ws w);

}  // namespace vn
