// Writing long texts as lines that never split a number, a name or a
// parenthesised argument, and the small text builders that listings and the
// command-line reader share (number writing, hexadecimal words, parenthesis
// matching, name ends, tab expansion).
//
// Positions are 1-based, as everywhere in the command-line routines. Texts
// that a routine writes into keep their size (their declared length): the
// result is cut or blank padded to it.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Writes the text on the unit broken before the right margin `right`, every
// line after a margin of one blank. A unit below 1 writes nothing.
// A margin that leaves no room: error 1050 "LEFT MARGIN EXCEEDS RIGHT
// MARGIN" (routine MWRICE), set silently, nothing written.
void wrice(i64 unit, i64 right, std::string_view text);
// As wrice with a margin of left + 1 blanks on every line (held in 1..41).
void mwrice(i64 unit, i64 left, i64 right, std::string_view text);

// Writes the text between the margins: left + 1 blanks before the first
// line, indent + 1 before the others (each held in 1..41), lines ending
// before `right`; every separator character ends a line (and is not
// written). Error 1050 (routine AWRICE) when a margin leaves no room.
void awrice(i64 unit, i64 left, i64 indent, i64 right, char separator,
            std::string_view text);
// As awrice, but never breaks a line at "+" or "-".
void awrice2(i64 unit, i64 left, i64 indent, i64 right, char separator,
             std::string_view text);
// Break lines only at separators: the separators not needed as breaks are
// turned into blanks (bwrice) or removed (cwrice) in the caller's text, which
// awrice then writes. A width of zero or less: error 1777 "OUTPUT RECORD OF
// ZERO LENGTH" (routine BWRICE / CWRICE), nothing written.
void bwrice(i64 unit, i64 left, i64 indent, i64 right, char separator,
            std::string& text);
void cwrice(i64 unit, i64 left, i64 indent, i64 right, char separator,
            std::string& text);

// Writes value with `digits` significant digits (held in 1..15) into line
// from `position` on and moves position just past the number. A plus sign
// is written for positive values when plus > 0. When position + digits
// exceeds the line's length: error 1268 "OVERFLOW IN OUTPUT FORMAT" (routine
// WRINUM), nothing written, position unchanged.
void wrinum(std::string& line, i64& position, i64 digits, i64 plus,
            double value);
// As wrinum, but a three-digit exponent keeps its letter ("1E-300" where
// wrinum writes "1-300"): the form for a value a user reads back or types
// again, such as the default of a question.
void wrinum_lettered(std::string& line, i64& position, i64 digits, i64 plus, double value);
// Writes value into text (blanked first), as an integer, a fixed-point or an
// exponent field depending on its size.
void wrmd(double value, std::string& text);
// Character i of text (i = 1 .. min(size, 16)) becomes the hexadecimal digit
// of bits 4i-3 .. 4i of word, bit 1 being the most significant.
void wrihex(std::string& text, i64 word);
// position points at "(": content receives what lies between it and its
// matching ")" and position moves past the ")". Errors 1235 "TOO MANY (" and
// "NO MATCHING )" (routine FDMTP) leave position and content unchanged.
void fdmtp(std::string_view text, i64& position, std::string& content);
// position := the last character of the run of letters, digits and "_"
// that follows start (start itself when the run is empty); lens(text) + 1
// when the run reaches the end of the text.
void fisepa(std::string_view text, i64 start, i64& position);
// Expands tabs in the first 128 characters to the stops 8, 16, ..., 80.
void untab(std::string& text);
// untab, then collapses every run of blanks within the first `length`
// characters to one blank and drops trailing blanks; length becomes the
// length of the result.
void cpsstr(std::string& text, i64& length);

}  // namespace vn
