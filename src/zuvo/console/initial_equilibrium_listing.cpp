#include "zuvo/console/initial_equilibrium_listing.hpp"

#include <cstdlib>
#include <string>

#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/text_output.hpp"
#include "support/workspace.hpp"
#include "rez/data/data.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr std::size_t kLineLength = 4000;
constexpr i64 kBeyond = 1000;
// Last column of a line, and the blanks that open a continued line.
constexpr std::size_t kRightColumn = 79;
constexpr std::size_t kContinuation = 4;

// "No", the number and the direction in columns 1 to 9.
void write_head(i64 number, i64 direction, std::string& text) {
  text.replace(0, 2, "No");
  i64 pos = 4;
  qintew(std::abs(number), text, pos);
  i64 magnitude = std::abs(direction);
  text[6] = direction > 0 ? '+' : direction < 0 ? '-' : ' ';
  if (magnitude > kBeyond) {
    text[8] = '>';
    magnitude -= kBeyond;
  }
  text[7] = static_cast<char>('0' + magnitude);
}

// The active conditions from column 11, each "name=value" and ",@"; the
// last "," becomes a blank. False when a condition cannot be written.
bool write_conditions(std::string& text, i64& pos, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return false;
  pos = 11;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (w[c + cnw::kStatus] == 0) continue;
    qwcond(0, pos, text, c, w, g);
    if (error_pending()) return false;
    write_at_most(text, pos, "=");
    const i64 value_word = w[c + cnw::kValueWord];
    qrealw(0, value_word > 0 ? loadr(value_word, w) : 0.0, 8, text, pos);
    write_at_most(text, pos, ",@");
  }
  if (pos > 13) text[static_cast<std::size_t>(pos - 3)] = ' ';
  return true;
}

// Writes the line from column 1, "No" first, breaking it only at the "@"
// separators (which become blanks) so that no line runs past column 79;
// a continued line opens with four blanks.
void write_listing_line(i64 unit, const std::string& text) {
  std::string line;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t to = text.find('@', from);
    if (to == std::string::npos) to = text.size() - 1;
    const std::string piece = text.substr(from, to - from + 1);
    if (!line.empty() && line.size() + piece.size() > kRightColumn + 1 &&
        line.find_first_not_of(' ') != std::string::npos) {
      while (line.back() == ' ') line.pop_back();
      logtofileandfirelogevent(unit, line);
      line.assign(kContinuation, ' ');
    }
    line += piece;
    if (line.back() == '@') line.back() = ' ';
    from = to + 1;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  logtofileandfirelogevent(unit, line);
}

}  // namespace

void qwsteq(i64 unit, i64 list, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 head = w[eq + eqw::kStoreSlot];
  if (head <= 0) return;
  qssteq(w, g);
  if (error_pending() || (list != 2 && list != 3)) return;
  for (const i64 r : chain<StoredEquilibriumRecord>(w, rword(w, head, savedh::first(list)))) {
    qsload(r, w, w, g);
    if (error_pending()) break;
    std::string text(kLineLength, ' ');
    write_head(rword(w, r, stored::kNumber), rword(w, r, stored::kDirection), text);
    i64 pos = 11;
    if (!write_conditions(text, pos, w, g)) break;
    text.resize(static_cast<std::size_t>(pos - 1));
    write_listing_line(unit, text);
  }
  // The current equilibrium as it was, whatever stopped the listing; an
  // error of the listing stays.
  if (error_pending()) {
    const KeepPendingError keep;
    qsloeq(w, g);
    return;
  }
  qsloeq(w, g);
}

}  // namespace vn
