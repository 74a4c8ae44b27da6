// Streams of the programming interface: up to five named feeds of matter,
// each at its own temperature and pressure and described by amounts of
// phase constituents, and the stream invariant that the stream calculation
// keeps in the mixed equilibrium. Values are kept in the caller's units.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kStreams = 5;
inline constexpr i64 kStreamPhaseSlots = 30;
inline constexpr i64 kStreamGasSlots = 100;
inline constexpr i64 kStreamLiquidSlots = 50;
// Phase code of the phase named "GAS".
inline constexpr i64 kGasPhaseCode = 100;

// Names (24 characters, blank for a free slot), temperatures, pressures.
struct Kzs1Block {
  std::array<std::string, kStreams> name;
  std::array<double, kStreams> temperature{};
  std::array<double, kStreams> pressure{};
  Kzs1Block() { name.fill(std::string(24, ' ')); }
};
// Phase slots: phase code (0 free) and constituent index; amount kind of
// each stream (0 moles, else mass).
struct Kzs3Block {
  std::array<std::array<i64, kStreamPhaseSlots>, kStreams> code{};
  std::array<std::array<i64, kStreamPhaseSlots>, kStreams> constituent{};
  std::array<i64, kStreams> kind{};
};
// Constituent indices of the gas and liquid lists (0 free).
struct Kzs2Block {
  std::array<std::array<i64, kStreamGasSlots>, kStreams> gas{};
  std::array<std::array<i64, kStreamLiquidSlots>, kStreams> liquid{};
};
// Amounts of the gas and liquid slots and of the phase slots.
struct Kzs4Block {
  std::array<std::array<double, kStreamGasSlots>, kStreams> gas{};
  std::array<std::array<double, kStreamLiquidSlots>, kStreams> liquid{};
  std::array<std::array<double, kStreamPhaseSlots>, kStreams> phase{};
};
// The stream invariant: value and variable (10 characters, upper case).
struct KzsaBlock {
  double value = 0.0;
  std::string variable = std::string(10, ' ');
};
Kzs1Block& kzs1();
Kzs2Block& kzs2();
Kzs3Block& kzs3();
Kzs4Block& kzs4();
KzsaBlock& kzsa();

// Creates a stream in the first free slot. Errors, not written: 1071
// "STREAM ALREADY ENTERED", 1072 "TOO MANY STREAMS" (KZCSTM).
void kzcstm(std::string_view name, double temperature, double pressure, Ws rez, Ws rova3);
// Sets the amount of a phase constituent in a stream (kind: 0 moles, else
// mass, for all of the stream's amounts). Errors 1073-1076 (KZSSC).
void kzssc(std::string_view stream, i64 phase, i64 constituent, double amount, i64 kind, Ws rez,
           Ws rova3);
void kzssic(std::string_view variable, double value, Ws rez, Ws rova3);
// Deletes a stream, or with a blank name every stream and the invariant.
// 1070 "NO SUCH STREAM" (KZDSTM).
void kzdstm(std::string_view name, Ws rez, Ws rova3);

}  // namespace vn
