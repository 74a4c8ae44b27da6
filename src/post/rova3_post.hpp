// The in-memory diagram that a graphical host reads in place: curves
// (`plot_data`), labels (`label_data`), recorded drawing primitives
// (`exp_data`), the calculation information (`calc_info`) and the plot
// settings (`plot_settings_info`), anchored at `rova3_post_t::root`.
//
// The records are a memory format shared with the host: every field is one
// 8-byte word, in the order below, without gaps (the offsets are pinned by
// static_assert); logicals are -1 for true and 0 for false; every owned
// one-dimensional array is reached through a 9-word `array_handle`; texts
// behind a `carray` holder end in a NUL byte.
//
// Records are created with `new T{}` (all words 0) and released by the
// `deallocate_…` routines below, which also release what a record owns.
// Array storage is attached and released only by the routines below.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {
namespace rova3_post_t {

static_assert(sizeof(void*) == 8, "the host reads 8-byte address words");

// The 9-word handle of one owned array.
struct array_handle {
  i64 base_address;    // address of the first element, 0 without storage
  i64 element_length;  // bytes per element: 8, 1 (characters), 72 (holders)
  i64 offset;          // 0
  i64 flags;           // bit 0 set while storage is attached; 5 when attached
  i64 rank;            // 1
  i64 reserved;        // 0
  i64 extent;          // number of elements
  i64 stride;          // bytes from one element to the next
  i64 lower_bound;     // index of the first element, 1
};

// Holders: one handle each. A record field of holder kind points to one.
using iarray = array_handle;  // 8-byte integers
using parray = array_handle;  // reals
using larray = array_handle;  // logical words
using carray = array_handle;  // characters, NUL-terminated text
// Arrays of holders, placed inline in a record: each element is a holder.
using carray_array = array_handle;
using iarray_array = array_handle;

struct plot_data;
struct label_data;
struct exp_data;
struct plot_settings_info;

// The root of one diagram.
struct precord {
  plot_data* first;        // head of the curve list
  plot_data* last;         // tail of the curve list; cursor while a line is read
  plot_data* block_first;  // first curve of the block being filled
  plot_data* current;      // curve created last
  plot_data* block_head;   // first curve made for the stored line being read
  label_data* labels;      // first label
  exp_data* exp_last;      // last primitive
  exp_data* exps;          // first primitive
  plot_settings_info* settings;
};

// One curve.
struct plot_data {
  plot_data* next;
  i64 line_id;
  i64 block_var;
  i64 block_start;  // logical
  i64 spare1, spare2;
  parray* x_values;
  parray* y_values;
  parray* z_values;
  i64 capacity;
  i64 x_item_type, y_item_type, z_item_type;
  i64 x_code;
  i64 x_index[4];
  i64 y_code;
  i64 y_index[4];
  i64 z_code;
  i64 z_index[4];
  i64 invariant;    // logical
  i64 tie_lines;    // logical
  i64 table_curve;  // logical
  i64 phase_set_label;
  i64 fixed_set_label;
  i64 color;
  i64 line_type;
  i64 nphases;
  i64 nfixed;
  i64 nentered;
  iarray* phase_numbers;
  iarray* phase_sets;
  iarray* fixed_phases;
  iarray* fixed_sets;
  iarray* fixed_name_ptrs;
  iarray* fixed_constitution_ptrs;
  iarray* fixed_ordering_ptrs;
  iarray* entered_phases;
  iarray* entered_sets;
  iarray* entered_name_ptrs;
  iarray* entered_constitution_ptrs;
  iarray* entered_ordering_ptrs;
  i64 line_number;
  i64 x_table_index, y_table_index, z_table_index;
  carray_array fixed_names;
  carray_array fixed_constitutions;
  carray_array fixed_orderings;
  iarray_array fixed_constituents;
  carray_array entered_names;
  carray_array entered_constitutions;
  carray_array entered_orderings;
  iarray_array entered_constituents;
};

inline constexpr std::size_t kLabelTextChars = 512;
inline constexpr std::size_t kTempLabelTextChars = 128;

// One label.
struct label_data {
  label_data* next;
  char label_text[kLabelTextChars];  // text, one NUL, then blanks
  i64 label_number;
  i64 label_color;
  double label_x, label_y;
  i64 label_system;  // 1 fractions of the axis lengths, 0 axis units
  i64 label_line;
  i64 label_flag;
  i64 label_font;
  double label_size;
  i64 label_kind;  // 0 user text, 1 curve, 2 legend, 3 condition title, 4 cell
};

// A working label entry.
struct temp_label {
  temp_label* next;
  char label_text[kTempLabelTextChars];  // text, one NUL, then blanks
  i64 label_number;
};

// One recorded drawing primitive; every array has `npoints` elements.
struct exp_data {
  exp_data* next;
  i64 npoints;
  i64 primitive_kind;
  parray* x_values;
  parray* y_values;
  larray* move_flags;
  iarray* symbols;
  iarray* text_ptrs;
  iarray* text_lengths;
  iarray* colors;
  iarray* line_types;
  iarray* fonts;
  parray* font_sizes;
  parray* symbol_sizes;
  iarray* clip_flags;
  iarray* norm_flags;
  iarray* text_attributes;
};

// One condition.
struct condition_entry {
  condition_entry* next;
  i64 state_code;
  i64 state_index[4];
  double value;
};

// One phase and composition set.
struct phase_entry {
  phase_entry* next;
  i64 phase_number;
  i64 phase_set;
};

// The conditions of the calculation behind the diagram.
struct calc_info {
  i64 ncomponents;
  i64 naxis_conditions;
  condition_entry* axis_conditions;
  i64 nconditions;
  condition_entry* conditions;
  i64 nfixed_phases;
  iarray* fixed_phase_numbers;
  iarray* fixed_phase_sets;
};

// The settings of the current plot.
struct plot_settings_info {
  double x_axis_length, y_axis_length;
  i64 lpdias;
  carray* x_text;
  carray* y_text;
  carray* z_text;
  i64 x_text_length, y_text_length, z_text_length;
  i64 x_axis_type, y_axis_type, z_axis_type;
  carray* corner_texts[4];
  i64 corner_text_lengths[4];
  i64 diagram_type;
  i64 triangle_third_axis, triangle_third_clip;
  i64 font;
  double font_size;
  i64 label_curve_option;
  i64 plot_header, plot_logo, plot_footer;
  i64 white_contoured, remote_exponents, symbols_at_nodes;
  double symbol_size;
  i64 write_conditions, write_database_name;
  double plot_size;
  i64 x_prefix_scaling, y_prefix_scaling, z_prefix_scaling;
  double x_ladfrc, y_ladfrc, z_ladfrc;
  i64 lpdirs;
  i64 x_auto_scaling, y_auto_scaling, z_auto_scaling;
  double x_min, x_max;
  double y_min, y_max;
  double z_min, z_max;
  double tic_type;
  i64 tieline_status;
  carray* title;
  i64 title_length;
  i64 x_ladeot, y_ladeot, z_ladeot;
  i64 legend_option;
};

// Word k of a record (counted from 1) lies at byte 8 (k - 1).
#define VN_ROVA3_WORD(type, field, k) \
  static_assert(offsetof(type, field) == 8 * ((k) - 1), #type "." #field " is word " #k)

static_assert(sizeof(array_handle) == 9 * 8);
VN_ROVA3_WORD(array_handle, flags, 4);
VN_ROVA3_WORD(array_handle, extent, 7);
VN_ROVA3_WORD(array_handle, lower_bound, 9);

static_assert(sizeof(precord) == 9 * 8);
VN_ROVA3_WORD(precord, block_head, 5);
VN_ROVA3_WORD(precord, exps, 8);
VN_ROVA3_WORD(precord, settings, 9);

static_assert(sizeof(plot_data) == 126 * 8);
VN_ROVA3_WORD(plot_data, x_values, 7);
VN_ROVA3_WORD(plot_data, capacity, 10);
VN_ROVA3_WORD(plot_data, x_code, 14);
VN_ROVA3_WORD(plot_data, y_code, 19);
VN_ROVA3_WORD(plot_data, z_code, 24);
VN_ROVA3_WORD(plot_data, invariant, 29);
VN_ROVA3_WORD(plot_data, fixed_set_label, 33);
VN_ROVA3_WORD(plot_data, nentered, 38);
VN_ROVA3_WORD(plot_data, phase_numbers, 39);
VN_ROVA3_WORD(plot_data, fixed_ordering_ptrs, 45);
VN_ROVA3_WORD(plot_data, entered_ordering_ptrs, 50);
VN_ROVA3_WORD(plot_data, line_number, 51);
VN_ROVA3_WORD(plot_data, z_table_index, 54);
VN_ROVA3_WORD(plot_data, fixed_names, 55);
VN_ROVA3_WORD(plot_data, fixed_constitutions, 64);
VN_ROVA3_WORD(plot_data, fixed_orderings, 73);
VN_ROVA3_WORD(plot_data, fixed_constituents, 82);
VN_ROVA3_WORD(plot_data, entered_names, 91);
VN_ROVA3_WORD(plot_data, entered_constitutions, 100);
VN_ROVA3_WORD(plot_data, entered_orderings, 109);
VN_ROVA3_WORD(plot_data, entered_constituents, 118);

static_assert(sizeof(label_data) == 75 * 8);
VN_ROVA3_WORD(label_data, label_text, 2);
VN_ROVA3_WORD(label_data, label_number, 66);
VN_ROVA3_WORD(label_data, label_x, 68);
VN_ROVA3_WORD(label_data, label_line, 71);
VN_ROVA3_WORD(label_data, label_size, 74);
VN_ROVA3_WORD(label_data, label_kind, 75);

static_assert(sizeof(temp_label) == 18 * 8);
VN_ROVA3_WORD(temp_label, label_number, 18);

static_assert(sizeof(exp_data) == 17 * 8);
VN_ROVA3_WORD(exp_data, x_values, 4);
VN_ROVA3_WORD(exp_data, move_flags, 6);
VN_ROVA3_WORD(exp_data, text_ptrs, 8);
VN_ROVA3_WORD(exp_data, font_sizes, 13);
VN_ROVA3_WORD(exp_data, text_attributes, 17);

static_assert(sizeof(calc_info) == 8 * 8);
VN_ROVA3_WORD(calc_info, conditions, 5);
VN_ROVA3_WORD(calc_info, fixed_phase_sets, 8);

static_assert(sizeof(condition_entry) == 7 * 8);
VN_ROVA3_WORD(condition_entry, state_index, 3);
VN_ROVA3_WORD(condition_entry, value, 7);

static_assert(sizeof(phase_entry) == 3 * 8);

static_assert(sizeof(plot_settings_info) == 60 * 8);
VN_ROVA3_WORD(plot_settings_info, lpdias, 3);
VN_ROVA3_WORD(plot_settings_info, x_text, 4);
VN_ROVA3_WORD(plot_settings_info, x_text_length, 7);
VN_ROVA3_WORD(plot_settings_info, x_axis_type, 10);
VN_ROVA3_WORD(plot_settings_info, corner_texts, 13);
VN_ROVA3_WORD(plot_settings_info, corner_text_lengths, 17);
VN_ROVA3_WORD(plot_settings_info, diagram_type, 21);
VN_ROVA3_WORD(plot_settings_info, font_size, 25);
VN_ROVA3_WORD(plot_settings_info, label_curve_option, 26);
VN_ROVA3_WORD(plot_settings_info, symbol_size, 33);
VN_ROVA3_WORD(plot_settings_info, plot_size, 36);
VN_ROVA3_WORD(plot_settings_info, x_ladfrc, 40);
VN_ROVA3_WORD(plot_settings_info, lpdirs, 43);
VN_ROVA3_WORD(plot_settings_info, x_min, 47);
VN_ROVA3_WORD(plot_settings_info, z_max, 52);
VN_ROVA3_WORD(plot_settings_info, tic_type, 53);
VN_ROVA3_WORD(plot_settings_info, title, 55);
VN_ROVA3_WORD(plot_settings_info, title_length, 56);
VN_ROVA3_WORD(plot_settings_info, x_ladeot, 57);
VN_ROVA3_WORD(plot_settings_info, legend_option, 60);

#undef VN_ROVA3_WORD

// ---------------------------------------------------------------------------
// Module state.

// The diagram being built or last built; null before the first build.
extern precord* root;
// A cursor over curves shared by the building steps; no meaning between calls.
extern plot_data* pdata;
// The calculation information of the diagram; null before the first build.
extern calc_info* pcalcinfo;

// ---------------------------------------------------------------------------
// Attaching storage. A null holder pointer is first given a holder without
// storage. When storage with extent n is attached nothing changes and the
// contents are kept; otherwise the old storage is released and storage for
// max(n, 0) elements is attached, its contents zero.
void reallocate_iarray(iarray*& holder, i64 n);
void reallocate_parray(parray*& holder, i64 n);
void reallocate_larray(larray*& holder, i64 n);
void reallocate_carray(carray*& holder, i64 n);
// The same for an inline array of holders: max(n, 0) fresh holders, each
// without storage; the old holders are released with their storage.
void allocate_iarray_array(i64 n, iarray_array& handle);
void allocate_carray_array(i64 n, carray_array& handle);

// Releasing storage: the holder itself stays, without storage.
void deallocate_iarray(iarray* holder);
void deallocate_parray(parray* holder);
void deallocate_larray(larray* holder);
void deallocate_carray(carray* holder);
// Every element's storage, then the element array.
void deallocate_carray_array(carray_array& handle);
void deallocate_iarray_array(iarray_array& handle);

// Releasing records with all they own; each pointer or list head ends null.
// A null pointer is accepted and nothing happens.
void deallocate_plot_data(plot_data*& record);
void deallocate_plot_data_list(plot_data*& head);
void deallocate_exp_data(exp_data*& record);
void deallocate_exp_data_list(exp_data*& head);
void deallocate_label_data_list(label_data*& head);
void deallocate_temp_label_list(temp_label*& head);
void deallocate_phase_list(phase_entry*& head);
void deallocate_condition_list(condition_entry*& head);
void deallocate_plot_settings_info(plot_settings_info*& record);
void deallocate_calc_info(calc_info*& record);
void deallocate_precord(precord*& record);

// ---------------------------------------------------------------------------
// Small helpers for the builders and the host side.

// The elements of a holder (null without holder or storage) and its extent
// (0 without holder or storage).
template <class T>
inline T* elements(const array_handle* holder) {
  if (holder == nullptr || (holder->flags & 1) == 0) return nullptr;
  return reinterpret_cast<T*>(holder->base_address);
}
inline i64 extent_of(const array_handle* holder) {
  return holder == nullptr || (holder->flags & 1) == 0 ? 0 : holder->extent;
}
// Stores `text` NUL-terminated in the holder (reallocated to its length + 1).
void store_carray_text(carray*& holder, std::string_view text);
// The text a holder keeps, without the NUL (empty without storage).
std::string_view carray_text(const carray* holder);
// A fixed text field of `size` characters: the text (cut to size - 1), one
// NUL, then blanks.
void set_fixed_text(char* field, std::size_t size, std::string_view text);

}  // namespace rova3_post_t

// ---------------------------------------------------------------------------
// Recorded drawing primitives.

// True when a and b are equal within the relative tolerance eps; next to a
// zero (or for differences below the smallest normal double) the tolerance
// is eps times the smallest normal double. Any NaN gives false.
bool is_nearly_same(double a, double b, double eps);

// Appends the n buffered points as one primitive of `root` (merging points
// that coincide; n is reduced by the merged ones), or replaces the single
// point of the last primitive when this single point coincides with it.
// `text` holds n texts of `text_length` characters each. `kind` is 1 while
// a function block is open, else 0. Without `root` nothing is recorded.
// The drawing layer (post/drawing_layer.hpp) declares it too.
void postgexp(i64& n, const double* x, const double* y, const i64* move, const i64* symbol,
              i64 kind, const char* text, const i64* colour, const i64* line_type,
              const i64* font, const double* font_size, const double* symbol_size,
              const i64* clip, const i64* normalised, const i64* text_attribute,
              i64 text_length);

// ---------------------------------------------------------------------------
// Named record fields and small readers.

// The offset of the named field in its record (word R + offset of a record
// at word R). The name is cut at trailing blanks and control characters,
// its first six characters upper-cased; a blank name gives -2147483647, an
// unknown name writes "  error" and the name on the console and gives it too.
i64 inp3gp(std::string_view name);

// Manual axis limits: when the X (Y) axis descriptor of the post workspace
// scales manually, the X (Y) limits become its LADMIN and LADMAX.
void np3ups(double& xmin, double& xmax, double& ymin, double& ymax, Ws post);

// The phases of stored line `line`: fixed ones (status 2, or 3 with the
// phase number negated) and entered ones (other positive status), in the
// order of the stored list. The lists are cleared first.
void np3pth(i64 line, i64& nfixed, i64& nentered, std::vector<i64>& fixed_phases,
            std::vector<i64>& fixed_sets, std::vector<i64>& entered_phases,
            std::vector<i64>& entered_sets, Ws rova3, Ws rez, Ws store);

// (first + last) / 2 of the points 1..n inside the box, 0 when none.
void npgpid(i64& result, const double* x, const double* y, i64 n, double xmin, double xmax,
            double ymin, double ymax);

// True for two elements, or three of which one is the vacancy.
bool is_binsystem(Ws rez);

// ---------------------------------------------------------------------------
// Curve clean-up, point order and label numbers (the curve list of `root`).

// Drops curves without usable points and lone points, sorts the points of
// invariant curves. The arguments are not used.
void post_sort_data(double& xmin, double& xmax, double& ymin, double& ymax, Ws rova3);
// Angular order of n points around the leftmost one, in place.
void psortd(double* x, double* y, i64 n);
// Removes the points with a missing coordinate from every curve.
void remove_rnone_data();
// Sets `fixed_set_label` and `phase_set_label` of every curve.
void label_number_line();

}  // namespace vn
