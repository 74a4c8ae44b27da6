/*
 * Fills the fixed vocabulary of state variables at start-up and answers look-ups in it by code or
 * by name. One constant list feeds both the name block and the kind and code block, so a slot
 * number means the same entry in each. Name look-up needs both blocks, because one name can stand
 * for several codes that differ in their number of indices. Each look-up builds its own index from
 * the blocks on first use and keeps it, so the blocks must be constructed before that and stay
 * unchanged afterwards.
 */
#include "zuvo/equilibrium/state_variable_table.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace vn {

namespace {

struct Slot {
  const char* name;
  // Selects an entry of kIndexCounts: kind 1 takes one index, kind 7 three. A phase and its set
  // count as one index here, although the evaluation reads them as two numbers.
  i64 kind;
  i64 code;
};

// Slots 1 to 138 in order; codes as the table keeps them (negative: not a
// legal condition).
constexpr Slot kSlots[] = {
    {"T", 0, 1},         {"P", 0, 2},         {"LNAC", 2, 7},      {"AC", 2, 8},
    {"MU", 2, 9},        {"Y", 4, 10},        {"S", 0, 11},        {"SM", 0, 12},
    {"SW", 0, 13},       {"SV", 0, 14},       {"SF", 1, 15},       {"SM", 1, 16},
    {"SW", 1, 17},       {"SV", 1, 18},       {"S", 1, 19},        {"V", 0, 21},
    {"VM", 0, 22},       {"VW", 0, 23},       {"VF", 1, 25},       {"VM", 1, 26},
    {"VW", 1, 27},       {"V", 1, 29},        {"G", 0, 31},        {"GM", 0, 32},
    {"GW", 0, 33},       {"GV", 0, 34},       {"GF", 1, 35},       {"GM", 1, 36},
    {"GW", 1, 37},       {"GV", 1, 38},       {"G", 1, 39},        {"H", 0, 41},
    {"HM", 0, 42},       {"HW", 0, 43},       {"HV", 0, 44},       {"HF", 1, 45},
    {"HM", 1, 46},       {"HW", 1, 47},       {"HV", 1, 48},       {"H", 1, 49},
    {"A", 0, 51},        {"AM", 0, 52},       {"AW", 0, 53},       {"AV", 0, 54},
    {"AF", 1, 55},       {"AM", 1, 56},       {"AW", 1, 57},       {"AV", 1, 58},
    {"F", 1, 59},        {"U", 0, 61},        {"UM", 0, 62},       {"UW", 0, 63},
    {"UV", 0, 64},       {"UF", 1, 65},       {"UM", 1, 66},       {"UW", 1, 67},
    {"UV", 1, 68},       {"U", 1, 69},        {"DGF", 1, -75},     {"DGM", 1, -76},
    {"DGW", 1, -77},     {"DGV", 1, -78},     {"N", 2, 101},       {"X", 2, 102},
    {"NM", 2, 102},      {"NW", 2, 103},      {"NV", 2, 104},      {"NF", 3, 105},
    {"X", 3, 106},       {"NM", 3, 106},      {"NW", 3, 107},      {"NV", 3, 108},
    {"N", 3, 109},       {"B", 2, 111},       {"BM", 2, 112},      {"W", 2, 113},
    {"BW", 2, 113},      {"BV", 2, 114},      {"BF", 3, 115},      {"BM", 3, 116},
    {"W", 3, 117},       {"BW", 3, 117},      {"BV", 3, 118},      {"B", 3, 119},
    {"N", 0, 121},       {"NW", 0, 123},      {"NV", 0, 124},      {"B", 0, 131},
    {"BM", 0, 132},      {"BV", 0, 134},      {"NP", 1, 141},      {"NPM", 1, 142},
    {"NPW", 1, 147},     {"NPV", 1, 148},     {"BP", 1, 151},      {"BPM", 1, 156},
    {"BPW", 1, 153},     {"BPV", 1, 158},     {"VP", 1, 161},      {"VPM", 1, 166},
    {"VPW", 1, 167},     {"VPV", 1, 164},     {"QF", 1, -85},      {"TC", 1, -195},
    {"BMAG", 1, -206},   {"LNAC", 5, 3},      {"AC", 5, 4},        {"MU", 5, 5},
    {"NT", 1, -215},     {"D1G", 6, -230},    {"D2G", 7, -231},    {"SC", 1, 171},
    {"G0", 1, 172},      {"D2G0", 7, 173},    {"THRS", 0, -241},   {"THRS", 1, -245},
    {"THDF", 0, -251},   {"THDF", 1, -255},   {"THCD", 0, -261},   {"THCD", 1, -265},
    {"ELCD", 0, -291},   {"ELCD", 1, -295},   {"ELRS", 0, -271},   {"ELRS", 1, -275},
    {"VISC", 1, -285},   {"DVIS", 1, -305},   {"KVIS", 1, -315},   {"SURF", 1, -325},
    {"LNTHETA", 1, -335}, {"LNTHETA", 1, -345}, {"LNTHETA", 1, -355}, {"LNTHETA", 1, -365},
    {"LNTHETA", 1, -375}, {"THETAF1", 1, -385}, {"THETAF2", 1, -395}, {"THETAF3", 1, -405},
    {"THETAF4", 1, -415}, {"THETAF5", 1, -425},
};

// Number of indices of index kinds 0 to 8.
constexpr i64 kIndexCounts[] = {0, 1, 1, 2, 2, 2, 2, 3, 0};

}  // namespace

Qvari1Block::Qvari1Block() {
  // The zero-byte fill comes first and is what the slots past the end of the list keep.
  names.fill(std::string(kStateVariableNameLength, '\0'));
  std::size_t k = 0;
  for (const Slot& s : kSlots) {
    std::string name(s.name);
    // Names are compared over all 7 characters, so "T" is stored with six blanks behind it.
    name.resize(kStateVariableNameLength, ' ');
    names[k++] = name;
  }
}

Qvari2Block::Qvari2Block() {
  std::size_t k = 1;
  for (const Slot& s : kSlots) {
    // Kind and code of one slot lie 200 words apart: slot 8 (SM, kind 0, code 12) puts 0 in w[8]
    // and 12 in w[208].
    w[k] = s.kind;
    w[200 + k] = s.code;
    ++k;
  }
  // The counts start right behind the code of slot 200, which is w[400].
  for (std::size_t i = 0; i < std::size(kIndexCounts); ++i) w[401 + i] = kIndexCounts[i];
}

Qvari1Block qvari1;
Qvari2Block qvari2;
Qdel1Block qdel1;
Qdel2Block qdel2;

bool is_state_variable_delimiter(char c) {
  return qdel1.text.find(c) != std::string::npos;
}

i64 mxnsvi() {
  i64 highest = kMissingInt;
  for (i64 slot = 1; slot <= kStateVariableSlots; ++slot) {
    // The sign must be dropped before comparing, since the highest code is stored as -425.
    highest = std::max(highest, std::abs(qvari2.code(slot)));
  }
  return highest;
}

i64 state_variable_slot(i64 code) {
  // The table never changes after start-up: the first slot of each absolute
  // code is looked up once (unused slots hold code 0).
  static const std::vector<i64> first_slot = [] {
    std::vector<i64> first(static_cast<std::size_t>(mxnsvi()) + 1, 0);
    // Walking down lets the lowest slot write last and win. X (slot 64) and NM (slot 65) share
    // code 102, so code 102 gives slot 64.
    for (i64 slot = kStateVariableSlots; slot >= 1; --slot) {
      first[static_cast<std::size_t>(std::abs(qvari2.code(slot)))] = slot;
    }
    return first;
  }();
  const i64 a = std::abs(code);
  // The bound check turns codes beyond the table into 0 instead of reading past the vector.
  return a >= 0 && a < static_cast<i64>(first_slot.size()) ? first_slot[static_cast<std::size_t>(a)]
                                                            : 0;
}

i64 state_variable_slot_named(std::string_view name, i64 count) {
  // The slots by the first character of their name, in slot order.
  static const std::array<std::vector<i64>, 256> by_first = [] {
    std::array<std::vector<i64>, 256> slots;
    for (i64 slot = 1; slot <= kStateVariableSlots; ++slot) {
      slots[static_cast<unsigned char>(qvari1[slot][0])].push_back(slot);
    }
    return slots;
  }();
  if (name.empty()) return 0;
  for (const i64 slot : by_first[static_cast<unsigned char>(name[0])]) {
    // The count tells equal names apart: SM without an index is slot 8 (code 12), SM with one
    // index is slot 12 (code 16).
    if (qvari1[slot] == name && qvari2.indices(qvari2.kind(slot)) == count) return slot;
  }
  return 0;
}

}  // namespace vn
