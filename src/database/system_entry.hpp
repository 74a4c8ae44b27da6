// Entering the selected elements, species and phases of the database
// tables into the data model, with the actions of the database's type
// definitions, and the tests of which phases and sublattices have selected
// constituents.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The workspaces a retrieval works on.
struct RetrievalWorkspaces {
  Ws rez;
  Ws diffusion;
  Ws rova3;
  Ws scratch;
};

// The selected elements (VA and /- always; others when the data model
// lacks them). Error 1203 writes "Too many elements"; errors stay set.
void tdbeel(Ws rez);
// The selected and possible species with the elements they need; an error
// entering an element ends the step with the error set.
void tdbesp(Ws rez);
// The phase step: count -17 runs only the CASE actions and the delayed
// commands; count >= 0 enters the taken phases with their constituents,
// runs their type definitions, reads the parameters and functions, then
// the CASE actions and the delayed commands.
void tdbeph(i64 count, const RetrievalWorkspaces& ws);
// The data model's name of phase k of the database tables (its name
// without the ":" and type letter), and the data model's index of the phase
// of exactly that name, 0 when it holds none. Records of the database find
// their phase this way: a look-up that abbreviates would take an entered
// AB2 for a phase AB that was not entered.
std::string rez_name_of_database_phase(i64 k);
i64 entered_phase_index(i64 k, Ws rez);
// Condition of a type definition: text from pos (after IF and an opening
// parenthesis); pos moves past THEN.
bool tdbtlb(std::string_view text, i64& pos, Ws rez);
// Whether the name is selected in the sense of logevl.kind (1 a selected
// constituent of the phase record in word 2, 2 an element, 3 a species,
// 4 a phase that can form).
bool slcted(std::string_view name);
// Sublattice k + 1 of the phase (record) has a selected constituent.
bool wtdbsbf(i64 phase_record, i64 k);
// A two-sublattice phase whose first sublattice has no selected
// constituent and whose second has a neutral one.
bool tdblytchk(i64 phase_record, Ws rez);
// Collapse a phase to its second sublattice, and restore it.
void tdblytmod(i64 phase_record);
void tdblytrev(i64 phase_record);

}  // namespace vn
