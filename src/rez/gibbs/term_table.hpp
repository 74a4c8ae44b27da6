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

 private:
  bool built_ = false;
  std::size_t stride_ = 0;
  NumberRecipe recipe_;
  std::vector<PowerRecipe> powers_;  // of the interaction entries, in order
  std::vector<double> factor_values_;
  std::vector<double> step_values_;
};

}  // namespace vn
