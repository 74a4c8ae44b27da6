// Services of subsystems above the equilibrium module that it calls: the
// Scheil mode flag that the condition captions read, and the diffusion
// module's external state variables. They are declared here,
// once, so that no file of the equilibrium module includes a header of a
// folder above it; the owners' headers include this one. The grid settings
// of the global minimisation and the diffusion module's phase look-up come
// from rez/data/outside_services.hpp.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Scheil solidification (modules/modules_blocks.cpp).
// Scheil mode: the low bit of word 1 is set while a Scheil calculation
// runs; the caption text of the conditions then shows the current values
// of conditions whose values are Scheil symbols.
using CscheilBlock = WordBlock<1>;
extern CscheilBlock cscheil;
// The text that follows the Scheil switch: the name of the EXP file of the
// equilibrium curve, 256 characters (modules/scheil/scheil_result_store.cpp).
struct CscheilText {
  std::string exp_name = std::string(256, ' ');
};
extern CscheilText cscheil_text;

// Diffusion module (registered in diffusion/data/kinetic_variable_values.cpp).
// The kinetic external variables (mobilities, diffusivities and the like,
// codes below -10000) that the diffusion data give to expressions and
// listings; callers go through kinetic_variables.hpp, which answers "NO
// DIFFUSION DATA" while nothing is registered.
// qexfnd parses and registers a variable at the position, such as
// DC(FCC_A1,C,C,FE); qexvaw writes a registered variable's name at the
// position; qexcal gives its value at the current state; qwestv writes it
// into a value listing of the console.
struct KineticVariableHooks {
  void (*qexfnd)(std::string_view text, i64& pos, i64& code, i64* indices, Ws w, Ws g) = nullptr;
  void (*qexvaw)(std::string& text, i64& pos, i64 code, const i64* indices, Ws w, Ws g) = nullptr;
  void (*qexcal)(i64& code, const i64* indices, double& value, Ws w, Ws g) = nullptr;
  void (*qwestv)(std::string& text, i64& pos, i64& count, i64 filter, i64 row, i64 denominator,
                 i64 code, const i64* indices, Ws w, Ws g) = nullptr;
};
extern KineticVariableHooks kinetic_variable_hooks;

}  // namespace vn
