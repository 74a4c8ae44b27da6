// Site fractions: the setters (whole phase, with or without amounts per
// formula unit, one fraction), the readers, the exchanges between
// composition sets, the clearing of the per-constituent work word and the
// console dialogue that asks for fractions.

#include "rez/data/site_fractions.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rez/data/outside_services.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "support/number_reading.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

GsvavaBlock gsvava;

namespace constitution {

using rez_detail::bit;

i64 phase_with_set(i64 phase, i64& set, std::string_view routine, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return 0;
  if (set < 1) set = 1;
  if (set > w[rec + phw::kSets]) {
    st2err(1110, routine, "ILLEGAL COMPOSITION SET NUMBER");
    return 0;
  }
  return rec;
}

bool listed(Ws w, i64 con) {
  return !bit(w, w[con + conw::kSpecies] + speciesw::kStatus, species_bit::kSuspended);
}

double fraction(Ws w, i64 con, i64 set) { return loadr(fraction_word(con, set), w); }

void store_fraction(Ws w, i64 con, i64 set, double value) {
  storr(fraction_word(con, set), w, value);
}

i64 listed_count(Ws w, i64 rec) {
  const i64 lsub = w[rec + phw::kSublattices];
  i64 count = 0;
  for (i64 l = 1; l <= w[lsub]; ++l) {
    for (const i64 con : chain(w, w[lsub + sublw::first_constituent(l)])) {
      if (listed(w, con)) ++count;
    }
  }
  return count;
}

i64 constituent_count(Ws w, i64 rec) {
  const i64 lsub = w[rec + phw::kSublattices];
  const i64 n = lsub > 0 ? w[lsub] : 0;
  i64 count = 0;
  for (i64 l = 1; l <= n && l <= kMaxSublattices; ++l) {
    count += chain(w, w[lsub + sublw::first_constituent(l)]).count();
  }
  return count;
}

}  // namespace constitution

namespace {

using namespace constitution;
using rez_detail::bit;

constexpr double kUnityTolerance = 1.0e-15;

// The trace line of a setter on unit `trace`: routine, phase (index or
// record), set and the fractions given. Out of line, so that a setter
// without a trace unit builds no frame for the list.
[[gnu::noinline, gnu::cold]] void write_trace(i64 trace, std::string_view routine, i64 phase,
                                              i64 set, const double* y, i64 count) {
  std::vector<FmtArg> items{std::string_view(routine), phase, set};
  for (i64 k = 0; k < count; ++k) items.emplace_back(y[k]);
  unit_write_line(trace, list_directed(items));
}

// The trace line of a setter, when a trace unit is open.
inline void trace_fractions(std::string_view routine, i64 phase, i64 set, const double* y,
                            i64 count) {
  const i64 trace = rez_detail::trace_unit();
  if (trace > 0) write_trace(trace, routine, phase, set, y, count);
}

// The neutrality error names the phase: 72 characters in all.
void not_neutral(i64 rec, Ws w) {
  const std::string name = loadc(24, w.at(rec));
  st2err(1118, "GSPYF",
         fixed_width("PHASE NOT ELECTRICALLY NEUTRAL, PLEASE SUSPEND " + name, 72));
}

// The disordered-part update after new fractions of an ordered phase.
void update_disordered_part(i64 rec, i64 set, i64 places1, const double* y, Ws w) {
  if (!bit(w, rec + phw::kBits, phase_bit::kOrdered)) return;
  if (places1 == 0) {
    logtofileandfirelogevent(output_unit(), list_directed({"Case 1b", rec, set}));
  }
  gzdis1(rec, set, places1, y, w);
}

// Body of native_gspyf and gzpyf from the turbo notice on. `shown` is what
// the trace line names (the index, or the record pointer for gzpyf).
void set_all(i64 rec, i64 set, const double* y, i64 shown, Ws w) {
  const i64 bits = rec + phw::kBits;
  if (bit(w, bits, kTurboNoticeBit)) {
    logtofileandfirelogevent(output_unit(), " Turbo turned off internally, reset");
    clrb(kTurboNoticeBit, w.at(bits));
  }
  gsvava.amount = 0.0;
  rez501.fractions_changed = 1;
  const bool keep_work_word = bit(w, bits, kKeepWorkWordBit);
  const i64 lsub = w[rec + phw::kSublattices];
  const i64 n = w[lsub];
  i64 k = 0;
  i64 places1 = 0;
  bool any_charged = false;
  bool vacancy_first = false;
  bool vacancy_last_only = false;
  double qmax = 0.0;
  double qmin = 0.0;
  for (i64 l = 1; l <= n; ++l) {
    const i64 head = w[lsub + sublw::first_constituent(l)];
    if (head <= 0) {
      st2err(1118, "GSPYF", "NO CONSTITUENTS");
      // Fractions of earlier sublattices were changed: no cached result of
      // this phase may be used any more.
      gsqc.phase = 0;
      return;
    }
    i64 places = 0;
    double sum = 0.0;
    double largest = 0.0;
    double smallest = 0.0;
    double value = 0.0;
    for (const i64 con : chain(w, head)) {
      const i64 sp = w[con + conw::kSpecies];
      if (bit(w, sp + speciesw::kStatus, species_bit::kSuspended)) continue;
      value = y[k++];
      if (!keep_work_word) w[con + conw::kWork] = 0;
      store_fraction(w, con, set, value);
      double charge = 0.0;
      if (bit(w, sp + speciesw::kStatus, species_bit::kNegative) ||
          bit(w, sp + speciesw::kStatus, species_bit::kPositive)) {
        charge = loadr(sp + speciesw::kCharge, w);
        any_charged = true;
      }
      if (places == 0) {
        largest = charge;
        smallest = charge;
      } else {
        largest = std::max(largest, charge);
        smallest = std::min(smallest, charge);
      }
      if (bit(w, sp + speciesw::kStatus, species_bit::kVacancy)) {
        if (l == 1) vacancy_first = true;
        if (l == n && !vacancy_first) vacancy_last_only = true;
      } else {
        sum += value;
      }
      ++places;
    }
    if (places == 1 && value - 1.0 > kUnityTolerance) {
      st1err(1219, "GSPYF", "SINGLE SUBLATTICE FRACTION NOT UNITY");
      gsqc.phase = 0;
      return;
    }
    const double sites = loadr(lsub + sublw::sites(n, l), w);
    qmax += sites * largest;
    qmin += sites * smallest;
    gsvava.amount += sites * sum;
    if (l == 1) places1 = places;
  }

  if (!bit(w, bits, phase_bit::kIonicLiquid) && any_charged) {
    if (bit(w, bits, phase_bit::kAqueous)) {
      // An aqueous phase keeps its charge bit as it is.
    } else if (qmax == 0.0 && qmin == 0.0) {
      clrb(phase_bit::kMayBeCharged, w.at(bits));
    } else if (qmin > 0.0 || qmax < 0.0) {
      not_neutral(rec, w);
    } else {
      setb(phase_bit::kMayBeCharged, w.at(bits));
    }
  } else {
    clrb(phase_bit::kMayBeCharged, w.at(bits));
    if (vacancy_last_only && (n == 2 || n == 3 || n == 5)) {
      setb(kVacancyLastOnlyBit, w.at(bits));
    }
  }

  gsqc.phase = 0;
  update_disordered_part(rec, set, places1, y, w);
  trace_fractions("GSPYF", shown, set, y, k);
}

// Body of native_gspyfg and gzpyfg.
void set_all_with_amounts(i64 rec, i64 set, const double* y, double* amounts, i64 shown, Ws w) {
  const i64 bits = rec + phw::kBits;
  gsvava.amount = 0.0;
  rez501.fractions_changed = 1;
  const bool keep_work_word = bit(w, bits, kKeepWorkWordBit);
  const bool ionic = bit(w, bits, phase_bit::kIonicLiquid);
  const i64 lsub = w[rec + phw::kSublattices];
  const i64 n = w[lsub];
  amounts[0] = 0.0;
  amounts[1] = 0.0;
  i64 k = 0;
  i64 places1 = 0;
  // Per sublattice of an ionic liquid: non-vacancy sum, atom-weighted sum
  // and charge sum of sublattices 1 and 2, and the vacancy on sublattice 2.
  double ionic_sum[2] = {0.0, 0.0};
  double ionic_atoms[2] = {0.0, 0.0};
  double ionic_charge[2] = {0.0, 0.0};
  double vacancy2 = 0.0;
  for (i64 l = 1; l <= n; ++l) {
    const i64 head = w[lsub + sublw::first_constituent(l)];
    if (head <= 0) {
      st2err(1118, "GSPYFG", "NO CONSTITUENTS");
      gsqc.phase = 0;
      return;
    }
    i64 places = 0;
    double sum = 0.0;
    double atom_sum = 0.0;
    double charge_sum = 0.0;
    double value = 0.0;
    for (const i64 con : chain(w, head)) {
      const i64 sp = w[con + conw::kSpecies];
      // The species' status word, read once: the stores below go to the
      // constituent record, never to the species.
      const i64 status = w[sp + speciesw::kStatus];
      if (testb(species_bit::kSuspended, &status)) continue;
      value = y[k++];
      if (!keep_work_word) w[con + conw::kWork] = 0;
      store_fraction(w, con, set, value);
      if (testb(species_bit::kNegative, &status) || testb(species_bit::kPositive, &status)) {
        charge_sum += loadr(sp + speciesw::kCharge, w) * value;
      }
      if (testb(species_bit::kVacancy, &status)) {
        if (l == 2) vacancy2 = value;
      } else {
        sum += value;
        atom_sum += value * loadr(sp + speciesw::kAtoms, w);
      }
      ++places;
    }
    if (places == 1 && std::fabs(value - 1.0) >= kUnityTolerance) {
      st1err(1219, "GSPYFG", "SINGLE SUBLATTICE FRACTION NOT UNITY");
      gsqc.phase = 0;
      return;
    }
    if (l == 1) places1 = places;
    if (ionic && l <= 2) {
      ionic_sum[l - 1] = sum;
      ionic_atoms[l - 1] = atom_sum;
      ionic_charge[l - 1] = charge_sum;
    } else {
      const double sites = loadr(lsub + sublw::sites(n, l), w);
      amounts[0] += sites * sum;
      amounts[1] += sites * atom_sum;
    }
  }
  if (ionic && n == 2) {
    // The site numbers of the ionic liquid follow from the constitution:
    // Q from the cations, P from the anions and the charged vacancies.
    const double q = ionic_charge[0];
    const double p = vacancy2 * q - ionic_charge[1];
    storr(lsub + sublw::sites(n, 2), w, q);
    storr(lsub + sublw::sites(n, 1), w, p);
    amounts[0] = p * ionic_sum[0] + q * ionic_sum[1];
    amounts[1] = p * ionic_atoms[0] + q * ionic_atoms[1];
    amounts[2] = p;
    amounts[3] = q;
  }
  gsvava.amount = amounts[0];
  gsqc.phase = 0;
  update_disordered_part(rec, set, places1, y, w);
  trace_fractions("GSPYFG", shown, set, y, k);
}

// Reads the fractions of a set in array order.
void read_all(i64 rec, i64 set, i64& count, double* y, Ws w) {
  count = 0;
  const i64 lsub = w[rec + phw::kSublattices];
  for (i64 l = 1; l <= w[lsub]; ++l) {
    for (const i64 con : chain(w, w[lsub + sublw::first_constituent(l)])) {
      if (listed(w, con)) y[count++] = fraction(w, con, set);
    }
  }
}

// Exchanges the fractions of sets s and t of every constituent, suspended
// ones included.
void exchange_sets(i64 rec, i64 s, i64 t, Ws w) {
  const i64 lsub = w[rec + phw::kSublattices];
  for (i64 l = 1; l <= w[lsub]; ++l) {
    for (const i64 con : chain(w, w[lsub + sublw::first_constituent(l)])) {
      std::swap(w[con + conw::fraction(s)], w[con + conw::fraction(t)]);
    }
  }
}

// Both sets must exist: an exchange with a set beyond the record would
// overwrite the words of the next record.
bool valid_set(i64 rec, i64 set, std::string_view routine, Ws w) {
  if (set >= 1 && set <= w[rec + phw::kSets]) return true;
  st2err(1110, routine, "ILLEGAL COMPOSITION SET NUMBER");
  return false;
}

// Clears word 2 of every constituent; a sublattice without constituents is
// error 1118 under `routine`.
void clear_work_words(i64 rec, std::string_view routine, Ws w) {
  const i64 lsub = w[rec + phw::kSublattices];
  for (i64 l = 1; l <= w[lsub]; ++l) {
    const i64 head = w[lsub + sublw::first_constituent(l)];
    if (head <= 0) {
      st2err(1118, routine, "NO CONSTITUENTS");
      return;
    }
    for (const i64 con : chain(w, head)) w[con + conw::kWork] = 0;
  }
}

}  // namespace

void native_gspyf(i64 phase, i64& set, const double* y, Ws w) {
  const i64 rec = phase_with_set(phase, set, "GSPYF", w);
  if (rec == 0) return;
  set_all(rec, set, y, phase, w);
}

// The record-pointer entries take the set as given, but a set beyond the
// record would store into the words of the next one.
void gzpyf(i64 rec, i64 set, const double* y, Ws w) {
  if (!valid_set(rec, set, "GSPYF", w)) return;
  set_all(rec, set, y, rec, w);
}

void native_gspyfg(i64 phase, i64& set, const double* y, double* amounts, Ws w) {
  const i64 rec = phase_with_set(phase, set, "GSPYFG", w);
  if (rec == 0) return;
  set_all_with_amounts(rec, set, y, amounts, phase, w);
}

void gzpyfg(i64 rec, i64 set, const double* y, double* amounts, Ws w) {
  if (!valid_set(rec, set, "GSPYFG", w)) return;
  set_all_with_amounts(rec, set, y, amounts, rec, w);
}

void native_gspy1f(i64 phase, i64 set, i64 sublattice, i64 species, i64 mode, double& value,
                   Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  if (set > 1 && set > w[rec + phw::kSets]) {
    st2err(1110, "GSPY1F", "ILLEGAL COMPOSITION SET NUMBER");
    return;
  }
  if (set < 1) set = 1;
  const i64 lsub = w[rec + phw::kSublattices];
  const i64 l = sublattice < 2 ? 1 : sublattice;
  if (l > w[lsub]) {
    st2err(1124, "GSPY1F", "NO SUCH SUBLATTICE");
    return;
  }
  const i64 con = find_in_chain(w, w[lsub + sublw::first_constituent(l)], [&](i64 c) {
    return w[w[c + conw::kSpecies] + speciesw::kIndex] == species;
  });
  if (con <= 0) {
    st2err(1125, "GSPY1F", "NO SUCH CONSTITUENT");
    return;
  }
  if (mode == 0) {
    value = fraction(w, con, set);
    return;
  }
  store_fraction(w, con, set, value);
  rez501.fractions_changed = 1;
  if (gsqc.phase == phase) gsqc.phase = 0;
}

void putyf(i64 phase, i64 set, i64 sublattice, i64 species, double& value, Ws w) {
  gspy1f(phase, set, sublattice, species, value < 0.0 ? 0 : 1, value, w);
}

void putayf(i64 phase, i64& set, const double* y, Ws w) { gspyf(phase, set, y, w); }

void gsphgy(i64 phase, i64 set, i64& count, double* y, Ws w) {
  count = 0;
  const i64 rec = phase_with_set(phase, set, "GSPHGY", w);
  if (rec == 0) return;
  read_all(rec, set, count, y, w);
}

void gzphy(i64 rec, i64 set, i64& count, double* y, Ws w) {
  count = 0;
  if (!valid_set(rec, set, "GZPHY", w)) return;
  read_all(rec, set, count, y, w);
}

void native_gzswy(i64 phase, i64 set, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  if (w[w[rec + phw::kSublattices]] == 1) return;
  if (!valid_set(rec, set, "GZSWY", w)) return;
  exchange_sets(rec, 1, set, w);
  // A result cached for this phase belongs to the constitution before the
  // exchange.
  if (gsqc.phase == phase) gsqc.phase = 0;
}

void native_gzswy2(i64 phase, i64 s, i64 t, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  if (!valid_set(rec, s, "GZSWY2", w) || !valid_set(rec, t, "GZSWY2", w)) return;
  exchange_sets(rec, s, t, w);
  if (gsqc.phase == phase) gsqc.phase = 0;
}

void gsskz(i64 phase, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  clear_work_words(rec, "GSPYF", w);
}

void gzclfr(i64 rec, Ws w) {
  if (!bit(w, rec + phw::kBits, kKeepWorkWordBit)) return;
  rez501.fractions_changed = 1;
  clear_work_words(rec, "GZCLFR", w);
}

// ---------------------------------------------------------------------------
// The fraction dialogue.

namespace {

// Asks the fractions of one sublattice (places first .. first + count - 1
// of y): every constituent but the last in turn, the last one receiving
// what is left of 1. False when a question failed (error set).
bool ask_sublattice(std::string& line, i64& pos, const i64* species, i64 first, i64 count,
                    double* y, Ws w) {
  double sum = 0.0;
  for (i64 i = first; i < first + count - 1; ++i) {
    std::string name(24, ' ');
    gsspb(name, species[i], w);
    if (error_pending()) return false;
    const std::string prompt(trim_blanks(name));
    double def = y[i];
    for (;;) {
      double answer = 0.0;
      gparrd(prompt, line, pos, answer, def, filhlp);
      if (error_pending()) return false;
      if (answer < 0.0) {
        output_line(" NEGATIVE FRACTION NOT LEGAL, PLEASE REENTER");
      } else if (answer > 1.0 - sum) {
        output_line(" SUM OF FRACTIONS EXCEED UNITY, PLEASE REENTER");
      } else {
        y[i] = answer;
        sum += answer;
        break;
      }
      def = 0.0;
    }
  }
  y[first + count - 1] = 1.0 - sum;
  return true;
}

// Whether the whole answer is one real number.
bool reads_as_number(std::string_view answer) {
  const std::string_view text = trim_blanks(answer);
  if (text.empty() || std::string_view("+-.0123456789").find(text[0]) == std::string_view::npos) {
    return false;
  }
  i64 at = 1;
  double value = 0.0;
  getrel(text, at, value);
  const bool number = !error_pending() && at > static_cast<i64>(text.size());
  reserr();
  return number;
}

}  // namespace

void gsphyi(std::string& line, i64& pos, i64 phase, double* y, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  const i64 nsub_all = w[w[rec + phw::kSublattices]];
  const std::size_t places = static_cast<std::size_t>(constituent_count(w, rec));
  std::vector<i64> counts(static_cast<std::size_t>(std::max<i64>(nsub_all, 10)) + 1, 0);
  std::vector<i64> species(places + 1, 0);
  std::vector<double> sites(static_cast<std::size_t>(std::max<i64>(nsub_all, 10)), 0.0);
  double sums[3] = {0.0, 0.0, 0.0};
  i64 set = 1;
  i64 nsub = 0;
  gsphs(phase, set, nsub, counts.data(), species.data(), y, sites.data(), sums, w);
  if (error_pending()) return;

  i64 l = 1;
  if (nsub > 1) {
    gparid("SPECIFY SUBLATTICE (0 FOR ALL) ", line, pos, l, 0, filhlp);
    if (error_pending()) return;
  }
  // First place of every sublattice.
  std::vector<i64> first(static_cast<std::size_t>(nsub) + 1, 0);
  for (i64 s = 1; s < nsub; ++s) {
    first[static_cast<std::size_t>(s)] =
        first[static_cast<std::size_t>(s - 1)] + counts[static_cast<std::size_t>(s - 1)];
  }

  if (l <= 0) {
    for (i64 s = 1; s <= nsub; ++s) {
      const i64 count = counts[static_cast<std::size_t>(s - 1)];
      if (count > 1) write_list(output_unit(), {"FRACTIONS IN SUBLATTICE ", s});
      if (count < 1) continue;
      if (!ask_sublattice(line, pos, species.data(), first[static_cast<std::size_t>(s - 1)],
                          count, y, w)) {
        return;
      }
    }
    return;
  }
  if (l > nsub) {
    st2err(1121, "GSPHYI", "TOO LARGE SUBLATTICE NUMBER");
    return;
  }
  const i64 start = first[static_cast<std::size_t>(l - 1)];
  const i64 count = counts[static_cast<std::size_t>(l - 1)];
  for (;;) {
    std::string answer(24, ' ');
    gparc("FRACTION OF CONSTITUENT (RETURN FOR PROMPT): ", line, pos, 1, answer, "NONE",
          filhlp);
    if (error_pending()) {
      // No name: every constituent of the sublattice is asked in turn.
      reserr();
      if (count >= 1) ask_sublattice(line, pos, species.data(), start, count, y, w);
      return;
    }
    i64 index = 0;
    gsspa(answer, index, w);
    if (error_pending()) {
      reserr();
      // A number here is a fraction typed before its constituent was
      // named: it is refused and the question asked again, rather than
      // ending the dialogue with the fractions as they were.
      if (reads_as_number(answer)) {
        unit_write_line(output_unit(), nsub > 1 ? " NO SUCH CONSTITUENT IN THIS SUBLATTICE"
                                                : " NO SUCH CONSTITUENT");
        continue;
      }
      return;
    }
    for (i64 i = start; i < start + count; ++i) {
      if (species[static_cast<std::size_t>(i)] != index) continue;
      double def = y[i];
      for (;;) {
        double value = 0.0;
        gparrd("FRACTION ", line, pos, value, def, filhlp);
        if (error_pending()) return;
        if (value < 0.0) {
          unit_write_line(output_unit(), " NEGATIVE FRACTION NOT LEGAL, PLEASE REENTER");
        } else if (value > 1.0) {
          unit_write_line(output_unit(), " SUM OF FRACTIONS EXCEED UNITY, PLEASE REENTER");
        } else {
          y[i] = value;
          return;
        }
        def = 0.0;
      }
    }
    unit_write_line(output_unit(),
                    nsub > 1 ? " NO SUCH CONSTITUENT IN THIS SUBLATTICE" : " NO SUCH CONSTITUENT");
  }
}

}  // namespace vn
