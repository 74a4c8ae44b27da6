#include "zuvo/equilibrium/save_files.hpp"
#include "zuvo/equilibrium/save_file_entries.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/host_messages.hpp"
#include "support/record_files.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/saved_workspace_checks.hpp"

namespace vn {

static_assert(std::endian::native == std::endian::little,
              "save files are written as little-endian words");

FsfileBlock fsfile;
HavsavBlock havsav;

namespace {

constexpr i64 kWords = kSaveRecordWords;
constexpr i64 kHeaderWords = 20;
constexpr i64 kLists = 5;
constexpr i64 kHaveHeader = 4711;
constexpr i64 kOwnRunMode = 11;
constexpr i64 kSkippedEntry = 2;
// No file of this format comes near this many records; a larger value is
// damage.
constexpr i64 kMostRecords = i64{1} << 40;
// Java-side state workspace: reserved header words, the words that hold
// the record of its bytes and their count, and the word of that record
// where the bytes begin.
constexpr i64 kStateHeaderWords = 20;
constexpr i64 kStateDataWord = 3;
constexpr i64 kStateBytesWord = 4;
constexpr i64 kStateBytesFirst = 1;
constexpr i64 kSmallestStateWords = 124;

using Header = std::array<i64, kHeaderWords>;

// Word numbers (from 0) of list k (1-5) in the file header.
i64 first_word(i64 k) { return 3 * k; }
i64 last_word(i64 k) { return 3 * k + 1; }
i64 cursor_word(i64 k) { return 3 * k + 2; }

void fail(std::string_view routine) { st2err(1640, routine, "FILE SYSTEM ERROR"); }

// The file opened on a unit by mlopen, read and written by records.
class SaveFile {
 public:
  explicit SaveFile(std::string_view routine) : routine_(routine) {}
  bool open(i64 unit) { return open_path(mlopen_unit_info(unit).name); }
  bool open_path(const std::string& path) {
    if (path.empty() || f_.open(path, kWords * 8, false) != RecordStatus::ok) {
      fail(routine_);
      return false;
    }
    path_ = path;
    return true;
  }
  // Records that the file really holds (a partly written last one
  // included); 0 when its size cannot be found.
  i64 records() const {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path_, ec);
    if (ec) return 0;
    return static_cast<i64>((bytes + kWords * 8 - 1) / (kWords * 8));
  }
  bool read(i64 rec, std::span<i64> words) {
    if (f_.read_record(rec, std::as_writable_bytes(words)) == RecordStatus::ok) return true;
    fail(routine_);
    return false;
  }
  bool write(i64 rec, std::span<const i64> words) {
    if (f_.write_record(rec, std::as_bytes(words)) == RecordStatus::ok) return true;
    fail(routine_);
    return false;
  }
  bool close() {
    if (f_.close() == RecordStatus::ok) return true;
    fail(routine_);
    return false;
  }
  std::string_view routine() const { return routine_; }

 private:
  DirectAccessFile f_;
  std::string routine_;
  std::string path_;
};

bool record_in_file(i64 rec, i64 next_free) { return rec >= 2 && rec < next_free; }

// The file header, checked: record length, next free record, and every
// list's first and last entry and cursor inside the used records.
bool read_header(SaveFile& f, Header& h) {
  if (!f.read(1, h)) return false;
  const i64 next = h[2];
  bool ok = h[1] == kWords && next >= 2 && next < kMostRecords;
  for (i64 k = 1; ok && k <= kLists; ++k) {
    for (const i64 word : {first_word(k), last_word(k), cursor_word(k)}) {
      const i64 rec = h[static_cast<std::size_t>(word)];
      if (rec != 0 && !record_in_file(rec, next)) ok = false;
    }
    if ((h[static_cast<std::size_t>(first_word(k))] == 0) !=
        (h[static_cast<std::size_t>(last_word(k))] == 0)) {
      ok = false;
    }
  }
  if (!ok) {
    fail(f.routine());
    return false;
  }
  std::copy(h.begin(), h.end(), fsfile.file_header.begin());
  return true;
}

bool write_header(SaveFile& f, const Header& h) {
  if (!f.write(1, h)) return false;
  std::copy(h.begin(), h.end(), fsfile.file_header.begin());
  return true;
}

// Records that n words fill; n up to the largest integer without overflow.
i64 data_records(i64 n) { return n / kWords + (n % kWords != 0 ? 1 : 0); }

// An entry header, checked against the file: its next entry, its
// reservation inside the used records and its words inside the
// reservation.
bool read_entry(SaveFile& f, i64 rec, const Header& h, Header& e) {
  const i64 next = h[2];
  if (!record_in_file(rec, next) || !f.read(rec, e)) {
    if (!error_pending()) fail(f.routine());
    return false;
  }
  // The reservation counts the header record, except in an entry that the
  // Java side completed (fsges6end), whose reservation counts its data
  // records only; either way the words lie inside the reservation and the
  // used records.
  const bool ok = (e[0] == 0 || record_in_file(e[0], next)) && e[2] >= 1 &&
                  e[2] <= next - rec && e[3] >= 0 && data_records(e[3]) <= e[2] &&
                  rec + data_records(e[3]) < next;
  if (!ok) {
    fail(f.routine());
    return false;
  }
  std::copy(e.begin(), e.end(), fsfile.entry_header.begin());
  return true;
}

bool write_entry(SaveFile& f, i64 rec, const Header& e) {
  if (!f.write(rec, e)) return false;
  std::copy(e.begin(), e.end(), fsfile.entry_header.begin());
  return true;
}

bool write_words(SaveFile& f, i64 rec, Ws w, i64 n) {
  for (i64 r = 0; r < data_records(n); ++r) {
    const i64 first = r * kWords + 1;
    const i64 count = std::min(kWords, n - first + 1);
    if (!f.write(rec + 1 + r, std::span<const i64>(w.at(first), static_cast<std::size_t>(count)))) {
      return false;
    }
  }
  return true;
}

// Words in use of a workspace (up to the header of its last free area).
bool used_words(Ws w, i64& n) {
  wrkchk(n, w[2], w);
  return !error_pending();
}

bool write_zeros(SaveFile& f, i64 rec, i64 n) {
  const std::array<i64, kWords> zeros{};
  for (i64 r = 0; r < data_records(n); ++r) {
    const i64 count = std::min(kWords, n - r * kWords);
    if (!f.write(rec + 1 + r, std::span<const i64>(zeros.data(), static_cast<std::size_t>(count)))) {
      return false;
    }
  }
  return true;
}

// Opens the file of the unit and reads its header for the routines that
// locate the Java side's state: any failure, a list number outside 1 to 5
// included, is their 1650 "FILE SYSTEM ERROR".
bool state_header(SaveFile& f, i64 unit, i64 list, Header& h) {
  if (std::abs(list) >= 1 && std::abs(list) <= kLists && f.open(unit) && read_header(f, h)) {
    return true;
  }
  reserr();
  st2err(1650, f.routine(), "FILE SYSTEM ERROR");
  return false;
}

bool list_ok(i64 list, std::string_view routine) {
  if (list != 0 && std::abs(list) <= kLists) return true;
  st2err(1642, routine, "NO SUCH WORKSPACE LIST");
  return false;
}

// The read position of a list as the copy readers keep it: in memory, so
// that reading a file never writes it. Forgotten when a file is opened or
// made on the unit.
struct CopyCursor {
  i64 unit = 0;
  i64 list = 0;
  i64 next = 0;
};
std::vector<CopyCursor> copy_cursors;

void forget_copy_cursors(i64 unit) {
  std::erase_if(copy_cursors, [unit](const CopyCursor& c) { return c.unit == unit; });
}

CopyCursor* copy_cursor(i64 unit, i64 list) {
  for (CopyCursor& c : copy_cursors) {
    if (c.unit == unit && c.list == list) return &c;
  }
  return nullptr;
}

// Reads one entry of a list into a checked scratch workspace of `capacity`
// words (see fsread); words_in_use, when given, receives the words that the
// workspace uses. With `read_only` the file is not written: the list's read
// position moves in memory only (the copy readers' cursor). With `whole` the
// scratch holds all `capacity` words (zero after the saved ones); without it
// only the saved words, which hold every word in use: the free list's last
// area then ends at `capacity` as it would in the whole copy, and the words
// behind it are never read.
bool read_entry_words(i64 unit, i64 list, i64& mode, i64& entry, i64& flag, i64 capacity,
                      std::vector<i64>& scratch, i64* words_in_use = nullptr,
                      bool read_only = false, bool whole = true) {
  const std::string_view routine = "FSREAD";
  deldpst();
  if (error_pending()) return false;
  if (list < 1 || list > kLists) {
    st2err(1642, routine, "NO SUCH WORKSPACE LIST");
    return false;
  }
  SaveFile f(routine);
  if (!f.open(unit)) return false;
  Header h{};
  if (!read_header(f, h)) return false;
  Header e{};
  // Each pass moves along the list. The header's own count of records may
  // be damaged too: a list can hold no more entries than the file really
  // has records, and an entry met twice means the list loops.
  const i64 records = std::min(h[2], f.records());
  if (read_only && mode == 1) {
    if (const CopyCursor* c = copy_cursor(unit, list)) h[static_cast<std::size_t>(cursor_word(list))] = c->next;
  }
  std::vector<i64> passed;
  for (;;) {
    const i64 word = mode == 0 ? first_word(list) : mode == 1 ? cursor_word(list) : last_word(list);
    entry = h[static_cast<std::size_t>(word)];
    if (entry == 0) {
      mode = -1;
      return f.close() && false;
    }
    if (static_cast<i64>(passed.size()) >= records ||
        std::find(passed.begin(), passed.end(), entry) != passed.end()) {
      fail(routine);
      return false;
    }
    passed.push_back(entry);
    if (!read_entry(f, entry, h, e)) return false;
    h[static_cast<std::size_t>(cursor_word(list))] = e[0];
    flag = e[1];
    if (read_only) {
      CopyCursor* c = copy_cursor(unit, list);
      if (c == nullptr) c = &copy_cursors.emplace_back(CopyCursor{unit, list, 0});
      c->next = e[0];
    } else if (!write_header(f, h)) {
      return false;
    }
    mode = 1;
    if (flag != kSkippedEntry) break;
  }
  const i64 n = e[3];
  if (capacity < n) {
    st2err(1644, routine, "TOO LARGE WORKSPACE");
    return false;
  }
  // The free-list check walks no farther than the scratch: a link at or
  // behind the saved words would make the words in use reach past them
  // and is refused in either form.
  const i64 held = whole ? std::max(n, capacity) : std::max<i64>(n, 100);
  try {
    scratch.assign(static_cast<std::size_t>(held), 0);
  } catch (...) {
    st2err(1644, routine, "TOO LARGE WORKSPACE");
    return false;
  }
  for (i64 r = 0; r < data_records(n); ++r) {
    const i64 first = r * kWords + 1;
    const i64 count = std::min(kWords, n - first + 1);
    if (!f.read(entry + 1 + r,
                std::span<i64>(scratch.data() + first - 1, static_cast<std::size_t>(count)))) {
      return false;
    }
  }
  if (!f.close()) return false;
  // The words must be a workspace whose free list lies inside the words
  // that were saved; it then reaches to the capacity.
  const Ws copy(scratch.data());
  i64 used = 0;
  if (n < 2 || capacity < 100) {
    fail(routine);
    return false;
  }
  wrkchk(used, held, copy);
  if (error_pending() || used > n) {
    reserr();
    fail(routine);
    return false;
  }
  if (!whole) {
    // The size and the last free area as the check of the whole copy
    // leaves them.
    copy[2] = capacity;
    copy[used] = capacity - used;
  }
  if (words_in_use != nullptr) *words_in_use = used;
  return true;
}

}  // namespace

void fsinit(i64 unit, std::string_view name, i64 type_code) {
  forget_copy_cursors(unit);
  mlopen(unit, name, "", 112, 0, kWords);
  if (error_pending()) return;
  const std::string path = mlopen_unit_info(unit).name;
  unit_close(unit);
  // An existing file is overwritten: it holds the header record only.
  std::error_code ec;
  std::filesystem::resize_file(path, 0, ec);
  SaveFile f("FSINIT");
  if (ec || !f.open_path(path)) {
    if (!error_pending()) fail("FSINIT");
    return;
  }
  Header h{};
  h[0] = type_code;
  h[1] = kWords;
  h[2] = 2;
  if (write_header(f, h)) f.close();
}

void fsopen(i64 unit, std::string_view name, i64 type_code) {
  forget_copy_cursors(unit);
  mlopen(unit, name, "", 112, 1, kWords);
  if (error_pending()) return;
  SaveFile f("FSOPEN");
  Header h{};
  if (!f.open(unit) || !f.read(1, h)) {
    havsav.flag = 0;
    return;
  }
  f.close();
  std::copy(h.begin(), h.end(), fsfile.file_header.begin());
  if (h[0] == type_code && h[1] == kWords) {
    havsav.flag = kHaveHeader;
    return;
  }
  std::int32_t halves[2] = {0, 0};
  std::memcpy(halves, &h[0], sizeof halves);
  if (halves[0] == type_code && halves[1] == kWords) {
    st2err(1643, "FSOPEN", "WRONG TYPE OF FILE, PROBABLY 32BIT FILE");
    return;
  }
  st2err(1643, "FSOPEN", "WRONG TYPE OF FILE");
  havsav.flag = kHaveHeader;
}

void fsaddw(i64 unit, i64 list, Ws w) {
  SaveFile f("FSADDW");
  if (!f.open(unit)) return;
  Header h{};
  if (!read_header(f, h)) return;
  if (!list_ok(list, "FSADDW")) return;
  i64 n = 0;
  if (!used_words(w, n)) return;
  const i64 k = std::abs(list);
  const i64 reserved = list > 0 ? (n + 1) / kWords + 20 : (w[2] + 1) / kWords + 2;
  const i64 at = h[2];
  Header e{};
  e[2] = reserved;
  e[3] = n;
  if (!write_entry(f, at, e) || !write_words(f, at, w, n)) return;
  const auto first = static_cast<std::size_t>(first_word(k));
  const auto last = static_cast<std::size_t>(last_word(k));
  if (h[first] == 0) {
    h[first] = at;
  } else {
    Header before{};
    if (!read_entry(f, h[last], h, before)) return;
    before[0] = at;
    if (!write_entry(f, h[last], before)) return;
  }
  h[last] = at;
  h[static_cast<std::size_t>(cursor_word(k))] = at;
  h[2] = at + reserved;
  if (write_header(f, h)) f.close();
}

void fswrit(i64 unit, i64 list, i64& entry, i64 flag, Ws w) {
  if (!list_ok(list, "FSWRIT")) return;
  SaveFile f("FSWRIT");
  if (!f.open(unit)) return;
  Header h{};
  if (!read_header(f, h)) return;
  i64 n = 0;
  if (!used_words(w, n)) return;
  if (list < 0) entry = h[static_cast<std::size_t>(first_word(-list))];
  Header e{};
  if (!read_entry(f, entry, h, e)) return;
  const i64 needed = (n + 1) / kWords + 2;
  bool grew = false;
  if (e[2] < needed) {
    if (entry + e[2] != h[2]) {
      st2err(1644, "FSWRIT", "TOO LARGE WORKSPACE");
      return;
    }
    e[2] = (n + 1) / kWords + 22;
    grew = true;
  }
  e[1] = flag > 0 ? 1 : 0;
  e[3] = n;
  if (!write_entry(f, entry, e) || !write_words(f, entry, w, n)) return;
  if (grew) {
    h[2] = entry + e[2];
    if (!write_header(f, h)) return;
  }
  f.close();
}

void fsread(i64 unit, i64 list, i64& mode, i64& entry, i64& flag, i64 capacity, Ws target) {
  std::vector<i64> scratch;
  if (!read_entry_words(unit, list, mode, entry, flag, capacity, scratch)) return;
  std::copy(scratch.begin(), scratch.begin() + capacity, target.at(1));
}

// The Java side's state as a workspace of kStateHeaderWords reserved
// words; word 3 the record of its bytes, word 4 their number.
void getstateasworkspace(std::vector<i64>& state, i64 mode) {
  const i64 bytes = get_run_mode() == kOwnRunMode ? 0 : java_get_system_state(mode);
  if (error_pending()) return;
  if (bytes < 0) {
    fail("GETSTATEASWORKSPACE");
    return;
  }
  const i64 size = std::max(bytes / 8 + 28, kSmallestStateWords);
  state.assign(static_cast<std::size_t>(size), -1);
  const Ws ws(state.data());
  winit(size, kStateHeaderWords, ws);
  if (error_pending()) return;
  i64 rec = 0;
  wtake(rec, bytes / 8 + 2, ws);
  if (error_pending()) return;
  std::fill(ws.at(rec), ws.at(rec) + bytes / 8 + 2, 0);
  ws[kStateDataWord] = rec;
  ws[kStateBytesWord] = bytes;
  if (bytes > 0)
    java_copy_system_state(reinterpret_cast<unsigned char*>(ws.at(rec + kStateBytesFirst)), bytes);
}

void setstatefromworkspace(std::span<const i64> state) {
  // state[k - 1] is word k.
  const i64 size = static_cast<i64>(state.size());
  const i64 bytes = size > kStateBytesWord ? state[kStateBytesWord - 1] : -1;
  const i64 rec = size > kStateDataWord ? state[kStateDataWord - 1] : -1;
  if (bytes == 0) {
    set_vez6_compatibility_state(0);
    return;
  }
  // The bytes must lie inside the state workspace.
  if (bytes < 0 || rec < 1 || rec > size || bytes / 8 + 1 > size - rec) {
    fail("SETSTATEFROMWORKSPACE");
    set_vez6_compatibility_state(0);
    return;
  }
  java_set_system_state(reinterpret_cast<const unsigned char*>(state.data() + rec), bytes);
  if (error_pending()) {
    reserr();
    set_vez6_compatibility_state(0);
  }
}

void save_state_from_vez6(i64 unit, i64 list) {
  if (get_run_mode() == kOwnRunMode) return;
  std::vector<i64> state;
  getstateasworkspace(state, -1);
  if (error_pending() || state.empty()) return;
  fsaddw(unit, -std::abs(list), Ws(state.data()));
}

i64 get_vez6_workspace_size(i64 unit, i64 list) {
  SaveFile f("get_vez6_workspace_size");
  Header h{};
  if (list < 1 || !state_header(f, unit, list, h)) {
    if (!error_pending()) st2err(1650, f.routine(), "FILE SYSTEM ERROR");
    return 0;
  }
  const i64 first = h[static_cast<std::size_t>(first_word(list))];
  const i64 last = h[static_cast<std::size_t>(last_word(list))];
  if (last == first) {
    st2err(1648, f.routine(), "NO VEZ6 DATA IN FILE");
    return 0;
  }
  Header e{};
  if (!read_entry(f, last, h, e)) {
    reserr();
    st2err(1650, f.routine(), "FILE SYSTEM ERROR");
    return 0;
  }
  f.close();
  return e[3];
}

void fsges6begin(i64 unit, i64 list) {
  std::vector<i64> placeholder(100, 0);
  const Ws ws(placeholder.data());
  winit(100, 0, ws);
  if (error_pending()) return;
  fsaddw(unit, list, ws);
}

i64 fsges6loc(i64 unit, i64 list) {
  SaveFile f("FSGES6LOC");
  Header h{};
  if (!state_header(f, unit, list, h)) return -1;
  f.close();
  const i64 k = std::abs(list);
  const i64 last = h[static_cast<std::size_t>(last_word(k))];
  if (last == h[static_cast<std::size_t>(first_word(k))]) {
    st2err(1648, f.routine(), "NO VEZ6 DATA IN FILE");
    return -1;
  }
  return kWords * 8 * last + 1;
}

void fsges6end(i64 unit, i64 list, i64 bytes) {
  SaveFile f("FSGES6END");
  if (!f.open(unit)) return;
  Header h{};
  if (!read_header(f, h)) return;
  if (list == 0 || std::abs(list) > kLists) {
    fail(f.routine());
    return;
  }
  const i64 at = h[static_cast<std::size_t>(last_word(std::abs(list)))];
  Header e{};
  if (at == 0) {
    fail(f.routine());
    return;
  }
  if (!read_entry(f, at, h, e)) return;
  // Only the placeholder that ends the file may be completed: moving the
  // next free record of any other entry would give its followers' records
  // away.
  if (e[0] != 0 || e[1] != 0 || at + e[2] != h[2]) {
    st2err(1645, f.routine(), "ASSERTION ERROR");
    return;
  }
  // The byte count comes from the Java side: the bytes must be in the file.
  std::error_code ec;
  const auto size = std::filesystem::file_size(mlopen_unit_info(unit).name, ec);
  if (bytes < 1 || ec || static_cast<i64>(size) - kWords * 8 * at < bytes) {
    fail(f.routine());
    return;
  }
  e[2] = (bytes - 1) / (kWords * 8) + 1;
  e[3] = (bytes - 1) / 8 + 1;
  if (!write_entry(f, at, e)) return;
  h[2] = at + e[2] + 1;
  if (write_header(f, h)) f.close();
}

void find_vez6_data_in_file(i64 unit, i64 list, i64& entry, i64& length, i64& reserved) {
  entry = 0;
  length = 0;
  reserved = 0;
  SaveFile f("find_vez6_data_in_file");
  Header h{};
  if (!state_header(f, unit, list, h)) return;
  const i64 k = std::abs(list);
  const i64 last = h[static_cast<std::size_t>(last_word(k))];
  if (last == h[static_cast<std::size_t>(first_word(k))]) {
    f.close();
    return;
  }
  Header e{};
  if (!read_entry(f, last, h, e)) {
    reserr();
    st2err(1650, f.routine(), "FILE SYSTEM ERROR");
    return;
  }
  f.close();
  entry = last;
  length = e[3];
  reserved = e[2];
}

void overwrite_vez6_data_in_par(i64 unit, i64 list, i64 entry, i64 /*needed*/, Ws w) {
  if (!list_ok(list, "overwrite_vez6_data_in_PAR")) return;
  SaveFile f("overwrite_vez6_data_in_PAR");
  if (!f.open(unit)) return;
  Header h{};
  if (!read_header(f, h)) return;
  Header e{};
  if (!read_entry(f, entry, h, e)) return;
  i64 n = 0;
  if (!used_words(w, n)) return;
  // The new words must stay inside the entry's own records.
  if (data_records(n) > e[2] - 1) {
    fail(f.routine());
    return;
  }
  const i64 old = e[3];
  e[3] = n;
  if (!write_entry(f, entry, e) || !write_zeros(f, entry, old) || !write_words(f, entry, w, n)) {
    return;
  }
  f.close();
}

void save_vez6_state_in_ruride(i64 unit, i64 list) {
  if (get_run_mode() == kOwnRunMode) return;
  i64 entry = 0;
  i64 length = 0;
  i64 reserved = 0;
  find_vez6_data_in_file(unit, list, entry, length, reserved);
  if (error_pending()) return;
  std::vector<i64> state;
  getstateasworkspace(state, -1);
  if (error_pending() || state.empty()) return;
  const Ws ws(state.data());
  const i64 needed = (ws[2] + 1) / kWords + 2;
  if (entry != 0 && reserved >= needed) {
    overwrite_vez6_data_in_par(unit, -std::abs(list), entry, needed, ws);
  } else {
    fsaddw(unit, -std::abs(list), ws);
  }
}

void restore_state_to_vez6(i64 unit, i64 list) {
  if (get_read_vez6_state_run_mode() == kOwnRunMode) return;
  const i64 size = get_vez6_workspace_size(unit, list);
  if (error_pending()) {
    set_vez6_compatibility_state(0);
    reserr();
    return;
  }
  set_vez6_compatibility_state(-1);
  std::vector<i64> scratch;
  i64 mode = 2;
  i64 entry = 0;
  i64 flag = 0;
  const i64 capacity = std::max<i64>(size, 100);
  if (!read_entry_words(unit, list, mode, entry, flag, capacity, scratch, nullptr, true)) return;
  // Only the checked length of the state is handed on.
  setstatefromworkspace(std::span<const i64>(scratch.data(), static_cast<std::size_t>(size)));
}

bool read_first_entry_copy(i64 unit, i64 list, i64 capacity, std::vector<i64>& copy, i64& used,
                           i64* entry) {
  i64 mode = 0;
  i64 record = 0;
  i64 flag = 0;
  used = 0;
  const bool ok = read_entry_words(unit, list, mode, record, flag, capacity, copy, &used, true);
  if (entry != nullptr) *entry = ok ? record : 0;
  return ok;
}

bool read_first_entry_in_use(i64 unit, i64 list, i64 capacity, std::vector<i64>& copy, i64& used) {
  i64 mode = 0;
  i64 record = 0;
  i64 flag = 0;
  used = 0;
  return read_entry_words(unit, list, mode, record, flag, capacity, copy, &used, true, false);
}

bool read_entry_in_use(i64 unit, i64 list, i64& mode, i64& flag, i64 capacity,
                       std::vector<i64>& copy, i64& used) {
  i64 record = 0;
  flag = 0;
  used = 0;
  return read_entry_words(unit, list, mode, record, flag, capacity, copy, &used, true, false);
}

bool read_next_entry_in_use(i64 unit, i64 list, i64 capacity, std::vector<i64>& copy, i64& used) {
  i64 mode = 1;
  i64 record = 0;
  i64 flag = 0;
  used = 0;
  return read_entry_words(unit, list, mode, record, flag, capacity, copy, &used, true, false);
}

bool read_next_entry_copy(i64 unit, i64 list, i64 capacity, std::vector<i64>& copy, i64& used,
                          i64* entry) {
  i64 mode = 1;
  i64 record = 0;
  i64 flag = 0;
  used = 0;
  const bool ok = read_entry_words(unit, list, mode, record, flag, capacity, copy, &used, true);
  if (entry != nullptr) *entry = ok ? record : 0;
  return ok;
}

void qtwrit(Ws w, Ws g) {
  const i64 unit = istfil.unit;
  const std::string name(trim_blanks(sstfil.default_name));
  fsopen(unit, name, istfil.file_type);
  if (!error_pending()) fsaddw(unit, 1, w);
  if (!error_pending()) fsaddw(unit, 2, g);
  if (!error_pending()) save_state_from_vez6(unit, 2);
  if (!error_pending()) {
    logtofileandfirelogevent(output_unit(), "DUMPED WORKSPACES ON FILE " + name);
  }
  unit_close(unit);
}

void qtread(Ws w, Ws g) {
  const i64 unit = istfil.unit;
  const std::string name(trim_blanks(sstfil.default_name));
  fsopen(unit, name, istfil.file_type);
  // Both workspaces are read and checked before either is replaced.
  std::vector<i64> zuvo;
  std::vector<i64> rez;
  i64 entry = 0;
  i64 flag = 0;
  i64 mode = 0;
  i64 zuvo_used = 0;
  i64 rez_used = 0;
  if (!error_pending()) read_entry_words(unit, 1, mode, entry, flag, w[2], zuvo, &zuvo_used, true);
  if (!error_pending() && mode == -1) fail("FSREAD");
  mode = 0;
  if (!error_pending()) read_entry_words(unit, 2, mode, entry, flag, g[2], rez, &rez_used, true);
  if (!error_pending() && mode == -1) fail("FSREAD");
  // Every address that the engine follows once the copies are taken over
  // (the current equilibrium and its potentials for qtpini, the REZ tables
  // for the caches rebuilt after the read) must lie inside the saved words.
  if (!error_pending() && (!rez_workspace_fits(Ws(rez.data()), rez_used) ||
                           !rova3_fits_rez(Ws(zuvo.data()), zuvo_used, Ws(rez.data())))) {
    fail("FSREAD");
  }
  if (error_pending()) {
    unit_close(unit);
    return;
  }
  std::copy(zuvo.begin(), zuvo.begin() + w[2], w.at(1));
  std::copy(rez.begin(), rez.begin() + g[2], g.at(1));
  rez_workspace_was_loaded(unit, 2, g);
  if (!error_pending() && w[r3h::kCurrent] != 0) qtpini(w[r3h::kCurrent], w, g);
  if (!error_pending()) {
    logtofileandfirelogevent(output_unit(), "READ DUMPED WORKSPACES FROM FILE " + name);
  }
  unit_close(unit);
}

namespace {

// The data model's workspace files take and hand on the Java side's state.
bool register_rez_data_state_services() {
  rez_data_hooks.getstateasworkspace = &getstateasworkspace;
  rez_data_hooks.setstatefromworkspace = &setstatefromworkspace;
  rez_data_hooks.restore_state_to_vez6 = &restore_state_to_vez6;
  return true;
}

const bool rez_data_state_services_registered = register_rez_data_state_services();

}  // namespace

}  // namespace vn
