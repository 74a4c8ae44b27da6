// Default constitutions: start fractions from the major-constituent marks,
// the two enumerations of major choices, the console question for the marks
// and their derivation from a computed constitution.

#include "rez/data/default_constitutions.hpp"

#include <string>
#include <vector>

#include "rez/data/index_tables.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/site_fractions.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

using namespace constitution;
using rez_detail::bit;

constexpr double kMajor = 0.99;
constexpr double kMinor = 0.01;
// The moving marks of native_gsdys3 share the kSetMarks word with the major marks. Set 2 has its
// major mark in bit 2 and its moving mark in bit 12, so the two groups stay apart only while set
// numbers do not go above 10.
constexpr i64 kMovingMarkOffset = 10;

bool is_major(Ws w, i64 con, i64 set) { return testb(set, w.at(con + conw::kSetMarks)); }

// Constituents in a sublattice's count (suspended ones included).
i64 sublattice_count(Ws w, i64 lsub, i64 l) { return sublattice_constituents(w, lsub, l); }

// The listed constituents of sublattice l, in list order.
void listed_of(Ws w, i64 lsub, i64 l, std::vector<i64>& out) {
  out.clear();
  for (const i64 con : chain(w, w[lsub + sublw::first_constituent(l)])) {
    if (listed(w, con)) out.push_back(con);
  }
}

// Common start of the setters: phase record with the set checked, every
// sublattice with more than one constituent in its count must have a list,
// and the request block is told that fractions change. 0 on error. The
// set-number error may carry another routine name than the others.
i64 setter_start(i64 phase, i64& set, std::string_view routine, Ws w,
                 std::string_view set_routine = {}) {
  const i64 rec = phase_with_set(phase, set, set_routine.empty() ? routine : set_routine, w);
  if (rec == 0) return 0;
  const i64 lsub = w[rec + phw::kSublattices];
  for (i64 l = 1; l <= w[lsub]; ++l) {
    // An empty list is accepted when the count is 0 or 1, because the setters have no choice to
    // make on such a sublattice.
    if (sublattice_count(w, lsub, l) > 1 && w[lsub + sublw::first_constituent(l)] <= 0) {
      st2err(1118, routine, "NO CONSTITUENTS");
      return 0;
    }
  }
  // This is raised before any fraction is written and is not taken back. It stays raised even when
  // the caller then returns without storing anything, as native_gsdyfm does at the end of its
  // enumeration.
  rez501.fractions_changed = 1;
  return rec;
}

// Stores a start value; the work word is cleared unless phase bit 18 keeps
// it.
void store_start(Ws w, i64 rec, i64 con, i64 set, double value) {
  if (!bit(w, rec + phw::kBits, kKeepWorkWordBit)) w[con + conw::kWork] = 0;
  store_fraction(w, con, set, value);
}

void trace_line(std::string_view routine, i64 phase, i64 set, const double* y, i64 count) {
  const i64 trace = rez_detail::trace_unit();
  if (trace <= 0) return;
  std::vector<FmtArg> items{std::string_view(routine), phase, set};
  for (i64 k = 0; k < count; ++k) items.emplace_back(y[k]);
  unit_write_line(trace, list_directed(items));
}

// Scratch for the current constitution of a set handed to the disordered
// part; grows once to the largest phase met.
std::vector<double>& scratch_fractions() {
  static std::vector<double> values;
  return values;
}

// Updates the disordered part of an ordered phase from the stored
// fractions of the set (all listed constituents, array order).
void update_disordered_from_store(i64 rec, i64 set, Ws w) {
  if (!bit(w, rec + phw::kBits, phase_bit::kOrdered)) return;
  std::vector<double>& y = scratch_fractions();
  // The one extra element keeps the array from being empty when the phase has no listed
  // constituent.
  y.assign(static_cast<std::size_t>(listed_count(w, rec)) + 1, 0.0);
  const i64 lsub = w[rec + phw::kSublattices];
  i64 k = 0;
  i64 places1 = 0;
  for (i64 l = 1; l <= w[lsub]; ++l) {
    for (const i64 con : chain(w, w[lsub + sublw::first_constituent(l)])) {
      if (listed(w, con)) y[static_cast<std::size_t>(k++)] = fraction(w, con, set);
    }
    // After sublattice 1, k equals the number of its places, which is also the index in y where
    // sublattice 2 begins.
    if (l == 1) places1 = k;
  }
  gzdis1(rec, set, places1, y.data(), w);
}

// Places of sublattice 1 in an array filled in order.
void update_disordered(i64 rec, i64 set, i64 places1, const double* y, Ws w) {
  if (bit(w, rec + phw::kBits, phase_bit::kOrdered)) gzdis1(rec, set, places1, y, w);
}

}  // namespace

// Gives start fractions from the major marks of the set, in y and in the store, in sublattice
// order and then list order. The values are not normalised: two majors and one other constituent
// give 0.99, 0.99 and 0.01.
void native_gsdyf(i64 phase, i64& set, double* y, Ws w) {
  const i64 rec = setter_start(phase, set, "GSDYF", w);
  if (rec == 0) return;
  const i64 lsub = w[rec + phw::kSublattices];
  std::vector<i64> cons;
  i64 k = 0;
  i64 places1 = 0;
  for (i64 l = 1; l <= w[lsub]; ++l) {
    listed_of(w, lsub, l, cons);
    if (sublattice_count(w, lsub, l) <= 1) {
      // Only y receives the 1.0 here; the stored fraction and the work word are left as they are.
      for (std::size_t i = 0; i < cons.size(); ++i) y[k++] = 1.0;
    } else {
      i64 majors = 0;
      i64 others = 0;
      for (const i64 con : cons) (is_major(w, con, set) ? majors : others) += 1;
      // Without a major, the constituents share 0.99 equally, so three of them get 0.33 each. When
      // nothing is listed, both counts are 0 and the quotient is not used, since the loop below
      // makes no turn.
      const double other = majors == 0 ? kMajor / static_cast<double>(others) : kMinor;
      for (const i64 con : cons) {
        const double value = is_major(w, con, set) ? kMajor : other;
        store_start(w, rec, con, set, value);
        y[k++] = value;
      }
    }
    if (l == 1) places1 = k;
  }
  gsqc.phase = 0;
  update_disordered(rec, set, places1, y, w);
  trace_line("GSDYF", phase, set, y, k);
}

// Resets the stored fractions of a set from its major marks without handing them to the caller.
// Unlike native_gsdyf, it gives each non-major constituent 0.01 even when the sublattice has no
// major at all.
void native_gsdys(i64 phase, i64& set, Ws w) {
  const i64 rec = setter_start(phase, set, "GSDYS", w);
  if (rec == 0) return;
  const i64 lsub = w[rec + phw::kSublattices];
  std::vector<i64> cons;
  for (i64 l = 1; l <= w[lsub]; ++l) {
    if (sublattice_count(w, lsub, l) <= 1) continue;
    listed_of(w, lsub, l, cons);
    for (const i64 con : cons) {
      // A fraction of exactly zero stays zero, even for a constituent marked as major, so a
      // constituent taken out of the constitution is not brought back by the reset.
      if (fraction(w, con, set) == 0.0) continue;
      store_start(w, rec, con, set, is_major(w, con, set) ? kMajor : kMinor);
    }
  }
  gsqc.phase = 0;
  // The disordered part is computed from the whole constitution of the set,
  // zero fractions included, so that every place lines up with its
  // constituent.
  update_disordered_from_store(rec, set, w);
  if (rez_detail::trace_unit() > 0) {
    write_list(rez_detail::trace_unit(), {"GSDYS", phase, set});
  }
}

// Starts two composition sets of one phase from different constitutions. On each sublattice with a
// choice, all non-zero constituents first get 0.01 in both sets, then one constituent is raised to
// 0.99 for s and another for t.
void native_gsdys2(i64 phase, i64& s, i64& t, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  // Numbers below 1 become 1 before the two are compared, so s = 0 with t = 1 counts as the same
  // set and ends in error 1111.
  if (s < 1) s = 1;
  if (t < 1) t = 1;
  // Both numbers are checked here because setter_start below is given s alone.
  if (s > w[rec + phw::kSets] || t > w[rec + phw::kSets]) {
    st2err(1110, "GSDYS2", "ILLEGAL COMPOSITION SET NUMBER");
    return;
  }
  if (s == t) {
    st2err(1111, "GSDYS2", "ILLEGAL CALL");
    return;
  }
  if (setter_start(phase, s, "GSDYS2", w) == 0) return;
  const i64 lsub = w[rec + phw::kSublattices];
  std::vector<i64> cons;
  for (i64 l = 1; l <= w[lsub]; ++l) {
    if (sublattice_count(w, lsub, l) <= 1) continue;
    listed_of(w, lsub, l, cons);
    i64 for_s = 0;
    i64 for_t = 0;
    for (const i64 con : cons) {
      // The fraction in s decides for both sets. A constituent that is zero in s keeps whatever
      // fraction it has in t.
      if (fraction(w, con, s) == 0.0) continue;
      store_start(w, rec, con, s, kMinor);
      store_start(w, rec, con, t, kMinor);
      const bool major_s = is_major(w, con, s);
      const bool major_t = is_major(w, con, t);
      // A constituent chosen for s earlier in the list lets a later
      // constituent that is major of neither go to t.
      if (major_t) {
        for_t = con;
      } else if (!major_s && for_s != 0 && for_t == 0) {
        for_t = con;
      }
      // This runs after the test for t, so an unmarked constituent that becomes for_s here has
      // already been passed over for t and cannot go to both. With A, B and C all unmarked, A goes
      // to s and B to t. If A is major of both sets, A goes to t and the unmarked B to s.
      if (major_s && !major_t) {
        for_s = con;
      } else if (!major_s && !major_t && for_s == 0) {
        for_s = con;
      }
    }
    if (for_s != 0) store_fraction(w, for_s, s, kMajor);
    if (for_t != 0) store_fraction(w, for_t, t, kMajor);
  }
  gsqc.phase = 0;
  if (rez_detail::trace_unit() > 0) {
    write_list(rez_detail::trace_unit(), {"GSDYS2", phase, s, t});
  }
}

// Steps through the choices of one major constituent per sublattice, keeping the position as marks
// in the workspace. Flag -1 starts with the first non-zero constituent everywhere, 0 stores the
// marked choice again, and any other value moves on by one. Sublattice 1 turns fastest: sizes 2
// and 3 give (1,1), (2,1), (1,2), (2,2), (1,3), (2,3). The next call wraps to (1,1) and returns
// flag -1.
void native_gsdys3(i64 phase, i64& set, i64& flag, i64 /*unused*/, Ws w) {
  const i64 rec = setter_start(phase, set, "GSDYS3", w, "GSDYS");
  if (rec == 0) return;
  const i64 mark = set + kMovingMarkOffset;
  const i64 lsub = w[rec + phw::kSublattices];
  std::vector<i64> cons;
  std::vector<i64> live;  // listed constituents with a non-zero fraction
  bool any_set = false;
  bool carry = flag != -1 && flag != 0;
  for (i64 l = 1; l <= w[lsub]; ++l) {
    if (sublattice_count(w, lsub, l) <= 1) continue;
    listed_of(w, lsub, l, cons);
    live.clear();
    for (const i64 con : cons) {
      if (fraction(w, con, set) != 0.0) live.push_back(con);
    }
    // A sublattice without a non-zero constituent is passed over and hands the carry on unchanged.
    if (live.empty()) continue;
    const i64 size = static_cast<i64>(live.size());
    // The constituent that gets the mark and 0.99 (-1: none).
    i64 chosen = -1;
    if (flag == -1) {
      chosen = 0;
    } else {
      i64 marked = -1;
      for (i64 i = 0; i < size && marked < 0; ++i) {
        if (testb(mark, w.at(live[static_cast<std::size_t>(i)] + conw::kSetMarks))) marked = i;
      }
      chosen = marked;
      // With no mark found, marked is -1, so the step lands on constituent 0 and the carry ends
      // there. A sublattice with a single non-zero constituent wraps at once and passes the carry
      // on.
      if (carry) {
        chosen = marked + 1;
        if (chosen >= size) {
          chosen = 0;  // wraps round: the carry goes on to the next sublattice
        } else {
          carry = false;
        }
      }
    }
    for (i64 i = 0; i < size; ++i) {
      const i64 con = live[static_cast<std::size_t>(i)];
      if (i == chosen) {
        setb(mark, w.at(con + conw::kSetMarks));
        store_start(w, rec, con, set, kMajor);
      } else {
        clrb(mark, w.at(con + conw::kSetMarks));
        store_start(w, rec, con, set, kMinor);
      }
    }
    any_set = true;
  }
  // A carry left over after the last sublattice means that all of them wrapped and the choices are
  // used up. The flag is also -1 when no sublattice had anything to choose.
  flag = (any_set && !carry) ? 1 : -1;
  gsqc.phase = 0;
  if (rez_detail::trace_unit() > 0) {
    write_list(rez_detail::trace_unit(), {"GSDYS3", phase, set, flag});
  }
}

// Gives the choices of one major per sublattice over all listed constituents, ignoring the major
// marks and counting downwards from the last constituent. Sizes 2 and 3 give (2,3), (1,3), (2,2),
// (1,2), (2,1), (1,1). A loop value below 1 starts the walk, later calls raise it, and the call
// after the last choice returns loop 0 and leaves the fractions alone.
void native_gsdyfm(i64 phase, i64& set, i64& loop, double* y, Ws w) {
  // Between calls: the choices still to give and the position chosen last
  // on every sublattice.
  static i64 remaining = 0;
  // Neither the phase nor the set is remembered here, so only one enumeration can be under way at
  // a time. Another phase or set needs a fresh start with loop below 1.
  static std::vector<i64> stored;

  const i64 rec = setter_start(phase, set, "GSDYFM", w);
  if (rec == 0) return;
  const i64 lsub = w[rec + phw::kSublattices];
  const i64 n = w[lsub];
  const bool start = loop < 1;
  if (start) {
    loop = 1;
    stored.assign(static_cast<std::size_t>(n) + 1, 0);
    remaining = 1;
  } else {
    remaining -= 1;
    if (remaining < 1) {
      loop = 0;
      return;
    }
    loop += 1;
    if (static_cast<i64>(stored.size()) < n + 1) stored.resize(static_cast<std::size_t>(n) + 1, 0);
  }
  std::vector<i64> cons;
  i64 k = 0;
  i64 places1 = 0;
  // The pending step of one: the first sublattice that can move down takes it, and those after it
  // repeat their stored position.
  i64 carry = 1;
  for (i64 l = 1; l <= n; ++l) {
    listed_of(w, lsub, l, cons);
    const i64 size = static_cast<i64>(cons.size());
    if (sublattice_count(w, lsub, l) <= 1) {
      for (i64 i = 0; i < size; ++i) y[k++] = 1.0;
      if (l == 1) places1 = k;
      continue;
    }
    // Builds the number of choices during the first call, 2 * 3 = 6 for sizes 2 and 3. Empty
    // sublattices are kept out so that they do not turn the product into 0.
    if (start && size > 0) remaining *= size;
    i64& position = stored[static_cast<std::size_t>(l)];
    bool chosen = false;
    for (i64 j = 1; j <= size; ++j) {
      const i64 con = cons[static_cast<std::size_t>(j - 1)];
      double value = kMinor;
      // With the carry already used, this finds the same constituent as last time. At the start
      // each position is 0, so nothing matches and every sublattice with a choice falls through to
      // its last constituent.
      if (!chosen && j == position - carry) {
        value = kMajor;
        position -= carry;
        carry = 0;
        chosen = true;
      }
      store_start(w, rec, con, set, value);
      y[k++] = value;
    }
    if (!chosen && size > 0) {
      // Round again from the last constituent; the carry passes on.
      position = size;
      // The loop has just given this constituent 0.01, in the store and in y[k - 1]; both are
      // overwritten.
      store_fraction(w, cons[static_cast<std::size_t>(size - 1)], set, kMajor);
      y[k - 1] = kMajor;
    }
    if (l == 1) places1 = k;
  }
  gsqc.phase = 0;
  update_disordered(rec, set, places1, y, w);
  trace_line("GSDYFM", phase, set, y, k);
}

namespace {

// Body of native_gsmjyf (weighted) and gsmjyf3 (unweighted with a charge
// check).
void fractions_from_majors(i64 phase, i64& set, double* y, bool& done, bool weighted, Ws w) {
  // This stays false on every early return, so a caller can tell a refused choice, which sets no
  // error, from a finished one.
  done = false;
  const i64 rec = setter_start(phase, set, "GSMJYF", w);
  if (rec == 0) return;
  const i64 lsub = w[rec + phw::kSublattices];
  const i64 n = w[lsub];
  std::vector<i64> cons;
  i64 k = 0;
  i64 places1 = 0;
  bool negative = false;
  bool positive = false;
  bool charges_differ = false;
  bool first_charge = true;
  double charge_met = 0.0;
  for (i64 l = 1; l <= n; ++l) {
    listed_of(w, lsub, l, cons);
    const i64 first = k;
    if (sublattice_count(w, lsub, l) <= 1) {
      for (std::size_t i = 0; i < cons.size(); ++i) y[k++] = 1.0;
      if (l == 1) places1 = k;
      continue;
    }
    double sum = 0.0;
    bool any_major = false;
    for (const i64 con : cons) {
      // The place is counted before the exclusion test, so that excluded constituents keep their
      // position in y.
      const i64 place = k++;
      // On entry y carries requests: a value below -1.5, such as -2, leaves the constituent out.
      // The -1 written into y on a refusal lies above this limit and is therefore not taken as an
      // exclusion if the array is handed in again.
      const bool excluded = y[place] < -1.5;
      if (excluded) {
        if (weighted) store_fraction(w, con, set, 0.0);
        continue;
      }
      const bool major = is_major(w, con, set);
      any_major = any_major || major;
      double value = major ? kMajor : kMinor;
      // The weight makes equally marked constituents differ a little, depending on phase index and
      // place. For phase 2 and place 3 the factor is 1 + 0.01 * 2 * 4 = 1.08, and a major starts
      // at 1.0692 before normalising.
      if (weighted) value *= 1.0 + 0.01 * static_cast<double>(phase * (place + 1));
      store_fraction(w, con, set, value);
      sum += value;
      const i64 sp = w[con + conw::kSpecies];
      if (!weighted && (bit(w, sp + speciesw::kStatus, species_bit::kNegative) ||
                        bit(w, sp + speciesw::kStatus, species_bit::kPositive))) {
        const double charge = loadr(sp + speciesw::kCharge, w);
        (charge < 0.0 ? negative : positive) = true;
        // Comparing each charge with the one met just before is enough, since a run without any
        // change holds a single value. The run goes on across sublattices.
        if (!first_charge && charge != charge_met) charges_differ = true;
        first_charge = false;
        charge_met = charge;
      }
    }
    // One minor constituent alone gives 0.01 and passes. Two give 0.02 and are refused, and so is
    // a sublattice with everything excluded, whose sum is 0.
    if (!weighted && !any_major && !(sum > 0.0 && sum < 0.02)) {
      // Without a major constituent only a single minor one is accepted.
      for (i64 i = 0; i < k; ++i) y[i] = -1.0;
      return;
    }
    // A sublattice whose constituents are all excluded keeps its zeros.
    for (i64 i = first; i < k; ++i) {
      if (y[i] < -1.5) continue;
      const i64 con = cons[static_cast<std::size_t>(i - first)];
      // The store holds the raw value from the loop above until it is divided here. One major and
      // two minors without weights sum to 1.01 and become about 0.980, 0.0099 and 0.0099.
      const double value = sum > 0.0 ? fraction(w, con, set) / sum : 0.0;
      store_fraction(w, con, set, value);
      y[i] = value;
    }
    if (weighted) {
      // The exclusion marks are turned into zeros only after normalising, because the loop above
      // recognises excluded places by their value in y.
      for (i64 i = first; i < k; ++i) {
        if (y[i] < -1.5) y[i] = 0.0;
      }
    }
    if (l == 1) places1 = k;
  }
  if (!weighted) {
    // Only ions that were not excluded, on sublattices with a choice, have been counted. Outside
    // ionic liquids and aqueous phases, ions of both signs with different charges set the charge
    // bit and ions of one sign raise error 1118. An ionic liquid, or a phase where no ion was met,
    // gets the bit cleared.
    const i64 bits = rec + phw::kBits;
    if (!bit(w, bits, phase_bit::kIonicLiquid) && (negative || positive)) {
      if (bit(w, bits, phase_bit::kAqueous)) {
        // An aqueous phase keeps its charge bit.
      } else if (negative != positive) {
        st2err(1118, "GSMJYF", "IONS OF ONE KIND ONLY");
      } else if (charges_differ) {
        setb(phase_bit::kMayBeCharged, w.at(bits));
      } else {
        clrb(phase_bit::kMayBeCharged, w.at(bits));
      }
    } else {
      clrb(phase_bit::kMayBeCharged, w.at(bits));
    }
    if (places1 == 0) logtofileandfirelogevent(output_unit(), "Case 3b");
  }
  gsqc.phase = 0;
  update_disordered(rec, set, places1, y, w);
  trace_line(weighted ? "GSMJYF" : "GSMJYF3", phase, set, y, k);
  done = true;
}

}  // namespace

// Every sublattice is accepted here, with or without a major constituent, and excluded
// constituents end as 0 both in y and in the store.
void native_gsmjyf(i64 phase, i64& set, double* y, bool& done, Ws w) {
  fractions_from_majors(phase, set, y, done, true, w);
}

// This variant may refuse a choice, filling the places of y reached so far with -1 and leaving
// done false. Excluded constituents keep their marks in y, and their stored fractions are not
// touched.
void gsmjyf3(i64 phase, i64& set, double* y, bool& done, Ws w) {
  fractions_from_majors(phase, set, y, done, false, w);
}

// Derives the major marks of a set from its stored fractions. A set below 1 means the highest set,
// whose marks are then rewritten without further conditions. For a set given by number, nothing is
// changed if the phase is ordered or if some set already marks the largest constituent of every
// sublattice.
void gssmc(i64 phase, i64 set, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  const bool given = set >= 1;
  if (!given) set = w[rec + phw::kSets];
  if (set > w[rec + phw::kSets]) {
    st2err(1233, "GSSMC", "NO SUCH COMPOSITION SET");
    return;
  }
  const i64 lsub = w[rec + phw::kSublattices];
  const i64 n = w[lsub];
  // Per sublattice: the constituent of the largest fraction and a second
  // one (0: none).
  std::vector<i64> largest(static_cast<std::size_t>(n) + 1, 0);
  std::vector<i64> second(static_cast<std::size_t>(n) + 1, 0);
  for (i64 l = 1; l <= n; ++l) {
    i64 a = 0;
    i64 b = 0;
    double ya = 0.0;
    for (const i64 con : chain(w, w[lsub + sublw::first_constituent(l)])) {
      if (!listed(w, con)) continue;
      const double v = fraction(w, con, set);
      // A second constituent is kept only when it is nearly as large as the first: 0.5 and 0.45
      // mark both, in either order, while 0.9 and 0.1 mark one. Fractions that sum to 1 have at
      // most two above 0.4, so one extra place is enough. Of equal values, the first in the list
      // stays the largest.
      if (a == 0 || v > ya) {
        if (a != 0 && ya > 0.4) b = a;
        a = con;
        ya = v;
      } else if (v > 0.4 && v < 0.6) {
        b = con;
      }
    }
    largest[static_cast<std::size_t>(l)] = a;
    second[static_cast<std::size_t>(l)] = b;
  }
  if (given) {
    if (bit(w, rec + phw::kBits, phase_bit::kOrdered)) return;
    for (i64 j = 1; j <= w[rec + phw::kSets]; ++j) {
      bool all = true;
      for (i64 l = 1; l <= n && all; ++l) {
        const i64 a = largest[static_cast<std::size_t>(l)];
        // Only the largest constituents are compared; a missing second one or extra marks do not
        // matter. A sublattice with nothing listed matches no set, so the marks are then written.
        all = a != 0 && testb(j, w.at(a + conw::kSetMarks));
      }
      if (all) return;
    }
  }
  for (i64 l = 1; l <= n; ++l) {
    for (const i64 con : chain(w, w[lsub + sublw::first_constituent(l)])) {
      if (!listed(w, con)) continue;
      if (con == largest[static_cast<std::size_t>(l)] || con == second[static_cast<std::size_t>(l)]) {
        setb(set, w.at(con + conw::kSetMarks));
      } else {
        clrb(set, w.at(con + conw::kSetMarks));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The console question for the major constituents.

namespace {

constexpr std::size_t kDefaultListLimit = 53;
constexpr std::size_t kAnswerLength = 60;
constexpr i64 kCutAtColon = ':';

std::string species_name_of(Ws w, i64 con) {
  return std::string(trim_blanks(loadc(24, w.at(w[con + conw::kSpecies]))));
}

}  // namespace

// Asks for a composition set and then, sublattice by sublattice, for its major constituents, and
// moves the marks accordingly. A negative pos makes the highest set the default; below -1, with
// more text on the line, that set is taken without a question.
void gsetmj(std::string& line, i64& pos, i64 rec, Ws w) {
  const i64 highest = w[rec + phw::kSets];
  i64 default_set = 1;
  i64 set = 0;
  bool ask_set = true;
  if (pos < 0) {
    const bool minus_one = pos == -1;
    pos = -pos;
    default_set = highest;
    i64 p = pos;
    if (!minus_one && !eolch(line, p)) {
      ask_set = false;
      set = highest;
      // pos is left on a comma but one place before any other character, so that this character
      // still belongs to the next answer.
      pos = line[static_cast<std::size_t>(p - 1)] == ',' ? p : p - 1;
    }
  }
  if (ask_set) {
    gparid("Composition set", line, pos, set, default_set, filhlp);
    if (error_pending()) return;
  }
  // A mark outside the sets would land in the fraction words.
  if (set < 1 || set > highest) {
    st2err(1110, "GSETMJ", "ILLEGAL COMPOSITION SET NUMBER");
    return;
  }
  const i64 lsub = w[rec + phw::kSublattices];
  std::vector<i64> cons;
  for (i64 l = 1; l <= w[lsub]; ++l) {
    listed_of(w, lsub, l, cons);
    std::vector<i64> qualifying;
    for (const i64 con : cons) {
      // For the highest set all listed constituents are offered as the default, for a lower one
      // those already marked. If none is marked, the whole list is offered.
      if (set == highest || is_major(w, con, set)) qualifying.push_back(con);
    }
    if (qualifying.empty()) qualifying = cons;
    // A set other than the default one is offered a single constituent, the first that qualifies.
    if (set != default_set && qualifying.size() > 1) {
      qualifying.erase(qualifying.begin() + 1, qualifying.end());
    }
    std::string def;
    for (const i64 con : qualifying) {
      if (!def.empty()) def += ' ';
      def += species_name_of(w, con);
      // A list that reaches 53 characters is replaced by "$", which, when it comes back as the
      // answer, ends the questions below.
      if (def.size() >= kDefaultListLimit) {
        def = "$";
        break;
      }
    }
    std::string prompt = "Major constituent(s) for sublattice x:";
    // Index 36 is the x of the prompt. It is replaced by a single digit, so sublattice 2 reads
    // "sublattice 2:".
    prompt[36] = static_cast<char>('1' + (l - 1));
    std::string answer(kAnswerLength, ' ');
    gparcd(prompt, line, pos, kCutAtColon, answer, def, filhlp);
    if (error_pending()) return;
    // A handed-in command line keeps its ";" in the answer; the command
    // ends there, so a name written against it is still a whole word.
    std::string text = to_upper(answer.substr(0, answer.find(';')));
    for (char& c : text) {
      if (c == ',') c = ' ';
    }
    const std::size_t start = text.find_first_not_of(' ');
    // An answer beginning with "$" keeps the marks of this sublattice and the later ones; changes
    // made for earlier sublattices remain.
    if (start != std::string::npos && text[start] == '$') return;
    // The blanks around the answer and around each name make the search match whole words, so C is
    // not found in "CR FE".
    const std::string padded = concat({" ", text, " "});
    for (const i64 con : cons) {
      // The mark is cleared first, so the answer replaces the old choice rather than adding to it.
      // Names that match no listed constituent are ignored, and an answer matching none leaves the
      // sublattice without a major, which native_gsdyf then treats as equal shares.
      clrb(set, w.at(con + conw::kSetMarks));
      if (padded.find(concat({" ", species_name_of(w, con), " "})) != std::string::npos) {
        setb(set, w.at(con + conw::kSetMarks));
      }
    }
  }
}

void gzetmj(std::string& line, i64& pos, i64 phase, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  gsetmj(line, pos, rec, w);
}

}  // namespace vn
