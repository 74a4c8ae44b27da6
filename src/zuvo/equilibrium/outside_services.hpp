// Services of subsystems above the equilibrium module that it calls: the
// diffusion module's external state variables, which the diffusion data
// register when the library loads. They are declared here, once, so that
// no file of the equilibrium module includes a header of a folder above
// it. The grid settings of the global minimisation come from
// rez/data/outside_services.hpp.
#pragma once

#include <string>
#include <string_view>

#include "support/hook_members.hpp"
#include "support/types.hpp"

namespace vn {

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

// The members by name, for the check of the hook list (tools/hooks_allowed.txt).
inline constexpr HookMember<KineticVariableHooks> kinetic_variable_hook_members[] = {
    hook_member<&KineticVariableHooks::qexfnd>("qexfnd"),
    hook_member<&KineticVariableHooks::qexvaw>("qexvaw"),
    hook_member<&KineticVariableHooks::qexcal>("qexcal"),
    hook_member<&KineticVariableHooks::qwestv>("qwestv"),
};
static_assert(names_every_member(kinetic_variable_hook_members));

}  // namespace vn
