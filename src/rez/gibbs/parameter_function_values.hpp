// The values of a parameter's TP-function as the parameter summation uses
// them. While a TpValueMemory is open (a grid: thousands of constitutions
// of a phase at one T and P, with no function or parameter changed) they
// are remembered per parameter word, so that each function is selected,
// evaluated, reordered and divided once per grid instead of once per point.
#pragma once

#include "support/types.hpp"

namespace vn {

// How the values are formed from the evaluator's six.
struct FunctionForm {
  bool values_only = false;   // the values-only evaluator (gzefun1)
  bool result_order = false;  // value, T, TT, P, TP, PP (else value, T, P, TT, TP, PP)
  bool divide_by_t = false;   // all six divided by T (a G parameter)
};

// The six values of the function referenced by workspace word `word` (0
// there: none, all values zero) at the T and P of rez508, as gsrsel and
// gzefun (or gzefun1) with the stamp and control words of gsq7 give them,
// in the given form. Errors of the evaluator are left set.
void parameter_function_values(i64 word, FunctionForm form, double* out, Ws w);

// The same routine bound inside the library: a call to it is a direct call
// rather than one through the PLT, which the summation makes once per
// parameter of every grid point. The form is passed by reference: its
// fields are read one by one, never as one word assembled from byte stores.
// The exported name above stays for hosts.
[[gnu::visibility("hidden")]] void parameter_function_values_in_library(
    i64 word, const FunctionForm& form, double* out, Ws w);

// Tells the memory that a new phase calculation starts: its requests come
// in the order of the previous one's (see the source file).
void restart_parameter_values();

}  // namespace vn
