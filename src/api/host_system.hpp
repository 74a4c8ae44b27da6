// Choosing the chemical system for a graphical host: elements, species and
// phases of the open database selected or rejected, single constituents
// of a phase rejected or restored, the selection thrown away, and the
// selected system retrieved into the REZ workspace.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Mark the names listed in the text (at most 79 characters of it) through
// the database module's marker, which confirms each on the output unit.
i64 cfsele(std::string_view names);
i64 cfreje(std::string_view names);
i64 cfsels(std::string_view names);
i64 cfrejs(std::string_view names);
i64 cfselp(std::string_view names);
i64 cfrejp(std::string_view names);
// 0 when the database element is selected, -1 when not, 1 when the
// database has no element of that name.
i64 cfiels(std::string_view element);
// Reject or restore one constituent of a database phase (REJECT_ or
// RESTORE_CONSTITUENT). The phase text names the phase whose name it is,
// or else the one phase whose name it begins: 1243 "NO SUCH PHASE" (also
// for a blank phase), 1243 "NO SUCH CONSTITUENT" for a blank constituent,
// 1244 "PHASE NAME NOT UNIQUE" (CFRJC / CFRSC). The sublattice number is
// sent only for a phase with more than one sublattice.
i64 cfrjc(std::string_view phase, i64 sublattice, std::string_view constituent);
i64 cfrsc(std::string_view phase, i64 sublattice, std::string_view constituent);
// Rejects the whole selection (REJECT_SYSTEM).
i64 cfrjsy();
// Retrieves the selected system (GET_DATA) and reinitiates ROVA-3; the
// reinitiation's errors stay pending but the result is 0.
i64 cfgdat();

}  // namespace vn
