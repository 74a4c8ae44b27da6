// The versioned feature block of a phase record (its word 13): word 0 the
// block size (3), word 1 feature 1, the location of the suspended-
// constituent record, word 2 feature 2, the phase bits (bit 1: the phase
// needs a charge-balance constraint). The suspended-constituent record:
// word 0 its size, word 1 the number of suspended constituents, from word 2
// a bit set over constituents 1..ndim (set: entered).
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

namespace extended_phase_data {
inline constexpr i64 kBlockSize = 3;
i64 extended_phase_data_root_offset();
i64 extended_phase_data_size_offset();
i64 extended_phase_data_root_loc(i64 loc);
i64 get_extended_data_loc(i64 loc, Ws w);
void allocate_extended_phase_data(i64 loc, Ws w);
void deallocate_extended_phase_data(i64 loc, Ws w);
bool is_extended_data_feature_available(i64 feature, i64 loc, Ws w);
void upgrade_extended_phase_data(i64 loc, Ws w);
// Array word of the feature, 0 when the block or the feature is missing.
i64 get_extended_data_feature_root_loc(i64 feature, i64 loc, Ws w);
// The same, creating or upgrading the block first (0 when it cannot be
// taken).
i64 getcreate_extended_data_feature_root_loc(i64 feature, i64 loc, Ws w);
// Gives the target a new zeroed block of the source block's size, or clears
// the target's word 13 when the source has none.
void copy_extended_phase_data(i64 source, i64 target, Ws w);
}  // namespace extended_phase_data

namespace zuvo_phase_bits {
i64 get_zuvo_phase_bits_feature();
i64 get_zuvo_phase_bits_data_loc(i64 loc, Ws w);
i64 getcreate_zuvo_phase_bits_data_loc(i64 loc, Ws w);
bool has_charge_constraint(i64 loc, Ws w);
// Sets or clears the bit; nothing when it already has that value.
void set_have_charge_constraint(bool flag, i64 loc, Ws w);
}  // namespace zuvo_phase_bits

namespace suspend_constituents {
i64 get_suspend_constituents_feature();
i64 get_suspend_constituents_count_offset();
i64 get_suspend_constituents_bitfield_offset();
// Array word of feature 1 (0 when missing), and with creation.
i64 get_suspend_constituents_data_root_loc(i64 loc, Ws w);
i64 getcreate_suspend_constituents_data_root_loc(i64 loc, Ws w);
// The record (0 when none), and with creation (all bits set, count 0).
i64 get_suspend_constituents_status_loc(i64 loc, Ws w);
i64 getcreate_suspend_constituents_data_loc(i64 loc, Ws w);
void allocate_suspend_constituents_data(i64 loc, Ws w);
void deallocate_suspend_constituents_data(i64 loc, Ws w);
bool is_constituent_entered(i64 loc, i64 constituent, Ws w);
i64 get_nosuspended_constituents(i64 loc, Ws w);
// Suspends the constituent of the species in the sublattice.
void zuvo_suspend_constituent(i64 species, i64 sublattice, i64 loc, Ws w, Ws g);
void zuvo_enter_constituent(i64 loc, i64 constituent, Ws w);
void zuvo_enter_all_constituents(i64 loc, Ws w);
void copy_suspended_constituent_data(i64 source, i64 target, Ws w);
// Both copies when the records belong to the same phase; otherwise error
// 2020 " Internal error, no phase data to copy" (routine "ccd").
void conditionally_copy_data(i64 source, i64 target, Ws w);
// Constituent number of a species in a sublattice of the phase's first
// composition set (0 when absent).
i64 get_constituent_index(i64 species, i64 sublattice, i64 phase, Ws g);
}  // namespace suspend_constituents

}  // namespace vn
