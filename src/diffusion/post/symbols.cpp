/*
 * Keeps the user's symbols as a chain of records in the post workspace: it enters new ones, finds
 * them by name or code and prints them. pstifn reads a name and an expression or variable list,
 * takes the empty head record or links a new one behind the last, and resolves each argument
 * through pstprs. A failure after the record has been placed goes through withdraw, which takes
 * the record out again. The root word tells the two sorts apart for all the methods: -1 is a
 * table, a positive value the address of an expression tree.
 */
#include "diffusion/post/symbols.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "diffusion/post/post_variables.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::size_t kLineChars = 256;
constexpr std::size_t kConsideredChars = 256;
constexpr std::size_t kGivenNameChars = 48;
constexpr i64 kLeftMargin = 10;
constexpr i64 kRightMargin = 75;

i64 head(Ws diri) { return diri[symrec::kHeaderWord]; }

std::string stored_name(i64 record, Ws diri) {
  return loadc(symrec::kNameChars, diri.at(record + symrec::kName));
}

std::string argument_text(i64 record, i64 i, Ws diri) {
  return std::string(trim_blanks(
      loadc(symrec::kArgumentTextChars, diri.at(record + symrec::argument_text(i)))));
}

// The name a look-up compares: from the first non-blank, at most 48
// characters, then the first 8 up to a blank.
std::string lookup_name(std::string_view given) {
  const std::string_view s = given.substr(0, std::min(given.size(), kConsideredChars));
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  std::string_view n = s.substr(first, kGivenNameChars);
  n = n.substr(0, std::min<std::size_t>(n.size(), symrec::kLookupChars));
  // Without a blank, find gives npos and substr keeps everything, so "FLUXRATIO1" yields
  // "FLUXRATI" and "AB CD" yields "AB".
  return std::string(n.substr(0, n.find(' ')));
}

// Passes the pending error to sg1err and then clears it. After the failures in pstifn that end
// here, code 0 is the caller's sign that no symbol was made.
void report_at_once() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}

// Undoes the placing of a new symbol: a record taken for it is unlinked
// and released, the head record returns to its empty state. Its
// expression tree goes too.
void withdraw(i64 record, i64 before, Ws diri) {
  i64 root = diri[record + symrec::kRoot];
  // Only a positive root is a tree; a table's -1 must not reach delfun.
  if (root > 0) delfun(root, diri);
  if (before == 0) {
    // With no predecessor the record is the head, which was never obtained from wtake and so must
    // not be released. Zeroing it also sets its code to 0, the mark of an empty chain.
    std::fill(diri.at(record), diri.at(record + symrec::kWords), 0);
    return;
  }
  // The record is the last of the chain, so 0 is the right link for its predecessor. It is cut off
  // before its words are released.
  diri[before + symrec::kNext] = 0;
  wrels(record, symrec::kWords, diri);
}

// The items of a text: each ends at a blank or a comma outside
// parentheses.
std::vector<std::string> variable_items(std::string_view text) {
  // "T, X(FCC,CR) W(C)" gives "T", "X(FCC,CR)" and "W(C)". Separators in a row give no empty
  // items, a surplus ")" is ignored, and an unclosed "(" makes the rest of the text one item.
  std::vector<std::string> items;
  std::string item;
  i64 depth = 0;
  for (char ch : text) {
    if (depth == 0 && (ch == ' ' || ch == ',')) {
      if (!item.empty()) items.push_back(item);
      item.clear();
      continue;
    }
    if (ch == '(') ++depth;
    if (ch == ')' && depth > 0) --depth;
    item += ch;
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

// The argument texts of a table: the items of the answer, at most 15.
bool table_arguments(std::string& line, i64& pos, std::vector<std::string>& args) {
  std::string answer(kLineChars, ' ');
  gparc("Variable(s) ", line, pos, 4, answer, "NONE", nohelp);
  if (error_pending()) return false;
  for (const std::string& item : variable_items(answer)) {
    // Later items are dropped without an error. The record has no room for them: the text of
    // argument 15 starts at word 648 and its 32 words end just before the value word 680.
    if (static_cast<i64>(args.size()) == symrec::kMostArguments) break;
    args.push_back(item);
  }
  return true;
}

}  // namespace

i64 iqrfnc(std::string_view name, Ws diri) {
  const std::string n = lookup_name(name);
  // Every stored name starts with the empty text, so a blank name has to be turned away before the
  // search.
  if (n.empty()) return 0;
  return find_in_chain<SymbolRecord>(diri, head(diri),
                                     [&](i64 r) { return stored_name(r, diri).starts_with(n); });
}

void pstifn(i64 kind, std::string& line, i64& pos, i64& code, std::string& name, Ws diri, Ws rez,
            Ws p3) {
  // An error left from an earlier command would otherwise make the first error_pending test below
  // end this one.
  reserr();
  code = 0;
  const std::size_t equals = line.find('=');
  // The first "=" becomes a blank so that "A=B*2" typed on one line is read as the name A followed
  // by the expression B*2.
  if (equals != std::string::npos) line[equals] = ' ';
  std::string answer(kLineChars, ' ');
  gparc("NAME: ", line, pos, 1, answer, "NONE", nohelp);
  if (error_pending()) return;
  const std::string upper = to_upper(trim_blanks(answer));
  const std::string symbol = upper.substr(0, std::min<std::size_t>(upper.size(), symrec::kLookupChars));
  copy_to_width(name, symbol);
  // The search goes by beginnings: once FLUXA exists, FLUX is refused too, while FLUXAB is still
  // accepted.
  if (iqrfnc(symbol, diri) != 0) {
    st2err(1001, "PSTIFN", "SYMBOL ALREADY DEFINED");
    return;
  }
  std::vector<std::string> args;
  i64 root = -1;
  if (kind == 0) {
    std::string text(kLineChars, ' ');
    gzrfun("FUNCTION: ", line, pos, text, nohelp);
    if (error_pending()) {
      report_at_once();
      return;
    }
    std::vector<std::string> names(symrec::kMostArguments, std::string(kLineChars, ' '));
    std::array<i64, symrec::kMostArguments> addresses{};
    i64 at = 1, used = 0;
    root = 0;
    putfun(to_upper(text), at, -symrec::kMostArguments, names, addresses, root, used, diri);
    if (error_pending()) {
      report_at_once();
      return;
    }
    // The order must be kept: pstwrf hands the argument texts back to wrtfun in this order to
    // print the tree.
    for (i64 k = 0; k < used; ++k) args.emplace_back(trim_blanks(names[static_cast<std::size_t>(k)]));
  } else if (kind == 1) {
    if (!table_arguments(line, pos, args)) {
      report_at_once();
      return;
    }
  } else {
    st2err(1002, "PSTIFN", "NO SUCH ITYP");
    return;
  }
  // Place the record: the empty head, or a new record behind the last.
  i64 record = head(diri), before = 0;
  if (diri[record + symrec::kCode] != 0) {
    while (diri[record + symrec::kNext] != 0) record = diri[record + symrec::kNext];
    before = record;
    i64 taken = 0;
    wtake(taken, symrec::kWords, diri);
    if (error_pending()) {
      // The tree is not yet attached to any record here, so withdraw could not reach it and it is
      // released directly.
      if (root > 0) delfun(root, diri);
      return;
    }
    // The zeros end the chain at the new record and leave its nested flag and unused arguments
    // clear.
    std::fill(diri.at(taken), diri.at(taken + symrec::kWords), 0);
    diri[before + symrec::kNext] = taken;
    record = taken;
  }
  storc(symrec::kNameChars, diri.at(record + symrec::kName), symbol);
  // One more than the last record's code. As symbols are only added at the end, codes rise along
  // the chain and stay unique.
  const i64 new_code = before == 0 ? ppvar::kFirstSymbol : diri[before + symrec::kCode] + 1;
  diri[record + symrec::kCode] = new_code;
  // Stored before the arguments are resolved, so that withdraw finds the tree if one of them
  // fails.
  diri[record + symrec::kRoot] = root;
  const i64 n = static_cast<i64>(args.size());
  diri[record + symrec::kArguments] = n;
  for (i64 i = 1; i <= n; ++i) {
    const std::string& text = args[static_cast<std::size_t>(i - 1)];
    i64 arg_code = 0;
    std::array<i64, stvdesc::kWords + 1> desc{};
    pstprs(text, arg_code, desc.data(), diri, rez, p3);
    if (error_pending()) {
      withdraw(record, before, diri);
      // The parser's own error is cleared and replaced by the one that callers of pstifn are told
      // to expect.
      reserr();
      st2err(1002, "PSTIFN", "NO SUCH VARIABLE/SYMBOL DEFINED");
      return;
    }
    storc(symrec::kArgumentTextChars, diri.at(record + symrec::argument_text(i)), text);
    const i64 at = record + symrec::argument_code(i);
    diri[at] = arg_code;
    // Both sides count descriptor words from 1, and element 0 of desc is unused. Argument 1 takes
    // words 5 to 17 and argument 2 starts at 18.
    for (i64 k = 1; k <= stvdesc::kWords; ++k) diri[at + k] = desc[static_cast<std::size_t>(k)];
    if (arg_code >= ppvar::kFirstSymbol) {
      const i64 used = desc[ppdesc::kSymbolRecord];
      if (used > 0 && diri[used + symrec::kRoot] < 0) {
        withdraw(record, before, diri);
        st2err(1002, "PSTIFN", "TABLES NOT ALLOWED AS ARGUMENTS TO SYMBOLS");
        return;
      }
      diri[record + symrec::kNested] = 1;
    }
  }
  // Set only now, so a nonzero code means that the symbol is complete.
  code = new_code;
}

void pstwrf(i64 unit, i64 record, Ws diri) {
  if (record <= 0 || diri[record + symrec::kCode] == 0) return;
  std::string line(kLineChars, ' ');
  i64 pos = 1;
  write_at(line, pos, concat({trim_blanks(stored_name(record, diri)), " = "}));
  const i64 n = diri[record + symrec::kArguments];
  std::vector<std::string> names;
  for (i64 i = 1; i <= n; ++i) names.push_back(argument_text(record, i, diri));
  const i64 root = diri[record + symrec::kRoot];
  if (root < 0) {
    std::string columns;
    for (const std::string& a : names) columns += concat({a, ", "});
    // Takes off the ", " behind the last column; the test above keeps a table without columns from
    // shortening an empty text.
    if (!columns.empty()) columns.resize(columns.size() - 2);
    write_at(line, pos, columns);
  } else {
    wrtfun(line, pos, root, names, diri);
    if (error_pending()) return;
  }
  mwrice(unit, kLeftMargin, kRightMargin, trim_blanks(line));
}

void pstqfn(i64 code, std::string& name, i64& record, Ws diri) {
  record = 0;
  if (code >= ppvar::kFirstSymbol) {
    for (const i64 r : chain<SymbolRecord>(diri, head(diri))) {
      if (diri[r + symrec::kCode] != code) continue;
      record = r;
      const std::string stored = stored_name(r, diri);
      std::string_view n = trim_blanks(stored);
      if (n.empty()) n = " ";
      // The length name has on entry is the limit: a string of 8 characters receives at most 8, an
      // empty one receives 1.
      const std::size_t room = std::max<std::size_t>(name.size(), 1);
      name.assign(n.substr(0, std::min(room, n.size())));
      return;
    }
  }
  st2err(1000, "PSTQFN", "NO SUCH FUNCTION");
}

void list_symbols(std::string_view answer, Ws diri) {
  const std::string wanted(trim_blanks(to_upper(answer)));
  const i64 first = head(diri);
  if (wanted == "*") {
    if (first <= 0 || diri[first + symrec::kCode] == 0) {
      output_line(" NO SYMBOLS DEFINED");
      return;
    }
    output_line("");
    output_line(" ** D E F I N E D   S Y M B O L S **");
    output_line("");
    for (const i64 r : chain<SymbolRecord>(diri, first)) pstwrf(output_unit(), r, diri);
    return;
  }
  for (const i64 r : chain<SymbolRecord>(diri, first)) {
    // The code test passes over the empty head record. An empty answer is the beginning of every
    // name and so lists all symbols, without the heading.
    if (diri[r + symrec::kCode] != 0 && stored_name(r, diri).starts_with(wanted))
      pstwrf(output_unit(), r, diri);
  }
}

}  // namespace vn
