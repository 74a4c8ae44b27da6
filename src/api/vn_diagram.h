/* The diagram that cfgpds and cfgeds build in memory, as C records. The
 * int64_t addresses those routines hand back point to these records: cast
 * them, e.g. (const vn_plot_data*)(intptr_t)address. The records stay
 * valid until the next cfgpds or cfgeds call builds a new diagram; a host
 * reads them and never writes or frees them.
 *
 * Every field is one 8-byte word, in the order below, without gaps.
 * Logicals are -1 for true and 0 for false (test the lowest bit). A
 * pointer is NULL where there is nothing. Missing values: -2147483647 for
 * an integer, -1e-36 for a real.
 *
 * Arrays are reached through a vn_array_handle: element i, counted from
 * lower_bound, lies at base_address + (i - lower_bound) * stride, while
 * bit 0 of flags is set (otherwise the array has no storage and extent
 * elements are not there). vn_array_extent and vn_array_at below do this.
 * Texts behind a handle (element_length 1) end in a NUL byte.
 *
 * Curves (vn_plot_data, from cfgpds' plot data, linked by next): the
 * points are x_values and y_values (capacity reals each); an invariant
 * curve (invariant true) holds the corners of an invariant equilibrium,
 * for a binary phase diagram the compositions of its three phases at one
 * temperature. The phases of a curve are fixed_phases/fixed_sets (nfixed
 * phases of zero amount) and entered_phases/entered_sets (nentered stable
 * phases), REZ phase numbers and composition sets from 1; their legend
 * texts are NUL-terminated texts at the addresses in entered_name_ptrs and
 * fixed_name_ptrs (0 where a phase has none). */
#ifndef VN_DIAGRAM_H
#define VN_DIAGRAM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The handle of one owned array (9 words). */
typedef struct vn_array_handle {
  int64_t base_address;   /* address of the first element, 0 without storage */
  int64_t element_length; /* bytes per element: 8, 1 for text, 72 for handles */
  int64_t offset;         /* 0 */
  int64_t flags;          /* bit 0 set while storage is attached */
  int64_t rank;           /* 1 */
  int64_t reserved;       /* 0 */
  int64_t extent;         /* number of elements */
  int64_t stride;         /* bytes from one element to the next */
  int64_t lower_bound;    /* index of the first element, 1 */
} vn_array_handle;

/* One curve (126 words). */
typedef struct vn_plot_data {
  struct vn_plot_data* next;
  int64_t line_id;     /* result-store record of the stored line's buffer */
  int64_t block_var;
  int64_t block_start; /* logical: the first curve of a block */
  int64_t spare1, spare2;
  vn_array_handle* x_values; /* reals, capacity of them */
  vn_array_handle* y_values;
  vn_array_handle* z_values; /* NULL without a Z axis */
  int64_t capacity;          /* number of points */
  int64_t x_item_type, y_item_type, z_item_type;
  int64_t x_code;
  int64_t x_index[4];
  int64_t y_code;
  int64_t y_index[4];
  int64_t z_code;
  int64_t z_index[4];
  int64_t invariant;   /* logical: an invariant equilibrium */
  int64_t tie_lines;   /* logical: the curve's block carries tie-lines */
  int64_t table_curve; /* logical: built from an averaged-Scheil table */
  int64_t phase_set_label;
  int64_t fixed_set_label;
  int64_t color;
  int64_t line_type;
  int64_t nphases; /* nfixed + nentered */
  int64_t nfixed;
  int64_t nentered;
  vn_array_handle* phase_numbers; /* integers: fixed, then entered phases */
  vn_array_handle* phase_sets;
  vn_array_handle* fixed_phases;
  vn_array_handle* fixed_sets;
  vn_array_handle* fixed_name_ptrs; /* integers: addresses of NUL-ended texts */
  vn_array_handle* fixed_constitution_ptrs;
  vn_array_handle* fixed_ordering_ptrs;
  vn_array_handle* entered_phases;
  vn_array_handle* entered_sets;
  vn_array_handle* entered_name_ptrs;
  vn_array_handle* entered_constitution_ptrs;
  vn_array_handle* entered_ordering_ptrs;
  int64_t line_number;
  int64_t x_table_index, y_table_index, z_table_index;
  /* Arrays of text handles (each element a vn_array_handle), inline. */
  vn_array_handle fixed_names;
  vn_array_handle fixed_constitutions;
  vn_array_handle fixed_orderings;
  vn_array_handle fixed_constituents;
  vn_array_handle entered_names;
  vn_array_handle entered_constitutions;
  vn_array_handle entered_orderings;
  vn_array_handle entered_constituents;
} vn_plot_data;

/* One label (75 words). */
typedef struct vn_label_data {
  struct vn_label_data* next;
  char label_text[512]; /* the text, one NUL, then blanks */
  int64_t label_number; /* 0 for a user's text label */
  int64_t label_color;
  double label_x, label_y;
  int64_t label_system; /* 1 fractions of the axis lengths, 0 axis units */
  int64_t label_line;   /* line_number of its curve, 0 for none */
  int64_t label_flag;
  int64_t label_font;
  double label_size;
  int64_t label_kind; /* 0 user text, 1 curve, 2 legend, 3 condition title, 4 cell */
} vn_label_data;

/* One recorded drawing primitive (17 words); every array has npoints
 * elements. */
typedef struct vn_exp_data {
  struct vn_exp_data* next;
  int64_t npoints;
  int64_t primitive_kind;
  vn_array_handle* x_values; /* reals */
  vn_array_handle* y_values;
  vn_array_handle* move_flags; /* logicals: true move to the point, false draw */
  vn_array_handle* symbols;
  vn_array_handle* text_ptrs; /* addresses of NUL-ended texts, 0 for none */
  vn_array_handle* text_lengths;
  vn_array_handle* colors;
  vn_array_handle* line_types;
  vn_array_handle* fonts;
  vn_array_handle* font_sizes; /* reals */
  vn_array_handle* symbol_sizes; /* reals */
  vn_array_handle* clip_flags;
  vn_array_handle* norm_flags;
  vn_array_handle* text_attributes;
} vn_exp_data;

/* One condition (7 words). */
typedef struct vn_condition_entry {
  struct vn_condition_entry* next;
  int64_t state_code;     /* state-variable code */
  int64_t state_index[4]; /* its indices, 0 where unused */
  double value;           /* the value of a plain-number condition, else 0 */
} vn_condition_entry;

/* The conditions of the calculation behind the diagram (8 words). */
typedef struct vn_calc_info {
  int64_t ncomponents;
  int64_t naxis_conditions;
  vn_condition_entry* axis_conditions;
  int64_t nconditions;
  vn_condition_entry* conditions;
  int64_t nfixed_phases;
  vn_array_handle* fixed_phase_numbers; /* integers, nfixed_phases of them */
  vn_array_handle* fixed_phase_sets;
} vn_calc_info;

/* The settings of the plot (60 words). Axis types are 0 when the axis is
 * not set, else the post-processor's type + 1 (1 linear, 2 logarithmic,
 * 3 inverse); limits are -1e-36 where the axis scales itself. */
typedef struct vn_plot_settings_info {
  double x_axis_length, y_axis_length;
  int64_t lpdias;
  vn_array_handle* x_text; /* NUL-ended axis texts, NULL when empty */
  vn_array_handle* y_text;
  vn_array_handle* z_text;
  int64_t x_text_length, y_text_length, z_text_length;
  int64_t x_axis_type, y_axis_type, z_axis_type;
  vn_array_handle* corner_texts[4];
  int64_t corner_text_lengths[4];
  int64_t diagram_type;
  int64_t triangle_third_axis, triangle_third_clip;
  int64_t font;
  double font_size;
  int64_t label_curve_option;
  int64_t plot_header, plot_logo, plot_footer;
  int64_t white_contoured, remote_exponents, symbols_at_nodes;
  double symbol_size;
  int64_t write_conditions, write_database_name;
  double plot_size;
  int64_t x_prefix_scaling, y_prefix_scaling, z_prefix_scaling;
  double x_ladfrc, y_ladfrc, z_ladfrc;
  int64_t lpdirs;
  int64_t x_auto_scaling, y_auto_scaling, z_auto_scaling;
  double x_min, x_max;
  double y_min, y_max;
  double z_min, z_max;
  double tic_type;
  int64_t tieline_status;
  vn_array_handle* title;
  int64_t title_length;
  int64_t x_ladeot, y_ladeot, z_ladeot;
  int64_t legend_option;
} vn_plot_settings_info;

/* The number of elements an array holds (0 without handle or storage). */
static inline int64_t vn_array_extent(const vn_array_handle* h) {
  return h == 0 || (h->flags & 1) == 0 ? 0 : h->extent;
}

/* The address of element i (counted from the lower bound, 1), NULL when i
 * lies outside the array. */
static inline const void* vn_array_at(const vn_array_handle* h, int64_t i) {
  if (h == 0 || i < h->lower_bound || i >= h->lower_bound + vn_array_extent(h)) return 0;
  return (const void*)(intptr_t)(h->base_address + (i - h->lower_bound) * h->stride);
}

#ifdef __cplusplus
}
#endif

#endif
