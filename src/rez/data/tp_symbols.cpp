// Symbol records of the REZ workspace: constants, variables, functions and
// tables, listed in an index table (header word 24 for symbols, 22 for the
// property identifiers).

#include <string>

#include "rez/data/outside_services.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/tp_functions.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::size_t kSymbolNameLength = 8;
constexpr i64 kSymbolWords = 5;
constexpr i64 kOwnRunMode = 11;

}  // namespace

void gzvrnw(std::string_view name, i64 status, double value, i64 table_head, i64 link,
            i64& index, Ws w) {
  const std::string key = fixed_width(name, kSymbolNameLength);
  i64 found_index = 0;
  i64 found = 0;
  // A name in use is refused. While an error is pending the name counts
  // as free and the error is cleared, as after a look-up that failed.
  if (has_exact_name(key, table_head, found_index, found, w) && !error_pending()) {
    st2err(1777, "GZVRNW", "SYMBOL ALREADY USED");
    return;
  }
  reserr();
  i64 rec = 0;
  wtake(rec, kSymbolWords, w);
  if (error_pending()) return;
  ixins(rec, table_head, index, w);
  if (error_pending()) {
    wrels(rec, kSymbolWords, w);
    return;
  }
  storc(kSymbolNameLength, w.at(rec), key);
  w[rec + tpsymw::kIndex] = index;
  w[rec + tpsymw::kStatus] = status;
  if ((testb(symbol_bit::kFunction, &status) || testb(symbol_bit::kTable, &status)) && link > 0) {
    w[rec + tpsymw::kRecord] = link;
    if (w[link] >= 0) {
      w[link] = rec;
    } else if (w[link + tprangew::expression(1)] > 0) {
      w[w[link + tprangew::expression(1)]] = rec;  // first expression of a range record
    }
  }
  storr(rec + tpsymw::kValue, w, value);
  gsfc(w);
}

void gzvrfd(std::string& name, i64 table_head, i64& index, i64& rec, Ws w) {
  name = to_upper(name);
  // Symbol names hold 8 characters; longer identifiers are known by those.
  const std::string key = fixed_width(trim_blanks(name), kSymbolNameLength);
  ixnam(key, table_head, index, rec, w);
}

void gzvrsm(i64 index, std::string& name, i64 table_head, Ws w) {
  i64 rec = 0;
  ixind(index, table_head, rec, w);
  if (error_pending()) return;
  if (name.empty()) name.assign(kSymbolNameLength, ' ');
  copy_to_width(name, loadc(kSymbolNameLength, w.at(rec)));
}

void gzvrgt(i64 index, double& value, i64 table_head, Ws w) {
  i64 rec = 0;
  ixind(index, table_head, rec, w);
  if (error_pending()) return;
  if (testb(symbol_bit::kConstant, w.at(rec + tpsymw::kStatus)) ||
      testb(symbol_bit::kVariable, w.at(rec + tpsymw::kStatus))) {
    value = loadr(rec + tpsymw::kValue, w);
  } else {
    st2err(1273, "GZVRGT", "NOT A VALUE");
  }
}

void gzvrst(i64 index, double value, i64 table_head, Ws w) {
  i64 rec = 0;
  ixind(index, table_head, rec, w);
  if (error_pending()) return;
  if (testb(symbol_bit::kVariable, w.at(rec + tpsymw::kStatus))) {
    storr(rec + tpsymw::kValue, w, value);
    gsfc(w);
  } else {
    st2err(1272, "GZVRST", "NOT A VARIABLE");
  }
}

void warn_about_undefined_function_in_vez6(std::string_view name) {
  if (get_run_mode() == kOwnRunMode) return;
  const std::string n(trim_blanks(name));
  std::string line = "You have not yet defined the symbol " + n +
                     ". In order to avoid potential calculation errors define " + n +
                     " with the command ENTER-SYMBOL before performing any calculations.";
  logtofileandfirelogevent(output_unit(), fixed_width(line, 512));
}

}  // namespace vn
