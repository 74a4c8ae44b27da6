// Phases, species, components, reference states and conditions of the
// current equilibrium for a graphical host: readers walk the ROVA-3 and
// REZ workspaces, changers hand the equilibrium console the command line a
// user would type (or call the condition parser).
#pragma once

#include <string>
#include <string_view>

#include "api/text_list.hpp"
#include "support/types.hpp"

namespace vn {

// Status ("SUSPENDED", "DORMANT", "ENTERED", "FIXED", NUL-terminated) and
// phase addition of a phase's record; the name may end in "#" and the
// composition set. 1234, no error, when the equilibrium has no such record.
i64 cfgpst(std::string_view phase, std::string& status);
i64 cfgetphaseaddition(std::string_view phase, double& value);
// CHANGE_STATUS PHASE; an amount goes with ENTERED and FIXED.
i64 cfspst(std::string_view phase, std::string_view status, double amount);
// SPECIAL_OPTION SET_PHASE_ADDITION; 0 whatever the command does.
i64 cfspad(std::string_view phase, double value);
// Species of the REZ workspace: their number, name and formula (10 entries
// at most: elements and, for a charged species, "/-" or "/+"; more is
// error 1000 "TOO MANY ENTRIES IN SPECIES FORMULA" (CFGSI)), all names.
i64 cfgns(i64& count);
i64 cfgsi(i64 species, std::string& name, std::string& formula);
i64 cfliss(TextList names, i64& count);
// Status of a species' record: "SUSPENDED" or "ENTERED"; 1234, no error,
// when there is none.
i64 cfgsst(std::string_view species, std::string& status);
// Components of the current equilibrium; without one the default
// components are defined first ("def-comp"). cfncomps returns a failure's
// code negated.
i64 cfncomps(i64& count);
i64 cflisc(TextList names, i64& count);
i64 cfgcst(std::string_view component, std::string& status);
// CHANGE_STATUS COMPONENT.
i64 cfscst(std::string_view component, std::string_view status);
// DEFINE_COMPONENTS with the count names (each up to a NUL, at most 32
// characters).
i64 cfdefc(TextList names, i64 count);
// The system's component names, one blank between them, NUL-terminated.
i64 cfgcmp(std::string& names);
// SET_REFERENCE_STATE; a temperature below 0 is sent as "*".
i64 cfsref(std::string_view component, std::string_view phase, double temperature,
           double pressure);
// The set conditions of the current equilibrium (with the default
// components defined first when there is none); cflcnd returns -1, the
// error cleared, when even then there is no equilibrium.
i64 cfnconds(i64& count);
i64 cflcnd(TextList texts, i64& count);
// Sets expression = value through the condition parser.
i64 cfscnd(std::string_view expression, double value);
// Removes the condition on the variable (set-condition ...=NONE); 0
// whatever the command does.
i64 cfdcnd(std::string_view variable);

}  // namespace vn
