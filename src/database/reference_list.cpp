/*
 * Keeps a database's own reference texts in one buffer and finds each by the position of its
 * quotes. A first list replaces the buffer, later additions are appended, and both go through the
 * same pair reader, which numbers the keys on from the current count. Since text is only added at
 * the end, positions already stored stay valid. A reset makes the keys unknown and refuses
 * additions until a new list is read.
 */
#include "database/reference_list.hpp"

#include <algorithm>

#include "database/database_tables.hpp"
#include "database/record_items.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

NihadBlock nihad;

namespace {

struct ReferenceStore {
  std::string buffer;           // the records as read
  std::vector<i64> open;        // per key: position (1-based) of its opening quote
  std::vector<i64> distance;    // per key: distance to its closing quote
  i64 stored = 0;               // key of the last reference stored
  bool listed = false;          // the current database has given its list
};

ReferenceStore& store() {
  static ReferenceStore s;
  return s;
}

void grow_to(i64 k) {
  ReferenceStore& s = store();
  const auto n = static_cast<std::size_t>(k);
  // The size of code is the room available, not the number of references, which is nihad.count.
  // Room at least doubles: key 9 with room for 8 gives 16.
  if (nihad.code.size() < n) nihad.code.resize(std::max(n, nihad.code.size() * 2), std::string(10, ' '));
  if (s.open.size() < n) {
    s.open.resize(nihad.code.size(), 0);
    s.distance.resize(nihad.code.size(), 0);
  }
}

// Reads pairs of a code and a quoted text from the buffer after pos as keys
// count + 1, count + 2, ...
void read_pairs(i64 pos, Ws w) {
  ReferenceStore& s = store();
  // This view needs the buffer to stay unchanged during the loop; grow_to touches only the tables.
  const std::string_view text = s.buffer;
  const i64 end = static_cast<i64>(text.size());
  for (i64 k = nihad.count + 1;; ++k) {
    if (k > kMaxDatabaseReferences) {
      st2err(1668, "TDBRFL", "Too many references");
      return;
    }
    const std::string code = tdbitem::next(text, pos, 1, " ", 10);
    const i64 opening = pos < end ? kndex(text, pos + 1, "'") : 0;
    const i64 closing = opening > 0 ? kndex(text, opening + 1, "'") : 0;
    // The first incomplete pair ends the list, be it a blank code or a text without its closing
    // quote. A pair cut off by the size limit is dropped this way, and the error of the failed
    // attempt is cleared.
    if (error_pending() || lens(code) == 0 || pos >= end || closing == 0) {
      reserr();
      nihad.count = k - 1;
      w[tdbh::kReferenceCount] = k - 1;
      return;
    }
    grow_to(k);
    nihad.code[static_cast<std::size_t>(k - 1)] = fixed_width(code, 10);
    s.open[static_cast<std::size_t>(k - 1)] = opening;
    // Quotes at 12 and 20 give a distance of 8, which stands for 9 characters with both quotes.
    s.distance[static_cast<std::size_t>(k - 1)] = closing - opening;
    s.stored = k;
    pos = closing;
  }
}

}  // namespace

void tdbrfl(std::string_view record, i64 /*pos*/, Ws w) {
  ReferenceStore& s = store();
  std::string_view used = record.substr(0, static_cast<std::size_t>(lens(record)));
  if (static_cast<i64>(used.size()) > kReferenceTextSize) {
    unit_write_line(output_unit(), "Reference list too long, use special file");
    used = used.substr(0, static_cast<std::size_t>(kReferenceTextSize));
  }
  s.buffer.assign(used);
  s.listed = true;
  nihad.count = 0;
  // The pairs follow the header's word SOURCE (from column 7 without it).
  const i64 source = kndex(s.buffer, 1, "SOURCE");
  // With SOURCE in columns 20 to 25 the start is 26, so reading begins at 27.
  read_pairs(source + 6, w);
}

void tdbrfl2(std::string_view record, i64 pos, Ws w) {
  ReferenceStore& s = store();
  if (!s.listed) {
    st1err(1668, "TDBRFL2", "ADD_REFERENCES before LIST_ALL_REF");
    return;
  }
  const i64 base = lens(s.buffer);
  s.buffer.resize(static_cast<std::size_t>(base));
  std::string_view used = record.substr(0, static_cast<std::size_t>(lens(record)));
  // One character of the room is set aside for the blank that separates the old text from the new.
  const i64 room = kReferenceTextSize - base - 1;
  if (room <= 0) {
    unit_write_line(output_unit(), "Reference list too long, use special file");
    return;
  }
  if (static_cast<i64>(used.size()) > room) {
    unit_write_line(output_unit(), "Reference list too long, use special file");
    used = used.substr(0, static_cast<std::size_t>(room));
  }
  s.buffer += ' ';
  s.buffer.append(used);
  // Column c of the record now stands at base + 1 + c: with base 500 and pos 4, reading starts
  // after 505.
  read_pairs(base + 1 + std::max<i64>(pos, 0), w);
}

void tdblsr(i64 key, i64& pos, std::string& text) {
  const ReferenceStore& s = store();
  if (key < 1 || key > nihad.count) return;
  const auto k = static_cast<std::size_t>(key - 1);
  const i64 distance = s.distance[k];
  // The closing quote would land in column pos + distance, which must still lie inside text. An
  // unknown key returned earlier with pos unchanged.
  if (pos < 1 || pos + distance > static_cast<i64>(text.size())) {
    st1err(1668, "TDBLSR", "To much reference text");
    return;
  }
  text.replace(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(distance + 1), s.buffer,
               static_cast<std::size_t>(s.open[k] - 1), static_cast<std::size_t>(distance + 1));
  pos += distance;
}

void tdbxref(i64 key, std::string& code, i64& length) {
  if (key < 1 || key > nihad.count) {
    code = "UNKNOWN";
    length = -1;
    return;
  }
  code = nihad.code[static_cast<std::size_t>(key - 1)];
  length = lens(code);
}

void tdbspl(i64& number, i64& percent) {
  const ReferenceStore& s = store();
  number = s.stored;
  // The division rounds down, so 100 appears only when the buffer is full.
  percent = lens(s.buffer) * 100 / kReferenceTextSize;
}

void tdb_reset_reference_list() {
  nihad.count = 0;
  store().listed = false;
}

}  // namespace vn
