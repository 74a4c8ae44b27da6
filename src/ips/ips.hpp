// Public declarations of the interpolation scheme: the routines through
// which the programming interface reaches the scheme's cache of equilibrium
// values over composition, temperature and pressure, and the headers of the
// scheme's parts.
//
// Routines take an error flag that they set to 1 on failure and leave as
// it was on success (callers set it to 0 first), and write their messages
// as one line, a blank first, on the output unit (sgteio word 2).
#pragma once

#include <string_view>

#include "ips/distribution_layer.hpp"
#include "ips/numeric_routines.hpp"
#include "ips/scheme_branches.hpp"
#include "ips/scheme_functions.hpp"
#include "ips/scheme_root.hpp"
#include "ips/scratch_workspace.hpp"
#include "support/types.hpp"

namespace vn {

// Root record of the scheme for the current system: number of elements,
// number of phase entries and their names (phase name with "#" and the
// composition-set number), each `name_width` characters wide in `names`.
// Branches that exist are released first, since the ROVA-3
// reinitialisation removes their equilibria; the settings stay.
void init_top(Ws rez, Ws rova3, i64 nr_of_elements, i64 nr_of_phases, const char* names,
              i64& err, i64 name_width);

// A new branch; `number` returns its number. The arguments follow the
// branch definition: conditions on T and P, which elements are axes, the
// discretisation and its resolution, phase statuses, T and P values and
// ranges, the memory allowance in megabytes, phase amounts and the ranges
// of the element fractions.
void init_branch(Ws rez, Ws rova3, i64 t_condition, i64 t_constant, i64 p_condition,
                 i64 p_constant, const i64* element_is_axis, i64 discretization, i64 resolution,
                 const i64* phase_status, double t_value, double t_min, double t_max,
                 double p_value, double p_min, double p_max, double memory_allowance,
                 const double* phase_amount, const double* x_min, const double* x_max,
                 i64& number, i64& err);

// One stored function of a branch (a state-variable expression), with or
// without derivatives.
void init_function(Ws rez, Ws rova3, std::string_view text, i64 branch, i64& err);
void init_function2(Ws rez, Ws rova3, i64 with_derivatives, std::string_view text, i64 branch,
                    i64& err);

// Look-ups: one point, n points with strides, n points of n branches.
void get_value(Ws rez, Ws rova3, i64 branch, i64 lookup_mode, const double* point,
               double* values, i64& err, i64& hint);
void get_n_values(Ws rez, Ws rova3, i64 branch, i64 lookup_mode, i64 n, i64 point_stride,
                  i64 value_stride, const double* points, double* values, i64& err, i64& hint);
void get_n_values_ext(Ws rez, Ws rova3, const i64* branches, i64 lookup_mode, i64 n,
                      const double* points, double* values, i64& err, i64* hints);

// Settings and figures.
void ips_set_optimization(Ws rez, Ws rova3, i64 level, i64& err);
void memory_usage(Ws rez, Ws rova3, i64 branch, double& fill, i64& slots, i64& used,
                  i64& lookups, i64& computations, i64& err);
void set_global(Ws rez, Ws rova3, i64 on, i64& err);

// The whole scheme to and from a file; the name is a text of 256
// characters, blank padded. Reading replaces the scheme by the file's,
// rebuilt for the current system (which must have the saved elements and
// phases); a positive memory allowance replaces the saved ones. A file that
// is missing or not of this system leaves the live scheme as it was.
void read_ips_data_from_file(Ws rez, Ws rova3, std::string_view file, double memory_allowance,
                             i64& err);
void write_ips_data_to_file(Ws rez, Ws rova3, std::string_view file, i64& err);
void readwrite_ips_data_fromto_file(Ws rez, Ws rova3, bool read, std::string_view file,
                                    double memory_allowance, i64& err);

// Grid spacing of a branch around a point, and removal of a branch.
void calc_gridpoint_spacing(i64 branch, const double* point, double* spacing, i64& err);
void clear_branch(Ws rez, Ws rova3, i64 number, i64& err);

}  // namespace vn
