// The quasichemical ionic liquid: its set-up from an ionic two-sublattice
// liquid and its configurational term. With y the quasi-species fractions,
// z the bond number, A and B the pair entries' weights (the anion valence
// and valence ratio of a pair, the cation charge and 1 of a metal):
//   G/RT = z sum_pairs y ln(y (B/A)(S_A/S_B)) + z sum_metals y ln y
//        + (1 - z) (sum_k Y_k ln x_k + sum_a Y_a ln Y_a + S_M ln S_M)
//        + sum_neutrals y ln y
// with S_A = sum A y, S_B = sum B y, Y_k and Y_a the fractions of cation k's
// and anion a's entries, x_k the cation fractions by bonds and S_M the
// metals' sum.

#include "rez/gibbs/quasichemical_ionic_liquid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/data/model_stop.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/counted_array.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Turns an ionic liquid into a quasi-species phase and evaluates that phase's configurational
// term. gzqil2 first plans cations, anion places, neutrals and pair entries in local vectors, then
// enters the phase and hangs a chain of model records on its disorder-link word. gzqil3 follows
// that chain, so it needs a phase that gzqil2 has set up. The two share the record order (pairs,
// metals if there is a vacancy, cations, anions, neutrals) and the entry numbering, which runs
// cation by cation with the metal last in each block. Positions in the records count along the
// constituent chain, and gzqil3 numbers the fractions the same way.
constexpr std::string_view kSetUp = "GZQIL2";
constexpr std::string_view kTerm = "GZQIL3";
// Lower limit for arguments of logarithms and for divisors in gzqil3, so that a fraction of zero
// gives a large finite number instead of an infinity.
constexpr double kFloor = 1.0e-30;

i64 species_elements(i64 sp, Ws w) { return w[sp + speciesw::kElementCount]; }
i64 species_element(i64 sp, i64 k, Ws w) { return w[sp + speciesw::element(k - 1)]; }
// The factors lie behind the element list, so their place depends on the species' element count.
double species_factor(i64 sp, i64 k, Ws w) {
  return loadr(sp + speciesw::factor(species_elements(sp, w), k - 1), w);
}

// A formula: element records and factors.
struct Formula {
  std::vector<i64> el;
  std::vector<double> f;
  // Sums the factor when the element is already there, so that el never holds an element twice.
  // same_pair relies on this when it takes el.size() as the number of distinct elements.
  void add(i64 e, double x) {
    for (std::size_t k = 0; k < el.size(); ++k) {
      if (el[k] == e) {
        f[k] += x;
        return;
      }
    }
    el.push_back(e);
    f.push_back(x);
  }
};

struct Cation {
  i64 sp = 0;
  double charge = 0.0;
  i64 element = 0;
  double factor = 0.0;
  std::string symbol;
};
struct Anion {
  i64 sp = 0;
  double valence = 0.0;
  std::string name;
};
// A pair entry as planned: its species (record; 0 until entered), the
// neutral that stands for it (record or 0), its name, formula and weights.
struct Entry {
  i64 species = 0;
  i64 neutral = 0;
  std::string name;
  Formula formula;
  double a = 0.0, b = 0.0;
  bool metal = false;
};

std::string digit_text(double x) { return std::to_string(static_cast<long long>(x + 0.01)); }

// True when the formula has the two elements of the neutral in the same
// proportion.
bool same_pair(const Formula& f, i64 neutral, Ws w) {
  if (f.el.size() != 2 || species_elements(neutral, w) != 2) return false;
  const i64 e1 = species_element(neutral, 1, w);
  const i64 e2 = species_element(neutral, 2, w);
  const double r = species_factor(neutral, 1, w) / species_factor(neutral, 2, w);
  if (f.el[0] == e1 && f.el[1] == e2) return std::fabs(f.f[0] / f.f[1] - r) < 1e-6;
  if (f.el[0] == e2 && f.el[1] == e1) return std::fabs(f.f[1] / f.f[0] - r) < 1e-6;
  return false;
}

// The constituent position (1-based) of species record sp in the phase's
// only sublattice; 0 when it is not there.
i64 position_of(i64 phase, i64 sp, Ws w) {
  const i64 sub = w[phase + phw::kSublattices];
  i64 k = 0;
  for (const i64 c : chain(w, w[sub + sublw::first_constituent(1)])) {
    ++k;
    if (w[c + conw::kSpecies] == sp) return k;
  }
  return 0;
}

// Takes a record of n words, chains it after `last` and gives it its type
// and count.
i64 take_record(i64 n, i64 type, i64 count, i64& last, Ws w) {
  i64 rec = 0;
  wtake(rec, n, w);
  if (error_pending()) return 0;
  w[rec + quasiw::kNext] = 0;
  w[rec + quasiw::kType] = type;
  w[rec + quasiw::kCount] = count;
  if (last > 0) w[last + quasiw::kNext] = rec;
  last = rec;
  return rec;
}

}  // namespace

void gzqil2(i64 lokph, double z, Ws w) {
  if (!testb(phase_bit::kIonicLiquid, w.at(lokph + phw::kBits))) {
    st2err(1812, kSetUp, "PHASE MUST BE IONIC");
    return;
  }
  const i64 sub = w[lokph + phw::kSublattices];
  // The plan: cations, anion places, neutrals, then every pair entry.
  std::vector<Cation> cations;
  // One element per cation is required because the name and formula of a pair are built from a
  // single symbol and a single factor.
  for (const i64 c : chain(w, w[sub + sublw::first_constituent(1)])) {
    const i64 sp = w[c + conw::kSpecies];
    if (species_elements(sp, w) != 1) {
      st2err(1811, kSetUp, "CAN ONLY HAVE SINGLE ELEMENT CATIONS");
      return;
    }
    Cation k;
    k.sp = sp;
    k.charge = loadr(sp + speciesw::kCharge, w);
    k.element = species_element(sp, 1, w);
    k.factor = species_factor(sp, 1, w);
    k.symbol = std::string(trim_blanks(loadc(2, w.at(k.element))));
    cations.push_back(k);
  }
  std::vector<Anion> anions;
  bool vacancy = false;
  std::vector<i64> neutrals;
  std::vector<i64> pair_neutrals;
  bool walking = true;
  // Anions are collected up to the first vacancy or neutral, after which `walking` is off and just
  // the neutrals are still gathered. The place of an anion in this list becomes its place within
  // each cation's block of entries.
  for (const i64 c : chain(w, w[sub + sublw::first_constituent(2)])) {
    const i64 sp = w[c + conw::kSpecies];
    const bool negative = testb(species_bit::kNegative, w.at(sp + speciesw::kStatus));
    const bool va = testb(species_bit::kVacancy, w.at(sp + speciesw::kStatus));
    if (!negative && !va) {
      walking = false;
      neutrals.push_back(sp);
      if (species_elements(sp, w) == 2) pair_neutrals.push_back(sp);
      continue;
    }
    if (!walking) continue;
    if (va) {
      vacancy = true;
      walking = false;
      continue;
    }
    Anion a;
    a.sp = sp;
    a.valence = -loadr(sp + speciesw::kCharge, w);
    std::string name(trim_blanks(loadc(24, w.at(sp))));
    // Cuts the charge off the name, trying "/-" first so that the slash goes too: "SO4/-2" becomes
    // "SO4", and "S-2" becomes "S". A name without a minus sign is kept whole after a message.
    std::size_t cut = name.find("/-");
    if (cut == std::string::npos) cut = name.find('-');
    if (cut == std::string::npos) {
      unit_write_line(error_unit(), "Anion name without \"-\" found, continuing");
    } else {
      name = name.substr(0, cut);
    }
    a.name = name;
    anions.push_back(a);
  }
  if (pair_neutrals.size() > 10) {
    st2err(1813, kSetUp, "More than 10 neutrals not implemented");
    return;
  }
  const i64 m = static_cast<i64>(cations.size());
  const i64 na = static_cast<i64>(anions.size());
  const i64 v = vacancy ? 1 : 0;
  const i64 places = na + v;
  const i64 nn = static_cast<i64>(neutrals.size());
  // The product limit is usually reached before the limits on the single lists: 4 cations with 3
  // places make 12 entries, above the 10 of kQuasiSpecies. These checks come before gsphnw, so a
  // refused liquid leaves no half-built phase.
  if (m > kQuasiCations || places > kQuasiAnionPlaces || nn > kQuasiNeutrals ||
      m * places > kQuasiSpecies) {
    st2err(1815, kSetUp, "TOO MANY IONS OR NEUTRALS FOR THE QUASICHEMICAL MODEL");
    return;
  }
  std::vector<Entry> entries;
  for (const Cation& k : cations) {
    for (const Anion& a : anions) {
      Entry e;
      // r is the number of cations that balance one anion. Charge 1 against valence 2 gives r = 2
      // and, for CU and S, the name QCU2S. Charge 3 against valence 2 gives r = 0.667, which is no
      // integer, so AL and O become QAL2/3O with 0.667 AL per O.
      const double r = a.valence / k.charge;
      std::string name = "Q" + k.symbol;
      const double ri = std::round(r);
      if (std::fabs(r - ri) < 1e-6) {
        if (ri >= 10.0) {
          st2err(1814, kSetUp, "TOO HIGH VALENCY!");
          return;
        }
        if (ri != 1.0) name += digit_text(ri);
      } else {
        name += digit_text(a.valence) + "/" + digit_text(k.charge);
      }
      name += a.name;
      // Cut to the 24 characters of the name field here, so that the later lookup and the entry of
      // the species use the same text.
      if (name.size() > 24) name.resize(24);
      e.name = name;
      for (i64 j = 1; j <= species_elements(a.sp, w); ++j) {
        e.formula.add(species_element(a.sp, j, w), species_factor(a.sp, j, w));
      }
      e.formula.add(k.element, r * k.factor);
      // A neutral with the pair's composition takes the pair's place, so the same substance is not
      // entered twice. The first match is kept.
      for (const i64 n : pair_neutrals) {
        if (same_pair(e.formula, n, w)) {
          e.neutral = n;
          break;
        }
      }
      // For pairs and metals alike a/b is the cation charge, since b = valence / charge here and a
      // metal has a = charge, b = 1. gzqil3 compares this ratio with the mean S_A/S_B.
      e.a = a.valence;
      e.b = r;
      entries.push_back(e);
    }
    // The metal goes last in the cation's block. gzqil3 recognises it by u % places == 0, so this
    // order must stay.
    if (vacancy) {
      Entry e;
      e.metal = true;
      e.species = w[k.element + elementw::kSpecies];
      e.a = k.charge;
      e.b = 1.0;
      entries.push_back(e);
    }
  }
  // Distinct quasi-species: the pairs without a neutral, the metals, the
  // neutrals.
  i64 distinct = nn;
  for (const Entry& e : entries) {
    if (e.neutral == 0) ++distinct;
  }
  if (distinct > kQuasiSpecies) {
    st2err(1815, kSetUp, "TOO MANY IONS OR NEUTRALS FOR THE QUASICHEMICAL MODEL");
    return;
  }

  // Enter the phase and its constituents.
  const std::string ionic(trim_blanks(loadc(24, w.at(lokph))));
  // The prefix has 8 characters, so 16 of the liquid's name fill the 24 of the field.
  const std::string qname = "QUASION_" + ionic.substr(0, std::min<std::size_t>(16, ionic.size()));
  const double one = 1.0;
  // One sublattice with one site. The call hands back no record, which is why the phase is looked
  // up by name right after.
  gsphnw(fixed_width(qname, 24), "L", 1, &one, w);
  if (error_pending()) return;
  i64 index = 0;
  i64 qph = 0;
  ixnamx(fixed_width(qname, 24), rezh::kPhaseTable, index, qph, w);
  if (error_pending()) return;
  const i64 qsub = w[qph + phw::kSublattices];
  i64 count = 0;
  for (Entry& e : entries) {
    if (e.neutral != 0) {
      e.species = e.neutral;
      continue;
    }
    if (!e.metal) {
      // A quasi-species that an earlier set-up entered is the same species.
      i64 sindex = 0;
      ixnamx(fixed_width(e.name, 24), rezh::kSpeciesTable, sindex, e.species, w);
      if (error_pending() || e.species <= 0) {
        // A name that is not found may leave an error pending; it is cleared here, or the test
        // after gsspnw would take it for a failure of the entry.
        reserr();
        std::vector<i64> el = e.formula.el;
        std::vector<double> f = e.formula.f;
        gsspnw(fixed_width(e.name, 24), static_cast<i64>(el.size()), el.data(), f.data(),
               e.species, w);
        if (error_pending()) return;
      }
    }
    gzfrnn(qsub + sublw::constituent_count(1), w[e.species + speciesw::kIndex], count, w);
    if (error_pending()) return;
  }
  for (const i64 n : neutrals) {
    gzfrnn(qsub + sublw::constituent_count(1), w[n + speciesw::kIndex], count, w);
    if (error_pending()) return;
  }
  // Positions in the quasi-species phase.
  auto position = [&](const Entry& e) -> i64 {
    if (e.neutral != 0) return 0;
    const i64 p = position_of(qph, e.species, w);
    if (p == 0) stop_on_inconsistency("Missmatched constituents");
    return p;
  };
  const i64 nent = static_cast<i64>(entries.size());
  i64 last = 0;
  // Three header words, n entries, z, and two weights per entry make 3n + 4 words. With n = 4 that
  // is 16: entries in words 3 to 6, z in 7, weights a in 8 to 11 and b in 12 to 15.
  const i64 pairs = take_record(3 * nent + 4, quasi_record::kPairs, nent, last, w);
  if (error_pending()) return;
  for (i64 u = 1; u <= nent; ++u) {
    const Entry& e = entries[u - 1];
    w[pairs + quasiw::entry(u)] = position(e);
    storr(pairs + quasiw::weight_a(nent, u), w, e.a);
    storr(pairs + quasiw::weight_b(nent, u), w, e.b);
  }
  storr(pairs + quasiw::bond_number(nent), w, z);
  if (vacancy) {
    const i64 rec = take_record(m + 3, quasi_record::kMetals, m, last, w);
    if (error_pending()) return;
    // Entry k * places is the last of cation k's block, its metal; the -1 turns the number into a
    // vector index.
    for (i64 k = 1; k <= m; ++k) w[rec + quasiw::entry(k)] = position(entries[k * places - 1]);
  }
  for (i64 k = 1; k <= m; ++k) {
    const i64 rec = take_record(2 * places + 3, quasi_record::kCation, places, last, w);
    if (error_pending()) return;
    for (i64 a = 1; a <= places; ++a) {
      const Entry& e = entries[(k - 1) * places + a - 1];
      w[rec + quasiw::entry(a)] = position(e);
      storr(rec + quasiw::cation_weight_b(places, a), w, e.b);
    }
  }
  // An anion's entries stand `places` apart, one in each cation's block. The vacancy gets no anion
  // record, as its entries are in the metals' record.
  for (i64 a = 1; a <= na; ++a) {
    const i64 rec = take_record(m + 3, quasi_record::kAnion, m, last, w);
    if (error_pending()) return;
    for (i64 k = 1; k <= m; ++k)
      w[rec + quasiw::entry(k)] = position(entries[(k - 1) * places + a - 1]);
  }
  if (nn > 0) {
    const i64 rec = take_record(nn + 3, quasi_record::kNeutrals, nn, last, w);
    if (error_pending()) return;
    for (i64 j = 1; j <= nn; ++j) w[rec + quasiw::entry(j)] = position_of(qph, neutrals[j - 1], w);
  }
  // The link and the flag are set after the whole chain has been built, so an error on the way
  // leaves the phase without them. gzqil3 starts from this link.
  w[qph + phw::kDisorderLink] = pairs;
  setb(phase_bit::kQuasichemical, w.at(qph + phw::kBits));
  clrb(1, w.at(qph + phw::kBits));
  gzphds(qph, w);
}

namespace {

// Scratch of the term, sized to the largest phase the engine calculates.
struct Term {
  // Constituents are numbered from 1 to 200; index 0 belongs to no constituent, in line with
  // position 0 for an entry to be skipped.
  double y[201] = {};
  double d1[201] = {};
  double d2[201 * 201] = {};
  double& h(i64 i, i64 j) { return d2[i * 201 + j]; }
  // Keeps the matrix symmetric: an off-diagonal value goes into both halves, a diagonal one is
  // added once.
  void add2(i64 i, i64 j, double v) {
    h(i, j) += v;
    if (i != j) h(j, i) += v;
  }
};
// One scratch area serves successive calls. gzqil3 fills and clears it up to the current n, so
// what lies beyond may stem from a larger phase and must not be read.
Term term;

}  // namespace

void gzqil3(i64 lokph, i64 ics, Ws w) {
  const i64 sub = w[lokph + phw::kSublattices];
  if (w[sub] != 1) {
    st2err(1816, kTerm, "More than one sublattice in GZQIL3");
    return;
  }
  const i64 pairs = w[lokph + phw::kDisorderLink];
  if (pairs <= 0 || w[pairs + quasiw::kType] != quasi_record::kPairs) {
    st2err(1817, kTerm, "GZQIL3: No Q record");
    return;
  }
  const i64 nent = w[pairs + quasiw::kCount];
  if (nent > kQuasiSpecies) {
    st2err(1818, kTerm, "Too many ions in quasichemical model");
    return;
  }
  i64 n = 0;
  for (const i64 c : chain(w, w[sub + sublw::first_constituent(1)])) {
    // Tested before the fraction is stored, because the scratch arrays end at index 200.
    if (++n > 200) {
      st2err(1818, kTerm, "Too many ions in quasichemical model");
      return;
    }
    w[c + conw::kWork] = n;
    term.y[n] = loadr(constitution::fraction_word(c, ics), w);
  }
  // These flags govern what is copied out at the end. The scratch derivatives are computed in any
  // case.
  const bool derivatives = !is_true(gzfast.values_only);
  const bool second = derivatives && !is_true(gzfast.no_second_derivatives);
  for (i64 i = 0; i <= n; ++i) {
    term.d1[i] = 0.0;
    for (i64 j = 0; j <= n; ++j) term.h(i, j) = 0.0;
  }
  const double z = loadr(pairs + quasiw::bond_number(nent), w);
  const i64 next = w[pairs];
  // The metals' record, when there is one, comes straight after the pairs. Its presence is how the
  // term learns that the last place of each block is the vacancy.
  const i64 v = next > 0 && w[next + quasiw::kType] == quasi_record::kMetals ? 1 : 0;
  const i64 first_cation = v == 1 ? w[next] : next;
  if (first_cation <= 0 || w[first_cation + quasiw::kType] != quasi_record::kCation) {
    st2err(1817, kTerm, "GZQIL3: No Q record");
    return;
  }
  const i64 places = w[first_cation + quasiw::kCount];
  const i64 ncat = places > 0 ? nent / places : 0;
  auto pos = [&](i64 u) { return w[pairs + quasiw::entry(u)]; };
  auto weight_a = [&](i64 u) { return loadr(pairs + quasiw::weight_a(nent, u), w); };
  auto weight_b = [&](i64 u) { return loadr(pairs + quasiw::weight_b(nent, u), w); };
  // With 3 places and a vacancy, entry 6 is a metal, and cation_of gives 5 / 3 = 1, the second
  // cation counted from 0.
  auto metal = [&](i64 u) { return v == 1 && u % places == 0; };
  auto cation_of = [&](i64 u) { return (u - 1) / places; };
  // Checked before the sums, since positions are used below as indices into the scratch arrays.
  for (i64 u = 1; u <= nent; ++u) {
    if (pos(u) < 0 || pos(u) > n) stop_on_inconsistency("GZQIL3: No Q record");
  }
  auto yv = [&](i64 u) { return term.y[pos(u)]; };
  auto clamp = [](double x) { return std::max(x, kFloor); };

  double sa = 0.0, sb = 0.0, yp = 0.0, sm = 0.0, ytot = 0.0;
  double ck[kQuasiCations] = {}, yk[kQuasiCations] = {}, ya[kQuasiAnionPlaces] = {};
  bool any_pair = false;
  for (i64 u = 1; u <= nent; ++u) {
    if (pos(u) == 0) continue;
    const double y = yv(u);
    sa += weight_a(u) * y;
    sb += weight_b(u) * y;
    ck[cation_of(u)] += weight_b(u) * y;
    yk[cation_of(u)] += y;
    ytot += y;
    if (metal(u)) {
      sm += y;
    } else {
      any_pair = true;
      yp += y;
      ya[(u - 1) % places] += y;
    }
  }
  // With S_B near zero the ratio is set to 1 and treated as constant. The block for its
  // derivatives is skipped by the same flag, so value and derivatives stay consistent.
  const bool ratio = sb > 1e-6;
  const double rab = ratio ? sa / sb : 1.0;
  double g = 0.0;
  // Pair and metal terms.
  for (i64 u = 1; u <= nent; ++u) {
    const i64 p = pos(u);
    if (p == 0) continue;
    const double y = yv(u);
    if (metal(u)) {
      g += z * y * std::log(clamp(y));
      term.d1[p] += z * (std::log(clamp(y)) + 1.0);
      term.add2(p, p, z / clamp(y));
      continue;
    }
    // When the cations all have the same charge, say 2, then a = 2b for every entry, rab is 2 and
    // the factor (b/a) rab is 1, which leaves y ln y. The derivatives added here hold rab fixed;
    // its own variation follows in the next block.
    const double l = std::log(clamp(y * weight_b(u) / weight_a(u) * rab));
    g += z * y * l;
    term.d1[p] += z * (l + 1.0);
    term.add2(p, p, z / clamp(y));
  }
  if (ratio) {
    for (i64 x = 1; x <= nent; ++x) {
      const i64 px = pos(x);
      if (px == 0) continue;
      // dx is the derivative of ln(S_A/S_B) by y_x. The logarithm is multiplied by the sum of the
      // pair fractions, hence yp. A metal as x counts too, because its weights are in both sums.
      const double dx = weight_a(x) / sa - weight_b(x) / sb;
      term.d1[px] += z * yp * dx;
      for (i64 u = 1; u <= nent; ++u) {
        const i64 pu = pos(u);
        if (pu == 0) continue;
        // Pair u's fraction in front of the logarithm times the ratio's
        // derivative by y_x, in both orders.
        if (!metal(u)) {
          // Both additions are needed even for u = x, where they give the 2 dx that the product
          // rule asks for on the diagonal.
          term.h(pu, px) += z * dx;
          term.h(px, pu) += z * dx;
        }
        // The second derivative of the logarithm is symmetric, so the half with u <= x is enough
        // and add2 mirrors it.
        if (u <= x) {
          const double c = z * yp *
                           (-weight_a(u) * weight_a(x) / (sa * sa) +
                            weight_b(u) * weight_b(x) / (sb * sb));
          term.add2(pu, px, c);
        }
      }
    }
  }
  // For z = 1 this factor is zero, and the cation, anion and vacancy corrections vanish.
  const double cz = 1.0 - z;
  // Cation term.
  double ct = 0.0;
  for (i64 k = 0; k < ncat; ++k) ct += ck[k];
  if (ct > 0.0) {
    for (i64 k = 0; k < ncat; ++k) {
      if (yk[k] > 0.0) g += cz * yk[k] * std::log(clamp(ck[k] / ct));
    }
    for (i64 u = 1; u <= nent; ++u) {
      const i64 pu = pos(u);
      if (pu == 0) continue;
      const i64 k = cation_of(u);
      const double bu = weight_b(u);
      const double cku = clamp(ck[k]);
      // The three parts are the logarithm itself, the change of cation k's bond sum, and the
      // change of the total bond sum. The total stands in every cation's logarithm, so the last
      // part carries ytot, the sum of the Y_k.
      term.d1[pu] += cz * (std::log(clamp(ck[k] / ct)) + yk[k] * bu / cku - bu * ytot / ct);
      // This loop visits both (u, x) and (x, u), so it writes one element at a time; add2 would
      // count the off-diagonal values twice.
      for (i64 x = 1; x <= nent; ++x) {
        const i64 px = pos(x);
        if (px == 0) continue;
        const double bx = weight_b(x);
        const bool same = cation_of(x) == k;
        double h = -bx / ct + (same ? bx / cku : 0.0);
        h += same ? bu / cku - yk[k] * bu * bx / (cku * cku) : 0.0;
        h += -bu / ct + bu * ytot * bx / (ct * ct);
        term.h(pu, px) += cz * h;
      }
    }
  }
  // Anion term.
  if (any_pair) {
    // The vacancy place is left out here, as its fractions enter through S_M below. Y_a couples
    // the pairs of one anion with all cations, so the second derivative 1/Y_a goes to every
    // combination of them.
    for (i64 a = 0; a < places - v; ++a) {
      const double ys = clamp(ya[a]);
      g += cz * ys * std::log(ys);
      for (i64 k = 0; k < ncat; ++k) {
        const i64 pu = pos(k * places + a + 1);
        if (pu == 0) continue;
        term.d1[pu] += cz * (std::log(ys) + 1.0);
        for (i64 l = 0; l < ncat; ++l) {
          const i64 px = pos(l * places + a + 1);
          if (px != 0) term.h(pu, px) += cz / ys;
        }
      }
    }
  }
  // Vacancy term.
  if (v == 1) {
    const double s = clamp(sm);
    g += cz * s * std::log(s);
    for (i64 k = 0; k < ncat; ++k) {
      const i64 pu = pos((k + 1) * places);
      if (pu == 0) continue;
      term.d1[pu] += cz * (std::log(s) + 1.0);
      for (i64 l = 0; l < ncat; ++l) {
        const i64 px = pos((l + 1) * places);
        if (px != 0) term.h(pu, px) += cz / s;
      }
    }
  }
  // Neutral term.
  const i64 rec = find_in_chain(
      w, first_cation, [&](i64 r) { return w[r + quasiw::kType] == quasi_record::kNeutrals; });
  if (rec > 0) {
    const CountedInts neutrals(w, rec + quasiw::kCount);
    for (i64 j = 1; j <= neutrals.count(); ++j) {
      const i64 p = neutrals[j];
      if (p < 1 || p > n) continue;
      const double y = clamp(term.y[p]);
      g += y * std::log(y);
      term.d1[p] += 1.0 + std::log(y);
      term.add2(p, p, 1.0 / y);
    }
  }
  const double t = rez508.tp[0];
  gsq0(1, 1) = g;
  // The result is divided by RT. Since G = RT g with g free of T, dG/dT over RT is g / T, and the
  // composition derivatives follow the same rule.
  gsq0(1, 2) = g / t;
  if (!derivatives) return;
  for (i64 l = 1; l <= n; ++l) {
    gsq1(l, 1, 1) = term.d1[l];
    gsq1(l, 1, 2) = term.d1[l] / t;
  }
  if (!second) return;
  for (i64 j = 1; j <= n; ++j) {
    // The result array holds one half of the symmetric matrix, so l runs up to j.
    for (i64 l = 1; l <= j; ++l) gsq2(result_pair(l, j), 1) = term.h(l, j);
    gsq9.ideal_diagonal(j) = term.h(j, j);
  }
}

}  // namespace vn
