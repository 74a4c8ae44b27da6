// Command matching, the command-prompt conventions ("?", "!", "@", EXIT),
// the command history record and the module switch question.
#include "support/command_matching.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

Doc2Block doc2;
Ngh2Block ngh2;

namespace {

// The scratch text that holds a command word or a shell command.
constexpr std::size_t kScratch = 1512;
// A recalled history line is matched afresh; a bound keeps a line that
// recalls itself from looping.
constexpr int kMaxRecalls = 20;

bool shell_escape_allowed = true;

constexpr bool is_separator(char c) { return c == '_' || c == '-'; }

// dst becomes src cut or blank padded to width, in the storage dst
// already has.
void set_to_width(std::string& dst, std::string_view src, std::size_t width) {
  dst.resize(width);
  copy_to_width(dst, src);
}

constexpr bool is_word_char(char u) {
  return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || is_separator(u);
}

// For each character code the upper-case form of the character when that
// is a character of a command word, else 0.
constexpr std::array<char, 256> kWordCharacters = [] {
  std::array<char, 256> t{};
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    t[static_cast<std::size_t>(code)] = is_word_char(u) ? u : 0;
  }
  return t;
}();

// Cuts the command word of line[from, end) into text in upper case and
// returns its length: the characters up to the first that kWordCharacters
// refuses. Sixteen characters a step where the line holds them (a word
// ends in the first step that holds another character), the rest one by
// one; text has room for end - from characters.
std::size_t cut_word(std::string_view line, std::size_t from, std::size_t end, char* text) {
  std::size_t k = from;
#if defined(__SSE2__)
  // Signed compares: a character above 127 is below every bound and so in
  // no range, as in the table.
  const auto in_range = [](__m128i block, char low, char high) {
    return _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(static_cast<char>(low - 1))),
                         _mm_cmplt_epi8(block, _mm_set1_epi8(static_cast<char>(high + 1))));
  };
  while (k + 16 <= end) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + k));
    const __m128i upper =
        _mm_sub_epi8(block, _mm_and_si128(in_range(block, 'a', 'z'), _mm_set1_epi8(0x20)));
    const __m128i word =
        _mm_or_si128(_mm_or_si128(in_range(upper, 'A', 'Z'), in_range(block, '0', '9')),
                     _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('_')),
                                  _mm_cmpeq_epi8(block, _mm_set1_epi8('-'))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text + (k - from)), upper);
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(word)) & 0xFFFFU;
    if (others != 0) return k - from + static_cast<std::size_t>(__builtin_ctz(others));
    k += 16;
  }
#endif
  for (; k < end; ++k) {
    const char u = kWordCharacters[static_cast<unsigned char>(line[k])];
    if (u == 0) break;
    text[k - from] = u;
  }
  return k - from;
}

// Character k (1-based) of a text; a blank beyond its end.
char at(std::string_view s, i64 k) {
  return k >= 1 && k <= static_cast<i64>(s.size()) ? s[static_cast<std::size_t>(k - 1)] : ' ';
}

struct Match {
  i64 code = 0;
  bool exact = false;
};

// The walk of the table for the upper-case command word (not empty) that
// starts at position p.
Match match_in_table(std::string_view word, i64 p, const std::string* table, i64 count,
                     i64& last) {
  const i64 len = static_cast<i64>(word.size());
  i64 depth = 0;      // deepest separator of the word met by a matching entry
  i64 candidate = 0;  // that entry; -1 when two entries reached it
  i64 first_abbrev = 0;
  // An entry whose name was cut to the table's width: a longer word whose
  // first characters are that name matches it, unless another entry
  // matches the word as it did before.
  i64 cut_entry = 0;
  for (i64 j = 1; j <= count; ++j) {
    const std::string_view entry = table[j - 1];
    const i64 width = static_cast<i64>(entry.size());
    if (cut_entry == 0 && width > 0 && len > width && entry.back() != ' ' &&
        word.substr(0, entry.size()) == entry) {
      cut_entry = j;
    }
    // An entry whose first character differs from a word's first letter
    // or digit cannot match it (the walk below would stop at once).
    if (!is_separator(word[0]) && (width == 0 || entry[0] != word[0])) continue;
    i64 q = 1;
    bool full = true;
    bool ok = true;
    for (i64 i = 1; i <= len && ok; ++i) {
      const char ch = word[static_cast<std::size_t>(i - 1)];
      if (is_separator(ch)) {
        if (i > depth) {
          depth = i;
          candidate = j;
        } else if (i == depth) {
          candidate = -1;
        }
        if (q <= width && is_separator(at(entry, q))) {
          ++q;
        } else {
          i64 k = q;
          while (k <= width && !is_separator(at(entry, k))) ++k;
          if (k > width) {
            ok = false;
          } else {
            q = k + 1;
            full = false;
          }
        }
      } else if (q <= width && at(entry, q) == ch) {
        ++q;
      } else {
        ok = false;
      }
    }
    if (!ok) continue;
    if (full && (q > width || at(entry, q) == ' ')) {
      last = p + len;
      return {j, true};
    }
    if (first_abbrev != 0) return {-first_abbrev, false};
    first_abbrev = j;
  }
  if (first_abbrev != 0) {
    last = p + len;
    return {first_abbrev, false};
  }
  if (cut_entry != 0) {
    last = p + len;
    return {cut_entry, true};
  }
  if (candidate > 0) {
    last = depth;
    return {-(count + candidate), false};
  }
  last = p;
  return {};
}

// The matches of the words met in a fixed table, by table and word: the
// walk depends on nothing else. What it made of `last`: its distance from
// the word's start, the separator's place in the word, or nothing (an
// ambiguous word leaves it as it was).
enum class LastSet { from_start, at_separator, untouched };
struct Remembered {
  Match match;
  LastSet kind = LastSet::from_start;
  i64 last = 0;
};
struct TableKey {
  const std::string* table;
  i64 count;
  bool operator==(const TableKey&) const = default;
};
struct TableKeyHash {
  std::size_t operator()(const TableKey& k) const {
    return std::hash<const void*>()(k.table) ^ static_cast<std::size_t>(k.count);
  }
};
struct WordHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view w) const { return std::hash<std::string_view>()(w); }
};
using WordMatches = std::unordered_map<std::string, Remembered, WordHash, std::equal_to<>>;
// Bounds what typed words may add to a table's memory.
constexpr std::size_t kRememberedWords = 4096;

// The words met last in a table with their matches, the oldest replaced
// first: the lines the engine hands in name a few commands in turn, and a
// word found here is not looked up in the table's memory.
class RecentWords {
 public:
  const Remembered* find(std::string_view word) const {
    for (std::size_t k = 0; k < kKept; ++k) {
      if (words_[k] == word) return &matches_[k];
    }
    return nullptr;
  }
  void keep(std::string_view word, const Remembered& r) {
    words_[oldest_].assign(word);
    matches_[oldest_] = r;
    oldest_ = (oldest_ + 1) % kKept;
  }

 private:
  static constexpr std::size_t kKept = 8;
  // Empty until kept: a word looked up is never empty.
  std::array<std::string, kKept> words_;
  std::array<Remembered, kKept> matches_;
  std::size_t oldest_ = 0;
};

struct TableMemory {
  WordMatches words;
  RecentWords recent;
};

TableMemory& table_memory(const std::string* table, i64 count) {
  static std::unordered_map<TableKey, TableMemory, TableKeyHash> memory;
  // The table of the last look-up is kept at hand: the lines the engine
  // hands in are matched against the same table one after the other (the
  // map's elements stay where they are when it grows).
  static TableKey last_key{nullptr, 0};
  static TableMemory* last = nullptr;
  const TableKey key{table, count};
  if (last == nullptr || !(key == last_key)) {
    last = &memory[key];
    last_key = key;
  }
  return *last;
}

// Steps shared by all entry points, from a non-blank start position p:
// cut the command word and walk the table, or take what the walk gave
// for the same word before when the table is fixed.
Match match_word(std::string_view line, i64 p, const std::string* table, i64 count, i64& last,
                 bool fixed_table) {
  // The word in upper case, cut in a buffer of the matcher's own: lines
  // handed in by the engine are matched by the thousand.
  char text[kScratch];
  const std::size_t from = p >= 1 ? static_cast<std::size_t>(p - 1) : line.size();
  const std::size_t end = std::min(line.size(), from + kScratch);
  const std::string_view word(text, cut_word(line, from, end, text));
  if (word.empty()) {
    last = p;
    return {};
  }
  if (!fixed_table) return match_in_table(word, p, table, count, last);
  TableMemory& memory = table_memory(table, count);
  const Remembered* found = memory.recent.find(word);
  if (found == nullptr) {
    WordMatches& known = memory.words;
    if (const auto it = known.find(word); it != known.end()) {
      found = &it->second;
      memory.recent.keep(word, *found);
    }
  }
  if (found != nullptr) {
    if (found->kind == LastSet::from_start) last = p + found->last;
    if (found->kind == LastSet::at_separator) last = found->last;
    return found->match;
  }
  const Match m = match_in_table(word, p, table, count, last);
  WordMatches& known = memory.words;
  if (known.size() >= kRememberedWords) known.clear();
  Remembered r{m, LastSet::from_start, last - p};
  if (m.code < -count) r = {m, LastSet::at_separator, last};
  if (m.code < 0 && m.code >= -count) r = {m, LastSet::untouched, 0};
  known.emplace(std::string(word), r);
  memory.recent.keep(word, r);
  return m;
}

// Matching for ncomp2 and ncomp3, from position p.
i64 match_from(std::string_view line, i64 p, const std::string* table, i64 count, i64& last,
               bool fixed_table = false) {
  if (eolch(line, p)) {
    last = p;
    return 0;
  }
  return match_word(line, p, table, count, last, fixed_table).code;
}

// same_text(entry, "EXIT"), without trimming every matched entry.
bool is_exit(std::string_view entry) {
  return entry.starts_with("EXIT") && trim_blanks(entry).size() == 4;
}

void record_history(std::string_view line, i64 start) {
  if (start < 1) start = 1;
  const std::string_view part =
      start <= static_cast<i64>(line.size()) ? line.substr(static_cast<std::size_t>(start - 1))
                                             : std::string_view();
  if (no_visible_text(part)) return;
  ngh1.newest_slot += 1;
  if (ngh1.newest_slot > 20) {
    ngh1.newest_slot = 1;
    ngh1.earlier_entries += 20;
  }
  set_to_width(ngh2.entry(ngh1.newest_slot), part, 80);
}

}  // namespace

i64 ncomp(std::string& line, const std::string* table, i64 count, i64& last, bool fixed_table) {
  Match m;
  i64 history_start = 0;
  bool store = true;
  for (int recalls = 0;; ++recalls) {
    i64 p = 1;
    if (eolch(line, p)) {
      last = p;
      return 0;  // an empty line: nothing to record
    }
    const char first = at(line, p);
    if (first == '@') {
      const char next = at(line, p + 1);
      if (next != '@' && next != '#' && shell_escape_allowed) {
        std::string command(trim_controls(std::string_view(line).substr(static_cast<std::size_t>(p))));
        if (command.size() > kScratch) command.resize(kScratch);
        comnd(command);
      }
      last = 0;
      history_start = p;
      break;
    }
    if (first == '?') {
      i64 help = 0;
      for (i64 j = 1; j <= count && help == 0; ++j) {
        if (fixed_width(table[j - 1], 5) == "HELP ") help = j;
      }
      if (help > 0) {
        // A lone "?" lets the HELP command take its default and list all.
        if (at(line, p + 2) == ' ' && p + 3 <= static_cast<i64>(line.size())) {
          line[static_cast<std::size_t>(p + 1)] = ',';
          line[static_cast<std::size_t>(p + 2)] = ',';
        }
        m = {help, false};
        last = p + 1;
        history_start = p;
        break;
      }
    }
    if (first == '!') {
      i64 pos = p;
      nghist(line, pos);
      if (pos == 0 && recalls < kMaxRecalls) continue;
      last = 0;
      return 0;  // history commands are not recorded
    }
    ngh1.command_start = p;
    history_start = p;
    m = match_word(line, p, table, count, last, fixed_table);
    break;
  }

  if (m.code > 0) {
    const std::string& entry = table[m.code - 1];
    if (!m.exact && is_exit(entry)) {
      output_line(" NO ABBREVIATION IS ALLOWED FOR THE EXIT COMMAND");
      store = false;
      m.code = 0;
    } else {
      set_to_width(doc2.text, entry, 40);
      if (nglog.unit > 0 && !m.exact) {
        unit_write_line(output_unit(),
                        std::string(trim_blanks("   ... the command in full is " + doc2.text)));
      }
      capson(doc2.text);
    }
  }
  if (store) record_history(line, history_start);
  return m.code;
}

i64 ncomp2(std::string_view text, const std::string* table, i64 count, i64& last,
          bool fixed_table) {
  return match_from(text, 1, table, count, last, fixed_table);
}

i64 ncomp3(std::string_view line, const std::string* table, i64 count, i64& last) {
  return match_from(line, last + 1, table, count, last);
}

i64 nggoto(std::string& line, i64& pos, i64 count, const std::string* names, i64& module) {
  module = 0;
  for (int attempt = 1; attempt <= 2; ++attempt) {
    std::string answer(40, ' ');
    gparc("MODULE NAME: ", line, pos, 1, answer, " ", tophlp);
    if (error_pending()) {
      module = 0;
      return module;
    }
    if (lens(answer) == 0) {
      module = 0;
    } else {
      i64 last = 0;
      module = ncomp2(answer, names, count, last);
    }
    if (module > 0 || attempt == 2) return module;
    output_line(" NO SUCH MODULE, USE ANY OF THESE:");
    for (i64 j = 1; j <= count; ++j) {
      const std::string& name = names[j - 1];
      if (at(name, 1) == ' ') continue;
      output_line(concat({" ", trim_blanks(name)}));
    }
  }
  return module;
}

bool labbr(std::string_view word, std::string_view name, bool& exact) {
  exact = false;
  const i64 n = lens(word);
  const i64 c = lens(name);
  if (n > c) return false;
  if (n == c && word.substr(0, static_cast<std::size_t>(n)) == name.substr(0, static_cast<std::size_t>(c))) {
    exact = true;
    return true;
  }
  i64 k = 1;
  for (i64 i = 1; i <= n; ++i) {
    const char ch = at(word, i);
    if (is_separator(ch)) {
      if (k <= c && is_separator(at(name, k))) {
        ++k;
      } else {
        i64 s = k + 1;
        while (s <= c && !is_separator(at(name, s))) ++s;
        if (s > c) return false;
        k = s + 1;
      }
    } else if (k <= c && at(name, k) == ch) {
      ++k;
    } else {
      return false;
    }
  }
  return true;
}

void biglet(char& upper_case, char c) {
  upper_case = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

void ssort(const std::string* texts, i64 count, i64* order) {
  if (count <= 0) return;
  auto key = [texts](i64 k) { return fixed_width(texts[k - 1], 40); };
  auto ord = [order](i64 k) -> i64& { return order[k - 1]; };
  ord(1) = 1;
  for (i64 i = 2; i <= count; ++i) {
    const std::string ti = key(i);
    if (ti >= key(ord(i - 1))) {
      ord(i) = i;
      continue;
    }
    // First place among 1..i-1 whose text is strictly greater.
    i64 lo = 1;
    i64 hi = i - 1;
    while (lo < hi) {
      const i64 mid = (lo + hi) / 2;
      if (key(ord(mid)) > ti) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    for (i64 k = i; k > lo; --k) ord(k) = ord(k - 1);
    ord(lo) = i;
  }
}

bool set_shell_escape_allowed(bool allowed) {
  const bool before = shell_escape_allowed;
  shell_escape_allowed = allowed;
  return before;
}

}  // namespace vn
