// The optimising variables of the RURIDE workspace: reading, fixing,
// removing, making optimising, rescaling and recovering them, their values
// in the REZ variable symbols and on the Java side, the connections to
// external parameters and the output-level settings.
#include <cmath>

#include "rez/data/setter_entries.hpp"
#include "bridge/state_mirroring.hpp"
#include "modules/ruride/ruride.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/tp_functions.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Raises error 1690 under the caller's routine name when i lies outside 1 to variable_range(r).
// Callers return at once on true, before the variable table is indexed, so the workspace and any
// output argument stay as they were.
bool refused(i64 i, Ws r, std::string_view routine) {
  if (i >= 1 && i <= variable_range(r)) return false;
  st2err(1690, routine, "NO SUCH VARIABLE");
  return true;
}

// Returns a reference into the workspace, so callers can both test the table word for 0
// (undefined) and replace the record it points to. There is no range check here; i must have
// passed refused or come from a loop bounded by variable_range.
i64& record_word(i64 i, Ws r) { return r[r[rph::kVariables] + i]; }

}  // namespace

// An undefined variable reads as 0.0 without an error, the counterpart of qpvafx, which stores a
// zero by removing the record. A caller that must tell the two apart has to look at the table word
// itself.
void qpvval(i64 i, double& value, Ws r) {
  if (refused(i, r, "QPVVAL")) return;
  const i64 p = record_word(i, r);
  value = p == 0 ? 0.0 : loadr(p + rpv::kValue, r);
}

void qpvadl(i64 i, Ws r) {
  if (refused(i, r, "QPVADL")) return;
  i64& p = record_word(i, r);
  if (p != 0) wrels(p, rpv::kSize, r);
  // The word must go to 0 along with the release, since every reader takes a non-zero word as a
  // live record.
  p = 0;
}

void qpvafx(i64 i, double value, Ws r) {
  if (refused(i, r, "QPVAFX")) return;
  if (value == 0.0) {
    qpvadl(i, r);
    return;
  }
  // The new record is taken before the old one is released, so a failed wtake leaves the variable
  // with its former record. Replacing the record also drops the old status bits, start value,
  // scale and bounds.
  i64 fresh = 0;
  wtake(fresh, rpv::kSize, r);
  if (error_pending()) return;
  i64& p = record_word(i, r);
  if (p != 0) wrels(p, rpv::kSize, r);
  p = fresh;
  storr(p + rpv::kValue, r, value);
}

// Takes four reals in the order value, scaling factor, upper bound, lower bound. An existing
// record is reused, and the start value is set equal to the value.
void qpvava(i64 i, const double* values, Ws r) {
  if (refused(i, r, "QPVAVA")) return;
  i64& p = record_word(i, r);
  if (p == 0) {
    i64 fresh = 0;
    wtake(fresh, rpv::kSize, r);
    if (error_pending()) return;
    p = fresh;
  }
  storr(p + rpv::kValue, r, values[0]);
  storr(p + rpv::kStart, r, values[0]);
  storr(p + rpv::kScale, r, values[1]);
  storr(p + rpv::kMax, r, values[2]);
  storr(p + rpv::kMin, r, values[3]);
  storr(p + rpv::kDeviation, r, 0.0);
  i64* bits = r.at(p + rpv::kBits);
  setb(rpv::kOptimizingBit, bits);
  // The bounds are compared exactly with the markers +1e-36 and -1e-36, so 0 is a real bound. For
  // example {500, 500, 1e-36, 0} clears the upper-bound bit and sets the lower-bound bit with the
  // limit 0.
  if (values[2] != kNoMax) setb(rpv::kMaxBit, bits); else clrb(rpv::kMaxBit, bits);
  if (values[3] != kNoMin) setb(rpv::kMinBit, bits); else clrb(rpv::kMinBit, bits);
}

// Mode 0 puts the optimising variables back to their start values; mode 1 makes the current values
// the new start values and scales, so a value of 250 gives start 250 and scale 250. Any other mode
// leaves these alone. In all modes the statistics of the last optimisation are dropped, as they no
// longer describe the variables.
void qpvold(i64 mode, Ws r) {
  r[rph::kOptimized] = 0;
  storr(rph::kInitialSum, r, 0.0);
  storr(rph::kFinalSum, r, 0.0);
  if (r[rph::kCorrelation] != 0) {
    const i64 c = r[rph::kCorrelation];
    // The record's first word holds its own size, which is what wrels needs to give back the whole
    // of it.
    wrels(c, r[c], r);
    r[rph::kCorrelation] = 0;
  }
  for (i64 i = 1; i <= variable_range(r); ++i) {
    const i64 p = record_word(i, r);
    // Undefined and fixed variables are passed over; their start value and scale are not in use.
    if (p == 0 || !testb(rpv::kOptimizingBit, r.at(p + rpv::kBits))) continue;
    if (mode == 0) {
      storr(p + rpv::kValue, r, loadr(p + rpv::kStart, r));
    } else if (mode == 1) {
      const double v = loadr(p + rpv::kValue, r);
      storr(p + rpv::kStart, r, v);
      // A variable at zero keeps a usable scale: the scaled variable of the
      // optimiser would be undefined with a factor 0.
      storr(p + rpv::kScale, r, v == 0.0 ? 1000.0 : v);
    }
    storr(p + rpv::kDeviation, r, 0.0);
  }
}

// Relies on the symbol indices that qentsl puts into the symbol table, so qentsl has to run first
// for this pair of workspaces.
void qpeval(Ws r, Ws rez) {
  double tp[2] = {};
  gettp(tp, rez);
  const double saved = tp[0];
  tp[0] = saved + 10.0;
  puttp(tp, rez);
  tp[0] = saved;
  puttp(tp, rez);
  if (error_pending()) return;
  for (i64 i = 1; i <= variable_range(r); ++i) {
    double value = 0.0;
    qpvval(i, value, r);
    gzvrst(r[r[rph::kSymbols] + i], value, rezh::kSymbolTable, rez);
    if (error_pending()) return;
    // The REZ symbol of an undefined variable is still set to 0 above, so that no old value
    // lingers there, but the Java side is told only of variables that have a record.
    if (record_word(i, r) != 0) {
      java_set_ruride_v_parameter(i, value);
      if (error_pending()) return;
    }
  }
  for (const i64 p : chain(r, r[rph::kConnections])) {
    double value = 0.0;
    qpvval(r[p + rcnw::kVariable], value, r);
    if (error_pending()) return;
    qqxx(loadc(r[p + rcnw::kLength], r.at(p + rcnw::kName)), 2, value);
  }
}

// `changed` is only ever raised, never reset, so the caller sets it beforehand. It reports that a
// symbol already in REZ differed from the value of its variable; newly entered symbols do not
// count.
void qentsl(bool& changed, Ws r, Ws rez) {
  for (i64 i = 1; i <= kMaxVariables; ++i) {
    const std::string name = fixed_width(trim_blanks(qovar1(i)), 8);
    // An old workspace has no value beyond its range: those count as 0.
    double value = 0.0;
    if (i <= variable_range(r)) qpvval(i, value, r);
    if (error_pending()) return;
    i64 status = 0;
    setb(symbol_bit::kVariable, &status);
    setb(symbol_bit::kProtected, &status);
    i64 index = 0;
    gzvrnw(name, status, value, rezh::kSymbolTable, 0, index, rez);
    // Error 1777 is taken to mean that the symbol exists already: it is cleared, the index is
    // looked up by name and the symbol is overwritten. Any other error falls through to the test
    // below and ends the routine.
    if (fel1.code == 1777) {
      reserr();
      i64 rec = 0;
      ixnamx(name, rezh::kSymbolTable, index, rec, rez);
      if (error_pending()) return;
      if (!changed) {
        double old = 0.0;
        gzvrgt(index, old, rezh::kSymbolTable, rez);
        if (error_pending()) return;
        // The tolerance is absolute and affects only the report: a difference of 1e-7 leaves
        // `changed` alone, yet the new value is still stored.
        changed = std::fabs(old - value) > 1e-6;
      }
      gzvrst(index, value, rezh::kSymbolTable, rez);
    }
    if (error_pending()) return;
    r[r[rph::kSymbols] + i] = index;
    java_set_ruride_v_parameter(i, value);
    if (error_pending()) return;
  }
}

// Unlike qpeval, this also sends undefined variables, as 0, and leaves the REZ symbols untouched.
void update_all_v_parameters_in_vez6(Ws r) {
  for (i64 i = 1; i <= variable_range(r); ++i) {
    double value = 0.0;
    qpvval(i, value, r);
    java_set_ruride_v_parameter(i, value);
    if (error_pending()) return;
  }
}

void qqxx(std::string_view name, i64 mode, double& value) {
  if (mode == 1) {
    value = 200000.0;
    write_list(6, {"get current value of ", name, value});
  } else if (mode == 2) {
    write_list(6, {"set new value of ", name, value});
  }
}

i64 degrees_of_freedom(Ws r) {
  // With E equality experiments and F fulfilled inequalities the sum reduces to M - F - N. For M =
  // 10, E = 6, F = 3, N = 2 the words give 10 + 1 - 4 - 2 = 5. The result is not clamped and can
  // be zero or negative.
  return r[rph::kResiduals] + r[rph::kUnfulfilled] - r[rph::kNotEquality] - r[rph::kOptimized];
}

namespace {

// A yes/no question on option bit b: an answer whose first letter differs
// from the default letter toggles the bit. False on an error.
bool toggle_question(std::string_view prompt, std::string& line, i64& pos, i64 b, Ws r) {
  const bool set = testb(b, r.at(rph::kOptions));
  const char def = set ? 'Y' : 'N';
  std::string answer(8, ' ');
  gparcd(prompt, line, pos, 1, answer, std::string(1, def), nohelp);
  if (error_pending()) return false;
  const std::string_view a = trim_blanks(answer);
  // A blank answer counts as the default and so changes nothing. The cast to unsigned char is
  // needed because toupper is undefined for negative character values.
  const char first = a.empty() ? def : static_cast<char>(std::toupper(static_cast<unsigned char>(a[0])));
  if (first != def) cmplb(b, r.at(rph::kOptions));
  return true;
}

}  // namespace

void qsetpc(std::string& line, i64& pos, Ws r) {
  i64 increment = r[rph::kListIncrement];
  gparid("LIST INCREMENT:", line, pos, increment, r[rph::kListIncrement], nohelp);
  if (error_pending()) return;
  // The sign is dropped, so -5 is stored as 5.
  r[rph::kListIncrement] = std::abs(increment);
  // The order must follow option bits 1 to 5, because the loop uses b both as the bit and, less
  // one, as the index. Each answer is stored at once, so an error part-way keeps the earlier ones.
  const char* prompts[5] = {"LIST SUM OF SQUARES?", "LIST SCALED VARIABLES?",
                            "LIST WEIGHTED RESIDUALS?", "LIST ALL PARAMETERS?",
                            "LIST CORRELATION MATRIX?"};
  for (i64 b = 1; b <= 5; ++b) {
    if (!toggle_question(prompts[b - 1], line, pos, b, r)) return;
  }
}

void set_optimizing_condition(std::string& line, i64& pos, Ws r) {
  if (!toggle_question("RELATIVE STANDARD DEVIATION FOR EXPERIMENTS?", line, pos,
                       ruride_option::kRelativeDeviations, r))
    return;
  std::string answer(8, ' ');
  // The word is inverted against the question: 0 stands for minimum save and is therefore offered
  // as "Y".
  gparcd("MIN SAVE ON FILE?", line, pos, 1, answer, r[rph::kSaveMode] == 0 ? "Y" : "N", nohelp);
  if (error_pending()) return;
  r[rph::kSaveMode] = yeschk(trim_blanks(answer)) ? 0 : 1;
  // Each entry pairs a prompt with the header word where its real begins; the current content is
  // offered as the default. MAXFUN is asked separately between the two tables because it is an
  // integer.
  const struct {
    const char* prompt;
    i64 word;
  } reals[] = {{"ERROR FOR VARIABLE BOUNDS:", rph::kBoundError},
               {"RELATIVE STEP FOR CALCULATION OF DERIVATIVES:", rph::kConditionStep}};
  for (const auto& q : reals) {
    double v = loadr(q.word, r);
    gparrd(q.prompt, line, pos, v, loadr(q.word, r), nohelp);
    if (error_pending()) return;
    storr(q.word, r, v);
  }
  i64 maxfun = r[rph::kMaxfun];
  gparid("MAXFUN (VA05AD):", line, pos, maxfun, r[rph::kMaxfun], nohelp);
  if (error_pending()) return;
  r[rph::kMaxfun] = maxfun;
  const struct {
    const char* prompt;
    i64 word;
  } more[] = {{"DMAX (VA05AD):", rph::kDmax},
              {"H (VA05AD):", rph::kStep},
              {"ACC/(INITIAL SUM OF SQUARES) (VA05AD):", rph::kAccFactor}};
  for (const auto& q : more) {
    double v = loadr(q.word, r);
    gparrd(q.prompt, line, pos, v, loadr(q.word, r), nohelp);
    if (error_pending()) return;
    storr(q.word, r, v);
  }
}

void qopen(std::string& line, i64& pos, i64& unit, i64 output_unit) {
  std::string name(512, ' ');
  gparcd("FILE NAME:", line, pos, 1, name, " ", nohelp);
  if (error_pending()) return;
  // A blank name selects the caller's output unit and opens no file.
  if (trim_blanks(name).empty()) {
    unit = output_unit;
    return;
  }
  mlopen(unit, trim_blanks(name), "", 0, 0, 0);
}

void set_external_parameter(std::string& line, i64& pos, Ws r) {
  const i64 out = output_unit();
  if (r[rph::kConnections] != 0) {
    unit_write_line(out, "Already defined connections");
    for (const i64 p : chain(r, r[rph::kConnections])) {
      unit_write_line(out, concat({"Variable ", fmt_i(r[p + rcnw::kVariable], 3), " connected to ",
                                   loadc(r[p + rcnw::kLength], r.at(p + rcnw::kName))}));
    }
    unit_write_line(out, "");
  }
  std::string name(80, ' ');
  gparcd("External name: ", line, pos, 1, name, kMissingText, nohelp);
  if (error_pending()) return;
  const std::string external(trim_blanks(name));
  double value = 0.0;
  qqxx(external, 1, value);
  write_list(out, {"Current value is ", value});
  // Always asked at the prompt: the rest of the command line is not taken.
  std::string fresh(80, ' ');
  // Position 81 lies just past the 80 blanks, so the line looks used up and gpari has to prompt.
  i64 at = static_cast<i64>(fresh.size()) + 1;
  i64 number = 0;
  gpari("As optimizing variable number: ", fresh, at, number, kMissingInt, nohelp);
  if (error_pending()) return;
  if (number >= 1 && number <= 98) {
    const i64 length = static_cast<i64>(external.size());
    i64 p = 0;
    // Three words for the link, variable number and name length, plus those for the packed name.
    wtake(p, nwss(length) + 3, r);
    if (error_pending()) return;
    // The record goes in at the head of the chain, so connections are listed newest first. The
    // header word is changed last, when the record is complete.
    r[p] = r[rph::kConnections];
    r[p + rcnw::kVariable] = number;
    r[p + rcnw::kLength] = length;
    storc(length, r.at(p + rcnw::kName), external);
    r[rph::kConnections] = p;
    unit_write_line(out, concat({"Optimizing variable ", fmt_i(number, 3), " connected to ", external}));
  } else if (number >= -98 && number <= -1) {
    unit_write_line(out, concat({"Optimizing variable ", fmt_i(-number, 3), " diconnected from ", external}));
    unit_write_line(out, "NOT IMPLEMENTED YET");
  } else {
    unit_write_line(out, "No such variable");
  }
}

}  // namespace vn
