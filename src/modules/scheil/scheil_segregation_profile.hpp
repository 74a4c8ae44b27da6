// The segregation profile of a Scheil run: the solid laid down in every
// temperature step, from the first solid to the last, resampled onto a
// fixed number of equal slices of the total solid and written as a text
// file of mole fractions, one line a slice. The diffusion module reads it
// as a region's starting composition.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The solid of one step: its temperature and pressure and the moles of
// each component (elements without the vacancy, in element order).
struct t_scheil_segregation_record {
  double temperature = 0.0;
  double pressure = 0.0;
  std::vector<double> amounts;
};

struct t_scheil_segregation_list {
  std::unique_ptr<t_scheil_segregation_list> next;
  std::unique_ptr<t_scheil_segregation_record> record;
};

// Releases the list node by node.
void deallocate_scheil_segregation_list(std::unique_ptr<t_scheil_segregation_list>& root);

// Spreads each step's solid evenly over its share of the total and writes
// the compositions of `slices` equal slices to the file (replaced). The
// ROVA-3 workspace is not read; g is the REZ workspace. status: 0 done (also
// with fewer than 1 slice, when no file is written); 1 for an empty list, a
// solid step or a slice without a positive amount (an existing file is then
// left as it was).
void scheil_store_segregation_profile(const t_scheil_segregation_list* root, i64 slices,
                                      std::string_view file, Ws w, Ws g, i64& status);

}  // namespace vn
