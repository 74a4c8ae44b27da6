/*
 * Turns typed names, scopes and wildcards into marks on a list of names. tdbcsc recognises a scope
 * prefix and moves the position past it; tdbmrk then walks the range read by tdbscp or takes items
 * one by one through ncompf, and in both cases a Marker changes the entries and reports them or
 * asks about them. The name, pointer and mark arrays belong to the caller and run in parallel,
 * entry i at index i - 1. tdbupl derives species marks from the element marks, so it has to run
 * again after those change; tdbrei resets the selection.
 */
#include "database/selection.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "database/database_tables.hpp"
#include "database/sublattice_constituents.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr std::size_t kItemWidth = 24;
constexpr std::size_t kColumn = 24;

i64 size_of(std::string_view s) { return static_cast<i64>(s.size()); }

bool separator(char c) { return c == '_' || c == '-'; }

// The character of a name at 0-based place k, blank beyond its end.
char name_at(std::string_view name, i64 k) {
  return k < size_of(name) ? name[static_cast<std::size_t>(k)] : ' ';
}

// The name ends at place k: its full width, or a blank or ":" there.
bool ends_at(std::string_view name, i64 k, i64 width) {
  const char c = name_at(name, k);
  return k >= width || c == ' ' || c == ':';
}

// Matches the word against one name: 0 no match, 1 match, 2 exact match.
int match_name(std::string_view word, std::string_view name, i64 width, bool by_parts) {
  // By parts, a separator in the word may jump over the rest of a name part: "F_A" against
  // "FCC_A1" matches F, skips "CC" to the "_", matches A and returns 1.
  const i64 w = size_of(word);
  if (!by_parts) {
    if (w > width) return 0;
    for (i64 k = 0; k < w; ++k) {
      if (name_at(name, k) != word[static_cast<std::size_t>(k)]) return 0;
    }
    return ends_at(name, w, width) ? 2 : 1;
  }
  i64 j = 0;
  bool skipped = false;
  for (i64 i = 0; i < w; ++i, ++j) {
    const char c = word[static_cast<std::size_t>(i)];
    if (j >= width) return 0;
    const char d = name_at(name, j);
    if (separator(c)) {
      // "_" and "-" stand for each other here, but the skip below stops only at "_".
      if (separator(d)) continue;
      // Skip the name forward to its next "_".
      while (j < width && name_at(name, j) != '_') {
        if (name_at(name, j) == ' ') return 0;
        ++j;
      }
      if (j >= width) return 0;
      skipped = true;
      continue;
    }
    if (c != d) return 0;
  }
  // A word that skipped part of the name is never exact, even when it reaches the end of the name.
  return (!skipped && ends_at(name, j, width)) ? 2 : 1;
}

// The next item after pos (cut at a blank or comma), upper case; ";" when
// the line has none.
std::string next_item(std::string_view line, i64& pos) {
  std::string item(kItemWidth, ' ');
  getext(line, pos, 1, item, ";");
  // A failed read looks like the end of the line to the caller, and no error is left pending.
  if (error_pending()) {
    reserr();
    return ";";
  }
  std::string out = to_upper(trim_blanks(item));
  return out.empty() ? std::string(";") : out;
}

// The blank sixth entry cannot match, because ncompf compares only words that hold no blanks.
const std::array<std::string, 6>& scope_keywords() {
  static const std::array<std::string, 6> table = {fixed_width("ALL", 8),   fixed_width("FROM", 8),
                                                   fixed_width("TO", 8),    fixed_width("FIRST", 8),
                                                   fixed_width("LAST", 8),  std::string(8, ' ')};
  return table;
}

// The values are the 1-based positions in scope_keywords, as ncompf returns them; both orders must
// stay the same.
enum ScopeKeyword : i64 { kAll = 1, kFrom, kTo, kFirst, kLast };

// A scope bound: a name, else a number; 0 when it is neither (or outside
// 1..n, where nothing may be touched).
i64 scope_bound(const std::string& item, const std::string* names, i64 n, i64 width) {
  // Names come before numbers. An ambiguous abbreviation gives a negative index and goes on to the
  // number test, where it ends as 0 unless it reads as a number in range.
  const i64 k = ncompf(item, names, n, width);
  if (k > 0) return k;
  i64 p = 1;
  i64 value = 0;
  getint(item, p, value);
  if (error_pending()) {
    reserr();
    return 0;
  }
  if (p <= size_of(item)) return 0;  // more than a number
  return (value >= 1 && value <= n) ? value : 0;
}

// The report of one run of tdbmrk.
class Report {
 public:
  Report(i64 unit, std::string_view status) : unit_(unit), status_(status) {}

  void changed(std::string_view name) {
    any_ = true;
    if (unit_ <= 0) return;
    // Two names wait in held_ as 24-character cells and the third completes the line, so seven
    // changes give two full lines and leave one name for finish.
    if (columns_ < 2) {
      std::string cell(name.substr(0, std::min(name.size(), kColumn)));
      cell.resize(kColumn, ' ');
      held_ += cell;
      ++columns_;
      return;
    }
    std::string line(1, ' ');
    line += held_;
    line += up_to_blank(name);
    unit_write_line(unit_, line);
    held_.clear();
    columns_ = 0;
  }

  void finish() {
    // The status word closes the report. After exactly three names held_ is empty but any_ is
    // still set, so the status is written on a line of its own.
    if (!any_ || unit_ <= 0) return;
    std::string line(1, ' ');
    line += trim_blanks(held_);
    line += ' ';
    line += status_;
    unit_write_line(unit_, line);
    held_.clear();
    columns_ = 0;
    any_ = false;
  }

  static std::string_view up_to_blank(std::string_view name) {
    const std::size_t b = name.find(' ');
    return b == std::string_view::npos ? name : name.substr(0, b + 1);
  }

 private:
  i64 unit_;
  std::string status_;
  std::string held_;
  int columns_ = 0;
  bool any_ = false;
};

enum class Dialogue { listing, question, keep };

// One run of the marking routine over a list.
class Marker {
 public:
  Marker(const std::string* names, i64* pointers, i64* marks, i64 n, std::string& line, i64& pos,
         std::string_view status, i64 action, Ws w)
      : names_(names),
        pointers_(pointers),
        marks_(marks),
        n_(n),
        line_(line),
        pos_(pos),
        status_(status),
        action_(action),
        w_(w),
        unit_(output_unit()),
        report_(unit_, status) {}

  void set_dialogue(Dialogue d) { dialogue_ = d; }
  Dialogue dialogue() const { return dialogue_; }
  void finish() {
    if (dialogue_ == Dialogue::listing) report_.finish();
  }

  // Applies the action to entry i; false when the run is to end.
  bool apply(i64 i, bool scope) {
    // The entry is changed first and compared with its old state afterwards; the old values are
    // kept so that an answer can undo the change.
    i64& mark = marks_[i - 1];
    i64& pointer = pointers_[i - 1];
    const i64 old_mark = mark;
    const i64 old_pointer = pointer;
    switch (action_) {
      case mark_action::kDefine: mark = 1; break;
      case mark_action::kRestore: mark = 0; break;
      case mark_action::kReject:
        // Only a selected or possible entry can be rejected. One with mark 0 stays 0 and is
        // neither reported nor asked about.
        if (mark == 1 || mark == 2) mark = -1;
        break;
      case mark_action::kRestorePhase: pointer = std::abs(pointer); break;
      case mark_action::kRejectPhase:
        // Within a scope a phase is rejected only if tdbphf accepts it, while a phase named singly
        // is rejected without that test. Taking the absolute value first keeps a second rejection
        // from turning the sign back.
        if (!scope || tdbphf(std::abs(pointer), marks_, w_)) {
          pointer = -std::abs(pointer);
        }
        break;
      default: break;
    }
    if (mark == old_mark && pointer == old_pointer) return true;
    const std::string_view name = names_[i - 1];
    if (dialogue_ == Dialogue::listing) {
      report_.changed(name);
      return true;
    }
    const Answer a = ask(name);
    const bool undo = a == Answer::undo || a == Answer::quit;
    if (undo) {
      mark = old_mark;
      pointer = old_pointer;
    }
    // "*" accepts this entry and all that follow: the run changes to listing, so later changes are
    // reported without a question.
    if (a == Answer::all) {
      dialogue_ = Dialogue::listing;
      report_.changed(name);
    }
    return a != Answer::quit;
  }

 private:
  enum class Answer { keep, undo, quit, all };

  Answer ask(std::string_view name) {
    // With no output unit nothing is asked and the default "Yes" is assumed. In keep mode with an
    // action below 1 that means the entry stays as it was; otherwise the change stands.
    if (unit_ <= 0) return dialogue_ == Dialogue::keep && action_ < 1 ? Answer::undo : Answer::keep;
    const bool add = action_ >= 1;
    std::string prompt(dialogue_ == Dialogue::question ? "To be" : (add ? "Add " : "Keep "));
    // The status words begin with a blank, so " REJECTED" gives "To be REJECTED: ".
    if (dialogue_ == Dialogue::question) {
      prompt += status_;
      prompt += ": ";
    }
    prompt += Report::up_to_blank(name);
    prompt += dialogue_ == Dialogue::question ? " No/Quit/* /Yes/: " : " No/Quit /Yes/: ";
    if (prompt.size() > 60) prompt.resize(60);
    std::string answer(kItemWidth, ' ');
    gparc(prompt, line_, pos_, 1, answer, "Yes", filhlp);
    // A failed question counts as the default answer.
    const char c = error_pending() ? 'Y' : answer[0];
    reserr();
    const bool yes = c == 'Y' || c == 'y';
    if (c == 'Q' || c == 'q') return Answer::quit;
    if (dialogue_ == Dialogue::question) {
      if (yes) return Answer::keep;
      if (c == '*') return Answer::all;
      return Answer::undo;
    }
    if (add) return yes ? Answer::keep : Answer::undo;
    // "Keep": yes keeps the entry as it was.
    return yes ? Answer::undo : Answer::keep;
  }

  const std::string* names_;
  i64* pointers_;
  i64* marks_;
  i64 n_;
  std::string& line_;
  i64& pos_;
  std::string status_;
  i64 action_;
  Ws w_;
  // Must stay declared before report_, since members are initialised in this order and report_ is
  // built from unit_.
  i64 unit_;
  Report report_;
  Dialogue dialogue_ = Dialogue::listing;
};

bool line_holds(std::string_view line, i64 pos, std::string_view what) {
  // Only the part of the line already read is searched, because tdbcsc has moved pos past the
  // prefix by then.
  const std::size_t upto = static_cast<std::size_t>(std::clamp<i64>(pos, 0, size_of(line)));
  return line.substr(0, upto).find(what) != std::string_view::npos;
}

}  // namespace

i64 ncompf(std::string_view text, const std::string* names, i64 n, i64 width) {
  if (n < 1) return 0;
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  std::string_view word = text.substr(start);
  // The word ends at the first blank or comma; if neither occurs both searches give npos and the
  // whole rest is taken.
  word = word.substr(0, std::min(word.find(' '), word.find(',')));
  if (word.empty()) return 0;
  const bool by_parts = word.find_first_of("_-") != std::string_view::npos;
  i64 first = 0;
  i64 found = 0;
  for (i64 i = 1; i <= n; ++i) {
    const int m = match_name(word, names[i - 1], width, by_parts);
    // An exact match ends the search even after several abbreviations have fitted: "AL" among
    // "AL2O3" and "AL" gives 2, while "A" gives -1.
    if (m == 2) return i;
    if (m == 1) {
      if (found == 0) first = i;
      ++found;
    }
  }
  if (found == 1) return first;
  if (found > 1) return -first;
  return 0;
}

void tdbcsc(std::string_view line, i64& pos, bool& flag) {
  flag = false;
  const i64 n = size_of(line);
  const i64 upto = std::clamp<i64>(pos, 0, n);
  const std::string_view before = line.substr(0, static_cast<std::size_t>(upto));
  const std::size_t star = before.find('*');
  const std::size_t slash = before.find('/');
  const i64 star_at = star == std::string_view::npos ? 0 : static_cast<i64>(star) + 1;
  const i64 slash_at = slash == std::string_view::npos ? 0 : static_cast<i64>(slash) + 1;
  i64 p = std::max(star_at, slash_at) > 1 ? std::max(star_at, slash_at) - 1 : pos;
  // The first character of the next item.
  i64 q = std::max<i64>(p, 0) + 1;
  while (q <= n && line[static_cast<std::size_t>(q - 1)] == ' ') ++q;
  if (q > n) return;
  const char c = line[static_cast<std::size_t>(q - 1)];
  if (c == '*') {
    flag = true;
    pos = q;
    return;
  }
  if (c != '/') return;
  const char next = q < n ? line[static_cast<std::size_t>(q)] : ' ';
  if (next == '-') return;  // the electron "/-"
  flag = true;
  // pos counts the characters consumed, so q takes the "/" alone and q + 1 also the "?" or "*"
  // after it. Where no prefix is found pos is left untouched.
  pos = (next == '?' || next == '*') ? q + 1 : q;
}

void tdbscp(std::string& line, i64& pos, const std::string* names, i64 n, i64& first, i64& last,
            bool flag, i64 width) {
  // These values stand for every early return, so a scope that ends before its second bound also
  // covers the whole list.
  first = 1;
  last = n;
  if (!flag) return;
  const auto& keywords = scope_keywords();
  i64 bound[2] = {1, n};
  for (int pass = 0; pass < 2; ++pass) {
    std::string item = next_item(line, pos);
    if (item == ";") return;
    // Keywords are tried before names and may be abbreviated. "FR" is taken as FROM, but "F" fits
    // both FROM and FIRST, gives -2 and is then looked up as a name.
    const i64 key = ncompf(item, keywords.data(), static_cast<i64>(keywords.size()), 8);
    if (key == kAll) return;
    if (key == kFirst) {
      bound[pass] = 1;
      continue;
    }
    if (key == kLast) {
      bound[pass] = n;
      continue;
    }
    // FROM and TO are only introductions: the bound is the item after them, and its place in the
    // text decides which bound it is.
    if (key == kFrom || key == kTo) {
      item = next_item(line, pos);
      if (item == ";") return;
    }
    bound[pass] = scope_bound(item, names, n, width);
    if (bound[pass] == 0) {
      st2err(1000, "TDBSCP", "NO SUCH SCOPE");
      return;
    }
  }
  // The bounds may come in either order: "FROM 5 TO 2" gives 2 to 5 when neither number is a name
  // in the list.
  first = std::min(bound[0], bound[1]);
  last = std::max(bound[0], bound[1]);
}

void tdbmrk(const std::string* names, i64* pointers, i64* marks, i64 n, std::string& line,
            i64& pos, std::string_view question, std::string_view status, bool& flag,
            i64 action, Ws w, i64 width) {
  Marker marker(names, pointers, marks, n, line, pos, status, action, w);
  if (flag) {
    if (line_holds(line, pos, "/?")) {
      marker.set_dialogue(Dialogue::question);
    } else if (line_holds(line, pos, "/*")) {
      marker.set_dialogue(Dialogue::keep);
    }
    i64 first = 1;
    i64 last = n;
    tdbscp(line, pos, names, n, first, last, flag, width);
    // With a bad scope no entry has been touched yet, and the error stays pending for the caller.
    if (error_pending()) return;
    for (i64 i = first; i <= last; ++i) {
      if (!marker.apply(i, true)) return;
    }
    marker.finish();
    return;
  }

  const i64 unit = output_unit();
  for (bool first_item = true;; first_item = false) {
    std::string item(kItemWidth, ' ');
    // Only the first item may prompt at the console. The others come from the line alone, so the
    // loop ends where the line does.
    if (first_item) {
      gparc(question.empty() ? std::string_view(" ") : question, line, pos, 1, item, ";", filhlp);
    } else {
      getext(line, pos, 1, item, ";");
    }
    if (error_pending()) {
      reserr();
      break;
    }
    item = to_upper(trim_blanks(item));
    if (item.empty() || item == ";") break;
    const std::size_t star = item.find('*');
    if (star == std::string::npos) {
      const i64 k = ncompf(item, names, n, width);
      // Unknown and ambiguous names both give k < 1; they are reported and skipped, and the
      // remaining items are still handled.
      if (k > 0) {
        marker.apply(k, false);
      } else if (unit > 0) {
        logtofileandfirelogevent(unit, " *** ERROR " + item + " INPUT IGNORED");
      }
      continue;
    }
    if (star == 0) {
      // A lone "*": every entry, as over a scope.
      flag = true;
      for (i64 i = 1; i <= n; ++i) marker.apply(i, true);
      break;
    }
    // Text after the star is ignored. The prefix is compared literally from the start of the name,
    // without the part-by-part rule.
    const std::string prefix = item.substr(0, star);
    std::vector<i64> hits;
    for (i64 i = 1; i <= n; ++i) {
      if (std::string_view(names[i - 1]).starts_with(prefix)) hits.push_back(i);
    }
    if (hits.empty()) continue;
    // An exact match of the prefix, or the only name beginning with it, is
    // done last.
    const i64 exact = ncompf(prefix, names, n, width);
    if (exact > 0) {
      const auto at = std::find(hits.begin(), hits.end(), exact);
      // Moves the exact entry to the end and keeps the order of the others: hits 2, 5, 7 with
      // exact 5 become 2, 7, 5.
      if (at != hits.end()) std::rotate(at, at + 1, hits.end());
    }
    for (i64 i : hits) marker.apply(i, false);
  }
  marker.finish();
}

bool tdbspf(i64 species_record, const i64* element_marks, Ws w) {
  const i64 list = w[species_record];
  // A species without an element list depends on no element and so passes the test.
  if (list <= 0) return true;
  const i64 m = w[list];
  for (i64 k = 1; k <= m; ++k) {
    const i64 e = w[list + k];
    // The range test must come first, as it keeps the mark array from being read outside its
    // bounds.
    if (e < 1 || e > kTdbMaxElements || element_marks[e - 1] <= 0) return false;
  }
  return true;
}

void tdbupl(i64 mode) {
  if (mode == 1) return;
  Ws w = tdbwrk.ws();
  for (i64 j = 1; j <= tdbiii.species; ++j) {
    i64& mark = tdbpk2.species(j);
    // Explicit choices are kept and only 2 and 0 are worked out anew. With FE and O selected a
    // species of both becomes 2; once O is rejected the next call sets it to 0.
    if (mark == 1 || mark == -1) continue;
    const i64 rec = tdbpk1.species(j);
    mark = (rec > 0 && tdbspf(rec, tdbpk2.element_marks.data(), w)) ? 2 : 0;
  }
}

void tdbrei() {
  clear_table_block(tdbpk2);
  Ws w = tdbwrk.ws();
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    i64& pointer = tdbpk1.phase(k);
    // The sign is removed before the pointer is used as an index below, since a rejected phase
    // holds a negative one.
    pointer = std::abs(pointer);
    if (pointer == 0) continue;
    const i64 sublattices = w[pointer + tdbphase::kSublattices];
    for (i64 s = 1; s <= sublattices; ++s) {
      i64& list = w[pointer + tdbphase::list_word(s)];
      // Entries under a positive list word are not looked at, so whatever rejects a constituent
      // must also make the list word negative for this reset to find it.
      if (list >= 0) continue;
      list = -list;
      for (i64 j = 1; j <= w[list]; ++j) w[list + j] = std::abs(w[list + j]);
    }
  }
}

}  // namespace vn
