// Creating and deleting composition sets. Both are one operation with a
// change of +1 or -1 sets, applied to the phase and then to its disordered
// part; the phase's shadow phases share its constituent records and only
// have their references redirected.

#include "rez/data/composition_sets.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "rez/data/index_tables.hpp"
#include "rez/data/parameters.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_set_names.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

using rez_detail::bit;
using rez_detail::name_at;

constexpr i64 kShadowBit = 25;
constexpr i64 kMessageEvent = 100;
constexpr i64 kNameEvent = 101;
// Room of the host texts: the creation line and the set's name.
constexpr std::size_t kLineEventLength = 100;
constexpr std::size_t kNameEventLength = 24;
// Constituent entries of an extrapolation record or a series marker with a
// list (words 5 on of a property record with a negative type).
constexpr i64 kMaxListedConstituents = 9;
// Levels of an interaction tree followed below an end member: one per
// interacting constituent of a parameter, with room to spare.
constexpr int kMaxTreeDepth = 64;
// Phases handled by one call: the phase, its disordered part and, should
// one exist, further parts; the bound stops a cyclic link.
constexpr int kMaxParts = 10;
// Steps along a chain of cross records before it is taken as broken.
constexpr int kMaxCrossRecords = 1000;

void send_to_host(i64 code, const std::string& text) {
  cfpmsg(&code, text.c_str(), static_cast<i64>(text.size()));
}

std::string phase_name(i64 rec, Ws w) {
  return std::string(trim_blanks(name_at(w, rec + phw::kName, 24)));
}

// The disordered part's phase record, or 0 when the phase has none.
i64 disordered_part(i64 rec, Ws w) {
  if (!bit(w, rec + phw::kBits, phase_bit::kOrdered)) return 0;
  i64 cross = w[rec + phw::kDisorderLink];
  for (int k = 0; cross > 0 && w[cross + crossw::kType] != crossw::kOrderDisorderType; ++k) {
    if (k >= kMaxCrossRecords) return 0;
    cross = w[cross + crossw::kNext];
  }
  if (cross <= 0) return 0;
  const i64 dp = w[cross + crossw::kDisordered];
  return dp > 0 && dp != rec ? dp : 0;
}

// Walks the shadow phases of the phase (record), the phases that follow it
// in index order named after it with "&" or "@" and marked by bit 25, and
// calls visit(record) for each. An inconsistent one (bit 25 but another
// name) is error 1129 and ends the walk with false.
template <class Visit>
bool for_each_shadow(i64 rec, Ws w, Visit&& visit) {
  const std::string own = phase_name(rec, w);
  for (i64 j = w[rec + phw::kIndex] + 1;; ++j) {
    const i64 shadow = rez_detail::table_record(w, rezh::kPhaseTable, j);
    if (shadow == 0) return true;
    const std::string name = phase_name(shadow, w);
    std::size_t cut = name.find('&');
    if (cut == std::string::npos) cut = name.find('@');
    if (cut == std::string::npos) return true;
    const bool marked = bit(w, shadow + phw::kBits, kShadowBit);
    if (name.compare(0, cut, own) != 0) {
      if (marked) {
        st2err(1129, "NEWCS", "INCONSISTENT INDICES BUG FOR SHADOW PHASES");
        return false;
      }
      return true;
    }
    if (!marked) return true;
    visit(shadow);
  }
}

// The references to the old constituent records of the phase being rebuilt
// are redirected to the new ones. The old records are chained through word
// 0 from old_head and hold their new record in word 1; a word that names
// none of them is left alone.
class Forwarder {
 public:
  Forwarder(i64 old_head, Ws w) : old_head_(old_head), w_(w), size_(w[2]) {}

  // Every reference of the end members of a phase (record) of n
  // sublattices and of the parameter records hanging below them.
  void phase(i64 rec, i64 n) {
    for (const i64 em : chain<LinkedThrough<emw::kNext>>(w_, w_[rec + phw::kEndMembers])) {
      for (i64 s = 1; s <= n; ++s) word(em + emw::kFirstConstituent - 1 + s);
      properties(w_[em + emw::kProperties]);
      tree(w_[em + emw::kInteractions]);
    }
  }

 private:
  void word(i64 k) {
    if (k < 1 || k > size_) return;
    const i64 ref = w_[k];
    if (ref <= 0) return;
    for (const i64 c : chain(w_, old_head_)) {
      if (c == ref) {
        w_[k] = w_[c + 1];
        return;
      }
    }
  }

  // Property records of a negative type (extrapolation records and series
  // markers) list constituent records from their word 5 on.
  void properties(i64 first) {
    for (const i64 p : chain<LinkedThrough<prw::kNext>>(w_, first)) {
      if (w_[p + prw::kType] >= 0) continue;
      const i64 listed = w_[p + 2] + w_[p + 3] + w_[p + 4];
      const i64 count = std::clamp<i64>(listed, 1, kMaxListedConstituents);
      for (i64 e = 1; e <= count; ++e) word(p + 4 + e);
    }
  }

  // Depth first through an interaction tree: word 0 the next record of the
  // level, word 1 the first record of the next level.
  void tree(i64 r) {
    i64 resume[kMaxTreeDepth];
    int depth = 0;
    for (;;) {
      if (r > 0) {
        word(r + irw::kConstituent);
        properties(w_[r + irw::kProperties]);
        if (w_[r + irw::kNextLevel] > 0 && depth < kMaxTreeDepth) {
          resume[depth++] = w_[r + irw::kNext];
          r = w_[r + irw::kNextLevel];
        } else {
          r = w_[r + irw::kNext];
        }
        continue;
      }
      if (depth == 0) return;
      r = resume[--depth];
    }
  }

  i64 old_head_;
  Ws w_;
  i64 size_;
};

i64 sublattice_count(i64 rec, Ws w) {
  const i64 sub = w[rec + phw::kSublattices];
  return sub > 0 ? w[sub] : 0;
}

void release_chain(i64 head, i64 words, Ws w) {
  for (i64 r = head; r > 0;) {
    // The link is read before the record is released.
    const i64 next = w[r];
    wrels(r, words, w);
    if (error_pending()) return;
    r = next;
  }
}

// Changes the number of composition sets of one phase (record) by change
// (+1 or -1). On creation set := the new set's number. False with the error
// set when the phase was left as it was (or, for a failed release of the
// old records, with the new records in place).
bool change_sets(i64 rec, i64 change, i64& set, Ws w) {
  const i64 n = w[rec + phw::kSets];
  if (change < 0 && n <= 1) {
    st2err(1127, "DELCS", "ILLEGAL TO DELETE LAST SET");
    return false;
  }
  if (change > 0 && n >= kMaxCompositionSets) {
    st2err(1128, "NEWCS", "MAXIMUM 9 COMPOSITION SETS");
    return false;
  }
  const std::string name = phase_name(rec, w);
  const i64 dp = disordered_part(rec, w);
  if (dp > 0 && w[dp + phw::kSets] != n) {
    send_to_host(kMessageEvent, "Different number of CS in diss/ordered part " + name + " " +
                                    fmt_i(n, 0) + " " + phase_name(dp, w) + " " +
                                    fmt_i(w[dp + phw::kSets], 0));
  }
  if (change > 0) send_to_host(kMessageEvent, "New CS: " + name + "#" + fmt_i(n + 1, 0));

  // The shadow phases are checked before anything changes, so that an
  // inconsistent one leaves the phase as it was.
  if (!for_each_shadow(rec, w, [](i64) {})) return false;

  const i64 m = n + change;
  const i64 sub = w[rec + phw::kSublattices];
  const i64 ns = sublattice_count(rec, w);

  // All new records are taken before any list is changed, chained through
  // word 0 in list order; a workspace that runs out leaves the phase as it
  // was.
  i64 new_head = 0;
  i64 new_tail = 0;
  for (i64 s = 1; s <= ns; ++s) {
    for ([[maybe_unused]] const i64 c : chain(w, w[sub + sublw::first_constituent(s)])) {
      i64 nc = 0;
      wtake(nc, 4 + m, w);
      if (error_pending() || nc <= 0) {
        const Fel1Block code = fel1;
        const Fel2Block text = fel2;
        const Fel3Block written = fel3;
        reserr();
        release_chain(new_head, 4 + m, w);
        fel1 = code;
        fel2 = text;
        fel3 = written;
        return false;
      }
      if (new_tail > 0) {
        w[new_tail] = nc;
      } else {
        new_head = nc;
      }
      new_tail = nc;
    }
  }

  // Each new record takes the old one's place in its list with the words of
  // the kept sets; the old record gets the new one in word 1 and the old
  // records of all sublattices form one chain through word 0.
  const i64 kept = 3 + std::min(n, m);
  i64 nc = new_head;
  i64 old_head = 0;
  i64 old_tail = 0;
  for (i64 s = 1; s <= ns; ++s) {
    i64 link = sub + sublw::first_constituent(s);
    const i64 first_old = w[link];
    i64 last_old = 0;
    for (i64 c = first_old; c > 0;) {
      const i64 next_new = w[nc];
      const i64 next_old = w[c];
      for (i64 k = 0; k <= kept; ++k) w[nc + k] = w[c + k];
      if (change > 0) storr(nc + conw::fraction(m), w, 1.0);
      w[link] = nc;
      link = nc;
      w[c + 1] = nc;
      last_old = c;
      c = next_old;
      nc = next_new;
    }
    if (first_old > 0) {
      if (old_tail > 0) {
        w[old_tail] = first_old;
      } else {
        old_head = first_old;
      }
      old_tail = last_old;
    }
  }

  Forwarder forward(old_head, w);
  forward.phase(rec, ns);
  for_each_shadow(rec, w, [&](i64 shadow) {
    const i64 own = sublattice_count(shadow, w);
    forward.phase(shadow, own > 0 ? own : ns);
  });

  release_chain(old_head, 4 + n, w);
  w[rec + phw::kSets] = m;
  if (change > 0) set = m;
  return !error_pending();
}

void change_composition_sets(i64 phase, i64 change, i64& set, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  i64 current = rec;
  for (int part = 0; part < kMaxParts && current > 0; ++part) {
    if (!change_sets(current, change, set, w)) return;
    const i64 dp = disordered_part(current, w);
    if (dp == rec) return;
    current = dp;
  }
}

}  // namespace

void newcs(i64 phase, i64& set, Ws w) {
  std::string name(26, ' ');
  qbphn1(phase, set, name, w);
  const std::string_view shown = trim_blanks(name);
  const std::string line = " Creating a new composition set " + std::string(shown);
  i64 unit = output_unit();
  if (unit == 0) unit = allbl2.default_output;
  if (unit != 0) {
    unit_write_line(unit, line);
    unit_flush(unit);
  }
  // The host texts end with a NUL after their last non-blank character
  // (the line, within its 100 characters) or after the 24-character name.
  const std::string event_line = fixed_width(line, kLineEventLength - 1);
  send_to_host(kMessageEvent, std::string(trim_blanks(event_line)));
  send_to_host(kNameEvent, fixed_width(shown, kNameEventLength));

  change_composition_sets(phase, +1, set, w);
}

void delcs(i64 phase, Ws w) {
  i64 unused = 0;
  change_composition_sets(phase, -1, unused, w);
}

}  // namespace vn
