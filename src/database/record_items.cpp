/*
 * Reads single fields out of a record's text and keeps texts in workspace records. The readers
 * share one position, moved past each field, so calls in sequence walk through the record. Taking
 * and releasing apply the same least size, which keeps the two in balance.
 */
#include "database/record_items.hpp"

#include <algorithm>

#include "database/database_tables.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn::tdbitem {

std::string next(std::string_view record, i64& pos, i64 option, std::string_view def,
                 std::size_t width) {
  // getext cuts the item to the answer's width and pads it with blanks: an
  // answer of `width` characters holds the kept part and no more, however
  // long the record.
  std::string answer(width, ' ');
  getext(record, pos, option, answer, def);
  return std::string(trim_blanks(answer));
}

i64 next_int(std::string_view record, i64& pos) {
  // The number reader wants the first character to read, while pos is the last one consumed: pos 6
  // starts it at column 7, and the way back subtracts 1 again.
  i64 p = pos + 1;
  i64 value = 0;
  getint(record, p, value);
  pos = p - 1;
  return value;
}

double next_real(std::string_view record, i64& pos) {
  i64 p = pos + 1;
  double value = 0.0;
  getrel(record, p, value);
  pos = p - 1;
  return value;
}

bool formula_elements(std::string_view formula, i64 max_elements, std::vector<std::string>& names,
                      std::vector<double>& factors) {
  i64 pos = 1;
  i64 m = 0;
  std::string text(80, ' ');
  std::string phase(24, ' ');
  gsspcf(formula, pos, m, names, factors, text, phase);
  if (error_pending() || m < 1 || m > max_elements) {
    // On failure names and factors keep whatever the parser left in them.
    reserr();
    return false;
  }
  names.resize(static_cast<std::size_t>(m));
  factors.resize(static_cast<std::size_t>(m));
  return true;
}

i64 take(i64 n, Ws w) {
  i64 record = 0;
  wtake(record, std::max<i64>(2, n), w);
  return error_pending() ? 0 : record;
}

void release(i64 record, i64 n, Ws w) {
  // n must be the count given to take, so that both round alike: 1 becomes 2 words each time. A
  // record of 0, from a failed take, is ignored.
  if (record > 0) wrels(record, std::max<i64>(2, n), w);
}

i64 store_text(std::string_view text, i64 extra, i64 length_offset, i64 text_offset, Ws w) {
  const i64 n = static_cast<i64>(text.size());
  const i64 record = take(extra + nwss(n), w);
  if (record == 0) return 0;
  w[record + length_offset] = n;
  storc(n, w.at(record + text_offset), text);
  return record;
}

std::string load_text(i64 record, i64 length_offset, i64 text_offset, Ws w) {
  // The stored length is kept between 0 and the workspace's bound before it is used.
  const i64 n = std::clamp<i64>(w[record + length_offset], 0, kTdbWorkSize * 8);
  return loadc(n, w.at(record + text_offset));
}

}  // namespace vn::tdbitem
