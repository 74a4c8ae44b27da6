// The result vocabulary of a Scheil solidification: the names of the ROVA-3
// symbols that keep a run's results (the run enters them,
// modules/scheil/scheil_symbols.hpp), the reset of the accumulating
// variables, the translation of the names a user types for an axis or a
// table column into those symbols, and the way back from a symbol name to a
// readable text, an axis label or the parts a host reports.
//
// Codes inside the names: the phase code is the phase index in 3 digits
// and the composition set in 2 ("00501"), the short phase code the phase
// index in 3 digits and the set without filling ("0051"), the element code
// the component index in 2 digits ("03").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The phase code ("00501"), the element code ("03") and the short phase
// code ("0051") of a phase and composition set or a component.
std::string scheil_phase_code(i64 phase, i64 set);
std::string scheil_element_code(i64 component);
std::string scheil_short_phase_code(i64 phase, i64 set);
// The phase record's name as ROVA-3 writes it ("#n" for phases of several
// sets); empty with the error set when the writer fails.
std::string scheil_phase_name(i64 phase, i64 set, Ws w, Ws g);

// The stored values of the accumulating variables (NS, BS, the per-phase NS
// and BS and the distribution variables) set to 0 before a table of the
// stored steps is evaluated; names that are no symbol are passed over.
void scheil_zero_var(Ws w, Ws g);
// The name typed for an axis or a table column (in: NS, BS(FCC_A1),
// NN(LIQUID,*), THCD(*) ...; out: the symbol's name) and its axis text
// (blank when it has none). A table writes " *" into the caller's line at
// `pos`. A phase or component that is not found leaves its error set.
void scheil_translate_plot_variables(std::string& name, std::string& line, i64& pos,
                                     std::string& text, Ws w, Ws g);
// The same for a table column; a one-character name is left as it is.
void scheil_translate_table_variables(std::string& name, std::string& line, i64& pos,
                                      std::string& text, Ws w, Ws g);
// A symbol name as a table head: NS(FCC_A1), NN(LIQUID,CU), XGAS(CU) ...
void decode_scheil_variable_to_string(std::string_view name, std::string& text, Ws w, Ws g);
// The axis label of a symbol name (at most 80 characters, cut to the
// label's length).
void scheil_get_label(std::string_view name, std::string& label, Ws w, Ws g);
// A symbol name as the host interface reports a state variable: its kind of
// indices (unchanged for a name outside the vocabulary), the state
// variable's name (NUL-terminated), the phase name of set 1 and the
// component name (blank-padded), the composition set.
void scheil_write_state_variable_info(std::string_view name, i64& kind, std::string& variable,
                                      std::string& phase, i64& set, std::string& component, Ws w,
                                      Ws g);

}  // namespace vn
