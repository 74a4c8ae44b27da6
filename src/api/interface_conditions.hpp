// Conditions of the programming interface: set and removed by a
// state-variable name and two integer indices, kept in the interface's
// condition table (20 slots per equilibrium number) so that a program can
// remove them by number; the name normaliser and index mapper that the
// result routines share; the conversion between the caller's units and the
// internal ones.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Number of the current equilibrium; 0 with 2000 "NO EQUILIBRIUM
// ESTABLISHED" (NPREQ) when there is none.
i64 npreq(Ws rez, Ws rova3);

// Code and four index words of a plain name (no dot). index1 is an
// interface phase index, index2 a component or constituent number; an
// index at or below 0 is not given. A trailing "R" (within 8 characters)
// asks for the reference-relative form (negative code). no_index is 1 for
// a name that takes no index. 1661 "NO SUCH STATE VARIABLE" (KZVFIND).
void kzvfind(std::string_view name, i64 index1, i64 index2, i64& code, i64& no_index,
             std::array<i64, 4>& indices, Ws rez, Ws rova3);

// Up to this many terms of a derivative's denominator.
inline constexpr i64 kKzDerivativeTerms = 10;
struct KzDerivative {
  i64 terms = 0;
  i64 code = 0;
  std::array<i64, 4 * kKzDerivativeTerms> indices{};
  std::array<double, kKzDerivativeTerms> factors{};
};

// Normalises the upper-case name in place (M to B, MP to BP, DG to DGM,
// MU/AC of a phase to MUR/ACR with that phase as reference state, CP to
// HM.T), looks it up and parses a denominator behind a "." into `by`.
void kzfvarn(std::string& name, i64& index1, i64 index2, i64& code,
             std::array<i64, 4>& indices, KzDerivative& by, Ws rez, Ws rova3);

// Value conversions: mode 0 multiplies by the factor, 1 divides, others
// leave the value. The temperature form goes from the unit (C, F; others
// are kelvin) to kelvin in mode 0 and back in mode 1.
void qvaltr(double& value, double factor, i64 mode);
void qvaltr1(double& value, std::string_view unit, i64 mode);
// Converts the value of a named quantity between the caller's units
// (direction 0: to internal) and the internal ones (direction 1).
void qsutr(std::string_view name, double& value, i64 direction);

// Sets or replaces a condition of the current equilibrium; `number` is its
// slot. Errors: 7020 "Too many conditions" (KZSETC, number 21), 1661.
void kzsetc(std::string_view name, i64 index1, i64 index2, double value, i64& number, Ws rez,
            Ws rova3);
// True when the value is a finite number; otherwise error 7021 "Condition
// value is not a finite number" under `routine` (unless an error is
// pending already).
bool finite_condition_value(double value, std::string_view routine);
// True when every active condition of the current equilibrium that holds
// its own value holds a finite number; otherwise error 7021 "Condition
// value is not a finite number" under `routine` (a condition set by
// another route than kzsetc, which refuses such values): no calculation
// can meet it.
bool finite_conditions(std::string_view routine, Ws rova3);
// Removes the condition in a slot; 7022 "No such condition" (KZREMC).
void kzremc(i64 number, Ws rez, Ws rova3);
// Removes every condition of the table of the current equilibrium.
void kzremac(Ws rez, Ws rova3);
// Number of used slots of the current equilibrium.
void kzgncon(i64& count, Ws rez, Ws rova3);
// Adds an input amount of constituent index2 of interface phase index1:
// "IN" in moles, "IM" in the caller's mass unit; `number` is its entry.
// 1022 "Wrong state variable", 1023 "Too many input amounts" (KZSETI).
void kzseti(std::string_view name, i64 index1, i64 index2, double value, i64& number, Ws rez,
            Ws rova3);
// Takes an input amount away again; 1021 "WRONG CONDITION NUMBER" (KZREMI).
void kzremi(i64 number, Ws rez, Ws rova3);
// Saves the slots of the current equilibrium / restores and sets them again.
void kzscurc(Ws rez, Ws rova3);
void kzrestc(Ws rez, Ws rova3);
// Number of the active ROVA-3 condition written as `text` ("X(NI)", or
// with its value "X(NI)=0.5"); 2000 "NO SUCH CONDITION" (KZGCDN).
void kzgcdn(i64& number, std::string_view text, Ws rova3, Ws unused, Ws rez);
// Text (60 characters, up to the "=") and value in the caller's units of
// the n-th active condition; the whole condition is left in qtext.
void qgcnd(i64 n, std::string& text, double& value, Ws rova3, Ws rez);
// Numerical limits of the current ROVA-3 workspace.
void kzsnl(i64 iterations, double accuracy, double smallest, std::string_view approximate,
           Ws rez, Ws rova3);
// Not provided: 7003 "Not implemented yet" (KZSNCV).
void kzsncv(Ws rez, Ws rova3);
// Reference state of a component: the phase of an interface phase index at
// a temperature and pressure (0 or below: the current one).
void kzsetr(i64 component, i64 phase, double temperature, double pressure, Ws rez, Ws rova3);

}  // namespace vn
