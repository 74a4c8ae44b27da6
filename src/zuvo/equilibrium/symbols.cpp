/*
 * Stores constants, functions, variables and tables as chained symbol records in the workspace,
 * evaluates and lists them, and keeps the experiments of the current equilibrium. A symbol starts
 * as a name and a value from qcrcon; qcrfun links a function record to it, and qcrpar appends the
 * arguments to that function. Evaluation collects the argument values in qfunr, runs the
 * expression tree on them and stores the result in the symbol, where other functions read it. A
 * function therefore sees the last stored value of the symbols it uses, which makes the order of
 * the chain matter in qteval. The listings share one text line and the argument names in qfunc.
 */
#include "zuvo/equilibrium/symbols.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "rez/data/phase_set_names.hpp"
#include "zuvo/equilibrium/record_lists.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_derivatives.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

// Holds the arguments of one function at a time, from index 1; the next evaluation overwrites
// them.
QfunrBlock qfunr;
QcvarbBlock qcvarb;
// Its names are refilled by each call of qfunc_texts, so they must be used or copied before the
// next one.
QfuncBlock qfunc;
TextBlock text;

namespace {

// Names are cut or padded to this length before they are compared, so TEMPERATURE1 and
// TEMPERATURE2 both look up TEMPERAT.
constexpr i64 kNameLength = 8;
constexpr i64 kValueDigits = 8;
constexpr std::size_t kArgumentText = 64;
constexpr std::size_t kTableText = 512;
constexpr i64 kListLeft = 0;
constexpr i64 kListIndent = 3;
constexpr i64 kListRight = 79;

// The name as stored: a leading "$" dropped, cut or padded to 8.
std::string stored_name(std::string_view name) {
  std::string_view n = trim_blanks(name);
  if (!n.empty() && n.front() == '$') n.remove_prefix(1);
  return fixed_width(n, kNameLength);
}

std::string symbol_name(i64 symbol, Ws w) {
  const i64 rec = w[symbol + syw::kName];
  if (rec <= 0) return std::string(kNameLength, ' ');
  // The limit keeps the read within 8 characters whatever the length word holds.
  const i64 length = std::clamp<i64>(w[rec], 0, kNameLength);
  return fixed_width(loadc(length, w.at(rec + txtw::kText)), kNameLength);
}

// The remainder leaves the base kind, without the mark that qcrfun adds for a hidden symbol.
i64 kind_of(i64 symbol, Ws w) { return w[symbol + syw::kKind] % 100; }

double value_of(i64 symbol, Ws w) { return loadr(symbol + syw::kValue, w); }

// Evaluates the function of symbol S. In a walk (qteval) a missing
// derivative condition is forgiven and reported through `flag`, and the
// self-reference rule of qcvarb does not apply.
void evaluate(i64 s, bool walk, i64& flag, Ws w, Ws g) {
  const i64 f = w[s + syw::kFunction];
  // A constant has no function record and keeps its stored value.
  if (f <= 0) return;
  i64 n = 0;
  for (const i64 a : chain(w, w[f + fnw::kArguments])) {
    // Tested before the argument is worked out, so qfunr is never filled past its limit.
    if (n == kMaxFunctionArguments) {
      st2err(1684, walk ? "QTEVAL" : "QEVAL", "TOO MANY ARGUMENTS");
      return;
    }
    double v = 0.0;
    const i64 code = w[a + fnw::kCode];
    // A nonzero code means a state variable, computed now from its indices and denominator. Code 0
    // means another symbol, whose record address stands in the first index word.
    if (code != 0) {
      qcavar(v, w[a + fnw::kDenominator], code, w.at(a + fnw::kIndices), w, g);
      if (error_pending()) {
        // Outside a walk every error ends the evaluation. In a walk the one forgiven error leaves
        // v as qcavar left it, starting from 0.0, and the function is still evaluated.
        if (!walk || fel1.code != kDotDerivativeNeedsCondition) return;
        reserr();
        flag = 1;
      }
    } else {
      const i64 other = w[a + fnw::kIndices];
      // The other symbol is not evaluated from here, so functions that refer to each other cannot
      // recurse.
      v = value_of(other, w);
      // With the bit set, a function that refers to itself keeps its value and its tree is not
      // run. In a walk the old value is an ordinary argument: X=X+1 with 4 stored gives 5.
      if (!walk && other == s && (qcvarb.self_reference & 1) != 0) {
        storr(s + syw::kValue, w, v);
        return;
      }
    }
    qfunr[++n] = v;
  }
  const double value =
      evalf(w[f + fnw::kTree], std::span<const double>(qfunr.at(1), static_cast<std::size_t>(n)), w);
  // On failure the symbol keeps its previous value.
  if (error_pending()) return;
  storr(s + syw::kValue, w, value);
}

// Writes what stands in the shared line on the unit and blanks it.
void put_listing(i64 unit, i64& pos) {
  // Position 1 means that nothing has been written, so no empty line is put out.
  if (pos > 1) bwrice(unit, kListLeft, kListIndent, kListRight, '@', text.line);
  qclear(text.line);
  pos = 1;
}

}  // namespace

void qcrcon(std::string_view name, double value, Ws w) {
  if (!gscid(name)) {
    // The error from the name check is cleared first, so that the caller sees 1600 instead.
    reserr();
    st2err(1600, "QCRCON", "ILLEGAL NAME");
    return;
  }
  i64 rec = 0;
  // One word for the length, then the words that 8 characters need.
  wtake(rec, 1 + nwss(kNameLength), w);
  if (error_pending()) return;
  w[rec] = kNameLength;
  storc(kNameLength, w.at(rec + txtw::kText), fixed_width(trim_blanks(name), kNameLength));
  const i64 s = append_record(r3h::kSymbols, syw::kSize, w);
  if (s == 0) return;
  w[s + syw::kName] = rec;
  storr(s + syw::kValue, w, value);
  ++w[r3h::kSymbolCount];
}

void qcrfun(i64 kind, i64& function, std::string_view name, Ws w) {
  function = 0;
  // Tables come back as negative numbers, so the test for nonzero catches them as well.
  if (iqcons(name, w) != 0) {
    st2err(1664, "QCRFUN", "CONSTANT/FUNCTION ALREADY DEFINED");
    return;
  }
  std::string_view n = trim_blanks(name);
  // The "$" only marks the symbol as hidden and is not stored. Lookups drop it too, so $ABC and
  // ABC are the same symbol and cannot both be defined.
  if (!n.empty() && n.front() == '$') {
    n.remove_prefix(1);
    kind += syw::kHidden;
  }
  qcrcon(n, 0.0, w);
  if (error_pending()) return;
  // qcrcon does not return the new record, so it is looked up again by name.
  const i64 s = std::abs(iqcons(n, w));
  if (s == 0) {
    st2err(1665, "QCRFUN", "NO SUCH CONSTANT/FUNCTION DEFINED");
    return;
  }
  const i64 f = append_record(r3h::kFunctions, fnw::kSize, w);
  if (f == 0) return;
  ++w[r3h::kFunctionCount];
  // The two records point at each other: evaluation goes from the symbol to its function, and this
  // word leads back.
  w[f + fnw::kSymbol] = s;
  w[s + syw::kFunction] = f;
  w[s + syw::kKind] = kind;
  function = f;
}

void qcrpar(i64 function, i64 code, const i64* indices, i64 symbol, i64 terms, i64 den_code,
            const i64* den_indices, const double* den_factors, Ws w) {
  const i64 a = append_record(function + fnw::kArguments, fnw::kArgumentSize, w);
  if (a == 0) return;
  w[a + fnw::kCode] = code;
  // The code also decides how the index words are read later: a symbol's record address in the
  // first one, or four indices of a state variable.
  if (code == 0) {
    w[a + fnw::kIndices] = symbol;
  } else {
    for (i64 k = 0; k < 4; ++k) w[a + fnw::kIndices + k] = indices[k];
  }
  if (terms > 0) {
    qcrlex(a + fnw::kDenominator, terms, den_code, den_indices, den_factors, w);
    if (error_pending()) return;
  }
  // Counted only once the denominator is stored; get_no_of_table_columns returns this count.
  ++w[function + fnw::kArgumentCount];
}

i64 iqcons(std::string_view name, Ws w) {
  const std::string wanted = stored_name(name);
  for (const i64 s : chain(w, w[r3h::kSymbols])) {
    if (symbol_name(s, w) != wanted) continue;
    // The sign tells tables apart. Callers that accept any symbol take the absolute value, while
    // qgvalf refuses a negative result.
    return kind_of(s, w) == syw::kTable ? -s : s;
  }
  return 0;
}

void qdlsym(std::string_view name, Ws w) {
  const i64 s = std::abs(iqcons(name, w));
  if (s == 0) {
    st2err(1673, "QDLSYM", "NO SUCH SYMBOL");
    return;
  }
  // Starting at the header word lets the first record be unlinked like a later one, since a
  // record's link is its word 0. The loop ends because iqcons has just found s in this chain.
  i64 link = r3h::kSymbols;
  while (w[link] != s) link = w[link];
  w[link] = w[s];
}

void qeval(i64 symbol, Ws w, Ws g) {
  // Accepts the negative number that iqcons returns for a table.
  const i64 s = std::abs(symbol);
  if (kind_of(s, w) == syw::kInternal) {
    qbsifv(s, w, g);
    return;
  }
  // Needed for the call only; outside a walk it is never set.
  i64 flag = 0;
  evaluate(s, false, flag, w, g);
}

void qteval(i64& flag, Ws w, Ws g) {
  flag = 0;
  for (const i64 s : chain(w, w[r3h::kSymbols])) {
    // Hidden symbols are left out of the walk, so they change only when evaluated by themselves
    // through qeval.
    if (w[s + syw::kKind] >= syw::kHidden) continue;
    const i64 kind = kind_of(s, w);
    // Tables have no single value, and variables keep the value they hold.
    if (kind == syw::kTable || kind == syw::kVariable) continue;
    if (kind == syw::kInternal) {
      qbsifv(s, w, g);
    } else {
      evaluate(s, true, flag, w, g);
    }
    // Symbols before the failing one already have their new values; those after it keep the old
    // ones.
    if (error_pending()) return;
  }
}

double qbsifv(i64 symbol, Ws w, Ws g) {
  const i64 f = w[symbol + syw::kFunction];
  if (f <= 0 || w[f + fnw::kTree] <= 0) return 0.0;
  // For an internal symbol this word is not an expression tree but the address of a record with
  // phase, set, parameter and selector.
  const i64 r = w[f + fnw::kTree];
  i64 code = 0;
  double difference = 0.0;
  gsdord(w[r + fnw::kPhase], w[r + fnw::kSet], w[r + fnw::kParameter], code, difference, g);
  if (error_pending()) return 0.0;
  // The difference counts only if gsdord reports the same code as the record's selector; otherwise
  // the symbol becomes 0.0. After an error nothing is stored.
  const double value = code == w[r + fnw::kSelector] ? difference : 0.0;
  storr(symbol + syw::kValue, w, value);
  return value;
}

void qcrevl(i64 symbol, Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  // There is no check for duplicates: asking twice for the same symbol adds two records.
  const i64 rec = append_record(eq + eqw::kEvaluations, evw::kSize, w);
  if (rec != 0) w[rec + evw::kSymbol] = symbol;
}

void qgvalf(std::string_view name, double& value, Ws w, Ws g) {
  std::string upper(name);
  capson(upper);
  const i64 s = iqcons(upper, w);
  if (s < 0) {
    st2err(1992, "QGVALF", "Cannot handle tables");
    return;
  }
  // A name that is no symbol is handed to qgval as it stands, in upper case.
  if (s == 0) {
    qgval(upper, value, w, g);
    return;
  }
  i64 flag = 0;
  // The whole chain is evaluated, not just this symbol, because its function may use the values of
  // others. For a hidden symbol the value returned is the one last stored.
  qteval(flag, w, g);
  if (error_pending()) return;
  value = value_of(s, w);
}

void qsexpr(i64 create, i64 relation, i64 symbol, i64 code, const i64* indices, double value,
            double uncertainty, i64 value_source, i64 uncertainty_source, i64 relative,
            Ws w) {
  i64 e = iqfexp(relation, symbol, code, indices, w);
  // Must come before the test for 0, since iqfexp also returns 0 when there is no current
  // equilibrium.
  if (error_pending()) return;
  if (e == 0) {
    if (create == 0) {
      st2err(1673, "QSEXPR", "NO SUCH EXPERIMENT");
      return;
    }
    qcrexp(relation, symbol, code, indices, w);
    if (error_pending()) return;
    // qcrexp returns no address, so the new record is found by searching again.
    e = iqfexp(relation, symbol, code, indices, w);
    if (e == 0) return;
  }
  qvaexp(e, value, uncertainty, value_source, uncertainty_source, relative, w);
}

void qvaexp(i64 experiment, double value, double uncertainty, i64 value_source,
            i64 uncertainty_source, i64 relative, Ws w) {
  const i64 e = experiment;
  // A negative value source removes the experiment from the chain. The walk holds the link word
  // and not the record, so the first experiment needs no special case.
  if (value_source < 0) {
    const i64 eq = iqpreq(w);
    if (eq == 0) return;
    for (i64 link = eq + eqw::kExperiments; w[link] > 0; link = w[link]) {
      if (w[link] == e) {
        w[link] = w[e];
        return;
      }
    }
    st2err(1699, "QVAEXP", "NO SUCH EXPERIMENT");
    return;
  }
  if (value_source > 0) {
    // The word holds the address where the value stands, either in a symbol or in the experiment
    // itself. With a symbol as source, later evaluations of it therefore show up without a new
    // call.
    w[e + exw::kValueWord] = value_source + syw::kValue;
  } else {
    w[e + exw::kValueWord] = e + exw::kValue;
    storr(e + exw::kValue, w, value);
  }
  if (uncertainty_source > 0) {
    w[e + exw::kUncertaintyRef] = uncertainty_source;
  } else if (uncertainty_source == 0) {
    w[e + exw::kUncertaintyRef] = e + exw::kUncertainty;
    storr(e + exw::kUncertainty, w, uncertainty);
  } else {
    w[e + exw::kUncertaintyRef] = 0;
  }
  // The sign carries the relative mark. Where there is no uncertainty the word is 0, and the
  // change of sign has no effect.
  if (relative == 1) w[e + exw::kUncertaintyRef] = -w[e + exw::kUncertaintyRef];
}

i64 iqfexp(i64 relation, i64 symbol, i64 code, const i64* indices, Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return 0;
  for (const i64 e : chain(w, w[eq + eqw::kExperiments])) {
    if (w[e + exw::kRelation] != relation) continue;
    // For a symbol, relation and symbol number decide and the code is not compared; for a state
    // variable, the code and all four indices must agree.
    if (symbol >= 1) {
      if (w[e + exw::kIndices] == symbol) return e;
      continue;
    }
    bool same = w[e + exw::kCode] == code;
    for (i64 k = 0; k < 4 && same; ++k) same = w[e + exw::kIndices + k] == indices[k];
    if (same) return e;
  }
  return 0;
}

void qcrexp(i64 relation, i64 symbol, i64 code, const i64* indices, Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 e = append_record(eq + eqw::kExperiments, exw::kSize, w);
  if (e == 0) return;
  w[e + exw::kRelation] = relation;
  if (symbol >= 1) {
    w[e + exw::kIndices] = symbol;
    return;
  }
  w[e + exw::kCode] = code;
  for (i64 k = 0; k < 4; ++k) w[e + exw::kIndices + k] = indices[k];
}

// Follows the argument chain in the same order as evaluate, so names[0] describes the value in
// qfunr[1]. That match is what lets wrtfun print the tree with these names.
i64 qfunc_texts(i64 function, Ws w, Ws g) {
  i64 n = 0;
  for (const i64 a : chain(w, w[function + fnw::kArguments])) {
    // The surplus is left out without an error, whereas evaluate reports 1684.
    if (n >= kMaxFunctionArguments) break;
    std::string& t = qfunc.names[static_cast<std::size_t>(n)];
    // Blank-filled to its full width first, as the writers fill it in place from pos onwards.
    t.assign(kArgumentText, ' ');
    i64 pos = 1;
    if (w[a + fnw::kCode] != 0) {
      qwvarn(t, pos, w[a + fnw::kDenominator], w[a + fnw::kCode], w.at(a + fnw::kIndices), w, g);
      if (error_pending()) return n;
    } else {
      qconsw(w[a + fnw::kIndices], t, pos, w);
    }
    ++n;
  }
  return n;
}

void qwcofu(i64 unit, Ws w, Ws g) {
  qclear(text.line);
  i64 pos = 1;
  // Constants.
  bool heading = false;
  for (const i64 s : chain(w, w[r3h::kSymbols])) {
    const i64 f = w[s + syw::kFunction];
    // Functions and tables have a positive function word and are listed further down. A negative
    // word still counts as a constant and is shown as a number: -12 is written as 12 after the
    // name.
    if (f > 0) continue;
    if (!heading) {
      unit_write_line(unit, "DEFINED CONSTANTS");
      heading = true;
    } else {
      // The heading flag also marks the first item, so separators stand only between constants.
      qdelmw(-3, text.line, pos);
    }
    qconsw(s, text.line, pos, w);
    if (f < 0) {
      qdelmw(qdel::kHash, text.line, pos);
      qintew(-f, text.line, pos);
    }
    qdelmw(qdel::kEquals, text.line, pos);
    qrealw(0, value_of(s, w), kValueDigits, text.line, pos);
  }
  // Flushing here also clears the shared line, so the next section starts at column 1.
  put_listing(unit, pos);
  // Functions and variables, one line each.
  heading = false;
  for (const i64 s : chain(w, w[r3h::kSymbols])) {
    const i64 kind = w[s + syw::kKind];
    const i64 f = w[s + syw::kFunction];
    if (kind >= syw::kHidden || f <= 0 || kind == syw::kTable) continue;
    if (!heading) {
      unit_write_line(unit, "DEFINED FUNCTIONS AND VARIABLES% ");
      heading = true;
    }
    qconsw(s, text.line, pos, w);
    if (kind == syw::kVariable) qdelmw(qdel::kPercent, text.line, pos);
    if (kind > syw::kInternal) {
      qdelmw(qdel::kHash, text.line, pos);
      qintew(kind, text.line, pos);
    }
    // An internal symbol has no expression to print, so its phase name and stored value are listed
    // instead.
    if (kind == syw::kInternal) {
      const i64 r = w[f + fnw::kTree];
      std::string name(26, ' ');
      if (r > 0) qbphn1(w[r + fnw::kPhase], w[r + fnw::kSet], name, g);
      write_at_most(text.line, pos, "(");
      write_at_most(text.line, pos, trim_blanks(name));
      write_at_most(text.line, pos, ")=");
      qrealw(0, value_of(s, w), kValueDigits, text.line, pos);
    } else {
      qdelmw(qdel::kEquals, text.line, pos);
      const i64 n = qfunc_texts(f, w, g);
      if (error_pending()) return;
      // Copied and trimmed because the names in qfunc are padded with blanks to 64 characters.
      std::vector<std::string> names(qfunc.names.begin(), qfunc.names.begin() + n);
      for (std::string& t : names) t = std::string(trim_blanks(t));
      wrtfun(text.line, pos, w[f + fnw::kTree], names, w);
      if (error_pending()) return;
    }
    put_listing(unit, pos);
  }
  // Tables.
  heading = false;
  for (const i64 s : chain(w, w[r3h::kSymbols])) {
    const i64 kind = w[s + syw::kKind];
    const i64 f = w[s + syw::kFunction];
    // The kind word is compared whole, so a hidden table, which carries the extra mark, is not
    // listed.
    if (kind != syw::kTable || f <= 0) continue;
    if (!heading) {
      unit_write_line(unit, "DEFINED TABLES");
      heading = true;
    }
    qconsw(s, text.line, pos, w);
    qdelmw(qdel::kEquals, text.line, pos);
    const i64 n = qfunc_texts(f, w, g);
    if (error_pending()) return;
    for (i64 k = 0; k < n; ++k) {
      if (k > 0) qdelmw(-3, text.line, pos);
      write_at_most(text.line, pos, trim_blanks(qfunc.names[static_cast<std::size_t>(k)]));
    }
    put_listing(unit, pos);
  }
}

i64 get_no_of_table_columns(i64 symbol, Ws w, std::vector<i64>& columns) {
  columns.clear();
  const i64 f = w[std::abs(symbol) + syw::kFunction];
  if (f <= 0) return 0;
  // Takes the first index word of each argument, which for a symbol column is its record address.
  // The list is emptied first, so a symbol without a function gives no columns and 0.
  for (const i64 a : chain(w, w[f + fnw::kArguments])) columns.push_back(w[a + fnw::kIndices]);
  return w[f + fnw::kArgumentCount];
}

void get_table_expression(i64 symbol, Ws w, Ws g, std::string& text_out) {
  // The text has a fixed width of 512 and stays blank if the symbol has no function. Three columns
  // T, X and Y are written as "T,X,Y" from its start.
  text_out.assign(kTableText, ' ');
  const i64 f = w[std::abs(symbol) + syw::kFunction];
  if (f <= 0) return;
  const i64 n = qfunc_texts(f, w, g);
  i64 pos = 1;
  for (i64 k = 0; k < n; ++k) {
    if (k > 0) write_at_most(text_out, pos, ",");
    write_at_most(text_out, pos, trim_blanks(qfunc.names[static_cast<std::size_t>(k)]));
  }
}

}  // namespace vn
