// Branches of the interpolation scheme: set-up with their ROVA-3
// equilibrium and phase statuses, the statuses of their composition sets,
// data slots, reference states, phase additions and removal.
#include <algorithm>
#include <string>
#include <string_view>

#include "ips/grid_hash.hpp"
#include "ips/ips.hpp"
#include "ips/scheme_branches.hpp"
#include "ips/scheme_records.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/console/phase_status_lines.hpp"
#include "zuvo/equilibrium/condition_by_name.hpp"

namespace vn {

using ips::Branch;
using ips::DataSlot;
using ips::IpsRoot;
using ips::ipsroot;
using ips::ips_message;

namespace {

// Slots made at a time when no fixed count is set.
constexpr i64 kSlotBatch = 1000;
// The slot allocation stops when free memory falls to this many megabytes.
constexpr i64 kReservedMegabytes = 128;
// Hash tables have at least this many buckets.
constexpr i64 kSmallestHash = 13;

// Reports a pending ROVA-3 error and clears it; true when there was one.
bool report_and_clear() {
  i64 code = 0;
  if (!sg1err(code)) return false;
  reserr();
  return true;
}

// Always returns false, so a bool function can end with "return fail(...)". It only writes and
// sets err; a pending ROVA-3 error has to be cleared separately.
bool fail(std::string_view message, i64& err) {
  ips_message(message);
  err = 1;
  return false;
}

// The dsphst code of a branch's phase status, 0 for an unknown status.
i64 rova3_status_code(i64 branch_code) {
  // The two numberings differ: the branch counts entered 1, suspended 2, dormant 3, fixed 4, while
  // dsphst takes 3, 4, 2 and 1 for the same states.
  switch (branch_code) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 2;
    case 4: return 1;
    default: return 0;
  }
}

// Sets every phase entry's status in the current equilibrium.
bool set_phase_statuses(const Branch& b, Ws rez, Ws rova3, Ws work, i64& err) {
  const IpsRoot& root = ipsroot();
  for (std::size_t j = 0; j < static_cast<std::size_t>(root.nr_of_phases); ++j) {
    const i64 code = rova3_status_code(b.phase_status[j]);
    // The entries before the unknown one have already been set in the equilibrium by now.
    if (code == 0) return fail("ERROR SETTING STATE OF PHASES", err);
    dsphst(root.phase_indices[j], root.composition_sets[j], code, b.phase_amount[j], rova3, work,
           rez);
    if (report_and_clear()) return fail("ERROR SETTING PHASE STATUS", err);
  }
  return true;
}

// Position (1-based) of a REZ phase among the root's phases; 0 when absent.
bool is_root_phase(i64 phase) {
  const auto& list = ipsroot().phase_indices;
  return std::find(list.begin(), list.end(), phase) != list.end();
}

// Position (1-based) of a REZ phase in the branch's distinct phases.
i64 branch_phase_position(const Branch& b, i64 phase) {
  // The result is 1-based because initial_status, status and amount take such a position, and 0 is
  // then free to mean "not found".
  for (std::size_t i = 0; i < b.branch_phases.size(); ++i) {
    if (b.branch_phases[i] == phase) return static_cast<i64>(i) + 1;
  }
  return 0;
}

// First phase record of the current equilibrium (0 when none).
i64 first_phase_record(Ws rova3) {
  const i64 eq = iqpreq(rova3);
  return eq > 0 ? rova3[eq + eqw::kPhases] : 0;
}

// Per-slot memory estimate in bytes.
double slot_bytes(const Branch& b) {
  const double axes = static_cast<double>(b.nr_of_axes);
  // The 24 bytes per axis are the centre, half width and grid index of make_slot_page; the 16 per
  // axis and value are its two derivative entries. With 2 axes and one function of 1 value: 344 +
  // 48 + 208 + 8 + 32 = 640 bytes.
  double bytes = 344.0 + 24.0 * axes;
  for (const ips::FunctionDescription& f : b.functions) {
    const double n = static_cast<double>(f.n_values);
    bytes += 208.0 + 8.0 * n + 16.0 * axes * n;
  }
  return bytes;
}

}  // namespace

// The slots of a page, each with the value buffers of the branch's
// functions and the links of a fresh branch's free list: allocation and
// recency order by number, the last slot ending both.
void Branch::make_slot_page(std::size_t page) {
  const auto axes = static_cast<std::size_t>(nr_of_axes);
  // Slot numbers start at 1 and pages at 0, so page 0 begins with slot 1. The last page is cut off
  // at nr_of_slots and may be shorter than the others.
  const i64 first = static_cast<i64>(page) * kSlotsPerPage + 1;
  const i64 last = std::min(nr_of_slots, first + kSlotsPerPage - 1);
  auto made = std::make_unique<std::vector<DataSlot>>(static_cast<std::size_t>(last - first + 1));
  for (i64 k = first; k <= last; ++k) {
    DataSlot& s = (*made)[static_cast<std::size_t>(k - first)];
    s.number = k;
    // Links are slot numbers, not pointers, so they can name slots on pages that do not exist yet.
    // They follow from the number alone, which lets a page made late still fit the lists.
    s.older = k - 1;
    s.next = k < nr_of_slots ? k + 1 : 0;
    s.newer = s.next;
    s.centre.assign(axes, 0.0);
    s.half_width.assign(axes, 0.0);
    s.grid_index.assign(axes, 0);
    for (const ips::FunctionDescription& f : functions) {
      ips::ValueBuffer v;
      v.values.assign(static_cast<std::size_t>(f.n_values), 0.0);
      v.derivatives.assign(static_cast<std::size_t>(f.n_values) * 2 * axes, 0.0);
      s.values.push_back(std::move(v));
    }
  }
  slot_pages[page] = std::move(made);
}

void Branch::reset_slots() {
  slot_pages.clear();
  // Rounds up, so a partly filled last page gets an entry, and 0 slots give 0 pages. The entries
  // stay null until make_slot_page fills them; whatever the old pages stored is gone.
  slot_pages.resize(static_cast<std::size_t>((nr_of_slots + kSlotsPerPage - 1) / kSlotsPerPage));
}

namespace {

// Megabytes that the branches have been given for slots not yet made:
// free memory that the system still reports free but that is spoken for.
double untouched_reservations() {
  double megabytes = 0.0;
  for (const auto& b : ipsroot().branches) {
    if (b->slots_pending) continue;
    // Slots already made have taken their memory and no longer show up as free, so only the
    // difference still has to be subtracted.
    const double unmade = static_cast<double>(b->nr_of_slots - b->made_slot_count());
    if (unmade > 0.0) megabytes += unmade * slot_bytes(*b) / 1.0e6;
  }
  return megabytes;
}

// Free memory in megabytes less what other branches' slots not yet made
// will take.
double unreserved_free_memory() {
  i64 free = 0;
  kzgfmm(free);
  return std::max(0.0, static_cast<double>(free) - untouched_reservations());
}

}  // namespace

double slot_memory_allowance(double memory_allowance) {
  // A value above 1 is megabytes; 1 or less is a fraction of the unreserved free memory. With 4000
  // MB free and 1000 MB spoken for, 0.25 gives 750 MB.
  if (memory_allowance > 1.0) return memory_allowance;
  return memory_allowance * unreserved_free_memory();
}

void init_branch(Ws rez, Ws rova3, i64 t_condition, i64 t_constant, i64 p_condition,
                 i64 p_constant, const i64* element_is_axis, i64 discretization, i64 resolution,
                 const i64* phase_status, double t_value, double t_min, double t_max,
                 double p_value, double p_min, double p_max, double memory_allowance,
                 const double* phase_amount, const double* x_min, const double* x_max,
                 i64& number, i64& err) {
  IpsRoot& root = ipsroot();
  // The per-element and per-phase arrays below are sized from the root, so init_top must have run
  // first.
  if (root.nr_of_elements == 0) {
    fail("ERROR. NOT INITIALIZED", err);
    return;
  }
  err = 0;
  // This switches the whole scheme, not only the new branch; the loop below then refuses if an
  // existing branch uses another discretisation.
  if (discretization == 3) root.start_value_scheme = true;

  i64 new_number = 1;
  for (const auto& b : root.branches) {
    new_number = std::max(new_number, b->number + 1);
    if (root.start_value_scheme && b->discretization != 3) {
      fail("ERROR: If starting values are used, they must be used for all branches", err);
      return;
    }
  }
  bool reused = false;
  // A freed number takes precedence over the next higher one, the last freed first. With branches
  // 1 and 3 left and 2 freed, the loop arrives at 4 but the new branch becomes 2.
  if (!root.free_numbers.empty()) {
    new_number = root.free_numbers.back();
    root.free_numbers.pop_back();
    reused = true;
  }
  // The branch has to be in the list before set-up ends, because init_phase_status_data looks it
  // up again by its number.
  root.branches.push_back(std::make_unique<Branch>());
  Branch& b = *root.branches.back();
  b.number = new_number;
  number = new_number;
  b.equilibrium = new_number + root.equilibrium_offset;
  ++root.nr_of_branches;

  const auto ne = static_cast<std::size_t>(root.nr_of_elements);
  const auto np = static_cast<std::size_t>(root.nr_of_phases);
  const auto names = static_cast<std::size_t>(root.nr_of_phase_names);
  b.discretization = discretization;
  b.resolution = resolution;
  // Being above 1, this value reads as megabytes in slot_memory_allowance, not as a fraction of
  // free memory.
  b.memory_allowance = root.start_value_scheme ? 1.1 : memory_allowance;
  b.phase_status.assign(phase_status, phase_status + np);
  b.phase_amount.assign(phase_amount, phase_amount + np);
  // Status 4 is fixed; sc_ce goes through its fixed-amount steps only when this count is above
  // zero.
  b.nr_of_fixed_phases = std::count(b.phase_status.begin(), b.phase_status.end(), 4);
  // These arrays go by distinct phase name, with kMaxSets places for each, whereas phase_status
  // and phase_amount go by phase entry (name and set).
  b.branch_phases.assign(names, 0);
  b.initial_set_status.assign(names * ips::kMaxSets, 0);
  b.set_status.assign(names * ips::kMaxSets, 0);
  b.set_amount.assign(names * ips::kMaxSets, 0.0);

  b.element_is_axis.assign(ne, false);
  for (std::size_t k = 0; k < ne; ++k) b.element_is_axis[k] = is_true(element_is_axis[k]);
  b.nr_of_element_axes = std::count(b.element_is_axis.begin(), b.element_is_axis.end(), true);
  b.t_condition = is_true(t_condition);
  b.t_constant = is_true(t_constant);
  b.p_condition = is_true(p_condition);
  b.p_constant = is_true(p_constant);
  // T and P are axes only when they are conditions that vary. Two element axes, a varying T and a
  // constant P give 3 axes. sc_ce uses the same test to decide whether it takes T and P from the
  // point.
  b.nr_of_axes = b.nr_of_element_axes + ((b.t_condition && !b.t_constant) ? 1 : 0) +
                 ((b.p_condition && !b.p_constant) ? 1 : 0);
  b.t_value = t_value;
  b.t_min = t_min;
  b.t_max = t_max;
  b.p_value = p_value;
  b.p_min = p_min;
  b.p_max = p_max;
  b.x_min.assign(x_min, x_min + ne);
  b.x_max.assign(x_max, x_max + ne);
  const auto axes = static_cast<std::size_t>(b.nr_of_axes);
  b.dy.assign(2 * axes, 0.0);
  b.exponents.assign(2 * axes, 0.0);
  b.cell_centre.assign(axes, 0.0);
  b.cell_index.assign(axes, 0);
  // Laid out as a point is: the fractions of all elements, axis or not, then T and P.
  b.last_point.assign(ne + 2, 0.0);

  if (root.start_value_scheme) {
    if (resolution < 1) {
      fail("number of grid points must be > 0", err);
      return;
    }
    // With start values the resolution is the number of points, one record each; sc_ce accepts
    // hints from 1 to this number.
    b.start_values.assign(static_cast<std::size_t>(resolution), ips::StartValueRecord{});
    b.nr_of_start_values = resolution;
  }

  // clear_branch leaves the equilibrium of a removed branch in place, so a reused number already
  // has one. A failed creation is only reported here; the selection that follows decides whether
  // set-up can go on.
  if (!reused) {
    qneweq(1, b.equilibrium, rova3, rez);
    report_and_clear();
  }
  qseleq(b.equilibrium, rova3);
  if (report_and_clear()) {
    fail("ERROR SELECTING EQUILIBRIUM", err);
    return;
  }
  // A reused equilibrium still carries its former conditions and statuses. Suspending all phases
  // first also keeps those that are not among the root's entries out of the calculation, since
  // set_phase_statuses touches only the root's.
  for (const std::string& line :
       {concat({rova3_command::kSetCondition, " *=NONE,,,,;!"}),
        concat({rova3_command::kChangeStatus, " PHASES *=SUSPENDED,,,,;!"}),
        concat({rova3_command::kChangeStatus, " COMPONENTS *=ENTERED,,,,;!"})}) {
    ips::send_rova3_line(line, rez, rova3);
    if (report_and_clear()) {
      fail("ERROR INITIATING EQUILIBRIUM", err);
      return;
    }
  }
  if (!set_phase_statuses(b, rez, rova3, kz1(), err)) return;
  // Sets the branch's own T even when T is an axis; sc_ce replaces it with the point's value
  // before each calculation.
  if (b.t_condition) dscond("T       ", t_value, rova3, rez);
  // P is skipped after a failed T so that the single check below reports the first error.
  if (!error_pending() && b.p_condition) dscond("P       ", p_value, rova3, rez);
  if (report_and_clear()) {
    fail("ERROR SETTING CONDITION", err);
    return;
  }
  // A start-value branch is addressed by point number, not by grid cell, and needs no step sizes.
  if (!root.start_value_scheme) {
    i64 failed = 0;
    calc_dy_dexpo(b, failed);
    if (failed != 0) {
      fail("ERROR", err);
      return;
    }
  }
  set_all_ref_state(rez, rova3, err);
  // Must come after the statuses are set: it records them as the baseline that
  // check_and_fix_phase_status compares with.
  init_phase_status_data(b.number, rova3, err);
}

void init_phase_status_data(i64 number, Ws rova3, i64& err) {
  Branch* found = ips::find_branch(number);
  if (found == nullptr) {
    fail("ERROR. WRONG BRANCH NUMBER.", err);
    return;
  }
  Branch& b = *found;
  qseleq(b.equilibrium, rova3);
  if (error_pending()) {
    reserr();
    fail("ERROR SELECTING EQUILIBRIUM", err);
    return;
  }
  // Sets without a record in the equilibrium keep this mark, which tells them apart from sets that
  // were there at the start.
  std::fill(b.initial_set_status.begin(), b.initial_set_status.end(), ips::kNoSet);
  const i64 names = ipsroot().nr_of_phase_names;
  i64 known = 0;
  for (const i64 r : chain(rova3, first_phase_record(rova3))) {
    const i64 phase = rova3[r + zpw::kPhase];
    const i64 set = rova3[r + zpw::kSet];
    if (!is_root_phase(phase)) continue;
    i64 position = branch_phase_position(b, phase);
    // Positions are given in the order in which phases first turn up in the chain. Further
    // composition sets of a phase find its position again and share it.
    if (position == 0) {
      if (known >= names) {
        fail("error in init_branch_data", err);
        return;
      }
      b.branch_phases[static_cast<std::size_t>(known)] = phase;
      position = ++known;
    }
    if (set < 1 || set > ips::kMaxSets) {
      fail("error in init_branch_data", err);
      return;
    }
    b.initial_status(set, position) = rova3[r + zpw::kStatus];
  }
}

void check_and_fix_phase_status(i64 number, i64& err, Ws rez, Ws rova3, Ws work) {
  Branch* found = ips::find_branch(number);
  if (found == nullptr) {
    fail("ERROR. WRONG BRANCH NUMBER.", err);
    return;
  }
  Branch& b = *found;
  qseleq(b.equilibrium, rova3);
  if (error_pending()) {
    reserr();
    fail("ERROR SELECTING EQUILIBRIUM", err);
    return;
  }
  // Clears the statuses of the previous check, so that a set whose record has gone does not pass
  // for present.
  std::fill(b.set_status.begin(), b.set_status.end(), ips::kNoSet);
  const i64 eq = iqpreq(rova3);
  if (eq == 0) {
    reserr();
    fail("Error getting phase pointer", err);
    return;
  }
  const i64 first = rova3[eq + eqw::kPhases];
  if (first <= 0) {
    fail("error in check_and_fix_phase_status", err);
    return;
  }
  for (const i64 r : chain(rova3, first)) {
    const i64 phase = rova3[r + zpw::kPhase];
    const i64 set = rova3[r + zpw::kSet];
    if (!is_root_phase(phase)) continue;
    const i64 position = branch_phase_position(b, phase);
    // Position 0 means that init_phase_status_data never saw this phase, so there is no baseline
    // to compare it with.
    if (set < 1 || set > ips::kMaxSets || position == 0) {
      fail("error in check_and_fix_phase_status", err);
      return;
    }
    b.amount(set, position) = loadr(r + zpw::kAmount, rova3);
    b.status(set, position) = rova3[r + zpw::kStatus];
  }

  bool any_changed = false;
  const IpsRoot& root = ipsroot();
  for (i64 i = 1; i <= root.nr_of_phase_names; ++i) {
    i64 stable = 0;
    i64 existing = 0;
    i64 last_changed = 0;
    // Index 0 is unused, as sets are numbered from 1.
    bool changed[ips::kMaxSets + 1] = {};
    for (i64 s = 1; s <= ips::kMaxSets; ++s) {
      const i64 a = b.initial_status(s, i);
      const i64 c = b.status(s, i);
      const double m = b.amount(s, i);
      if (c > 0 && m > 0.0) ++stable;
      if (a >= 0) ++existing;
      // Only a change of sign counts. A status of 0 on either side is no change, and neither is a
      // move between two positive codes.
      if ((a < 0 && c > 0) || (a > 0 && c < 0)) {
        changed[s] = true;
        last_changed = s;
      }
    }
    // Swapping sets cannot help when more are stable than existed at the start. If only #1 had a
    // non-negative status and now #1 and #2 both hold an amount, existing is 1 and stable 2, and
    // the check ends with err = 1.
    if (existing < stable) {
      err = 1;
      ips_message("An additional composition set has become stable.");
      ips_message("Enter this before starting the simulation.");
      std::string name(ips::kNameWidth, ' ');
      gsphb(name, b.branch_phases[static_cast<std::size_t>(i - 1)], rez);
      ips_message(concat({"phase: ", trim_blanks(name), "#",
                          std::string(1, static_cast<char>('0' + last_changed))}));
      return;
    }
    if (last_changed == 0) continue;
    any_changed = true;
    // status and amount are not read again after switchcs, so without these marks the next changed
    // set would find the same pair and swap it back.
    bool swapped[ips::kMaxSets + 1] = {};
    for (i64 s = 1; s <= ips::kMaxSets; ++s) {
      if (!changed[s]) continue;
      i64 p = 0;
      i64 q = 0;
      for (i64 t = 1; t <= ips::kMaxSets; ++t) {
        const i64 a = b.initial_status(t, i);
        const i64 c = b.status(t, i);
        const double m = b.amount(t, i);
        // p is a set that was there at the start and is now empty, q one that was not and now
        // holds an amount. If #1 began with status 1 and has amount 0, while #2 began negative and
        // now has 0.4, then p = 1 and q = 2, and the exchange puts the phase back under #1. Sets
        // that began with status 2 are never chosen as p.
        if (p == 0 && !swapped[t] && a >= 0 && m == 0.0 && a != 2) p = t;
        if (q == 0 && !swapped[t] && a < 0 && c >= 0 && m > 0.0) q = t;
      }
      if (p != 0 && q != 0) {
        switchcs(b.branch_phases[static_cast<std::size_t>(i - 1)], p, q, rova3, rez);
        swapped[p] = swapped[q] = true;
      }
    }
  }
  // Without a change the statuses in the equilibrium are left as they are.
  if (!any_changed) return;
  // Everything is suspended before the branch's own statuses are set again, so that a set outside
  // the root's entries does not stay active.
  std::string line = concat({rova3_command::kChangeStatus, " PHASES *=SUSPENDED,,,,;!"});
  i64 pos = 0;
  qequic(line, pos, rova3, work, rez, static_cast<i64>(line.size()));
  if (error_pending()) {
    reserr();
    fail("error setting status of phases", err);
    return;
  }
  set_phase_statuses(b, rez, rova3, work, err);
}

void init_data_slot(i64 number, i64& err) {
  Branch* found = ips::find_branch(number);
  if (found == nullptr) {
    fail("ERROR. WRONG BRANCH NUMBER.", err);
    return;
  }
  Branch& b = *found;
  // Slot size and value buffers follow from the functions, so these have to be defined first.
  if (b.functions.empty()) {
    fail("ERROR. NO FUNCTIONS DEFINED", err);
    return;
  }
  const IpsRoot& root = ipsroot();
  // Done before the allowance is worked out, so that this branch's former slots do not count as a
  // reservation against itself.
  b.nr_of_slots = 0;
  b.reset_slots();
  const i64 batch = root.hardwired_slots > 0 ? root.hardwired_slots : kSlotBatch;
  const double allowance = slot_memory_allowance(b.memory_allowance);
  b.slots_pending = false;
  const double per_slot = slot_bytes(b) / 1.0e6;

  // The slots are counted here and made as the scheme reaches them
  // (Branch::slot): the allowance bounds their number, the memory they
  // would take is not touched now.
  b.first_slot = 1;
  b.oldest_slot = 1;
  b.nr_of_slots = 1;
  double total = per_slot;
  const double free = unreserved_free_memory();
  // The first batch is added in any case, and the last may pass the allowance by up to one batch.
  // With 640 bytes a slot, batches of 1000, 2 MB allowed and ample free memory, the total runs
  // 0.64, 1.28, 1.92, 2.56 and the loop ends with 4001 slots. A hardwired count stops it after one
  // pass.
  while (true) {
    total += static_cast<double>(batch) * per_slot;
    b.nr_of_slots += batch;
    if (!(allowance > total && free - total > kReservedMegabytes && root.hardwired_slots == 0))
      break;
  }
  b.newest_slot = b.nr_of_slots;
  // The earlier reset was for 0 slots; this one sizes the page table for the final number.
  b.reset_slots();

  if (b.hash_length == 0) {
    i64 length = 0;
    // A prime no larger than the slot count: 1001 slots give 997 buckets. Fewer than 13 slots
    // cannot satisfy the lower bound and end in the error below.
    prim(b.nr_of_slots, length, kSmallestHash, err);
    if (err != 0) {
      ips_message("ERROR. INCREASE MEMORY ALLOWANCE");
      return;
    }
    b.hash_length = length;
  }
  // The table is renewed even when its length is kept, since old buckets would refer to slots that
  // have just been discarded.
  b.hash_table = ips::HashTable(static_cast<std::size_t>(b.hash_length));
}

void prep_data_slot(Branch& b, i64& slot_number) {
  // Takes the least recently used slot, whether it is fresh or holds an old cell; slot_number 0
  // tells the caller that the recency list is empty. The slot leaves in neither the recency list
  // nor a bucket, and linking it in again is up to the caller.
  const i64 taken = b.oldest_slot;
  if (taken == 0) {
    slot_number = 0;
    return;
  }
  DataSlot& s = b.slot(taken);
  b.oldest_slot = s.newer;
  // This may make a further page. The reference s stays valid, because each page is allocated on
  // its own and the page table is not resized.
  if (s.newer != 0) b.slot(s.newer).older = 0;
  if (b.newest_slot == taken) b.newest_slot = 0;
  s.newer = 0;
  s.older = 0;
  s.in_use = true;
  s.complete = false;
  s.owner = 0;
  // hash_key is the 1-based bucket, 0 when the slot is in none. The old cell must be unlinked
  // before reuse, or its bucket's chain would run through a slot holding another cell. Taking 4
  // out of 7, 4, 9 leaves the head at 7 and joins 7 and 9 both ways; taking 7 moves the head to 4.
  if (s.hash_key != 0) {
    i64& head = b.hash_table[static_cast<std::size_t>(s.hash_key - 1)];
    if (head == taken) head = s.hash_next;
    if (s.hash_prev != 0) b.slot(s.hash_prev).hash_next = s.hash_next;
    if (s.hash_next != 0) b.slot(s.hash_next).hash_prev = s.hash_prev;
    s.hash_key = 0;
    s.hash_next = 0;
    s.hash_prev = 0;
  }
  slot_number = s.number;
}

void set_ref_state(std::string_view element, std::string_view phase, double t, double p, Ws rez,
                   Ws rova3, i64& err) {
  auto refuse = [&](std::string_view message) {
    unit_write_line(kStdoutUnit, concat({" ", message}));
    reserr();
    err = 1;
  };
  // An error left over from before would otherwise be blamed on gsela.
  if (error_pending()) {
    refuse("error on arrival");
    return;
  }
  const std::string_view name = ips::stripped(element);
  i64 element_index = 0;
  // At most the first two characters of the element name are passed on.
  gsela(name.substr(0, 2), element_index, rez);
  if (error_pending()) {
    refuse("error calling gsela");
    return;
  }
  i64 phase_index = 0;
  gspha(ips::stripped(phase), phase_index, rez);
  if (error_pending()) {
    refuse("error calling gspha");
    return;
  }
  qsetre(element_index, phase_index, t, p, rova3, rez);
  if (error_pending()) {
    refuse("error calling QSETRE");
    return;
  }
  IpsRoot& root = ipsroot();
  // Kept only once qsetre has accepted it, so that set_all_ref_state can repeat it for every
  // branch made later.
  root.ref_states.push_back({element_index, phase_index, t, p});
  ++root.nr_of_ref_states;
}

void set_all_ref_state(Ws rez, Ws rova3, i64& err) {
  // Repeated in the order in which they were set, stopping at the first failure.
  for (const ips::RefStateRecord& r : ipsroot().ref_states) {
    qsetre(r.element, r.phase, r.t, r.p, rova3, rez);
    if (error_pending()) {
      unit_write_line(kStdoutUnit, " error setting reference state");
      reserr();
      err = 1;
      return;
    }
  }
}

void phase_addition(Ws rez, Ws rova3, i64 number, i64 phase, i64 set, double addition, i64& err) {
  Branch* b = ips::find_branch(number);
  if (b == nullptr) {
    fail("ERROR. WRONG BRANCH NUMBER.", err);
    return;
  }
  qseleq(b->equilibrium, rova3);
  if (error_pending()) {
    reserr();
    fail("ERROR SELECTING EQUILIBRIUM", err);
    return;
  }
  std::string name(ips::kNameWidth, ' ');
  gsphb(name, phase, rez);
  const std::string value = fmt_g(addition, 24, 15);
  const std::string line =
      concat({"ADVANCED_OPTIONS PHASE_ADDITION ", trim_blanks(name), "#",
              ips::stripped(fmt_i(set, 2)), " ", ips::stripped(value), ",,,;"});
  if (!ips::send_rova3_line(line, rez, rova3)) {
    reserr();
    fail("ERROR SETTING PHASE ADDITION", err);
  }
}

void clear_branch(Ws rez, Ws rova3, i64 number, i64& err) {
  IpsRoot& root = ipsroot();
  auto at = std::find_if(root.branches.begin(), root.branches.end(),
                         [&](const auto& b) { return number >= 1 && b->number == number; });
  if (at == root.branches.end()) {
    fail("ERROR. WRONG BRANCH NUMBER.", err);
    return;
  }
  // Ownership moves out of the list, so the functions can still be read below after the entry is
  // erased. The branch is destroyed on return, and pointers to it are then invalid.
  std::unique_ptr<Branch> b = std::move(*at);
  root.branches.erase(at);
  --root.nr_of_branches;
  // init_branch takes numbers from here and relies on the equilibrium of that number still
  // existing.
  root.free_numbers.push_back(number);
  for (const ips::FunctionDescription& f : b->functions) {
    if (f.first_symbol <= 0) continue;
    // Each value of a function has its own numbered symbol: first_symbol 12 with 3 values means
    // HL12, HL13 and HL14.
    for (i64 s = f.first_symbol; s < f.first_symbol + f.n_values; ++s) {
      // The number left-adjusted in eight characters.
      const std::string digits = fixed_width(ips::stripped(fmt_i(s, 8)), 8);
      ips::send_rova3_line(concat({"DELETE_SYMBOL HL", digits, ",;!"}), rez, rova3);
      // The first failure ends the removal of symbols; the branch itself is already out of the
      // list.
      if (error_pending()) {
        reserr();
        fail("ERROR REMOVING BRANCH", err);
        return;
      }
    }
  }
}

}  // namespace vn
