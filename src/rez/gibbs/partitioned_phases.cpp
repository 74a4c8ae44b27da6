// Partitioned phases: linking an ordered phase to its disordered part,
// keeping the disordered part's fractions in step, the swap to the
// disordered state and back, the disordered flag and the short-range-order
// dialogue.

#include "rez/gibbs/partitioned_phases.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/two_part_phases.hpp"
#include "rez/gibbs/disordered_part_sums.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/summation_record.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

Gydis1Block gydis1;
Gydis2Block gydis2;

namespace {

// Status-bit test on a word of a record.
bool bit(Ws w, i64 word, i64 b) { return testb(b, w.at(word)); }

constexpr i64 kHiddenAlsoBit = 3;
constexpr i64 kKeepCountBit = 25;
constexpr double kOrderedDifference = 1.0e-5;
constexpr i64 kMaxDisorderedConstituents = 200;

bool suspended(i64 con, Ws w) {
  return bit(w, w[con + conw::kSpecies] + speciesw::kStatus, species_bit::kSuspended);
}

// The next constituent from con on (con itself included) whose species is
// not suspended, or 0.
i64 next_present(i64 con, Ws w) {
  return find_in_chain(w, con, [&](i64 c) { return !suspended(c, w); });
}


// The first cross record of type 1 of a phase, or 0.
i64 cross_record(i64 rec, Ws w) {
  return find_in_chain<CrossRecord>(w, w[rec + phw::kDisorderLink], [&](i64 cross) {
    return w[cross + crossw::kType] == crossw::kOrderDisorderType;
  });
}

std::string phase_name(i64 rec, Ws w) { return std::string(trim_blanks(loadc(24, w.at(rec)))); }


void requirement_lines() {
  output_line(" The database violates some of these checks:");
  output_line(std::string(" *** BEWARE, minimal checks are made that you use this") +
            " command correctly");
  output_line(" Requirements are:");
  output_line(std::string(" 1. The disordered phase (DP) should have max two") + " sublattices.");
  output_line(std::string(" 2. The ordered phase (OP) should have at") + " least one more sublattice.");
  output_line(std::string(" 3. If the DP has") + " two sublattices the last sublattice for both phases");
  output_line(std::string("    should be for the same ") + "\"interstitial\"" + " constituents.");
  output_line(std::string(" 4. The ratio between the substitutional and interstital") +
            " sublattice for DP");
  output_line(std::string("    must be the same as the ratio") +
            " between the sum of all ordering sublattices");
  output_line("    for OP and the interstitial sublattice.");
  output_line(std::string(" 5. The first (or only) sublattice for the DP represent") +
            " a substitutional");
  output_line(std::string("    mixing of all constituents on all") +
            " ordering sublattices of the OP.");
  output_line(std::string(" 6. Normally the constituents on all ordering") +
            " sublattices in the OP");
  output_line(std::string("    are identical to those on") + " the first sublattice of the DP.");
  output_line(std::string(" 7. It is allowed that some constituents do not enter") +
            " all sublattices in the OP.");
  output_line(std::string(" 8. The Gibbs energy (and all first and second partial") +
            " derivatives)");
  output_line(std::string("    for OP and DP (multiplied with the site") +
            " ratio) will be added together.");
  output_line("    (Ignoring the config. entropy for DP).");
}

void closing_lines(i64 lop, i64 ldp, Ws w) {
  output_line(" If you read from a database the type definitions");
  output_line(" may have to be rearranged for the phases " + phase_name(lop, w) + " and " +
            phase_name(ldp, w));
  output_line(" Type definitions are executed in the order they appear.");
}

void create_link(i64 lop, i64 ldp, i64 two_part, Ws w) {
  i64 cross = 0;
  wtake(cross, 6, w);
  if (error_pending()) return;
  w[lop + phw::kDisorderLink] = cross;
  w[ldp + phw::kDisorderLink] = cross;
  setb(phase_bit::kOrdered, w.at(lop + phw::kBits));
  setb(phase_bit::kDisorderedPart, w.at(ldp + phw::kBits));
  i64& bits = w[ldp + phw::kBits];
  const bool counted = !testb(kHiddenAlsoBit, &bits) && !testb(4, &bits);
  setb(phase_bit::kSuspended, &bits);
  setb(kHiddenAlsoBit, &bits);
  if (counted && !bit(w, lop + phw::kBits, kKeepCountBit)) w[rezh::kPhaseCount] -= 1;
  w[cross + crossw::kType] = crossw::kOrderDisorderType;
  w[cross + crossw::kNext] = 0;
  w[cross + crossw::kOrdered] = lop;
  w[cross + crossw::kTwoPart] = two_part;
  w[cross + crossw::kDisordered] = ldp;
}

// The checks of a two-part description; false with the error set.
bool two_part_fits(i64 lop, i64 ldp, Ws w) {
  const i64 no = phase_sublattices(lop, w);
  const i64 nd = phase_sublattices(ldp, w);
  if (nd > 2 || nd >= no) {
    st2err(1181, "GZDIS2", "INCONSISTENT NUMBER OF SUBLATTICES");
    return false;
  }
  if (nd == 2) {
    const double io = sublattice_sites(lop, no, w);
    const double id = sublattice_sites(ldp, nd, w);
    if (std::fabs((phase_sites(lop, w) - io) / (phase_sites(ldp, w) - id) - io / id) > 1.0e-12) {
      st2err(1182, "GZDIS2", "INTERSTITIAL NUMBER OF SITES MISMATCH");
      return false;
    }
    i64 a = sublattice_first(lop, no, w);
    i64 b = sublattice_first(ldp, 2, w);
    while (a > 0 && b > 0 && w[a + conw::kSpecies] == w[b + conw::kSpecies]) {
      a = w[a + conw::kNext];
      b = w[b + conw::kNext];
    }
    if (a > 0 || b > 0) {
      st2err(1183, "GZDIS2", "INCONSISTENT SET OF CONSTITUENTS");
      return false;
    }
  }
  std::vector<i64> dp_species;
  for (const i64 c : chain(w, sublattice_first(ldp, 1, w))) dp_species.push_back(w[c + conw::kSpecies]);
  std::vector<bool> seen(dp_species.size(), false);
  if (dp_species.size() > static_cast<std::size_t>(kMaxDisorderedConstituents)) {
    st2err(1183, "GZDIS2", "INCONSISTENT SET OF CONSTITUENTS");
    return false;
  }
  for (i64 s = 1; s < no; ++s) {
    for (const i64 c : chain(w, sublattice_first(lop, s, w))) {
      const auto it = std::find(dp_species.begin(), dp_species.end(), w[c + conw::kSpecies]);
      if (it == dp_species.end()) {
        st2err(1183, "GZDIS2", "INCONSISTENT SET OF CONSTITUENTS");
        return false;
      }
      seen[static_cast<std::size_t>(it - dp_species.begin())] = true;
    }
  }
  if (std::find(seen.begin(), seen.end(), false) != seen.end()) {
    st2err(1183, "GZDIS2", "INCONSISTENT SET OF CONSTITUENTS");
    return false;
  }
  return true;
}

// The checks of an ordinary partitioned phase; false with the error set.
bool ordinary_fits(i64 lop, i64 ldp, Ws w) {
  const i64 no = phase_sublattices(lop, w);
  const i64 nd = phase_sublattices(ldp, w);
  if (no == 1 || ((no == 2 || no == 4) && nd != 1) || ((no == 3 || no == 5) && nd != 2)) {
    st2err(1181, "GZDIS2", "INCONSISTENT NUMBER OF SUBLATTICES");
    return false;
  }
  const i64 ordering = no >= 4 ? 4 : 2;
  double sum = 0.0;
  for (i64 s = 1; s <= ordering; ++s) {
    sum += sublattice_sites(lop, s, w);
    if (ordering == 4 &&
        std::fabs(sublattice_sites(lop, s, w) - sublattice_sites(lop, 1, w)) > 1.0e-10) {
      st2err(1182, "GZDIS2", "FOUR SUB-LATTICES NEED SAME NUMBER OF SITES");
      return false;
    }
  }
  if (std::fabs(sum - sublattice_sites(ldp, 1, w)) > 1.0e-10) {
    st2err(1182, "GZDIS2", "SUBSTITUTIONAL NUMBER OF SITES MISMATCH");
    return false;
  }
  i64 walk[5] = {0, 0, 0, 0, 0};
  for (i64 s = 1; s <= ordering; ++s) walk[s - 1] = sublattice_first(lop, s, w);
  walk[ordering] = sublattice_first(ldp, 1, w);
  i64 word = 0;
  for (;;) {
    i64 ended = 0;
    for (i64 i = 0; i <= ordering; ++i) ended += walk[i] <= 0 ? 1 : 0;
    if (ended == ordering + 1) break;
    bool same = ended == 0;
    for (i64 i = 1; same && i <= ordering; ++i)
      same = w[walk[i] + conw::kSpecies] == w[walk[0] + conw::kSpecies];
    if (!same) {
      st2err(1183, "GZDIS2", "INCONSISTENT SET OF CONSTITUENTS");
      return false;
    }
    const i64 sp = w[walk[0] + conw::kSpecies];
    if (w[sp + speciesw::kElementCount] != 1) {
      st2err(1182, "GZDIS2", "ONLY ELEMENTS ALLOWED AS CONSTITUENTS");
      return false;
    }
    if (word < gydis1.substitutional_element.size())
      gydis1.substitutional_element[++word] = w[w[sp + speciesw::element(0)] + elementw::kIndex];
    for (i64 i = 0; i <= ordering; ++i) walk[i] = w[walk[i]];
  }
  return true;
}

}  // namespace

void gzdis2(std::string& line, i64& pos, i64 lop, Ws w) {
  std::string answer(24, ' ');
  gparc("Disordered phase name: ", line, pos, 1, answer, "NONE", filhlp);
  if (error_pending()) {
    reserr();
    return;
  }
  answer = to_upper(trim_blanks(answer));
  if (answer.compare(0, 5, "CHECK") == 0) {
    gzdis.ordering_check = logical_word(true);
    return;
  }
  i64 index = 0;
  i64 ldp = 0;
  ixnamx(fixed_width(answer, 24), rezh::kPhaseTable, index, ldp, w);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    output_line(std::string(" If you read from a database you may have to rearrange") +
              " the TYPE_DEF codes");
    output_line(std::string(" in your TDB file so that both") + " ordered and disordered phases");
    output_line(std::string(" are entered before") + " they are connected.");
    return;
  }
  const i64 bits = lop + phw::kBits;
  if (bit(w, bits, phase_bit::kClusterVariation)) {
    output_line("Attention, very special and at your own risk!!!");
    create_link(lop, ldp, 0, w);
    return;
  }
  if (bit(w, bits, phase_bit::kTwoPart)) {
    if (!two_part_fits(lop, ldp, w)) {
      i64 code = 0;
      sg1err(code);
      requirement_lines();
      closing_lines(lop, ldp, w);
      return;
    }
    output_line(" Minimal checks OK for partitioned " + loadc(24, w.at(lop)));
    create_link(lop, ldp, -1, w);
    return;
  }
  if (w[lop + phw::kSets] != w[ldp + phw::kSets]) {
    st1err(1184, "GZDIS2", "PARTITIONED PHASES HAVE DIFFERENT NUMBER OF COMPOSITION SETS");
    closing_lines(lop, ldp, w);
    return;
  }
  if (!ordinary_fits(lop, ldp, w)) {
    i64 code = 0;
    sg1err(code);
    requirement_lines();
    closing_lines(lop, ldp, w);
    return;
  }
  reserr();
  create_link(lop, ldp, 0, w);
}

void gzdis1(i64 rec, i64 set, i64 n, const double* y, Ws w) {
  const i64 cross = cross_record(rec, w);
  if (cross <= 0) {
    st2err(1170, "GZDIS1", "NO CROSS RECORD");
    return;
  }
  const i64 ldp = w[cross + crossw::kDisordered];
  if (bit(w, rec + phw::kBits, phase_bit::kClusterVariation)) {
    gzdisv(rec, ldp, set, n, y, w);
    return;
  }
  if (w[cross + crossw::kOrdered] != rec) {
    st2err(1171, "GZDIS1", "ILLEGAL CALL TO CROSS RECORD");
    return;
  }
  if (bit(w, rec + phw::kBits, phase_bit::kTwoPart)) {
    gz2phy(rec, ldp, set, w);
    return;
  }
  gzdisl(rec, ldp, set, n, y, w);
}

// On the disordered part's first sublattice each fraction is the
// site-weighted mean of the ordered phase's fractions of that constituent on
// its ordering sublattices (the first two, or the first four when it has
// four or more sublattices); on a second (interstitial) sublattice the
// ordered phase's interstitial fractions are taken as they are.
void gzdisl(i64 lop, i64 ldp, i64 set, i64 n, const double* y, Ws w) {
  const i64 m = phase_sublattices(lop, w);
  gsq9.ordering_sublattices() = static_cast<double>(m);
  const i64 ordering = m >= 4 ? 4 : 2;
  double a[4] = {0.0, 0.0, 0.0, 0.0};
  double total = 0.0;
  for (i64 i = 0; i < ordering; ++i) {
    a[i] = sublattice_sites(lop, i + 1, w);
    total += a[i];
  }
  for (i64 i = 0; i < ordering; ++i) a[i] = total != 0.0 ? a[i] / total : 0.0;

  // The fractions in y: one per constituent of an unsuspended species of
  // the ordered phase. No fraction may be read from beyond them.
  i64 places = 0;
  for (i64 s = 1; s <= m; ++s) {
    for (const i64 con : chain(w, sublattice_first(lop, s, w))) {
      if (!suspended(con, w)) ++places;
    }
  }

  const i64 dn = phase_sublattices(ldp, w);
  bool ordered = false;
  i64 all = 0;
  for (i64 l = 1; l <= dn && l <= 2; ++l) {
    i64 j = 0;
    for (const i64 con : chain(w, sublattice_first(ldp, l, w))) {
      if (suspended(con, w)) continue;
      ++j;
      if (++all > kMaxDisorderedConstituents) {
        st2err(1173, "GZDIS1", "TOO MANY CONSTITUENTS (>100)");
        return;
      }
      w[con + conw::kWork] = 0;
      if (l == 1) {
        if (j > n || ordering * n > places) {
          st2err(1172, "GZDIS1", "CONSTITUENTS DO NOT MATCH");
          return;
        }
        double value = 0.0;
        double largest = y[j - 1];
        double smallest = y[j - 1];
        for (i64 i = 0; i < ordering; ++i) {
          const double v = y[j - 1 + i * n];
          value += a[i] * v;
          largest = std::max(largest, v);
          smallest = std::min(smallest, v);
        }
        gsq9.largest_fraction(j) = largest;
        gsq9.smallest_fraction(j) = smallest;
        if (largest - smallest > kOrderedDifference) ordered = true;
        storr(constitution::fraction_word(con, set), w, value);
      } else {
        if (ordering * n + j > places) {
          st2err(1172, "GZDIS1", "CONSTITUENTS DO NOT MATCH");
          return;
        }
        storr(constitution::fraction_word(con, set), w, y[ordering * n + j - 1]);
      }
    }
    if (l == 1 && j != n) {
      st2err(1172, "GZDIS1", "CONSTITUENTS DO NOT MATCH");
      return;
    }
  }
  const i64 dsub = w[ldp + phw::kSublattices];
  if (ordered) {
    clrb(set + 5, w.at(dsub + sublw::constituent_count(1)));
  } else {
    setb(set + 5, w.at(dsub + sublw::constituent_count(1)));
  }
}

namespace {

// The cluster-variation update on the given map block: each disordered
// fraction is the multiplicity-weighted sum of the ordered fractions of the
// first sublattice over 4.
void cluster_update(const char* routine, Gydis1Block& map, double& divisor, i64 lop, i64 ldp,
                    i64 set, i64 n, const double* y, Ws w) {
  map.disordered = 0;
  for (const i64 c : chain(w, sublattice_first(ldp, 1, w))) {
    if (suspended(c, w)) continue;
    const i64 k = ++map.disordered;
    if (k > kClusterDisordered) {
      st2err(1173, routine, "CONSTITUENTS DO NOT MATCH");
      return;
    }
    const i64 sp = w[c + conw::kSpecies];
    map.row(k).element = w[sp + speciesw::kElementCount] > 0
                             ? w[w[sp + speciesw::element(0)] + elementw::kIndex]
                             : 0;
    for (i64& m : map.row(k).multiplicity.w) m = 0;
  }
  const i64 rows = map.disordered;
  divisor = 4.0;
  i64 i = 0;
  for (const i64 c : chain(w, sublattice_first(lop, 1, w))) {
    ++i;
    if (suspended(c, w)) continue;
    const i64 sp = w[c + conw::kSpecies];
    const i64 ne = w[sp + speciesw::kElementCount];
    if (std::fabs(loadr(sp + speciesw::kAtoms, w) - 1.0) > 1.0e-12 || i > 199) {
      st2err(1173, routine, "CONSTITUENTS DO NOT MATCH");
      return;
    }
    for (i64 e = 1; e <= ne; ++e) {
      const i64 el = w[w[sp + speciesw::element(e - 1)] + elementw::kIndex];
      i64 row = 0;
      for (i64 k = 1; k <= rows && row == 0; ++k) {
        if (std::abs(map.row(k).element) == el) row = k;
      }
      if (row == 0) {
        st2err(1173, routine, "CONSTITUENTS DO NOT MATCH");
        return;
      }
      map.row(row).element = -std::abs(map.row(row).element);
      const double stoich = loadr(sp + speciesw::factor(ne, e - 1), w);
      map.row(row).multiplicity[i] = static_cast<i64>(stoich * 4.0 + 0.1);
    }
  }
  for (i64 k = 1; k <= rows; ++k) {
    if (map.row(k).element > 0) {
      st2err(1173, routine, "CONSTITUENTS DO NOT MATCH");
      return;
    }
  }
  i64 k = 0;
  for (const i64 c : chain(w, sublattice_first(ldp, 1, w))) {
    if (suspended(c, w)) continue;
    ++k;
    double x = 0.0;
    for (i64 j = 1; j <= n && j <= 199; ++j) {
      x += static_cast<double>(map.row(k).multiplicity[j]) * y[j - 1] / divisor;
    }
    storr(constitution::fraction_word(c, set), w, x);
    w[c + conw::kWork] = 0;
  }
}

Gydis1Block gydis1_copy;
double gydis2_copy = 0.0;

// Fractions saved by the last gzsod1, the words they were read from (in
// the order of the walk over the ordered sublattices' present
// constituents) and the count of ordered sublattices swapped.
std::vector<double> saved_fractions;
std::vector<i64> saved_words;
i64 nlo = 0;

}  // namespace

void gzdisv(i64 lop, i64 ldp, i64 set, i64 n, const double* y, Ws w) {
  cluster_update("GZDISV", gydis1, gydis2.r, lop, ldp, set, n, y, w);
}

void gzdiss(i64 lop, i64 ldp, i64 set, i64 n, const double* y, Ws w) {
  cluster_update("GZDISS", gydis1_copy, gydis2_copy, lop, ldp, set, n, y, w);
}

void gzsod1(i64 rec, i64 set, i64 /*k*/, double* /*save*/, Ws w) {
  const i64 cross = cross_record(rec, w);
  if (cross <= 0 || w[cross + crossw::kOrdered] != rec) {
    st2err(1174, "GZSOD1", "NO CROSS RECORD");
    return;
  }
  const i64 ldp = w[cross + crossw::kDisordered];
  nlo = phase_sublattices(rec, w) - (phase_sublattices(ldp, w) == 2 ? 1 : 0);
  saved_fractions.clear();
  saved_words.clear();
  for (i64 s = 1; s <= nlo; ++s) {
    i64 o = next_present(sublattice_first(rec, s, w), w);
    i64 d = next_present(sublattice_first(ldp, 1, w), w);
    while (o > 0 || d > 0) {
      if (o <= 0 || d <= 0 || w[o + conw::kSpecies] != w[d + conw::kSpecies]) {
        st2err(1175, "GZSOD1", "NOT SAME NUMBER OF FRACTIONS");
        return;
      }
      saved_fractions.push_back(loadr(constitution::fraction_word(o, set), w));
      saved_words.push_back(constitution::fraction_word(o, set));
      if (recording_summation())
        record_averaged_fraction(constitution::fraction_word(o, set),
                                 constitution::fraction_word(d, set));
      storr(constitution::fraction_word(o, set), w, loadr(constitution::fraction_word(d, set), w));
      o = next_present(w[o], w);
      d = next_present(w[d], w);
    }
  }
}

void gzsod2(i64 /*rec*/, i64 /*set*/, Ws w) {
  // The words gzsod1 read, in its order: between the two calls nothing
  // changes the constituents of the phase or which of them are present.
  for (std::size_t k = 0; k < saved_words.size(); ++k) {
    storr(saved_words[k], w, saved_fractions[k]);
  }
}

bool gsphdd(i64 iph, i64 ics, Ws w) {
  i64 rec = 0;
  ixind(iph, rezh::kPhaseTable, rec, w);
  if (error_pending()) {
    reserr();
    return false;
  }
  if (!bit(w, rec + phw::kBits, phase_bit::kOrdered)) return false;
  const i64 cross = cross_record(rec, w);
  if (cross <= 0) {
    st2err(1170, "GSPHDD", "NO CROSS RECORD");
    return false;
  }
  return testb(ics + 5, w.at(w[w[cross + crossw::kDisordered] + phw::kSublattices] +
                             sublw::constituent_count(1)));
}

void gzsroy(i64 lop, i64 ics, Ws w) {
  i64 m = phase_sublattices(lop, w);
  if (m == 3) m = 2;
  if (m == 5) m = 4;
  gsq9.ordering_sublattices() = static_cast<double>(m);
  for (i64 s = 1; s <= m; ++s) {
    i64 k = 0;
    for (const i64 c : chain(w, sublattice_first(lop, s, w))) {
      if (suspended(c, w)) continue;
      ++k;
      if (k > 200) break;
      const double y = loadr(constitution::fraction_word(c, ics), w);
      if (s == 1) {
        gsq9.largest_fraction(k) = y;
        gsq9.smallest_fraction(k) = y;
      } else {
        gsq9.largest_fraction(k) = std::max(gsq9.largest_fraction(k), y);
        gsq9.smallest_fraction(k) = std::min(gsq9.smallest_fraction(k), y);
      }
    }
  }
}

void gzsroa(std::string& line, i64& pos, i64 lph, Ws w) {
  if (w[lph + phw::kIndependent] == 0) {
    unit_write_line(error_unit(), "There must be some variable fractions");
    return;
  }
  output_line("");
  output_line(std::string(" This is a perliminary implementation of pair-CVM") +
            " for short range order (SRO).");
  output_line(std::string(" It can be used for phases with one lattice or") +
            " several sublattices.");
  output_line(std::string(" All sites must be equivalent and the number of bonds") +
            " between each atom");
  output_line(std::string(" or between each pair of sublattices") + " must be the same.");
  output_line(std::string(" NOTE 1: If you use a two-phase description of long") +
            " range order then use this");
  output_line(std::string(" command to add the SRO to the phase") +
            " WITHOUT ordering sublattices.");
  output_line(std::string(" NOTE 2: You must enter the SRO bond energy for each") +
            " pair of atoms A and B");
  output_line(" as a parameter L(<phase>,A,B;8)");
  output_line(" (or L(<phase>, ... :A,B: ... :A,B: ... ;8))");
  i64 z = 8;
  gparid("Number of bonds per site ", line, pos, z, 8, filhlp);
  if (error_pending()) return;
  if (z > 0) {
    w[lph + phw::kIndependent] = -z;
  } else {
    unit_write_line(error_unit(), "Illegal number of bonds");
  }
}

}  // namespace vn
