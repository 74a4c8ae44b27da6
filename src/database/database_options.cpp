/*
 * Reads the option texts stored with the loaded database, in which an option looks like
 * /NAME(A(1,2) B(3)). tdbopl collects the option names and tdbopx parses the items of one option;
 * both fetch the texts through option_texts. In both, count brings the capacity in and takes the
 * result out.
 */
#include "database/database_options.hpp"

#include <algorithm>

#include "database/database_tables.hpp"
#include "database/record_items.hpp"
#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

std::vector<std::string> option_texts() {
  std::vector<std::string> texts;
  Ws w = tdbwrk.ws();
  for (const i64 rec : chain_at_most(w, w[tdbh::kOptionsHead], kTdbWorkSize)) {
    // Upper case here matches the upper-cased key that tdbopx searches for.
    texts.push_back(to_upper(tdbitem::load_text(rec, tdbtext::kLength, tdbtext::kText, w)));
  }
  return texts;
}

void syntax_error() { st2err(1311, "tdbopx", "SYNTAX ERROR IN DATABASE OPTION"); }

std::size_t skip_blanks(const std::string& t, std::size_t k) {
  while (k < t.size() && t[k] == ' ') ++k;
  return k;
}

// Reads a real at t[k...]; k moves past it.
bool read_real(const std::string& t, std::size_t& k, double& value) {
  // getrel counts positions from 1 and k counts from 0, hence the shift here and back again below.
  i64 p = static_cast<i64>(k) + 1;
  getrel(t, p, value);
  // The reader's own error is cleared and k stays where it was; tdbopx then reports a syntax error
  // in its place.
  if (error_pending()) {
    reserr();
    return false;
  }
  k = static_cast<std::size_t>(p - 1);
  return true;
}

}  // namespace

void tdbopl(i64& count, std::vector<std::string>& names) {
  const i64 capacity = count;
  count = 0;
  if (capacity <= 0) return;
  if (static_cast<i64>(names.size()) < capacity) names.resize(static_cast<std::size_t>(capacity));
  for (const std::string& t : option_texts()) {
    for (std::size_t k = t.find('/'); k != std::string::npos; k = t.find('/', k + 1)) {
      // Takes up to 9 characters after the slash and cuts them at the bracket: /ABC(X(1)) gives
      // ABC.
      std::string name = t.substr(k + 1, 9);
      const std::size_t paren = name.find('(');
      if (paren != std::string::npos) name.resize(paren);
      names[static_cast<std::size_t>(count)] = std::string(trim_blanks(name));
      ++count;
      if (count >= capacity) {
        // The last slot is given up for the marker, so with capacity 3 at most 2 real names come
        // back.
        names[static_cast<std::size_t>(count - 1)] = "...more";
        return;
      }
    }
  }
}

void tdbopx(std::string_view option, std::string& first_code, double first_values[2], i64& count,
            std::vector<std::string>& codes, std::vector<double>& values) {
  const i64 capacity = count;
  count = 0;
  const std::vector<std::string> texts = option_texts();
  if (texts.empty()) return;
  // The slash and bracket make the match exact: /AB( is not found in /ABC(. Only the first 7
  // characters of the option are used.
  std::string key(1, '/');
  key += to_upper(trim_blanks(option.substr(0, std::min<std::size_t>(7, option.size()))));
  key += '(';
  for (const std::string& t : texts) {
    const std::size_t at = t.find(key);
    if (at == std::string::npos) continue;
    count = 0;
    std::size_t k = at + key.size();
    for (;;) {
      k = skip_blanks(t, k);
      if (k >= t.size()) {
        syntax_error();
        return;
      }
      if (t[k] == ')') {
        // The first item is returned separately, so count covers only the others: three items give
        // 2, one gives 0, an empty list gives -1.
        count -= 1;
        return;
      }
      std::string code;
      // A code has one or two characters before its bracket; the shorter form is tried first.
      if (k + 1 < t.size() && t[k + 1] == '(') {
        code = t.substr(k, 1);
        k += 2;
      } else if (k + 2 < t.size() && t[k + 2] == '(') {
        code = t.substr(k, 2);
        k += 3;
      } else {
        syntax_error();
        return;
      }
      double v1 = 0.0;
      double v2 = 0.0;
      if (!read_real(t, k, v1)) {
        syntax_error();
        return;
      }
      k = skip_blanks(t, k);
      if (k < t.size() && t[k] == ',') {
        ++k;
        if (!read_real(t, k, v2)) {
          syntax_error();
          return;
        }
        k = skip_blanks(t, k);
      } else {
        // A single value serves as both: A(5) gives 5 and 5.
        v2 = v1;
      }
      if (k >= t.size() || t[k] != ')') {
        syntax_error();
        return;
      }
      ++k;
      if (count == 0) {
        first_code = code;
        first_values[0] = v1;
        first_values[1] = v2;
      } else {
        // Later items are stored from index 0 with two values each: the third item has j = 1 and
        // fills values[2] and values[3].
        const auto j = static_cast<std::size_t>(count - 1);
        if (codes.size() <= j) codes.resize(j + 1);
        if (values.size() < 2 * (j + 1)) values.resize(2 * (j + 1));
        codes[j] = code;
        values[2 * j] = v1;
        values[2 * j + 1] = v2;
      }
      ++count;
      // The capacity includes the first item, so capacity 5 puts at most 4 items in codes.
      if (count >= capacity) break;
    }
  }
  count -= 1;
}

}  // namespace vn
