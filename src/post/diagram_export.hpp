// The diagram export of STEP and MAP results: the entry a graphical host
// calls (posttv2), the curves built from the stored equilibria with their
// phases, texts and line types, the calculation information, the labels,
// the EXP file writer, the averaged-Scheil axes and a few helpers that
// hosts may call on the in-memory diagram (post/rova3_post.hpp).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "post/equilibrium_axis_quantities.hpp"
#include "post/rova3_post.hpp"
#include "support/types.hpp"

namespace vn {

// ---------------------------------------------------------------------------
// The entry. Mode 1 curve data, 2 drawing primitives, 3 an EXP file named
// `file_name` (extension "exp" by default), 4 curve data then primitives,
// 5 the diffusion diagram; other modes refresh the settings only. The five
// addresses are 0 unless the build ends without error (mode 3 never gives
// any). The Scheil marking of a Scheil plot is undone on every exit.
extern "C" void posttv2(i64* mode, i64* first_curve, i64* first_label, i64* first_primitive,
                        i64* calc_information, i64* plot_settings, const char* file_name,
                        i64* rova3, i64* rez, i64* scratch, i64* post, i64* diffusion,
                        i64 file_name_length);

// The data range the last curve build left (X min, max, Y min, max).
struct DiagramRange {
  double x_min = 0.0, x_max = 0.0, y_min = 0.0, y_max = 0.0;
};
DiagramRange& diagram_range();

// ---------------------------------------------------------------------------
// Curves from the stored equilibria: every stored line of the result store
// (the store file, or the buffer in `scratch` when no store file is in
// use) gives a group of curves, one per combination of axis values (one per
// phase with tie-lines). Fills `pcalcinfo`, the ranges and the axes'
// LADAMN/LADAMX. Errors are cleared or reported as they arise.
void post_get_data(double& x_min, double& x_max, double& y_min, double& y_max, Ws rova3,
                   Ws rez, Ws scratch, Ws post);
// The first freeze-in curve, kept between builds; tests reset it.
rova3_post_t::plot_data*& first_freeze_in_curve();

// ---------------------------------------------------------------------------
// Curve storage. Appends a curve after `last` (it becomes `last`,
// `current`, and `block_first` for ix = iy = 1); shares the previous
// number when `created` is set unless the label option is 3, 4 or 6.
void post_create_structure(i64 ix, i64 iy, bool& created, i64 label_option, bool table);
// The phases and one point of the curve at `last`; the phase lists are
// sorted in place at the first point (ip 1), when the arrays are sized to np.
struct CurvePoint {
  i64 np = 0, ip = 0;
  i64 nfix = 0;
  i64* fixed_phases = nullptr;
  i64* fixed_sets = nullptr;
  i64 nent = 0;
  i64* entered_phases = nullptr;
  i64* entered_sets = nullptr;
  double x = 0.0, y = 0.0, z = 0.0;
  i64 invariant = 0, tie_lines = 0;
  i64 x_code = 0, y_code = 0, z_code = 0;
  const i64* x_index = nullptr;
  const i64* y_index = nullptr;
  const i64* z_index = nullptr;
  i64 line_type = 1;
  i64 x_item_type = 0, y_item_type = 0, z_item_type = 0;
  i64 line_id = 0, block_var = 0;
  i64 x_table_index = 0, y_table_index = 0, z_table_index = 0;
  bool table = false;
};
void post_store_data(const CurvePoint& point);
// Lengthens every curve from `block_first` on by np - 1 slots.
void post_extend_pdata_block(i64 np, i64 z_item_type);
// Line type 3 for curves whose phase has a negative driving force along
// the first point, else 1 (line_types holds at least max(nx, ny) words).
void get_line_type(i64* line_types, i64 nx, const i64* x_indices, const i64* x_codes, i64 ny,
                   const i64* y_indices, const i64* y_codes, Ws rova3, Ws rez);
// Widens [min, max] by the value unless it is the missing value or not
// strictly within +-1e36.
void get_min_max(double& min, double& max, double value);
// The running curve number restarts with the next empty curve list.
void reset_curve_numbering();

// ---------------------------------------------------------------------------
// Averaged-Scheil axes. The axis' table is one of the Scheil module's seven
// tables (symbol number and name out).
bool axis_is_average_scheil_table(i64 axis, Ws post, Ws rova3, i64& symbol, std::string& name);
bool axis_is_average_scheil_variable(i64 axis, const i64* indices, Ws post, Ws rova3, Ws rez);
bool axis_is_average_scheil_function(i64 axis, const i64* indices, Ws post, Ws rova3, Ws rez,
                                     std::string& name);
// One value per column of the axis' table at data point `index` (from 1),
// with its code and four indices; `count` the number of columns.
void add_scheil_freeze_in_values_from_general_table(i64 axis, i64* codes, i64* indices,
                                                    i64 index, Ws rova3, Ws rez, Ws post,
                                                    double* values, i64& count);
// The position (from 1) of the first comma that separates two column
// expressions (a comma inside the first parentheses does not), 0 for none.
i64 get_next_comma_position(std::string_view text);
// The column count and codes of a table symbol, and its column text.
i64 get_no_of_table_columns(i64 symbol, i64* codes, Ws rova3);
std::string get_table_expression(i64 symbol, Ws rova3, Ws rez);

// ---------------------------------------------------------------------------
// The conditions, axis conditions and fixed phases of the current
// equilibrium into `pcalcinfo` (replacing what was there).
void create_calc_info_structure(Ws rova3, Ws rez, Ws scratch);

// ---------------------------------------------------------------------------
// Major constituents and ordering texts of the phases of the curve at
// `last` from the current equilibrium; `new_curve` at its first point.
void post_stor_phase_strings(bool new_curve, Ws rova3, Ws rez);
i64 find_index(i64 phase_record, const rova3_post_t::iarray* phases,
               const rova3_post_t::iarray* sets, Ws rova3);
void update_phase_constituent_data(bool new_curve, i64 phase_record, rova3_post_t::iarray* data,
                                   Ws rova3, Ws rez);
// The constituent data (n, counts per sublattice, constituent numbers)
// widened by the major constituents of the current point: per sublattice
// the new ones first, then the stored ones not among them; at most 10
// sublattices and 100 constituents. Unchanged when they are the same.
std::vector<i64> merge_constituent_data(const std::vector<i64>& data, i64 nsub,
                                        const std::array<i64, 10>& counts,
                                        const std::vector<i64>& species);
// The ordering text that follows the stored one for the phase's ordering
// designation (its first character dropped); " ORD + DISORD " once it
// changed along the curve; nothing when the text stays.
std::optional<std::string> ordering_text_update(bool new_curve, const rova3_post_t::carray* text,
                                                std::string_view designation);
void update_phase_ordering_text(bool new_curve, i64 phase_record, rova3_post_t::carray* text,
                                Ws rova3, Ws rez);
void clear_phase_ordering_text(rova3_post_t::carray* text);

// ---------------------------------------------------------------------------
// Labels of the curves (by the curve-label option), their legend entries
// and the user's text labels, appended to `root`'s label list.
void post_make_labels(Ws rova3, Ws rez, Ws post, double x_min, double x_max, double y_min,
                      double y_max);

// ---------------------------------------------------------------------------
// The EXP file of the last build, in three parts on one open unit.
void post_make_expfile_header(i64 unit, double x_min, double x_max, double y_min, double y_max,
                              Ws rova3, Ws rez, Ws post);
void post_make_expfile_labels(i64 unit);
void post_make_expfile(i64 unit, double x_min, double x_max, double y_min, double y_max,
                       Ws rova3, Ws rez, Ws post);
// A real in the EXP file's scientific form: `decimals` digits after the
// point, right-justified in `width` characters.
std::string exp_real(double value, int decimals, int width);

// ---------------------------------------------------------------------------
// Helpers for hosts; the engine itself does not call them.
bool rrzero(double a, double b);
void check_and_sort_ascending(i64 axis);
void post_sort_invariants();
void check_if_monovar(bool& flag, Ws rez, Ws rova3, Ws store);
bool find_1_phase(rova3_post_t::plot_data* head, i64 unused, Ws rez);
// The major-constituent text of phase `phase_position` (from 1) of the
// lists `phases` and `sets`: stored at a new curve, "(?)" when it changed.
void update_phase_constitution_text(bool new_curve, i64 phase_position,
                                    rova3_post_t::carray*& text,
                                    const rova3_post_t::iarray* phases,
                                    const rova3_post_t::iarray* sets, Ws rez);
void post_exp_transform(double& value, i64 item_type);
// The listings go to a new file "vn_diagram_debug_N.txt" (the first N
// free), made exclusively in the process' private temporary folder; the
// file name is returned (empty when none could be made).
std::string print_list();
std::string print_edata();

}  // namespace vn
