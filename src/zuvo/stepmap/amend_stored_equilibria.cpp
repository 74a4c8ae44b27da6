#include "zuvo/stepmap/amend_stored_equilibria.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"

namespace vn {

namespace {

constexpr i64 kAnswerWidth = 80;
constexpr i64 kTextWidth = 2000;
// Right margins of the listing: block, region, phase and condition lines;
// the heading and the axis lines.
constexpr i64 kListMargin = 70;
constexpr i64 kAxisMargin = 79;
// Asking "Block : " again after a "Really ..." refused: a dialogue read
// from a file that keeps refusing ends here.
constexpr i64 kMaxBlockQuestions = 100;
constexpr char kBreak = '@';
constexpr std::string_view kBreakText = "@";

enum class Option { list, suspend, query, restore, extract };

void invalid_range() { st2err(1236, "QLSTAE", " INVALID RANGE"); }

i64 largest_integer() { return allbl2.largest_integer; }

// Writes a text built with a leading blank through the separator-breaking
// writer, whose own one-blank margin takes the place of that blank.
void write_broken(i64 unit, i64 right, std::string text) {
  std::string body = text.empty() ? std::string() : text.substr(1);
  bwrice(unit, 0, 3, right, kBreak, body);
}

std::string number_text(double value) {
  std::string text(24, ' ');
  i64 pos = 1;
  wrinum(text, pos, 6, 0, value);
  return std::string(trim_blanks(text));
}

// The stored point `k` of a region (1 the first), 0 when the links end
// before it.
i64 point_of_region(i64 r, i64 k, Ws store) {
  i64 p = rword(store, r, region::kFirstPoint);
  for (i64 n = 1; n < k && p > 0; ++n) {
    p = rword(store, p, stored::kNext);
    if (p > store[2]) return 0;
  }
  return p;
}

// What the listing and Extract need of the current equilibrium's axes.
struct AxisConditions {
  std::array<i64, axl::kMaxAxes + 1> record{};  // condition record of axis i, 0 unset
};

AxisConditions axis_conditions(Ws w) {
  AxisConditions a;
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return a;
  for (i64 i = 1; i <= axl::kMaxAxes; ++i) {
    const i64 la = axis_record(eq, i, w);
    a.record[static_cast<std::size_t>(i)] = la > 0 ? std::max<i64>(w[la + axw::kCondition], 0) : 0;
  }
  return a;
}

class Amender {
 public:
  Amender(std::string& line, i64& pos, Ws w, Ws store, Ws g)
      : line_(line), pos_(pos), w_(w), store_(store), g_(g) {}

  void run();

 private:
  bool ask_option();
  bool ask_block();
  bool ask_output_file();
  void heading();
  // Processes the block in the store workspace; false when the command ends.
  bool process_block(i64 number);
  // One region listed (List, Query suspend, Extract); false when the
  // command ends.
  bool list_region(i64 block, i64 r);
  bool extract(i64 r);
  void finish();

  std::string& line_;
  i64& pos_;
  Ws w_;
  Ws store_;
  Ws g_;
  Option option_ = Option::list;
  bool every_block_ = false;
  i64 block_ = 0;
  std::vector<i64> range_;
  i64 out_ = 0;
  bool list_file_ = false;
  bool store_file_ = false;
  bool extracted_ = false;
  bool block_changed_ = false;
  AxisConditions axes_;
};

bool Amender::ask_option() {
  std::string answer(kAnswerWidth, ' ');
  gparcd("Options:  L(ist) S(uspend) Q(uery suspend) R(estore) E(xtract)", line_, pos_, 1,
         answer, "L", filhlp);
  if (error_pending()) return false;
  capson(answer);
  const std::string_view word = trim_blanks(answer);
  constexpr std::string_view kLetters = "LSQRE";
  if (word.size() != 1 || kLetters.find(word[0]) == std::string_view::npos) {
    st2err(1234, "QLSTAE", " NO SUCH OPTION");
    return false;
  }
  constexpr std::array<Option, 5> kOptions = {Option::list, Option::suspend, Option::query,
                                              Option::restore, Option::extract};
  option_ = kOptions[kLetters.find(word[0])];
  return true;
}

bool Amender::ask_block() {
  const bool changes = option_ == Option::suspend || option_ == Option::restore;
  const bool shows_default = option_ == Option::list || option_ == Option::query;
  for (i64 asked = 0; asked < kMaxBlockQuestions; ++asked) {
    std::string answer(kAnswerWidth, ' ');
    if (shows_default) {
      gparcd("Block : ", line_, pos_, 1, answer, "*", filhlp);
    } else {
      gparc("Block : ", line_, pos_, 1, answer, kMissingText, filhlp);
    }
    if (error_pending()) return false;
    if (answer.find('*') != std::string::npos) {
      every_block_ = true;
      if (!changes) return true;
      std::string sure(kAnswerWidth, ' ');
      gparcd(option_ == Option::suspend ? " Really suspend all  " : " Really restore all  ", line_,
             pos_, 1, sure, "N", filhlp);
      if (error_pending()) return false;
      if (!yeschk(sure)) continue;
      range_ = {-1, largest_integer()};
      return true;
    }
    i64 at = 1;
    getint(answer, at, block_);
    if (error_pending() || block_ < 1) {
      if (error_pending()) reserr();
      st2err(1235, "QLSTAE", " NO SUCH BLOCK ");
      return false;
    }
    if (changes) {
      i64 help = 0;
      getrng(line_, pos_, range_, help);
      if (error_pending()) return false;
    }
    return true;
  }
  st2err(1235, "QLSTAE", " NO SUCH BLOCK ");
  return false;
}

bool Amender::ask_output_file() {
  out_ = output_unit();
  if (option_ != Option::list) return true;
  std::string answer(kFileNameWidth, ' ');
  gparcd("Output file: ", line_, pos_, 1, answer, "SCREEN", filhlp);
  if (error_pending()) return false;
  std::string upper = answer;
  capson(upper);
  if (trim_blanks(upper) == "SCREEN") return true;
  mlopen(sgteio.list(), trim_blanks(answer), "", 0, 0, 0);
  if (error_pending()) return false;
  out_ = sgteio.list();
  list_file_ = true;
  return true;
}

void Amender::heading() {
  if (option_ == Option::suspend || option_ == Option::restore) return;
  unit_write_line(out_, "");
  write_broken(out_, kAxisMargin, " AXIS VARIABLE(S) USED FOR MAPPING: ");
  unit_write_line(out_, "");
  qwaxis(out_, w_, g_);
  reserr();
  unit_write_line(out_, "");
  unit_write_line(out_, "");
}

bool Amender::process_block(i64 number) {
  const bool wanted = option_ == Option::list || every_block_ || number == block_;
  if (!wanted) return true;
  block_changed_ = false;
  const bool changes = option_ == Option::suspend || option_ == Option::restore;
  if (!changes) write_broken(out_, kListMargin, concat({" BLOCK #", std::to_string(number)}));
  for (const i64 r :
       chain_at_most<StoreRegionRecord>(store_, store_[storeh::kFirstRegion], store_[2] + 1)) {
    if (changes) {
      if (in_range_list(range_, rword(store_, r, region::kNumber))) {
        rword(store_, r, region::kSuspended) = option_ == Option::suspend ? 1 : 0;
        block_changed_ = true;
      }
      continue;
    }
    if (!list_region(number, r)) return false;
  }
  return true;
}

bool Amender::list_region(i64 block, i64 r) {
  const std::string head = concat({" BLOCK #", std::to_string(block), "   REGION #",
                                   std::to_string(rword(store_, r, region::kNumber))});
  if (rword(store_, r, region::kSuspended) == 1) {
    write_broken(out_, kListMargin, concat({head, "    *** SUSPENDED ***"}));
    return true;
  }
  const i64 points = rword(store_, r, region::kPointCount);
  const i64 first = rword(store_, r, region::kFirstPoint);
  unit_write_line(out_, "");
  if (points > 0 && first > 0) {
    write_broken(out_, kListMargin,
                 concat({head, ", ", std::to_string(points), " calculated steps"}));
    // The phases of the first point with a positive stored status.
    std::string phases = "  PHASES    :";
    bool any = false;
    for (const i64 e :
         chain<StoredPhaseRecord>(store_, rword(store_, first, stored::kFirstPhase))) {
      const i64 status = rword(store_, e, sphase::kStatus);
      if (status <= 0) continue;
      std::string name(40, ' ');
      i64 np = 1;
      qphasw(rword(store_, e, sphase::kPhase), rword(store_, e, sphase::kSet), name, np, w_, g_);
      reserr();
      phases += concat({any ? kBreakText : std::string_view(" "),
                        trim_blanks(name), status == 1 ? " +" : "** +"});
      any = true;
    }
    if (any) phases.resize(phases.size() - 2);
    write_broken(out_, kListMargin, phases);

    qsload(first, store_, w_, g_);
    if (error_pending()) {
      reserr();
      unit_write_line(output_unit(),
                      " Possibly new composition sets has beencreated after last during mapping.");
      output_line(" Try to READ and MAP again.");
      return false;
    }
    std::array<double, axl::kMaxAxes + 1> from{};
    for (i64 i = 1; i <= axl::kMaxAxes; ++i) {
      const i64 lc = axes_.record[static_cast<std::size_t>(i)];
      if (lc > 0) qcncal(from[static_cast<std::size_t>(i)], lc, w_, g_);
      reserr();
    }
    const i64 last = rword(store_, r, region::kLastPoint);
    if (last > 0 && last != first) {
      qsload(last, store_, w_, g_);
      if (error_pending()) return false;
    }
    for (i64 i = 1; i <= axl::kMaxAxes; ++i) {
      const i64 lc = axes_.record[static_cast<std::size_t>(i)];
      if (lc <= 0) continue;
      double to = 0.0;
      qcncal(to, lc, w_, g_);
      reserr();
      std::string text(kTextWidth, ' ');
      i64 p = 1;
      write_at(text, p, concat({"  Axis No  ", std::to_string(i), ": "}));
      qwcond(0, p, text, lc, w_, g_);
      reserr();
      p = std::max<i64>(p, 36);
      write_at(text, p, concat({" mapped from ", number_text(from[static_cast<std::size_t>(i)])}));
      p = std::max<i64>(p, 62);
      write_at(text, p, concat({" to ", number_text(to)}));
      write_broken(out_, kAxisMargin, text.substr(0, static_cast<std::size_t>(lens(text))));
    }
    // The active conditions other than those the axes vary.
    std::string conditions = "     CONDITIONS:";
    const i64 eq = w_[r3h::kCurrent];
    for (const i64 c : chain_at_most(w_, eq > 0 ? w_[eq + eqw::kConditions] : 0, w_[2])) {
      if (w_[c + cnw::kStatus] == 0) continue;
      bool on_axis = false;
      for (i64 i = 1; i <= axl::kMaxAxes; ++i) {
        const i64 lc = axes_.record[static_cast<std::size_t>(i)];
        if (lc > 0 && w_[lc + cnw::kCode] == w_[c + cnw::kCode]) on_axis = true;
      }
      if (on_axis) continue;
      std::string text(kAnswerWidth, ' ');
      i64 p = 1;
      qwcond(1, p, text, c, w_, g_);
      reserr();
      conditions += concat({kBreakText, " ", trim_blanks(text)});
    }
    write_broken(out_, kListMargin, conditions);
    unit_write_line(out_, "");
  }

  if (option_ == Option::query) {
    std::string answer(kAnswerWidth, ' ');
    gparcd("S(uspend) K(eep)", line_, pos_, 1, answer, "K", filhlp);
    if (error_pending()) return false;
    capson(answer);
    if (trim_blanks(answer).starts_with("S")) {
      rword(store_, r, region::kSuspended) = 1;
      block_changed_ = true;
    }
  } else if (option_ == Option::extract) {
    return extract(r);
  }
  return true;
}

bool Amender::extract(i64 r) {
  std::string answer(kAnswerWidth, ' ');
  gparcd("E(xtract) Q(uit) N(ext region)", line_, pos_, 1, answer, "N", filhlp);
  if (error_pending()) return false;
  capson(answer);
  const std::string_view word = trim_blanks(answer);
  if (word.starts_with("Q")) return false;
  if (!word.starts_with("E")) return true;
  const i64 points = rword(store_, r, region::kPointCount);
  for (;;) {
    i64 k = 0;
    gparid("Equilibrium number", line_, pos_, k, points, filhlp);
    if (error_pending()) return false;
    if (k < 1 || k > points) {
      logtofileandfirelogevent(output_unit(), " Number outside range ");
      continue;
    }
    const i64 p = point_of_region(r, k, store_);
    if (p <= 0) {
      logtofileandfirelogevent(output_unit(), " No such equilibrium");
      return false;
    }
    qsload(p, store_, w_, g_);
    if (error_pending()) return false;
    extracted_ = true;
    return false;
  }
}

void Amender::finish() {
  if (store_file_) unit_close(istfil.unit);
  if (list_file_) unit_close(sgteio.list());
  if (extracted_) return;
  // The command's own error stays the one reported.
  const Fel1Block e1 = fel1;
  const Fel2Block e2 = fel2;
  const Fel3Block e3 = fel3;
  reserr();
  qsloeq(w_, g_);
  if (e1.code != 0) {
    fel1 = e1;
    fel2 = e2;
    fel3 = e3;
  }
}

void Amender::run() {
  if (!ask_option() || !ask_block() || !ask_output_file()) {
    if (list_file_) unit_close(sgteio.list());
    return;
  }
  qssteq(w_, g_);
  if (error_pending()) return;
  heading();
  axes_ = axis_conditions(w_);

  if (istfil.in_use == 0) {
    process_block(1);
    finish();
    return;
  }
  const i64 unit = istfil.unit;
  fsopen(unit, trim_blanks(sstfil.current), istfil.file_type);
  store_file_ = true;
  if (error_pending()) {
    finish();
    return;
  }
  qsinit(store_[2], store_);
  i64 mode = 0;
  for (;;) {
    i64 entry = 0;
    i64 flag = 0;
    fsread(unit, 3, mode, entry, flag, store_[2], store_);
    if (error_pending() || mode < 0) break;
    if (!store_chains_fit(store_)) {
      st2err(1237, "QLSTAE", " DAMAGED BLOCK ON STORE FILE");
      break;
    }
    mode = 1;
    const bool going_on = process_block(entry);
    if (block_changed_ && !error_pending()) {
      i64 place = entry;
      fswrit(unit, 3, place, 0, store_);
    }
    if (!going_on || error_pending()) break;
  }
  finish();
}

}  // namespace

void getrng(std::string& line, i64& pos, std::vector<i64>& list, i64& help) {
  list.clear();
  help = 0;
  std::string answer(kAnswerWidth, ' ');
  gparc("Range :", line, pos, 5, answer, " ", filhlp);
  if (error_pending()) return;
  if (trim_blanks(answer).empty()) {
    st2err(1234, "GETRNG", " NO RANGE");
    return;
  }
  std::replace(answer.begin(), answer.end(), ':', '-');
  std::replace(answer.begin(), answer.end(), ',', ' ');
  i64 n = lens(answer);
  if (char_at(answer, n) == '?') {
    help = -1;
    answer[static_cast<std::size_t>(n - 1)] = ' ';
    n = lens(answer);
  }
  i64 p = 1;
  const auto skip_blanks = [&] {
    while (p <= n && char_at(answer, p) == ' ') ++p;
  };
  const auto read_number = [&](i64& v) {
    getint(answer, p, v, n);
    if (error_pending() || v <= 0) {
      reserr();
      invalid_range();
      return false;
    }
    return true;
  };
  skip_blanks();
  if (char_at(answer, p) == '*') {
    list = {-1, largest_integer()};
    return;
  }
  if (char_at(answer, p) == '<') {
    ++p;
    i64 v = 0;
    if (!read_number(v)) return;
    list = {-1, v - 1};
  }
  for (;;) {
    skip_blanks();
    if (p > n) return;
    const char c = char_at(answer, p);
    if (c == '-') {
      invalid_range();
      return;
    }
    if (c == '>') {
      ++p;
      i64 v = 0;
      if (!read_number(v)) return;
      list.push_back(-(v + 1));
      list.push_back(largest_integer());
      continue;
    }
    i64 v = 0;
    if (!read_number(v)) return;
    list.push_back(v);
    skip_blanks();
    if (char_at(answer, p) == '-') {
      list.back() = -v;
      ++p;
    }
  }
}

bool in_range_list(const std::vector<i64>& list, i64 number) {
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (list[k] == number) return true;
    if (list[k] < 0 && k + 1 < list.size() && -list[k] <= number && number <= list[k + 1]) {
      return true;
    }
  }
  return false;
}

void qlstae(std::string& line, i64& pos, Ws w, Ws store, Ws g) {
  Amender(line, pos, w, store, g).run();
}

}  // namespace vn
