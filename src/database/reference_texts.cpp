/*
 * Fetches a reference's text from the database's own list or from a separate file, which is opened
 * at the first lookup. Word 0 of the file's workspace record holds its unit between calls, and 0
 * there means not open.
 */
#include "database/reference_texts.hpp"

#include <algorithm>

#include "database/database_tables.hpp"
#include "database/random_files.hpp"
#include "database/record_items.hpp"
#include "database/reference_list.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kRecordLength = 80;

}  // namespace

void tdbgrt(i64 number, std::string& text, i64& pos) {
  Ws w = tdbwrk.ws();
  const i64 file = w[tdbh::kReferenceFile];
  if ((file <= 0 && w[tdbh::kReferenceCount] > 0) || file < 0) {
    i64 column = pos + 1;
    tdblsr(number, column, text);
    // tdblsr leaves column at pos + 1 for an unknown number, so pos moves only when a text was
    // really placed.
    if (!error_pending() && number >= 1 && number <= nihad.count) pos = column;
    return;
  }
  if (file == 0) {
    st2err(1000, "TDBGRT", "NO REFERENCE FILE");
    return;
  }
  if (number <= 0) {
    if (w[file] >= 6) unit_close(w[file]);
    // Makes the next lookup open the file again.
    w[file] = 0;
    return;
  }
  if (w[file] <= 0) {
    const std::string name = tdbitem::load_text(file, tdbtext::kLength, tdbtext::kText, w);
    const i64 unit = next_file_unit();
    mlopen(unit, name, "REF", 5, 1, 0);
    if (error_pending()) {
      reserr();
      st2err(1000, "TDBGRT", "NO REFERENCE FILE");
      return;
    }
    w[file] = unit;
  }
  const i64 size = static_cast<i64>(text.size());
  std::string record;
  for (i64 r = number;; ++r) {
    if (pos < 0 || pos + kRecordLength > size) return;
    if (!tdb_read_text_record(w[file], r, record)) {
      // Only a missing first record is an error; after it, the end of the file simply ends the
      // reference.
      if (r == number) st2err(1000, "TDBGRT", "NO SUCH REFERENCE");
      return;
    }
    // The "&" that marks a continuation is copied along with its record.
    if (r > number && record[0] != '&') return;
    text.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(kRecordLength), record);
    // A record is counted only while 80 more characters would fit after it.
    if (pos + 2 * kRecordLength > size) return;
    pos += kRecordLength;
  }
}

}  // namespace vn
