/*
 * Picks the dominant constituents of each sublattice of a phase's composition set, writes them as
 * text such as "(A,B:C)", and uses that text when building a phase's display name. Each query
 * loads a PhaseStructure and walks its flat species and fraction arrays sublattice by sublattice;
 * the selection then travels as per-sublattice counts plus one flat species list, which must stay
 * together. Failures travel through the shared pending-error state, so callers test it after each
 * step before using a result.
 */
#include "zuvo/global/major_constituents.hpp"

#include <cmath>
#include <string_view>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/sorting.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Smallest fraction of a major constituent; sum after which only near-ties
// are taken, and the width of a near-tie.
constexpr double kMajorFraction = 0.1;
constexpr double kMajoritySum = 0.6;
constexpr double kTieWidth = 0.001;
// Largest difference in fractions between like sublattices that qphnadd still treats as
// disordered.
constexpr double kOrderingTolerance = 0.001;

// Takes each sublattice's constituents from the largest fraction down. With 0.4, 0.3, 0.2995 and
// 0.0005 the sum passes 0.6 at the second, cut becomes 0.299, the third is kept as a near-tie and
// the fourth ends the loop.
bool select_major(const PhaseStructure& s, i64& nsub, std::array<i64, 10>& counts,
                  std::vector<i64>& species) {
  counts.fill(0);
  species.clear();
  // counts has ten slots, so sublattices beyond the tenth are left out.
  nsub = std::min<i64>(s.nsub, static_cast<i64>(counts.size()));
  std::size_t first = 0;
  for (i64 l = 0; l < nsub; ++l) {
    const i64 n = s.counts[static_cast<std::size_t>(l)];
    std::vector<i64> index(static_cast<std::size_t>(std::max<i64>(n, 1)));
    sortdx(n, s.fractions.data() + first, index.data());
    double cut = -1.0;
    double sum = 0.0;
    bool cut_set = false;
    for (i64 k = n; k >= 1; --k) {
      const std::size_t at = first + static_cast<std::size_t>(index[static_cast<std::size_t>(k - 1)] - 1);
      const double y = s.fractions[at];
      if (y < kMajorFraction || y < cut) break;
      ++counts[static_cast<std::size_t>(l)];
      species.push_back(s.species[at]);
      sum += y;
      // The cut is set once, so a chain of near-ties cannot lower it step by step.
      if (!cut_set && sum > kMajoritySum) {
        cut = y - kTieWidth;
        cut_set = true;
      }
    }
    // Advances by the full constituent count, not the number taken, since the loop above may stop
    // early.
    first += static_cast<std::size_t>(n);
  }
  return true;
}

// The names of each sublattice, `none` for an empty one.
std::string major_text(i64 nsub, const std::array<i64, 10>& counts, const std::vector<i64>& species,
                       std::string_view none, Ws g) {
  std::string text = "(";
  std::size_t next = 0;
  for (i64 l = 0; l < nsub; ++l) {
    const i64 n = counts[static_cast<std::size_t>(l)];
    if (n == 0) text += concat({none, ","});
    for (i64 k = 0; k < n && next < species.size(); ++k, ++next) {
      std::string name(24, ' ');
      gsspb(name, species[next], g);
      if (error_pending()) return {};
      text += concat({trim_blanks(name), ","});
    }
    // Turns the sublattice's last comma into a separator; the final one becomes the closing
    // bracket below. Counts {2, 0} grow as "(A,B," then "(A,B:", "(A,B:NONE:" and at last
    // "(A,B:NONE)".
    text.back() = ':';
  }
  if (text.size() > 1) text.back() = ')';
  return text;
}

// "Y(" + set text + "," + constituent + ")"; false when it does not
// evaluate (the error is cleared).
bool site_fraction(const std::string& set_text, std::string_view constituent, double& y, Ws w, Ws g) {
  y = 0.0;
  qgval(concat({"Y(", set_text, ",", constituent, ")"}), y, w, g);
  if (!error_pending()) return true;
  reserr();
  return false;
}

}  // namespace

void qmajor_index(i64& nsub, std::array<i64, 10>& counts, std::vector<i64>& species, i64 phase,
                  i64 set, Ws g) {
  // Outputs are cleared first, so a failed load leaves an empty selection.
  nsub = 0;
  counts.fill(0);
  species.clear();
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g)) return;
  select_major(s, nsub, counts, species);
}

void qmajor_string(std::string& text, i64 nsub, const std::array<i64, 10>& counts,
                   const std::vector<i64>& species, Ws g) {
  // Built apart from text, which therefore keeps its old content when a name look-up fails.
  const std::string made = major_text(nsub, counts, species, "NONE", g);
  if (error_pending()) return;
  copy_to_width(text, made);
}

void qmajor(std::string& text, i64 phase, i64 set, Ws g) {
  i64 nsub = 0;
  std::array<i64, 10> counts{};
  std::vector<i64> species;
  qmajor_index(nsub, counts, species, phase, set, g);
  if (error_pending()) return;
  qmajor_string(text, nsub, counts, species, g);
}

// Unlike qmajor, blanks text at the start and clears the error of a failed load, so that case
// yields blanks; an error from a name look-up stays pending.
void qmajor_old(std::string& text, i64 phase, i64 set, Ws g) {
  std::fill(text.begin(), text.end(), ' ');
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g)) {
    reserr();
    return;
  }
  i64 nsub = 0;
  std::array<i64, 10> counts{};
  std::vector<i64> species;
  select_major(s, nsub, counts, species);
  const std::string made = major_text(nsub, counts, species, "None", g);
  if (error_pending()) return;
  copy_to_width(text, made);
}

// Compares the leading sublattices that list the same species in the same order with the first
// one; equivalent counts that run, the first included. Fractions 0.7, 0.3 | 0.7005, 0.2995 | 1
// give equivalent 2 and, at tolerance 0.001, false.
bool qorder(i64 phase, i64 set, i64& equivalent, double tolerance, Ws g) {
  equivalent = 0;
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g) || s.nsub < 1) return false;
  const i64 n = s.counts[0];
  equivalent = 1;
  bool ordered = false;
  for (i64 l = 1; l < s.nsub; ++l) {
    if (s.counts[static_cast<std::size_t>(l)] != n) break;
    // Valid as an offset because every sublattice before this one was found to have n
    // constituents.
    const std::size_t first = static_cast<std::size_t>(l * n);
    bool same = true;
    for (i64 k = 0; k < n && same; ++k) same = s.species[first + static_cast<std::size_t>(k)] == s.species[static_cast<std::size_t>(k)];
    if (!same) break;
    ++equivalent;
    for (i64 k = 0; k < n; ++k) {
      const double d = s.fractions[first + static_cast<std::size_t>(k)] - s.fractions[static_cast<std::size_t>(k)];
      if (std::fabs(d) > tolerance) ordered = true;
    }
  }
  return ordered;
}

void qphnadd(std::string& name, i64 phase, i64 set, Ws w, Ws g) {
  std::fill(name.begin(), name.end(), ' ');
  std::string output(26, ' ');
  gsphbo(output, phase, set, g);
  if (error_pending()) return;
  std::string bare(24, ' ');
  gsphb(bare, phase, g);
  if (error_pending()) return;
  const std::string digit = std::to_string(set);
  const std::string set_text = concat({trim_blanks(bare), "#", digit});
  const std::string_view b = trim_blanks(bare);
  double y = 0.0;
  if (b.starts_with("FCC_A1") || b.starts_with("A1_FCC")) {
    // Tested before iron, so a phase passing this test shows its major constituents even when it
    // is rich in iron. A fraction that does not evaluate falls through to the next test.
    if (site_fraction(set_text, "VA#2", y, w, g) && y < 0.5) {
      std::string major(80, ' ');
      qmajor(major, phase, set, g);
      if (error_pending()) return;
      copy_to_width(name, concat({set_text, trim_blanks(major)}));
      return;
    }
    if (site_fraction(set_text, "FE#1", y, w, g) && y > 0.5) {
      copy_to_width(name, concat({set_text, "(AUSTENITE)"}));
      return;
    }
  } else if (b.starts_with("FCC_L12") || b.starts_with("L12_FCC")) {
    i64 equivalent = 0;
    const bool ordered = qorder(phase, set, equivalent, kOrderingTolerance, g);
    if (error_pending()) return;
    // A disordered set is renamed as FCC_A1 whatever its iron content; the suffix needs more than
    // half, so set 2 at 0.7 gives "FCC_A1#2(AUSTENITE)" and at 0.3 "FCC_A1#2".
    if (!ordered && site_fraction(set_text, "FE#1", y, w, g)) {
      copy_to_width(name, concat({"FCC_A1#", digit, y > 0.5 ? "(AUSTENITE)" : ""}));
      return;
    }
  }
  // Reached by other phases, ordered sets and fractions that did not evaluate: the name from
  // gsphbo stands.
  copy_to_width(name, trim_blanks(output));
}

}  // namespace vn
