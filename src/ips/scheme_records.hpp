// The records of the interpolation scheme: the one root record `ipsroot`,
// the branches with their data slots and value buffers, the function
// descriptions, the reference states and the numbers of removed branches.
//
// Lists keep their order in vectors; the data slots of a branch are held
// by number (slot i is `slots[i - 1]`) and link one another by number, 0
// standing for no slot, so that the recency list and the bucket chains
// never hold a pointer into storage that may move.
//
// A branch is given nr_of_slots slots (as many as its memory allowance
// holds), but the slots and their value buffers are made a page of
// kSlotsPerPage at a time, when the scheme first reaches one of them: a
// slot not yet made is, by its links, where the free list of a fresh
// branch put it. So the memory a run holds follows the points it
// computed, not the allowance.
#pragma once

#include <array>
#include <cstdlib>
#include <new>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn::ips {

inline constexpr i64 kNameWidth = 24;
inline constexpr i64 kFunctionTextWidth = 256;
// Branch n computes its points on ROVA-3 equilibrium n + 100.
inline constexpr i64 kEquilibriumOffset = 100;
// Composition sets a phase may have.
inline constexpr i64 kMaxSets = 9;
// Status word for a composition set that does not exist.
inline constexpr i64 kNoSet = 99;
// Decimal exponent of the smallest mole fraction the grid uses.
inline constexpr i64 kExpSmallLog = -12;

struct ValueBuffer {
  std::vector<double> values;       // n values
  std::vector<double> derivatives;  // n x 2A, column-major as (value, axis)
};

struct DataSlot {
  i64 number = 0;
  i64 next = 0;  // allocation order
  i64 newer = 0;
  i64 older = 0;
  i64 hash_next = 0;
  i64 hash_prev = 0;
  std::vector<double> centre;
  std::vector<double> half_width;
  std::vector<i64> grid_index;
  i64 hash_key = 0;
  std::vector<ValueBuffer> values;
  bool complete = false;
  i64 owner = 0;
  bool in_use = false;
};

struct FunctionDescription {
  i64 number = 0;
  std::string original_function_string;
  std::array<std::string, 2> function_string;
  bool is_derivative = false;
  bool is_zuvo_function = false;
  bool with_derivatives = false;
  i64 first_symbol = 0;
  std::array<bool, 2> by_phase{};
  std::array<bool, 2> by_specific_phase{};
  std::array<i64, 2> specific_phase_index{};
  std::array<i64, 2> specific_composition_set{};
  std::array<bool, 2> by_element{};
  std::array<bool, 2> by_specific_element{};
  std::array<i64, 2> specific_element_index{};
  i64 n_values = 0;
  i64 conversion = 0;
  bool non_negative = false;
  bool by_index = false;
  std::vector<i64> symbol_index;
  std::vector<i64> variable_code;
  std::vector<i64> variable_indices;  // 5 x n_values
};

// The converged state of one point of the start-value scheme, copied out
// of ROVA-3's current equilibrium after its calculation and back before
// the next one.
struct StartValueRecord {
  bool valid = false;
  i64 phase_real_capacity = 0;
  i64 phase_int_capacity = 0;
  // Per potential record: 5, 3, its words 1 to 3; and its words 4 to 6,
  // bit for bit.
  std::vector<i64> component_ints;
  std::vector<double> component_reals;
  // Per stored phase record: 4, m + 3, phase, composition set; a final 0.
  std::vector<i64> phase_ints;
  // Per stored phase record: driving force, stability, amount, then its m
  // site fractions.
  std::vector<double> phase_reals;
};

// Storage for the hash table of a branch: its words come from calloc and
// are not written when the table is made (a table of zeros, the empty
// buckets, whose pages are touched only as buckets are filled).
template <typename T>
struct ZeroPageAllocator {
  using value_type = T;
  ZeroPageAllocator() = default;
  template <typename U>
  ZeroPageAllocator(const ZeroPageAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    void* p = std::calloc(n == 0 ? 1 : n, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  // A made element keeps the zero bits calloc gave it.
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <typename U>
  bool operator==(const ZeroPageAllocator<U>&) const noexcept {
    return true;
  }
};
using HashTable = std::vector<i64, ZeroPageAllocator<i64>>;

struct RefStateRecord {
  i64 element = 0;
  i64 phase = 0;
  double t = 0.0;
  double p = 0.0;
};

// The pages of a branch's slots; a copy copies the pages made.
class SlotPages {
 public:
  using Page = std::vector<DataSlot>;
  SlotPages() = default;
  SlotPages(const SlotPages& other) { *this = other; }
  SlotPages& operator=(const SlotPages& other) {
    if (this == &other) return *this;
    pages_.clear();
    pages_.reserve(other.pages_.size());
    for (const auto& page : other.pages_) {
      pages_.push_back(page ? std::make_unique<Page>(*page) : nullptr);
    }
    return *this;
  }
  SlotPages(SlotPages&&) noexcept = default;
  SlotPages& operator=(SlotPages&&) noexcept = default;

  std::size_t size() const { return pages_.size(); }
  bool empty() const { return pages_.empty(); }
  void clear() { pages_.clear(); }
  void resize(std::size_t n) { pages_.resize(n); }
  std::unique_ptr<Page>& operator[](std::size_t i) { return pages_[i]; }
  const std::unique_ptr<Page>& operator[](std::size_t i) const { return pages_[i]; }
  auto begin() { return pages_.begin(); }
  auto end() { return pages_.end(); }
  auto begin() const { return pages_.begin(); }
  auto end() const { return pages_.end(); }

 private:
  std::vector<std::unique_ptr<Page>> pages_;
};

struct Branch {
  i64 number = 0;
  i64 equilibrium = 0;
  i64 discretization = 0;
  i64 resolution = 0;
  bool slots_pending = true;
  double memory_allowance = 0.0;
  i64 nr_of_lookups = 0;
  i64 nr_of_computations = 0;
  i64 nr_of_fixed_phases = 0;
  std::vector<i64> phase_status;
  std::vector<double> phase_amount;
  std::vector<i64> branch_phases;
  // 9 x nr_of_phase_names, set s of distinct phase i at (i - 1) * 9 + s - 1.
  std::vector<i64> initial_set_status;
  std::vector<i64> set_status;
  std::vector<double> set_amount;
  i64 nr_of_functions = 0;
  i64 nr_of_values = 0;
  std::vector<FunctionDescription> functions;
  std::vector<ValueBuffer> value_buffers;
  i64 nr_of_axes = 0;
  bool t_condition = false;
  bool t_constant = false;
  double t_value = 0.0;
  double t_min = 0.0;
  double t_max = 0.0;
  bool p_condition = false;
  bool p_constant = false;
  double p_value = 0.0;
  double p_min = 0.0;
  double p_max = 0.0;
  i64 nr_of_element_axes = 0;
  std::vector<bool> element_is_axis;
  std::vector<double> x_min;
  std::vector<double> x_max;
  std::vector<double> dy;         // 2 x nr_of_axes
  std::vector<double> exponents;  // 2 x nr_of_axes
  std::vector<double> cell_centre;
  std::vector<i64> cell_index;
  std::vector<double> last_point;
  i64 nr_of_slots = 0;
  i64 first_slot = 0;
  i64 oldest_slot = 0;
  i64 newest_slot = 0;
  // Slot pages by number, null until one of their slots is reached.
  SlotPages slot_pages;
  i64 hash_length = 0;
  // First slot of each bucket, 0 when empty; its pages are touched as
  // buckets are filled.
  HashTable hash_table;
  std::vector<StartValueRecord> start_values;
  i64 nr_of_start_values = 0;

  i64& initial_status(i64 set, i64 phase) { return initial_set_status[index(set, phase)]; }
  i64& status(i64 set, i64 phase) { return set_status[index(set, phase)]; }
  double& amount(i64 set, i64 phase) { return set_amount[index(set, phase)]; }
  static constexpr i64 kSlotsPerPage = 256;
  // Slot `number` (1 to nr_of_slots), made with its page when it is first
  // reached.
  DataSlot& slot(i64 number) {
    const auto page = static_cast<std::size_t>((number - 1) / kSlotsPerPage);
    if (!slot_pages[page]) make_slot_page(page);
    return (*slot_pages[page])[static_cast<std::size_t>((number - 1) % kSlotsPerPage)];
  }
  // Whether slot `number` has been made (one not yet made holds no point).
  bool slot_made(i64 number) const {
    const auto page = static_cast<std::size_t>((number - 1) / kSlotsPerPage);
    return page < slot_pages.size() && slot_pages[page] != nullptr;
  }
  // The slots made so far, in number order.
  template <typename F>
  void for_each_made_slot(F&& f) {
    for (const auto& page : slot_pages) {
      if (!page) continue;
      for (DataSlot& s : *page) f(s);
    }
  }
  i64 made_slot_count() const {
    i64 n = 0;
    for (const auto& page : slot_pages) n += page ? static_cast<i64>(page->size()) : 0;
    return n;
  }
  // Gives up every slot and lays out room for nr_of_slots pages of them.
  void reset_slots();

 private:
  void make_slot_page(std::size_t page);
  static std::size_t index(i64 set, i64 phase) {
    return static_cast<std::size_t>((phase - 1) * kMaxSets + set - 1);
  }
};

struct IpsRoot {
  i64 nr_of_branches = 0;
  std::vector<i64> free_numbers;  // removed numbers; the last one is taken first
  std::vector<std::unique_ptr<Branch>> branches;
  i64 nr_of_ref_states = 0;
  std::vector<RefStateRecord> ref_states;
  bool global = false;
  bool force = false;
  i64 nr_of_elements = 0;
  i64 nr_of_phases = 0;
  i64 nr_of_phase_names = 0;
  i64 equilibrium_offset = 0;
  std::vector<i64> element_indices;
  std::vector<std::string> element_names;
  std::vector<i64> phase_indices;
  std::vector<i64> composition_sets;
  std::vector<i64> composition_set_counts;
  std::vector<std::string> phase_names;
  std::vector<std::string> distinct_phase_names;
  i64 symbol_counter = 0;
  i64 optimization = 1;
  i64 hardwired_slots = 0;
  bool start_value_scheme = false;
};

// The scheme's one root (one scheme per process).
IpsRoot& ipsroot();

// The branch with this number, null when there is none.
Branch* find_branch(i64 number);

// The text without blanks at either end.
std::string_view stripped(std::string_view text);

// One message line on the output unit: a blank, then the text.
void ips_message(std::string_view text);

// Hands one ROVA-3 command line to the one-line command entry with the
// programming interface's scratch workspace; true when no error is left.
bool send_rova3_line(std::string_view text, Ws rez, Ws rova3);

}  // namespace vn::ips
