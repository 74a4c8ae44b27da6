/*
 * Turns the records of an equilibrium workspace into text lines on a unit, mostly as commands,
 * with a listing and a plot beside them. Most writers build a blank-padded line buffer with a
 * one-based write position, where position 1 means an empty line, and flush it through put or
 * put_record. They find their equilibrium with iqpreq, so qallew and qallxx set the
 * current-equilibrium word before they call code that depends on it. Look-up errors are shared
 * state, tested after the calls that can raise them, and end the writer early. The experiment
 * counter is passed by reference, so its numbering runs on from one equilibrium to the next.
 */
#include "zuvo/console/command_writers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr std::size_t kLine = 2000;
constexpr std::size_t kStartLine = 120;
constexpr std::size_t kSymbolLine = 200;
constexpr i64 kRight = 79;
constexpr i64 kDigits = 8;
constexpr i64 kStartDigits = 5;
constexpr i64 kRemarkDigits = 6;
// Fixed amounts this close to the first amount on a line are written as that first amount.
constexpr double kSameAmount = 0.001;
constexpr i64 kConstantsWidth = 60;
// State variable codes handed to qvariw: temperature, pressure, site fraction and phase amount, as
// qstarw uses them.
constexpr i64 kCodeT = 1;
constexpr i64 kCodeP = 2;
constexpr i64 kCodeY = 10;
constexpr i64 kCodeNP = 141;
constexpr i64 kAlternateBit = 3;
// One-based positions in qstus1.names, which qstatw looks up. They are not the status values
// stored in phase, component or species records.
constexpr i64 kStatusNameEntered = 2;
constexpr i64 kStatusNameDormant = 3;
constexpr i64 kStatusNameFixed = 4;
constexpr i64 kStatusNameSuspended = 5;
constexpr std::size_t kPlotKinds = 15;
constexpr std::size_t kPlotText = 24;

std::string blank_line(std::size_t n = kLine) { return std::string(n, ' '); }

// Writes the buffer broken at its "@" marks and blanks it.
void put(i64 unit, std::string& line, i64& pos, i64 left = 0, i64 indent = 3) {
  // The buffer is blanked and the position reset even when nothing is written, so a caller can
  // start its next line without testing the unit.
  if (pos > 1 && unit > 0) bwrice(unit, left, indent, kRight, '@', line);
  qclear(line);
  pos = 1;
}

// Writes the buffer as a record that begins with one blank.
void put_record(i64 unit, std::string_view line) {
  // Unlike put, this leaves the buffer as it is. A caller that goes on using the line must blank
  // it and set the position back to 1 itself.
  if (unit > 0) unit_write_line(unit, concat({" ", trim_blanks(line)}));
}

void put_plain(i64 unit, std::string_view line) {
  if (unit > 0) unit_write_line(unit, line);
}

void write(std::string& line, i64& pos, std::string_view piece) { write_at_most(line, pos, piece); }

// The command word before the first item of a list, the separator (a
// delimiter of qdel1 with its break mark, or a bare break mark for 0)
// before every later one.
void item_start(std::string& line, i64& pos, std::string_view head, i64 delimiter) {
  // Position 1 is the sole sign that no item has been written yet, so the buffer must have been
  // flushed or reset before a new list begins.
  if (pos == 1) {
    write(line, pos, head);
  } else if (delimiter == 0) {
    write(line, pos, "@");
  } else {
    qdelmw(-delimiter, line, pos);
  }
}

// The value word of a record (own value or a symbol's) as text.
void value_text(i64 value_word, i64 own, std::string& line, i64& pos, Ws w) {
  // A value word is the index of the word that holds the number. If it is the record's own value
  // word, the number is written; otherwise it points at the value word inside a symbol record, and
  // taking off the value offset gives the symbol whose name is written. A word of 0 or below is
  // written as 0.
  if (value_word == own || value_word <= 0) {
    qrealw(0, value_word > 0 ? loadr(value_word, w) : 0.0, kDigits, line, pos);
  } else {
    qconsw(value_word - syw::kValue, line, pos, w);
  }
}

// ":" and an uncertainty reference (own value or a symbol), "%" when
// relative; nothing for none.
void uncertainty_text(i64 ref, i64 own, std::string& line, i64& pos, Ws w) {
  if (ref == 0) return;
  qdelmw(qdel::kColon, line, pos);
  // The sign carries the percent flag and the magnitude says where the uncertainty is. With own =
  // 500, a reference of 500 gives ":" and the number in word 500, and -500 gives the same with "%"
  // after it. Any other magnitude is the symbol record itself, so no value offset is taken off
  // here as value_text does.
  if (std::abs(ref) == own) {
    qrealw(0, loadr(own, w), kDigits, line, pos);
  } else {
    qconsw(std::abs(ref), line, pos, w);
  }
  if (ref < 0) qdelmw(qdel::kPercent, line, pos);
}

// The experiment as text: its state variable or its symbol's name.
std::string experiment_text(i64 e, Ws w, Ws g) {
  std::string t = blank_line(kSymbolLine);
  i64 pos = 1;
  // With a state variable code of 0, the first index word holds a symbol record instead of an
  // index.
  if (w[e + exw::kCode] != 0) {
    qvariw(t, pos, w[e + exw::kCode], w.at(e + exw::kIndices), w, g);
  } else {
    qconsw(w[e + exw::kIndices], t, pos, w);
  }
  return std::string(trim_blanks(t));
}

// Long texts as their first 6 characters, "..." and their last 8.
std::string shortened(const std::string& t) {
  // Texts of up to 20 characters stay whole; one of 21 becomes 6 + 3 + 8 = 17 characters.
  if (t.size() <= 20) return t;
  return t.substr(0, 6) + "..." + t.substr(t.size() - 8);
}

// True when the value word points back into the experiment's own record; otherwise the value
// belongs to a symbol.
bool own_value(i64 e, Ws w) { return w[e + exw::kValueWord] == e + exw::kValue; }

// The argument names of a function without their trailing blanks.
std::vector<std::string> argument_names(i64 f, Ws w, Ws g) {
  const i64 n = qfunc_texts(f, w, g);
  std::vector<std::string> names;
  for (i64 k = 0; k < n; ++k) {
    // The names are copied out of the shared qfunc, so the list no longer depends on what that
    // holds later.
    names.emplace_back(trim_blanks(qfunc.names[static_cast<std::size_t>(k)]));
  }
  return names;
}

// NAME=expression of a symbol with a function record.
void function_text(i64 s, std::string& line, i64& pos, Ws w, Ws g) {
  // The function word must be a positive record index here. Both callers skip symbols where it is
  // 0 or below before they come to this point.
  const i64 f = w[s + syw::kFunction];
  qconsw(s, line, pos, w);
  qdelmw(qdel::kEquals, line, pos);
  const std::vector<std::string> names = argument_names(f, w, g);
  // On an error the buffer is left with "NAME=" in it, and the callers return without flushing it.
  if (error_pending()) return;
  wrtfun(line, pos, w[f + fnw::kTree], names, w);
  // The formula's own trailing blank is not kept before what follows.
  pos = std::min<i64>(pos, lens(line) + 1);
}

// A group of phase names with one status; returns whether any was written.
void phase_names(i64 unit, i64 eq, i64 low, i64 high, i64 status_name, Ws w, Ws g) {
  std::string line = blank_line();
  i64 pos = 1;
  bool any = false;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    const i64 st = w[p + zpw::kStatus];
    // Both bounds are included. The command head is written at the first phase that matches, so a
    // group without members leaves no line.
    if (st < low || st > high) continue;
    if (!any) write(line, pos, concat({rova3_command::kChangeStatus, " PHASE "}));
    any = true;
    qphasw(w[p + zpw::kPhase], w[p + zpw::kSet], line, pos, w, g);
    if (error_pending()) return;
    // The break mark after each name lets put split a long list of phases at a name.
    write(line, pos, "@");
  }
  if (!any) return;
  qdelmw(qdel::kEquals, line, pos);
  qstatw(status_name, line, pos);
  // The entered status is followed by an amount, here 0; qstarw later writes the phase amounts as
  // start values.
  if (status_name == kStatusNameEntered) write(line, pos, " 0");
  put(unit, line, pos);
}

// FIXED phases; consecutive amounts within 0.001 of the line's first share
// its line.
void fixed_phases(i64 unit, i64 eq, Ws w, Ws g) {
  std::string line = blank_line();
  i64 pos = 1;
  double amount = 0.0;
  // Closes the pending line with the status and its shared amount. The flush in put sets the
  // position back to 1, which makes the loop below open a new line for the next phase.
  const auto finish = [&] {
    qdelmw(qdel::kEquals, line, pos);
    qstatw(kStatusNameFixed, line, pos);
    write(line, pos, " ");
    qrealw(0, amount, kDigits, line, pos);
    put(unit, line, pos);
  };
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    const i64 st = w[p + zpw::kStatus];
    if (st != 2 && st != 3) continue;
    const double a = loadr(p + zpw::kAmount, w);
    // The comparison is with the line's first amount, not the previous phase. Amounts 1.0, 1.0008
    // and 1.0015 give one line for the first two, written with 1.0, and a new line for the third,
    // although it is 0.0007 from its neighbour.
    if (pos > 1 && std::fabs(a - amount) > kSameAmount) finish();
    if (pos == 1) {
      write(line, pos, concat({rova3_command::kChangeStatus, " PHASE "}));
      amount = a;
    }
    qphasw(w[p + zpw::kPhase], w[p + zpw::kSet], line, pos, w, g);
    if (error_pending()) return;
    write(line, pos, "@");
  }
  if (pos > 1) finish();
}

// Ordering code of an internal symbol by the phase's first letter and the
// ordering type.
std::string_view ordering_code(char first, i64 type, Ws g) {
  // The same type means different structures by phase letter: type 10 is B2 for a name in B, L10
  // for one in F and B19 for any other. For B and type 11 the number of elements decides as well,
  // L21 above two and D03 otherwise. An unknown type gives an empty code.
  if (first == 'B') {
    if (type == 10) return "B2";
    if (type == 11) return nelnova(g) > 2 ? "L21" : "D03";
    if (type == 12) return "B32";
    return "";
  }
  if (first == 'F') {
    if (type == 10) return "L10";
    if (type == 11) return "L12";
    return "";
  }
  if (type == 10) return "B19";
  if (type == 11) return "D019";
  return "";
}

// One result line of qexpwc.
struct ResultLine {
  double calculated = 0.0;
  double uncertainty = 0.0;
  double difference = 0.0;
  double error = 0.0;
};

std::string fixed_or_missing(double v, int width, int decimals) {
  // A missing value still fills its width with blanks, so what follows in the row keeps its
  // column.
  if (v == kMissingReal) return std::string(static_cast<std::size_t>(width), ' ');
  return fmt_f(v, width, decimals);
}

}  // namespace

void qstatw(i64 status, std::string& text_out, i64& pos) {
  // A status outside the table appends nothing and leaves the position where it was.
  if (status < 1 || status > static_cast<i64>(qstus1.names.size())) return;
  write(text_out, pos, trim_blanks(qstus1.names[static_cast<std::size_t>(status - 1)]));
}

void qallew(i64 unit, i64 mode, i64& counter, Ws w, Ws g) {
  put_plain(unit, "");
  // The symbols as command lines, so that the file rebuilds them.
  qcofuw(unit, w, g);
  if (error_pending()) return;
  for (const i64 eq : chain(w, w[r3h::kEquilibria])) {
    // The writers called below find their equilibrium through this word, so it must be set before
    // each call.
    w[r3h::kCurrent] = eq;
    if (mode != 2 && mode != 4) put_plain(unit, "");
    qequiw(unit, mode, counter, w, g);
    // The loop is left with break, not return, so that the current-equilibrium word is still
    // cleared at the end after an error.
    if (error_pending()) break;
  }
  if (!error_pending()) put_plain(unit, "");
  w[r3h::kCurrent] = 0;
}

void qequiw(i64 unit, i64 mode, i64& counter, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 number = w[eq + eqw::kNumber];
  if (mode == 2 || mode == 4) {
    // The sign of the number picks the form in qexpwc: mode 2 passes it positive and mode 4
    // negative, and the listing shows its magnitude in both.
    qexpwc(unit, mode == 2 ? number : -number, counter, w, g);
    return;
  }
  put_record(unit, "$ -----------");
  std::string line = blank_line();
  i64 pos = 1;
  write(line, pos, "CREATE_NEW_EQUIL ");
  qintew(number, line, pos);
  write(line, pos, ", 0");
  put(unit, line, pos);
  const i64 comment = w[eq + eqw::kComment];
  // The comment word counts as a record index only above 100. That record starts with its
  // character count and the packed text follows, the layout attach_comment_buffer stores.
  if (comment > 100) {
    const std::string all = loadc(w[comment], w.at(comment + txtw::kText));
    std::size_t from = 0;
    // Each piece that ends in "!" becomes one COMMENT line, so "first!second! " gives two lines.
    // What stands after the last mark, here a blank, is not written.
    for (std::size_t bang = all.find('!'); bang != std::string::npos;
         bang = all.find('!', from)) {
      write(line, pos, "COMMENT ");
      write(line, pos, all.substr(from, bang - from));
      put(unit, line, pos);
      from = bang + 1;
    }
  }
  // Components and phases come before conditions, variables and experiments, and start values come
  // last. Each step is followed by an error test, so a failed look-up ends the equilibrium at that
  // point.
  qstelw(unit, w, g);
  if (error_pending()) return;
  qstphw(unit, w, g);
  if (error_pending()) return;
  qcondw(unit, w, g);
  if (error_pending()) return;
  qevavw(unit, w, g);
  if (error_pending()) return;
  qexpew(unit, mode, counter, w, g);
  if (error_pending()) return;
  qstarw(unit, w, g);
}

void qstelw(i64 unit, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  std::string line = blank_line();
  i64 pos = 1;
  for (const i64 c : chain(w, w[eq + eqw::kComponents])) {
    if (w[c + cmw::kStatus] != 1) continue;
    if (pos == 1) write(line, pos, concat({rova3_command::kChangeStatus, " COMPONENT "}));
    qelemw(w[c + cmw::kElement], line, pos, w, g);
    if (error_pending()) return;
    write(line, pos, "@");
  }
  if (pos > 1) {
    qdelmw(qdel::kEquals, line, pos);
    qstatw(kStatusNameEntered, line, pos);
    put(unit, line, pos);
  }
  for (const i64 c : chain(w, w[eq + eqw::kComponents])) {
    // Reference states take a second pass, after the status line has been flushed and the buffer
    // is empty again. A component without a reference phase has no line.
    if (w[c + cmw::kReferencePhase] <= 0) continue;
    std::string name(24, ' ');
    qgscmb(name, w[c + cmw::kElement], w, g);
    if (error_pending()) return;
    write(line, pos, "SET_REFERENCE_STATE ");
    write(line, pos, fixed_width(trim_blanks(name), 24));
    write(line, pos, " ");
    qphasw(w[c + cmw::kReferencePhase], 1, line, pos, w, g);
    if (error_pending()) return;
    write(line, pos, " ");
    const double t = loadr(c + cmw::kReferenceT, w);
    // A missing reference temperature is written as "*", while a missing pressure below gets the
    // fixed value 1E5.
    if (t == kMissingReal) {
      write(line, pos, "*");
    } else {
      wrinum(line, pos, 7, 0, t);
    }
    write(line, pos, " ");
    const double p = loadr(c + cmw::kReferenceP, w);
    if (p == kMissingReal) {
      write(line, pos, "1E5");
    } else {
      wrinum(line, pos, 7, 0, p);
    }
    if (error_pending()) return;
    // put_record does not reset the buffer, so the two statements after it prepare the line for
    // the next component.
    put_record(unit, line);
    qclear(line);
    pos = 1;
  }
}

void qstphw(i64 unit, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  // The stored status picks the group: -2 and -1 are dormant, 0 and 1 entered, 2 and 3 fixed. A
  // phase below -2 falls in none of them and is not written.
  phase_names(unit, eq, -2, -1, kStatusNameDormant, w, g);
  if (error_pending()) return;
  phase_names(unit, eq, 0, 1, kStatusNameEntered, w, g);
  if (error_pending()) return;
  fixed_phases(unit, eq, w, g);
}

void qstspw(i64 unit, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  std::string line = blank_line();
  i64 pos = 1;
  for (const i64 s : chain(w, w[eq + eqw::kSpecies])) {
    // Status 1 is the entered state, as for components in qstelw. Species with any other status
    // share one line as suspended.
    if (w[s + spw::kStatus] == 1) continue;
    item_start(line, pos, concat({rova3_command::kChangeStatus, " SPECIE "}), qdel::kComma);
    qspecw(w[s + spw::kSpecies], line, pos, w, g);
    if (error_pending()) return;
  }
  if (pos == 1) return;
  qdelmw(qdel::kEquals, line, pos);
  qstatw(kStatusNameSuspended, line, pos);
  put(unit, line, pos);
}

void qcondw(i64 unit, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  std::string line = blank_line();
  i64 pos = 1;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    // Status 0 marks a condition that is not active.
    if (w[c + cnw::kStatus] == 0) continue;
    item_start(line, pos, concat({rova3_command::kSetCondition, " "}), 0);
    qwcond(0, pos, line, c, w, g);
    if (error_pending()) return;
    qdelmw(qdel::kEquals, line, pos);
    value_text(w[c + cnw::kValueWord], c + cnw::kValue, line, pos, w);
    uncertainty_text(w[c + cnw::kUncertaintyRef], c + cnw::kUncertainty, line, pos, w);
  }
  // Without an active condition the position is still 1, and put then writes nothing.
  put(unit, line, pos);
}

void qevavw(i64 unit, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  std::string line = blank_line();
  i64 pos = 1;
  for (const i64 e : chain(w, w[eq + eqw::kEvaluations])) {
    const i64 s = w[e + evw::kSymbol];
    // The test for a positive symbol comes first because the later ones use it as an index. The
    // kind is taken modulo 100, so a kind with hundreds added still counts as a variable.
    // Variables are written here, per equilibrium, because qcofuw leaves them out.
    if (s <= 0 || w[s + syw::kKind] % 100 != syw::kVariable || w[s + syw::kFunction] <= 0) continue;
    write(line, pos, "ENTER_SYMBOL VARIABLE ");
    function_text(s, line, pos, w, g);
    if (error_pending()) return;
    write(line, pos, "; ");
    put(unit, line, pos, 1, 6);
  }
}

void qevalw(i64 unit, Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  std::string line = blank_line();
  i64 pos = 1;
  for (const i64 e : chain(w, w[eq + eqw::kEvaluations])) {
    item_start(line, pos, "EVALUATE_FUNCTION ", qdel::kComma);
    qconsw(w[e + evw::kSymbol], line, pos, w);
  }
  put(unit, line, pos);
}

void qexpew(i64 unit, i64 mode, i64& counter, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  std::string line = blank_line();
  i64 pos = 1;
  const double weight = loadr(eq + eqw::kWeight, w);
  // A weight of exactly 1 gets no line.
  if (weight != 1.0) {
    write(line, pos, "SET_WEIGHT ");
    qrealw(0, weight, kDigits, line, pos);
    write(line, pos, ",,,");
    put(unit, line, pos);
  }
  for (const i64 e : chain(w, w[eq + eqw::kExperiments])) {
    write(line, pos, "EXPERIMENT ");
    write(line, pos, experiment_text(e, w, g));
    if (error_pending()) return;
    const i64 relation = w[e + exw::kRelation];
    // The sign of the relation gives the operator: negative is an upper limit, 0 an equality and
    // positive a lower limit.
    write(line, pos, relation < 0 ? "<" : (relation == 0 ? "=" : ">"));
    value_text(w[e + exw::kValueWord], e + exw::kValue, line, pos, w);
    uncertainty_text(w[e + exw::kUncertaintyRef], e + exw::kUncertainty, line, pos, w);
    write(line, pos, " ");
    // The remark after "$" holds the calculated value, the square root of the variance and the
    // running number. The counter moves on only when the remark is written, so mode 0 and a weight
    // of 0 or below leave it unchanged.
    if (mode != 0 && weight > 0.0) {
      write(line, pos, " $");
      qrealw(0, loadr(e + exw::kCalculated, w), kRemarkDigits, line, pos);
      write(line, pos, ":");
      qrealw(0, std::sqrt(std::fabs(loadr(e + exw::kVariance, w))), kRemarkDigits, line, pos);
      write(line, pos, "  NO=");
      qintew(counter, line, pos);
      ++counter;
    }
    put(unit, line, pos);
  }
}

void qstarw(i64 unit, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  // Phase data up to date with the constitutions, nothing applied.
  i64 unconverged = 0;
  i64 apply = 0;
  qnewva(unconverged, apply, 1.0, w, g);
  if (error_pending()) return;
  const std::string head = "SET_START_VAL ";
  std::string line = blank_line(kStartLine);
  i64 pos = 1;
  write(line, pos, head);
  // The column just after the command head. A position beyond it means that the line already holds
  // an item, which decides both the gap before the next one and whether the line is worth writing.
  const i64 first = pos;
  // Appends one item; a line that would reach column 79 is put out first.
  const auto item = [&](i64 code, const i64* indices, double value) {
    // The item is built in its own buffer first, because its length must be known before choosing
    // between this line and a new one.
    std::string piece = blank_line(kStartLine);
    i64 p = 1;
    qvariw(piece, p, code, indices, w, g);
    if (error_pending()) return;
    qdelmw(qdel::kEquals, piece, p);
    qrealw(0, value, kStartDigits, piece, p);
    const std::string_view shown = trim_blanks(piece);
    i64 at = pos > first ? pos + 2 : pos;
    // The last column the item would fill is tested. Starting at column 60, 19 characters end at
    // 78 and stay, while 20 would end at 79 and go to a new line. The second test keeps a line
    // with nothing but the head from being written when one item is too long by itself.
    if (at + static_cast<i64>(shown.size()) - 1 >= kRight && pos > first) {
      put_record(unit, line);
      qclear(line);
      pos = 1;
      write(line, pos, head);
      at = pos;
    }
    pos = at;
    write(line, pos, shown);
  };
  for (const i64 p : chain(w, w[eq + eqw::kPotentials])) {
    const i64 kind = w[p + ptw::kKind];
    // Kind 1 is temperature and kind 2 pressure; either is written only with status 0.
    if ((kind != 1 && kind != 2) || w[p + ptw::kStatus] != 0) continue;
    const i64 none[4] = {};
    item(kind == 1 ? kCodeT : kCodeP, none, loadr(p + ptw::kValue, w));
    if (error_pending()) return;
  }
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    const i64 st = w[p + zpw::kStatus];
    // Amounts are written for the entered phases alone, since fixed_phases already gives the fixed
    // ones theirs.
    if (st != 0 && st != 1) continue;
    const i64 indices[4] = {w[p + zpw::kPhase], w[p + zpw::kSet], 0, 0};
    item(kCodeNP, indices, loadr(p + zpw::kAmount, w));
    if (error_pending()) return;
  }
  // Lower limit for the written site fractions, so a fraction at or near 0 is raised to this
  // value.
  const double ymin = loadr(r3h::kSmallestFraction, w);
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] < -2 || w[p + zpw::kMatrixDimension] <= 0) continue;
    PhaseStructure s;
    qgetkp(p, s, w, g);
    if (error_pending()) return;
    // Species and fractions lie in one flat list over all sublattices, so this index is not reset
    // between them. With counts 2, 1 and 3, the third sublattice starts at 3.
    std::size_t k = 0;
    for (i64 l = 0; l < s.nsub; ++l) {
      const i64 n = s.counts[static_cast<std::size_t>(l)];
      for (i64 c = 0; c < n; ++c, ++k) {
        // A sublattice with one constituent leaves no fraction to choose. The index still advances
        // past it, because continue runs the loop's increment.
        if (n < 2) continue;
        const i64 indices[4] = {w[p + zpw::kPhase], w[p + zpw::kSet], l + 1, s.species[k]};
        item(kCodeY, indices, std::max(s.fractions[k], ymin));
        if (error_pending()) return;
      }
    }
  }
  if (pos > first) put_record(unit, line);
}

void qcofuw(i64 unit, Ws w, Ws g) {
  std::string line = blank_line(kSymbolLine);
  i64 pos = 1;
  const std::string constant_head = "ENTER_SYMBOL CONSTANT ";
  // Constants, several to a line.
  for (const i64 s : chain(w, w[r3h::kSymbols])) {
    // A function word of 1 or more is a function record, written further down.
    if (w[s + syw::kFunction] >= 1) continue;
    std::string pair = blank_line(kSymbolLine);
    i64 p = 1;
    qconsw(s, pair, p, w);
    qdelmw(qdel::kEquals, pair, p);
    qrealw(0, loadr(s + syw::kValue, w), kDigits, pair, p);
    const std::string_view shown = trim_blanks(pair);
    // With the position at 40, a pair of 20 characters gives 60 and stays on the line; one of 21
    // opens a new line.
    if (pos > 1 && pos + static_cast<i64>(shown.size()) > kConstantsWidth) {
      put_record(unit, line);
      qclear(line);
      pos = 1;
    }
    if (pos == 1) {
      write(line, pos, constant_head);
    } else {
      qdelmw(qdel::kComma, line, pos);
    }
    write(line, pos, shown);
  }
  if (pos > 1) put_record(unit, line);
  qclear(line);
  pos = 1;
  // External symbols.
  for (const i64 s : chain(w, w[r3h::kSymbols])) {
    const i64 f = w[s + syw::kFunction];
    // A negative function word holds the external number with its sign reversed: -5 is written as
    // 5 after the hash.
    if (f >= 0) continue;
    item_start(line, pos, "EXTERNAL ", qdel::kComma);
    qconsw(s, line, pos, w);
    qdelmw(qdel::kHash, line, pos);
    qintew(-f, line, pos);
  }
  if (pos > 1) {
    write(line, pos, ";");
    put(unit, line, pos);
  }
  // Functions and internal symbols.
  for (const i64 s : chain(w, w[r3h::kSymbols])) {
    const i64 kind = w[s + syw::kKind];
    const i64 f = w[s + syw::kFunction];
    // Constants were written above, and variables are left to qevavw. A function word of 0 or
    // below has no record to read.
    if (kind < 2 || kind > 99 || kind == syw::kVariable || f <= 0) continue;
    if (kind == syw::kInternal) {
      // For an internal symbol the tree word leads to a further record with the phase, its set and
      // the ordering type, instead of a formula.
      const i64 r = w[f + fnw::kTree];
      if (r <= 0) continue;
      std::string phase = blank_line(kSymbolLine);
      i64 pp = 1;
      qphasw(w[r + fnw::kPhase], w[r + fnw::kSet], phase, pp, w, g);
      if (error_pending()) return;
      const std::string_view name = trim_blanks(phase);
      write(line, pos, "ENTER_SYMBOL INT ");
      // The fields stand in set columns: the ordering code from 18 and the symbol name from 24,
      // whatever the length of the code. Code D019, the longest with three others of three letters
      // or fewer, ends at 21.
      pos = 18;
      write(line, pos,
            ordering_code(name.empty() ? ' ' : name.front(), w[r + fnw::kSelector], g));
      pos = 24;
      qconsw(s, line, pos, w);
      write(line, pos, " ");
      write(line, pos, name);
    } else {
      write(line, pos, "ENTER_SYMBOL FUNCTION ");
      function_text(s, line, pos, w, g);
      if (error_pending()) return;
      write(line, pos, ";");
    }
    put(unit, line, pos, 0, 5);
    // Kinds above the internal one are exported, and the kind itself is the number after the hash.
    // The buffer is free for this because put has just reset it.
    if (kind > syw::kInternal) {
      write(line, pos, "EXPORT ");
      qconsw(s, line, pos, w);
      qdelmw(qdel::kHash, line, pos);
      qintew(kind, line, pos);
      put_record(unit, line);
      qclear(line);
      pos = 1;
    }
  }
}

void qexpwc(i64 unit, i64 number, i64& counter, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const double weight = loadr(eq + eqw::kWeight, w);
  // This return also keeps a weight of 0 from the division for alternate equilibria below.
  if (weight == 0.0) return;
  const bool alternate = testb(kAlternateBit, w.at(eq + eqw::kBits));
  const i64 shown_number = std::abs(number);
  bool first = true;
  for (const i64 e : chain(w, w[eq + eqw::kExperiments])) {
    double uncertainty = std::sqrt(std::fabs(loadr(e + exw::kVariance, w)));
    // Experiments without an uncertainty are left out and do not advance the counter, so the
    // division further down has a divisor other than 0.
    if (uncertainty == 0.0) continue;
    const double calculated = loadr(e + exw::kCalculated, w);
    // The first experiment listed of an alternate equilibrium becomes a summary line with weight
    // times calculated value, starred above 5. The ones after it are listed as ordinary rows.
    if (alternate && first) {
      first = false;
      const double shown = weight * calculated;
      std::string out = concat({fmt_i(shown_number, 4), " Alternate equilibrium calc ",
                                std::string(30, ' '), fmt_f(shown, 12, 2)});
      if (shown > 5.0) out += "  *";
      put_plain(unit, out);
      ++counter;
      continue;
    }
    // The two branches differ in what they index: the own value is read at its offset, a symbol's
    // value straight at the index the value word holds.
    const double experimental = own_value(e, w) ? loadr(e + exw::kValue, w)
                                                : loadr(w[e + exw::kValueWord], w);
    const i64 relation = w[e + exw::kRelation];
    const double difference = calculated - experimental;
    if (alternate) uncertainty /= weight;
    double error = difference / uncertainty;
    if (alternate) error *= weight;
    // An inequality that is met has no error. For "<5" and a calculated 4.2 the difference is -0.8
    // and the error is set to missing; a calculated 5.3 keeps its 0.3 over the uncertainty.
    if ((relation < 0 && difference < 0.0) || (relation > 0 && difference > 0.0)) {
      error = kMissingReal;
    }
    std::string head = blank_line(30);
    i64 pos = 1;
    qintew(shown_number, head, pos);
    write(head, pos, " ");
    write(head, pos, shortened(experiment_text(e, w, g)));
    if (error_pending()) return;
    write(head, pos, relation < 0 ? "<" : (relation == 0 ? "=" : ">"));
    qrealw(0, experimental, kRemarkDigits, head, pos);
    // The head goes in with its padding blanks, not trimmed, so that the number columns line up.
    std::string out = concat({head, fmt_f(calculated, 12, 4), fmt_f(uncertainty, 10, 2),
                              fmt_f(difference, 12, 4)});
    // In the numbered form a met inequality shows its running number where the error would stand.
    if (error == kMissingReal && number < 0) {
      out += concat({" Exper: ", fmt_i(counter, 5)});
    } else {
      out += fixed_or_missing(error, 12, 4);
      const double a = error == kMissingReal ? 0.0 : std::fabs(error);
      // The mark grows with the size of the error: 120 gives "#", 7 gives "*" and exactly 5 a
      // blank. A missing error counts as 0 here.
      out += a > 99.0 ? "#" : (a > 5.0 ? "*" : " ");
    }
    put_plain(unit, out);
    ++counter;
  }
}

void qallxx(i64 unit, i64 /*mode*/, i64& counter, Ws w, Ws g) {
  // The walk below overwrites the current equilibrium, so the caller's choice is kept and put back
  // later.
  const i64 saved = w[r3h::kCurrent];
  std::vector<std::string> kinds;
  qxxblk.text.assign(qxxblk.text.size(), ' ');
  // The experiments taking part: equilibria of weight above 0 that are not
  // alternates, experiments with their own values up to the first that is
  // a symbol's.
  const auto walk = [&](auto&& each) {
    // Both passes use this same walk, so the axis range and the rows cover the same experiments.
    // An error inside a pass ends the walk at once.
    for (const i64 eq : chain(w, w[r3h::kEquilibria])) {
      if (loadr(eq + eqw::kWeight, w) <= 0.0 || testb(kAlternateBit, w.at(eq + eqw::kBits))) {
        continue;
      }
      w[r3h::kCurrent] = eq;
      for (const i64 e : chain(w, w[eq + eqw::kExperiments])) {
        if (!own_value(e, w)) break;
        each(eq, e);
        if (error_pending()) return;
      }
    }
  };
  double low = 0.0;
  double high = 0.0;
  bool any = false;
  walk([&](i64, i64 e) {
    for (const double v : {loadr(e + exw::kValue, w), loadr(e + exw::kCalculated, w)}) {
      // The first value sets both limits; the starting zeros never enter the range unless no
      // experiment takes part.
      low = any ? std::min(low, v) : v;
      high = any ? std::max(high, v) : v;
      any = true;
    }
  });
  // Kinds of the rows, the first 15 distinct texts in order of appearance.
  std::vector<std::string> rows;
  walk([&](i64 eq, i64 e) {
    const std::string t = experiment_text(e, w, g);
    // The tests run in order: an inequality is 17 whatever its text, then a text starting with DGM
    // is 16, then a kind from 1 to 15 is looked up or added. A new text that finds the 15 places
    // taken keeps 20.
    i64 kind = 20;
    if (w[e + exw::kRelation] != 0) {
      kind = 17;
    } else if (t.starts_with("DGM")) {
      kind = 16;
    } else {
      const std::string key = fixed_width(t, kPlotText);
      auto at = std::find(kinds.begin(), kinds.end(), key);
      if (at != kinds.end()) {
        kind = (at - kinds.begin()) + 1;
      } else if (kinds.size() < kPlotKinds) {
        kinds.push_back(key);
        // Each kind owns 24 characters in the shared text, so the second fills offsets 24 to 47.
        qxxblk.text.replace((kinds.size() - 1) * kPlotText, kPlotText, key);
        kind = static_cast<i64>(kinds.size());
      }
    }
    // Rows are held back as text because the scales and the legend, known only after the walks,
    // are written ahead of them.
    rows.push_back(concat({" ", std::to_string(w[eq + eqw::kNumber]), " ", shortened(t),
                           fmt_f(loadr(e + exw::kValue, w), 12, 4),
                           fmt_f(loadr(e + exw::kCalculated, w), 12, 4), " S",
                           std::to_string(kind)}));
    ++counter;
  });
  // This stands before the error test so that the caller's equilibrium is restored on failure too.
  w[r3h::kCurrent] = saved;
  if (error_pending()) return;
  for (const char* l : {"PROLOG 1"}) put_plain(unit, l);
  // Both axes get the same range, so equal experimental and calculated values fall on the diagonal
  // drawn below.
  put_plain(unit, concat({"XSCALE", fmt_f(low, 15, 6), fmt_f(high, 15, 6)}));
  put_plain(unit, concat({"YSCALE", fmt_f(low, 15, 6), fmt_f(high, 15, 6)}));
  for (const char* l : {"XTYPE LINEAR", "YTYPE LINEAR", "XLENGTH 11.5", "YLENGTH 11.5",
                        "TITLE From RURIDE optimization", "XTEXT Experimental values",
                        "YTEXT Calculated values", "DATASET 1", "$ Diagonal", "0 0 NM",
                        "1 1 ND", "ATTRIBUTE CENTER", "CLIP OFF"}) {
    put_plain(unit, l);
  }
  double height = 1.0;
  for (int k = 1; k <= 18; ++k, height -= 0.05) {
    // The legend has 18 lines, from height 1.00 down to 0.15 in steps of 0.05; the last stands for
    // kind 20, as 18 and 19 are not used.
    const int kind = k <= 17 ? k : 20;
    std::string label;
    if (kind <= 15) {
      // A kind that no row took still gets its legend line, with an empty label.
      label = static_cast<std::size_t>(kind) <= kinds.size()
                  ? std::string(trim_blanks(kinds[static_cast<std::size_t>(kind - 1)]))
                  : std::string();
    } else {
      label = kind == 16 ? "DGM" : (kind == 17 ? "inequality" : "others");
    }
    put_plain(unit, concat({"1.1 ", fmt_f(height, 4, 2), " MANS", std::to_string(kind), "' ",
                            std::to_string(kind), ": ", label}));
  }
  put_plain(unit, "CLIP ON");
  // Columns 3, 4 and 5 are the experimental value, the calculated value and the "S" code of the
  // rows, after the equilibrium number and the shortened text. A change to the row layout must be
  // matched here.
  put_plain(unit, "BLOCK X=C3; Y=C4; GOC=C5,MAW");
  for (const std::string& r : rows) put_plain(unit, r);
  put_plain(unit, "BLOCKEND");
}

}  // namespace vn
