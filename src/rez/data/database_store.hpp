// The routines through which the database reader fills the REZ workspace:
// FUNCTION texts entered as symbols, functions read into parameter words
// with every name they refer to made known first, walks over the end
// members and binary interactions that still lack a G parameter, the G
// property records those walks ask for, the literature reference numbers of
// stored parameters and their listing, and the phases that were present
// before a database was appended.
//
// Reference records (chain from header word 37, made when references are
// listed): 0 next record, 1 text length L, 2 reference number, from 3 the
// text packed eight characters a word; (L + 8) div 8 + 3 words.
//
// Word 3 of a property record: bits 1-15 (numbered from the most
// significant) are flags, bit 15 marking a placeholder G record made for a
// parameter the data do not give (its word 4 then holds -1); the low 15
// bits hold the parameter's reference number.
#pragma once

#include <string>

#include "rez/data/tp_function_entry.hpp"
#include "support/types.hpp"

namespace vn {

// Phases present before an append.
struct GzaplBlock {
  i64 count = 0;
  WordBlock<500> phase_record;
};
struct Gstdb1Block {
  // The workspace word whose bit 1 is cleared when a G property record is
  // made (0 for none).
  i64 flag_word = 0;
};
struct Idup1Block {
  i64 always_new = 0;  // 1: G property records are always made anew
};
extern GzaplBlock gzapl;
extern Gstdb1Block gstdb1;
extern Idup1Block idup1;

// Word numbers of the reference record, as laid out above.
namespace refw {
inline constexpr i64 kLength = 1;
inline constexpr i64 kNumber = 2;
inline constexpr i64 kText = 3;
}  // namespace refw

// Largest reference number kept, and the room of the reference list.
inline constexpr i64 kMaxReferenceNumber = 32767;
inline constexpr i64 kMaxReferences = 10000;

// Enters the names the text refers to (gzysmb, errors cleared), then reads
// a TP-function from the text after position pos (quiet mode, variables T
// and P, symbols of header word 24) into the function word fw. On error the
// text up to the position reached is written on the output unit and the
// error stays set. A word index below 1: error 1777 "ILLEGAL FUNCTION WORD
// INDEX".
void gzftpd(std::string& text, i64& pos, const TpDivisors& divisors, i64 fw, i64 unused, Ws w);
// Defines the function of symbol `index` from the text when the symbol was
// referred to before it was defined (status bit 6, then cleared); a defined
// symbol keeps its function. An index outside the symbol table: the table's
// error is reported, then error 1111 "ILLEGAL SYMBOL INDEX" is set.
void gsamsy(i64 index, std::string& text, i64& pos, const TpDivisors& divisors, Ws w);
// Enters every name that the function text (from position pos + 1 on)
// refers to as a function symbol not yet defined (status bits 3 and 6),
// when it is not known: first the names marked by a following "#" (the
// marks are blanked out of the text), then the names that follow an
// operator. Names of more than 8 characters are entered by their first 8,
// with a warning on the output unit.
void gzysmb(std::string& text, i64 pos, Ws w);
// The marked names alone.
void gzysmbwh(std::string& text, i64 pos, Ws w);
// The next symbol after `index` (below 1: from the first) that is still
// undefined: its index and its name (8 characters, cut or padded to the
// caller's text). Past the last symbol the index table's error is left set.
void gsgusy(std::string& name, i64& index, Ws w);

// Walks the end members of the phases (a phase index below 1 starts a new
// walk; phases listed in gzapl are passed over). Each call gives the index
// of the end member's word 2 (the head of its property chain) and the name
// of its G parameter, " G(PHASE,A:B)", in `name` from position 1; pos
// returns the name's length. Past the last phase the index table's error is
// left set.
void gsrqpn(i64& phase, i64& flag, i64& chain, std::string& name, i64& pos, Ws w);
// Walks the binary interactions of the condensed phases that have no G
// parameter yet, making an interaction record for each one returned; the
// name is "G(PHASE,A,B:C)". Arguments as gsrqpn; `unused` is not read.
void gsrqin(i64& phase, i64& flag, i64& chain, std::string& name, i64& pos, i64 unused, Ws w);
// Finds or makes the G property record of the chain that starts in word
// `chain` for degrees 0..n (n < 0: a placeholder for a parameter the data
// do not give); chain returns the index of the record's word 4.
void gzcpr(i64 n, i64& chain, Ws w);
void gzcpr2(i64 n, i64& chain, i64 extra, Ws w);

// Stores a parameter's reference number (0 and negative numbers are
// ignored; above 32767 it becomes 32767, also in the caller's variable) in
// the reference word of the property record that holds the function word
// fw, and records the number in the list of references to be listed.
void gzdref(i64& number, i64 fw, Ws w);
// Lists the texts of the references recorded since the last listing on the
// unit and keeps them as reference records; does nothing when no number was
// recorded since then.
void gsrfls(i64 unit, Ws w);
// Copies the count word c and the c - 1 reference numbers of the list into
// array[0..c-1] (room for kMaxReferences + 1 words).
void gsrfa(i64* array);
// As gsrfa when header word 37 holds reference records, else array[0] := 0.
void gsrfa2(i64* array, Ws w);
// Records the phases present now (flag not 0, at most 500) or forgets them
// (flag 0).
void gzapp(i64 flag, Ws w);
// A pause: 100 * n logarithms handed to gzdum.
void gzhold(i64 n);
void gzdum(double x);
// Links a symbol's function back to the symbol, as entering a function
// symbol does: word 0 of the expression, or of a range's first expression.
void link_symbol_function(i64 sym, Ws w);

}  // namespace vn
