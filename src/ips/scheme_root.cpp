// The interpolation scheme's root: set-up for the current system, the
// global settings, the queries and the release of the whole scheme.
#include <algorithm>
#include <string>
#include <string_view>

#include "ips/ips.hpp"
#include "ips/scheme_records.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/console/console.hpp"

namespace vn {

namespace ips {

// The root is built on the first call and the same object comes back on each later one, so
// settings and branches persist between calls until an entry changes them.
IpsRoot& ipsroot() {
  static IpsRoot root;
  return root;
}

Branch* find_branch(i64 number) {
  // Branch numbers start at 1, so zero and negative numbers give null without a search. The root's
  // list owns the record; the pointer is good only while that branch stays in the list.
  if (number < 1) return nullptr;
  for (const auto& b : ipsroot().branches) {
    if (b->number == number) return b.get();
  }
  return nullptr;
}

std::string_view stripped(std::string_view text) {
  // The result is a view into the caller's text and must not outlive it. Text made only of blanks
  // gives an empty view.
  text = trim_blanks(text);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

void ips_message(std::string_view text) { output_line(concat({" ", text})); }

bool send_rova3_line(std::string_view text, Ws rez, Ws rova3) {
  // The command reader gets its own copy of the line and a read position starting at 0. On failure
  // the error is left pending, so the caller has to clear it before the next error test.
  std::string line(text);
  i64 pos = 0;
  qequic(line, pos, rova3, kz1(), rez, static_cast<i64>(line.size()));
  return !error_pending();
}

namespace {

// Option bits of the ROVA-3 workspace that a reinitialisation resets.
constexpr i64 kSavedBits[] = {rova3_option::kPositiveHessian, rova3_option::kStepControl,
                              rova3_option::kGlobalOff, rova3_option::kGlobalOffByUser,
                              rova3_option::kGlobalTestOnly};

// Used slots of a branch: slots are taken in number order until every
// one has been used once.
i64 used_slots(Branch& b) {
  // Branches whose slots are still to be made count as unused.
  if (b.slots_pending || b.nr_of_slots == 0) return 0;
  if (b.slot_made(b.nr_of_slots) && b.slot(b.nr_of_slots).in_use) return b.nr_of_slots;
  // While unused slots remain, the oldest one is the next to be taken: oldest slot 4 means that
  // slots 1 to 3 are in use, which gives 3. Once the last slot has been used, the line above
  // reports the full count instead.
  return b.oldest_slot == 0 ? 0 : b.slot(b.oldest_slot).number - 1;
}

// Lets go of every branch record without ROVA-3 commands: used where the
// ROVA-3 side is about to be reinitialised, which removes the branches'
// equilibria and symbols.
void forget_branches(IpsRoot& root) {
  root.branches.clear();
  root.free_numbers.clear();
  root.nr_of_branches = 0;
}

}  // namespace
}  // namespace ips

using ips::Branch;
using ips::IpsRoot;
using ips::ipsroot;
using ips::ips_message;

void init_top_cache_snl(bool fetch, i64& word_23, double& real_25, double& real_26, i64& word_4,
                        Ws rova3) {
  // init_top calls this twice, with true before the reinitialisation and with false after it,
  // handing the same four variables to both calls. Words 25 and 26 hold reals and therefore go
  // through loadr and storr rather than plain indexing.
  if (fetch) {
    word_23 = rova3[23];
    real_25 = loadr(25, rova3);
    real_26 = loadr(26, rova3);
    word_4 = rova3[4];
  } else {
    rova3[23] = word_23;
    storr(25, rova3, real_25);
    storr(26, rova3, real_26);
    rova3[4] = word_4;
  }
}

void init_top(Ws rez, Ws rova3, i64 nr_of_elements, i64 nr_of_phases, const char* names,
              i64& err, i64 name_width) {
  IpsRoot& root = ipsroot();
  // The reinitialisation below removes the equilibria of live branches, so
  // their records go too; numbers then start again from 1.
  ips::forget_branches(root);
  // err is written only on failure here, so the caller sets it to 0 beforehand. The old branches
  // are already gone when an argument is refused.
  if (nr_of_elements < 1) {
    ips_message("NO ELEMENTS");
    err = 1;
    return;
  }
  if (nr_of_phases < 1 || names == nullptr || name_width < 1) {
    ips_message("NO PHASES");
    err = 1;
    return;
  }
  root.nr_of_elements = nr_of_elements;
  root.nr_of_phases = nr_of_phases;
  root.equilibrium_offset = ips::kEquilibriumOffset;
  const auto ne = static_cast<std::size_t>(nr_of_elements);
  const auto np = static_cast<std::size_t>(nr_of_phases);
  // All phase arrays get one entry per requested phase. The distinct names can be fewer, and
  // nr_of_phase_names tells how many of their entries count.
  root.element_indices.assign(ne, 0);
  root.element_names.assign(ne, std::string());
  root.phase_indices.assign(np, 0);
  root.composition_sets.assign(np, 0);
  root.composition_set_counts.assign(np, 0);
  root.phase_names.assign(np, std::string());
  root.distinct_phase_names.assign(np, std::string());

  // The element look-up counts from 1, the vectors from 0, hence the shift by one.
  for (i64 k = 1; k <= nr_of_elements; ++k) {
    std::string name(ips::kNameWidth, ' ');
    gselb(name, k, rez);
    root.element_names[static_cast<std::size_t>(k - 1)] = std::string(trim_blanks(name));
    root.element_indices[static_cast<std::size_t>(k - 1)] = k;
  }

  for (i64 k = 1; k <= nr_of_phases; ++k) {
    // The names form one block of fixed-width fields without separators: with a width of 24 the
    // third name starts at character 48.
    std::string_view given(names + (k - 1) * name_width, static_cast<std::size_t>(name_width));
    std::string name(ips::stripped(given));
    i64 set = 1;
    const std::size_t hash = name.find('#');
    // A name without a mark means composition set 1. "FCC_A1#2" gives set 2 and leaves "FCC_A1"
    // for the phase look-up. A mark at the end of the name reads as a blank and is refused.
    if (hash != std::string::npos) {
      const char digit = hash + 1 < name.size() ? name[hash + 1] : ' ';
      if (digit < '1' || digit > '9') {
        ips_message("ERROR. COMPOSITION SET SHOULD BE BETWEEN 1 AND 9");
        err = 1;
        return;
      }
      set = digit - '0';
      name.erase(hash);
    }
    i64 phase = 0;
    gspha(name, phase, rez);
    // The recorded name is the one gsphb returns for the index, not the caller's spelling. Without
    // a positive index the name part stays blank.
    std::string full(ips::kNameWidth, ' ');
    if (phase > 0) gsphb(full, phase, rez);
    const auto at = static_cast<std::size_t>(k - 1);
    root.phase_indices[at] = phase;
    root.composition_sets[at] = set;
    root.phase_names[at] =
        concat({trim_blanks(full), "#", std::string(1, static_cast<char>('0' + set))});
  }

  // Distinct names in first-seen order, each with its highest set.
  root.nr_of_phase_names = 0;
  for (std::size_t k = 0; k < np; ++k) {
    const std::string& full = root.phase_names[k];
    const std::string base = full.substr(0, full.find('#'));
    // The search covers only the names recorded so far. When nothing matches, end is the next free
    // entry, which exists because fewer than k + 1 names can have been recorded before this step.
    // Requests FCC#1, FCC#3 and BCC#1 give two names with counts 3 and 1.
    auto end = root.distinct_phase_names.begin() + root.nr_of_phase_names;
    auto found = std::find(root.distinct_phase_names.begin(), end, base);
    if (found == end) {
      *found = base;
      ++root.nr_of_phase_names;
    }
    i64& count = root.composition_set_counts[static_cast<std::size_t>(
        found - root.distinct_phase_names.begin())];
    count = std::max(count, root.composition_sets[k]);
  }

  // Equilibrium 1 has to be current before the amounts are asked for below.
  qseleq(1, rova3);
  if (error_pending()) {
    ips_message("ERROR SELECTING EQUILIBRIUM FROM INIT_TOP");
    err = 1;
    return;
  }

  // Composition sets that ROVA-3 knows beyond the requested ones.
  for (i64 i = 0; i < root.nr_of_phase_names; ++i) {
    i64& count = root.composition_set_counts[static_cast<std::size_t>(i)];
    // Asks for the amount of the next higher set until ROVA-3 reports an error or the maximum is
    // reached. With a count of 1 the first question is for set 2. The error is the expected end of
    // the search and is cleared, since the error tests further down would otherwise take it for
    // their own.
    while (count + 1 <= ips::kMaxSets) {
      double value = 0.0;
      qgval(concat({"NP(", root.distinct_phase_names[static_cast<std::size_t>(i)], "#",
                    std::string(1, static_cast<char>('0' + count + 1)), ")"}),
            value, rova3, rez);
      if (error_pending()) {
        reserr();
        break;
      }
      ++count;
    }
  }

  // The settings a reinitialisation would reset.
  bool bits[std::size(ips::kSavedBits)];
  for (std::size_t b = 0; b < std::size(ips::kSavedBits); ++b) {
    bits[b] = rova3_option_set(rova3, ips::kSavedBits[b]);
  }
  const i64 grid_points = roptim1.grid_points;
  const i64 global_mode = roptim2.mode;
  const i64 global_word2 = roptim2.classic_map_bits;
  i64 word_23 = 0;
  double real_25 = 0.0;
  double real_26 = 0.0;
  i64 word_4 = 0;
  init_top_cache_snl(true, word_23, real_25, real_26, word_4, rova3);

  // Everything to be kept must have been read by now, because the command resets it. The command
  // is sent only if the selection succeeded, and the single test after it catches a failure of
  // either.
  qseleq(1, rova3);
  if (!error_pending()) ips::send_rova3_line("REINITIATE_MODULE,,,,,,,;!", rez, rova3);
  i64 code = 0;
  if (sg1err(code)) {
    reserr();
    ips_message("INITIALIZATION ERROR");
    err = 1;
    return;
  }

  // The values go back in the same index order in which they were read, so both loops have to run
  // over the same table.
  for (std::size_t b = 0; b < std::size(ips::kSavedBits); ++b) {
    set_rova3_option(rova3, ips::kSavedBits[b], bits[b]);
  }
  roptim1.grid_points = grid_points;
  roptim2.mode = global_mode;
  roptim2.classic_map_bits = global_word2;
  init_top_cache_snl(false, word_23, real_25, real_26, word_4, rova3);
}

void set_global(Ws rez, Ws rova3, i64 on, i64& err) {
  const bool wanted = is_true(on);
  ipsroot().global = wanted;
  if (!ips::send_rova3_line(wanted ? "ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,;!"
                                   : "ADVANCED_OPTIONS GLOBAL_MINIMIZATION N,,,,,,,;!",
                            rez, rova3)) {
    // The error is reported through err and cleared in ROVA-3, so that it does not show up in the
    // next call's error test.
    reserr();
    ips_message("ERROR SETTING GLOBAL MINIMIZATION");
    err = 1;
  }
}

void set_force(Ws, Ws, i64 on, i64&) { ipsroot().force = is_true(on); }

void ips_set_optimization(Ws, Ws rova3, i64 level, i64& err) {
  IpsRoot& root = ipsroot();
  // A zero element count marks a root that init_top has not set up, or that clear_top has reset.
  if (root.nr_of_elements == 0) {
    ips_message("ERROR. NOT INITIALIZED");
    err = 1;
    return;
  }
  if (level != 1 && level != 2) {
    ips_message("ERROR. ARGUMENT LEVEL ILLEGAL.");
    err = 1;
    return;
  }
  root.optimization = level;
  // Both levels write the mode and all three bits, each with the opposite setting, so switching
  // between levels leaves nothing behind from the other one. A bit added to one side needs its
  // counterpart on the other.
  if (level == 1) {
    roptim2.mode = 1;
    set_rova3_option(rova3, rova3_option::kGlobalOff, false);
    set_rova3_option(rova3, rova3_option::kGlobalOffByUser, false);
    set_rova3_option(rova3, rova3_option::kGlobalTestOnly, true);
  } else {
    roptim2.mode = -2;
    set_rova3_option(rova3, rova3_option::kGlobalOff, true);
    set_rova3_option(rova3, rova3_option::kGlobalOffByUser, true);
    set_rova3_option(rova3, rova3_option::kGlobalTestOnly, false);
  }
}

// The stored count is one less than the argument: 501 stores 500 and 1 stores 0.
void set_hardwired_nr_of_slots(i64 n) { ipsroot().hardwired_slots = n - 1; }

void check_if_start_value_scheme_is_active(i64& active) {
  active = logical_word(ipsroot().start_value_scheme);
}

void memory_usage(Ws, Ws, i64 branch, double& fill, i64& slots, i64& used, i64& lookups,
                  i64& computations, i64& err) {
  IpsRoot& root = ipsroot();
  // The outputs are zeroed before the branch is looked up, so an unknown branch gives zeros
  // together with err = 1.
  fill = 0.0;
  slots = used = lookups = computations = 0;
  std::vector<Branch*> counted;
  // Branch 0 means the totals over all branches, a negative number the first branch in the list,
  // and a positive number that branch alone.
  if (branch == 0) {
    for (const auto& b : root.branches) counted.push_back(b.get());
  } else if (branch < 0) {
    if (!root.branches.empty()) counted.push_back(root.branches.front().get());
  } else if (Branch* b = ips::find_branch(branch)) {
    counted.push_back(b);
  }
  if (counted.empty()) {
    err = 1;
    return;
  }
  for (Branch* b : counted) {
    slots += b->nr_of_slots;
    used += ips::used_slots(*b);
    lookups += b->nr_of_lookups;
    computations += b->nr_of_computations;
  }
  // The fill is taken from the totals, not averaged over branches: 40 of 100 and 60 of 300 slots
  // give 100 / 400 = 0.25. Without slots it stays 0, which avoids a division by zero.
  if (slots > 0) fill = static_cast<double>(used) / static_cast<double>(slots);
  err = 0;
}

void query_number_of_variables(i64 branch, i64& n, i64& err) {
  // Success leaves err as the caller passed it, here and in the queries that follow, so it has to
  // be 0 on entry for the result to be readable.
  if (Branch* b = ips::find_branch(branch)) {
    n = b->nr_of_axes;
  } else {
    err = 1;
  }
}

void query_number_of_data_slots(i64 branch, i64& n, i64& err) {
  if (Branch* b = ips::find_branch(branch)) {
    n = b->nr_of_slots;
  } else {
    err = 1;
  }
}

void query_length_of_hash(i64 branch, i64& n, i64& err) {
  if (Branch* b = ips::find_branch(branch)) {
    n = b->hash_length;
  } else {
    err = 1;
  }
}

void query_branch_properties(i64 branch, i64& t_condition, i64& t_constant, i64& p_condition,
                             i64& p_constant, i64* element_is_axis, i64& discretization,
                             i64& resolution, i64& nr_of_functions, i64* phase_status,
                             double& t_value, double& t_min, double& t_max, double& p_value,
                             double& p_min, double& p_max, double& memory_allowance,
                             double* phase_amount, double* x_min, double* x_max, i64& err) {
  // The branch is checked before anything is written. The element arrays need room for the root's
  // number of elements, the phase arrays for its number of phases.
  Branch* b = ips::find_branch(branch);
  if (b == nullptr) {
    err = 1;
    return;
  }
  const IpsRoot& root = ipsroot();
  t_condition = logical_word(b->t_condition);
  t_constant = logical_word(b->t_constant);
  p_condition = logical_word(b->p_condition);
  p_constant = logical_word(b->p_constant);
  for (i64 k = 0; k < root.nr_of_elements; ++k) {
    const auto at = static_cast<std::size_t>(k);
    element_is_axis[at] = logical_word(b->element_is_axis[at]);
    x_min[at] = b->x_min[at];
    x_max[at] = b->x_max[at];
  }
  discretization = b->discretization;
  resolution = b->resolution;
  nr_of_functions = b->nr_of_functions;
  for (i64 k = 0; k < root.nr_of_phases; ++k) {
    const auto at = static_cast<std::size_t>(k);
    phase_status[at] = b->phase_status[at];
    phase_amount[at] = b->phase_amount[at];
  }
  t_value = b->t_value;
  t_min = b->t_min;
  t_max = b->t_max;
  p_value = b->p_value;
  p_min = b->p_min;
  p_max = b->p_max;
  memory_allowance = b->memory_allowance;
}

void query_branch_functions(i64 branch, char* texts, i64& err) {
  Branch* b = ips::find_branch(branch);
  if (b == nullptr) {
    err = 1;
    return;
  }
  i64 k = 0;
  // The fields are packed one after another without terminators, so the buffer needs the field
  // width times the number of functions. The third text starts at twice the width.
  for (const ips::FunctionDescription& f : b->functions) {
    const std::string field = fixed_width(f.original_function_string, ips::kFunctionTextWidth);
    std::copy(field.begin(), field.end(), texts + k * ips::kFunctionTextWidth);
    ++k;
  }
}

void query_number_of_branches(i64& n) { n = ipsroot().nr_of_branches; }

void query_branch_numbers(i64* numbers) {
  std::size_t k = 0;
  // Numbers come in list order, and the array must hold as many entries as
  // query_number_of_branches reports.
  for (const auto& b : ipsroot().branches) numbers[k++] = b->number;
}

void query_highest_branch_number(i64& n) {
  // The result is 0 without branches and can exceed their count: branches 1 and 4 give 4.
  n = 0;
  for (const auto& b : ipsroot().branches) n = std::max(n, b->number);
}

void query_nr_of_function_values_per_branch(i64* counts) {
  i64 highest = 0;
  query_highest_branch_number(highest);
  if (highest == 0) return;
  // The array needs room up to the highest branch number, not just for the number of branches.
  // Branches 1 and 3 with 5 and 2 values give 5, 0, 2.
  std::fill(counts, counts + highest, 0);
  for (const auto& b : ipsroot().branches) counts[b->number - 1] = b->nr_of_values;
}

i64 query_expsmall_log() { return ips::kExpSmallLog; }

void clear_top(Ws rez, Ws rova3, i64& err) {
  IpsRoot& root = ipsroot();
  // A root that is not set up has nothing to release, so a second call returns at once with err
  // untouched.
  if (root.nr_of_elements == 0) return;
  // Takes the first branch until the list is empty and relies on clear_branch to remove the branch
  // it releases; without that the loop would not end. The first failure stops the release and
  // leaves the remaining branches and the root's settings in place.
  while (!root.branches.empty()) {
    i64 failed = 0;
    clear_branch(rez, rova3, root.branches.front()->number, failed);
    if (failed != 0) {
      err = 1;
      ips_message("ERROR RELEASING INTERPOLATION SCHEME DATA STRUCTURE");
      return;
    }
  }
  root.nr_of_branches = 0;
  root.free_numbers.clear();
  root.ref_states.clear();
  root.nr_of_ref_states = 0;
  root.global = false;
  root.force = false;
  // From here on the root counts as not set up, and init_top has to run before
  // ips_set_optimization accepts a level again.
  root.nr_of_elements = 0;
  root.nr_of_phases = 0;
  root.nr_of_phase_names = 0;
  root.equilibrium_offset = 0;
  root.element_indices.clear();
  root.element_names.clear();
  root.phase_indices.clear();
  root.composition_sets.clear();
  root.composition_set_counts.clear();
  root.phase_names.clear();
  root.distinct_phase_names.clear();
  root.symbol_counter = 0;
  root.optimization = 1;
}

}  // namespace vn
