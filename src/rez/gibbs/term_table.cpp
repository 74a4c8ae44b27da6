/*
 * Compiles the recipe of a summation record into flat index tables, then evaluates those tables
 * for one constitution after another. build must succeed first; after it form_numbers loads the
 * fractions from the workspace, while form_numbers_from takes them from a caller's array and also
 * needs a successful bind_fractions. Both fill the front of values_ and hand over to the same
 * evaluation, which writes the entropy sum, the term products and the powers in that order.
 * values_ and step_values_ are scratch members overwritten by each evaluation, so one table cannot
 * serve two threads at once.
 */
#include "rez/gibbs/term_table.hpp"

#include <cmath>

#include "rez/gibbs/configurational_entropy.hpp"
#include "support/workspace.hpp"

namespace vn {

// Returns the word's position in words_, appending it on first sight, so a word named twice shares
// one value and is loaded once.
i64 TermTable::value_of_word(i64 word) {
  for (std::size_t k = 0; k < words_.size(); ++k) {
    if (words_[k] == word) return static_cast<i64>(k);
  }
  words_.push_back(word);
  return static_cast<i64>(words_.size()) - 1;
}

bool TermTable::build(const SummationRecord& record) {
  // A rebuild also drops the binding, so bind_fractions has to be called again.
  built_ = false;
  stride_ = 0;
  words_.clear();
  bound_.clear();
  sums_.clear();
  sum_terms_.clear();
  steps_.clear();
  term_steps_.clear();
  powers_.clear();
  entropy_sites_.clear();
  entropy_values_.clear();
  const NumberRecipe& r = record.recipe;
  if (!record.usable || !r.usable) return false;
  // Every fraction word is read once a point; a factor of one fraction is
  // that word's value, a summed factor a value of its own after them.
  for (i64 word : r.words) value_of_word(word);
  for (i64 word : r.entropy_words) value_of_word(word);
  // With 3 distinct words, values 0-2 are fractions, value 3 is the constant 0 and the sums start
  // at value 4.
  const auto zero = static_cast<i64>(words_.size());
  const i64 first_sum = zero + 1;
  std::vector<i64> factor_value(r.factors.size());
  for (std::size_t f = 0; f < r.factors.size(); ++f) {
    const FractionFactor& factor = r.factors[f];
    const i64* words = r.words.data() + factor.first;
    if (!factor.summed) {
      if (factor.count != 1) return false;
      factor_value[f] = value_of_word(words[0]);
      continue;
    }
    factor_value[f] = first_sum + static_cast<i64>(sums_.size());
    sums_.push_back(Sum{static_cast<i64>(sum_terms_.size()), factor.count});
    for (i64 k = 0; k < factor.count; ++k) sum_terms_.push_back(value_of_word(words[k]));
  }
  // A word first met among the factors would have taken the index of the constant 0 and shifted
  // the sums, so the table is refused.
  if (static_cast<i64>(words_.size()) != zero) return false;
  for (const ProductStep& s : r.steps) {
    steps_.push_back(Step{s.parent, factor_value[static_cast<std::size_t>(s.factor)]});
  }
  term_steps_ = r.term_steps;
  const auto value_of_factor = [&](i64 f) {
    return f < 0 ? zero : factor_value[static_cast<std::size_t>(f)];
  };
  // e also advances over the entries of terms without interaction, which keeps it aligned with
  // r.powers.
  std::size_t e = 0;
  for (const SummationTerm& t : record.terms) {
    for (i64 k = 0; k < t.entries; ++k, ++e) {
      if (!t.interaction) continue;
      const PowerRecipe& from = r.powers[e];
      // The exponent of this form is used as an index into the three values, not as a power.
      if (from.form == PowerForm::kTernaryWeight && (from.exponent < 0 || from.exponent > 2)) {
        return false;
      }
      Power p;
      p.form = from.form;
      p.exponent = from.exponent;
      for (int m = 0; m < 3; ++m) p.values[m] = value_of_factor(from.refs[m]);
      powers_.push_back(p);
    }
  }
  entropy_sites_ = r.entropy_sites;
  for (i64 word : r.entropy_words) entropy_values_.push_back(value_of_word(word));
  values_.assign(static_cast<std::size_t>(first_sum) + sums_.size(), 0.0);
  step_values_.assign(steps_.size(), 0.0);
  stride_ = record.numbers_per_point();
  // The count written per point must equal the record's stride, or the numbers would land in the
  // wrong slots.
  built_ = stride_ == 1 + term_steps_.size() + powers_.size();
  return built_;
}

bool TermTable::bind_fractions(const std::vector<i64>& words) {
  bound_.clear();
  if (!built_) return false;
  for (i64 word : words_) {
    i64 place = -1;
    // The first match wins if a word is listed twice.
    for (std::size_t k = 0; k < words.size() && place < 0; ++k) {
      if (words[k] == word) place = static_cast<i64>(k);
    }
    if (place < 0) {
      bound_.clear();
      return false;
    }
    bound_.push_back(place);
  }
  return true;
}

void TermTable::form_numbers(Ws w, double* out) {
  double* v = values_.data();
  for (std::size_t k = 0; k < words_.size(); ++k) v[k] = loadr(words_[k], w);
  form_from_values(out);
}

void TermTable::form_numbers_from(const double* y, double* out) {
  double* v = values_.data();
  for (std::size_t k = 0; k < bound_.size(); ++k) v[k] = y[bound_[k]];
  form_from_values(out);
}

void TermTable::form_from_values(double* out) {
  double* v = values_.data();
  const std::size_t nwords = words_.size();
  v[nwords] = 0.0;
  double* sum_value = v + nwords + 1;
  for (const Sum& s : sums_) {
    double y = 0.0;
    for (i64 k = 0; k < s.count; ++k) y += v[sum_terms_[static_cast<std::size_t>(s.first + k)]];
    *sum_value++ = y;
  }
  // The configurational part as the entropy forms it: each fraction kept
  // within (1e-30, 1], its site number times y ln y summed in turn.
  double total = 0.0;
  for (std::size_t k = 0; k < entropy_values_.size(); ++k) {
    const double as = entropy_sites_[k];
    const double y = entropy_fraction(v[entropy_values_[k]]);
    const double log_y = std::log(y);
    total += as * y * log_y;
  }
  *out++ = total;
  // Each product multiplied from 1 in the order of its factors.
  double* p = step_values_.data();
  // A single forward pass suffices only if each parent stands before its step: steps (-1, value 0)
  // and (0, value 2) give v[0], then v[0] * v[2].
  for (std::size_t s = 0; s < steps_.size(); ++s) {
    const Step& step = steps_[s];
    p[s] = (step.parent < 0 ? 1.0 : p[step.parent]) * v[step.value];
  }
  for (const i64 s : term_steps_) *out++ = s < 0 ? 1.0 : p[s];
  for (const Power& r : powers_) {
    switch (r.form) {
      case PowerForm::kSeries: {
        const double x = v[r.values[0]] - v[r.values[1]];
        double xv = 1.0;
        // Repeated multiplication, unlike the std::pow of kPower, may round differently, so the
        // two forms are not interchangeable; an exponent of 0 leaves 1.
        for (i64 k = 1; k <= r.exponent; ++k) xv *= x;
        *out++ = xv;
        break;
      }
      case PowerForm::kTernaryWeight: {
        const double sum = v[r.values[0]] + v[r.values[1]] + v[r.values[2]];
        // Shares out what the three fractions lack from 1: for 0.2, 0.3 and 0.1 delta is 0.4/3,
        // and exponent 1 gives about 0.433.
        const double delta = (1.0 - sum) / 3.0;
        *out++ = v[r.values[r.exponent]] + delta;
        break;
      }
      case PowerForm::kPower: {
        const double d = v[r.values[0]] - v[r.values[1]];
        *out++ = std::pow(d, static_cast<double>(r.exponent));
        break;
      }
      // An entry without a power still fills its slot, so the later ones keep their places.
      case PowerForm::kNone:
        *out++ = 0.0;
        break;
    }
  }
}

}  // namespace vn
