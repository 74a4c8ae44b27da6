/*
 * Sets the weights of a run of equilibria, and lists, saves and restores whole sets of weights.
 * Both entry points walk the equilibrium list in the workspace and work on the weight word of the
 * records. Saved sets are records on a list of their own, and a saved weight is tied to its
 * equilibrium by list position alone, not by number.
 */
#include "zuvo/equilibrium/equilibrium_weights.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/record_lists.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

namespace {

constexpr i64 kDescriptionLength = 40;
constexpr double kStoredScale = 1000.0;

void say(const std::string& line) { logtofileandfirelogevent(output_unit(), std::string(line)); }

i64 equilibrium_count(Ws w) {
  i64 n = 0;
  n += chain(w, w[r3h::kEquilibria]).count();
  return n;
}

}  // namespace

void qmsetw(i64 first, i64 last, double weight, Ws w) {
  const i64 current = w[r3h::kCurrent];
  const auto restore = [&] {
    if (current != 0) w[r3h::kCurrent] = current;
  };
  // qseleq serves as the look-up here, so it moves the current equilibrium and restore has to put
  // it back. Both numbers are resolved and their order checked before the first weight is written,
  // so an error changes no weight.
  qseleq(last, w);
  if (error_pending()) return restore();
  const i64 to = w[r3h::kCurrent];
  qseleq(first, w);
  if (error_pending()) return restore();
  const i64 from = w[r3h::kCurrent];
  if (find_in_chain(w, from, [&](i64 e) { return e == to; }) == 0) {
    st2err(1617, "QMSETW", "LAST EQUILIBRIUM BEFORE FIRST");
    return restore();
  }
  for (const i64 e : chain(w, from)) {
    storr(e + eqw::kWeight, w, weight);
    if (e == to) break;
  }
  restore();
}

void qbsws(i64 mode, std::string_view description, Ws w) {
  i64 sets = 0;
  for (const i64 r : chain(w, w[r3h::kWeightSets])) {
    ++sets;
    say(" Saved weight set " + fmt_i(w[r + wsw::kNumber], 2) + ", comment: " +
        std::string(trim_blanks(loadc(kDescriptionLength, w.at(w[r + wsw::kDescription])))));
  }
  if (sets == 0) say("You have no saved sets");
  if (mode < 0) {
    const i64 n = equilibrium_count(w);
    // For 3 equilibria the record takes 12 words: 4 leading ones, the weights at offsets 4 to 6,
    // and 5 words of text at 7 to 11.
    const i64 rec = append_record(r3h::kWeightSets, n + 9, w);
    if (rec == 0) return;
    w[rec + wsw::kNumber] = sets + 1;
    w[rec + wsw::kCount] = n;
    w[rec + wsw::kDescription] = rec + n + wsw::kFirstWeight;
    i64 k = wsw::kFirstWeight;
    for (const i64 e : chain(w, w[r3h::kEquilibria])) {
      // Weights are kept as whole thousandths: 0.1239 is stored as 123 and comes back as 0.123.
      w[rec + k] = static_cast<i64>(std::trunc(loadr(e + eqw::kWeight, w) * kStoredScale));
      ++k;
    }
    storc(kDescriptionLength, w.at(rec + n + wsw::kFirstWeight),
          fixed_width(
              description.substr(0, std::min<std::size_t>(description.size(), kDescriptionLength)),
              kDescriptionLength));
    say("New set number " + fmt_i(sets + 1, 2) + " stored with " + fmt_i(n, 4) + " weights");
    return;
  }
  if (mode == 0) return;
  if (mode > sets) {
    st2err(1812, "QBSWS", "NO SUCH WEIGHT RECORD");
    return;
  }
  i64 rec = r3h::kWeightSets;
  qfirec(rec, 1, mode, w);
  if (rec == 0) {
    st2err(1812, "QBSWS", "NO SUCH WEIGHT RECORD");
    return;
  }
  const i64 n = w[rec + wsw::kCount];
  i64 restored = 0;
  for (const i64 e : chain(w, w[r3h::kEquilibria])) {
    // The shorter of the two lists ends the loop; equilibria beyond the saved count keep the
    // weights they have.
    if (restored >= n) break;
    storr(e + eqw::kWeight, w, static_cast<double>(w[rec + wsw::kFirstWeight + restored]) * 0.001);
    ++restored;
  }
  say(list_directed({"Restored ", restored, " weigts out of ", n}));
}

}  // namespace vn
