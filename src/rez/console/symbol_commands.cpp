// ENTER_SYMBOL and AMEND_SYMBOL: variables, TP-functions, tables and named
// functions that take over a model parameter's expression.
#include <array>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "support/java_side_hooks.hpp"
#include "rez/console/rez_commands.hpp"
#include "rez/console/rez_listers.hpp"
#include "rez/data/data.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Creates and changes entries of the workspace's symbol table. Entering settles the type, the name
// and whether the name is already known; it then collects a status word, a factor and an address
// as the type requires and stores them in one call. A parameter needs a further step, because its
// own function word is redirected to the new symbol. Amending finds the record and chooses its
// dialogue by the status bits. The Java hooks are called once the workspace holds the change.
constexpr std::string_view kRoutine = "GSMON";
constexpr i64 kSymbolNameLength = 8;
constexpr TpNames kTP = {"T", "P"};
constexpr TpDivisors kNoDivisors = {1.0, 1.0};
// Symbol status bits (word 2 of a symbol record).

enum SymbolType : i64 { kVariable = 1, kFunction, kTable, kParameter };

// Kept in the order of SymbolType, because the position found by ncomp2 is switched on directly:
// TABLE is third and kTable is 3.
const std::array<std::string, 4>& symbol_types() {
  static const std::array<std::string, 4> table = {
      fixed_width("VARIABLE", 10), fixed_width("FUNCTION", 10), fixed_width("TABLE", 10),
      fixed_width("PARAMETER", 10)};
  return table;
}

// Turns a bit number into a word with just that bit set, as the status of a new symbol.
i64 bits_of(i64 b) {
  i64 word = 0;
  setb(b, &word);
  return word;
}

// PARAMETER: the parameter's function word and factor. A parameter that
// does not exist ends the command with an error and changes nothing.
bool parameter_function(std::string& line, i64& pos, i64& word, double& factor,
                        std::string& text_name, Ws w) {
  ParameterName p;
  gsinpn(line, pos, p, w);
  if (error_pending()) return false;
  double values[2] = {1.0, 1.0};
  i64 result = 0;
  gsphp1(0, result, values, p, w);
  if (error_pending()) return false;
  if (result <= 0) {
    st2err(1000, kRoutine, "NO SUCH PARAMETER");
    return false;
  }
  // The index of the function word is handed back, not its content: the caller reads the old
  // expression through it and later overwrites the same word.
  word = result;
  factor = values[0];
  // Without Java the text name stays empty, which makes the caller skip java_set_parameter.
  if (should_call_java()) {
    text_name.assign(1500, ' ');
    i64 at = 1;
    gscrn(text_name, at, p.identifier, p.phase, p.n, p.names.data(), p.m, p.sublattices.data(),
          p.interacting.data(), p.degree, w);
    text_name = std::string(trim_blanks(text_name));
  }
  return true;
}

}  // namespace

void enter_symbol_command(std::string& line, i64& pos, Ws w) {
  std::string answer(24, ' ');
  gparcd("VARIABLE, FUNCTION, TABLE OR PARAMETER", line, pos, 1, answer, "FUNCTION", nohelp);
  if (error_pending()) return;
  i64 last = 0;
  const i64 type = ncomp2(to_upper(trim_blanks(answer)), symbol_types().data(), 4, last);
  if (type < 1 || type > 4) {
    st2err(1333, kRoutine, "NO SUCH SYMBOL TYPE");
    return;
  }
  std::string given(40, ' ');
  gparcd("NAME: ", line, pos, 1, given, "NONE", nohelp);
  if (error_pending()) return;
  const std::string name = to_upper(trim_blanks(given));
  if (!gscid(name)) {
    // An error already set by the name check is kept; the general one is set only when there is
    // none.
    if (!error_pending()) st2err(1000, kRoutine, "ILLEGAL SYMBOL NAME");
    return;
  }
  // Names are looked up and stored padded to eight characters, so GX is followed by six blanks.
  const std::string key = fixed_width(name, kSymbolNameLength);
  i64 index = 0;
  i64 rec = 0;
  ixnamx(key, rezh::kSymbolTable, index, rec, w);
  if (!error_pending() && rec > 0) {
    if (!testb(symbol_bit::kUndefined, w.at(rec + tpsymw::kStatus))) {
      st2err(1205, "GESMON", "SYMBOL ALREADY ENTERED");
      return;
    }
    // A name used before it was defined: it becomes the function read now,
    // whatever type was asked for.
    gsrnew(name, line, pos, kTP, kNoDivisors, rezh::kSymbolTable, rec + tpsymw::kRecord, w);
    if (error_pending()) return;
    link_symbol_function(rec, w);
    // Cleared only after the function has been read without error, so a failed entry leaves the
    // name undefined and open to another try.
    clrb(symbol_bit::kUndefined, w.at(rec + tpsymw::kStatus));
    java_side_hooks.java_set_symbol(name, w);
    return;
  }
  // The name has no record yet. An error left by the lookup has to go, or the error tests below
  // would end the command.
  reserr();
  i64 status = 0;
  double value = 1.0;
  i64 address = 0;
  i64 parameter_word = 0;
  std::string text_name;
  switch (type) {
    case kVariable:
      gparrd("VALUE: ", line, pos, value, 1.0, nohelp);
      if (error_pending()) return;
      status = bits_of(symbol_bit::kVariable);
      break;
    case kFunction:
      // Word 5 of the workspace serves as a temporary function word, as no symbol record exists
      // yet. The address is taken from it and the word is zeroed again before the record is made.
      w[5] = 0;
      gsrnew(name, line, pos, kTP, kNoDivisors, rezh::kSymbolTable, 5, w);
      if (error_pending()) return;
      address = w[5];
      w[5] = 0;
      status = bits_of(symbol_bit::kFunction);
      break;
    case kTable:
      gzrtbl(line, pos, 1.0, address, w);
      if (error_pending()) return;
      status = bits_of(symbol_bit::kTable);
      break;
    default:
      if (!parameter_function(line, pos, parameter_word, value, text_name, w)) return;
      status = bits_of(symbol_bit::kFunction);
      // The symbol takes over the address of the parameter's expression without a copy; the
      // parameter's word is pointed elsewhere below.
      address = w[parameter_word];
      break;
  }
  gzvrnw(key, status, value, rezh::kSymbolTable, address, index, w);
  if (error_pending()) return;
  if (type == kParameter) {
    // The parameter now evaluates the symbol, which holds its former
    // expression; the symbol's factor is divided out again, so that the
    // parameter keeps its value.
    i64 expr = 0;
    i64 at = 1;
    const std::string expression = name + ";";
    // With a factor of 2 and an expression worth 100, the symbol is worth 200; divided by 2 it
    // gives the parameter 100, and the parameter's own factor brings back 200. A zero factor is
    // replaced by 1 to avoid dividing by zero. The parameter's word is written only if this
    // succeeds.
    gzcfun(expression, at, kTP, value != 0.0 ? value : 1.0, rezh::kSymbolTable, expr, w);
    if (error_pending()) return;
    w[parameter_word] = expr;
  }
  java_side_hooks.java_set_symbol(name, w);
  if (type == kParameter && !text_name.empty()) java_side_hooks.java_set_parameter(text_name, w);
}

void amend_symbol_command(std::string& line, i64& pos, Ws w) {
  std::string given(40, ' ');
  gparcd("NAME: ", line, pos, 1, given, "NONE", nohelp);
  if (error_pending()) return;
  i64 index = 0;
  i64 rec = 0;
  ixnam(to_upper(trim_blanks(given)), rezh::kSymbolTable, index, rec, w);
  if (error_pending()) return;
  // The name is read back from the record, so the lister, the editor and the hook get the stored
  // spelling and not the typed one.
  const std::string name(trim_blanks(loadc(kSymbolNameLength, w.at(rec))));
  const i64 status = w[rec + tpsymw::kStatus];
  if (testb(symbol_bit::kProtected, &status)) {
    st2err(1206, kRoutine, "CANNOT BE AMENDED");
    return;
  }
  const double factor = loadr(rec + tpsymw::kValue, w);
  if (testb(symbol_bit::kVariable, &status)) {
    double value = factor;
    gparrd("VALUE ", line, pos, value, factor, nohelp);
    if (!error_pending()) {
      storr(rec + tpsymw::kValue, w, value);
      java_side_hooks.java_set_symbol(name, w);
    }
  } else if (testb(symbol_bit::kFunction, &status)) {
    double tp[2] = {};
    gettp(tp, w);
    double values[6] = {};
    i64 expr = w[rec + tpsymw::kRecord];
    gsrsel(expr, w);
    rez504.request_bits = 0;
    if (!error_pending() && expr > 0) gzefun(expr, -1, 0, tp, values, w);
    // The evaluation only serves the display. Its error is cleared so that a function that cannot
    // be evaluated at the current conditions can still be edited.
    reserr();
    // The stored expression excludes the symbol's factor, so a result of 1500 with factor 2 is
    // shown as 3000.
    output_line(" FUNCTION VALUE " + fmt_e(values[0] * factor, 15, 8, 1));
    gzvrls(output_unit(), name, w);
    gsredt(name, kTP, {1.0, factor}, rezh::kSymbolTable, rec + tpsymw::kRecord, w);
    if (!error_pending()) {
      link_symbol_function(rec, w);
      java_side_hooks.java_set_symbol(name, w);
    }
  } else if (testb(symbol_bit::kTable, &status)) {
    // A table is only evaluated and shown; no question is asked and no new value is stored.
    double values[6] = {};
    gzetbl(w[rec + tpsymw::kRecord], 0, values, w);
    reserr();
    output_line(" TABLE VALUE " + fmt_e(values[0] * factor, 15, 8, 1));
  } else {
    st2err(1207, kRoutine, "UNKNOWN SYMBOL TYPE");
  }
  // Errors from the branches above also arrive here, so the pending one is held while gsfc runs.
  KeepPendingError kept;
  gsfc(w);
}

}  // namespace vn
