/*
 * Turns typed answers into the records that hold P, T and Q as functions of time. dmscnd hands a
 * boundary condition to debndc; for a global variable it finds or creates the function record and
 * passes the address of its first-range word to the routine that fills in the ranges. A
 * temperature schedule goes another way: its pairs are collected in a local list, written as
 * expressions of TIME and stored as linked ranges. The functions share the workspace iw and a
 * pending error state, through which a caller learns that a step failed.
 */
#include "diffusion/console/global_conditions.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "diffusion/console/boundary_conditions.hpp"
#include "diffusion/console/time_function_checks.hpp"
#include "diffusion/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// These are one-based positions in the tables that ncomp2 searches in dmscnd, so reordering a
// table means changing them too. Q, at position 3, has no constant and falls to the last branch.
constexpr i64 kGlobal = 1;
constexpr i64 kPressure = 1;
constexpr i64 kTemperature = 2;
constexpr i64 kPairs = 4;
// The pairs a temperature schedule may hold.
constexpr i64 kMaxPairs = 100;
// A slope no larger than this in magnitude is written as a constant, without a TIME term.
constexpr double kTiny = 1.0e-36;

struct Pair {
  double time = 0.0;
  double temperature = 0.0;
};

// The global function record whose one-character name is `name`, 0 when
// none.
i64 find_function(std::string_view name, Ws iw) {
  // The stored name is one character long, so a longer `name` matches no record. The first match
  // in the chain wins.
  for (const i64 f : chain<DiffusionRecord>(iw, iw[dws::kFunctions])) {
    std::string stored(1, ' ');
    loadc(1, iw.at(f + funcrec::kName), stored);
    if (name == stored) return f;
  }
  return 0;
}

// Reads "TIME,TEMPERATURE :" answers up to an empty one; the last time
// is "*" (infinite time). False with the error state set when the list
// cannot make a schedule.
bool read_pairs(std::string& line, i64& pos, std::vector<Pair>& pairs) {
  bool infinite_last = false;
  for (;;) {
    std::string answer(80, ' ');
    gparcd("TIME,TEMPERATURE :", line, pos, 2, answer, "NONE", filhlp);
    if (error_pending()) return false;
    const std::string text(trim_blanks(answer));
    if (text.empty() || to_upper(text) == "NONE") break;
    // Tested before the answer is parsed: with 100 pairs held, another non-empty answer is
    // refused, while an empty one still ends the list.
    if (static_cast<i64>(pairs.size()) == kMaxPairs) {
      st2err(1234, "DMSCND", "TOO MANY PAIRS");
      return false;
    }
    Pair pair;
    i64 at = 1;
    // Positions are one-based. In "0,1000" getrel reads the time and is expected to stop at the
    // separator; in "*,900" position 2 is already the separator. The shared ++at below therefore
    // fits both forms.
    infinite_last = text[0] == '*';
    if (infinite_last) {
      pair.time = rangerec::kNoLimit;
      at = 2;
    } else {
      getrel(text, at, pair.time);
      if (error_pending()) return false;
    }
    if (pairs.empty() && pair.time != 0.0) {
      st2err(1234, "DMSCND", "First time must be 0");
      return false;
    }
    ++at;  // the separator
    getrel(text, at, pair.temperature);
    if (error_pending()) return false;
    pairs.push_back(pair);
    if (infinite_last) break;
  }
  if (pairs.size() < 2) {
    st2err(1234, "DMSCND", "Too few pairs....");
    return false;
  }
  if (!infinite_last) {
    st2err(1234, "DMSCND", "last time must be *");
    return false;
  }
  return true;
}

// The expression of TIME between two pairs: the constant of the second
// one when it is the last, else the straight line through both.
std::string range_text(const Pair& from, const Pair& to) {
  // `at` is the one-based next free column, hence at - 1 as offset and as length. Pairs (0, 1000)
  // and (10, 900) give slope -10 and the form -10*TIME+1000; (10, 900) and (20, 950) give
  // 5*(TIME-10)+900. Before a last pair its own temperature is the constant, so (10, 900) followed
  // by (*, 800) drops from 900 to 800 at time 10.
  std::string text(80, ' ');
  i64 at = 1;
  // The exact comparison works because read_pairs assigns this same constant for "*".
  if (to.time == rangerec::kNoLimit) {
    wrinum(text, at, 7, 0, to.temperature);
  } else {
    const double slope = (to.temperature - from.temperature) / (to.time - from.time);
    if (std::abs(slope) <= kTiny) {
      wrinum(text, at, 7, 1, from.temperature);
    } else {
      wrinum(text, at, 7, 0, slope);
      if (from.time == 0.0) {
        text.replace(static_cast<std::size_t>(at - 1), 5, "*TIME");
        at += 5;
      } else {
        text.replace(static_cast<std::size_t>(at - 1), 7, "*(TIME-");
        at += 7;
        wrinum(text, at, 7, 0, from.time);
        text[static_cast<std::size_t>(at - 1)] = ')';
        ++at;
      }
      wrinum(text, at, 7, 1, from.temperature);
    }
  }
  if (error_pending()) return {};
  std::string out(trim_blanks(text.substr(0, static_cast<std::size_t>(at - 1))));
  return out + ";";
}

// The pairs as ranges of kind 2 behind `link`.
void store_pairs(const std::vector<Pair>& pairs, i64 link, Ws iw) {
  std::array<std::string, 2> names = {"TIME", "X"};
  // n pairs make n - 1 ranges, since a range takes its end time from the following pair.
  for (std::size_t k = 0; k + 1 < pairs.size(); ++k) {
    const std::string text = range_text(pairs[k], pairs[k + 1]);
    if (error_pending()) return;
    std::array<i64, 2> addresses = {0, 0};
    i64 root = 0;
    i64 used = 0;
    i64 at = 1;
    putfun(text, at, 2, names, addresses, root, used, iw);
    if (error_pending()) return;
    i64 r = 0;
    dtake(r, rangerec::kWords, iw);
    if (error_pending()) {
      // No range record holds the parsed tree yet, so it has to be given back here.
      delfun(root, iw);
      return;
    }
    iw[r + rangerec::kKind] = 2;
    storr(r + rangerec::kLow, iw, pairs[k].time);
    storr(r + rangerec::kHigh, iw, pairs[k + 1].time);
    iw[r + rangerec::kTree] = root;
    // The record is linked only after its words are filled. `link` then moves to word 1 of this
    // record, which points to the next range, so the ranges keep the order of the pairs.
    iw[link] = r;
    link = r + 1;
  }
}

// A new global function record named `name` behind the last one.
i64 new_function(std::string_view name, Ws iw) {
  i64 f = 0;
  dtake(f, funcrec::kWords, iw);
  if (error_pending()) return 0;
  storc(1, iw.at(f + funcrec::kName), name);
  // `link` is the index of the word holding a pointer, not the pointer itself: first the header
  // word, then word 1 of each record. An empty chain needs no case of its own.
  i64 link = dws::kFunctions;
  while (iw[link] > 0) link = iw[link] + 1;
  iw[link] = f;
  return f;
}

// TIME_TEMPERATURE_PAIRS: the schedule replaces the ranges of the first
// "T" record, which is the one every reader of the temperature takes, or
// becomes a new "T" record. A refused list changes nothing.
void temperature_pairs(std::string& line, i64& pos, Ws iw) {
  std::vector<Pair> pairs;
  if (!read_pairs(line, pos, pairs)) return;
  i64 f = find_function("T", iw);
  if (f > 0) {
    ddlrrs(f + funcrec::kFirstRange, iw);
  } else {
    f = new_function("T", iw);
  }
  if (error_pending()) return;
  store_pairs(pairs, f + funcrec::kFirstRange, iw);
  if (error_pending()) return;
  dchktt(iw);
}

}  // namespace

void dmscnd(std::string& line, i64& pos, i64 cell, i64 cell_record, i64, Ws iw, Ws rova3, Ws rez,
            Ws) {
  std::string answer(24, ' ');
  gparcd("GLOBAL OR BOUNDARY CONDITION ", line, pos, 1, answer, "GLOBAL", filhlp);
  if (error_pending()) return;
  // Answers typed ahead on the same line are put in upper case for the later prompts. The length
  // does not change, so pos stays valid.
  if (pos >= 0 && static_cast<std::size_t>(pos) < line.size()) {
    std::string rest = to_upper(line.substr(static_cast<std::size_t>(pos)));
    line.replace(static_cast<std::size_t>(pos), rest.size(), rest);
  }
  static const std::array<std::string, 2> kinds = {fixed_width("GLOBAL", 8),
                                                   fixed_width("BOUNDARY", 8)};
  i64 last = 0;
  const i64 kind = ncomp2(to_upper(trim_blanks(answer)), kinds.data(), 2, last);
  if (kind != 1 && kind != 2) {
    st2err(1709, "DMSCND", "NON-VALID CONDITION");
    return;
  }
  if (kind != kGlobal) {
    debndc(line, pos, cell, cell_record, iw, rova3, rez);
    return;
  }
  std::string variable(24, ' ');
  gparcd("VARIABLE :", line, pos, 1, variable, "NONE", filhlp);
  if (error_pending()) return;
  variable = to_upper(trim_blanks(variable));
  static const std::array<std::string, 4> variables = {
      fixed_width("P", 22), fixed_width("T", 22), fixed_width("Q", 22),
      fixed_width("TIME_TEMPERATURE_PAIRS", 22)};
  const i64 which = ncomp2(variable, variables.data(), 4, last);
  if (which < 1) {
    st2err(1709, "DMSCND", "NON-VALID VARIABLE");
    return;
  }
  if (which == kPairs) {
    temperature_pairs(line, pos, iw);
    return;
  }
  const std::string name = which == kPressure ? "P" : which == kTemperature ? "T" : "Q";
  i64 f = find_function(trim_blanks(variable), iw);
  if (f > 0) {
    ddlrrs(f + funcrec::kFirstRange, iw);
  } else {
    f = new_function(name, iw);
  }
  if (error_pending()) return;
  if (which == kPressure) {
    dprmp3(name, line, pos, f + funcrec::kFirstRange, iw);
  } else if (which == kTemperature) {
    dprmp6(name, line, pos, f + funcrec::kFirstRange, iw);
    if (!error_pending()) dchktt(iw);
  } else {
    dprmp2(name, line, pos, f + funcrec::kFirstRange, iw);
  }
}

}  // namespace vn
