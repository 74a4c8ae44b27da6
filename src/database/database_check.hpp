// The monitor's CHECK_OUT_DATABASE command: cross-references of the
// database tables (elements used by no species or by one, species used by
// no phase), then REJECT SYSTEM.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Runs the check when the command line begins with "CHECK"; otherwise
// does nothing. Ends by rejecting the system as REJECT SYSTEM does.
void tdb_check_out_database(const std::string& line, bool& get_data_pending, Ws rez);

}  // namespace vn
