// The numbers a summation record replays (the configurational part, one
// product per term, one power per interaction entry) formed directly from
// the site fractions in the workspace, by the recipe the engine told while
// it calculated one constitution of the phase: the same fraction words read
// and the same operations in the same order, so that every other
// constitution of the phase, set into the same words, gets the numbers the
// engine would form, to the last bit. Nothing but the fractions is read:
// function values, magnetic addition and the sum itself stay the replay's.
#pragma once

#include <cstddef>
#include <vector>

#include "rez/gibbs/summation_record.hpp"
#include "support/types.hpp"

namespace vn {

class TermTable {
 public:
  // From a usable record whose recipe is usable; false (and the table
  // empty) otherwise.
  bool build(const SummationRecord& record);
  bool built() const { return built_; }
  std::size_t numbers_per_point() const { return stride_; }
  // Writes the numbers (numbers_per_point() words, in the order of
  // SummationRecord::copy_numbers) of the constitution now in the words.
  void form_numbers(Ws w, double* out);
  // Whether every fraction word the table reads is one of `words` (the
  // words the fractions y of a constitution are set into, in y's order);
  // then form_numbers_from reads the fractions from y instead.
  bool bind_fractions(const std::vector<i64>& words);
  // The numbers of the constitution y of the bound words, which need not be
  // set; the words the table reads must all be bound.
  void form_numbers_from(const double* y, double* out);

 private:
  // A step of a product: the product of `parent` (-1: 1.0) times value `value`.
  struct Step {
    i64 parent = -1;
    i64 value = 0;
  };
  // The sum of values [first, first + count) of sum_terms_, from 0.
  struct Sum {
    i64 first = 0;
    i64 count = 0;
  };
  // A power of an interaction entry: the form and the values it reads
  // (kZeroValue: 0).
  struct Power {
    PowerForm form = PowerForm::kNone;
    i64 values[3] = {0, 0, 0};
    i64 exponent = 0;
  };

  i64 value_of_word(i64 word);
  // The numbers once values_ holds the fractions.
  void form_from_values(double* out);

  bool built_ = false;
  std::size_t stride_ = 0;
  // The values of a point: one per fraction word read (in words_' order),
  // the value 0, then one per sum.
  std::vector<i64> words_;
  std::vector<i64> bound_;  // per word: its place in the fractions bound
  std::vector<Sum> sums_;
  std::vector<i64> sum_terms_;
  std::vector<Step> steps_;
  std::vector<i64> term_steps_;
  std::vector<Power> powers_;  // of the interaction entries, in order
  std::vector<double> entropy_sites_;
  std::vector<i64> entropy_values_;
  std::vector<double> values_;
  std::vector<double> step_values_;
};

}  // namespace vn
