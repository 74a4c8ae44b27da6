// Process-wide state of the programming interface: its scratch workspace
// kz1, the three small support workspaces that start-up hands to the
// engine, the phase table kz2 and the condition bookkeeping kzb1/kzc2.
// Each block is reached through its accessor; none is exported as data.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ips/scratch_workspace.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kKz1ReservedWords = 10;
inline constexpr i64 kKz2Entries = 500;
inline constexpr i64 kKzEquilibria = 100;
inline constexpr i64 kKzConditionSlots = 20;
inline constexpr i64 kKzInputAmounts = 25;
inline constexpr i64 kKzInputTextWidth = 30;
inline constexpr i64 kKzSegmentNameWidth = 24;

// The interface's scratch workspace kz1() (kKz1Words words) lives with
// the interpolation scheme, which passes it too (ips/scratch_workspace.hpp).
// The support workspaces IWSC (1,000 words) and IWSX (500 words) and the
// RURIDE workspace IWSP (3,000 words): the engine's own blocks, so that
// the interface and the console modules share them.
Ws iwsc();
Ws iwsx();
Ws iwsp();

// The interface phase table: entry i (1..count) is REZ phase phase(i) with
// composition set set(i). Entries never move once written.
struct Kz2Block {
  i64 count = 0;
  std::array<i64, kKz2Entries> phases{};
  std::array<i64, kKz2Entries> sets{};
  i64& phase(i64 i) { return phases[static_cast<std::size_t>(i - 1)]; }
  i64& set(i64 i) { return sets[static_cast<std::size_t>(i - 1)]; }
};
Kz2Block& kz2();
// The REZ phase number and composition set of interface phase `index`;
// false with error 7000 "No phase with this index" (routine `routine`)
// when the index lies outside the table.
bool kz2_entry(i64 index, std::string_view routine, i64& phase, i64& set);

// Condition bookkeeping per equilibrium number 1..100: the state-variable
// code (0 for a free slot), the four index words and the internal value of
// 20 condition slots (kzb1), and the number of input amounts (kzc2).
struct Kzb1Slot {
  i64 code = 0;
  std::array<i64, 4> indices{};
  double value = 0.0;
};
struct Kzb1Block {
  std::array<std::array<Kzb1Slot, kKzConditionSlots>, kKzEquilibria> slots{};
  Kzb1Slot& slot(i64 equilibrium, i64 slot) {
    return slots[static_cast<std::size_t>(equilibrium - 1)][static_cast<std::size_t>(slot - 1)];
  }
  i64& code(i64 equilibrium, i64 s) { return slot(equilibrium, s).code; }
};
Kzb1Block& kzb1();
using Kzc2Block = WordBlock<kKzEquilibria>;
Kzc2Block& kzc2();
// The saved copy of one equilibrium's 20 slots (kzb2).
using Kzb2Block = std::array<Kzb1Slot, kKzConditionSlots>;
Kzb2Block& kzb2();
// Input amounts per equilibrium number: the quantity text ("N(CU)", 30
// characters, kzc3) and the amount as the caller gave it (kzc4) of entries
// 1..kzc2.
struct KzInputAmount {
  std::string text = std::string(kKzInputTextWidth, ' ');
  double amount = 0.0;
};
struct Kzc34Block {
  std::array<std::array<KzInputAmount, kKzInputAmounts>, kKzEquilibria> entries{};
  KzInputAmount& entry(i64 equilibrium, i64 k) {
    return entries[static_cast<std::size_t>(equilibrium - 1)][static_cast<std::size_t>(k - 1)];
  }
};
Kzc34Block& kzc34();

// Stream sums of the last stream mixing: H, V, G, S (kzsm).
struct KzsmBlock {
  double h = 0.0;
  double v = 0.0;
  double g = 0.0;
  double s = 0.0;
};
KzsmBlock& kzsm();

// Segment names (ie): entry k names equilibrium number k, 24 characters.
using IeBlock = std::array<std::string, kKzEquilibria>;
IeBlock& ie();

// Clears the condition bookkeeping of equilibrium numbers 1..last.
void clear_interface_conditions(i64 last);

// The caller's REZ and ROVA-3 arrays that the last start-up (kzini3, kzini,
// kzini0) formatted, each null until one did. The exported entries of the
// interface refuse other arrays, so that no call reads the index tables of
// an array that holds none.
struct KzStartedWorkspaces {
  const i64* rez = nullptr;
  const i64* rova3 = nullptr;
};
KzStartedWorkspaces& kz_started();

}  // namespace vn
