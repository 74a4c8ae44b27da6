// A small programmable calculator in reverse-Polish notation on the console:
// a four-level stack X, Y, Z, T, ten registers and a program of up to 100
// steps that can be recorded, listed, edited and run.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/blank_text_table.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kCalculatorSteps = 100;
inline constexpr std::size_t kCalculatorStepWidth = 20;

// The calculator's lasting state: the stack and the registers keep their
// values for the life of the library; the program store holds the recorded
// steps (20 characters each, 1-based), of which only those recorded since
// the current call began are listed and run.
struct HpcalcBlock {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double t = 0.0;
  std::array<double, 10> reg{};  // registers 0..9
  // Program steps 1..kCalculatorSteps, blank until entered.
  BlankTextTable program{kCalculatorSteps, static_cast<i64>(kCalculatorStepWidth)};
  double& r(i64 n) { return reg[static_cast<std::size_t>(n)]; }
  std::string& step(i64 k) { return program[k]; }
};
extern HpcalcBlock hpcalc_state;

// The calculator's command loop; returns on BACK (or when the input ends).
void hpcalc();
// Help routine of the calculator's prompts: how to use it and an example.
void hphlp(std::string_view prompt, std::string& rest);

}  // namespace vn
