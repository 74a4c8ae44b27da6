// A record of how one values-only calculation of a phase formed its Gibbs
// energy: the configurational part, every parameter term with its product
// of site fractions and (for a series) the powers of its variable, the
// function values the terms took and the magnetic addition. At another T
// or P only the function values change, so that the record of a
// constitution and the function values at the new T and P give the same
// energy as the calculation would, to the last bit: the replay below adds
// the same numbers in the same order and leaves the magnetic addition to
// the engine's own routine.
//
// Phases of the plain kind are recorded: one set of sublattices, the
// configurational entropy of the sublattice model, end-member parameters
// and interaction series, and no addition but the magnetic one. So is an
// ordered phase whose disordered part and ordered sums are of that kind:
// the sum of the disordered part, the ordered phase's sum at its own
// fractions and (unless the phase has none) the subtracted sum at the
// averaged fractions, each recorded in turn. Any other path through the
// engine leaves the record unusable.
#pragma once

#include <cstddef>
#include <vector>

#include "support/types.hpp"

namespace vn {

struct SummationTerm {
  i64 slot = 0;              // the property slot the term is added to
  i64 entries = 0;           // function values the term takes
  bool interaction = false;  // a series: the sum of value x power; else the value itself
  bool operator==(const SummationTerm&) const = default;
};

// How the sums of the terms form the energy.
enum class SummationParts : i64 {
  kOne,                    // one sum: the configurational part and every term
  kWithDisorderedPart,     // the ordered phase's sum plus its disordered part's
  kLessAveragedFractions,  // the same less the ordered sum at the averaged fractions
};

struct SummationRecord {
  // The same for every constitution of the phase at one T and P.
  i64 phase_record = 0;
  SummationParts parts = SummationParts::kOne;
  // With a disordered part: the first terms are the disordered part's, the
  // next ordered_end - disordered_end the ordered phase's at its own
  // fractions (with the configurational part), the rest those at the
  // averaged fractions.
  std::size_t disordered_end = 0;
  std::size_t ordered_end = 0;
  std::vector<SummationTerm> terms;
  std::vector<i64> words;      // per entry: the workspace word of its function
  std::vector<double> values;  // per entry: the value the function gave
  i64 magnetic = 0;            // the magnetic addition record (0: none)
  std::vector<i64> cleared;    // the slots the replay clears, each once
  // The same for every T and P of one constitution.
  double entropy = 0.0;               // the configurational part
  std::vector<double> products;       // per term
  std::vector<double> powers;         // per entry (interaction entries only are read)
  bool usable = false;

  // Terms, functions, phase and addition the same: the numbers of a point
  // recorded with one record replay with the values of the other.
  bool same_shape(const SummationRecord& other) const;
  // Numbers per constitution that the replay reads: the configurational
  // part, one product per term and one power per interaction entry.
  std::size_t numbers_per_point() const;
  // Writes them to out (numbers_per_point() words).
  void copy_numbers(double* out) const;
};

// The next values-only phase calculation (only that one) writes into
// record; its usable mark tells afterwards whether it may be replayed.
void record_next_calculation(SummationRecord* record);

// G/RT per formula unit of the constitution whose numbers (as
// copy_numbers writes them) are given, with the function values of the
// record `shape`, at the current T and P. The result arrays of the engine
// are overwritten and its key cleared. Errors of the magnetic addition are
// left set.
double replay_summation(const SummationRecord& shape, const double* numbers, Ws w);

// What the phase engine and the summation tell the record being made.
// They are called only while recording_summation() holds.
namespace summation_recording {
[[gnu::visibility("hidden")]] extern SummationRecord* current;
}  // namespace summation_recording
inline bool recording_summation() { return summation_recording::current != nullptr; }

// Opens the record for the calculation of phase record lokph when one was
// asked for; closes it (usable only after calculation_complete) when the
// scope ends.
class CalculationRecordScope {
 public:
  explicit CalculationRecordScope(i64 lokph);
  ~CalculationRecordScope();
  CalculationRecordScope(const CalculationRecordScope&) = delete;
  CalculationRecordScope& operator=(const CalculationRecordScope&) = delete;
};
[[gnu::visibility("hidden")]] void record_refused();
[[gnu::visibility("hidden")]] void record_entropy(double value);
// The sums of a phase with a disordered part: the disordered part's begins,
// the ordered phase's at its own fractions with configurational part
// `entropy`, the ordered phase's at the averaged fractions.
[[gnu::visibility("hidden")]] void record_disordered_part();
[[gnu::visibility("hidden")]] void record_ordered_part(double entropy);
[[gnu::visibility("hidden")]] void record_averaged_part();
[[gnu::visibility("hidden")]] void record_parameter_start();
[[gnu::visibility("hidden")]] void record_function_value(i64 word, double value);
// The power (or weight) of the last entry, or of the last n entries.
[[gnu::visibility("hidden")]] void record_power(double power);
[[gnu::visibility("hidden")]] void record_powers(const double* powers, i64 n);
[[gnu::visibility("hidden")]] void record_series_formed();
[[gnu::visibility("hidden")]] void record_end_member(i64 slot, double value, double product);
[[gnu::visibility("hidden")]] void record_interaction(i64 slot, double value, double product);
[[gnu::visibility("hidden")]] void record_magnetic(i64 lad);
[[gnu::visibility("hidden")]] void record_calculation_complete();

}  // namespace vn
