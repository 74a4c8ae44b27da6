// Parameter function values with a memory for one T and P (see the header).
// Every remembered value is keyed by the parameter word's address and the
// function it refers to, the form, T, P, the evaluator's stamp and control
// words and the open TpValueMemory scope. Entries of an earlier scope never
// match, so nothing is cleared when a scope opens.
//
// Two memories hold them. The phase engine asks for the parameters of a
// phase in the same order at every point of a grid, so the values are kept
// in that order in a flat list that a cursor walks from the start of each
// phase calculation: a hit reads the next entry of the list. Each phase
// has a list of its own (up to kLists phases; beyond, a phase takes over
// the list at its hashed place and starts it empty), so that calculations
// of several phases in turn (an equilibrium iteration) each find their own
// order. A request that differs from the list's entry there (another
// branch) is answered by a direct-mapped table, where a collision replaces
// the older entry, or evaluated; the answer then takes that place of the
// list.

#include "rez/gibbs/parameter_function_values.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/parameter_summation.hpp"
#include "rez/gibbs/summation_record.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace parameter_value_memory {

Epoch now;

namespace {

// A list with the storage its entries point at; owner 0: a free list.
struct OwnedList {
  InOrder list;
  std::vector<Remembered> storage;
};
constexpr std::size_t kLists = 64;
std::array<OwnedList, kLists> lists;
OwnedList* current = &lists[0];

}  // namespace

InOrder* in_order = &lists[0].list;

namespace {

constexpr std::size_t kEntries = 1024;
std::array<Remembered, kEntries> memory;

bool matches(const Remembered& e, const i64* key, i64 tag, i64 function) {
  return e.word == key && e.tag == tag && e.function == function;
}

// Puts e at the cursor's place of the list and moves the cursor on.
void keep_in_order(const Remembered& e) {
  InOrder& list = current->list;
  if (list.cursor >= kMostInOrder) return;
  std::vector<Remembered>& storage = current->storage;
  if (list.cursor < storage.size()) {
    storage[list.cursor] = e;
  } else {
    storage.push_back(e);
    list.entries = storage.data();
  }
  ++list.cursor;
  if (list.cursor > list.size) list.size = list.cursor;
}

void answer(const Remembered& e, double* out) {
  for (int d = 0; d < 6; ++d) out[d] = e.v[d];
  if (e.flag != kFlagNotWritten) sg593.flag = e.flag;
}

Remembered& slot(const i64* word, i64 form) {
  const auto key = reinterpret_cast<std::uintptr_t>(word) / sizeof(i64);
  return memory[((key ^ (key >> 10)) * 8 + static_cast<std::uintptr_t>(form)) % kEntries];
}

void evaluate(i64 word, const FunctionForm& form, double* out, Ws w) {
  i64 f = w[word];
  double e[6];
  gsrsel(f, w);
  if (form.values_only) {
    gzefun1(f, gsq7.stamp, gsq7.request_bits, rez508.tp, e, w);
  } else {
    gzefun(f, gsq7.stamp, gsq7.request_bits, rez508.tp, e, w);
  }
  if (form.result_order) {
    swap_tp_order(e, out);
  } else {
    for (int d = 0; d < 6; ++d) out[d] = e[d];
  }
  if (form.divide_by_t) {
    const double t = rez508.tp[0];
    for (int d = 0; d < 6; ++d) out[d] /= t;
  }
}

void function_values(i64 word, const FunctionForm& form, double* out, Ws w) {
  if (w[word] == 0) {
    for (int d = 0; d < 6; ++d) out[d] = 0.0;
    return;
  }
  const Context context{tp_value_memory_scope(), gsq7.stamp, gsq7.request_bits, rez508.tp[0], rez508.tp[1]};
  // The stamp -1 bypasses every memory of function values.
  if (context.scope == 0 || context.stamp < 0) {
    evaluate(word, form, out, w);
    return;
  }
  if (!(context == now.current)) {
    now.current = context;
    ++now.epoch;
  }
  const i64 bits = form_bits(form);
  const i64 tag = now.epoch * 8 + bits;
  const i64* key = w.at(word);
  const i64 function = w[word];
  InOrder& list = current->list;
  const std::size_t cursor = list.cursor;
  if (cursor < list.size && matches(list.entries[cursor], key, tag, function)) {
    list.cursor = cursor + 1;
    answer(list.entries[cursor], out);
    return;
  }
  Remembered& e = slot(key, bits);
  if (matches(e, key, tag, function)) {
    answer(e, out);
    keep_in_order(e);
    return;
  }
  const i64 flag_before = sg593.flag;
  sg593.flag = kFlagNotWritten;
  evaluate(word, form, out, w);
  const i64 flag = sg593.flag;
  if (flag == kFlagNotWritten) sg593.flag = flag_before;
  if (error_pending()) return;
  e.word = key;
  e.function = function;
  e.tag = tag;
  e.flag = flag;
  for (int d = 0; d < 6; ++d) e.v[d] = out[d];
  keep_in_order(e);
}

}  // namespace

void values_off_the_list(i64 word, const FunctionForm& form, double* out, Ws w) {
  function_values(word, form, out, w);
  if (recording_summation()) record_function_value(word, out[0]);
}

}  // namespace parameter_value_memory

void restart_parameter_values(i64 lokph) {
  namespace m = parameter_value_memory;
  if (m::current->list.owner == lokph) {
    m::current->list.cursor = 0;
    return;
  }
  // The phase's own list, or a free one, from its hashed place on; when
  // every list has another owner the hashed one is taken over.
  const auto key = static_cast<std::uint64_t>(lokph) * 0x9E3779B97F4A7C15ULL;
  const std::size_t home = static_cast<std::size_t>(key >> 58) % m::kLists;
  m::OwnedList* found = nullptr;
  for (std::size_t probe = 0; probe < m::kLists && found == nullptr; ++probe) {
    m::OwnedList& candidate = m::lists[(home + probe) % m::kLists];
    if (candidate.list.owner == lokph || candidate.list.owner == 0) found = &candidate;
  }
  m::OwnedList& chosen = found != nullptr ? *found : m::lists[home];
  if (chosen.list.owner != lokph) {
    chosen.list.owner = lokph;
    chosen.list.size = 0;
  }
  chosen.list.cursor = 0;
  m::current = &chosen;
  m::in_order = &chosen.list;
}

void parameter_function_values(i64 word, FunctionForm form, double* out, Ws w) {
  parameter_function_values_in_library(word, form, out, w);
}

}  // namespace vn
