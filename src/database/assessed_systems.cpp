/*
 * Answers whether a system is named in the database's list of assessed systems, and prints that
 * list. The list is a chain of text records in tdbwrk; each query reads the chain afresh through
 * assessed_texts, and a head word of zero or less means no list. The two look-ups put blanks round
 * the wanted name so that it matches as a whole word. Both listings share list_assessed, which
 * leaves out bracketed references and wraps the rest at 78 columns.
 */
#include "database/assessed_systems.hpp"

#include <algorithm>
#include <vector>

#include "database/database_tables.hpp"
#include "database/record_items.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kLineWidth = 78;

// The texts of the assessed-systems chain, in chain order.
std::vector<std::string> assessed_texts() {
  std::vector<std::string> texts;
  Ws w = tdbwrk.ws();
  for (const i64 rec : chain_at_most(w, w[tdbh::kAssessedHead], kTdbWorkSize)) {
    texts.push_back(tdbitem::load_text(rec, tdbtext::kLength, tdbtext::kText, w));
  }
  return texts;
}

std::string search_form(std::string_view system, std::size_t width) {
  return std::string(trim_blanks(system.substr(0, std::min(width, system.size()))));
}

// One body for the listing on a unit (text == nullptr) and into a text.
void list_assessed(i64 unit, std::string* text, i64& length) {
  if (tdbwrk[tdbh::kAssessedHead] <= 0) {
    if (text == nullptr) {
      unit_write_line(unit, "No list of assessed systems in this database");
    } else {
      length = -1;
    }
    return;
  }
  i64 stored = 0;
  // On a unit the piece is written as one line. In a text it goes in after what is stored, blanks
  // kept, so that words on both sides of a cut stay apart. A piece that does not fit is left out
  // whole: a text of 80 characters takes a first piece of 78, since 0 + 78 + 1 is below 80.
  auto finish = [&](std::string_view line) {
    if (text == nullptr) {
      unit_write_line(unit, trim_blanks(line));
      return;
    }
    const i64 n = static_cast<i64>(line.size());
    if (stored + n + 1 < static_cast<i64>(text->size())) {
      text->replace(static_cast<std::size_t>(stored), static_cast<std::size_t>(n), line);
      stored += n;
    }
  };
  if (text == nullptr) unit_write_line(unit, "The following assessed systems ");
  std::string line(kLineWidth, ' ');
  // f is a column of line and g below a place in the record, both counted from 1.
  i64 f = 1;
  // Does not check the width itself: a piece running past column 78 would lengthen line, so the
  // callers test f + l first.
  auto put = [&](std::string_view piece) {
    line.replace(static_cast<std::size_t>(f - 1), piece.size(), piece);
  };
  for (const std::string& r : assessed_texts()) {
    const i64 n = static_cast<i64>(r.size());
    auto at = [&](i64 k) { return k >= 1 && k <= n ? r[static_cast<std::size_t>(k - 1)] : ' '; };
    i64 g = 1;
    // Flushing: the line is filled up with the text from g and cut at its
    // last blank; the text under the cut begins the next line.
    auto flush = [&]() {
      for (i64 col = f; col <= kLineWidth; ++col) line[static_cast<std::size_t>(col - 1)] = at(g + col - f);
      i64 k = kLineWidth;
      while (k >= std::max<i64>(f, 2) && line[static_cast<std::size_t>(k - 1)] != ' ') --k;
      if (k >= std::max<i64>(f, 2)) {
        finish(std::string_view(line).substr(0, static_cast<std::size_t>(k)));
        // The blank at the cut becomes the first character of the next line. That is why the
        // search for a blank stops at column 2: a cut at column 1 would leave g and f unchanged,
        // and the loop would not end.
        g += k - f;
      } else if (f > 1) {
        // The new text has no blank to cut at, so just the earlier part goes out. g stays, and the
        // same text is tried again on an empty line.
        finish(std::string_view(line).substr(0, static_cast<std::size_t>(f - 1)));
      } else {
        finish(line);  // no blank at all: cut at the line's end
        g += kLineWidth;
      }
      std::fill(line.begin(), line.end(), ' ');
      f = 1;
    };
    while (g <= n) {
      const std::size_t open = r.find('(', static_cast<std::size_t>(g - 1));
      if (open != std::string::npos) {
        const i64 paren = static_cast<i64>(open) + 1;
        const i64 l = paren - g;
        if (f + l <= kLineWidth - 2) {
          put(std::string_view(r).substr(static_cast<std::size_t>(g - 1), static_cast<std::size_t>(l)));
          f += l;
          const std::size_t close = r.find(')', open);
          // Goes on behind the bracket: in "CR-FE(3) NI" the ")" has index 7, so g becomes 9, the
          // blank before NI. Without a ")" the rest of the record is dropped.
          g = close == std::string::npos ? n + 1 : static_cast<i64>(close) + 2;
        } else {
          flush();
        }
      } else {
        const i64 l = n - g + 1;
        if (f + l <= kLineWidth - 1) {
          put(std::string_view(r).substr(static_cast<std::size_t>(g - 1), static_cast<std::size_t>(l)));
          f += l - 1;
          break;
        }
        flush();
      }
    }
  }
  // The loop writes a line when the next piece does not fit, so the last, partly filled line still
  // has to go out here.
  finish(std::string_view(line).substr(0, static_cast<std::size_t>(std::min<i64>(f, kLineWidth))));
  if (text == nullptr) {
    unit_write_line(unit, "");
  } else {
    length = stored + 1;
  }
}

}  // namespace

// The name is compared as written, without the change to upper case that tdbasx makes. "CR-FE" is
// sought as " CR-FE " and so does not match inside "CR-FE-NI".
i64 tdbass(std::string_view system) {
  if (tdbwrk[tdbh::kAssessedHead] <= 0) return 0;
  std::string key(1, ' ');
  key += search_form(system, 6);
  key += ' ';
  for (const std::string& r : assessed_texts()) {
    std::string text(1, ' ');
    text += r;
    if (text.find(key) != std::string::npos) return 1;
  }
  return -1;
}

// Records are searched in chain order, and within a record the form without a reference is tried
// first. The reference is cut from the upper-case copy and so comes back in upper case.
i64 tdbasx(std::string_view system, std::string& reference) {
  std::fill(reference.begin(), reference.end(), ' ');
  if (tdbwrk[tdbh::kAssessedHead] <= 0) return 0;
  const std::string name = to_upper(search_form(system, 9));
  const std::string plain = " " + name + " ";
  const std::string with_reference = " " + name + "(";
  for (const std::string& r : assessed_texts()) {
    std::string text(1, ' ');
    text += to_upper(r);
    if (text.find(plain) != std::string::npos) return 1;
    const std::size_t at = text.find(with_reference);
    if (at != std::string::npos) {
      // For the text " CR-FE(3) " the match is at 0 and seven characters long, so the reference
      // starts at 7 and ends before the ")" at 8. An unclosed one runs to the record's end.
      const std::size_t from = at + with_reference.size();
      const std::size_t close = text.find(')', from);
      copy_to_width(reference, text.substr(from, close == std::string::npos ? std::string::npos : close - from));
      return 2;
    }
  }
  return -1;
}

void tdblas(i64 unit, i64 /*unused*/) {
  i64 length = 0;
  list_assessed(unit, nullptr, length);
}

void tdbeas(std::string& text, i64& length) { list_assessed(0, &text, length); }

}  // namespace vn
