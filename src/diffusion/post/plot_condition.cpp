/*
 * Runs the dialogues that fill the plot-condition record, whose address is read from the workspace
 * header. pstspc picks a kind by keyword and hands the rest of the line to the dialogue for that
 * kind; pstsiv sets the independent variable in the same record. The two settings are kept in
 * step: a time or distance condition clears an independent variable of the same sort, and an
 * interface or tie-line condition makes time the independent one. Questions repeat until they get
 * a usable answer, the user backs out, an error is pending or the ask limit is reached.
 */
#include "diffusion/post/plot_condition.hpp"

#include <array>
#include <vector>

#include "diffusion/console/time_step_listing.hpp"
#include "diffusion/post/region_names.hpp"
#include "diffusion/post/stored_time_steps.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kAnswerChars = 256;
// More asks of one question than a dialogue needs: the command ends.
constexpr int kMostAsks = 100;
constexpr i64 kTimeVariable = 13;
constexpr i64 kDistanceVariable = 12;

std::string answer_text() { return std::string(kAnswerChars, ' '); }

// Loop guard for the questions: asks 0 to 99 go through, and the next test raises error 1000. A
// loop that runs out therefore leaves an error pending, which callers can test for.
bool asked_too_often(int asks) {
  if (asks < kMostAsks) return false;
  st2err(1000, "PSTSPC", "NO VALID ANSWER");
  return true;
}

// A keyword among `names` (abbreviations allowed): its position from 1, or
// 0 when the question failed. A word that matches several or none is
// reported, the rest of the line dropped and the question asked again.
i64 keyword(std::string_view prompt, std::string_view def, std::span<const std::string> names,
            std::string& line, i64& pos) {
  for (int asks = 0; !asked_too_often(asks); ++asks) {
    std::string answer = answer_text();
    gparc(prompt, line, pos, 1, answer, def, nohelp);
    if (error_pending()) return 0;
    i64 last = 0;
    const std::string word = to_upper(trim_blanks(answer));
    const i64 k = ncomp2(word, names.data(), static_cast<i64>(names.size()), last);
    if (k > 0) return k;
    output_line(k < 0 ? " Ambiguous command use HELP" : " No such command, use HELP");
    // Moves the read position to the end of the line, so that the next ask does not take the words
    // after the bad keyword as its answer.
    pos = static_cast<i64>(line.size());
  }
  return 0;
}

// The names are blank-padded to 24 characters before they are handed to ncomp2 as an array of
// equal fields.
std::vector<std::string> table(std::initializer_list<std::string_view> names) {
  std::vector<std::string> t;
  for (std::string_view n : names) t.push_back(fixed_width(n, 24));
  return t;
}

// The record's address comes from the header on each call; the pcond offsets are added to it.
i64 record(Ws post) { return post[psth::kCurveLabels]; }

// The name, cut to `chars`, blank-padded over the record's whole region
// field, which the plot-condition text reads.
void store_region(Ws post, std::string_view name, i64 chars) {
  std::string text = to_upper(trim_blanks(name));
  if (static_cast<i64>(text.size()) > chars) text.resize(static_cast<std::size_t>(chars));
  storc(pcond::kRegionFieldChars, post.at(record(post) + pcond::kRegion), text);
}

// An axis that shows the variable of the condition is no longer in use.
void reset_axes(Ws post, i64 variable) {
  for (i64 header : {psth::kXAxis, psth::kYAxis}) {
    const i64 axis = post[header];
    if (axis > 0 && post[axis + paw::kValueKind] == variable) post[axis + paw::kInUse] = 0;
  }
}

// Reals of a text, one after another; false when a word is no real.
bool reals_of(std::string_view text, std::vector<double>& values) {
  const std::string t(text);
  // The position counts from 1, as the line positions do, hence the subtractions of 1 when it
  // indexes the string.
  i64 at = 1;
  for (;;) {
    const std::size_t next = t.find_first_not_of(' ', static_cast<std::size_t>(at - 1));
    if (next == std::string::npos) return true;
    double v = 0.0;
    getrel(t, at, v);
    if (error_pending()) {
      // A word that is no number is an ordinary outcome here, so the error is cleared and false
      // returned. Reals read before that word stay in `values`, and a caller that goes on must
      // clear them.
      reserr();
      return false;
    }
    values.push_back(v);
    // Steps over one comma after a value; blanks are skipped by the search at the top of the loop.
    if (at <= static_cast<i64>(t.size()) && t[static_cast<std::size_t>(at - 1)] == ',') ++at;
  }
}

// Stores kind and values; more than the record holds is refused whole.
bool store_values(Ws post, i64 kind, const std::vector<double>& values) {
  // The count is checked before the first write, so a list of 51 values leaves the stored kind,
  // count and values as they were.
  if (static_cast<i64>(values.size()) > pcond::kValueRoom) {
    st2err(1000, "PSTSPC", "TOO MANY CONDITION VALUES");
    return false;
  }
  const i64 b = record(post);
  post[b + pcond::kKind] = kind;
  post[b + pcond::kCount] = static_cast<i64>(values.size());
  for (std::size_t k = 0; k < values.size(); ++k)
    storr1(post[b + pcond::kFirstValue + static_cast<i64>(k)], values[k]);
  return true;
}

// A region name accepted by rprsnt in its table form, or "$" (false).
bool region_name(std::string_view prompt, std::string& line, i64& pos, HelpRoutine help,
                 std::string& name) {
  for (int asks = 0; !asked_too_often(asks); ++asks) {
    std::string answer = answer_text();
    gparc(prompt, line, pos, 1, answer, "$", help);
    if (error_pending()) return false;
    const std::string text(trim_blanks(answer));
    if (text == "$") return false;
    // Widened to the full answer length because rprsnt gets the text by reference and the accepted
    // name is read back from the same string.
    std::string expanded = fixed_width(to_upper(text), kAnswerChars);
    i64 index = 0;
    if (rprsnt(expanded, index)) {
      name = std::string(trim_blanks(expanded));
      return true;
    }
    help(prompt, answer);
  }
  return false;
}

// Accepts either a list of reals or a word for stored time steps, with LAST as the default. The
// answer is tried as reals first, and the stored times are fetched just when that fails.
void time_condition(std::string& line, i64& pos, Ws post, Ws diffusion) {
  reset_axes(post, kTimeVariable);
  for (int asks = 0; !asked_too_often(asks); ++asks) {
    std::string answer = answer_text();
    gparc("VALUE(S) ", line, pos, 5, answer, "LAST", nohelp);
    if (error_pending()) return;
    const std::string text = to_upper(trim_blanks(answer));
    if (text == "NONE") return;
    if (text.starts_with("#?")) {
      dlstts(diffusion);
      if (error_pending()) return;
      continue;
    }
    std::vector<double> values;
    if (!reals_of(text, values)) {
      // Drops the reals read before the word that failed; otherwise they would stand in front of
      // the times that pststs selects.
      values.clear();
      std::vector<double> times;
      stored_times(times);
      if (error_pending()) return;
      double first = 0.0;
      std::string more;
      pststs(text, more, first, times);
      if (error_pending()) return;
      // pststs gives the first time as a number and the others as text, so the text goes through
      // reals_of and is appended behind the first.
      values.push_back(first);
      if (!reals_of(more, values)) return;
    }
    if (!store_values(post, 1, values)) return;
    // Time cannot be fixed by the condition and also run along the curves, so an independent
    // variable of 1 goes back to 0.
    if (post[record(post) + pcond::kIndependent] == 1) post[record(post) + pcond::kIndependent] = 0;
    return;
  }
}

// Settles the kind first, 2 for global and 3 for local, and then asks for the values. Kind 3 is
// written once a region has been accepted; when the region question is left, the record keeps kind
// 2.
void distance_condition(std::string& line, i64& pos, Ws post) {
  reset_axes(post, kDistanceVariable);
  const i64 b = record(post);
  for (int asks = 0; !asked_too_often(asks); ++asks) {
    std::string answer = answer_text();
    gparc("DISTANCE ", line, pos, 1, answer, "GLOBAL", nohelp);
    if (error_pending()) return;
    const std::string text = to_upper(trim_blanks(answer));
    post[b + pcond::kKind] = 2;
    if (text.starts_with("LO")) {
      std::string name;
      if (!region_name("NAME OF REGION : ", line, pos, rghlp1, name)) return;
      store_region(post, name, pcond::kRegionChars);
      post[b + pcond::kKind] = 3;
      break;
    }
    if (text.starts_with("GL")) break;
  }
  // The loop above also ends when the asks run out, and the error it then leaves must stop the
  // dialogue before the value question.
  if (error_pending()) return;
  for (int asks = 0; !asked_too_often(asks); ++asks) {
    std::string answer = answer_text();
    gparc("VALUE(S) : ", line, pos, 5, answer, "-9999.0", nohelp);
    if (error_pending()) return;
    std::vector<double> values;
    if (!reals_of(trim_blanks(answer), values) || values.empty()) continue;
    // A lone -9999.0, which is the default answer, ends the dialogue with the new kind in place
    // and the count and values untouched.
    if (values.size() == 1 && values[0] == -9999.0) return;
    if (!store_values(post, post[b + pcond::kKind], values)) return;
    const i64 independent = post[b + pcond::kIndependent];
    if (independent == 2 || independent == 3) post[b + pcond::kIndependent] = 0;
    return;
  }
}

}  // namespace

// Gathers the region text and the side in local variables and writes the record at the end, so
// backing out at any question leaves the old condition whole. FIRST and LAST need no side
// question; a region name does, and stores -1 for its lower interface or 1 for its upper one.
void qintfc(std::string& line, i64& pos, Ws post) {
  const i64 b = record(post);
  for (int asks = 0; !asked_too_often(asks); ++asks) {
    std::string answer = answer_text();
    gparc("INTERFACE : ", line, pos, 1, answer, "$", rghlp2);
    if (error_pending()) return;
    const std::string text = to_upper(trim_blanks(answer));
    if (text == "$") return;
    std::string stored;
    i64 value = 0;
    // The answer may be cut short: F or FIR selects FIRST. Both words are tried before the region
    // names.
    if (std::string_view("FIRST").starts_with(text)) {
      stored = "FIRST";
      value = 0;
    } else if (std::string_view("LAST").starts_with(text)) {
      stored = "LAST";
      value = 1;
    } else {
      std::string expanded = fixed_width(text, kAnswerChars);
      i64 index = 0;
      if (!rprsnt(expanded, index)) {
        rghlp2("INTERFACE : ", answer);
        continue;
      }
      stored = std::string(trim_blanks(expanded));
      bool chosen = false;
      for (int sides = 0; !chosen && !asked_too_often(sides); ++sides) {
        std::string side = answer_text();
        gparc(concat({"UPPER OR LOWER INTERFACE OF REGION ", stored}), line, pos, 1, side,
              "LOWER", nohelp);
        if (error_pending()) return;
        const std::string s = to_upper(trim_blanks(side));
        if (s == "NONE") return;
        if (!s.empty() && std::string_view("LOWER").starts_with(s)) {
          value = -1;
          chosen = true;
        } else if (!s.empty() && std::string_view("UPPER").starts_with(s)) {
          value = 1;
          chosen = true;
        }
      }
      // Reached without a side when the asks ran out, with the error already set.
      if (!chosen) return;
    }
    store_region(post, stored, pcond::kRegionChars);
    post[b + pcond::kKind] = 4;
    post[b + pcond::kCount] = 1;
    // Stored as an integer, unlike the times and distances, which storr1 writes as reals; a reader
    // must look at the kind before it loads this word.
    post[b + pcond::kFirstValue] = value;
    post[b + pcond::kIndependent] = 1;
    return;
  }
}

void qintfd(std::string& line, i64& pos, Ws post) {
  std::string name;
  if (!region_name("AT UPPER INTERPHASE OF REGION : ", line, pos, rghlp1, name)) return;
  const i64 b = record(post);
  // Tie-line conditions keep up to 24 characters of the name, against 16 for the other kinds.
  store_region(post, name, pcond::kTieLineRegionChars);
  post[b + pcond::kKind] = 6;
  post[b + pcond::kCount] = 1;
  post[b + pcond::kFirstValue] = 1;
  post[b + pcond::kIndependent] = 1;
}

void pstspc(std::string& line, i64& pos, Ws post, Ws diffusion) {
  // Lets TIME=10 be read as the keyword TIME followed by the value 10. The first equals sign of
  // the line is the one replaced.
  if (const std::size_t eq = line.find('='); eq != std::string::npos) line[eq] = ' ';
  const i64 b = record(post);
  static const std::vector<std::string> kinds =
      table({"NONE", "TIME", "DISTANCE", "INTERFACE", "INTEGRAL", "TIE_LINE"});
  const i64 kind = post[b + pcond::kKind];
  // The default answer is the kind now stored, so an empty reply keeps to it; kinds 0 and 1 both
  // give TIME.
  const std::string_view def = kind == 2 || kind == 3 ? "DISTANCE"
                               : kind == 4            ? "INTERFACE"
                               : kind == 5            ? "INTEGRAL"
                               : kind > 5             ? "TIE_LINE"
                                                      : "TIME";
  // The cases are positions in `kinds` counted from 1. NONE gives 1 and a failed question 0, and
  // both change nothing.
  switch (keyword("CONDITION ", def, kinds, line, pos)) {
    case 2:
      time_condition(line, pos, post, diffusion);
      break;
    case 3:
      distance_condition(line, pos, post);
      break;
    case 4:
      reset_axes(post, kDistanceVariable);
      qintfc(line, pos, post);
      break;
    case 5:
      post[b + pcond::kKind] = 5;
      break;
    case 6:
      qintfd(line, pos, post);
      break;
    default:
      break;
  }
}

void pstsiv(std::string& line, i64& pos, Ws post) {
  const i64 b = record(post);
  // Cleared before the question, so NONE or a failed answer leaves no independent variable.
  post[b + pcond::kIndependent] = 0;
  static const std::vector<std::string> variables = table({"NONE", "TIME", "DISTANCE"});
  const i64 k = keyword("VARIABLE ", "TIME", variables, line, pos);
  if (k == 2) post[b + pcond::kIndependent] = 1;
  if (k != 3) return;
  // Global distance is set ahead of the question about the place, and stays when the answer is
  // GLOBAL or the question fails.
  post[b + pcond::kIndependent] = 2;
  static const std::vector<std::string> places = table({"GLOBAL", "LOCAL"});
  if (keyword("DISTANCE : ", "GLOBAL", places, line, pos) != 2) return;
  std::string name;
  if (!region_name("NAME OF REGION : ", line, pos, rghlp1, name)) {
    post[b + pcond::kIndependent] = 0;
    return;
  }
  // The region field is shared with the plot condition, so this name replaces one stored there by
  // a local-distance, interface or tie-line condition.
  store_region(post, name, pcond::kRegionChars);
  post[b + pcond::kIndependent] = 3;
}

}  // namespace vn
