// The look-up of a branch's values at a point: computed at the point, or
// interpolated to first order from the nearest grid point, whose
// equilibrium, values and one-sided difference quotients are computed and
// stored on first use.
#pragma once

#include "ips/scheme_records.hpp"
#include "support/types.hpp"

namespace vn {

// Normalised coordinates of a point in axis order (mole fraction, T / t_max,
// P / p_max).
void get_value_03(const ips::Branch& branch, const double* point, double* coordinates);
// The inverse: writes only the axis entries of the point.
void get_value_01(const ips::Branch& branch, const double* coordinates, double* point);
// Copies the branch's current value buffers into the slot.
void get_value_02(ips::Branch& branch, ips::DataSlot& slot);

// Moves a slot to the newest end of the branch's recency list.
void make_newest(ips::Branch& branch, i64 slot_number);

// Body of get_n_values_ext with the values per point of each branch number
// up to `highest`.
void get_n_values_ext2(Ws rez, Ws rova3, const i64* branches, i64 lookup_mode, i64 highest,
                       i64 n, const double* points, double* values, i64& err, i64* hints);

}  // namespace vn
