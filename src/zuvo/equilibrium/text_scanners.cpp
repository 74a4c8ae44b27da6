/*
 * Walks command texts with a position counted from 1, so a character is read at pos - 1 and a
 * position of n + 1 means the text is used up. The word readers pass leading blanks with inskip
 * and report failure through st2err, so callers must test for a pending error. qfilas turns a
 * reference into a kind, and into a number only for kind 0; qfnoeq resolves the other kinds
 * against the list of equilibria.
 */
#include "zuvo/equilibrium/text_scanners.hpp"

#include <algorithm>
#include <array>

#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/record_lists.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"

namespace vn {

namespace {
constexpr std::size_t kReferenceWord = 30;
}

i64 inskip(i64& pos, std::string_view text) {
  const i64 n = static_cast<i64>(text.size());
  if (pos < 1) pos = 1;
  while (pos <= n && text[static_cast<std::size_t>(pos - 1)] == ' ') ++pos;
  return pos > n ? 1 : 0;
}

bool infind(i64& pos, std::string_view text, char c) {
  const i64 n = static_cast<i64>(text.size());
  if (pos < 1) pos = 1;
  for (; pos <= n; ++pos) {
    if (text[static_cast<std::size_t>(pos - 1)] == c) {
      ++pos;
      return true;
    }
  }
  pos = n + 1;
  return false;
}

void qnfind(i64& pos, std::string_view text, std::string& word) {
  std::fill(word.begin(), word.end(), ' ');
  if (inskip(pos, text) != 0) {
    st2err(1666, "QNFIND", "WRONG TYPE OF CONTINUATION ON NEXT LINE");
    return;
  }
  const i64 n = static_cast<i64>(text.size());
  i64 end = pos;
  while (end <= n && !is_state_variable_delimiter(text[static_cast<std::size_t>(end - 1)])) ++end;
  // The word must be closed by a delimiter. When it runs to the end of the text, word stays blank
  // and the position stays at its first character.
  if (end > n) {
    st2err(1666, "QNFIND", "WRONG TYPE OF CONTINUATION ON NEXT LINE");
    return;
  }
  copy_to_width(word, text.substr(static_cast<std::size_t>(pos - 1),
                                  static_cast<std::size_t>(end - pos)));
  pos = end;
}

void qfilas(std::string_view text, i64& pos, i64& kind, i64& number) {
  if (inskip(pos, text) != 0) {
    st2err(1616, "QFILAS", "SYNTAX ERROR");
    return;
  }
  // The number is tried on a copy of the position, so that a keyword can still be read from the
  // same place.
  i64 at = pos;
  getint(text, at, number);
  if (!error_pending()) {
    kind = 0;
    pos = at;
    return;
  }
  // Clears the error left by getint, which would otherwise stay pending even when a keyword
  // matches.
  reserr();
  const i64 n = static_cast<i64>(text.size());
  i64 end = pos;
  while (end <= n && text[static_cast<std::size_t>(end - 1)] != ' ' &&
         text[static_cast<std::size_t>(end - 1)] != ',') {
    ++end;
  }
  const std::string word = to_upper(fixed_width(
      text.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(end - pos)),
      kReferenceWord));
  pos = end;
  static const std::array<std::string, 6> kTable = {"", "NEXT", "PREVIOUS", "FIRST", "LAST",
                                                    "CURRENT"};
  // The word is empty when a comma stands right at the position. A text with nothing but blanks
  // left has already failed above.
  if (trim_blanks(word).empty()) {
    kind = 5;
    return;
  }
  i64 last = 0;
  const i64 match = ncomp2(word, kTable.data(), static_cast<i64>(kTable.size()), last);
  if (match < 2) {
    st2err(1616, "QFILAS", "SYNTAX ERROR");
    return;
  }
  // The empty first entry shifts the count by one: NEXT is entry 2 and gives kind 1, CURRENT is
  // entry 6 and gives kind 5. number is not set here.
  kind = match - 1;
}

void qfnoeq(i64 kind, i64& number, Ws w) {
  const i64 current = iqpreq(w);
  if (current == 0) return;
  i64 chosen = 0;
  switch (kind) {
    case 1:
      chosen = w[current];
      break;
    case 2: {
      chosen = r3h::kEquilibria;
      qfirec(chosen, 0, current, w);
      break;
    }
    case 3:
      chosen = w[r3h::kEquilibria];
      break;
    case 4: {
      const i64 last = iqlast(r3h::kEquilibria, w);
      // The list head is not an equilibrium record, so it counts as none.
      chosen = last == r3h::kEquilibria ? 0 : last;
      break;
    }
    default:
      break;
  }
  // NEXT at the end of the list finds link 0, so the current equilibrium's own number is returned;
  // kind 5 takes the same path.
  number = w[(chosen > 0 ? chosen : current) + eqw::kNumber];
}

}  // namespace vn
