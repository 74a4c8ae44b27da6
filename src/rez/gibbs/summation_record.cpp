// The record of a values-only phase calculation and its replay (see the
// header). Entries are appended as the summation asks for function values;
// a term takes the entries asked for since its parameter's evaluation
// began, and entries no term took are dropped when the next parameter
// begins or the calculation ends.

#include "rez/gibbs/summation_record.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/magnetic_ordering.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace summation_recording {
SummationRecord* current = nullptr;
}  // namespace summation_recording

namespace {

using summation_recording::current;

// Slots that the magnetic addition reads besides those the terms fill.
constexpr i64 kMagneticSlots[] = {kMagneticGSlot, kMagneticTcSlot, kMagneticBetaSlot,
                                  kMagneticNeelSlot};
// Slots whose sums the engine treats apart (volume, Einstein, glass,
// thermal conductivity): a term there is not replayed.
constexpr i64 kSlotsApart[] = {4, 5, 9, 10};

SummationRecord* requested = nullptr;

// The sums recorded so far: none, the one of a plain phase, or those of a
// phase with a disordered part in the engine's order.
enum class Stage { kNone, kOne, kDisordered, kOrdered, kAveraged };

// The series fractions of levels 0-2 of sublattices 1-10 as factors of
// the recipe: kZero for a cleared one, kUnknown for one never set.
constexpr i64 kLevels = 3;
constexpr i64 kLevelSublattices = 10;
constexpr i64 kZero = -1;
constexpr i64 kUnknown = -2;
constexpr i64 kMostProductLevels = 8;

struct Progress {
  bool ok = true;
  bool complete = false;
  Stage stage = Stage::kNone;
  bool series_formed = false;
  std::size_t committed = 0;  // entries taken by terms
  bool recipe_ok = true;
  i64 step = -1;  // the step of the current product
  i64 saved_steps[kMostProductLevels + 1] = {};
  i64 level_factor[kLevels][kLevelSublattices] = {};
};
Progress progress;

// The fraction words told for the next factor, and the pairs of words of
// the averaged fractions (ordered word, disordered word).
std::vector<i64> pending_words;
std::vector<std::pair<i64, i64>> averaged_words;

constexpr double kNoPower = std::numeric_limits<double>::quiet_NaN();

void drop_loose_entries() {
  if (current->words.size() != progress.committed) {
    current->words.resize(progress.committed);
    current->values.resize(progress.committed);
    current->powers.resize(progress.committed);
    current->recipe.powers.resize(progress.committed);
  }
  progress.series_formed = false;
}

bool slot_replayed(i64 slot) {
  if (slot < 1 || slot > kPropertySlots) return false;
  return std::find(std::begin(kSlotsApart), std::end(kSlotsApart), slot) == std::end(kSlotsApart);
}

void commit(i64 slot, i64 entries, bool interaction, double product) {
  current->terms.push_back(SummationTerm{slot, entries, interaction});
  current->products.push_back(product);
  current->recipe.term_steps.push_back(progress.step);
  progress.committed = current->words.size();
  progress.series_formed = false;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The slots the replay clears: those of the terms and of the magnetic
// addition, each once.
void cleared_slots(const SummationRecord& r, std::vector<i64>& out) {
  static_assert(kPropertySlots < 64);
  std::uint64_t seen = 0;
  for (i64 s : kMagneticSlots) seen |= std::uint64_t{1} << s;
  for (const SummationTerm& t : r.terms) seen |= std::uint64_t{1} << t.slot;
  out.clear();
  for (i64 s = 1; s <= kPropertySlots; ++s) {
    if ((seen >> s) & 1U) out.push_back(s);
  }
}

// Every term has its product's step and every interaction entry the form
// of its power; the entropy was told for a phase that has one.
bool recipe_complete(const SummationRecord& r) {
  const NumberRecipe& n = r.recipe;
  if (n.term_steps.size() != r.terms.size() || n.powers.size() != r.words.size()) return false;
  std::size_t e = 0;
  for (const SummationTerm& t : r.terms) {
    for (i64 k = 0; k < t.entries; ++k, ++e) {
      if (t.interaction && n.powers[e].form == PowerForm::kNone) return false;
    }
  }
  return n.entropy_words.size() == n.entropy_sites.size();
}

// One term's value, as the series is formed: from 0, value x power in the
// order of the coefficients for an interaction, the value itself for an
// end member; both cursors move past the term.
double term_value(const SummationTerm& t, const double*& power, const double*& value) {
  double f = 0.0;
  if (t.interaction) {
    for (i64 k = 0; k < t.entries; ++k) f += value[k] * *power++;
  } else {
    f = value[0];
  }
  value += t.entries;
  return f;
}

// Adds terms [begin, end) of `shape` to sums (by slot), reading their
// products, powers and function values at the cursors, which move on.
void add_terms(const SummationRecord& shape, std::size_t begin, std::size_t end,
               const double*& product, const double*& power, const double*& value,
               double* sums) {
  for (std::size_t i = begin; i < end; ++i) {
    const SummationTerm& t = shape.terms[i];
    const double f = term_value(t, power, value);
    sums[t.slot] += f * *product++;
  }
}

// The control word of a values-only calculation: bits 1 and 2 set.
const i64 kValuesOnlyControl = [] {
  i64 control = 0;
  setb(1, &control);
  setb(2, &control);
  return control;
}();

// The magnetic addition to the value as the engine makes it after the
// sums, and the energy.
double finish_replay(const SummationRecord& shape, Ws w) {
  if (shape.magnetic > 0) {
    // The engine's state of a values-only calculation of this phase, which
    // the addition reads.
    gzfast.values_only = logical_word(true);
    gzfast.no_second_derivatives = logical_word(false);
    gzfast.everything = logical_word(false);
    gsq7.request_bits = kValuesOnlyControl;
    gsq7.phase_record = shape.phase_record;
    gsqmgn_value(shape.magnetic, w);
  }
  // The result arrays no longer hold the engine's last calculation.
  gsqc.phase = 0;
  return gsq0(1, 1);
}

// A phase with a disordered part: each sum is formed apart from zero, as
// the engine forms it in cleared arrays, then the ordered sum and the
// disordered part's are added and the sum at the averaged fractions
// subtracted.
double replay_with_disordered_part(const SummationRecord& shape, const double* numbers, Ws w) {
  // Only the cleared slots are summed into and read: every term's slot is
  // one of them, and so is slot 1.
  double disordered[kPropertySlots + 1];
  double ordered[kPropertySlots + 1];
  double averaged[kPropertySlots + 1];
  for (i64 s : shape.cleared) {
    disordered[s] = 0.0;
    ordered[s] = 0.0;
    averaged[s] = 0.0;
  }
  ordered[1] = numbers[0];
  const double* product = numbers + 1;
  const double* power = product + shape.terms.size();
  const double* value = shape.values.data();
  add_terms(shape, 0, shape.disordered_end, product, power, value, disordered);
  add_terms(shape, shape.disordered_end, shape.ordered_end, product, power, value, ordered);
  add_terms(shape, shape.ordered_end, shape.terms.size(), product, power, value, averaged);
  const bool subtracted = shape.parts == SummationParts::kLessAveragedFractions;
  for (i64 s : shape.cleared) {
    double sum = ordered[s] + disordered[s];
    if (subtracted) sum = sum - averaged[s];
    for (i64 d = 2; d <= 6; ++d) gsq0(s, d) = 0.0;
    gsq0(s, 1) = sum;
  }
  return finish_replay(shape, w);
}

// The constitutions replay_summations sums at a time: their sums stay in
// the cache while every term is added.
constexpr std::size_t kBatchBlock = 128;
static_assert(kBatchBlock <= MagneticValues::kBlock);

// The sums of one block of replay_summations, kept from call to call: per
// group of sums (one, or the disordered part's, the ordered sum and the
// averaged sum) one row of kBatchBlock for each cleared slot.
struct BatchSums {
  std::vector<double> sums;
  std::vector<double> term;  // one term's value per constitution
  std::size_t row[kPropertySlots + 1] = {};  // a cleared slot's row
  // Per term of the shape: 1 when it is the first added to its row of its
  // group, whose sums then start from it (0.0 + the term, as the first
  // addition to a cleared row forms it).
  std::vector<std::uint8_t> starts_row;
  // The rows (of all groups, numbered on from group to group) that no term
  // and no copy writes first: only they are cleared for a block.
  std::vector<std::size_t> unwritten_rows;
  std::vector<std::uint8_t> written;  // per row of a group, while they are found
};

BatchSums& batch_sums() {
  static BatchSums b;
  return b;
}

// add_terms for n constitutions: number i of constitution c at
// numbers[i * count + c], the sums of a slot in row row[slot] of sums.
// The cursors (the rows of the next product and power, the next function
// value) move past the terms. A term that starts its row (starts_row)
// writes 0.0 + its value there: what adding it to the cleared row gives.
void add_terms_of_block(const SummationRecord& shape, std::size_t begin, std::size_t end,
                        const double* numbers, std::size_t count, std::size_t n,
                        std::size_t& product_row, std::size_t& power_row, const double*& value,
                        BatchSums& b, double* sums) {
  double* __restrict f = b.term.data();
  for (std::size_t i = begin; i < end; ++i) {
    const SummationTerm& t = shape.terms[i];
    double* __restrict sum = sums + b.row[t.slot] * kBatchBlock;
    const double* __restrict product = numbers + product_row++ * count;
    const bool starts = b.starts_row[i] != 0;
    if (t.interaction) {
      for (std::size_t c = 0; c < n; ++c) f[c] = 0.0;
      for (i64 k = 0; k < t.entries; ++k) {
        const double v = value[k];
        const double* __restrict power = numbers + power_row++ * count;
        for (std::size_t c = 0; c < n; ++c) f[c] += v * power[c];
      }
      if (starts) {
        for (std::size_t c = 0; c < n; ++c) sum[c] = 0.0 + f[c] * product[c];
      } else {
        for (std::size_t c = 0; c < n; ++c) sum[c] += f[c] * product[c];
      }
    } else {
      const double v = value[0];
      if (starts) {
        for (std::size_t c = 0; c < n; ++c) sum[c] = 0.0 + v * product[c];
      } else {
        for (std::size_t c = 0; c < n; ++c) sum[c] += v * product[c];
      }
    }
    value += t.entries;
  }
}

// Finds, for the groups of sums of replay_summations (the term ranges
// [ends[g - 1], ends[g]) with ends[-1] = 0), which term starts its row of
// its group and which rows nothing writes first; `copied` is a row of
// group `copied_group` that a copy writes before the terms.
void find_row_starts(const SummationRecord& shape, const std::size_t* ends, std::size_t groups,
                     std::size_t rows, std::size_t copied_group, std::size_t copied, BatchSums& b) {
  b.starts_row.assign(shape.terms.size(), 0);
  b.unwritten_rows.clear();
  std::vector<std::uint8_t>& written = b.written;
  std::size_t begin = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    written.assign(rows, 0);
    if (g == copied_group) written[copied] = 1;
    for (std::size_t i = begin; i < ends[g]; ++i) {
      const std::size_t r = b.row[shape.terms[i].slot];
      if (written[r] == 0) b.starts_row[i] = 1;
      written[r] = 1;
    }
    for (std::size_t r = 0; r < rows; ++r) {
      if (written[r] == 0) b.unwritten_rows.push_back(g * rows + r);
    }
    begin = ends[g];
  }
}

}  // namespace

bool SummationRecord::same_shape(const SummationRecord& other) const {
  return phase_record == other.phase_record && parts == other.parts &&
         disordered_end == other.disordered_end && ordered_end == other.ordered_end &&
         magnetic == other.magnetic && terms == other.terms && words == other.words;
}

std::size_t SummationRecord::numbers_per_point() const {
  std::size_t n = 1 + terms.size();
  for (const SummationTerm& t : terms) {
    if (t.interaction) n += static_cast<std::size_t>(t.entries);
  }
  return n;
}

void SummationRecord::copy_numbers(double* out) const {
  *out++ = entropy;
  for (double p : products) *out++ = p;
  std::size_t e = 0;
  for (const SummationTerm& t : terms) {
    const auto n = static_cast<std::size_t>(t.entries);
    if (t.interaction) {
      for (std::size_t k = 0; k < n; ++k) *out++ = powers[e + k];
    }
    e += n;
  }
}

void record_next_calculation(SummationRecord* record) {
  requested = record;
  if (record != nullptr) record->usable = false;
}

double replay_summation(const SummationRecord& shape, const double* numbers, Ws w) {
  if (shape.parts != SummationParts::kOne) return replay_with_disordered_part(shape, numbers, w);
  // The slots are cleared as the engine clears them; only these are read.
  for (i64 s : shape.cleared) {
    for (i64 d = 1; d <= 6; ++d) gsq0(s, d) = 0.0;
  }
  gsq0(1, 1) = numbers[0];
  const double* product = numbers + 1;
  const double* power = product + shape.terms.size();
  const double* value = shape.values.data();
  // The sum of a slot is kept in a register while the terms go to the same
  // slot: the same additions in the same order as into the result array.
  i64 slot = 0;
  double sum = 0.0;
  for (const SummationTerm& t : shape.terms) {
    const double f = term_value(t, power, value);
    if (t.slot != slot) {
      if (slot > 0) gsq0(slot, 1) = sum;
      slot = t.slot;
      sum = gsq0(slot, 1);
    }
    sum += f * *product++;
  }
  if (slot > 0) gsq0(slot, 1) = sum;
  return finish_replay(shape, w);
}

void replay_summations(const SummationRecord& shape, const double* numbers, std::size_t count,
                       const std::uint8_t* skip, double* out, std::uint8_t* failed, Ws w) {
  BatchSums& b = batch_sums();
  const std::size_t rows = shape.cleared.size();
  const bool parted = shape.parts != SummationParts::kOne;
  const bool subtracted = shape.parts == SummationParts::kLessAveragedFractions;
  const std::size_t group = rows * kBatchBlock;
  const std::size_t groups = parted ? 3 : 1;
  if (b.sums.size() < groups * group) b.sums.resize(groups * group);
  if (b.term.size() < kBatchBlock) b.term.resize(kBatchBlock);
  for (std::size_t r = 0; r < rows; ++r) b.row[shape.cleared[r]] = r;
  const std::size_t slot1 = b.row[1];
  // One group: the sums. Three: the disordered part's, the ordered sum
  // (which takes the configurational part and at the end the whole sum)
  // and the sum at the averaged fractions.
  double* const first = b.sums.data();
  double* const own = parted ? first + group : first;
  double* const averaged = first + 2 * group;
  // The ends of the groups' terms; the copy of the configurational part
  // writes slot 1's row of the ordered sum (of the one sum without parts).
  const std::size_t parted_ends[3] = {shape.disordered_end, shape.ordered_end, shape.terms.size()};
  const std::size_t one_end[1] = {shape.terms.size()};
  find_row_starts(shape, parted ? parted_ends : one_end, groups, rows, parted ? 1 : 0, slot1, b);
  bool derivatives_cleared = false;
  // The magnetic addition of every constitution but the last is formed
  // apart, with the same operations; the last one's goes through the
  // engine's routine, which leaves the result arrays and the record's words
  // as the last constitution leaves them, and so does any other where the
  // addition formed apart cannot tell.
  std::size_t last = count;
  for (std::size_t c = count; c-- > 0;) {
    if (skip[c] == 0) {
      last = c;
      break;
    }
  }
  std::optional<MagneticValues> apart;
  if (shape.magnetic > 0 && last < count && !error_pending()) {
    apart.emplace(shape.magnetic, kValuesOnlyControl, w);
  }
  const std::size_t tc_row = b.row[kMagneticTcSlot];
  const std::size_t beta_row = b.row[kMagneticBetaSlot];
  const std::size_t neel_row = b.row[kMagneticNeelSlot];
  for (std::size_t c0 = 0; c0 < count; c0 += kBatchBlock) {
    const std::size_t n = std::min(kBatchBlock, count - c0);
    const double* block = numbers + c0;
    // Only the first n places of each row are summed into and read; a row
    // that a term or the copy writes first needs no clearing.
    for (const std::size_t r : b.unwritten_rows) std::fill_n(first + r * kBatchBlock, n, 0.0);
    std::copy_n(block, n, own + slot1 * kBatchBlock);
    std::size_t product_row = 1;
    std::size_t power_row = 1 + shape.terms.size();
    const double* value = shape.values.data();
    if (parted) {
      add_terms_of_block(shape, 0, shape.disordered_end, block, count, n, product_row, power_row,
                         value, b, first);
      add_terms_of_block(shape, shape.disordered_end, shape.ordered_end, block, count, n,
                         product_row, power_row, value, b, own);
      add_terms_of_block(shape, shape.ordered_end, shape.terms.size(), block, count, n,
                         product_row, power_row, value, b, averaged);
      for (std::size_t r = 0; r < rows; ++r) {
        double* __restrict sum = own + r * kBatchBlock;
        const double* __restrict disordered = first + r * kBatchBlock;
        const double* __restrict less = averaged + r * kBatchBlock;
        for (std::size_t c = 0; c < n; ++c) {
          double whole = sum[c] + disordered[c];
          if (subtracted) whole = whole - less[c];
          sum[c] = whole;
        }
      }
    } else {
      add_terms_of_block(shape, 0, shape.terms.size(), block, count, n, product_row, power_row,
                         value, b, own);
    }
    if (apart) {
      apart->form_block(own + tc_row * kBatchBlock, own + beta_row * kBatchBlock,
                        own + neel_row * kBatchBlock, n);
    }
    for (std::size_t c = 0; c < n; ++c) {
      if (skip[c0 + c] != 0) continue;
      failed[c0 + c] = 0;
      if (shape.magnetic <= 0) {
        out[c0 + c] = own[slot1 * kBatchBlock + c];
        continue;
      }
      if (apart) {
        if (c0 + c != last) {
          double g = own[slot1 * kBatchBlock + c];
          if (apart->add(c, g)) {
            out[c0 + c] = g;
            continue;
          }
        }
        apart->settle();
      }
      // The magnetic addition writes no derivative words: those of the
      // cleared slots are cleared once, before the first constitution whose
      // addition goes through the engine's routine.
      if (!derivatives_cleared) {
        for (const i64 s : shape.cleared) {
          for (i64 d = 2; d <= 6; ++d) gsq0(s, d) = 0.0;
        }
        derivatives_cleared = true;
      }
      for (std::size_t r = 0; r < rows; ++r) gsq0(shape.cleared[r], 1) = own[r * kBatchBlock + c];
      out[c0 + c] = finish_replay(shape, w);
      if (error_pending()) {
        failed[c0 + c] = 1;
        reserr();
      }
    }
  }
}

CalculationRecordScope::CalculationRecordScope(i64 lokph) {
  current = requested;
  requested = nullptr;
  if (current == nullptr) return;
  progress = Progress{};
  SummationRecord& r = *current;
  r.phase_record = lokph;
  r.parts = SummationParts::kOne;
  r.disordered_end = 0;
  r.ordered_end = 0;
  r.terms.clear();
  r.words.clear();
  r.values.clear();
  r.products.clear();
  r.powers.clear();
  r.magnetic = 0;
  r.entropy = 0.0;
  r.usable = false;
  NumberRecipe& n = r.recipe;
  n.words.clear();
  n.factors.clear();
  n.steps.clear();
  n.term_steps.clear();
  n.powers.clear();
  n.entropy_sites.clear();
  n.entropy_words.clear();
  n.usable = false;
  for (auto& level : progress.level_factor) {
    for (i64& f : level) f = kUnknown;
  }
  pending_words.clear();
  averaged_words.clear();
}

CalculationRecordScope::~CalculationRecordScope() {
  if (current == nullptr) return;
  drop_loose_entries();
  cleared_slots(*current, current->cleared);
  switch (progress.stage) {
    case Stage::kOne:
      current->parts = SummationParts::kOne;
      break;
    case Stage::kOrdered:
      current->parts = SummationParts::kWithDisorderedPart;
      current->ordered_end = current->terms.size();
      break;
    case Stage::kAveraged:
      current->parts = SummationParts::kLessAveragedFractions;
      break;
    default:
      progress.ok = false;
      break;
  }
  current->usable = progress.ok && progress.complete;
  current->recipe.usable = current->usable && progress.recipe_ok && recipe_complete(*current);
  current = nullptr;
}

void record_refused() { progress.ok = false; }

void record_entropy(double value) {
  if (progress.stage != Stage::kNone) progress.ok = false;
  progress.stage = Stage::kOne;
  current->entropy = value;
  drop_loose_entries();
}

void record_disordered_part() {
  if (progress.stage != Stage::kNone || !current->terms.empty()) progress.ok = false;
  progress.stage = Stage::kDisordered;
  drop_loose_entries();
}

void record_ordered_part(double entropy) {
  if (progress.stage != Stage::kDisordered) progress.ok = false;
  progress.stage = Stage::kOrdered;
  drop_loose_entries();
  current->disordered_end = current->terms.size();
  current->entropy = entropy;
}

void record_averaged_part() {
  if (progress.stage != Stage::kOrdered) progress.ok = false;
  progress.stage = Stage::kAveraged;
  drop_loose_entries();
  current->ordered_end = current->terms.size();
}

void record_parameter_start() { drop_loose_entries(); }

void record_function_value(i64 word, double value) {
  current->words.push_back(word);
  current->values.push_back(value);
  current->powers.push_back(kNoPower);
  current->recipe.powers.emplace_back();
}

void record_power(double power) { record_powers(&power, 1); }

void record_fraction_word(i64 word) { pending_words.push_back(word); }

void record_factor(i64 level, i64 s, bool summed) {
  NumberRecipe& n = current->recipe;
  const auto first = static_cast<i64>(n.words.size());
  for (i64 word : pending_words) {
    if (progress.stage == Stage::kAveraged) {
      for (const auto& [ordered, disordered] : averaged_words) {
        if (ordered == word) {
          word = disordered;
          break;
        }
      }
    }
    n.words.push_back(word);
  }
  const auto count = static_cast<i64>(pending_words.size());
  pending_words.clear();
  if (!summed && count != 1) progress.recipe_ok = false;
  const auto factor = static_cast<i64>(n.factors.size());
  n.factors.push_back(FractionFactor{first, count, summed});
  n.steps.push_back(ProductStep{progress.step, factor});
  progress.step = static_cast<i64>(n.steps.size()) - 1;
  if (level >= 0 && level < kLevels && s >= 1 && s <= kLevelSublattices) {
    progress.level_factor[level][s - 1] = factor;
  }
}

void record_product_reset() {
  progress.step = -1;
  pending_words.clear();
}

void record_product_push(i64 level) {
  if (level < 1 || level > kMostProductLevels) {
    progress.recipe_ok = false;
    return;
  }
  progress.saved_steps[level] = progress.step;
}

void record_product_pop(i64 level) {
  if (level < 1 || level > kMostProductLevels) {
    progress.recipe_ok = false;
    return;
  }
  progress.step = progress.saved_steps[level];
  pending_words.clear();
}

void record_levels_cleared(i64 level, i64 sublattices) {
  for (i64 l = std::max<i64>(level, 0); l < kLevels; ++l) {
    for (i64 t = 1; t <= sublattices && t <= kLevelSublattices; ++t) {
      progress.level_factor[l][t - 1] = kZero;
    }
  }
}

void record_level_copied(i64 from, i64 to, i64 s) {
  if (from < 0 || from >= kLevels || to < 0 || to >= kLevels || s < 1 || s > kLevelSublattices) {
    progress.recipe_ok = false;
    return;
  }
  progress.level_factor[to][s - 1] = progress.level_factor[from][s - 1];
}

void record_power_form(i64 back, PowerForm form, const SeriesFraction* refs, i64 n,
                       i64 exponent) {
  std::vector<PowerRecipe>& powers = current->recipe.powers;
  const auto at = static_cast<i64>(powers.size()) - 1 - back;
  if (at < static_cast<i64>(progress.committed) || n > 3) {
    progress.recipe_ok = false;
    return;
  }
  PowerRecipe r;
  r.form = form;
  r.exponent = exponent;
  for (i64 k = 0; k < n; ++k) {
    const SeriesFraction& f = refs[k];
    if (f.level < 0 || f.level >= kLevels || f.s < 1 || f.s > kLevelSublattices ||
        progress.level_factor[f.level][f.s - 1] == kUnknown) {
      progress.recipe_ok = false;
      return;
    }
    r.refs[k] = progress.level_factor[f.level][f.s - 1];
  }
  powers[static_cast<std::size_t>(at)] = r;
}

void record_recipe_refused() { progress.recipe_ok = false; }

void record_entropy_fraction(double sites, i64 word) {
  current->recipe.entropy_sites.push_back(sites);
  current->recipe.entropy_words.push_back(word);
}

void record_averaged_fraction(i64 ordered_word, i64 disordered_word) {
  averaged_words.emplace_back(ordered_word, disordered_word);
}

void record_powers(const double* powers, i64 n) {
  const auto count = static_cast<std::size_t>(n);
  std::vector<double>& mine = current->powers;
  if (mine.size() < progress.committed + count) {
    progress.ok = false;
    return;
  }
  for (std::size_t k = 0; k < count; ++k) {
    double& slot = mine[mine.size() - count + k];
    if (!std::isnan(slot)) progress.ok = false;
    slot = powers[k];
  }
}

void record_series_formed() { progress.series_formed = true; }

void record_end_member(i64 slot, double value, double product) {
  const std::size_t first = progress.committed;
  if (!slot_replayed(slot) || current->values.size() != first + 1 ||
      !same_bits(current->values[first], value)) {
    progress.ok = false;
    return;
  }
  commit(slot, 1, false, product);
}

void record_interaction(i64 slot, double value, double product) {
  const std::size_t first = progress.committed;
  const std::size_t n = current->values.size() - first;
  if (!slot_replayed(slot) || !progress.series_formed) {
    progress.ok = false;
    return;
  }
  double f = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const double power = current->powers[first + k];
    if (std::isnan(power)) {
      progress.ok = false;
      return;
    }
    f += current->values[first + k] * power;
  }
  if (!same_bits(f, value)) {
    progress.ok = false;
    return;
  }
  commit(slot, static_cast<i64>(n), true, product);
}

void record_magnetic(i64 lad) {
  if (current->magnetic != 0) progress.ok = false;
  current->magnetic = lad;
}

void record_calculation_complete() { progress.complete = true; }

}  // namespace vn
