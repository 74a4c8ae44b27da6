#include "rez/data/index_tables.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "rez/data/phases.hpp"
#include "rez/data/rez_internal.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::size_t kMaxNameLength = 80;

std::string not_found_message(std::string_view name) {
  return "NO RECORD WITH THIS NAME: " + std::string(name.substr(0, kMaxNameLength));
}

// Compares the first n characters of two packed names without unpacking
// them: with the first character in the most significant byte, comparing
// the words as unsigned numbers orders the names byte by byte.
int compare_packed_names(const i64* a, const i64* b, i64 n) {
  for (i64 k = 0; n > 0; ++k, n -= 8) {
    std::uint64_t x = static_cast<std::uint64_t>(a[k]);
    std::uint64_t y = static_cast<std::uint64_t>(b[k]);
    if (n < 8) {  // only the leading n bytes of the last word belong to the name
      const std::uint64_t mask = ~std::uint64_t{0} << (8 * (8 - n));
      x &= mask;
      y &= mask;
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The first character of a packed name.
char first_packed_char(const i64* words) {
  return static_cast<char>((static_cast<std::uint64_t>(words[0]) >> 56) & 0xFF);
}

// Shared search of ixnam and ixnamp.
void search_abbreviated(std::string_view name, i64 hw, i64& index, i64& rec, Ws w,
                        bool skip_suspended_phases, std::string_view routine) {
  rec = 0;
  const i64 table = w[hw];
  const i64 n = w[table];
  const i64 shift = w[table + reztable::kShift];
  const std::string_view key = name.substr(0, std::min(name.size(), kMaxNameLength));
  // A name that does not begin with a separator abbreviates only names
  // that begin with its own first character: every other record is passed
  // over without unpacking its name.
  const std::string_view used = trim_blanks(key);
  const bool first_fixed = !used.empty() && used[0] != '_' && used[0] != '-';
  // One buffer for every record's name and every look-up: the loop runs
  // over the whole table on each look-up, and names are looked up by the
  // thousand. Nothing called in the loop looks a name up.
  static std::string candidate;
  candidate.assign(key.size(), ' ');
  for (i64 slot = reztable::kFirstSlot; slot <= n + 1; ++slot) {
    const i64 r = w[table + slot];
    if (r <= 0) break;
    if (skip_suspended_phases && testb(2, w.at(r + phw::kBits)) && !testb(25, w.at(r + phw::kBits)))
      continue;
    if (first_fixed && first_packed_char(w.at(r)) != used[0]) continue;
    i64 exact = 0;
    loadc(static_cast<i64>(candidate.size()), w.at(r), candidate);
    // The key is handed on trimmed: nabbr trims it the same way.
    if (!nabbr(used, candidate, exact)) continue;
    if (exact != 0) {
      rec = r;
      index = slot - shift;
      return;
    }
    if (rec == 0) {
      rec = r;
      index = slot - shift;
    } else {
      rec = -1;  // ambiguous unless an exact match follows
    }
  }
  if (rec > 0) return;
  st2err(1020, routine, not_found_message(name));
}

}  // namespace

void ixcre(i64 hw, i64 n, i64 f, Ws w) {
  if (n <= 0) {
    st2err(1022, "IXCRE", "ILLEGAL SIZE FOR AN INDEX TABLE");
    return;
  }
  i64 table = 0;
  wtake(table, n + 2, w);
  if (error_pending()) return;
  w[table] = n;
  const i64 old = w[hw];
  if (old <= 0) {
    w[table + reztable::kShift] = reztable::kFirstSlot - f;
  } else {
    // Shift and the old slots: old capacity + 1 words from word 1.
    const i64 old_n = w[old];
    for (i64 k = 1; k <= old_n + 1; ++k) w[table + k] = w[old + k];
    wrels(old, old_n + 2, w);
  }
  w[hw] = table;
}

void ixins(i64 rec, i64 hw, i64& index, Ws w) {
  i64 table = w[hw];
  i64 n = w[table];
  i64 slot = reztable::kFirstSlot;
  while (slot <= n + 1 && w[table + slot] != 0) ++slot;
  if (slot > n + 1) {
    ixcre(hw, n + 11, 0, w);
    if (error_pending()) return;
    table = w[hw];
    slot = n + 2;
  }
  w[table + slot] = rec;
  index = slot - w[table + reztable::kShift];
}

void ixfix(i64 rec, i64 hw, i64 index, Ws w) {
  const i64 table = w[hw];
  i64 slot = 0;
  if (__builtin_add_overflow(index, w[table + reztable::kShift], &slot) ||
      slot < reztable::kFirstSlot || slot > w[table] + 1) {
    st2err(1023, "IXFIX", "INDEX OUTSIDE TABLE");
    return;
  }
  w[table + slot] = rec;
}

void index_not_found(i64 index, i64 hw, i64& rec, Ws w) {
  const i64 table = w[hw];
  i64 slot = 0;
  if (__builtin_add_overflow(index, w[table + reztable::kShift], &slot) ||
      slot < reztable::kFirstSlot || slot > w[table] + 1) {
    rec = 0;
    st2err(1023, "IXIND", "INDEX OUTSIDE TABLE");
    return;
  }
  rec = w[table + slot];
  if (rec < 1) st2err(1021, "IXIND", "NO RECORD WITH THIS INDEX");
}

// The exported copy of the inline look-up.
[[gnu::used]] void (*const kExportedIxind)(i64, i64, i64&, Ws) = &ixind;

bool has_exact_name(std::string_view name, i64 hw, i64& index, i64& rec, Ws w) {
  const i64 table = w[hw];
  const i64 n = w[table];
  const i64 shift = w[table + reztable::kShift];
  const std::string_view key = name.substr(0, std::min(name.size(), kMaxNameLength));
  // The key packed as the records hold their names, so that a record is
  // compared eight characters at a time (symbol names are one word).
  i64 packed[(kMaxNameLength + 7) / 8] = {};
  const i64 length = static_cast<i64>(key.size());
  storc(length, packed, key);
  rec = 0;
  for (i64 slot = reztable::kFirstSlot; slot <= n + 1; ++slot) {
    rec = w[table + slot];
    if (rec < 1) break;
    if (compare_packed_names(w.at(rec), packed, length) == 0) {
      index = slot - shift;
      return true;
    }
  }
  return false;
}

void ixnamx(std::string_view name, i64 hw, i64& index, i64& rec, Ws w) {
  if (!has_exact_name(name, hw, index, rec, w)) st2err(1020, "IXNAMX", not_found_message(name));
}

void ixnam(std::string_view name, i64 hw, i64& index, i64& rec, Ws w) {
  search_abbreviated(name, hw, index, rec, w, false, "IXNAM");
}

void ixnamp(std::string_view name, i64 hw, i64& index, i64& rec, Ws w) {
  search_abbreviated(name, hw, index, rec, w, true, "IXNAMP");
}

bool nabbr(std::string_view abbr, std::string_view full, i64& exact) {
  const std::string_view a = trim_blanks(abbr);
  const std::string_view f = trim_blanks(full);
  const std::size_t la = a.size();
  const std::size_t lf = f.size();
  exact = 0;
  if (la > lf) return false;
  if (la == lf && a == f) {
    exact = kTrue;
    return true;
  }
  // p is the 1-based position in the full name of the last character
  // matched; it starts before the first character.
  std::size_t p = 0;
  for (const char c : a) {
    if (c == '_' || c == '-') {
      std::size_t q = p + 1;
      while (q <= lf && f[q - 1] != '_') ++q;
      if (q > lf) return false;
      p = q;
    } else {
      if (p + 1 > lf || f[p] != c) return false;
      ++p;
    }
  }
  return true;
}

}  // namespace vn

namespace vn::rez_detail {

i64 place_sorted(Ws w, i64 hw, i64 rec, i64 name_length, i64 index_word, i64 first_index) {
  // Make room first, so that a failure to enlarge the table cannot leave a
  // displaced record outside it.
  {
    const i64 table = w[hw];
    const i64 n = w[table];
    if (w[table + n + 1] != 0) {
      ixcre(hw, n + 11, 0, w);
      if (error_pending()) return -1;
    }
  }
  i64 placing = rec;
  for (i64 i = first_index;; ++i) {
    const i64 existing = table_record(w, hw, i);
    if (existing == 0) {
      i64 index = 0;
      ixins(placing, hw, index, w);
      w[placing + index_word] = index;
      return 0;
    }
    const int order = compare_packed_names(w.at(existing), w.at(placing), name_length);
    if (order < 0) continue;
    if (order == 0) return existing;  // only the new record can meet its twin
    ixfix(placing, hw, i, w);
    w[placing + index_word] = i;
    placing = existing;
  }
}

}  // namespace vn::rez_detail
