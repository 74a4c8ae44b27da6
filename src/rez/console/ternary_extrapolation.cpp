// TERNARY_EXTRAPOLAT of AMEND_PHASE_DESCRIPTION: which ternaries of a phase
// are extrapolated after Toop-Kohler or Kohler instead of Muggianu, kept as
// list entries on the extension records of the ternary's binaries.
#include <array>
#include <string>
#include <vector>

#include "rez/console/constituent_questions.hpp"
#include "rez/console/excess_extensions.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/interaction_parameters.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::string_view kRoutine = "GZTXM";
// Wrong answers allowed before the command gives up.
constexpr i64 kMaxWrong = 3;

void say(std::string_view text) { output_line(concat({" ", text})); }

enum class Answer { found, wrong, leave };

// Asks for a constituent of sublattice s until one is given; a question
// error is left set and reported as Answer::leave with `failed` true.
struct Asker {
  std::string& line;
  i64& pos;
  i64 lokph;
  i64 mode;
  Ws w;
  i64 wrong = 0;

  // 0 with the error state set (the question failed) or a wrong-answer
  // limit reached; -1 when a handed-in line named an unknown species (the
  // command ends quietly).
  i64 ask(std::string_view prompt, i64 s, bool& question_failed) {
    question_failed = false;
    for (;;) {
      std::string name;
      if (!ask_constituent_name(prompt, line, pos, name)) {
        question_failed = true;
        return 0;
      }
      const i64 sp = species_record_named(name, w);
      if (sp == 0 && mode == 2) return -1;
      const i64 c = sp > 0 ? constituent_in(lokph, s, sp, w) : 0;
      if (c > 0) return c;
      say(sp == 0 ? "No such species, please try again" : "No such constituent, please try again");
      if (++wrong > kMaxWrong) {
        st2err(1905, kRoutine, "Too many wrong constituents");
        return 0;
      }
    }
  }
};

struct Target {
  i64 interaction = 0;
  i64 list = 0;  // 1, 2 or 3
  i64 third = 0; // constituent record of the third constituent
};

i64 list_count(i64 ext, Ws w) {
  return w[ext + extw::list_size(1)] + w[ext + extw::list_size(2)] + w[ext + extw::list_size(3)];
}

bool holds_lists(i64 ext, Ws w) { return w[ext + extw::kCode] % 10 != 0; }

bool listed(i64 ext, i64 k, Ws w) {
  if (!holds_lists(ext, w)) return false;
  const i64 n = list_count(ext, w);
  for (i64 e = 0; e < n; ++e) {
    if (w[ext + extw::kFirstEntry + e] == k) return true;
  }
  return false;
}

// A copy of extension record ext with the entries given per list.
void replace_record(i64 ir, i64 ext, const std::array<std::vector<i64>, 3>& lists, i64 code,
                    Ws w) {
  const i64 entries = static_cast<i64>(lists[0].size() + lists[1].size() + lists[2].size());
  i64 rec = 0;
  wtake(rec, extension_words(entries), w);
  if (error_pending()) return;
  for (i64 k = 0; k < extension_words(entries); ++k) w[rec + k] = 0;
  w[rec] = ext > 0 ? w[ext] : w[ir + irw::kProperties];
  w[rec + extw::kCode] = code;
  i64 at = rec + extw::kFirstEntry;
  for (std::size_t l = 0; l < 3; ++l) {
    w[rec + extw::list_size(static_cast<i64>(l) + 1)] = static_cast<i64>(lists[l].size());
    for (const i64 k : lists[l]) w[at++] = k;
  }
  w[ir + irw::kProperties] = rec;
  if (ext > 0) wrels(ext, extension_words(list_count(ext, w)), w);
}

std::array<std::vector<i64>, 3> lists_of(i64 ext, Ws w) {
  std::array<std::vector<i64>, 3> lists;
  if (ext == 0 || !holds_lists(ext, w)) return lists;
  i64 at = ext + extw::kFirstEntry;
  for (std::size_t l = 0; l < 3; ++l) {
    for (i64 e = 0; e < w[ext + extw::list_size(static_cast<i64>(l) + 1)]; ++e)
      lists[l].push_back(w[at++]);
  }
  return lists;
}

void add_entry(const Target& t, Ws w) {
  const i64 ext = extension_of(t.interaction, w);
  auto lists = lists_of(ext, w);
  lists[static_cast<std::size_t>(t.list - 1)].push_back(t.third);
  // A record that held no lists gains them: its code's last digit becomes 1.
  i64 code = -1;
  if (ext > 0) code = holds_lists(ext, w) ? w[ext + extw::kCode] : w[ext + extw::kCode] - 1;
  replace_record(t.interaction, ext, lists, code, w);
}

void remove_entry(const Target& t, Ws w) {
  const i64 ext = extension_of(t.interaction, w);
  if (ext == 0 || !listed(ext, t.third, w)) return;
  auto lists = lists_of(ext, w);
  for (auto& list : lists) std::erase(list, t.third);
  if (!lists[0].empty() || !lists[1].empty() || !lists[2].empty()) {
    replace_record(t.interaction, ext, lists, w[ext + extw::kCode], w);
    return;
  }
  const i64 code = w[ext + extw::kCode];
  if (code == -1) {
    // Nothing left: the interaction links to its parameters again.
    w[t.interaction + irw::kProperties] = w[ext];
    wrels(ext, extension_words(list_count(ext, w)), w);
    return;
  }
  replace_record(t.interaction, ext, lists, code + 1, w);
}

// The end member with constituent record i on sublattice s and chosen[t]
// elsewhere. An ionic liquid's end member with a neutral on the first
// sublattice is compared on the second only, where the ternary lies.
i64 end_member(i64 lokph, i64 s, i64 i, const std::vector<i64>& chosen, Ws w) {
  const i64 n = phase_sublattices(lokph, w);
  const bool ionic = testb(phase_bit::kIonicLiquid, w.at(lokph + phw::kBits));
  for (const i64 em : chain(w, w[lokph + phw::kEndMembers])) {
    bool same = true;
    const i64 first = w[em + emw::kFirstConstituent];
    const bool neutral_first =
        ionic && s == 2 && first > 0 &&
        !testb(species_bit::kCharged, w.at(w[first + conw::kSpecies] + speciesw::kStatus));
    for (i64 t = 1; t <= n && same; ++t) {
      if (neutral_first && t != s) continue;
      const i64 want = t == s ? i : chosen[static_cast<std::size_t>(t)];
      same = w[em + emw::kFirstConstituent - 1 + t] == want;
    }
    if (same) return em;
  }
  return 0;
}

}  // namespace

i64 extension_of(i64 ir, Ws w) {
  const i64 link = w[ir + irw::kProperties];
  return link > 0 && w[link + extw::kCode] <= -1 ? link : 0;
}

void gztxm(std::string& line, i64& pos, i64 lokph, i64 method, i64 mode, Ws w) {
  const i64 n = phase_sublattices(lokph, w);
  std::vector<i64> chosen(static_cast<std::size_t>(n + 1), 0);
  std::array<i64, 2> inter = {0, 0};
  i64 carrier = 0;
  Asker asker{line, pos, lokph, mode, w};
  bool failed = false;
  for (i64 s = 1; s <= n; ++s) {
    const std::string prompt = "Constituent in sublattice " + std::to_string(s % 10) + ":";
    const i64 c = asker.ask(prompt, s, failed);
    if (failed) {
      reserr();
      st2err(1902, kRoutine, "No constituents given");
      return;
    }
    if (c <= 0) return;
    chosen[static_cast<std::size_t>(s)] = c;
    if (take_colon(line, pos)) continue;
    if (inter[0] != 0) continue;
    asker.wrong = 0;
    const i64 first = asker.ask("First interaction constituent:", s, failed);
    if (failed) {
      // No interaction here: they may follow on a later sublattice.
      reserr();
      continue;
    }
    if (first <= 0) return;
    if (first == c) {
      say("Same constituent twice");
      st2err(1905, kRoutine, "Too many wrong constituents");
      return;
    }
    asker.wrong = 0;
    const std::string_view second_prompt =
        method == kToopKohler ? "Toop constituent: " : "Second interaction constituent:";
    i64 second = 0;
    for (;;) {
      second = asker.ask(second_prompt, s, failed);
      if (!failed) break;
      reserr();
      say("You must give TWO interaction constituents");
      if (++asker.wrong > kMaxWrong) {
        st2err(1905, kRoutine, "Too many wrong constituents");
        return;
      }
    }
    if (second <= 0) return;
    if (second == c || second == first) {
      say("Same constituent twice");
      st2err(1905, kRoutine, "Too many wrong constituents");
      return;
    }
    inter = {first, second};
    carrier = s;
  }
  if (carrier == 0) {
    st2err(1901, "GSXM", "You have not given a ternary system");
    return;
  }

  // The ternary in the order of the sublattice's constituent list.
  const std::array<i64, 3> given = {chosen[static_cast<std::size_t>(carrier)], inter[0], inter[1]};
  const i64 toop = method == kToopKohler ? inter[1] : 0;
  std::vector<i64> ternary;
  for (const i64 c : chain(w, sublattice_first(lokph, carrier, w))) {
    if (ternary.size() >= 3) break;
    if (c == given[0] || c == given[1] || c == given[2]) ternary.push_back(c);
  }
  if (ternary.size() < 3) {
    st2err(1903, kRoutine, "Internal error 1");
    return;
  }

  // Every binary i-j is carried by the end member of i, the earlier one.
  std::vector<Target> targets;
  for (std::size_t a = 0; a < 2; ++a) {
    const i64 i = ternary[a];
    const i64 em = end_member(lokph, carrier, i, chosen, w);
    if (em == 0) {
      st2err(1904, kRoutine, "Internal error 2");
      return;
    }
    for (const i64 ir : chain(w, w[em + emw::kInteractions])) {
      if (w[ir + irw::kSublattice] != carrier || w[ir + irw::kProperties] <= 0) continue;
      const i64 j = w[ir + irw::kConstituent];
      std::size_t b = a + 1;
      while (b < 3 && ternary[b] != j) ++b;
      if (b == 3) continue;
      const i64 k = ternary[3 - a - b];
      i64 list = 3;
      if (toop != 0 && k != toop) list = i == toop ? 2 : 1;
      targets.push_back({ir, list, k});
    }
  }
  if (method != kMuggianuRestored) {
    // Checked for all binaries before any record changes; an entry in any
    // list counts, as one binary cannot be extrapolated two ways.
    for (const Target& t : targets) {
      const i64 ext = extension_of(t.interaction, w);
      if (ext > 0 && listed(ext, t.third, w)) {
        st2err(1905, kRoutine, "Ternary extrapolation already entered");
        return;
      }
    }
  }
  for (const Target& t : targets) {
    if (method == kMuggianuRestored) {
      remove_entry(t, w);
    } else {
      add_entry(t, w);
    }
    if (error_pending()) return;
  }
}

}  // namespace vn
