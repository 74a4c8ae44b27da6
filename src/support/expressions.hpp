// Arithmetic expressions: formulas of named quantities typed by users,
// compiled into trees of workspace records, evaluated for a vector of symbol
// values, written back as text and deleted by reference count.
//
// Nodes (a node is named by the workspace address of its first word; the
// words of a node are numbered from 1):
//   operator 3 words: 1 code (1 "+", 2 "-", 3 "*", 4 "/", 5 "**"), 2 left
//     operand node, 3 right operand node;
//   function 3 words: 1 code -(k+1) for function k of the table below,
//     2 argument node, 3 zero;
//   data 4 words: 1 zero for a constant or j > 0 for symbol j, 2 and 3 zero,
//     4 the constant (real, bit copy) or the number of links to the symbol
//     node (one node per symbol and expression, shared).
// A node is a data node when its word 2 is 0. A tree is held by the address
// of its root; 0 is the empty formula, whose value is 0. Trees are saved
// with their workspaces, so this layout is a stored format.
//
// Functions: 1 SQRT, 2 EXP, 3 LOG, 4 LOG10, 5 SIN, 6 COS, 7 ATAN, 8 SIGN,
// 9 ERF, 10 IVAN, 11 BSUM, 12 ABS, 13 HS, 14 SINH, 15 ASINH, 16 COSH,
// 17 ACOSH, 18 TANH, 19 ATANH, 20 TAN, 21 ASIN, 22 ACOS.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "support/questions.hpp"
#include "support/types.hpp"

namespace vn {

// Compiler state: the number of names used, the parenthesis stack and the
// power flag.
struct Pexc1Block {
  i64 spare = 0;
  i64 names_used = 0;
};
inline constexpr i64 kMaxParenthesisDepth = 20;
// What an open parenthesis saved: where the group's tree goes and the last
// operator before it.
struct ParenthesisEntry {
  i64 saved_slot = 0;
  i64 saved_last = 0;
  i64 spare = 0;
};
struct Pexc4Block {
  i64 depth = 0;
  ParenthesisEntry entries[kMaxParenthesisDepth];
  ParenthesisEntry& entry(i64 d) { return entries[d - 1]; }  // from 1
};
struct Pexc5Block {
  i64 power_may_follow = 0;  // logical: a power operator may follow
};
extern Pexc1Block pexc1;
extern Pexc4Block pexc4;
extern Pexc5Block pexc5;

// Compiles the formula that starts at pos (1-based) and ends at ";" or at
// the end of the text. n > 0: names holds a fixed list of n names; n <= 0:
// the compiler fills names (at most |n| of them) with the names it meets.
// The first |n| words of addresses are zeroed and then receive the symbol
// node of each name used. root := the tree (0 for an empty formula or the
// single constant 0); nused := the number of names used. pos is left one
// past the ";" (two past the end of the text when there is none). A failing
// compilation releases the records it took and leaves root 0.
void putfun(std::string_view text, i64& pos, i64 n, std::span<std::string> names,
            std::span<i64> addresses, i64& root, i64& nused, Ws w);
// Value of the tree; symbol j takes values[j-1]. The empty tree gives 0.
double evalf(i64 root, std::span<const double> values, Ws w);
// Appends the formula of the tree to line at pos and advances pos; symbol j
// is written as names[j-1]. A formula that does not fit sets error 1268.
void wrtfun(std::string& line, i64& pos, i64 root, std::span<const std::string> names, Ws w);
// Releases the tree's records (shared symbol nodes when their last link
// goes) and sets root to 0.
void delfun(i64& root, Ws w);

// One node of a tree, for callers that turn a formula into another form.
// kind: a constant (value), symbol j (symbol), an operator (code 1-5 as
// above, left and right its operand nodes) or function k of the table
// (code k, left its argument node). A node outside the workspace or of an
// unknown code is `bad`. Node 0 is the empty formula, a constant 0.
struct ExpressionNode {
  enum class Kind { constant, symbol, operation, function, bad } kind = Kind::bad;
  i64 code = 0;
  i64 left = 0;
  i64 right = 0;
  i64 symbol = 0;
  double value = 0.0;
};
ExpressionNode expression_node(i64 node, Ws w);

// Collects a formula typed over several lines, up to the first piece that
// holds a ";", into text (its size is the declared length). A blank prompt
// never reads a line: an exhausted line then gives ";".
void gzrfun(std::string_view prompt, std::string& line, i64& pos, std::string& text,
            HelpRoutine help);
// Builds "NAME=" or "NAME(A,B)=" in line (blanked first); pos is left one
// past "=" without arguments, on the "=" with them.
void putprp(std::string_view name, i64 nargs, std::span<const std::string> args,
            std::string& line, i64& pos);
// Appends piece without its trailing blanks (one blank when it is all blank)
// at pos and advances pos by the length; characters beyond the line's end
// are not written.
void cons(std::string& line, i64& pos, std::string_view piece);
// Writes the help of the formula question on the output unit.
void exphlp();

}  // namespace vn
