#include "zuvo/equilibrium/initial_equilibria_lists.hpp"

#include <algorithm>

#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

namespace {

constexpr i64 kRealsWord = 6;
constexpr i64 kFirstWord = 7;

// The list head of the current equilibrium, 0 when it has none.
i64 list_head(Ws w) {
  const i64 eq = iqpreq(w);
  if (error_pending()) {
    reserr();
    return 0;
  }
  if (eq <= 0) return 0;
  const i64 h = w[eq + eqw::kStoreSlot];
  return h > 0 && h + kFirstWord <= w[2] ? h : 0;
}

bool inside(Ws w, i64 record, i64 n) { return record >= 3 && n >= 1 && record + n - 1 <= w[2]; }

void release_chain(Ws w, i64 h) {
  const i64 size = w[h + kRealsWord] + 2;
  i64 rec = w[h + kFirstWord];
  w[h + kRealsWord] = 0;
  w[h + kFirstWord] = 0;
  // A chain holds at most one record per word: a damaged link cannot loop.
  // By hand: the link is read before the record is released, and only once
  // the record is known to lie inside the workspace.
  for (i64 steps = 0; rec > 0 && inside(w, rec, size) && steps < w[2]; ++steps) {
    const i64 next = w[rec];
    wrels(rec, size, w);
    if (error_pending()) {
      reserr();
      return;
    }
    rec = next;
  }
}

}  // namespace

void drop_initial_equilibria(Ws w) {
  const i64 h = list_head(w);
  if (h > 0) release_chain(w, h);
}

void qbcpnl(Ws to, Ws from) {
  const i64 target = list_head(to);
  const i64 source = list_head(from);
  if (target == 0 || source == 0) return;
  release_chain(to, target);
  const i64 reals = from[source + kRealsWord];
  const i64 size = reals + 2;
  to[target + kRealsWord] = reals;
  i64 link = target + kFirstWord;
  for (const i64 rec : chain_at_most(from, from[source + kFirstWord], from[2])) {
    if (!inside(from, rec, size)) break;
    i64 copy = 0;
    wtake(copy, size, to);
    if (error_pending()) {
      reserr();
      return;
    }
    std::copy(from.at(rec), from.at(rec) + size, to.at(copy));
    to[copy] = 0;
    to[link] = copy;
    link = copy;
  }
}

}  // namespace vn
