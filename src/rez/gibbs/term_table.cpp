#include "rez/gibbs/term_table.hpp"

#include <cmath>

#include "support/workspace.hpp"

namespace vn {

namespace {

// The smallest fraction the configurational part takes the logarithm of.
constexpr double kSmallest = 1.0e-30;

}  // namespace

bool TermTable::build(const SummationRecord& record) {
  built_ = false;
  stride_ = 0;
  powers_.clear();
  if (!record.usable || !record.recipe.usable) return false;
  recipe_ = record.recipe;
  std::size_t e = 0;
  for (const SummationTerm& t : record.terms) {
    for (i64 k = 0; k < t.entries; ++k, ++e) {
      if (t.interaction) powers_.push_back(recipe_.powers[e]);
    }
  }
  factor_values_.assign(recipe_.factors.size(), 0.0);
  step_values_.assign(recipe_.steps.size(), 0.0);
  stride_ = record.numbers_per_point();
  built_ = stride_ == 1 + recipe_.term_steps.size() + powers_.size();
  return built_;
}

void TermTable::form_numbers(Ws w, double* out) {
  // The configurational part as the entropy forms it: each fraction kept
  // within (1e-30, 1], its site number times y ln y summed in turn.
  double total = 0.0;
  for (std::size_t k = 0; k < recipe_.entropy_words.size(); ++k) {
    const double as = recipe_.entropy_sites[k];
    double y = loadr(recipe_.entropy_words[k], w);
    if (y < kSmallest || y > 1.0) y = kSmallest;
    const double log_y = std::log(y);
    total += as * y * log_y;
  }
  *out++ = total;
  // Each factor: one fraction, or a sum of fractions from 0.
  const i64* words = recipe_.words.data();
  for (std::size_t f = 0; f < recipe_.factors.size(); ++f) {
    const FractionFactor& factor = recipe_.factors[f];
    if (factor.summed) {
      double y = 0.0;
      for (i64 k = 0; k < factor.count; ++k) y += loadr(words[factor.first + k], w);
      factor_values_[f] = y;
    } else {
      factor_values_[f] = loadr(words[factor.first], w);
    }
  }
  // Each product multiplied from 1 in the order of its factors.
  for (std::size_t s = 0; s < recipe_.steps.size(); ++s) {
    const ProductStep& step = recipe_.steps[s];
    const double p = step.parent < 0 ? 1.0 : step_values_[static_cast<std::size_t>(step.parent)];
    step_values_[s] = p * factor_values_[static_cast<std::size_t>(step.factor)];
  }
  for (const i64 s : recipe_.term_steps) {
    *out++ = s < 0 ? 1.0 : step_values_[static_cast<std::size_t>(s)];
  }
  const auto fraction = [this](i64 f) {
    return f < 0 ? 0.0 : factor_values_[static_cast<std::size_t>(f)];
  };
  for (const PowerRecipe& r : powers_) {
    switch (r.form) {
      case PowerForm::kSeries: {
        const double x = fraction(r.refs[0]) - fraction(r.refs[1]);
        double xv = 1.0;
        for (i64 v = 1; v <= r.exponent; ++v) xv *= x;
        *out++ = xv;
        break;
      }
      case PowerForm::kTernaryWeight: {
        const double u[3] = {fraction(r.refs[0]), fraction(r.refs[1]), fraction(r.refs[2])};
        const double sum = u[0] + u[1] + u[2];
        const double delta = (1.0 - sum) / 3.0;
        *out++ = u[r.exponent] + delta;
        break;
      }
      case PowerForm::kPower: {
        const double d = fraction(r.refs[0]) - fraction(r.refs[1]);
        *out++ = std::pow(d, static_cast<double>(r.exponent));
        break;
      }
      case PowerForm::kNone:
        *out++ = 0.0;
        break;
    }
  }
}

}  // namespace vn
