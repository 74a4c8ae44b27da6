// TP-functions with ranges: entering them from a command line or by prompts
// (and quietly from database text), editing and deleting them, writing them
// back as text for listings and in the FUNCTION syntax of database files,
// and tables of values on an even temperature grid.
//
// A function reference word holds 0, a range record (word 0 negative) or,
// for one range over the default limits, the expression record itself.
// The routines that replace a function take the INDEX of that word.
//
// Quiet mode: a name starting with "*" marks a call from the database
// reader: nothing is asked from the console, messages quote the text being
// read, and errors end the call with the error state set.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/questions.hpp"
#include "support/types.hpp"

namespace vn {

using TpNames = std::array<std::string_view, 2>;  // the names of T and P
using TpDivisors = std::array<double, 2>;         // the second divides coefficients

// Reads a function from the line (asking for what the line lacks) into the
// function reference word ref, replacing any function there.
void gsrnew(std::string_view name, std::string& line, i64& pos, const TpNames& names,
            const TpDivisors& divisors, i64 table_head, i64 ref, Ws w);
// Interactive editing of the function in the reference word ref.
void gsredt(std::string_view name, const TpNames& names, const TpDivisors& divisors,
            i64 table_head, i64 ref, Ws w);
// Deletes the function of the reference word ref and clears the word.
void gsrdel(i64 ref, Ws w);
// Releases one expression record.
void gzdfun(i64 expr, Ws w);

// Writers. Each writes into text (its size is the buffer's length) from pos
// and advances pos; a negative pos asks for a "$" after every term.
void gzwfun(i64 expr, const TpNames& names, double multiplier, std::string& text, i64& pos,
            bool mark_names, Ws w);
void gztfun(i64 term, const TpNames& names, double multiplier, std::string& text, i64& pos,
            bool mark_names, Ws w);
void gzpfun(std::string& text, i64& pos, std::string_view name, bool& written, i64 exponent);
// Listing form of a function (func is the content of a reference word).
void gsrlst(i64 func, const TpNames& names, double multiplier, std::string& text, i64& pos,
            Ws w);
// Database form: low limit, expression, ";", high limit, then "Y" and the
// next range or "N".
void gsrlss(i64 func, const TpNames& names, double multiplier, std::string& text, i64& pos,
            Ws w);
// One range limit of the database form; pos is left on its trailing blank.
void writetp(std::string& text, i64& pos, double value);

// Tables: read by prompts, written, and the earlier evaluation form.
void gzrtbl(std::string& line, i64& pos, double divisor, i64& table, Ws w);
void gzltbl(std::string& text, i64& pos, i64 table, Ws w);
void gzetbl_old(i64 table, i64 status, double* out, Ws w);

// Reads a text that may run over several input lines, up to a ";".
void gzrlin(std::string_view prompt, std::string& line, i64& pos, std::string& text,
            HelpRoutine help);
// Help on the syntax of functions.
void funhlp();

}  // namespace vn
