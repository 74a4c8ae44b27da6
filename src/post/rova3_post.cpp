// Storage of the in-memory diagram: attaching and releasing the arrays
// behind the 9-word handles, and releasing whole records with all they own.
// Array storage comes from calloc (zeroed), holders and records from new.
#include "post/rova3_post.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vn::rova3_post_t {

// The three globals are released separately. Releasing the diagram through deallocate_precord
// frees the curves but leaves pdata and pcalcinfo as they are, so pdata, which owns nothing, has
// to be set again before it is followed.
precord* root = nullptr;
plot_data* pdata = nullptr;
calc_info* pcalcinfo = nullptr;

namespace {

// Writers store 5 in `flags` when they attach storage; bit 0 means attached.
constexpr i64 kAttachedFlags = 5;
// Bits cleared when storage is released: 0 (attached) and 11.
constexpr i64 kReleasedMask = ~((i64{1} << 0) | (i64{1} << 11));

bool attached(const array_handle& h) { return (h.flags & 1) != 0 && h.base_address != 0; }

// Bit 0 alone decides whether the address is freed. Clearing it makes a second release harmless:
// attached flags of 5 become 4, and the next call frees nothing.
void release_storage(array_handle& h) {
  if ((h.flags & 1) != 0) std::free(reinterpret_cast<void*>(h.base_address));
  h.base_address = 0;
  h.flags &= kReleasedMask;
  h.extent = 0;
}

// Attaches zeroed storage of max(n, 0) elements of `length` bytes. An empty
// array still gets a valid address, so that bit 0 and `base_address` agree.
void attach(array_handle& h, i64 n, i64 length) {
  const i64 count = std::max<i64>(n, 0);
  // At least one element is requested because calloc may return null for a zero size, which would
  // look like a failed allocation. Zeroed bytes also matter for arrays of holders: each new
  // element then reads as a holder without storage.
  void* storage = std::calloc(static_cast<std::size_t>(std::max<i64>(count, 1)),
                              static_cast<std::size_t>(length));
  h.offset = 0;
  h.rank = 1;
  h.reserved = 0;
  h.element_length = length;
  h.stride = length;
  h.lower_bound = 1;
  if (storage == nullptr) {  // no memory: the holder stays without storage
    h.base_address = 0;
    h.flags = 0;
    h.extent = 0;
    return;
  }
  h.base_address = reinterpret_cast<i64>(storage);
  h.flags = kAttachedFlags;
  // The extent is the requested count, not the allocated one: n = 0 allocates one element but
  // records 0.
  h.extent = count;
}

// Only an exact match keeps the storage; this is not a capacity check. Going from 10 elements to 6
// releases the old array and loses its contents, so pointers obtained earlier from elements()
// become invalid.
void reallocate(array_handle*& holder, i64 n, i64 length) {
  if (holder == nullptr) holder = new array_handle{};
  // The element length is compared too, because the holder kinds are one and the same type: 16
  // characters take 16 bytes, 16 reals take 128.
  if ((holder->flags & 1) != 0 && holder->extent == n && holder->element_length == length) return;
  release_storage(*holder);
  attach(*holder, n, length);
}

// Releases a holder's storage and the holder; the pointer ends null.
void release_holder(array_handle*& holder) {
  if (holder == nullptr) return;
  release_storage(*holder);
  delete holder;
  holder = nullptr;
}

// Releases the storage of every holder of an inline array, then the array.
void release_holder_array(array_handle& handle) {
  if ((handle.flags & 1) == 0) return;
  auto* holders = reinterpret_cast<array_handle*>(handle.base_address);
  // The inner holders lie inside the outer storage, so their arrays must go first. They are not
  // deleted one by one, since they were never created singly.
  for (i64 i = 0; i < handle.extent; ++i) release_storage(holders[i]);
  release_storage(handle);
}

void allocate_holder_array(i64 n, array_handle& handle) {
  // With an unchanged count the existing holders stay, together with whatever storage they hold.
  if (attached(handle) && handle.extent == n) return;
  release_holder_array(handle);
  attach(handle, n, static_cast<i64>(sizeof(array_handle)));
}

// Fits only records that own nothing beyond themselves, as it just deletes them. Curves and
// primitives need their own list routines.
template <class Record>
void release_list(Record*& head) {
  while (head != nullptr) {
    Record* next = head->next;
    delete head;
    head = next;
  }
}

}  // namespace

void reallocate_iarray(iarray*& holder, i64 n) { reallocate(holder, n, 8); }
void reallocate_parray(parray*& holder, i64 n) { reallocate(holder, n, 8); }
void reallocate_larray(larray*& holder, i64 n) { reallocate(holder, n, 8); }
void reallocate_carray(carray*& holder, i64 n) { reallocate(holder, n, 1); }

void allocate_iarray_array(i64 n, iarray_array& handle) { allocate_holder_array(n, handle); }
void allocate_carray_array(i64 n, carray_array& handle) { allocate_holder_array(n, handle); }

// The pointer is passed by value, so the caller's holder remains usable and can be given storage
// again by reallocate_iarray.
void deallocate_iarray(iarray* holder) {
  if (holder != nullptr) release_storage(*holder);
}
void deallocate_parray(parray* holder) {
  if (holder != nullptr) release_storage(*holder);
}
void deallocate_larray(larray* holder) {
  if (holder != nullptr) release_storage(*holder);
}
void deallocate_carray(carray* holder) {
  if (holder != nullptr) release_storage(*holder);
}
void deallocate_carray_array(carray_array& handle) { release_holder_array(handle); }
void deallocate_iarray_array(iarray_array& handle) { release_holder_array(handle); }

// The record is not unlinked: a predecessor's next would still point at it, so the caller must
// mend the list or release it whole.
void deallocate_plot_data(plot_data*& record) {
  if (record == nullptr) return;
  plot_data& c = *record;
  for (parray** h : {&c.x_values, &c.y_values, &c.z_values}) release_holder(*h);
  for (iarray** h : {&c.phase_numbers, &c.phase_sets, &c.fixed_phases, &c.fixed_sets,
                     &c.fixed_name_ptrs, &c.fixed_constitution_ptrs, &c.fixed_ordering_ptrs,
                     &c.entered_phases, &c.entered_sets, &c.entered_name_ptrs,
                     &c.entered_constitution_ptrs, &c.entered_ordering_ptrs})
    release_holder(*h);
  // These handles are part of the record itself, so only their storage is released and the handles
  // vanish with the record.
  for (array_handle* h : {&c.fixed_names, &c.fixed_constitutions, &c.fixed_orderings,
                          &c.fixed_constituents, &c.entered_names, &c.entered_constitutions,
                          &c.entered_orderings, &c.entered_constituents})
    release_holder_array(*h);
  delete record;
  record = nullptr;
}

void deallocate_plot_data_list(plot_data*& head) {
  while (head != nullptr) {
    // The successor is read first because the call below deletes the record and sets head to null.
    plot_data* next = head->next;
    deallocate_plot_data(head);
    head = next;
  }
}

void deallocate_exp_data(exp_data*& record) {
  if (record == nullptr) return;
  exp_data& e = *record;
  // The texts addressed by `text_ptrs` belong to the record.
  if (i64* texts = elements<i64>(e.text_ptrs)) {
    // Must run before text_ptrs is released below. The texts have to come from malloc or calloc;
    // an entry never filled is 0, and freeing null does nothing.
    for (i64 i = 0; i < e.text_ptrs->extent; ++i) std::free(reinterpret_cast<void*>(texts[i]));
  }
  for (array_handle** h : {&e.x_values, &e.y_values, &e.move_flags, &e.symbols, &e.text_ptrs,
                           &e.text_lengths, &e.colors, &e.line_types, &e.fonts, &e.font_sizes,
                           &e.symbol_sizes, &e.clip_flags, &e.norm_flags, &e.text_attributes})
    release_holder(*h);
  delete record;
  record = nullptr;
}

void deallocate_exp_data_list(exp_data*& head) {
  while (head != nullptr) {
    exp_data* next = head->next;
    deallocate_exp_data(head);
    head = next;
  }
}

void deallocate_label_data_list(label_data*& head) { release_list(head); }
void deallocate_temp_label_list(temp_label*& head) { release_list(head); }
void deallocate_phase_list(phase_entry*& head) { release_list(head); }
void deallocate_condition_list(condition_entry*& head) { release_list(head); }

void deallocate_plot_settings_info(plot_settings_info*& record) {
  if (record == nullptr) return;
  plot_settings_info& s = *record;
  for (carray** h : {&s.x_text, &s.y_text, &s.z_text, &s.corner_texts[0], &s.corner_texts[1],
                     &s.corner_texts[2], &s.corner_texts[3], &s.title})
    release_holder(*h);
  delete record;
  record = nullptr;
}

void deallocate_calc_info(calc_info*& record) {
  if (record == nullptr) return;
  // Both lists are walked to their null end; the counts in the record are not consulted.
  deallocate_condition_list(record->axis_conditions);
  deallocate_condition_list(record->conditions);
  release_holder(record->fixed_phase_numbers);
  release_holder(record->fixed_phase_sets);
  delete record;
  record = nullptr;
}

void deallocate_precord(precord*& record) {
  if (record == nullptr) return;
  // These four point into the curve list, which is owned through first alone, so they are cleared
  // and never released.
  record->last = nullptr;
  record->block_first = nullptr;
  record->current = nullptr;
  record->block_head = nullptr;
  deallocate_plot_data_list(record->first);
  deallocate_label_data_list(record->labels);
  record->exp_last = nullptr;
  deallocate_exp_data_list(record->exps);
  deallocate_plot_settings_info(record->settings);
  delete record;
  record = nullptr;
}

// The text must not be a view of this holder's own characters, since a change of length frees them
// before the copy. "ABC" gives an extent of 4, and an empty text an extent of 1.
void store_carray_text(carray*& holder, std::string_view text) {
  reallocate_carray(holder, static_cast<i64>(text.size()) + 1);
  char* chars = elements<char>(holder);
  if (chars == nullptr) return;
  std::memcpy(chars, text.data(), text.size());
  chars[text.size()] = '\0';
}

// The result is a view into the holder's storage and ends with it. The search for the NUL stops at
// the extent.
std::string_view carray_text(const carray* holder) {
  const char* chars = elements<const char>(holder);
  if (chars == nullptr) return {};
  return std::string_view(chars, strnlen(chars, static_cast<std::size_t>(holder->extent)));
}

void set_fixed_text(char* field, std::size_t size, std::string_view text) {
  if (size == 0) return;
  // The early return keeps size - 1 from wrapping round. With size 8, "ABC" gives n = 3, the NUL
  // at index 3 and four blanks; a text of ten characters is cut to 7 and leaves no blanks.
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
  std::memset(field + n + 1, ' ', size - n - 1);
}

}  // namespace vn::rova3_post_t
