/*
 * Feature data of a phase is reached through a chain of word locations in the workspace array:
 * phase record, feature block, then the word of one feature. Feature 1's word leads on to a
 * separate record of suspended constituents, while feature 2's word holds its bits itself. A 0 at
 * any link means that nothing is stored, and readers then answer with a default: no charge
 * constraint, every constituent entered. Writers build the missing links through the getcreate
 * functions, which give 0 when a link cannot be made. Creating or upgrading can move a block, so a
 * feature's location is to be fetched again afterwards.
 */
#include "zuvo/equilibrium/phase_features.hpp"

#include <string>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

namespace {

// The phase record's word that holds its block, and the block's word that
// holds its size.
constexpr i64 kRootOffset = zpw::kFeatures;
constexpr i64 kSizeOffset = 0;

// The root word of a feature in the record's block, 0 when the record has
// no block or its block has no place for the feature. Asked for at every
// load of a phase in the iteration, so it is read here in one step rather
// than through the exported accessors below.
i64 feature_root(i64 feature, i64 loc, Ws w) {
  const i64 block = w[loc + kRootOffset];
  // The size counts word 0 too, so a block of size 2 has a place for feature 1 only, and feature 2
  // gives 0 there until the block is upgraded.
  return block != 0 && feature > 0 && feature < w[block + kSizeOffset] ? block + feature : 0;
}

}  // namespace

namespace extended_phase_data {

namespace {
// Locations at or below this word belong to the header region and are
// never released or upgraded.
constexpr i64 kLowestBlock = 20;

bool releasable(i64 block, Ws w) { return block > kLowestBlock && block < w[2]; }
}  // namespace

i64 extended_phase_data_root_offset() { return kRootOffset; }
i64 extended_phase_data_size_offset() { return kSizeOffset; }
i64 extended_phase_data_root_loc(i64 loc) { return loc + kRootOffset; }
i64 get_extended_data_loc(i64 loc, Ws w) { return w[loc + kRootOffset]; }

// Any block already there is dropped first, along with its suspended-constituent record. When no
// space can be taken the phase record is left with 0, which callers test for.
void allocate_extended_phase_data(i64 loc, Ws w) {
  if (get_extended_data_loc(loc, w) != 0) deallocate_extended_phase_data(loc, w);
  i64 block = 0;
  wtake(block, kBlockSize, w);
  if (error_pending()) return;
  w[block + extended_phase_data_size_offset()] = kBlockSize;
  w[extended_phase_data_root_loc(loc)] = block;
}

void deallocate_extended_phase_data(i64 loc, Ws w) {
  const i64 block = get_extended_data_loc(loc, w);
  if (block == 0) return;
  if (releasable(block, w)) {
    // The suspended-constituent record goes with its block.
    suspend_constituents::deallocate_suspend_constituents_data(loc, w);
    wrels(block, w[block + extended_phase_data_size_offset()], w);
  }
  // A block outside the releasable range is only unlinked; its words stay as they are.
  w[extended_phase_data_root_loc(loc)] = 0;
}

bool is_extended_data_feature_available(i64 feature, i64 loc, Ws w) {
  return feature_root(feature, loc, w) != 0;
}

// Moves the features of a shorter block into one of the current size. It returns silently when it
// can do nothing, so callers have to check again whether the feature is there.
void upgrade_extended_phase_data(i64 loc, Ws w) {
  const i64 old = get_extended_data_loc(loc, w);
  if (old == 0 || !releasable(old, w)) return;
  const i64 size = w[old + extended_phase_data_size_offset()];
  if (size >= kBlockSize) return;
  i64 block = 0;
  wtake(block, kBlockSize, w);
  if (error_pending()) return;
  w[block + extended_phase_data_size_offset()] = kBlockSize;
  // Feature words are carried over as they stand, so the suspended-constituent record now belongs
  // to the new block and must not be released with the old one.
  for (i64 k = 1; k < size; ++k) w[block + k] = w[old + k];
  if (size > 1) wrels(old, size, w);
  w[extended_phase_data_root_loc(loc)] = block;
}

i64 get_extended_data_feature_root_loc(i64 feature, i64 loc, Ws w) {
  return feature_root(feature, loc, w);
}

i64 getcreate_extended_data_feature_root_loc(i64 feature, i64 loc, Ws w) {
  if (feature < 1 || feature >= kBlockSize) return 0;
  if (get_extended_data_loc(loc, w) == 0) {
    allocate_extended_phase_data(loc, w);
    if (get_extended_data_loc(loc, w) == 0) return 0;
  }
  if (!is_extended_data_feature_available(feature, loc, w)) {
    upgrade_extended_phase_data(loc, w);
    if (!is_extended_data_feature_available(feature, loc, w)) return 0;
  }
  // The block location is read again here because the upgrade may have replaced the block.
  return get_extended_data_loc(loc, w) + feature;
}

void copy_extended_phase_data(i64 source, i64 target, Ws w) {
  const i64 from = get_extended_data_loc(source, w);
  if (from == 0) {
    w[extended_phase_data_root_loc(target)] = 0;
    return;
  }
  const i64 size = w[from + extended_phase_data_size_offset()];
  i64 block = 0;
  wtake(block, size, w);
  if (error_pending()) return;
  // Only the size is taken over. Copying the word of feature 1 would make two phase records own
  // one suspended-constituent record, and releasing both would release it twice;
  // copy_suspended_constituent_data gives the target its own.
  w[block + extended_phase_data_size_offset()] = size;
  w[extended_phase_data_root_loc(target)] = block;
}

}  // namespace extended_phase_data

namespace zuvo_phase_bits {

namespace {
constexpr i64 kChargeConstraintBit = 1;
}

i64 get_zuvo_phase_bits_feature() { return 2; }

i64 get_zuvo_phase_bits_data_loc(i64 loc, Ws w) {
  return extended_phase_data::get_extended_data_feature_root_loc(get_zuvo_phase_bits_feature(),
                                                                 loc, w);
}

i64 getcreate_zuvo_phase_bits_data_loc(i64 loc, Ws w) {
  return extended_phase_data::getcreate_extended_data_feature_root_loc(
      get_zuvo_phase_bits_feature(), loc, w);
}

bool has_charge_constraint(i64 loc, Ws w) {
  const i64 word = get_zuvo_phase_bits_data_loc(loc, w);
  return word != 0 && testb(kChargeConstraintBit, w.at(word));
}

void set_have_charge_constraint(bool flag, i64 loc, Ws w) {
  // A phase without a block reads as false, so clearing the bit there ends here and creates no
  // block.
  if (has_charge_constraint(loc, w) == flag) return;
  const i64 word = getcreate_zuvo_phase_bits_data_loc(loc, w);
  if (word == 0) return;
  if (flag) {
    setb(kChargeConstraintBit, w.at(word));
  } else {
    clrb(kChargeConstraintBit, w.at(word));
  }
}

}  // namespace zuvo_phase_bits

namespace suspend_constituents {

namespace {
constexpr i64 kBitsPerWord = 64;
// The feature's place in the block, and the words of its record: the
// number of suspended constituents and the first word of the bit set.
constexpr i64 kFeature = 1;
constexpr i64 kCountOffset = 1;
constexpr i64 kBitfieldOffset = 2;

// Rounds up to whole words and adds the two leading ones: 64 constituents need 1 + 2 = 3 words, 65
// need 2 + 2 = 4.
i64 record_size(i64 ndim) { return (ndim + kBitsPerWord - 1) / kBitsPerWord + 2; }
// The record of the suspended constituents, 0 when the phase record has none.
i64 status_record(i64 loc, Ws w) {
  const i64 root = feature_root(kFeature, loc, w);
  return root == 0 ? 0 : w[root];
}
// Bit k of the record is within its bit set.
bool in_record(i64 rec, i64 k, Ws w) {
  // The limit follows from the record's size, not from the number of constituents: a record of 3
  // words admits k up to 64 even for a phase with 10.
  return k >= 1 && k <= (w[rec] - kBitfieldOffset) * kBitsPerWord;
}
}  // namespace

i64 get_suspend_constituents_feature() { return kFeature; }
i64 get_suspend_constituents_count_offset() { return kCountOffset; }
i64 get_suspend_constituents_bitfield_offset() { return kBitfieldOffset; }

i64 get_suspend_constituents_data_root_loc(i64 loc, Ws w) {
  return extended_phase_data::get_extended_data_feature_root_loc(
      get_suspend_constituents_feature(), loc, w);
}

i64 getcreate_suspend_constituents_data_root_loc(i64 loc, Ws w) {
  return extended_phase_data::getcreate_extended_data_feature_root_loc(
      get_suspend_constituents_feature(), loc, w);
}

i64 get_suspend_constituents_status_loc(i64 loc, Ws w) { return status_record(loc, w); }

void allocate_suspend_constituents_data(i64 loc, Ws w) {
  const i64 root = getcreate_suspend_constituents_data_root_loc(loc, w);
  if (root == 0) return;
  if (w[root] != 0) deallocate_suspend_constituents_data(loc, w);
  const i64 ndim = w[loc + zpw::kFractions];
  const i64 size = record_size(ndim);
  i64 rec = 0;
  wtake(rec, size, w);
  if (error_pending()) return;
  w[rec] = size;
  w[rec + get_suspend_constituents_count_offset()] = 0;
  for (i64 k = 1; k <= ndim; ++k) setb(k, w.at(rec + get_suspend_constituents_bitfield_offset()));
  // Linked last, so that a failed allocation leaves the root at 0 and not at a half-filled record.
  w[root] = rec;
}

i64 getcreate_suspend_constituents_data_loc(i64 loc, Ws w) {
  const i64 rec = get_suspend_constituents_status_loc(loc, w);
  if (rec != 0) return rec;
  allocate_suspend_constituents_data(loc, w);
  return get_suspend_constituents_status_loc(loc, w);
}

void deallocate_suspend_constituents_data(i64 loc, Ws w) {
  const i64 root = get_suspend_constituents_data_root_loc(loc, w);
  if (root == 0 || w[root] == 0) return;
  const i64 rec = w[root];
  w[root] = 0;
  if (rec > 0 && rec < w[2]) wrels(rec, w[rec], w);
}

bool is_constituent_entered(i64 loc, i64 constituent, Ws w) {
  const i64 rec = status_record(loc, w);
  // Suspension is the exception that has to be recorded, so without a record, or beyond its bit
  // set, a constituent counts as entered.
  if (rec == 0 || !in_record(rec, constituent, w)) return true;
  return testb(constituent, w.at(rec + kBitfieldOffset));
}

i64 get_nosuspended_constituents(i64 loc, Ws w) {
  const i64 rec = status_record(loc, w);
  return rec == 0 ? 0 : w[rec + kCountOffset];
}

i64 get_constituent_index(i64 species, i64 sublattice, i64 phase, Ws g) {
  PhaseStructure s;
  if (!load_phase_structure(phase, 1, false, s, g)) return 0;
  if (sublattice < 1 || sublattice > s.nsub) return 0;
  i64 first = 0;
  // Constituents are numbered through all sublattices in turn: with counts 2 and 3, the second
  // species of sublattice 2 has first = 2 and k = 1, which gives number 4.
  for (i64 l = 1; l < sublattice; ++l) first += s.counts[static_cast<std::size_t>(l - 1)];
  for (i64 k = 0; k < s.counts[static_cast<std::size_t>(sublattice - 1)]; ++k) {
    if (s.species[static_cast<std::size_t>(first + k)] == species) return first + k + 1;
  }
  return 0;
}

void zuvo_suspend_constituent(i64 species, i64 sublattice, i64 loc, Ws w, Ws g) {
  const i64 k = get_constituent_index(species, sublattice, w[loc + zpw::kPhase], g);
  if (k == 0) {
    // The constituent is not in the phase: abandon with an error rather than
    // end the caller's process.
    std::string line = " internal error in: zuvo_suspend_constituent ";
    logtofileandfirelogevent(output_unit(), line);
    // An error already pending is kept, as it is the earlier cause.
    if (!error_pending()) {
      st2err(2020, "zscons", "internal error in: zuvo_suspend_constituent");
    }
    return;
  }
  const i64 rec = getcreate_suspend_constituents_data_loc(loc, w);
  if (rec == 0 || !in_record(rec, k, w)) return;
  i64* bits = w.at(rec + get_suspend_constituents_bitfield_offset());
  // The count changes only together with the bit, so suspending a constituent twice counts it
  // once.
  if (testb(k, bits)) {
    clrb(k, bits);
    ++w[rec + get_suspend_constituents_count_offset()];
  }
}

// Takes the constituent number, not species and sublattice. Without a record the constituent is
// entered already, so none is created.
void zuvo_enter_constituent(i64 loc, i64 constituent, Ws w) {
  const i64 rec = get_suspend_constituents_status_loc(loc, w);
  if (rec == 0 || !in_record(rec, constituent, w)) return;
  i64* bits = w.at(rec + get_suspend_constituents_bitfield_offset());
  if (!testb(constituent, bits)) {
    setb(constituent, bits);
    --w[rec + get_suspend_constituents_count_offset()];
  }
}

// Dropping the record is enough, since a missing record means that all are entered.
void zuvo_enter_all_constituents(i64 loc, Ws w) { deallocate_suspend_constituents_data(loc, w); }

void copy_suspended_constituent_data(i64 source, i64 target, Ws w) {
  const i64 from = get_suspend_constituents_status_loc(source, w);
  // A source without a record leaves the target's suspensions untouched.
  if (from == 0) return;
  const i64 to = getcreate_suspend_constituents_data_loc(target, w);
  if (to == 0) return;
  const i64 ndim = w[target + zpw::kFractions];
  i64 cleared = 0;
  for (i64 k = 1; k <= ndim && in_record(to, k, w); ++k) {
    // Past the end of a shorter source record this gives true, so the remaining constituents of
    // the target become entered.
    const bool entered = is_constituent_entered(source, k, w);
    i64* bits = w.at(to + get_suspend_constituents_bitfield_offset());
    // Both cases write the bit, because the target may have had a record with other suspensions.
    if (entered) {
      setb(k, bits);
    } else {
      clrb(k, bits);
      ++cleared;
    }
  }
  // Counted anew from the bits written, so that count and bit set agree whatever the target held
  // before.
  w[to + get_suspend_constituents_count_offset()] = cleared;
}

void conditionally_copy_data(i64 source, i64 target, Ws w) {
  // Constituent numbers carry over only within one phase, where both records share the same
  // numbering.
  if (w[source + zpw::kPhase] != w[target + zpw::kPhase]) {
    st2err(2020, "ccd", " Internal error, no phase data to copy");
    return;
  }
  // The block has to come first: it replaces the target's link, and a suspended-constituent record
  // copied earlier would be lost with the old block.
  extended_phase_data::copy_extended_phase_data(source, target, w);
  if (error_pending()) return;
  copy_suspended_constituent_data(source, target, w);
}

}  // namespace suspend_constituents

}  // namespace vn
