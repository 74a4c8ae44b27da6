// End-member quantities and component reference states, evaluated on the
// end-member property table.

#include "rez/gibbs/reference_states.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/end_member_evaluation.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "rez/gibbs/aqueous_blocks.hpp"
#include "rez/gibbs/getter_entries.hpp"

namespace vn {

namespace {

// Evaluates single end members at the current T and P and picks the one that can represent a
// species as its reference state. The evaluator leaves its numbers in the shared table rez505,
// which the next evaluation overwrites, so results are copied or scaled between passes. gzfref
// chooses an end member and a ratio, gzcref turns them into six derivatives of G, g7pc joins the
// two, and g2pc searches the phases and converts to physical properties. Failures travel through
// the global error state, which is tested after the calls that can set it. The other routines
// evaluate whole phases and keep their range bit and calculation stamp.
constexpr i64 kHkfModel = 9;
// A value in the first constituent word that is no record pointer. native_g3pc and gzfref give up
// with error 1777 when they meet it.
constexpr i64 kRefusedMarker = -74;

// Points into the live table, not at a copy: the four numbers behind it change with each
// evaluate_end_member call.
double* g_row() { return rez505.r; }

bool has_status(Ws w, i64 rec, i64 b) { return testb(b, w.at(rec + phw::kBits)); }

// The phase record of index iph, or 0 with the error of ixind set.
i64 find_phase(i64 iph, Ws w) {
  i64 rec = 0;
  ixind(iph, rezh::kPhaseTable, rec, w);
  return error_pending() ? 0 : rec;
}

// The disordered part of a partitioned phase, else the phase itself.
i64 evaluated_part(i64 rec, Ws w) {
  if (!has_status(w, rec, phase_bit::kOrdered)) return rec;
  const i64 cross = w[rec + phw::kDisorderLink];
  return cross > 0 && w[cross + crossw::kDisordered] > 0 ? w[cross + crossw::kDisordered] : rec;
}

// Writes the bit in both directions, so a mark from an earlier temperature goes away once the data
// cover the conditions.
void mark_range(i64 rec, Ws w) {
  if (sg593.flag != 0) {
    setb(phase_bit::kOutOfRange, w.at(rec + phw::kBits));
  } else {
    clrb(phase_bit::kOutOfRange, w.at(rec + phw::kBits));
  }
}

i64 sublattices(i64 rec, Ws w) { return w[w[rec + phw::kSublattices]]; }
double site_number(i64 rec, i64 s, Ws w) {
  const i64 sub = w[rec + phw::kSublattices];
  return loadr(sub + sublw::sites(w[sub], s), w);
}
// The species record on sublattice s of end member em, or 0.
i64 species_on(i64 em, i64 s, Ws w) {
  const i64 con = w[em + emw::kFirstConstituent - 1 + s];
  return con > 0 && w[con + conw::kSpecies] > 0 ? w[con + conw::kSpecies] : 0;
}

// Elements, stoichiometric factors and charge of a species (index).
struct Composition {
  i64 n = 0;
  i64 elements[kMaxSpeciesElements] = {};
  double factors[kMaxSpeciesElements] = {};
  double atoms = 0.0;
  double charge = 0.0;
};
// An error from gssps stays pending and is not visible in the returned record, so a caller that
// must know tests error_pending.
Composition composition(i64 index, Ws w) {
  Composition c;
  gssps(index, c.n, c.elements, c.factors, c.atoms, c.charge, w);
  return c;
}

// Property sextet of end member em of phase rec in three passes.
void three_passes(i64 rec, i64 em, double* v, Ws w) {
  const double rt = gzrt(w);
  const double t = rez508.tp[0];
  const double* g = g_row();
  evaluate_end_member(rec, em, 9, 4, w);
  if (error_pending()) return;
  v[0] = rt * g[0];
  v[1] = -rt * g[1];
  v[3] = -t * rt * g[2];
  evaluate_end_member(rec, em, 8, 4, w);
  if (error_pending()) return;
  v[2] = rt * g[2];
  // Both numbers come from the same pass, so RT cancels and is left out. The floor keeps a zero
  // volume from dividing by zero: with g[2] = 0 and g[3] = 0 the result is 0.
  v[4] = g[3] / std::max(g[2], 1.0e-30);
  evaluate_end_member(rec, em, 10, 4, w);
  if (error_pending()) return;
  v[5] = -g[2] / std::max(g[1], 1.0e-30);
  mark_range(rec, w);
}

}  // namespace

// isp is a species index and is compared with the index in the species record, not with the record
// address. The first end member that carries it is evaluated and the search ends there.
void g1pc(i64 iph, i64 isp, double* v, Ws w) {
  const i64 rec = find_phase(iph, w);
  if (rec == 0) return;
  if (sublattices(rec, w) != 1) {
    st2err(1279, "G1PC", "CANNOT BE USED FOR PHASES WITH SUBLATTICES");
    return;
  }
  prepare_end_member_evaluation(-1);
  for (const i64 em : chain(w, w[rec + phw::kEndMembers])) {
    const i64 sp = species_on(em, 1, w);
    if (sp > 0 && w[sp + speciesw::kIndex] == isp) {
      three_passes(rec, em, v, w);
      return;
    }
  }
  st2err(1278, "G1PC", "NO SUCH COMPONENT");
}

// Takes the end member with isp on the most sublattices, where every other sublattice holds a
// vacancy or has a single constituent. In (A,B):(A,B) the choice for A is A:A with count 2; A:B
// drops out because the second sublattice has two constituents.
void native_g3pc(i64 iph, i64 isp, double* v, Ws w) {
  const i64 rec = find_phase(iph, w);
  if (rec == 0) return;
  if (has_status(w, rec, phase_bit::kOrdered)) {
    st2err(1279, "G3PC", "CAOONT HANDLE 2 PHASE MODELS");
    return;
  }
  const i64 ns = sublattices(rec, w);
  const i64 sub = w[rec + phw::kSublattices];
  i64 chosen = 0;
  i64 most = 0;
  for (const i64 em : chain(w, w[rec + phw::kEndMembers])) {
    if (w[em + emw::kFirstConstituent] == kRefusedMarker) {
      st2err(1777, "G3PC", "Wrong way 2");
      return;
    }
    i64 count = 0;
    bool candidate = true;
    for (i64 s = 1; s <= ns && candidate; ++s) {
      const i64 sp = species_on(em, s, w);
      if (sp > 0 && w[sp + speciesw::kIndex] == isp) {
        ++count;
      } else if (!(sp > 0 && testb(species_bit::kVacancy, w.at(sp + speciesw::kStatus))) &&
                 sublattice_constituents(w, sub, s) != 1) {
        candidate = false;
      }
    }
    // The strict comparison keeps the first of equal candidates, and an end member without isp,
    // with count 0, is never chosen.
    if (candidate && count > most) {
      most = count;
      chosen = em;
    }
  }
  if (chosen == 0) {
    st2err(1278, "G3PC", "NO SUCH COMPONENT");
    return;
  }
  prepare_end_member_evaluation(-1);
  three_passes(rec, chosen, v, w);
}

// Looks for an end member whose composition is a multiple of species isp; ratio is that multiple.
// `best` keeps the lowest G per formula unit, otherwise the last acceptable one stays. `charged`
// admits a charged species, and `only` demands that the sublattices hold nothing but isp and
// vacancies. lref and ratio are not assigned when nothing fits.
void gzfref(i64 iph, i64 isp, i64& lref, double& ratio, bool best, bool charged, bool only,
            Ws w) {
  const Composition own = composition(isp, w);
  if (error_pending()) return;
  const i64 ne = own.n;
  const i64* els = own.elements;
  const double* st = own.factors;
  if (!charged && own.charge != 0.0) {
    st2err(1279, "GZFREF", "NO SUCH REFERENCE STATE");
    return;
  }
  const i64 rec0 = find_phase(iph, w);
  if (rec0 == 0) return;
  const i64 rec = evaluated_part(rec0, w);
  const i64 ns = sublattices(rec, w);
  const bool ionic = has_status(w, rec, phase_bit::kIonicLiquid);
  double lowest = 1.0e30;
  bool kept = false;
  bool stop = false;
  for (const i64 em : chain(w, w[rec + phw::kEndMembers])) {
    if (stop) break;
    if (w[em + emw::kFirstConstituent] == kRefusedMarker) {
      st2err(1777, "GZFREF", "Wrong way 4");
      return;
    }
    double a[kMaxSublattices + 1] = {};
    for (i64 s = 1; s <= ns && s <= kMaxSublattices; ++s) a[s] = site_number(rec, s, w);
    auto charge_of = [&](i64 sp) { return composition(w[sp + speciesw::kIndex], w).charge; };
    // In an ionic liquid the site numbers depend on the end member: each sublattice gets the
    // charge of the ion on the other one, or 1 opposite a vacancy. Ca+2 with O-2 gives 2 and 2, so
    // the end member holds 2 Ca and 2 O, twice CaO.
    if (ionic && ns >= 2) {
      const i64 sp2 = species_on(em, 2, w);
      a[1] = sp2 > 0 && !testb(species_bit::kVacancy, w.at(sp2 + speciesw::kStatus))
                 ? std::fabs(charge_of(sp2))
                 : 1.0;
    }
    double amount[kMaxSpeciesElements] = {};
    double q = 0.0;
    bool accept = true;
    for (i64 s = 1; s <= ns && s <= kMaxSublattices && accept; ++s) {
      // A sublattice without sites adds nothing and is passed over, even if its constituent word
      // is empty. This happens to the cations of an ionic liquid opposite a neutral, whose charge
      // of 0 makes a[1] zero.
      if (a[s] >= 1.0e-30) {
        const i64 con = w[em + emw::kFirstConstituent - 1 + s];
        if (con <= 0 || w[con + conw::kSpecies] <= 0) {
          // An end member with no species on an occupied sublattice ends the whole search, not
          // just this candidate. One that was kept earlier remains valid.
          stop = true;
          accept = false;
          break;
        }
        const i64 sp = w[con + conw::kSpecies];
        if (!testb(species_bit::kVacancy, w.at(sp + speciesw::kStatus))) {
          if (only && w[sp + speciesw::kIndex] != isp) {
            accept = false;
            break;
          }
          const Composition c = composition(w[sp + speciesw::kIndex], w);
          const i64 n2 = c.n;
          const i64* e2 = c.elements;
          const double* f2 = c.factors;
          // More elements than the wanted species has cannot give a multiple of it.
          if (n2 > ne) {
            accept = false;
            break;
          }
          for (i64 e = 0; e < n2 && accept; ++e) {
            if (e2[e] == 0) continue;
            const i64* at = std::find(els, els + ne, e2[e]);
            if (at == els + ne) {
              accept = false;
            } else {
              // Amounts are gathered in the element order of the wanted species, so that they can
              // be divided by its factors one by one below.
              amount[at - els] += a[s] * f2[e];
            }
          }
          q += a[s] * c.charge;
        }
      }
      // Must be done before s reaches 2, as the next turn of the loop reads a[2].
      if (ionic && s == 1 && ns >= 2) {
        const i64 sp1 = species_on(em, 1, w);
        a[2] = sp1 > 0 && !testb(species_bit::kVacancy, w.at(sp1 + speciesw::kStatus))
                   ? std::fabs(charge_of(sp1))
                   : 1.0;
      }
    }
    if (!accept) continue;
    // Outside ionic liquids the end member has to be neutral as a whole. In ionic ones the site
    // numbers set above take care of the balance.
    if (std::fabs(q) > 1.0e-30 && !ionic) continue;
    double first = 0.0;
    bool proportional = true;
    bool have_first = false;
    // Every element must give the same quotient. For a species with factors 2 and 3, amounts of 4
    // and 6 give 2 and 2 and are accepted with ratio 2, while 4 and 3 give 2 and 1 and are
    // refused.
    for (i64 e = 0; e < ne; ++e) {
      if (els[e] == 0 || st[e] == 0.0) continue;
      const double r = amount[e] / st[e];
      if (!have_first) {
        first = r;
        have_first = true;
      } else if (std::fabs(r - first) > 1.0e-30) {
        proportional = false;
      }
    }
    if (!proportional) continue;
    double r = first;
    // With a neutral on the second sublattice the amounts were scaled by the cation's charge,
    // which has no meaning here. For S opposite Fe+2 the quotient is 2, but the formula alone
    // gives 1/1 = 1, and that is used.
    if (ionic && a[1] < 1.0e-30) {
      const i64 sp2 = species_on(em, 2, w);
      if (sp2 > 0 && ne > 0 && st[0] != 0.0)
        r = composition(w[sp2 + speciesw::kIndex], w).factors[0] / st[0];
    }
    // An end member without any of the species is no reference state.
    if (r <= 0.0) continue;
    double v[6];
    if (best) {
      gzcref(iph, 1, em, r, true, v, w);
      if (error_pending()) return;
      // End members of different size are compared per formula unit: -20 with ratio 2 counts as
      // -10 and loses to -12 with ratio 1.
      if (rez505.g_over_rt() / r < lowest) {
        lowest = rez505.g_over_rt() / r;
        lref = em;
        ratio = r;
        kept = true;
      }
    } else {
      lref = em;
      ratio = r;
      kept = true;
      gzcref(iph, 1, em, r, false, v, w);
      if (error_pending()) return;
    }
  }
  if (!kept) st2err(1278, "GZFREF", "NO SUCH COMPONENT");
}

// Fills v with G, dG/dT, dG/dP, d2G/dT2, d2G/dTdP and d2G/dP2 per formula unit, without the sign
// changes and divisions of three_passes; g2pc applies those afterwards. `quick` stops after the
// first pass, leaves v untouched and has G in the shared table for the caller.
void native_gzcref(i64 iph, i64 /*k*/, i64 lref, double ratio, bool quick, double* v, Ws w) {
  if (lref < 1) {
    st2err(1280, "GZCREF", "ILLEGAL POINTER VALUE IN CALL");
    return;
  }
  // The end member holds `ratio` formula units, so the values are multiplied by the inverse: with
  // ratio 2, -100 becomes -50. A ratio of zero is not allowed.
  const double r = 1.0 / ratio;
  const i64 rec0 = find_phase(iph, w);
  if (rec0 == 0) return;
  const i64 rec = evaluated_part(rec0, w);
  prepare_end_member_evaluation(-1);
  const double* g = g_row();
  evaluate_end_member(rec, lref, 9, 4, w);
  if (error_pending()) return;
  if (quick) {
    mark_range(rec0, w);
    return;
  }
  v[0] = g[0] * r;
  v[1] = g[1] * r;
  v[3] = g[2] * r;
  // Has to be taken before the next evaluation, which overwrites the numbers g points at.
  const bool all_zero = g[0] == 0.0 && g[1] == 0.0 && g[2] == 0.0 && g[3] == 0.0;
  evaluate_end_member(rec, lref, 4, 4, w);
  if (error_pending()) return;
  v[2] = g[1] * r;
  evaluate_end_member(rec, lref, 8, 4, w);
  if (error_pending()) return;
  v[4] = g[3] * r;
  evaluate_end_member(rec, lref, 10, 4, w);
  if (error_pending()) return;
  v[5] = g[2] * r;
  if (has_status(w, rec, phase_bit::kAqueous) && w[rec + phw::kExcessModel] == kHkfModel &&
      all_zero) {
    // The six stored values replace the whole result when the first pass gave nothing but zeros.
    // They are not divided by the ratio, but the multiplication by RT below applies to them as
    // well. The stored array counts from 1.
    for (i64 k = 1; k <= 6; ++k) v[k - 1] = g0elwat0[k];
  }
  const double rt = gzrt(w);
  for (i64 k = 0; k < 6; ++k) v[k] *= rt;
  // The mark goes on the phase the caller named, even when its disordered part was evaluated.
  mark_range(rec0, w);
}

void g7pc(i64 iph, i64 isp, double* v, Ws w) {
  i64 rec = 0;
  ixind(iph, rezh::kPhaseTable, rec, w);
  if (error_pending()) {
    // The lookup's own error is cleared first and replaced by the code this routine reports for an
    // unknown phase.
    reserr();
    st2err(1278, "G7PC", "NO SUCH PHASE");
    return;
  }
  const bool one = sublattices(rec, w) == 1;
  i64 lref = 0;
  double ratio = 0.0;
  // With one sublattice the species itself is sought and no search for the lowest G is made. With
  // more, any end member of the right composition may serve, and the lowest G per formula unit
  // decides.
  gzfref(iph, isp, lref, ratio, !one, true, one, w);
  if (error_pending()) return;
  gzcref(iph, 1, lref, ratio, false, v, w);
}

// An iph below 1 asks for a search over the phases and is replaced by the phase found. Otherwise
// the named phase is used and iph stays as it is.
void g2pc(i64& iph, i64 isp, double* v, Ws w) {
  if (iph >= 1) {
    g7pc(iph, isp, v, w);
  } else {
    double best[6] = {};
    double gas[6] = {};
    i64 kept = 0;
    i64 gas_phase = 0;
    for (i64 p = 1;; ++p) {
      i64 rec = 0;
      ixind(p, rezh::kPhaseTable, rec, w);
      // The failing lookup is the end of the phase list, not an error for the caller, so it is
      // cleared.
      if (error_pending()) {
        reserr();
        break;
      }
      if (has_status(w, rec, phase_bit::kSuspended)) continue;
      double trial[6];
      g7pc(p, isp, trial, w);
      // A phase that cannot represent the species is skipped. Without the reset the pending error
      // would end the search at the next lookup.
      if (error_pending()) {
        reserr();
        continue;
      }
      // A gas is held apart and does not compete on G; it is used when no condensed phase has the
      // species.
      if (has_status(w, rec, phase_bit::kGas)) {
        gas_phase = p;
        std::copy(trial, trial + 6, gas);
      } else if (kept == 0 || trial[0] < best[0]) {
        kept = p;
        std::copy(trial, trial + 6, best);
      }
    }
    if (kept > 0) {
      iph = kept;
      std::copy(best, best + 6, v);
    } else if (gas_phase > 0) {
      iph = gas_phase;
      std::copy(gas, gas + 6, v);
    } else {
      st2err(1280, "G2PC", "NO PHASE WITH THIS SPECIES");
      return;
    }
  }
  if (error_pending()) return;
  const double t = rez508.tp[0];
  // Turns the raw derivatives into S, Cp, expansivity and compressibility. v[2] is already the
  // volume and is the divisor of the last two, so it must not be changed before them.
  v[1] = -v[1];
  v[3] = -t * v[3];
  v[4] = v[4] / std::max(v[2], 1.0e-20);
  v[5] = -v[5] / std::max(v[2], 1.0e-20);
}

// isps needs room for one index per sublattice. A sublattice without a species record gives -1.
void get_species_from_ref_energy_record(i64 iph, i64 lref, i64* isps, Ws w) {
  const i64 rec = find_phase(iph, w);
  if (rec == 0) return;
  const i64 ns = sublattices(rec, w);
  for (i64 s = 1; s <= ns; ++s) {
    const i64 sp = species_on(lref, s, w);
    isps[s - 1] = sp > 0 ? w[sp + speciesw::kIndex] : -1;
  }
}

// Writes one G per end member in chain order, so the caller's array must hold them all. n is
// assigned at the end and keeps its old value after an error.
void g9pc(i64 iph, i64& n, double* g, Ws w) {
  const i64 rec = find_phase(iph, w);
  if (rec == 0) return;
  if (has_status(w, rec, phase_bit::kOrdered)) {
    st2err(1279, "GZ9PC", "CANNOT HANDLE 2 PHASE MODELS");
    return;
  }
  prepare_end_member_evaluation(sg594.stamp);
  clrb(phase_bit::kOutOfRange, w.at(rec + phw::kBits));
  const double rt = gzrt(w);
  i64 count = 0;
  for (const i64 em : chain(w, w[rec + phw::kEndMembers])) {
    // The flag is reset for each end member, while the phase bit is cleared once before the loop.
    // One end member out of range is therefore enough to leave the bit set.
    sg593.flag = 0;
    evaluate_end_member(rec, em, 1, 1, w);
    if (error_pending()) return;
    if (sg593.flag != 0) setb(phase_bit::kOutOfRange, w.at(rec + phw::kBits));
    g[count++] = rt * rez505.g_over_rt();
  }
  n = count;
}

bool phase_outside_data_range(i64 iph, Ws w) {
  const i64 rec = find_phase(iph, w);
  if (rec == 0) return false;
  prepare_end_member_evaluation(sg594.stamp);
  bool outside = false;
  const i64 part = evaluated_part(rec, w);
  // Covers the phase and its disordered part. When they are the same record the break below
  // prevents a second round. An error returns false and leaves the phase bit unchanged.
  for (const i64 evaluated : {rec, part}) {
    for (const i64 em : chain(w, w[evaluated + phw::kEndMembers])) {
      sg593.flag = 0;
      evaluate_end_member(evaluated, em, 1, 1, w);
      if (error_pending()) return false;
      if (sg593.flag != 0) outside = true;
    }
    if (part == rec) break;
  }
  if (outside) {
    setb(phase_bit::kOutOfRange, w.at(rec + phw::kBits));
  } else {
    clrb(phase_bit::kOutOfRange, w.at(rec + phw::kBits));
  }
  return outside;
}

// Meant for a phase of fixed composition, so the first end member is the one evaluated. x receives
// mole fractions over the elements and needs nel places.
void g9pcx(i64 iph, double& g, double* x, Ws w) {
  const i64 rec = find_phase(iph, w);
  if (rec == 0) return;
  if (w[rec + phw::kIndependent] != 0) {
    st2err(1933, "GZ9PCX", "PHASE NOT COMPOUND");
    return;
  }
  if (has_status(w, rec, phase_bit::kOrdered)) {
    st2err(1279, "GZ9PCX", "CANNOT HANDLE 2 PHASE MODELS");
    return;
  }
  const i64 nel = w[rezh::kElementCount];
  for (i64 e = 0; e < nel; ++e) x[e] = 0.0;
  const i64 stamp = w[rezh::kChangeCounter];
  const i64 em = w[rec + phw::kEndMembers];
  // Without an end member g is not assigned and x stays zero, yet the phase is stamped as
  // calculated.
  if (em <= 0) {
    w[rec + phw::kCalculationStamp] = stamp;
    return;
  }
  prepare_end_member_evaluation(stamp);
  clrb(phase_bit::kOutOfRange, w.at(rec + phw::kBits));
  evaluate_end_member(rec, em, 1, 1, w);
  if (error_pending()) return;
  if (sg593.flag != 0) setb(phase_bit::kOutOfRange, w.at(rec + phw::kBits));
  g = gzrt(w) * rez505.g_over_rt();
  const i64 sub = w[rec + phw::kSublattices];
  double total = 0.0;
  for (i64 s = 1; s <= w[sub]; ++s) {
    const double as = site_number(rec, s, w);
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
      const Composition c = composition(w[w[con + conw::kSpecies] + speciesw::kIndex], w);
      if (error_pending()) return;
      for (i64 e = 0; e < c.n; ++e) {
        if (c.elements[e] <= 0 || c.elements[e] > nel) continue;
        // Sites times factor gives moles of an element. Two sites of AL and three of O add up to 2
        // and 3 with total 5, and the division below makes them 0.4 and 0.6.
        x[c.elements[e] - 1] += as * c.factors[e];
        total += as * c.factors[e];
      }
    }
  }
  if (total > 0.0) {
    for (i64 e = 0; e < nel; ++e) x[e] /= total;
  }
  w[rec + phw::kCalculationStamp] = stamp;
}

// Sums y ln y and y G over the constituents of the first sublattice, into v[0] as G/RT and v[1] as
// its counterpart for dG/dT. Mixing is allowed on that sublattice alone, and v stays zero after an
// error.
void gsidqz(i64 iph, double* v, Ws w) {
  for (double& r : rez505.r) r = 0.0;
  v[0] = v[1] = 0.0;
  const i64 rec0 = find_phase(iph, w);
  if (rec0 == 0) return;
  // The disordered part is summed first and the ordered phase last, so that `last` names the phase
  // the caller asked for, which is then completed by gztadd and stamped.
  i64 parts[2] = {rec0, 0};
  if (has_status(w, rec0, phase_bit::kOrdered) && evaluated_part(rec0, w) != rec0) {
    parts[0] = evaluated_part(rec0, w);
    parts[1] = rec0;
  }
  rez501.derivative_set = 8;
  rez504.values = 4;
  rez504.request_bits = 0;
  setb(1, &rez504.request_bits);
  setb(2, &rez504.request_bits);
  prepare_end_member_evaluation(w[rezh::kChangeCounter]);
  const double t = rez508.tp[0];
  double s0 = 0.0;
  double s1 = 0.0;
  i64 last = 0;
  for (const i64 rec : parts) {
    if (rec == 0) continue;
    last = rec;
    if (has_status(w, rec, phase_bit::kIonicLiquid)) {
      st2err(1226, "GSIDQZ", "NOT USED FOR IONIC LIQUIDS");
      return;
    }
    const i64 sub = w[rec + phw::kSublattices];
    for (i64 s = 2; s <= w[sub]; ++s) {
      if (sublattice_constituents(w, sub, s) != 1) {
        st2err(1763, "GSIDQZ", loadc(24, w.at(rec)) + " NOT IDEAL, PLEASE SUSPEND");
        return;
      }
    }
    i64 em = w[rec + phw::kEndMembers];
    // The constituents and the end members are walked side by side.
    for (i64 con = w[sub + sublw::first_constituent(1)]; con > 0;
         con = w[con], em = em > 0 ? w[em] : 0) {
      if (em <= 0) {
        st2err(1777, "GSIDQZ", "MISSING G0 RECORD");
        return;
      }
      if (testb(species_bit::kSuspended, w.at(w[con + conw::kSpecies] + speciesw::kStatus)))
        continue;
      double y = loadr(constitution::fraction_word(con, 1), w);
      // A fraction of 0 becomes 1e-31, which keeps the logarithm finite. The corrected value is
      // also written back to the phase, so later readers see it too.
      const double clamped = std::clamp(y, 1.0e-31, 1.0);
      if (clamped != y) {
        y = clamped;
        storr(constitution::fraction_word(con, 1), w, y);
      }
      s0 += y * std::log(y);
      s1 += y * std::log(y) / t;
      for (const i64 p : chain<LinkedThrough<prw::kNext>>(w, w[em + emw::kProperties])) {
        i64 f = w[p + prw::kFunctions];
        if (f == 0) continue;
        const i64 ident = w[p + prw::kType];
        gsrsel(f, w);
        double out[6];
        gzefun(f, sg594.stamp, rez504.request_bits, rez508.tp, out, w);
        if (error_pending()) return;
        // Each property type owns a row of four numbers, and type 1 would be the first row. Its
        // terms go to s0 and s1 instead, while the other types collect in their rows until gztadd
        // has run.
        double* r = &rez505.r[(ident - 1) * 4];
        if (ident == 1) {
          s0 += y * out[0] / t;
          s1 += y * out[1] / t;
        } else if (ident == 2 || ident == 3 || ident == 5 || (ident >= 11 && ident <= 15) ||
                   ident == 17) {
          r[0] += y * out[0];
        } else if (ident == 4 || (ident >= 6 && ident <= 10)) {
          r[0] += y * out[0];
          r[1] += y * out[1];
          r[2] += y * out[2];
        } else {
          st2err(1777, "GSIDQZ", "PROPERTY TYPE NOT IMPLEMENTED IN GSIDQZ");
          return;
        }
      }
    }
    // End members left over mean that the two chains did not match, so the sums cannot be trusted
    // to pair each y with its own G.
    if (em > 0) {
      st2err(1777, "GSIDQZ", "TOO MANY G0 RECORD");
      return;
    }
  }
  // Called once after both parts, because the rows hold the sums over the two. What it leaves in
  // the G row is then added to s0 and s1.
  gztadd(last, w);
  if (error_pending()) return;
  v[0] = s0 + rez505.g_over_rt();
  v[1] = s1 + rez505.g_over_rt(2);
  w[last + phw::kCalculationStamp] = w[rezh::kChangeCounter];
}

// Copies two derivatives out of shared storage and calculates nothing, so they belong to whatever
// evaluation stored them last. d needs two places.
void dasdy1(double* d, Ws /*w*/) {
  d[0] = sg573.p_derivative;
  d[1] = sg573.q_derivative;
}

}  // namespace vn
