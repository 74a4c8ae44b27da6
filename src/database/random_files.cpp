/*
 * Finds entries in files of 80-character records, by binary search on a key or directly by record
 * number. Each call wraps the unit's stream in a reader that seeks to absolute places, so it does
 * not depend on where an earlier call stopped. The keyed search needs the number of the last
 * record in record 1 and the entries after it in ascending key order. One cache serves the keyed
 * lookups and is dropped when another file is read.
 */
#include "database/random_files.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/number_reading.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kRecordLength = 80;
constexpr i64 kPartStep = 77;      // keyed entries: 79 text characters, 2 overwritten
constexpr i64 kNumberedStep = 78;  // numbered entries: 80 characters, 2 overwritten
constexpr std::size_t kCachedEntries = 8;
constexpr i64 kMaxEntryRecords = 128;

// The records of the file open on a unit; lines of 80 characters, with or
// without a line end after each.
class RecordReader {
 public:
  explicit RecordReader(i64 unit) : fp_(unit_stream(unit)) {
    if (fp_ == nullptr) return;
    char probe[kRecordLength + 1];
    std::fseek(fp_, 0, SEEK_SET);
    // Reads one character beyond a record to tell the layouts apart: with a line end in the 81st
    // place record 3 starts at byte 162, otherwise at byte 160. An empty file counts as not open.
    const std::size_t got = std::fread(probe, 1, sizeof probe, fp_);
    stride_ = (got == sizeof probe && probe[kRecordLength] == '\n') ? kRecordLength + 1 : kRecordLength;
    if (got == 0) fp_ = nullptr;
  }
  bool ok() const { return fp_ != nullptr; }
  // Record r (from 1), blank padded to 80 characters; false beyond the end.
  bool read(i64 r, std::string& out) const {
    out.assign(static_cast<std::size_t>(kRecordLength), ' ');
    if (fp_ == nullptr || r < 1) return false;
    if (std::fseek(fp_, static_cast<long>((r - 1) * stride_), SEEK_SET) != 0) return false;
    char buffer[kRecordLength + 1];
    const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(kRecordLength), fp_);
    if (got == 0) return false;
    for (std::size_t k = 0; k < got; ++k) {
      const char c = buffer[k];
      // A line end inside the 80 characters ends the record; the blanks set above fill the rest.
      if (c == '\n') break;
      out[k] = static_cast<unsigned char>(c) < 32 ? ' ' : c;
    }
    return true;
  }

 private:
  std::FILE* fp_ = nullptr;
  i64 stride_ = kRecordLength;
};

// Span code of an entry record: the number of records of an entry that
// starts here (1 or more), or minus the distance back to its first record.
i64 span(char c) {
  if (c == ' ' || c == '0' || c == '1') return 1;
  // "/" opens an entry of 2 records and "." one of 3, while "2" marks an entry's second record
  // (-1) and "3" its third (-2).
  if (c < '0') return '1' - c;
  return -(c - '1');
}

struct Entry {
  i64 first = 0;
  i64 records = 1;
  std::string key_text;  // the text of the entry's first record
};

// What was learnt of the last file looked at.
struct KeyCache {
  i64 unit = 0;
  std::string path;
  i64 last_record = 0;
  std::deque<std::pair<std::string, std::string>> entries;  // key text, entry text
};

KeyCache& cache() {
  static KeyCache c;
  return c;
}

// The entry that holds record r.
bool entry_at(const RecordReader& file, i64 r, Entry& e) {
  std::string rec;
  if (!file.read(r, rec)) return false;
  i64 s = span(rec[0]);
  if (s < 0) {
    r += s;
    // Record 1 is the header, so a step back must end at record 2 or later.
    if (r < 2 || !file.read(r, rec)) return false;
    s = std::max<i64>(1, span(rec[0]));
  }
  e.first = r;
  e.records = std::min(s, kMaxEntryRecords);
  e.key_text = rec.substr(1);
  return true;
}

std::string assemble(const RecordReader& file, const Entry& e) {
  std::string text;
  std::string rec;
  for (i64 j = 0; j < e.records; ++j) {
    if (!file.read(e.first + j, rec)) break;
    // Drops the last 2 of the 79 characters just added before the next part follows: two records
    // give 77 + 79 = 156 characters.
    text.resize(static_cast<std::size_t>(kPartStep * j));
    text += rec.substr(1);
  }
  return text;
}

int compare(std::string_view key, std::string_view entry, i64 length) {
  const std::string a = fixed_width(key, static_cast<std::size_t>(length));
  const std::string b = fixed_width(entry, static_cast<std::size_t>(length));
  return a.compare(b);
}

}  // namespace

void tdb_open_random_file(i64 unit, std::string_view name) {
  mlopen(unit, name, "TDB", 5, 1, 0);
}

i64 tdbbtr(i64 unit, std::string_view key, i64 length, std::string& text) {
  const RecordReader file(unit);
  KeyCache& c = cache();
  const std::string path = mlopen_unit_info(unit).name + "|" + unit_path(unit);
  // The path is compared too, because a unit can be reopened on another file.
  if (c.unit != unit || c.path != path) {
    c = KeyCache{};
    c.unit = unit;
    c.path = path;
    std::string first;
    i64 p = 1;
    i64 n = 0;
    if (file.read(1, first)) getint(first, p, n);
    if (!file.ok() || error_pending() || n < 1) {
      reserr();
      c = KeyCache{};
      st2err(1000, "TDBBTR", "WHEN READING BINARY FILE");
      return 1000;
    }
    c.last_record = n;
  }
  const i64 l = length > 0 ? length : lens(key);
  for (const auto& [k, t] : c.entries) {
    // Only l characters count here, as in the search below. A hit does not renew an entry's place:
    // the one stored first leaves first.
    if (compare(key, k, l) == 0) {
      text = t;
      return 0;
    }
  }
  i64 low = 2;
  i64 high = c.last_record;
  while (low <= high) {
    const i64 mid = low + (high - low) / 2;
    Entry e;
    if (!entry_at(file, mid, e)) {
      // An unreadable record is taken as past the end, so the search goes on below it.
      high = mid - 1;
      continue;
    }
    const int order = compare(key, e.key_text, l);
    if (order == 0) {
      text = assemble(file, e);
      c.entries.emplace_back(e.key_text, text);
      if (c.entries.size() > kCachedEntries) c.entries.pop_front();
      return 0;
    }
    if (order < 0) {
      // The whole entry is skipped, not just record mid: for records 10 to 12 met at 11, the
      // search goes on up to 9 or from 13.
      high = e.first - 1;
    } else {
      low = e.first + e.records;
    }
  }
  return 1000;
}

i64 tdb_read_numbered_entry(i64 unit, i64 record, std::string& text) {
  const RecordReader file(unit);
  text.clear();
  std::string rec;
  for (i64 j = 0; j < kMaxEntryRecords; ++j) {
    if (!file.read(record + j, rec)) return 1000;
    text.resize(static_cast<std::size_t>(kNumberedStep * j));
    text += rec;
    // All 80 characters of the new record are searched, so a "!" in its last 2 columns is found
    // before another record can overwrite them.
    const std::size_t bang = text.find('!', static_cast<std::size_t>(kNumberedStep * j));
    if (bang != std::string::npos) {
      std::fill(text.begin() + static_cast<std::ptrdiff_t>(bang), text.end(), ' ');
      return std::string(trim_blanks(text)).starts_with("F") ? 0 : 1000;
    }
  }
  return 1000;
}

bool tdb_read_text_record(i64 unit, i64 record, std::string& text) {
  const RecordReader file(unit);
  return file.read(record, text);
}

}  // namespace vn
