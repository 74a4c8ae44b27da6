// GET_DATA: the selection of the database tables entered into the data
// model as one system, with the append of a user database into a system
// already read and the automatic append of a second database; and the
// small services it uses.
#pragma once

#include <string>
#include <vector>

#include "database/system_entry.hpp"
#include "support/types.hpp"

namespace vn {

// One call of a database command from the monitor: the entry (console or a
// one-line entry), the database in use, the GET_DATA-pending flag and the
// workspaces.
struct TdbCommandCall {
  bool console = true;
  i64* database = nullptr;
  bool* get_data_pending = nullptr;
  RetrievalWorkspaces ws;
};

// GET_DATA. Errors of the phase step stay set for the monitor to report.
void tdb_get_data(TdbCommandCall& c);
// Hides (flag 1) or shows again (other values) the data-model phases that
// the tables reject.
void tdbhph(i64 flag, Ws rez);
// The selected elements (60 characters) and the phases that can form (256
// characters).
void tdbxep(std::string& elements, std::string& phases);
// False when an element is selected but the species of the same name is
// not.
bool all_elements_are_also_species();
// Fetches the named species from database db by a generated command line
// (keep 1 adds them to the selection, otherwise the system is rejected
// first). A name holding ";", "!" or beginning with "@", and a line over
// 200 characters, set error 1000 (routine "TDBGSP") and run nothing.
void tdbgsp(const std::vector<std::string>& names, std::string db, i64 keep, Ws rez, Ws diffusion);

}  // namespace vn
