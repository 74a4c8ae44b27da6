// The kinetic parameters of mobility pseudo-phases (PHASE&SPECIES,
// PHASE@SPECIES) written as a listing or as database text, and the list
// of the literature references those writings printed.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Reference numbers printed by dsppsx, each once, in the order met: at
// most 200, the count in word 201; beyond 200 the last slot is replaced.
inline constexpr i64 kMaxMobilityReferences = 200;
struct MobilityReferences {
  i64 numbers[kMaxMobilityReferences] = {};
  i64 count = 0;
};
extern MobilityReferences dref;
// Adds a reference number (above 0) to dref unless it is there already.
void note_mobility_reference(i64 number);

// Writes the parameters of the mobility pseudo-phases on `unit`.
//   no_headings: 0 writes the blank lines and the title of each block
//     and names parameters by their real phase; otherwise only the
//     parameter names with the full pseudo-phase name, no functions.
//   references: every listed parameter carries its reference text.
//   mode (rewritten): 3 lists all pseudo-phases, 4 only the unassessed
//     parameters (becomes 3), -k pseudo-phase k alone (becomes 3); 11 and
//     above database text (becomes mode % 10); above 1000 a database file:
//     three header lines first, " PARAMETER " before every parameter and
//     its reference after it, and references set to true.
//   record: the phase mobility record of the selected pseudo-phase's
//     phase (walking all pseudo-phases each finds its own record).
//   separator ("&" or "@"), q_name and f_name: the identifiers shown
//     for stored identifiers beginning with T and B.
// Errors met while walking the parameter records end the walk and stay
// set; the end of the phases and a missing record clear the error state.
void dsppsx(i64 no_headings, i64 unit, bool& references, i64& mode, i64 record,
            std::string_view separator, std::string_view q_name, std::string_view f_name, Ws rez);

// The separator and identifiers the block of a pseudo-phase is written
// with, from its phase mobility record: mobility data "&", MQ and MF (an
// "@" pseudo-phase of a record that links a disordered part "@", OQ and
// OF), diffusivity data "&", DQ and DF. False for a record of a phase
// without diffusion (and for none).
struct KineticNames {
  char separator = '&';
  const char* q = "MQ";
  const char* f = "MF";
};
bool kinetic_names(i64 record, std::string_view pseudo_phase, KineticNames& names, Ws rez);

}  // namespace vn
