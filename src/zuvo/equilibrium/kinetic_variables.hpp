// The kinetic external variables of the diffusion data (mobilities,
// diffusivities and the like, codes below -10000) as the equilibrium
// module, its console and the post-processor use them in expressions and
// listings. Each call goes to the diffusion data's routine registered in
// kinetic_variable_hooks; while none is registered it fails with error
// 1661 "NO DIFFUSION DATA" (the routine's own name) and changes nothing.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// qexfnd: parses and registers the variable named at pos.
void find_kinetic_variable(std::string_view text, i64& pos, i64& code, i64* indices, Ws w, Ws g);
// qexvaw: writes the name of a registered variable at pos.
void write_kinetic_variable_name(std::string& text, i64& pos, i64 code, const i64* indices, Ws w,
                                 Ws g);
// qexcal: the value of a registered variable at the current state.
void kinetic_variable_value(i64& code, const i64* indices, double& value, Ws w, Ws g);
// qwestv: writes a registered variable into a value listing at pos.
void write_kinetic_variable_column(std::string& text, i64& pos, i64& count, i64 filter, i64 row,
                                   i64 denominator, i64 code, const i64* indices, Ws w, Ws g);

}  // namespace vn
