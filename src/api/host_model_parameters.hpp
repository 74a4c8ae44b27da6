// Model parameters and temperature-pressure functions of the REZ workspace
// for a graphical host: REZ command lines, a parameter's or a function's
// expression read back as text, parameters and functions entered or
// amended from expression texts with ranges (each amendment mirrored to the
// Java side), and the functions and parameters counted and listed.
#pragma once

#include <string>
#include <string_view>

#include "api/text_list.hpp"
#include "rez/data/tp_function_entry.hpp"
#include "support/types.hpp"

namespace vn {

// A REZ command line (the text up to its last non-blank character and
// "  ;!") run without a prompt. 0 or the pending error's code.
i64 cfg5c(std::string_view command);

// The expression of a parameter named IDENT(PHASE,CONST:CONST;DEGREE),
// NUL-terminated and cut at the text's length less one; " 0" for a
// parameter without a function. 0, or the code of the name's decoding or
// look-up (the text is then an empty C string).
i64 cfg5gp(std::string_view name, std::string& expression);

// Enters or amends the parameter with one expression from 298.15 K to
// 6000 K. The name must be one parameter name and the expression one
// expression (no ";" or "!"), else error 1235 and nothing changes. 0 or the
// pending error's code.
i64 cfg5ep(std::string_view name, std::string_view expression);

// The parameter (created when missing) or the function gets n ranges: from
// `low` up to highs[0] the first expression, up to highs[1] the second ...
// Errors 9302 (blank name), 9304 (n < 1), 9303 (a blank expression), 1235
// (an expression holding ";" or "!"); cfg5as also 1206 for a function that
// cannot be amended (or a symbol that is not a function), and
// enter_duz5_function 9306 for a name in use. The texts of 9302, 9303,
// 9304 and 9306 from the function routines also reach the host as
// exception events. Each change is mirrored to the Java side.
i64 cfg5ap(std::string_view name, TextList expressions, double low, const double* highs,
           i64 count);
i64 cfg5as(std::string_view name, TextList expressions, double low, const double* highs,
           i64 count);
i64 enter_duz5_function(std::string_view name, TextList expressions, double low,
                        const double* highs, i64 count);

// 1 when a function of that name exists, else 0; the host's text is
// upper-cased in place. Sets no error.
i64 duz5_function_exists(std::string& name);
// The function's expression as cfg5gp writes a parameter's (the host's name
// upper-cased in place); an unknown name gives 9898 "function not found"
// (routine "getG5f"), the message "Function not found " and the name to
// the host, and an empty C string.
i64 get_duz5_function(std::string& name, std::string& expression);

// The number of functions, and their names, one entry each (blank padded,
// a NUL as the entry's last character), in symbol-table order. At most
// `entries` entries are written; more functions than that give error 1234
// after the list is full.
i64 get_duz5_listsize(i64& count);
i64 get_duz5_functionlist(i64 entries, TextList names);

// The model parameters of the phases that are not hidden (or are the
// disordered part of a phase): per phase the end members' parameters, then
// the interaction parameters depth first, each degree that has a function
// once. An interaction G parameter is named "L"; interactions with a hidden
// species are left out. The list takes at most `entries` names, as
// get_duz5_functionlist.
i64 get_duz5_number_of_parameters(i64& count);
i64 get_duz5_parameterlist(i64 entries, TextList names);

// Writes the function record held by `word` at pos (advanced): " 0.0" and
// blanks for no record, one expression as it stands, or for each range
// "$", its limits around "<T<" (8 characters, 2 decimals) or "<P<" (10
// characters, exponent form with 3 decimals), ": " and its expression.
// A non-zero mode marks every symbol name with "#". Errors stay pending.
void write_duz5_parameter_expression(i64 word, const TpNames& names, double real,
                                     std::string& text, i64& pos, i64 mode, Ws w);

}  // namespace vn
