// The whole interpolation scheme to and from a file of unformatted
// sequential records, one item a record: the root's settings and system,
// every branch with its functions, then every data slot of every branch.
// Reading rebuilds the scheme through its set-up routines and then fills
// the fresh slots with the saved grid points.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ips/grid_hash.hpp"
#include "ips/ips.hpp"
#include "ips/scheme_branches.hpp"
#include "ips/scheme_records.hpp"
#include "ips/scheme_root.hpp"
#include "ips/value_lookup.hpp"
#include "rez/data/data.hpp"
#include "support/record_files.hpp"
#include "support/support.hpp"

namespace vn {

using ips::Branch;
using ips::DataSlot;
using ips::IpsRoot;
using ips::ipsroot;
using ips::ips_message;

namespace {

// Saves and rebuilds an interpolation scheme with one set of section routines serving both
// directions: an ItemFile either writes the variable it is given or fills it, so the record order
// is set down once. Writing copies the root and branches into plain section structs and sends
// these out, followed by the slot blocks straight from the live slots. Reading runs in the same
// order, but the sections only feed the set-up routines, and the slot blocks then go into newly
// allocated slots. The root section must come first, because its phase and element counts give the
// lengths of the branch arrays.
constexpr std::size_t kWord = 8;

// One item a record, in either direction; false once a record failed.
class ItemFile {
 public:
  explicit ItemFile(bool reading) : reading_(reading) {}

  bool open(const std::string& path) {
    return (reading_ ? file_.open_read(path) : file_.open_write(path)) == RecordStatus::ok;
  }
  // The file is closed first, whatever ok_ says, so it does not stay open after a failed record.
  // The result is true only if the close and the records before it succeeded.
  bool close() { return file_.close() == RecordStatus::ok && ok_; }
  bool ok() const { return ok_; }
  bool reading() const { return reading_; }

  // The basis of real, logical and words. When writing, v is the source; when reading, it is the
  // target and keeps its old value if the record fails.
  bool word(i64& v) {
    if (!ok_) return false;
    if (!reading_) return put(&v, kWord);
    if (!get(kWord)) return false;
    std::memcpy(&v, buffer_.data(), kWord);
    return true;
  }
  // The bit pattern travels as an integer word, so a double comes back exactly, with no rounding
  // through text.
  bool real(double& v) {
    i64 w = std::bit_cast<i64>(v);
    if (!word(w)) return false;
    v = std::bit_cast<double>(w);
    return true;
  }
  // True is written as -1 and false as 0, but only the lowest bit counts on reading: -1 and 1 give
  // true, 0 and 2 give false.
  bool logical(bool& v) {
    i64 w = v ? -1 : 0;
    if (!word(w)) return false;
    v = (w & 1) != 0;
    return true;
  }
  // A text takes a record of exactly width bytes, blank-padded when written and trimmed when read.
  // The same width must be used in both directions, since get refuses a record of another length.
  bool text(std::string& v, std::size_t width) {
    if (!ok_) return false;
    if (!reading_) {
      const std::string padded = fixed_width(v, width);
      return put(padded.data(), width);
    }
    if (!get(width)) return false;
    v.assign(reinterpret_cast<const char*>(buffer_.data()), width);
    v = std::string(trim_blanks(v));
    return true;
  }
  template <typename T>
  bool words(std::vector<T>& v, i64 n) {
    // Reading replaces the vector with n zeros before filling it, so old contents never survive; a
    // negative n gives an empty vector and no records.
    if (reading_) v.assign(static_cast<std::size_t>(std::max<i64>(n, 0)), T{});
    // Writing always gives n records, whatever the vector holds: with n = 5 and three items,
    // records four and five are zeros, and with seven items the last two are left out.
    for (i64 k = 0; k < n; ++k) {
      // Writing more items than the record holds pads with zeros and
      // leaves the record as it is.
      T padding{};
      T& item = k < static_cast<i64>(v.size()) ? v[static_cast<std::size_t>(k)] : padding;
      bool done = false;
      if constexpr (std::is_same_v<T, double>) {
        done = real(item);
      } else {
        done = word(item);
      }
      if (!done) return false;
    }
    return true;
  }

 private:
  bool put(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::byte*>(data);
    // put and get overwrite ok_, so their callers test it first. Without that test a later good
    // record would hide an earlier failure.
    ok_ = file_.write_record(std::span<const std::byte>(p, n)) == RecordStatus::ok;
    return ok_;
  }
  // The next record, which must have exactly n bytes.
  bool get(std::size_t n) {
    // A record of the wrong length counts as a failure even if it was read, which catches a reader
    // that is out of step with the file.
    ok_ = file_.read_record(buffer_, n) == RecordStatus::ok && buffer_.size() == n;
    return ok_;
  }

  bool reading_;
  bool ok_ = true;
  SequentialUnformattedFile file_;
  std::vector<std::byte> buffer_;
};

// Items 1 to 17.
struct RootSection {
  i64 nr_of_branches = 0;
  std::vector<ips::RefStateRecord> ref_states;
  bool global = false;
  bool force = false;
  i64 nr_of_elements = 0;
  i64 nr_of_phases = 0;
  // This count, like the equilibrium offset, the element names, the set counts and the distinct
  // names, is not used by rebuild_root. It must still be read, because each item is a record of
  // its own and the next ones follow it.
  i64 nr_of_phase_names = 0;
  i64 equilibrium_offset = 0;
  std::vector<i64> element_indices;
  std::vector<std::string> element_names;
  std::vector<i64> phase_indices;
  std::vector<i64> composition_sets;
  std::vector<i64> composition_set_counts;
  std::vector<std::string> phase_names;
  std::vector<std::string> distinct_phase_names;
  i64 optimization = 1;
};

bool texts(ItemFile& f, std::vector<std::string>& v, i64 n) {
  // Sets the list to n names before the loop, so writing gives n records too: missing names go out
  // as blanks and surplus ones are dropped.
  v.resize(static_cast<std::size_t>(std::max<i64>(n, 0)));
  for (std::string& t : v) {
    if (!f.text(t, ips::kNameWidth)) return false;
  }
  return true;
}

// A count read from the file: it drives a loop of one-record items, which
// ends at the file's end, but it never sizes storage beyond this.
constexpr i64 kCountLimit = 1'000'000;
// The range is tested in both directions, after the record has passed: 1'000'000 is accepted,
// while 1'000'001 or -1 makes the section fail.
bool count(ItemFile& f, i64& n) { return f.word(n) && n >= 0 && n <= kCountLimit; }

bool root_section(ItemFile& f, RootSection& r) {
  i64 refs = static_cast<i64>(r.ref_states.size());
  if (!f.word(r.nr_of_branches) || !count(f, refs)) return false;
  if (f.reading()) r.ref_states.clear();
  for (std::size_t k = 0; k < static_cast<std::size_t>(refs); ++k) {
    // Grows by one record at a time, so a count larger than the file's contents ends at the first
    // failed read rather than reserving room for all of it.
    if (f.reading()) r.ref_states.emplace_back();
    ips::RefStateRecord& s = r.ref_states[k];
    if (!f.word(s.element) || !f.word(s.phase) || !f.real(s.t) || !f.real(s.p)) return false;
  }
  // The && chain is the record order and stops at the first failure. The element and phase counts
  // must stay ahead of the lists whose lengths they give.
  return f.logical(r.global) && f.logical(r.force) && count(f, r.nr_of_elements) &&
         count(f, r.nr_of_phases) && f.word(r.nr_of_phase_names) &&
         f.word(r.equilibrium_offset) && f.words(r.element_indices, r.nr_of_elements) &&
         texts(f, r.element_names, r.nr_of_elements) &&
         f.words(r.phase_indices, r.nr_of_phases) &&
         f.words(r.composition_sets, r.nr_of_phases) &&
         f.words(r.composition_set_counts, r.nr_of_phases) &&
         texts(f, r.phase_names, r.nr_of_phases) &&
         texts(f, r.distinct_phase_names, r.nr_of_phases) && f.word(r.optimization);
}

// Works on a copy, so that resizing lists for the file leaves the live root as it is.
RootSection from_root() {
  const IpsRoot& root = ipsroot();
  RootSection r;
  r.nr_of_branches = static_cast<i64>(root.branches.size());
  r.ref_states = root.ref_states;
  // root_section takes the number of reference states from the vector's size, so the vector must
  // first be brought to the root's own count.
  r.ref_states.resize(static_cast<std::size_t>(root.nr_of_ref_states));
  r.global = root.global;
  r.force = root.force;
  r.nr_of_elements = root.nr_of_elements;
  r.nr_of_phases = root.nr_of_phases;
  r.nr_of_phase_names = root.nr_of_phase_names;
  r.equilibrium_offset = root.equilibrium_offset;
  r.element_indices = root.element_indices;
  r.element_names = root.element_names;
  r.phase_indices = root.phase_indices;
  r.composition_sets = root.composition_sets;
  r.composition_set_counts = root.composition_set_counts;
  r.composition_set_counts.resize(static_cast<std::size_t>(root.nr_of_phases), 0);
  r.phase_names = root.phase_names;
  r.distinct_phase_names = root.distinct_phase_names;
  r.distinct_phase_names.resize(static_cast<std::size_t>(root.nr_of_phases));
  r.optimization = root.optimization;
  return r;
}

// Items 18 to 44 and the function blocks of one branch.
struct BranchSection {
  // Saved for the record only: a rebuilt branch takes the number that init_branch returns, and
  // slots find their branch by position in the file.
  i64 number = 0;
  i64 equilibrium = 0;
  i64 discretization = 0;
  i64 resolution = 0;
  bool slots_pending = true;
  double memory_allowance = 0.0;
  i64 nr_of_fixed_phases = 0;
  std::vector<i64> phase_status;
  std::vector<double> phase_amount;
  i64 nr_of_functions = 0;
  i64 nr_of_axes = 0;
  bool t_condition = false;
  bool t_constant = false;
  double t_value = 0.0, t_min = 0.0, t_max = 0.0;
  bool p_condition = false;
  bool p_constant = false;
  double p_value = 0.0, p_min = 0.0, p_max = 0.0;
  i64 nr_of_element_axes = 0;
  std::vector<bool> element_is_axis;
  std::vector<double> x_min;
  std::vector<double> x_max;
  // from_branch fills in the branch's whole slot count, but write_scheme replaces it with the
  // number of slots in use before it goes to the file.
  i64 nr_of_slots = 0;
  i64 hash_length = 0;
  std::vector<ips::FunctionDescription> functions;
};

// The full description is stored, yet rebuild_branch uses only the original text and n_values:
// init_function works out the rest again from the text.
bool function_block(ItemFile& f, ips::FunctionDescription& d) {
  bool ok = f.word(d.number) && f.text(d.original_function_string, ips::kFunctionTextWidth) &&
            f.text(d.function_string[0], ips::kFunctionTextWidth) &&
            f.text(d.function_string[1], ips::kFunctionTextWidth) &&
            f.logical(d.is_derivative) && f.logical(d.is_zuvo_function) &&
            f.word(d.first_symbol);
  for (std::size_t j = 0; ok && j < 2; ++j) ok = f.logical(d.by_phase[j]);
  for (std::size_t j = 0; ok && j < 2; ++j) ok = f.logical(d.by_specific_phase[j]);
  for (std::size_t j = 0; ok && j < 2; ++j) ok = f.word(d.specific_phase_index[j]);
  for (std::size_t j = 0; ok && j < 2; ++j) ok = f.word(d.specific_composition_set[j]);
  for (std::size_t j = 0; ok && j < 2; ++j) ok = f.logical(d.by_element[j]);
  for (std::size_t j = 0; ok && j < 2; ++j) ok = f.logical(d.by_specific_element[j]);
  for (std::size_t j = 0; ok && j < 2; ++j) ok = f.word(d.specific_element_index[j]);
  // Kept as a word of 1 or 0 rather than through logical, and any nonzero value reads as true. A 2
  // is therefore true here, but would be false there.
  i64 non_negative = d.non_negative ? 1 : 0;
  ok = ok && f.word(d.n_values) && f.word(d.conversion) && f.word(non_negative);
  d.non_negative = non_negative != 0;
  return ok;
}

// n_phases and n_elements are those of the root section. The arrays carry no length of their own,
// so other values would shift all the records after them.
bool branch_section(ItemFile& f, BranchSection& b, i64 n_phases, i64 n_elements) {
  bool ok = f.word(b.number) && f.word(b.equilibrium) && f.word(b.discretization) &&
            f.word(b.resolution) && f.logical(b.slots_pending) && f.real(b.memory_allowance) &&
            f.word(b.nr_of_fixed_phases) && f.words(b.phase_status, n_phases) &&
            f.words(b.phase_amount, n_phases) && count(f, b.nr_of_functions) &&
            count(f, b.nr_of_axes) && f.logical(b.t_condition) && f.logical(b.t_constant) &&
            f.real(b.t_value) && f.real(b.t_min) && f.real(b.t_max) &&
            f.logical(b.p_condition) && f.logical(b.p_constant) && f.real(b.p_value) &&
            f.real(b.p_min) && f.real(b.p_max) && f.word(b.nr_of_element_axes);
  if (!ok) return false;
  b.element_is_axis.resize(static_cast<std::size_t>(n_elements));
  for (std::size_t k = 0; k < b.element_is_axis.size(); ++k) {
    // Goes through a local bool because an element of std::vector<bool> is a proxy and cannot bind
    // to the bool& that logical takes.
    bool v = b.element_is_axis[k];
    if (!f.logical(v)) return false;
    b.element_is_axis[k] = v;
  }
  ok = f.words(b.x_min, n_elements) && f.words(b.x_max, n_elements) && count(f, b.nr_of_slots) &&
       f.word(b.hash_length);
  if (!ok) return false;
  // Read block by block, so that storage grows with what the file holds,
  // not with the count it claims.
  const std::size_t wanted = static_cast<std::size_t>(b.nr_of_functions);
  std::vector<ips::FunctionDescription> read;
  // Both directions then work on read[k]: writing moves the existing functions in, reading appends
  // one per block. When writing, nr_of_functions must equal the size of the list, as from_branch
  // makes sure.
  if (!f.reading()) read = std::move(b.functions);
  for (std::size_t k = 0; k < wanted; ++k) {
    if (f.reading()) read.emplace_back();
    if (!function_block(f, read[k])) return false;
  }
  b.functions = std::move(read);
  return true;
}

BranchSection from_branch(const Branch& b) {
  BranchSection s;
  s.number = b.number;
  s.equilibrium = b.equilibrium;
  s.discretization = b.discretization;
  s.resolution = b.resolution;
  s.slots_pending = b.slots_pending;
  s.memory_allowance = b.memory_allowance;
  s.nr_of_fixed_phases = b.nr_of_fixed_phases;
  s.phase_status = b.phase_status;
  s.phase_amount = b.phase_amount;
  s.nr_of_functions = static_cast<i64>(b.functions.size());
  s.nr_of_axes = b.nr_of_axes;
  s.t_condition = b.t_condition;
  s.t_constant = b.t_constant;
  s.t_value = b.t_value;
  s.t_min = b.t_min;
  s.t_max = b.t_max;
  s.p_condition = b.p_condition;
  s.p_constant = b.p_constant;
  s.p_value = b.p_value;
  s.p_min = b.p_min;
  s.p_max = b.p_max;
  s.nr_of_element_axes = b.nr_of_element_axes;
  s.element_is_axis = b.element_is_axis;
  s.x_min = b.x_min;
  s.x_max = b.x_max;
  s.nr_of_slots = b.nr_of_slots;
  s.hash_length = b.hash_length;
  s.functions = b.functions;
  return s;
}

// Items 69 to 75 of one slot of a branch with `axes` axes.
bool slot_block(ItemFile& f, DataSlot& s, i64 axes) {
  // The key is written, but on reading it stays in this local. read_slots computes it again, since
  // it depends on the hash length of the rebuilt branch.
  i64 key = s.hash_key;
  if (!f.words(s.centre, axes) || !f.words(s.half_width, axes) || !f.words(s.grid_index, axes) ||
      !f.word(key)) {
    return false;
  }
  // The buffers' own present sizes set the number of records, and no length is stored. A slot must
  // therefore be allocated with the same sizes as the saved one before it is read into.
  for (ips::ValueBuffer& v : s.values) {
    if (!f.words(v.values, static_cast<i64>(v.values.size())) ||
        !f.words(v.derivatives, static_cast<i64>(v.derivatives.size()))) {
      return false;
    }
  }
  return f.logical(s.complete) && f.logical(s.in_use);
}

// Puts a slot back at the oldest end of the recency list.
void make_oldest(Branch& b, i64 number) {
  // The slot must already be out of the list, as prep_data_slot leaves it, and 0 stands for no
  // slot. With 4 as the oldest, adding 7 links 7.newer = 4 and 4.older = 7 and makes 7 the oldest;
  // in an empty list 7 becomes the newest as well.
  DataSlot& s = b.slot(number);
  s.newer = b.oldest_slot;
  s.older = 0;
  if (b.oldest_slot != 0) b.slot(b.oldest_slot).older = number;
  b.oldest_slot = number;
  if (b.newest_slot == 0) b.newest_slot = number;
}

// Writes all the branch sections before the first slot block, because the reader sets up every
// branch and its functions before it allocates slots.
bool write_scheme(ItemFile& f) {
  RootSection r = from_root();
  if (!root_section(f, r)) return false;
  // Only the slots that hold a grid point are written, and a branch's slot
  // count is the number of its slot blocks that follow: the file grows
  // with the points the run computed, not with the memory the branches
  // were given. The reader takes every block the count announces, so files
  // that hold unused slots as well read as before.
  for (const auto& owned : ipsroot().branches) {
    BranchSection s = from_branch(*owned);
    s.nr_of_slots = 0;
    // This test must stay the same as the one that picks the slots to write below. With five made
    // slots of which two are in use, the count is 2 and two blocks follow; any difference would
    // put the reader out of step.
    owned->for_each_made_slot([&s](const DataSlot& slot) { s.nr_of_slots += slot.in_use ? 1 : 0; });
    if (!branch_section(f, s, r.nr_of_phases, r.nr_of_elements)) return false;
  }
  for (const auto& owned : ipsroot().branches) {
    bool written = true;
    owned->for_each_made_slot([&](DataSlot& s) {
      // The walk over the slots goes on after a failure, so written keeps the remaining ones from
      // being tried and the failure from being overwritten.
      if (written && s.in_use) written = slot_block(f, s, owned->nr_of_axes);
    });
    if (!written) return false;
  }
  return true;
}

// Always returns false, so that a caller can report and leave in one return statement.
bool io_failure(i64& err) {
  ips_message("error reading/writing from/to file");
  err = 1;
  return false;
}

bool init_failure(i64& err) {
  ips_message("initialization_error");
  return io_failure(err);
}

// Rebuilds the root from its section; false (messages written) on failure.
bool rebuild_root(const RootSection& r, Ws rez, Ws rova3, i64& err) {
  std::string names;
  // init_top takes the phase names as one string without separators plus the width of a name, so
  // each name is padded to kNameWidth.
  for (const std::string& p : r.phase_names) names += fixed_width(p, ips::kNameWidth);
  i64 e = 0;
  init_top(rez, rova3, r.nr_of_elements, r.nr_of_phases, names.data(), e, ips::kNameWidth);
  IpsRoot& root = ipsroot();
  // The saved statuses, amounts and axis limits go by position in these lists. The lists must
  // match exactly, order included, or the values would land on other phases or elements.
  if (e != 0 || root.element_indices != r.element_indices ||
      root.phase_indices != r.phase_indices || root.composition_sets != r.composition_sets) {
    return init_failure(err);
  }
  // Each setting is applied only while e is still 0, so the first failure is the one that is
  // reported.
  set_global(rez, rova3, logical_word(r.global), e);
  if (e == 0) ips_set_optimization(rez, rova3, r.optimization, e);
  if (e == 0) set_force(rez, rova3, logical_word(r.force), e);
  if (e != 0) return init_failure(err);
  // The saved reference states replace the root's list directly, with the count kept equal to its
  // size. An empty saved list leaves what init_top set up.
  if (!r.ref_states.empty()) {
    root.nr_of_ref_states = static_cast<i64>(r.ref_states.size());
    root.ref_states = r.ref_states;
  }
  return true;
}

// Rebuilds one branch and its functions; the saved sizes must be the ones
// the rebuilt branch has.
bool rebuild_branch(const BranchSection& s, double memory_allowance, Ws rez, Ws rova3,
                    i64& err) {
  std::vector<i64> axes;
  // init_branch takes a pointer to logical words, which the packed std::vector<bool> cannot
  // supply.
  for (const bool a : s.element_is_axis) axes.push_back(logical_word(a));
  i64 number = 0;
  i64 e = 0;
  // An allowance above 0 from the caller replaces the saved one; otherwise the saved one holds.
  // With 0.25 saved, a caller's 500 gives 500 and a caller's -1 gives 0.25.
  init_branch(rez, rova3, logical_word(s.t_condition), logical_word(s.t_constant),
              logical_word(s.p_condition), logical_word(s.p_constant), axes.data(),
              s.discretization, s.resolution, s.phase_status.data(), s.t_value, s.t_min, s.t_max,
              s.p_value, s.p_min, s.p_max,
              memory_allowance > 0.0 ? memory_allowance : s.memory_allowance,
              s.phase_amount.data(), s.x_min.data(), s.x_max.data(), number, e);
  if (e != 0) return io_failure(err);
  Branch& b = *ips::find_branch(number);
  // The slot blocks hold one centre, half width and grid index per axis, so another number of axes
  // would misread them.
  if (b.nr_of_axes != s.nr_of_axes) return io_failure(err);
  for (const ips::FunctionDescription& d : s.functions) {
    init_function(rez, rova3, d.original_function_string, number, e);
    // Function values are stored in the slots without a length, so a function that now yields a
    // different number of values cannot take the saved points.
    if (e != 0 || b.functions.empty() || b.functions.back().n_values != d.n_values) {
      ips_message("error initializing function");
      return io_failure(err);
    }
  }
  return true;
}

// Needs the slots from init_data_slot, and reads exactly the number of blocks that the branch
// section announced.
bool read_slots(ItemFile& f, Branch& b, i64 saved, i64& err) {
  for (i64 k = 0; k < saved; ++k) {
    i64 number = 0;
    prep_data_slot(b, number);
    if (number == 0) return io_failure(err);
    DataSlot& s = b.slot(number);
    if (!slot_block(f, s, b.nr_of_axes)) return io_failure(err);
    if (!s.in_use) {
      // A slot that never held a point: free again, and no grid point, so
      // that no search takes its zero values for a point's.
      s.owner = 0;
      s.hash_key = 0;
      make_oldest(b, number);
      continue;
    }
    // Ownership and links are set from the rebuilt branch, not from the file, which holds neither.
    s.owner = b.number;
    i64 key = 0;
    // hkey gives keys counted from 1, hence key - 1 as the table index.
    hkey(key, b.nr_of_axes, b.hash_length, s.grid_index.data());
    // A reference into the table, so assigning head below changes the bucket itself. With 4 at the
    // head, slot 9 gets hash_next = 4, slot 4 gets hash_prev = 9, and the bucket then starts at 9.
    i64& head = b.hash_table[static_cast<std::size_t>(key - 1)];
    s.hash_key = key;
    s.hash_prev = 0;
    s.hash_next = head;
    if (head != 0) b.slot(head).hash_prev = number;
    head = number;
    // Each point read becomes the newest, so after loading the recency order follows the file
    // order.
    make_newest(b, number);
  }
  return true;
}

// Failures in the root section or the element count leave the live scheme untouched. From
// clear_top onwards the old scheme is gone, and a later failure does not bring it back.
bool read_scheme(ItemFile& f, Ws rez, Ws rova3, double memory_allowance, i64& err) {
  RootSection r;
  if (!root_section(f, r)) return io_failure(err);
  // The file must be of this system before the live scheme is given up.
  if (nelnova(rez) != r.nr_of_elements) return init_failure(err);
  i64 e = 0;
  clear_top(rez, rova3, e);
  if (e != 0) {
    ips_message("deallocation error");
    err = 1;
    return false;
  }
  if (!rebuild_root(r, rez, rova3, err)) return false;
  // The slot counts are kept aside because the slot blocks come only after the sections of all
  // branches.
  std::vector<i64> saved_slots;
  for (i64 k = 0; k < r.nr_of_branches; ++k) {
    BranchSection s;
    if (!branch_section(f, s, r.nr_of_phases, r.nr_of_elements)) return io_failure(err);
    if (!rebuild_branch(s, memory_allowance, rez, rova3, err)) return false;
    saved_slots.push_back(s.nr_of_slots);
  }
  for (const auto& owned : ipsroot().branches) {
    // A branch without functions has no values to store and gets no slots.
    if (owned->functions.empty()) continue;
    init_data_slot(owned->number, e);
    if (e != 0) return io_failure(err);
  }
  std::size_t k = 0;
  for (const auto& owned : ipsroot().branches) {
    // Counts and branches are paired by position: the k-th branch takes the k-th saved count, and
    // the blocks are read in that same order.
    const i64 saved = k < saved_slots.size() ? saved_slots[k] : 0;
    ++k;
    // No pages means that no slots were allocated, as for a branch without functions, so announced
    // blocks would have nowhere to go.
    if (saved > 0 && owned->slot_pages.empty()) return io_failure(err);
    if (!read_slots(f, *owned, saved, err)) return false;
  }
  return true;
}

}  // namespace

void readwrite_ips_data_fromto_file(Ws rez, Ws rova3, bool read, std::string_view file,
                                    double memory_allowance, i64& err) {
  const std::string name(trim_blanks(file));
  if (name.empty()) {
    ips_message("error. no filename.");
    err = 1;
    return;
  }
  // Tested before the file is opened, so a call with nothing to save does not touch an existing
  // file. Reading needs no branches beforehand.
  if (!read && ipsroot().branches.empty()) {
    ips_message("No branches defined");
    err = 1;
    return;
  }
  ItemFile f(read);
  if (!f.open(name)) {
    ips_message("error opening file");
    err = 1;
    return;
  }
  // err is only ever set to 1 here, never cleared, so the caller must set it to 0 before the call.
  const bool done = read ? read_scheme(f, rez, rova3, memory_allowance, err) : write_scheme(f);
  const bool closed = f.close();
  // write_scheme only returns false, so a failed record or close is reported here. read_scheme has
  // by then written its own message and set err.
  if (!read && (!done || !closed)) io_failure(err);
}

void read_ips_data_from_file(Ws rez, Ws rova3, std::string_view file, double memory_allowance,
                             i64& err) {
  readwrite_ips_data_fromto_file(rez, rova3, true, file, memory_allowance, err);
}

void write_ips_data_to_file(Ws rez, Ws rova3, std::string_view file, i64& err) {
  // The -1.0 only fills the argument: the allowance is used on reading alone.
  readwrite_ips_data_fromto_file(rez, rova3, false, file, -1.0, err);
}

}  // namespace vn
