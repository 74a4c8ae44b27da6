// The values of a parameter's TP-function as the parameter summation uses
// them. While a TpValueMemory is open (a grid: thousands of constitutions
// of a phase at one T and P, with no function or parameter changed) they
// are remembered per parameter word, so that each function is selected,
// evaluated, reordered and divided once per grid instead of once per point.
#pragma once

#include <cstddef>

#include "rez/data/phase_cache.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/tp_functions.hpp"
#include "rez/gibbs/summation_record.hpp"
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

// Tells the memory that a calculation of phase record `lokph` starts: its
// requests come in the order of the previous calculation of that phase's
// (see the source file).
void restart_parameter_values(i64 lokph);

// The memory's state, read by the inline path below; written only in
// parameter_function_values.cpp.
namespace parameter_value_memory {

// A range flag no range selection writes: tells whether the evaluation
// wrote the flag at all.
constexpr i64 kFlagNotWritten = -999;

// What every remembered value depends on besides its word and form: the
// open scope, the evaluator's stamp and control words, T and P. A change
// of any of them starts a new epoch, and entries of an older epoch never
// match.
struct Context {
  i64 scope = 0;
  i64 stamp = 0;
  i64 control = 0;
  double t = 0.0;
  double p = 0.0;
  bool operator==(const Context&) const = default;
};

struct Remembered {
  const i64* word = nullptr;
  i64 function = 0;            // the reference the word held
  i64 tag = 0;                 // epoch and form
  i64 flag = kFlagNotWritten;  // the range flag the evaluation left
  double v[6] = {};
};

// The context of the current epoch, shared by every list below.
struct Epoch {
  Context current;
  i64 epoch = 0;
};
[[gnu::visibility("hidden")]] extern Epoch now;

// The values in the order of the requests since the last restart of the
// list's phase. A list stops growing at kMostInOrder entries; later
// requests go to the table alone. `entries` points at the list's storage
// of `size` entries.
constexpr std::size_t kMostInOrder = 4096;
struct InOrder {
  i64 owner = 0;  // the phase record whose calculations fill it
  std::size_t size = 0;
  std::size_t cursor = 0;
  Remembered* entries = nullptr;
};
// The list of the phase calculated last.
[[gnu::visibility("hidden")]] extern InOrder* in_order;

inline i64 form_bits(const FunctionForm& f) {
  return (f.values_only ? 1 : 0) | (f.result_order ? 2 : 0) | (f.divide_by_t ? 4 : 0);
}

// Every request that the next entry of the list does not answer.
[[gnu::visibility("hidden")]] void values_off_the_list(i64 word, const FunctionForm& form,
                                                       double* out, Ws w);

}  // namespace parameter_value_memory

// The same routine as the summation calls it, inline: a request that the
// next entry of the list answers (the usual case inside a grid) is a few
// comparisons and a copy. The list is never filled while no scope is open
// or for the stamp -1, so an entry whose context is the current one
// cannot be answered by the evaluator instead. The exported name above
// stays for hosts.
inline void parameter_function_values_in_library(i64 word, const FunctionForm& form, double* out,
                                                 Ws w) {
  namespace m = parameter_value_memory;
  m::InOrder& list = *m::in_order;
  const i64 function = w[word];
  // No function (a parameter entered as zero): all six values zero, as
  // the memory would answer.
  if (function == 0) {
    for (int d = 0; d < 6; ++d) out[d] = 0.0;
    if (recording_summation()) record_function_value(word, out[0]);
    return;
  }
  if (list.cursor < list.size) {
    const m::Remembered& e = list.entries[list.cursor];
    if (e.word == w.at(word) && e.function == function &&
        e.tag == m::now.epoch * 8 + m::form_bits(form) &&
        m::now.current ==
            m::Context{tp_value_memory_scope(), gsq7.stamp, gsq7.request_bits, rez508.tp[0], rez508.tp[1]}) {
      ++list.cursor;
      for (int d = 0; d < 6; ++d) out[d] = e.v[d];
      if (e.flag != m::kFlagNotWritten) sg593.flag = e.flag;
      if (recording_summation()) record_function_value(word, out[0]);
      return;
    }
  }
  m::values_off_the_list(word, form, out, w);
}

}  // namespace vn
