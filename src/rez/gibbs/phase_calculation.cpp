// The phase engine and its calculation front: one phase and composition set
// calculated into the result arrays, the key that says which, and the small
// readers of the arrays.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "rez/gibbs/configurational_entropy.hpp"
#include "rez/gibbs/held_phase_results.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/interaction_parameters.hpp"
#include "rez/gibbs/magnetic_ordering.hpp"
#include "rez/gibbs/parameter_function_values.hpp"
#include "rez/gibbs/parameter_summation.hpp"
#include "rez/gibbs/phase_failures.hpp"
#include "rez/gibbs/stability_test.hpp"
#include "rez/gibbs/summation_record.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "rez/gibbs/partitioned_phases.hpp"
#include "rez/gibbs/two_part_phases.hpp"
#include "rez/gibbs/disordered_part_sums.hpp"

namespace vn {

GzfastBlock gzfast;
Gsq0Block gsq0;
Gsq1Block gsq1;
Gsq2Block gsq2;
ResultRegion first_derivative_region;
ResultRegion second_derivative_region;
Gsq5Block gsq5;
Gsq7Block gsq7;
Sg573Block sg573;
GzstaBlock gzsta;
GzstabBlock gzstab;

namespace {

// Zeroes the words of the first `slots` slots of rows kept+1 .. rows, each
// row `stride` reals of which a slot takes `per_slot`. The words of one to
// three slots are written out row by row. A few words of many short pair
// rows are cleared word by word down the rows, where a clear of each row
// would cost a library call for a few stores.
void zero_rows(double* base, i64 kept, i64 rows, i64 stride, i64 per_slot, i64 slots) {
  const i64 words = slots * per_slot;
  if (rows <= kept || words <= 0) return;
  switch (words) {
    case 1:
      zero_few_words<1>(base, kept, rows, stride);
      return;
    case 2:
      zero_few_words<2>(base, kept, rows, stride);
      return;
    case 3:
      zero_few_words<3>(base, kept, rows, stride);
      return;
    case 6:
      zero_few_words<6>(base, kept, rows, stride);
      return;
    case 9:
      zero_few_words<9>(base, kept, rows, stride);
      return;
    default:
      break;
  }
  // Only the pair blocks of the second derivatives (one word a slot) gain
  // from it; the first-derivative rows are cleared row by row.
  if (per_slot == 1 && few_words_down_rows(rows - kept, words)) {
    for (i64 i = 0; i < words; ++i) {
      for (i64 r = kept; r < rows; ++r) base[r * stride + i] = 0.0;
    }
  } else {
    for (i64 r = kept; r < rows; ++r) std::fill(base + r * stride, base + r * stride + words, 0.0);
  }
}

// The region after a clear that leaves every word zero and the writers
// that follow fill `rows` rows of any slot.
void widen(ResultRegion& region, i64 rows) {
  region.rows = std::max(region.rows, rows);
  if (rows > 0) region.slots = kPropertySlots;
}

}  // namespace

void clear_first_derivatives(i64 kept, i64 n) {
  ResultRegion& r = first_derivative_region;
  zero_rows(gsq1.r, kept, r.rows, kPropertySlots * 3, 3, r.slots);
  r = ResultRegion{n, n > 0 ? kPropertySlots : 0};
}

void clear_second_derivatives(i64 kept, i64 blocks) {
  ResultRegion& r = second_derivative_region;
  zero_rows(gsq2.r, kept, r.rows, kPropertySlots, 1, r.slots);
  r = ResultRegion{blocks, blocks > 0 ? kPropertySlots : 0};
}

void note_results_written(i64 n, i64 blocks) {
  widen(first_derivative_region, n);
  widen(second_derivative_region, blocks);
}

namespace {

// Phase status bits.

constexpr i64 kHkfModel = 9;
constexpr i64 kMaxIdealConstituents = 5000;
constexpr i64 kMaxConstituents = 200;

// Results' mode recorded in key word 3.
constexpr i64 kValuesOnly = 1;
constexpr i64 kFirstDerivatives = 2;
constexpr i64 kEverything = 3;

// Saved locals of the engine.
double gdod[4] = {0.0, 0.0, 0.0, 0.0};
double vv[kMaxConstituents] = {};
// Change counter at the last recalculation through the front.
i64 lastvct = 0;

bool bit(Ws w, i64 rec, i64 b) { return testb(b, w.at(rec + phw::kBits)); }

bool accepted_model(i64 model) {
  return model == 1 || model == 3 || model == 4 || model == 9 || model == kCentralAtomModelCode;
}

// The derivative arrays that every clear of one engine run has zeroed.
struct ClearedArrays {
  bool first = true;
  bool second = true;
};

// Clears the result arrays for n constituents as the mode asks. zero >= 0
// says that gslyt3 has just saved and cleared the results of `zero`
// constituents of a phase that is not ideal: every slot of gsq0, of those
// constituents and of their pairs is zero already (above result_slots it
// was zero before), and only the constituents and pairs above them are
// cleared. An array the mode leaves as it is keeps its words and is noted
// as written in every slot of the phase's rows.
void clear_results(i64 rec, i64 n, i64 zero, ClearedArrays& cleared, Ws w) {
  if (zero < 0) std::memset(gsq0.r, 0, sizeof gsq0.r);
  result_slots = kPropertySlots;
  summed_slots = 1;
  const bool ideal = bit(w, rec, phase_bit::kIdeal);
  const i64 blocks = ideal ? n : n * (n + 1) / 2;
  const bool derivatives = !bit(w, rec, phase_bit::kValuesOnly) && !is_true(gzfast.values_only);
  const bool second = derivatives && !is_true(gzfast.no_second_derivatives);
  if (derivatives) {
    clear_first_derivatives(std::max<i64>(zero, 0), n);
  } else {
    note_results_written(n, 0);
    cleared.first = false;
  }
  if (second) {
    const i64 kept = zero <= 0 ? 0 : ideal ? zero : zero * (zero + 1) / 2;
    clear_second_derivatives(kept, blocks);
  } else {
    note_results_written(0, blocks);
    cleared.second = false;
  }
  gesfq4.fact_phase = 0;
}

// The constituents whose results gslyt3 has just saved and cleared for the
// next pass of the engine (-1: none), when the phase it saved is not ideal
// (an ideal phase's pair blocks are laid out otherwise).
i64 cleared_by_save(i64 rec, Ws w) {
  return bit(w, rec, phase_bit::kIdeal) ? -1 : gsq5.count;
}

// Whether the derivative results of phase record rec hold nothing but what
// the configurational entropy (slot 1) and the parameter summation wrote
// over cleared arrays: the other models write slots of their own, an ideal
// phase clears only the diagonal pairs, and a values-only phase clears no
// derivative words.
bool summation_slots_only(i64 rec, Ws w) {
  const i64 own_model[] = {phase_bit::kIdeal,       phase_bit::kValuesOnly,
                           phase_bit::kCellModel,   phase_bit::kIonicLiquid,
                           phase_bit::kQuasichemical, phase_bit::kClusterVariation,
                           phase_bit::kAqueous,     phase_bit::kTwoPart};
  for (i64 b : own_model) {
    if (bit(w, rec, b)) return false;
  }
  return w[rec + phw::kExcessModel] != kCentralAtomModelCode;
}

enum class Pass { kOnly, kDisordered, kOrdered, kSubtraction, kFallback };

// A phase (or, in a pass of a phase with a disordered part, the ordered
// phase or its disordered part) whose values-only calculation is the
// configurational entropy, the parameter summation and at most the
// magnetic addition: what a record of the summation can replay.
bool plain_summation(i64 rec, bool partitioned, Ws w) {
  const i64 other_kinds[] = {phase_bit::kCellModel,     phase_bit::kIonicLiquid,
                             phase_bit::kQuasichemical, phase_bit::kClusterVariation,
                             phase_bit::kAqueous,       phase_bit::kTwoPart};
  for (i64 b : other_kinds) {
    if (bit(w, rec, b)) return false;
  }
  if (!partitioned && (bit(w, rec, phase_bit::kOrdered) || bit(w, rec, phase_bit::kDisorderedPart))) {
    return false;
  }
  const i64 model = w[rec + phw::kExcessModel];
  return model != kFloryHugginsModel && model != kHkfModel && model != kCentralAtomModelCode;
}

// The entropy or model contribution of a pass. summation := false when the
// model computed the whole phase. Returns false when the engine must end
// (an error, or a central-atom phase, which is complete and gets no key).
bool contribution(i64 rec, i64 ics, Pass pass, bool& summation, bool& ionic, double& vsum,
                  Ws w) {
  summation = true;
  ionic = false;
  if (bit(w, rec, phase_bit::kValuesOnly)) return true;
  const i64 model = w[rec + phw::kExcessModel];
  if (model == kCentralAtomModelCode) {
    gsxmc(rec, ics, gzfast, w);
    return false;
  }
  if (bit(w, rec, phase_bit::kCellModel)) {
    gzkf02(rec, ics, w);
    if (!error_pending()) gzkf03(rec, ics, w);
    summation = false;
  } else if (bit(w, rec, phase_bit::kIonicLiquid)) {
    gslyt2(rec, ics, w);
    ionic = true;
  } else if (bit(w, rec, phase_bit::kQuasichemical)) {
    if (bit(w, rec, phase_bit::kFactQuasichemical)) {
      gesfq4.fact_phase = 1;
      gzfq03(rec, ics, w);
    } else {
      gzqil3(rec, ics, w);
    }
  } else if (bit(w, rec, phase_bit::kClusterVariation)) {
    i64 flag = 0;
    gzcvm1(rec, ics, flag, w);
    if (flag == 1) summation = false;
  } else if (bit(w, rec, phase_bit::kAqueous)) {
    // An aqueous phase belongs to its own engine; refuse it here.
    st2err(1149, "GZQALL", "No aqueous model in GZQALL");
  } else if (model == kFloryHugginsModel) {
    gzpent(rec, ics, model, vv, vsum, w);
  } else if (pass == Pass::kOnly || pass == Pass::kOrdered) {
    gsqent(rec, ics, w);
    gdod[3] = gsq0(1, 1);
  }
  return !error_pending();
}

// The addition step: the first addition record that is not a fraction
// limit record of the phase (or, for a partitioned phase, of its
// disordered part).
void additions(i64 ordered, i64 disordered, Ws w) {
  i64 lad = w[ordered + phw::kAdditions];
  bool on_disordered = false;
  for (;;) {
    lad =
        find_in_chain(w, lad, [&](i64 a) { return w[a + addw::kType] != kFractionLimitAddition; });
    if (lad > 0) break;
    if (disordered > 0 && !on_disordered) {
      on_disordered = true;
      lad = w[disordered + phw::kAdditions];
      continue;
    }
    return;
  }
  switch (w[lad + addw::kType]) {
    case kMagneticAddition: {
      if (w[ordered + phw::kExcessModel] == kHkfModel) {
        if (recording_summation()) record_refused();
        return;
      }
      const bool two_part = bit(w, ordered, phase_bit::kTwoPart) && bit(w, ordered, phase_bit::kOrdered);
      if (two_part) {
        gz2ph1(w);
        if (error_pending()) return;
      }
      gsqmgn(lad, w);
      if (recording_summation()) {
        if (two_part) {
          record_refused();
        } else {
          record_magnetic(lad);
        }
      }
      if (error_pending() || !two_part) return;
      gz2ph2(w, -1.0);
      if (error_pending()) return;
      storr(lad + magw::kLastBeta, w, gsq0(kMagneticBetaSlot, 1) * gzi2p2.factor);
      gz2ph3(w, gzi2p2.factor - 1.0);
      return;
    }
    case kGlassAddition:
      if (recording_summation()) record_refused();
      gsqgls(lad, w);
      return;
    case kZrO2Addition:
      if (recording_summation()) record_refused();
      gzro2o(lad, w);
      return;
    default:
      st2err(1144, "GZQALL", "NOT WITH TURBO");
      return;
  }
}

void wrong_ordering_warning(i64 rec, i64 ics, Ws w) {
  std::string line = " *** Warning: Phase ";
  line += trim_blanks(loadc(24, w.at(rec)));
  if (ics > 1) {
    line += '#';
    line += std::to_string(ics);
  }
  line += " has wrong kind";
  line += " of ordering, set disordered";
  output_line(line);
}

// The common body of the three entries.
void engine(i64 lokph, i64& ics, i64 level, Ws w) {
  gzfast.values_only = logical_word(level == kValuesOnly);
  gzfast.no_second_derivatives = logical_word(level == kFirstDerivatives);
  gzfast.everything = logical_word(level == kEverything);
  gsqc.phase = 0;
  if (ics < 1) ics = 1;
  // The constituent lists of extrapolation records read the fractions of
  // the set in the request block: it is the set calculated here.
  rez501.composition_set = ics;
  gsqcl_reset();
  restart_parameter_values(lokph);
  const CalculationRecordScope record_scope(lokph);
  const i64 ordered = lokph;
  i64 cross = 0;
  i64 disordered = 0;
  i64 cur = lokph;
  Pass pass = Pass::kOnly;
  double vsum = 1.0;
  if (bit(w, lokph, phase_bit::kOrdered)) {
    cross = w[lokph + phw::kDisorderLink];
    if (cross <= 0) {
      st2err(1144, "GZQALL", "NOT WITH TURBO");
      return;
    }
    disordered = w[cross + crossw::kDisordered];
    cur = disordered;
    pass = Pass::kDisordered;
  }
  if (!accepted_model(w[cur + phw::kExcessModel])) {
    st2err(1144, "GZQALL", "NOT WITH TURBO");
    return;
  }
  gsq7.request_bits = 0;
  setb(1, &gsq7.request_bits);
  setb(2, &gsq7.request_bits);
  gsq7.stamp = w[rezh::kChangeCounter];

  bool done = false;
  // What the last save of the results left cleared for the next pass.
  i64 zero = -1;
  ClearedArrays cleared;
  while (!done) {
    gsq7.phase_record = cur;
    if (bit(w, cur, phase_bit::kCellModel)) {
      gzkf01(cur, w);
    } else if (pass != Pass::kSubtraction) {
      // The subtraction pass calculates the ordered phase once more, at
      // other fractions: its constituents keep the numbering the ordered
      // pass gave them (nothing in between changes what it is formed from).
      gsqseq(cur, w);
    }
    if (error_pending()) break;
    const i64 n = gsq5.count;
    if ((bit(w, cur, phase_bit::kIdeal) && n > kMaxIdealConstituents) ||
        (!bit(w, cur, phase_bit::kIdeal) && n > kMaxConstituents)) {
      st2err(1142, "GZQALL", "TOO MANY CONSTITUENTS");
      break;
    }
    clear_results(cur, n, zero, cleared, w);
    zero = -1;
    bool summation = true;
    bool ionic = false;
    if (!contribution(cur, ics, pass, summation, ionic, vsum, w)) {
      if (!error_pending()) return;  // complete without a key
      break;
    }
    if (recording_summation()) {
      if (!summation || ionic || !plain_summation(cur, pass != Pass::kOnly, w)) {
        record_refused();
      } else {
        switch (pass) {
          case Pass::kOnly:
            record_entropy(gsq0(1, 1));
            break;
          case Pass::kDisordered:
            record_disordered_part();
            break;
          case Pass::kOrdered:
            record_ordered_part(gsq0(1, 1));
            break;
          case Pass::kSubtraction:
            // The check of the kind of ordering may end in another pass.
            if ((gzdis.ordering_check & 1) != 0) {
              record_refused();
            } else {
              record_averaged_part();
            }
            break;
          case Pass::kFallback:
            record_refused();
            break;
        }
      }
    }
    if (summation) {
      sum_parameters(cur, ics, vv, vsum, w);
      if (error_pending()) {
        if (pass != Pass::kOnly) {
          i64 code = 0;
          sg1err(code);
        }
        break;
      }
    }
    if (ionic && summation && ionic_liquid_group() != 1) {
      gslyt4(cur, w);
      if (error_pending()) break;
    }
    if (summation && summation_slots_only(cur, w)) result_slots = summed_slots;
    switch (pass) {
      case Pass::kOnly:
      case Pass::kFallback:
        done = true;
        break;
      case Pass::kDisordered:
        gdod[0] = gsq0(1, 1);
        gdod[1] = gdod[2] = gdod[3] = 0.0;
        gslyt3(w);
        if (error_pending()) {
          done = true;
          break;
        }
        zero = cleared_by_save(cur, w);
        cur = ordered;
        pass = Pass::kOrdered;
        break;
      case Pass::kOrdered:
        gdod[1] = gsq0(1, 1);
        if (bit(w, ordered, phase_bit::kTwoPart)) {
          gz2phd(ordered, w);
          done = true;
          break;
        }
        if (bit(w, ordered, phase_bit::kClusterVariation) ||
            bit(w, ordered, phase_bit::kNoSubtraction)) {
          gzdis3(cross, ordered, w);
          done = true;
          break;
        }
        // The ordered phase is subtracted at the averaged fractions: its
        // results with the disordered part are saved for it.
        add_disordered_part_and_save(cross, ordered, w);
        if (error_pending()) {
          done = true;
          break;
        }
        zero = cleared_by_save(cur, w);
        gzsod1(ordered, ics, gzdis.first_sublattice_constituents, gzlyt2.fraction.r, w);
        if (error_pending()) done = true;
        pass = Pass::kSubtraction;
        break;
      case Pass::kSubtraction: {
        const double s = gdod[3];
        const double a = s + gsq0(1, 1);
        const bool check = (gzdis.ordering_check & 1) != 0;
        if (check && a > std::fabs(gdod[1]) && a + s > std::fabs(gdod[1])) {
          gdod[2] = a + s;
          wrong_ordering_warning(ordered, ics, w);
          cur = disordered;
          pass = Pass::kFallback;
          break;
        }
        gdod[2] = a;
        gzsubo(w);
        if (!error_pending()) gzsod2(ordered, ics, w);
        done = true;
        break;
      }
    }
  }
  i64 code = 0;
  if (!error_pending()) {
    additions(ordered, pass == Pass::kOnly ? 0 : disordered, w);
  }
  const bool apart = gsq0(5, 1) > 1.0e-10 || gsq0(4, 1) != 0.0 || gsq0(9, 1) != 0.0;
  if (!error_pending() && gsq0(5, 1) > 1.0e-10) gzvol(0, w);
  if (!error_pending() && gsq0(4, 1) != 0.0) gzqein(0, w);
  if (!error_pending() && gsq0(9, 1) != 0.0) gsqglq(0, w);
  if (recording_summation() && (apart || gzsta.on == 1 || level != kValuesOnly)) record_refused();
  if (!sg2err(code)) {
    if (recording_summation()) record_calculation_complete();
    gsqc.phase = w[ordered + phw::kIndex];
    gsqc.composition_set = ics;
    gsqc.content = level;
    setb(phase_bit::kCalculated, w.at(ordered + phw::kBits));
    w[ordered + phw::kCalculationStamp] = gsq7.stamp;
    if (gzsta.on == 1) {
      gzisc(ordered, &gzstab.value, w);
      reserr();
    }
    // A complete calculation over cleared arrays left nothing non-zero
    // above result_slots: the next clear need not go higher.
    if (cleared.first) first_derivative_region.slots = result_slots;
    if (cleared.second) second_derivative_region.slots = result_slots;
  }
  if (gsq0(10, 1) != 0.0) gsq0(10, 1) = 1.0 / gsq0(10, 1);
}

// The engine, noting the error it ends with (not one that stood before).
void calculate_noting_failure(i64 lokph, i64& ics, i64 level, Ws w) {
  const bool clean = !error_pending();
  engine(lokph, ics, level, w);
  if (clean) note_phase_failure(lokph, w);
}

void no_turbo_warning(i64 lokph, Ws w) {
  output_line(" *** WARNING *** No turbo for phase " + loadc(24, w.at(lokph)));
}

// Site-number derivatives of an ionic liquid for constituent k, or for the
// pair k1 < k2 (k2 > 0).
void fill_sg573(i64 k1, i64 k2) {
  const i64 m = gsq5.end(1);
  const double a = gzlyt2.vacancy_fraction;
  const double q = gzlyt2.sites_q;
  auto c = [](i64 k) { return gzlyt2.charge[k]; };
  auto outer = [&](i64 k) {
    if (k < gzlyt1.first_neutral) return -c(k);
    if (k == gzlyt1.vacancy) return q;
    return 0.0;
  };
  if (k2 <= 0) {
    if (k1 <= m) {
      sg573.p_derivative = c(k1) * a;
      sg573.q_derivative = c(k1);
    } else {
      sg573.p_derivative = outer(k1);
      sg573.q_derivative = 0.0;
    }
    return;
  }
  if (k1 > m) {
    sg573.p_derivative = sg573.q_derivative = 0.0;
  } else if (k2 <= m) {
    sg573.p_derivative = a * c(k2);
    sg573.q_derivative = a * c(k1);
  } else {
    sg573.q_derivative = c(k1);
    sg573.p_derivative = outer(k2);
  }
}

// Finds the phase record of index iph; false with the error of ixind set.
bool phase_record(i64 iph, i64& rec, Ws w) {
  ixind(iph, rezh::kPhaseTable, rec, w);
  return !error_pending();
}

bool key_holds(i64 iph, i64 ics) {
  return gsqc.phase == iph && gsqc.composition_set == ics && gsqc.content >= kEverything;
}

// Calculates everything with the phase engine unless the key holds it.
void calculated_by_gzqall(i64 iph, i64 ics, i64 rec, Ws w) {
  if (key_holds(iph, ics)) return;
  i64 set = ics;
  gzqall(rec, set, w);
}

// The same, through the aqueous engine for an aqueous phase.
void ensure_calculated(i64 iph, i64 ics, i64 rec, Ws w) {
  if (key_holds(iph, ics)) return;
  if (bit(w, rec, phase_bit::kAqueous)) {
    gzqaql(rec, ics, w);
  } else {
    calculated_by_gzqall(iph, ics, rec, w);
  }
}

}  // namespace

void gzqall(i64 lokph, i64& ics, Ws w) { calculate_noting_failure(lokph, ics, kEverything, w); }
void gzqallgy(i64 lokph, i64& ics, Ws w) {
  calculate_noting_failure(lokph, ics, kFirstDerivatives, w);
}
void gzqall1(i64 lokph, i64& ics, Ws w) { calculate_noting_failure(lokph, ics, kValuesOnly, w); }

i64 result_constituent(i64 s, i64 sp) {
  if (s < 1 || s > gsq5.sublattices || s > kMaxResultSublattices) return 0;
  const i64 first = s == 1 ? 1 : gsq5.end(s - 1) + 1;
  for (i64 k = first; k <= gsq5.end(s); ++k) {
    if (gsq5.species(k) == sp) return k;
  }
  return 0;
}

bool copy_results(i64 lokph, const i64* ispec, double* val, i64 itype, bool fast, Ws w) {
  if (itype < 0) itype = 3;
  if (fast && itype > 11) itype = 9;
  const bool one = itype == 1 || itype == 4 || itype == 7 || itype == 9 || itype >= 12;
  i64 k = 0;
  i64 k2 = 0;
  if (one || itype == 3) {
    k = result_constituent(ispec[0], ispec[1]);
    if (k == 0) {
      return false;
    }
  }
  if (itype == 3) {
    k2 = result_constituent(ispec[2], ispec[3]);
    if (k2 == 0) {
      return false;
    }
  }
  switch (itype) {
    case 0:
      val[0] = gsq0(1, 1);
      break;
    case 1:
      val[0] = gsq1(k, 1, 1);
      break;
    case 2:
      val[0] = gsq0(1, 2);
      break;
    case 3:
      if (!fast && bit(w, lokph, phase_bit::kIdeal)) {
        if (ispec[1] != ispec[3]) {
          val[0] = 0.0;
        } else {
          const i64 d = result_constituent(1, ispec[1]);
          if (d == 0) {
            return false;
          }
          val[0] = gsq2(d, 1);
        }
      } else {
        val[0] = gsq2(result_pair(k, k2), 1);
      }
      break;
    case 4:
      val[0] = gsq1(k, 1, 2);
      break;
    case 5:
      val[0] = gsq0(1, 3);
      break;
    case 6:
      val[0] = gsq0(1, 1);
      val[1] = gsq0(1, 2);
      break;
    case 7:
      val[1] = gsq1(k, 1, 1);
      val[3] = gsq1(k, 1, 2);
      break;
    case 8:
    case 11:
      val[0] = gsq0(1, 1);
      val[1] = gsq0(1, 4);
      val[2] = gsq0(1, 6);
      break;
    case 10:
      val[0] = gsq0(1, 1);
      val[1] = gsq0(1, 2);
      val[2] = gsq0(1, 4);
      val[3] = gsq0(1, 5);
      break;
    default:
      val[0] = gsq0(1, 1);
      val[1] = gsq1(k, 1, 1);
      val[2] = gsq0(1, 4);
      val[3] = gsq1(k, 1, 3);
      break;
  }
  if (bit(w, lokph, phase_bit::kIonicLiquid)) {
    if (itype == 1 || itype == 4 || itype == 7) fill_sg573(k, 0);
    if (itype == 3) fill_sg573(k < k2 ? k : k2, k < k2 ? k2 : k);
  }
  return true;
}

namespace {

// The result arrays hold everything of the last calculation of phase
// record lokph and set ics, and nothing has changed since.
bool results_current(i64 lokph, i64 ics, Ws w) {
  return w[lokph + phw::kIndex] == gsqc.phase && ics == gsqc.composition_set &&
         w[rezh::kChangeCounter] == lastvct && gsqc.content >= kEverything;
}

}  // namespace

bool results_hold(i64 lokph, i64 ics, Ws w) {
  return bit(w, lokph, phase_bit::kCalculated) && results_current(lokph, ics, w);
}

bool gztrbo(i64 lokph, i64 ics, const i64* ispec, double* val, i64 itype, Ws w) {
  if (ics < 1) ics = 1;
  if (!bit(w, lokph, phase_bit::kCalculated)) {
    if (bit(w, lokph, phase_bit::kRefusedOnce)) clrb(phase_bit::kRefusedOnce, w.at(lokph + phw::kBits));
    if (bit(w, lokph, phase_bit::kNeverFast) || !accepted_model(w[lokph + phw::kExcessModel])) {
      no_turbo_warning(lokph, w);
      return false;
    }
  }
  const i64 counter = w[rezh::kChangeCounter];
  if (!results_current(lokph, ics, w)) {
    if (bit(w, lokph, phase_bit::kAqueous)) {
      gzqaql(lokph, ics, w);
    } else {
      i64 set = ics;
      gzqall(lokph, set, w);
    }
    lastvct = counter;
  }
  if (error_pending()) return true;
  if (!copy_results(lokph, ispec, val, itype, false, w)) {
    no_turbo_warning(lokph, w);
    return false;
  }
  return true;
}

void gsq0r(i64 iph, i64 ics, i64 iq, double& value, Ws w) {
  i64 rec = 0;
  if (!phase_record(iph, rec, w)) return;
  if (ics < 1) ics = 1;
  calculated_by_gzqall(iph, ics, rec, w);
  if (iq >= 0 && iq < kPropertySlots * 6) value = gsq0.r[iq];
}

void gsq1r(i64 iph, i64 ics, const i64* ispec, i64 iq, double& value, Ws w) {
  i64 rec = 0;
  if (!phase_record(iph, rec, w)) return;
  if (ics < 1) ics = 1;
  calculated_by_gzqall(iph, ics, rec, w);
  if (error_pending()) return;
  const i64 k = result_constituent(ispec[0], ispec[1]);
  if (k == 0) {
    st2err(1141, "GSQXR", "NO QUICK CALCULATION");
    return;
  }
  if (iq >= 0 && iq < kPropertySlots * 3) value = gsq1.r[(k - 1) * kPropertySlots * 3 + iq];
}

void gsq2r(i64 iph, i64 ics, const i64* ispec, double& value, Ws w) {
  i64 rec = 0;
  if (!phase_record(iph, rec, w)) return;
  if (ics < 1) ics = 1;
  ensure_calculated(iph, ics, rec, w);
  if (error_pending()) return;
  const i64 k1 = result_constituent(ispec[0], ispec[1]);
  const i64 k2 = result_constituent(ispec[2], ispec[3]);
  if (k1 == 0 || k2 == 0) {
    st2err(1141, "GSQXR", "NO QUICK CALCULATION");
    return;
  }
  if (bit(w, rec, phase_bit::kIdeal)) {
    value = k1 == k2 ? gsq2(k1, 1) : 0.0;
  } else {
    value = gsq2(result_pair(k1, k2), 1);
  }
}

void dgzm(i64 iph, i64 ics, double* g, double* d2g, Ws w) {
  i64 rec = 0;
  if (!phase_record(iph, rec, w)) return;
  if (ics < 1) ics = 1;
  const bool refused = !bit(w, rec, phase_bit::kCalculated) &&
                       (bit(w, rec, phase_bit::kRefusedOnce) || bit(w, rec, phase_bit::kNeverFast) ||
                        !accepted_model(w[rec + phw::kExcessModel]));
  if (!refused) ensure_calculated(iph, ics, rec, w);
  if (refused || error_pending()) {
    st2err(1333, "DGZM", "NO TURBO FOR THIS PHASE");
    return;
  }
  const i64 n = gsq5.count;
  const bool ideal = bit(w, rec, phase_bit::kIdeal);
  g[0] = gsq0(1, 1);
  for (i64 k = 1; k <= n; ++k) g[k] = gsq1(k, 1, 1);
  for (i64 j = 1; j <= n; ++j) {
    for (i64 i = 1; i <= j; ++i) {
      const i64 b = result_pair(i, j);
      d2g[b - 1] = ideal ? (i == j ? gsq2(i, 1) : 0.0) : gsq2(b, 1);
    }
  }
}

bool dgzm_reads_held_results(i64 iph, i64 ics, Ws w) {
  if (ics < 1) ics = 1;
  if (!key_holds(iph, ics)) return false;
  i64 rec = 0;
  if (!phase_record(iph, rec, w)) return false;
  return bit(w, rec, phase_bit::kCalculated) &&
         w[rec + phw::kCalculationStamp] == w[rezh::kChangeCounter];
}

void gsaprp(i64 iph, i64 ics, double* vals, Ws w) {
  if (ics < 1) ics = 1;
  if (gsqc.phase != iph || gsqc.composition_set != ics) {
    i64 rec = 0;
    if (!phase_record(iph, rec, w)) return;
    i64 set = ics;
    gzqall1(rec, set, w);
    if (error_pending()) return;
  }
  for (i64 p = 1; p <= kPropertySlots; ++p) vals[p - 1] = gsq0(p, 1);
}

void calc_ionic_liquid_p_q_derivatives(i64 iph, i64 ics, const i64* ispec, i64 itype, Ws w) {
  i64 rec = 0;
  if (!phase_record(iph, rec, w)) return;
  if (ics < 1) ics = 1;
  // The arrays must be those of this phase: calculate it when they are not
  // (the key is never set without a calculation).
  ensure_calculated(iph, ics, rec, w);
  if (error_pending()) return;
  if (itype == 0 || itype == 2 || itype == 5) return;
  const i64 k1 = result_constituent(ispec[0], ispec[1]);
  if (itype == 1 || itype == 4) {
    fill_sg573(k1, 0);
    return;
  }
  const i64 k2 = result_constituent(ispec[2], ispec[3]);
  fill_sg573(k1 < k2 ? k1 : k2, k1 < k2 ? k2 : k1);
}

}  // namespace vn
