// INPUT_SCHEIL_PROFILE: a region SCHEIL_REGION in the current cell set up
// from a segregation profile file, through the region, grid, phase and
// composition commands fed with generated command lines.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// What the command uses of the monitor's state.
struct ScheilCommandState {
  std::string& line;
  i64& pos;
  i64& time_step;
  i64& cell_record;
  i64 cell;
  std::string& region;         // CURREG
  std::string& region_answer;  // REGNAM
  std::string& default_phase;  // DEFPHN
  std::string& text;           // CH256
  Ws iw, rez, rova3, scratch, console;
  Ws large;        // the large scratch workspace
  i64 large_size;  // its words
};

// The most profile points the command sets up.
inline constexpr i64 kMaxScheilPoints = 999;

void input_scheil_profile(ScheilCommandState& s);

// The file name that the next use offers (initially "XF.TXT").
std::string& scheil_file_name();

// One value of a profile file in the column layout: the line's first 28
// characters as a fixed-width real field. A value without a decimal point
// is an integer scaled by 1e-16; a blank field is 0. False when the field
// is no number.
bool read_scheil_column_value(std::string_view line, double& value);

}  // namespace vn
