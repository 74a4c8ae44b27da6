/*
 * Keeps the named streams in five parallel slots spread over the blocks kzs1 to kzs4, with the
 * stream invariant in kzsa. A stream has to be created by kzcstm before kzssc can add amounts to
 * it; kzssc finds the slot by name, classifies the phase by its name and files the amount in the
 * gas list, the liquid list or a phase slot. Zero codes and indices and a blank name mark free
 * places, which is why deletion resets them all.
 */
#include "api/interface_streams.hpp"

#include "api/interface_system.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kStreamNameWidth = 24;
constexpr std::size_t kVariableWidth = 10;

// Turns the 1-based slot numbers used throughout into array positions.
std::size_t at(i64 k) { return static_cast<std::size_t>(k - 1); }

// The slot of the stream whose name equals the trimmed text; 0 when none.
i64 find_stream(std::string_view name) {
  const std::string_view wanted = trim_blanks(name);
  for (i64 s = 1; s <= kStreams; ++s) {
    if (trim_blanks(kzs1().name[at(s)]) == wanted) return s;
  }
  return 0;
}

// Blanking the name is what lets kzcstm take the slot again; zeroing codes and indices frees the
// phase slots and lists for the next stream.
void clear_stream(i64 s) {
  const std::size_t k = at(s);
  kzs1().name[k].assign(kStreamNameWidth, ' ');
  kzs1().temperature[k] = 0.0;
  kzs1().pressure[k] = 0.0;
  kzs3().kind[k] = 0;
  kzs3().code[k].fill(0);
  kzs3().constituent[k].fill(0);
  kzs2().gas[k].fill(0);
  kzs2().liquid[k].fill(0);
  kzs4().gas[k].fill(0.0);
  kzs4().liquid[k].fill(0.0);
  kzs4().phase[k].fill(0.0);
}

// Stores the amount in the first slot of the list that holds the
// constituent or is free; false when the list is full.
template <std::size_t N>
bool store_in_list(std::array<i64, N>& indices, std::array<double, N>& amounts, i64 constituent,
                   double amount) {
  // Lists fill from the front, so a free place means the constituent is not held further on. With
  // indices {4, 7, 0, ...}, constituent 7 replaces the amount at position 1, and constituent 9
  // takes position 2.
  for (std::size_t j = 0; j < N; ++j) {
    if (indices[j] != constituent && indices[j] != 0) continue;
    indices[j] = constituent;
    amounts[j] = amount;
    return true;
  }
  return false;
}

}  // namespace

Kzs1Block& kzs1() {
  static Kzs1Block block;
  return block;
}
Kzs2Block& kzs2() {
  static Kzs2Block block;
  return block;
}
Kzs3Block& kzs3() {
  static Kzs3Block block;
  return block;
}
Kzs4Block& kzs4() {
  static Kzs4Block block;
  return block;
}
KzsaBlock& kzsa() {
  static KzsaBlock block;
  return block;
}

void kzcstm(std::string_view name, double temperature, double pressure, Ws /*rez*/,
            Ws /*rova3*/) {
  const std::string text = fixed_width(name.empty() ? std::string_view(" ") : name, kStreamNameWidth);
  const std::string_view wanted = trim_blanks(text);
  i64 s = 1;
  while (lens(kzs1().name[at(s)]) > 0) {
    if (trim_blanks(kzs1().name[at(s)]) == wanted) {
      st2err(1071, "KZCSTM", "STREAM ALREADY ENTERED");
      return;
    }
    ++s;
    // Tested straight after the increment, before the loop condition indexes the name array again:
    // with five names in use, s reaches 6 and the call ends here.
    if (s > kStreams) {
      st2err(1072, "KZCSTM", "TOO MANY STREAMS");
      return;
    }
  }
  kzs1().name[at(s)] = text;
  kzs1().temperature[at(s)] = temperature;
  kzs1().pressure[at(s)] = pressure;
}

void kzssc(std::string_view stream, i64 phase, i64 constituent, double amount, i64 kind, Ws rez,
           Ws rova3) {
  const i64 s = find_stream(stream);
  if (s == 0) {
    st2err(1073, "KZSSC", "NO SUCH STREAM");
    return;
  }
  const std::size_t k = at(s);
  kzs3().kind[k] = kind;
  std::string name(26, ' ');
  kzgpn(phase, name, rez, rova3);
  if (error_pending()) {
    reserr();
    st2err(1074, "KZSSC", "NO SUCH PHASE");
    return;
  }
  const std::string_view phase_name = trim_blanks(name);
  const bool gas = phase_name == "GAS";
  const bool liquid = phase_name == "LIQUID";
  // Gas has one fixed code whatever its index, and a liquid is told from other phases by its sign:
  // index 3 gives -3 for LIQUID and 3 for any phase not named GAS or LIQUID.
  const i64 code = gas ? kGasPhaseCode : (liquid ? -phase : phase);
  i64 slot = 0;
  for (i64 p = 1; p <= kStreamPhaseSlots && slot == 0; ++p) {
    // A reference, so claiming a free slot writes the code straight into the stream's table.
    i64& held = kzs3().code[k][at(p)];
    if (held == code || held == 0) {
      held = code;
      slot = p;
    }
  }
  if (slot == 0) {
    st2err(1075, "KZSSC", "TOO MANY PHASES IN STREAM");
    return;
  }
  if (gas) {
    if (!store_in_list(kzs2().gas[k], kzs4().gas[k], constituent, amount)) {
      st2err(1076, "KZSSC", "TOO MANY CONSTITUENTS IN GAS PHASE");
    }
  } else if (liquid) {
    if (!store_in_list(kzs2().liquid[k], kzs4().liquid[k], constituent, amount)) {
      st2err(1076, "KZSSC", "TOO MANY CONSTITUENTS IN LIQ PHASE");
    }
  } else {
    // A phase slot holds a single constituent, so a later call for the same phase replaces both
    // the index and the amount.
    kzs3().constituent[k][at(slot)] = constituent;
    kzs4().phase[k][at(slot)] = amount;
  }
}

void kzssic(std::string_view variable, double value, Ws /*rez*/, Ws /*rova3*/) {
  kzsa().variable = to_upper(fixed_width(variable, kVariableWidth));
  kzsa().value = value;
}

void kzdstm(std::string_view name, Ws /*rez*/, Ws /*rova3*/) {
  // Handled before the search, because an empty text would equal the trimmed name of a free slot.
  if (trim_blanks(name).empty()) {
    kzsa().variable.assign(kVariableWidth, ' ');
    kzsa().value = 0.0;
    for (i64 s = 1; s <= kStreams; ++s) clear_stream(s);
    return;
  }
  const i64 s = find_stream(name);
  if (s == 0) {
    st2err(1070, "KZDSTM", "NO SUCH STREAM");
    return;
  }
  clear_stream(s);
}

}  // namespace vn
