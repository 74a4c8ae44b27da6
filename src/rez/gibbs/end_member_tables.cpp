// End-member tables for the global minimiser.

#include "rez/gibbs/end_member_tables.hpp"

#include <cmath>
#include <vector>

#include "rez/gibbs/outside_services.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/interaction_parameters.hpp"
#include "rez/gibbs/magnetic_ordering.hpp"
#include "rez/gibbs/parameter_summation.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "rez/gibbs/getter_entries.hpp"

namespace vn {

namespace {

// Builds its tables by walking a phase's end-member records and summing their parameters, with a
// magnetic term and, for partitioned phases, the energy of the disordered part. gsnem, gsmem and
// gsmemy share the tests that decide which records count. Running numbers left in the
// constituents' work words serve gsmem and gsmemy as indices into the site fractions. gsmem has to
// pass on an end member's fractions before the partitioned energy is evaluated at them. Results
// travel through global blocks such as gsq4, gsq0 and gzfast, so the order of the calls matters.
constexpr i64 kPermutedBBit = 22;
constexpr i64 kPermutedFBit = 32;
constexpr double kSmallFraction = 1.0e-30;

bool has_bit(Ws w, i64 word, i64 b) { return testb(b, w.at(word)); }

i64 sub_of(i64 rec, Ws w) { return w[rec + phw::kSublattices]; }

// Rule 1 (the list's records) or rule 2 (all combinations).
bool listed(i64 rec, Ws w) {
  const i64 ns = w[sub_of(rec, w)];
  const i64 bits = rec + phw::kBits;
  return has_bit(w, bits, phase_bit::kIonicLiquid) ||
         ((has_bit(w, bits, kPermutedFBit) || has_bit(w, bits, kPermutedBBit)) && ns >= 4);
}

// A record counts unless the phase has permuted copies and it is not the
// one in standard order.
bool standard_order(i64 rec, i64 em, Ws w) {
  // Below four sublattices the permutation bits have no effect and every record counts. If both
  // bits are set, bit 32 decides.
  const i64 ns = w[sub_of(rec, w)];
  if (ns < 4) return true;
  const i64 bits = rec + phw::kBits;
  if (has_bit(w, bits, kPermutedFBit)) return ginorder_f(em, w);
  if (has_bit(w, bits, kPermutedBBit)) return ginorder_b(em, w);
  return true;
}

// Numbers every constituent 1, 2, ... through the sublattices (word 2);
// returns their number.
i64 number_constituents(i64 rec, Ws w) {
  // The numbering runs on across sublattices: with 2 and 3 constituents the second sublattice
  // starts at 3 and the result is 5. It overwrites the work words, so it must be run again if
  // other code has used them since.
  const i64 sub = sub_of(rec, w);
  i64 n = 0;
  for (i64 s = 1; s <= w[sub]; ++s) {
    for (const i64 c : chain(w, w[sub + sublw::first_constituent(s)])) w[c + conw::kWork] = ++n;
  }
  return n;
}

double species_charge(i64 sp, Ws w) { return loadr(sp + speciesw::kCharge, w); }

// G/RT of the magnetic term of the phase's first addition for TC and BMAGN
// of an end member.
double magnetic_term(i64 rec, double tc, double bm, Ws w) {
  // Only the first addition record is looked at; a magnetic record further down the chain gives no
  // term here.
  const i64 lad = w[rec + phw::kAdditions];
  if (lad <= 0 || w[lad + addw::kType] != kMagneticAddition) return 0.0;
  const double aff = loadr(lad + magw::kAntiferroFactor, w);
  // Negative values stand for antiferromagnetic states and are divided by the factor: TC = -300
  // with a factor of -3 becomes 100. A zero factor gives TC = 0 and so no magnetic term.
  if (tc < 0.0) tc = aff != 0.0 ? tc / aff : 0.0;
  if (bm < 0.0) bm = aff != 0.0 ? bm / aff : 0.0;
  if (tc < 1.0e-6) return 0.0;
  const double tau = rez508.tp[0] / tc;
  if (tau > 10.0) return 0.0;
  // The series is a function of tau, which takes the place of T. At T = 500 and TC = 1000, tau is
  // 0.5 and the lower series is used.
  const double tp[2] = {tau, 0.0};
  double out[6];
  gzefun(w[lad + (tau <= 1.0 ? magw::kSeriesBelow : magw::kSeriesAbove)], -1, 0, tp, out, w);
  return out[0] * std::log(1.0 + bm);
}

}  // namespace

void gsnem(i64 iph, i64& nem, Ws w) {
  i64 rec = 0;
  ixind(iph, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  if (listed(rec, w)) {
    i64 count = 0;
    for (const i64 em : chain(w, w[rec + phw::kEndMembers])) {
      if (standard_order(rec, em, w)) ++count;
    }
    nem = count;
    return;
  }
  const i64 sub = sub_of(rec, w);
  // One empty sublattice makes the product 0. gsmem walks the records instead, so the number it
  // returns can differ from this one.
  i64 product = 1;
  for (i64 s = 1; s <= w[sub]; ++s) product *= sublattice_constituents(w, sub, s);
  nem = product;
}

void gsmem(i64 iph, i64& nem, double* gem, i64& nel, double* xem, double* nat, double* qem,
           Ws w) {
  gzlyt1 = {};
  nel = nelnova(w);
  i64 rec = 0;
  ixind(iph, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  const i64 sub = sub_of(rec, w);
  const i64 ns = w[sub];
  // The local arrays have fixed sizes, so these limits must be checked before anything is written
  // to them.
  if (nel > kTableElements) {
    st2err(1779, "GSMEM", "TOO MANY ELEMENTS");
    return;
  }
  if (ns > kTableSublattices) {
    st2err(1779, "GSMEM", "TOO MANY SUBLATTICES");
    return;
  }
  // The function evaluations of this table are made afresh.
  gsq7.request_bits = 0;
  gsq7.stamp = -1;
  gsq7.phase_record = 0;
  double sites[kTableSublattices + 1] = {};
  for (i64 s = 1; s <= ns; ++s) sites[s] = loadr(sub + sublw::sites(ns, s), w);
  const i64 bits = rec + phw::kBits;
  const bool ionic = has_bit(w, bits, phase_bit::kIonicLiquid);
  const bool partitioned = has_bit(w, bits, phase_bit::kOrdered);
  const bool two_part = partitioned && has_bit(w, bits, phase_bit::kTwoPart);
  const bool charged = has_bit(w, bits, phase_bit::kMayBeCharged);
  const bool rule1 = listed(rec, w);
  i64 lpd = 0;
  i64 n = 0;
  std::vector<double> yfr;
  double rt = 1.0;
  if (partitioned) {
    const i64 cross = w[rec + phw::kDisorderLink];
    lpd = cross > 0 ? w[cross + crossw::kDisordered] : 0;
    n = number_constituents(rec, w);
    if (n > kTableConstituents) {
      st2err(1779, "GSMEM", "TOO MANY CONSTITUENTS");
      return;
    }
    yfr.assign(static_cast<std::size_t>(n), 0.0);
    // kzgmc1 gives an energy that still has to be divided by RT, while the parameter sums used
    // otherwise are already G/RT.
    if (two_part) rt = rsi(w) * rez508.tp[0];
  }
  i64 count = 0;
  double last_nat = 1.0;
  for (const i64 em : chain(w, w[rec + phw::kEndMembers])) {
    if (rule1 && !standard_order(rec, em, w)) continue;
    double xel[kTableElements + 1] = {};
    double a[kTableSublattices + 1];
    // Copied anew for each record, because an ionic liquid changes its site numbers with the
    // constituents.
    for (i64 s = 0; s <= ns; ++s) a[s] = sites[s];
    double q = 0.0;
    i64 wild = 0;
    bool neutral = false;
    i64 highest = 0;
    std::vector<i64> set_places;
    for (i64 i = 1; i <= ns; ++i) {
      const i64 con = w[em + emw::kFirstConstituent - 1 + i];
      if (con <= 0) {
        ++wild;
        if (ionic && ns >= 2) a[2] = 1.0;
        continue;
      }
      if (partitioned && w[con + conw::kWork] >= 1 && w[con + conw::kWork] <= n) {
        yfr[static_cast<std::size_t>(w[con + conw::kWork] - 1)] = 1.0;
        set_places.push_back(w[con + conw::kWork]);
      }
      const i64 sp = w[con + conw::kSpecies];
      if (ionic && i == 1 && ns >= 2) {
        // The site numbers of an ionic liquid balance the charges: a +3 cation with a -2 anion
        // gets a[1] = 2 and a[2] = 3, so q is 2*3 - 3*2 = 0. With a vacancy both numbers equal the
        // cation's charge. With a neutral species a[1] = 0 removes the cation from the
        // composition.
        a[2] = species_charge(sp, w);
        const i64 c2 = w[em + emw::kFirstConstituent + 1];
        const i64 sp2 = c2 > 0 ? w[c2 + conw::kSpecies] : 0;
        if (sp2 > 0 && has_bit(w, sp2 + speciesw::kStatus, species_bit::kCharged)) {
          a[1] = -species_charge(sp2, w);
        } else if (sp2 > 0 && has_bit(w, sp2 + speciesw::kStatus, species_bit::kVacancy)) {
          a[1] = a[2];
        } else {
          a[1] = 0.0;
          neutral = true;
        }
      }
      if (charged) q += a[i] * species_charge(sp, w);
      const i64 ne = w[sp + speciesw::kElementCount];
      for (i64 e = 1; e <= ne; ++e) {
        const i64 el = w[w[sp + speciesw::element(e - 1)] + elementw::kIndex];
        // Constituents without a positive element index, such as the vacancy, add no atoms.
        if (el <= 0) continue;
        if (el > nel) {
          st2err(1779, "GSMEM", "MORE ELEMENTS THAN EXPECTED");
          return;
        }
        xel[el] += a[i] * loadr(sp + speciesw::factor(ne, e - 1), w);
        if (el > highest) highest = el;
      }
    }
    // A record with wildcards in some places only gets no entry; one with wildcards throughout is
    // handled further down.
    if (wild > 0 && wild < ns) continue;
    double atoms = 1.0;
    if (wild == 0) {
      if (partitioned) {
        if (two_part) gzpyf(rec, 1, yfr.data(), w);
        if (!error_pending()) {
          i64 first = 0;
          first += chain(w, w[sub + sublw::first_constituent(1)]).count();
          // This has to come before gsmemd, which reads the fractions stored in the disordered
          // part's records.
          gzdis1(rec, 1, first, yfr.data(), w);
        }
        for (const i64 p : set_places) yfr[static_cast<std::size_t>(p - 1)] = 0.0;
        if (error_pending()) return;
      }
      double sum = 0.0;
      for (i64 e = 1; e <= highest; ++e) sum += xel[e];
      // An end member without atoms, for instance vacancies alone, counts as one atom so that the
      // divisions stay defined. With 2 sites of one element and 1 of another, atoms is 3 and the
      // fractions are 2/3 and 1/3.
      atoms = highest == 0 || sum < 1.0e-10 ? 1.0 : sum;
      for (i64 e = 1; e <= nel; ++e) xel[e] /= atoms;
      last_nat = atoms;
    }
    double g0 = 0.0;
    double tc = 0.0;
    double bm = 0.0;
    for (const i64 p : chain<LinkedThrough<prw::kNext>>(w, w[em + emw::kProperties])) {
      i64 type = 0;
      // Cleared for each record, so that a value from the previous one cannot be added again.
      gsq4.v(1) = 0.0;
      gsqcg(p, type, w);
      if (error_pending()) return;
      if (type == 1) g0 += gsq4.v(1);
      if (type == 2) tc += gsq4.v(1);
      if (type == 3) bm += gsq4.v(1);
    }
    double g = 0.0;
    // A record of wildcards alone takes no entry. Its energy, per atom by the count of the last
    // complete record, is added to all entries made so far, and the scan ends here.
    if (wild == ns) {
      const double add = (g0 + magnetic_term(rec, tc, bm, w)) / last_nat;
      for (i64 k = 0; k < count; ++k) gem[k] += add;
      break;
    }
    if (two_part) {
      double gf = 0.0;
      kzgmc1(iph, 1, gf, w);
      if (error_pending()) return;
      g = gf / rt / atoms;
    } else {
      double gd = 0.0;
      if (partitioned && lpd > 0) {
        gsmemd(lpd, gd, w);
        if (error_pending()) return;
      }
      g = (g0 + gd + magnetic_term(rec, tc, bm, w)) / atoms;
      // The atoms of a neutral species were counted a[2] times, but its energy belongs to one
      // formula unit. For three atoms and a[2] = 2, atoms is 6 and g0/6*2 gives g0/3.
      if (neutral) g *= a[2];
    }
    if (count + 1 > nem) {
      st2err(1781, "GSMEM", "Too many end members");
      return;
    }
    gem[count] = g;
    nat[count] = atoms;
    qem[count] = q;
    // Entries lie one after another, nel words each: with nel = 3, element 1 of entry 2 is word 6.
    for (i64 e = 1; e <= nel; ++e) xem[count * nel + e - 1] = xel[e];
    ++count;
  }
  nem = count;
  gsqc.phase = 0;
}

void gsmemy(i64 iph, i64& iem, i64& ny, double* y, Ws w) {
  i64 rec = 0;
  ixind(iph, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  const i64 n = number_constituents(rec, w);
  if (n > ny) {
    st2err(1777, "GSMEMY", "TOO MANY CONSTITUENTS");
    return;
  }
  // Absent constituents get a tiny positive fraction, which keeps their logarithms finite. This
  // happens even when only the number of end members is wanted.
  for (i64 k = 0; k < n; ++k) y[k] = 1.0e-30;
  ny = n;
  const bool rule1 = listed(rec, w);
  if (iem < 0 && !rule1) {
    gsnem(iph, iem, w);
    return;
  }
  const i64 ns = w[sub_of(rec, w)];
  // End members count from 1 here, and 0 also means the first. A negative iem lets the loop run
  // through and count.
  const i64 wanted = iem < 1 ? 1 : iem;
  i64 count = 0;
  for (const i64 em : chain(w, w[rec + phw::kEndMembers])) {
    if (rule1 && !standard_order(rec, em, w)) continue;
    ++count;
    if (iem < 0 || count < wanted) continue;
    for (i64 s = 1; s <= ns; ++s) {
      const i64 con = w[em + emw::kFirstConstituent - 1 + s];
      if (con <= 0) {
        if (has_bit(w, rec + phw::kBits, phase_bit::kIonicLiquid)) {
          // For an ionic liquid a wildcard is no error: iem returns the record's position, and
          // fractions already set to 1 stay set.
          iem = count;
        } else {
          st2err(1779, "GSMEMY", "NO SUCH END MEMBER");
        }
        return;
      }
      y[w[con + conw::kWork] - 1] = 1.0;
    }
    return;
  }
  if (iem < 0) {
    iem = count;
  } else if (has_bit(w, rec + phw::kBits, phase_bit::kIonicLiquid)) {
    // Asking past the end of an ionic liquid's list returns the last position, so 9 becomes 5 if
    // five records count.
    iem = count;
  } else {
    st2err(1779, "GSMEMY", "NO SUCH END MEMBER");
  }
}

void gsmemd(i64 lpd, double& gd, Ws w) {
  const i64 ns = w[sub_of(lpd, w)];
  if (ns > 2) {
    st2err(1780, "GSMEMD", "MAXIMUM 2 SUBLATTICES");
    return;
  }
  // The parameter sum of the disordered part at its stored fractions,
  // without configurational entropy and additions: values only.
  gzfast.values_only = logical_word(true);
  gzfast.no_second_derivatives = logical_word(false);
  gzfast.everything = logical_word(false);
  gsqc.phase = 0;
  gsqcl_reset();
  // composition_set is put back below on failure as well as success, whereas the gzfast flags keep
  // the values set here after the return.
  const i64 saved_set = rez501.composition_set;
  rez501.composition_set = 1;
  gsqseq(lpd, w);
  if (!error_pending()) {
    // Cleared after gsqseq and just before the sum, so that gsq0(1, 1) holds nothing but the
    // parameter sum.
    for (double& r : gsq0.r) r = 0.0;
    gesfq4.fact_phase = 0;
    static const double no_volumes[1] = {0.0};
    sum_parameters(lpd, 1, no_volumes, 1.0, w);
  }
  rez501.composition_set = saved_set;
  // On an error gd keeps the caller's value.
  if (error_pending()) return;
  gd = gsq0(1, 1);
}

}  // namespace vn
