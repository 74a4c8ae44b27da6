// The state-variable vocabulary: 200 name slots (qvari1), the index kind and
// code of each slot with the number of indices of each kind (qvari2), and
// the delimiters of the state-variable syntax (qdel1, qdel2).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kStateVariableSlots = 200;
inline constexpr i64 kStateVariableNameLength = 7;

// Slot names, 7 characters, blank padded; unused slots hold zero bytes and
// never match.
struct Qvari1Block {
  std::array<std::string, kStateVariableSlots> names;
  Qvari1Block();
  const std::string& operator[](i64 slot) const { return names[static_cast<std::size_t>(slot - 1)]; }
};
// 410 words: entries 0-200 the index kind of each slot (entry 0 unused),
// 201-400 the codes of slots 1-200, 401-409 the number of indices of index
// kinds 0-8. A negative code marks a variable that conditions refuse.
struct Qvari2Block {
  std::array<i64, 410> w{};
  Qvari2Block();
  i64 kind(i64 slot) const { return w[static_cast<std::size_t>(slot)]; }
  i64 code(i64 slot) const { return w[static_cast<std::size_t>(200 + slot)]; }
  i64 indices(i64 kind) const { return w[static_cast<std::size_t>(401 + kind)]; }
};
extern Qvari1Block qvari1;
extern Qvari2Block qvari2;

// Delimiters "$;,=#:+-()*<>% ", named by their position (1 "$" ... 15
// blank), and their number.
struct Qdel1Block {
  std::string text = "$;,=#:+-()*<>% ";
  char operator[](i64 k) const { return text[static_cast<std::size_t>(k - 1)]; }
};
struct Qdel2Block {
  i64 count = 15;
};
extern Qdel1Block qdel1;
extern Qdel2Block qdel2;

// Delimiter positions used by the parser and the writers.
namespace qdel {
inline constexpr i64 kComma = 3;
inline constexpr i64 kEquals = 4;
inline constexpr i64 kHash = 5;
inline constexpr i64 kColon = 6;
inline constexpr i64 kPlus = 7;
inline constexpr i64 kMinus = 8;
inline constexpr i64 kOpen = 9;
inline constexpr i64 kClose = 10;
inline constexpr i64 kStar = 11;
inline constexpr i64 kPercent = 14;
inline constexpr i64 kBlank = 15;
}  // namespace qdel

// True when the character is one of the delimiters.
bool is_state_variable_delimiter(char c);

// Highest absolute code of the table (425); symbol numbers count above it.
i64 mxnsvi();

// The first slot whose code has the absolute value of the code's, 0 when
// the code is not in the table (such as an external kinetic variable).
i64 state_variable_slot(i64 code);
// The first slot of the name (7 characters, blank padded) whose index kind
// takes `count` indices, 0 when there is none.
i64 state_variable_slot_named(std::string_view name, i64 count);

}  // namespace vn
