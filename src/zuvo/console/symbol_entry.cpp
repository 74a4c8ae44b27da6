/*
 * Asks for a new symbol of the workspace and enters it: a constant, a variable, a function, a
 * table or an internal function. qbensy asks for the type and hands over to one routine per type,
 * which reads the name and the contents from the same command line and moves its position along.
 * Functions and tables have their operands checked before a record is created, and then attached
 * one by one with add_operand. Throughout, iqcons answers 0 for an unknown name, a negative number
 * for a table and a positive record address for another symbol. Failures are left pending in the
 * error state for the caller.
 */
#include "zuvo/console/symbol_entry.hpp"

#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rez/data/data.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/listed_phase_names.hpp"

namespace vn {

namespace {

// These numbers are the places in kTypes counted from 1, since symbol_type returns the index plus
// one; the two lists must keep the same order.
constexpr i64 kConstant = 1;
constexpr i64 kVariable = 2;
constexpr i64 kFunction = 3;
constexpr i64 kTable = 4;
constexpr i64 kInternal = 5;
constexpr std::array<std::string_view, 5> kTypes = {"CONSTANT", "VARIABLE", "FUNCTION", "TABLE",
                                                     "INTERNAL"};
constexpr i64 kModeCompile = 2;
constexpr i64 kModeEdit = 3;
// A name is read up to "=", so that one line such as "A=5" answers both the name and the value
// question.
constexpr i64 kEndsAtEquals = '=';
constexpr i64 kEndsAtCommaOrBlank = 1;
constexpr i64 kUpToSemicolon = 6;
constexpr std::size_t kNameLength = 8;
constexpr std::size_t kAnswerLength = 512;
constexpr std::size_t kItemLength = 80;
constexpr std::size_t kOperandNameLength = 64;
constexpr std::size_t kTextBufferLength = 25000;
// Compilations tried before a tree whose root lies above the state-variable
// codes is given up.
constexpr int kMaxCompilations = 1000;

// The shared text of function expressions and table column lists.
std::string& text_buffer() {
  // One buffer serves all entries and keeps its text between calls, so each user overwrites what
  // the one before left in it, and a view into it holds only until the next entry.
  static std::string buffer(kTextBufferLength, ' ');
  return buffer;
}

// The symbol type the answer abbreviates, 0 for none.
i64 symbol_type(std::string_view answer) {
  const std::string_view word = trim_blanks(answer);
  if (word.empty()) return 0;
  // The first type in table order that the word abbreviates is taken, so "F" gives index 2 and the
  // answer 3, FUNCTION.
  for (std::size_t k = 0; k < kTypes.size(); ++k) {
    bool exact = false;
    if (labbr(word, kTypes[k], exact)) return static_cast<i64>(k + 1);
  }
  return 0;
}

// Upper case, cut at the first blank after leading blanks.
std::string first_word_upper(std::string text) {
  // For example " abc def" becomes "ABC"; a blank text gives an empty string.
  capson(text);
  const std::string_view t = trim_blanks(text);
  return std::string(t.substr(0, t.find(' ')));
}

// A state variable or derivative read from the name; false with the error set.
struct StateVariable {
  i64 code = 0;
  std::array<i64, 4> indices{};
  i64 terms = 0;
  i64 term_code = 0;
};
// The variable is described by four results, which add_operand passes on to qcrpar; callers that
// only want to know whether the name can be read throw them away.
bool read_state_variable(std::string_view name, StateVariable& v, Ws w, Ws g) {
  i64 pos = 1;
  qfvarn(name, pos, v.code, v.indices.data(), v.terms, v.term_code, qconi.w, qconr.r, w, g);
  return !error_pending();
}

// Appends the operand of that name to the function: a symbol reference or a
// state variable.
void add_operand(i64 function, std::string_view name, Ws w, Ws g) {
  // Only a positive address is a symbol reference. A table would fall through to the state
  // variables, which is why the callers sort tables out first.
  const i64 s = iqcons(name, w);
  if (s > 0) {
    qcrpar(function, 0, nullptr, s, 0, 0, nullptr, nullptr, w);
    return;
  }
  StateVariable v;
  if (!read_state_variable(name, v, w, g)) return;
  qcrpar(function, v.code, v.indices.data(), 0, std::abs(v.terms), v.term_code, qconi.w,
         qconr.r, w);
}

// A constant (several on one line); false when the command is to end.
void enter_constants(std::string& line, i64& pos, i64 mode, Ws w) {
  for (;;) {
    std::string name(kNameLength, ' ');
    gparc("Name: ", line, pos, kEndsAtEquals, name, "", filhlp);
    if (error_pending()) return;
    capson(name);
    const std::string_view n = trim_blanks(name);
    const i64 s = iqcons(n, w);
    if (s < 0) {
      st2err(1600, "QBENSY", "ALREADY DEFINED AS TABLE");
      return;
    }
    // A name that is already known gets a new value in edit mode only; there the value is
    // overwritten in its present record, so the address of the symbol does not change.
    if (s > 0 && mode != kModeEdit) {
      st2err(1600, "QBENSY", "YOU CANNOT CHANGE A CONSTANT");
      return;
    }
    double value = 0.0;
    gparrd("Value: ", line, pos, value, 0.0, filhlp);
    if (error_pending()) return;
    if (s > 0) {
      storr(s + syw::kValue, w, value);
    } else {
      qcrcon(n, value, w);
      if (error_pending()) return;
    }
    // Another constant follows only after a comma.
    i64 at = pos + 1;
    // The look-ahead works on a copy, so that pos stays where the value ended when nothing
    // follows.
    if (eolch(line, at)) return;
    if (nxtrct(line, at, ",") != 1) {
      // The next word is read as the next name.
      pos = at - 2;
    } else {
      pos = at - 1;
    }
    // With nothing left on the line the entry ends here; going round again would ask for one more
    // name.
    i64 rest = pos + 1;
    if (eolch(line, rest)) return;
  }
}

// A function, or a variable when `variable` is the symbol being redefined
// (or -1 for a new variable).
void enter_function(std::string& line, i64& pos, i64 mode, std::string_view name, bool variable,
                    i64 old_symbol, Ws w, Ws g) {
  // The formula is compiled and all its names are checked before a record is created, so that a
  // refused formula leaves no new symbol. Until the tree is stored in the function record it
  // belongs to this routine, and each early return in between has to release it.
  std::string& buffer = text_buffer();
  gzrfun("Function: ", line, pos, buffer, filhlp);
  if (error_pending()) return;
  std::vector<std::string> names(kMaxFunctionArguments, std::string(kOperandNameLength, ' '));
  std::vector<i64> addresses(kMaxFunctionArguments, 0);
  std::vector<i64> discarded;
  i64 root = 0;
  i64 used = 0;
  const i64 lowest = mxnsvi();
  for (int tries = 0;; ++tries) {
    i64 at = 1;
    putfun(buffer, at, -kMaxFunctionArguments, names, addresses, root, used, w);
    if (error_pending()) {
      delfun(root, w);
      break;
    }
    // Tree 0 is the empty formula or the constant 0: nothing to place.
    if (root == 0 || root > lowest) break;
    // A tree that lies too low stays allocated for now, which forces the next compilation onto
    // other records. With a limit of 500 and roots at 300, 420 and 700, the first two are kept
    // here and the third ends the loop.
    discarded.push_back(root);
    if (tries == kMaxCompilations) {
      st2err(1699, "QBENSY", "CANNOT PLACE THE EXPRESSION TREE");
      break;
    }
  }
  // Trees that lay too low are released once a good one has been placed,
  // so that the next compilation could not take their records again.
  for (i64& r : discarded) delfun(r, w);
  if (error_pending()) {
    delfun(root, w);
    return;
  }
  const i64 s = iqcons(name, w);
  if (s < 0) {
    delfun(root, w);
    st2err(1699, "QBENSY", "TABLE ALREADY ENTERED");
    return;
  }
  // A known name passes only when it is the very variable being redefined: if enter_variable found
  // record 840, the look-up here must give 840 again. A plain function never replaces a symbol.
  if (s > 0 && !(variable && s == old_symbol)) {
    delfun(root, w);
    st2err(1699, "QBENSY", "SYMBOL ALREADY ENTERED");
    return;
  }
  // The name list has room for the largest number of arguments; only the first `used` entries were
  // filled from the formula.
  const std::span<const std::string> operands(names.data(), static_cast<std::size_t>(used));
  for (const std::string& o : operands) {
    const std::string_view n = trim_blanks(o);
    const i64 known = iqcons(n, w);
    if (known < 0) {
      delfun(root, w);
      st2err(1600, "QBENSY", "TABLES NOT ALLOWED");
      return;
    }
    if (known > 0) continue;
    // This reading is a test only; add_operand reads the variable again once there is a function
    // to attach it to.
    StateVariable v;
    if (!read_state_variable(n, v, w, g)) {
      delfun(root, w);
      return;
    }
  }
  i64 function = 0;
  i64 symbol = s;
  if (s > 0) {
    // A redefined variable keeps both its symbol and its function record, so addresses held
    // elsewhere remain valid. For a new symbol qcrfun creates the function, and the symbol is
    // found through it.
    function = w[s + syw::kFunction];
  } else {
    qcrfun(variable ? syw::kVariable : 0, function, name, w);
    if (error_pending()) {
      delfun(root, w);
      return;
    }
    symbol = w[function + fnw::kSymbol];
  }
  // From here the tree belongs to the function record, so the error returns below no longer
  // release it.
  w[function + fnw::kTree] = root;
  for (const std::string& o : operands) {
    add_operand(function, trim_blanks(o), w, g);
    if (error_pending()) return;
  }
  // A function is finished once its operands are attached, whereas a variable also gets its value
  // now, except in compile mode, where it is only tied to the equilibrium. Edit mode does both,
  // the value first.
  if (!variable) return;
  if (mode != kModeCompile) {
    i64 flag = 0;
    qteval(flag, w, g);
    if (error_pending()) return;
    qeval(symbol, w, g);
    if (error_pending()) return;
  }
  if (mode == kModeCompile || mode == kModeEdit) qcrevl(symbol, w);
}

void enter_variable(std::string& line, i64& pos, i64 mode, Ws w, Ws g) {
  std::string name(kNameLength, ' ');
  gparc("Name: ", line, pos, kEndsAtEquals, name, "", filhlp);
  if (error_pending()) return;
  const std::string n = first_word_upper(name);
  const i64 s = iqcons(n, w);
  if (s < 0) {
    st2err(1600, "QBENSY", "ALREADY DEFINED AS TABLE");
    return;
  }
  if (s > 0) {
    if (w[s + syw::kKind] % 100 != syw::kVariable) {
      st2err(1699, "QBENSY", "NOT A VARIABLE");
      return;
    }
    // The old expression and operands go; the record stays.
    const i64 f = w[s + syw::kFunction];
    // The address is released through a copy, so the word in the record has to be cleared
    // separately; otherwise it would still point to the released tree.
    i64 old_tree = w[f + fnw::kTree];
    delfun(old_tree, w);
    w[f + fnw::kTree] = 0;
    // New operands are appended, so without an empty list and a zero count they would be placed
    // behind the old ones.
    w[f + fnw::kArguments] = 0;
    w[f + fnw::kArgumentCount] = 0;
  }
  // The record found above goes along, 0 for a new variable, so that enter_function can tell a
  // redefinition from a name clash.
  enter_function(line, pos, mode, n, true, s, w, g);
}

// The items of the column list, one after the other: an item ends at a
// blank or a comma outside parentheses. False at the end of the list.
bool next_item(std::string_view list, std::size_t& at, std::string& item) {
  while (at < list.size() && (list[at] == ' ' || list[at] == ',')) ++at;
  const std::size_t start = at;
  // The depth keeps a comma inside parentheses in the item: "T, X(LIQUID,CR) B" gives T,
  // X(LIQUID,CR) and B. A stray ")" leaves the depth at 0, and an unclosed "(" takes the rest of
  // the list.
  int depth = 0;
  for (; at < list.size(); ++at) {
    const char c = list[at];
    if (depth == 0 && (c == ' ' || c == ',')) break;
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
  }
  item.assign(list.substr(start, at - start));
  capson(item);
  // Separators were skipped first, so an empty item can only mean that the list is used up.
  return !item.empty();
}

void enter_table(std::string& line, i64& pos, Ws w, Ws g) {
  std::string name(kNameLength, ' ');
  gparc("Name: ", line, pos, kEndsAtEquals, name, "", filhlp);
  if (error_pending()) return;
  const std::string n = first_word_upper(name);
  // The column list, joined over continuation lines up to a ";".
  std::string& buffer = text_buffer();
  std::fill(buffer.begin(), buffer.end(), ' ');
  std::string joined;
  std::string piece(kAnswerLength, ' ');
  gparc("Variable(s): ", line, pos, kUpToSemicolon, piece, "", filhlp);
  if (error_pending()) return;
  for (;;) {
    const std::string_view got = trim_blanks(piece);
    // Pieces are joined with a blank, which next_item takes as a separator, so the last column of
    // one line and the first of the next do not run together.
    if (!joined.empty()) joined += ' ';
    joined += got;
    // The semicolon is turned into a blank, or it would become part of the last column name.
    if (!got.empty() && got.back() == ';') {
      joined.back() = ' ';
      break;
    }
    piece.assign(kAnswerLength, ' ');
    gparc("& ", line, pos, kUpToSemicolon, piece, "", filhlp);
    if (error_pending()) {
      // A failed question for a continuation line closes the list instead of the command: the
      // error is cleared and the columns read so far are used.
      reserr();
      break;
    }
  }
  if (joined.size() > buffer.size()) {
    st2err(1699, "QBENSY", "TOO LONG TABLE");
    return;
  }
  buffer.replace(0, joined.size(), joined);
  const std::string_view list(buffer.data(), joined.size());
  std::string item;
  std::size_t at = 0;
  // The list is gone through twice. This round only checks, so that a bad column is refused before
  // the table exists; the second, behind qcrfun, attaches the columns.
  while (next_item(list, at, item)) {
    const std::string_view t = trim_blanks(item);
    const i64 s = iqcons(t, w);
    if (s < 0) {
      st2err(1600, "QBENSY", "TABLES NOT ALLOWED");
      return;
    }
    StateVariable v;
    if (s == 0 && !read_state_variable(t, v, w, g)) return;
  }
  i64 function = 0;
  qcrfun(syw::kTable, function, n, w);
  if (error_pending()) return;
  at = 0;
  while (next_item(list, at, item)) {
    const std::string_view t = trim_blanks(item);
    // The first round let no table through, so a name that is one now can only be that of the
    // table just created, and it is not attached to itself.
    if (iqcons(t, w) < 0) continue;
    add_operand(function, t, w, g);
    if (error_pending()) return;
  }
}

// The two numbers go unchanged into the record of the internal function. D03 and L21 have the same
// pair, 13 and 2, so the record does not tell them apart.
struct Ordering {
  std::string_view type;
  i64 ordering;
  i64 lattice;
};
constexpr std::array<Ordering, 9> kOrderings = {{{"L12", 11, 1},
                                                 {"D019", 11, 3},
                                                 {"L10", 10, 1},
                                                 {"B2", 10, 2},
                                                 {"B19", 10, 3},
                                                 {"B32", 12, 2},
                                                 {"D03", 13, 2},
                                                 {"L21", 13, 2},
                                                 {"FP", 13, 1}}};

void enter_internal(std::string& line, i64& pos, Ws w, Ws g) {
  std::string type(kNameLength, ' ');
  gparcd("Type ", line, pos, kEndsAtCommaOrBlank, type, "L12", filhlp);
  if (error_pending()) return;
  capson(type);
  const Ordering* found = nullptr;
  for (const Ordering& o : kOrderings) {
    // The type must be given in full; abbreviations are not matched here, unlike the type of
    // symbol.
    if (trim_blanks(type) == o.type) found = &o;
  }
  if (found == nullptr) {
    unit_write_line(output_unit(), " Legal answer is an ordered Structurbericht:");
    // This list is written out by hand and must be extended together with kOrderings. The return
    // sets no error.
    unit_write_line(output_unit(), " B2, B19, B32, D03, D019, L10, L12, L21 or FP");
    return;
  }
  std::string name(kNameLength, ' ');
  gparc("Name: ", line, pos, kEndsAtCommaOrBlank, name, "", filhlp);
  if (error_pending()) return;
  const std::string n = first_word_upper(name);
  if (iqcons(n, w) < 0) {
    st2err(1699, "QBENSY", "SYMBOL ALREADY ENTERED");
    return;
  }
  std::string phase_name(kItemLength, ' ');
  gparc("Phase name#CS: ", line, pos, kEndsAtCommaOrBlank, phase_name, "", filhlp);
  if (error_pending()) return;
  capson(phase_name);
  std::string p(trim_blanks(phase_name));
  // The composition set is 1 unless a digit follows the "#": "FCC#2" gives phase FCC and set 2,
  // "FCC" gives set 1.
  i64 set = 1;
  const std::size_t hash = p.find('#');
  if (hash != std::string::npos) {
    if (hash + 1 < p.size() && p[hash + 1] >= '0' && p[hash + 1] <= '9') set = p[hash + 1] - '0';
    p.erase(hash);
  }
  i64 phase = 0;
  listed_phase(p, phase, g);
  if (error_pending()) return;
  i64 function = 0;
  qcrfun(syw::kInternal, function, n, w);
  if (error_pending()) return;
  i64 rec = 0;
  wtake(rec, fnw::kInternalSize, w);
  if (error_pending()) return;
  w[rec + fnw::kSelector] = found->ordering;
  w[rec + fnw::kPhase] = phase;
  w[rec + fnw::kSet] = set;
  w[rec + fnw::kParameter] = found->lattice;
  // The field that holds the expression tree of an ordinary function holds the address of this
  // record instead, so code that reads it must look at the kind of the symbol first.
  w[function + fnw::kTree] = rec;
  // The value starts at zero, so that the symbol has a defined number before its first evaluation.
  storr(w[function + fnw::kSymbol] + syw::kValue, w, 0.0);
}

}  // namespace

void qbensy(std::string& line, i64& pos, i64 mode, Ws w, Ws g) {
  std::string answer(kNameLength, ' ');
  gparcd("Constant, variable, function or table?", line, pos, kEndsAtCommaOrBlank, answer,
         "FUNCTION", filhlp);
  if (!error_pending()) {
    capson(answer);
    switch (symbol_type(answer)) {
      case kConstant:
        enter_constants(line, pos, mode, w);
        break;
      case kVariable:
        enter_variable(line, pos, mode, w, g);
        break;
      case kFunction: {
        std::string name(kNameLength, ' ');
        gparc("Name: ", line, pos, kEndsAtEquals, name, "", filhlp);
        // The name is asked for here because enter_function also serves variables, whose name
        // enter_variable has already read and checked.
        if (!error_pending()) enter_function(line, pos, mode, first_word_upper(name), false, 0, w, g);
        break;
      }
      case kTable:
        enter_table(line, pos, w, g);
        break;
      case kInternal:
        enter_internal(line, pos, w, g);
        break;
      default:
        st2err(1699, "QBENSY", "ILLEGAL TYPE OF SYMBOL");
    }
  }
  // The hint follows any error pending at this point, including one from the type question, and
  // the error itself stays pending.
  if (error_pending() && mode == kModeCompile) {
    unit_write_line(output_unit(), "");
    unit_write_line(output_unit(),
                    " Hint: move the last function to the first equilibrium where it is used");
    unit_write_line(output_unit(), "");
  }
}

}  // namespace vn
