/*
 * Turns the stored step states of a Scheil run into series of averaged properties, in two passes
 * over one AveragingTable. The first pass, accumulate, restores the states through a
 * ScheilPropertySource, reads liquid and gas at their own step, and adds the solid formed in a
 * step to that data point and to the later ones. The second pass, derive_and_store, works from the
 * finished table without the source and replaces the stored dictionary. A failed temperature
 * setting ends the first pass, and the second then does not run. WorkspaceSource answers from the
 * workspaces and needs prepare before restore or value.
 */
#include "modules/scheil/scheil_property_averaging.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "modules/scheil/scheil_support_modules.hpp"
#include "support/error_state.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/console_blocks.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/newton_step.hpp"
#include "zuvo/equilibrium/state_variable_expressions.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/text_writers.hpp"
#include "zuvo/stepmap/scheil_average_plot_data.hpp"

namespace vn {

namespace {

constexpr double kMarker = scheil_average_plot_data::kNoPhaseValue;
constexpr double kSmallest = 1e-16;      // amounts, conductivities, temperature steps
// Volumes need a far lower limit than amounts: an amount of 1e-16 with a molar volume of 7e-6
// gives 7e-22, which the limit for amounts would reject.
constexpr double kSmallestVolume = 1e-30;
constexpr double kElcdLimit = 9.9e19;    // a larger ELCD counts as 0

// Applied to each ELCD before it is weighted and summed, since one huge value would swamp the sum
// of its point. The comparison is strict, so a value equal to the limit is kept.
double elcd_or_zero(double elcd) { return elcd > kElcdLimit ? 0.0 : elcd; }

// N-long rows of reals; `at(r, p)` with the row index running fastest.
struct Columns {
  // Entry count of one data point, and so the stride in v: with rows = 3, at(1, 2) is v[7]. The
  // flat vector goes to the data store in this order, so changing the layout here also changes
  // what is stored.
  std::size_t rows = 0;
  std::vector<double> v;
  // Discards the old contents. With r = 0, as for a run without liquid entries, v is empty and at
  // must not be called.
  void make(std::size_t r, std::size_t n, double fill = 0.0) {
    rows = r;
    v.assign(r * n, fill);
  }
  double& at(std::size_t r, std::size_t p) { return v[r + rows * p]; }
};

// What the walk over the steps collects for the derivation.
struct AveragingTable {
  // Counts the restored states plus the freeze-in points; it is the length of each per-point
  // series below.
  std::size_t n = 0;  // data points
  std::vector<double> point_temperature;
  std::vector<i64> point_region;
  // Holds the solids only. The liquid and gas volumes are added to a copy in derive_and_store, so
  // this field alone is not the total.
  std::vector<double> system_volume;
  std::vector<bool> evaporating;
  // Read once, at the first state, and used for the density of all points.
  double system_mass = 0.0;
  // One row per liquid entry, numbered by Entries::liquid_column and not by the position in the
  // phase list.
  Columns liquid_amount, liquid_volume, liquid_hm, liquid_hw, liquid_thcd, liquid_thdf,
      liquid_elcd, liquid_bp;
  // When false, the gas vectors below are empty, so reads of them must be guarded by this flag.
  bool gas_listed = false;
  std::vector<double> gas_amount, gas_volume, gas_hm, gas_hw, gas_thcd, gas_thdf, gas_elcd,
      gas_bp;
  // One row per element. This and the next three vectors keep the marker at points where no
  // evaporation was evaluated.
  Columns gas_composition;
  std::vector<double> gas_molar_mass, evaporation_enthalpy, evaporation_driving_force;
  // One row per phase entry. The solid sums stay 0 in the rows of liquid and gas entries, which
  // lets later loops add over all entries without testing the kind.
  Columns entry_vm, solid_amount_sum, solid_volume, solid_hm_sum, solid_hw_sum, solid_thcd_sum,
      solid_thdf_sum, solid_elcd_sum, solid_bp_sum;
  // Amount of each solid entry formed in the step being evaluated; it is reset for each state and
  // means nothing after the walk.
  std::vector<double> step_amount;
};

enum class EntryKind { liquid, gas, solid };

// Both vectors run parallel to the phase list. The column number has a meaning for liquid entries
// only; the others hold 0 as a filler to keep the positions aligned.
struct Entries {
  std::vector<EntryKind> kind;
  std::vector<std::size_t> liquid_column;  // for liquid entries
  std::size_t liquids = 0;
};

// Gives liquid entries consecutive columns in list order. For phases {1, 3, 1} with liquid 1,
// liquids becomes 2 and the columns are {0, 0, 1}, where the middle 0 is the filler.
Entries classify(i64 liquid, i64 gas, const std::vector<i64>& phases) {
  Entries out;
  for (i64 phase : phases) {
    if (phase == liquid) {
      out.kind.push_back(EntryKind::liquid);
      out.liquid_column.push_back(out.liquids++);
    } else if (phase == gas) {
      out.kind.push_back(EntryKind::gas);
      out.liquid_column.push_back(0);
    } else {
      out.kind.push_back(EntryKind::solid);
      out.liquid_column.push_back(0);
    }
  }
  return out;
}

// Sizes everything before the walk, which then writes by index only. Sums start at 0, while the
// evaporation series start at the marker so that a point without evaporation differs from a real
// 0.
void make_table(AveragingTable& t, std::size_t n, std::size_t entries, std::size_t liquids,
                std::size_t elements, bool gas_listed) {
  t.n = n;
  t.point_temperature.assign(n, 0.0);
  t.point_region.assign(n, 0);
  t.system_volume.assign(n, 0.0);
  t.evaporating.assign(n, false);
  for (Columns* c : {&t.liquid_amount, &t.liquid_volume, &t.liquid_hm, &t.liquid_hw,
                     &t.liquid_thcd, &t.liquid_thdf, &t.liquid_elcd, &t.liquid_bp}) {
    c->make(liquids, n);
  }
  t.gas_listed = gas_listed;
  const std::size_t gas_n = gas_listed ? n : 0;
  for (std::vector<double>* c : {&t.gas_amount, &t.gas_volume, &t.gas_hm, &t.gas_hw,
                                 &t.gas_thcd, &t.gas_thdf, &t.gas_elcd, &t.gas_bp}) {
    c->assign(gas_n, 0.0);
  }
  t.gas_composition.make(elements, n, kMarker);
  t.gas_molar_mass.assign(n, kMarker);
  t.evaporation_enthalpy.assign(n, kMarker);
  t.evaporation_driving_force.assign(n, kMarker);
  for (Columns* c : {&t.entry_vm, &t.solid_amount_sum, &t.solid_volume, &t.solid_hm_sum,
                     &t.solid_hw_sum, &t.solid_thcd_sum, &t.solid_thdf_sum, &t.solid_elcd_sum,
                     &t.solid_bp_sum}) {
    c->make(entries, n);
  }
  t.step_amount.assign(entries, 0.0);
}

// Fills the table; false when a temperature setting ended with an error.
bool accumulate(AveragingTable& t, const t_scheil_state_list& root, i64 liquid,
                bool include_last, i64 n_states, const std::vector<i64>& phases,
                const std::vector<i64>& sets, const std::vector<std::string>& elements,
                ScheilPropertySource& source) {
  i64 stamp = 0;
  scheil_average_plot_data::conditionally_write_log_message(stamp);

  const i64 gas = scheil_gas::get_gas_phase_index();
  const Entries entries = classify(liquid, gas, phases);
  const std::size_t e_count = phases.size();
  const bool gas_listed = std::find(phases.begin(), phases.end(), gas) != phases.end();

  // The states handed in, never more than the list holds.
  std::vector<const std::unique_ptr<t_scheil_state>*> states;
  // Starts behind root, whose own state is not read. Nodes without a state are skipped and do not
  // count towards n_states. The pointers refer into the list, which must therefore stay unchanged
  // during the walk.
  for (const t_scheil_state_list* node = root.next.get();
       node != nullptr && static_cast<i64>(states.size()) < std::max<i64>(0, n_states);
       node = node->next.get()) {
    if (node->state) states.push_back(&node->state);
  }
  const std::size_t n_s = states.size();
  // Requiring at least one state makes the freeze-in code below able to read the point n_s - 1.
  const bool freeze_in = scheil_freeze_in::is_freeze_in_calculation() && n_s > 0;
  const std::size_t n_f =
      freeze_in ? static_cast<std::size_t>(std::max<i64>(0, scheil_freeze_in::get_number_of_freeze_in_steps()))
                : 0;
  const std::size_t n = n_s + n_f;
  make_table(t, n, e_count, entries.liquids, elements.size(), gas_listed);

  // The scan: temperatures, regions, liquid and gas amounts. A liquid
  // record's amount goes to the column of the entry of its own set.
  for (std::size_t p = 0; p < n_s; ++p) {
    const t_scheil_state& s = **states[p];
    t.point_temperature[p] = s.state_temperature;
    t.point_region[p] = s.region;
    for (const t_scheil_phase* r = s.phases.get(); r != nullptr; r = r->next.get()) {
      if (r->phase == liquid) {
        // Liquid records with a status below 1 leave the amount at 0, so the liquid adds nothing
        // to the amount-weighted sums of that point.
        if (r->status < 1) continue;
        for (std::size_t e = 0; e < e_count; ++e) {
          if (entries.kind[e] == EntryKind::liquid &&
              e < sets.size() && sets[e] == r->composition_set) {
            t.liquid_amount.at(entries.liquid_column[e], p) = r->np;
            break;
          }
        }
      } else if (r->phase == gas) {
        if (gas_listed) {
          t.gas_amount[p] = r->np;
        } else if (scheil_gas::is_evaporation_property_calculation_on()) {
          // Evaporation is evaluated only while the gas is not one of the listed entries; a listed
          // gas is averaged like a phase instead.
          t.evaporating[p] = r->status == -1;
        }
      }
    }
  }

  // Freeze-in points step linearly to the end temperature.
  if (n_f > 0) {
    // From 900 K at the last state to an end temperature of 300 K in 3 steps the increment is
    // -200, giving points at 700, 500 and 300 K. These points have no stored state, so their
    // liquid and gas amounts stay 0.
    const double increment =
        (scheil_freeze_in::get_freeze_in_end_temperature() - t.point_temperature[n_s - 1]) /
        static_cast<double>(n_f);
    for (std::size_t j = n_s; j < n; ++j) {
      t.point_temperature[j] = t.point_temperature[j - 1] + increment;
      t.point_region[j] = t.point_region[n_s - 1];
    }
  }

  // Done once for the run, ahead of the first restore: it removes the current conditions, and each
  // restore then brings in those of its state.
  source.prepare(phases, sets);

  // With 5 states and neither flag set, states 0 to 3 are evaluated. Point 4 still receives the
  // solids of those steps, but its own liquid and gas properties stay 0.
  const std::size_t evaluated = (freeze_in || include_last) ? n_s : (n_s > 0 ? n_s - 1 : 0);
  std::vector<double> composition;
  for (std::size_t k = 0; k < evaluated; ++k) {
    scheil_average_plot_data::conditionally_write_log_message(stamp);
    source.restore(*states[k]);
    if (k == 0) t.system_mass = source.system_mass();
    if (t.evaporating[k]) {
      composition.assign(elements.size(), 0.0);
      source.evaporation(elements, (*states[k])->state_temperature, composition,
                         t.gas_molar_mass[k], t.evaporation_enthalpy[k],
                         t.evaporation_driving_force[k]);
      for (std::size_t i = 0; i < elements.size() && i < composition.size(); ++i) {
        t.gas_composition.at(i, k) = composition[i];
      }
    }

    // Liquid, gas and the new solid amounts must be read now, right after the restore, because the
    // loop over later points changes the temperature of the current equilibrium.
    std::fill(t.step_amount.begin(), t.step_amount.end(), 0.0);
    for (std::size_t e = 0; e < e_count; ++e) {
      const auto ei = static_cast<i64>(e);
      switch (entries.kind[e]) {
        case EntryKind::liquid: {
          const std::size_t l = entries.liquid_column[e];
          t.liquid_hm.at(l, k) = source.value(ScheilQuantity::hm, ei);
          t.liquid_hw.at(l, k) = source.value(ScheilQuantity::hw, ei);
          t.liquid_thcd.at(l, k) = source.value(ScheilQuantity::thcd, ei);
          const double vm = source.value(ScheilQuantity::vm, ei);
          // The amount comes from the scan of the state's records and the molar volume from the
          // source; a liquid without an accepted record thus gets volume 0.
          t.liquid_volume.at(l, k) = vm * t.liquid_amount.at(l, k);
          t.entry_vm.at(e, k) = vm;
          t.liquid_thdf.at(l, k) = source.value(ScheilQuantity::thdf, ei);
          t.liquid_elcd.at(l, k) = elcd_or_zero(source.value(ScheilQuantity::elcd, ei));
          t.liquid_bp.at(l, k) = source.value(ScheilQuantity::bp, ei);
          break;
        }
        case EntryKind::gas: {
          t.gas_hm[k] = source.value(ScheilQuantity::hm, ei);
          t.gas_hw[k] = source.value(ScheilQuantity::hw, ei);
          t.gas_thcd[k] = source.value(ScheilQuantity::thcd, ei);
          const double vm = source.value(ScheilQuantity::vm, ei);
          t.entry_vm.at(e, k) = vm;
          t.gas_volume[k] = t.gas_amount[k] * vm;
          t.gas_thdf[k] = source.value(ScheilQuantity::thdf, ei);
          t.gas_elcd[k] = elcd_or_zero(source.value(ScheilQuantity::elcd, ei));
          t.gas_bp[k] = source.value(ScheilQuantity::bp, ei);
          break;
        }
        case EntryKind::solid:
          t.step_amount[e] = source.value(ScheilQuantity::np, ei);
          // Running total of the solid: step amounts 0.1, 0.05 and 0 give 0.1, 0.15 and 0.15. It
          // relies on the states being walked in order without gaps.
          t.solid_amount_sum.at(e, k) =
              t.step_amount[e] + (k == 0 ? 0.0 : t.solid_amount_sum.at(e, k - 1));
          break;
      }
    }

    // The solid formed in step k, with its constitution of step k, at
    // every later point.
    for (std::size_t q = k; q < n; ++q) {
      // Each state visits the points from its own to the last, so 4 evaluated states with 4 points
      // take 4 + 3 + 2 + 1 = 10 settings. The first one repeats the state's own temperature. An
      // error left pending by the reads above also ends the walk here.
      if (!source.set_temperature(t.point_temperature[q])) return false;
      for (std::size_t e = 0; e < e_count; ++e) {
        // Written as a negated >= so that a NaN amount is skipped as well.
        if (entries.kind[e] != EntryKind::solid || !(t.step_amount[e] >= kSmallest)) continue;
        const auto ei = static_cast<i64>(e);
        const double np = t.step_amount[e];
        const double vm = source.value(ScheilQuantity::vm, ei);
        const double hm = source.value(ScheilQuantity::hm, ei);
        const double hw = source.value(ScheilQuantity::hw, ei);
        const double thcd = source.value(ScheilQuantity::thcd, ei);
        const double thdf = source.value(ScheilQuantity::thdf, ei);
        const double elcd = elcd_or_zero(source.value(ScheilQuantity::elcd, ei));
        const double bp = source.value(ScheilQuantity::bp, ei);
        t.solid_volume.at(e, q) += np * vm;
        t.system_volume[q] += np * vm;
        t.solid_hm_sum.at(e, q) += hm * np;
        t.solid_hw_sum.at(e, q) += hw * np;
        // Weighted by volume, vm * np, and not by amount alone, because derive_and_store divides
        // this sum by the system volume.
        t.solid_thcd_sum.at(e, q) += vm * thcd * np;
        t.solid_thdf_sum.at(e, q) += vm * thdf * np;
        t.solid_elcd_sum.at(e, q) += elcd * vm * np;
        // Added without the factor np, unlike the enthalpies: the sum is later used as the mass of
        // the entry and divided by its volume.
        t.solid_bp_sum.at(e, q) += bp;
      }
    }
  }
  return true;
}

// Rounded to 7 decimals below 1000 K, to 6 above, halves away from zero.
double rounded_temperature(double t) {
  // Example: 999.12345678 becomes 999.1234568. Exactly 1000 K already takes the coarser scale.
  // Only the stored temperatures are rounded; the derivatives use the exact ones.
  const double scale = t < 1000.0 ? 1e7 : 1e6;
  return std::round(t * scale) / scale;
}

std::vector<double> inverted(const std::vector<double>& v) {
  std::vector<double> out(v.size(), 0.0);
  // Values of at most 1e-16, negative ones included, give 0 instead of infinity or a huge number;
  // 0.25 gives 4.
  for (std::size_t k = 0; k < v.size(); ++k) out[k] = v[k] > kSmallest ? 1.0 / v[k] : 0.0;
  return out;
}

// Derives the series from the table and stores them.
void derive_and_store(AveragingTable& t, i64 liquid, const std::vector<i64>& phases,
                      const std::vector<i64>& sets, std::size_t n_elements) {
  namespace store = scheil_average_plot_data;
  const std::size_t n = t.n;
  const std::size_t e_count = phases.size();
  // Built again from the same liquid, gas and phase list as in accumulate. The liquid column
  // numbers must agree with those used to fill the table.
  const Entries entries = classify(liquid, scheil_gas::get_gas_phase_index(), phases);
  const std::size_t liquids = entries.liquids;

  // 1. System volume.
  std::vector<double> volume = t.system_volume;
  for (std::size_t p = 0; p < n; ++p) {
    for (std::size_t l = 0; l < liquids; ++l) volume[p] += t.liquid_volume.at(l, p);
    if (t.gas_listed) volume[p] += t.gas_volume[p];
  }
  // A point without volume (a database without volume data) has no shares,
  // density or expansion: the marker stands there, never inf or NaN.
  auto has_volume = [&](std::size_t p) { return volume[p] > kSmallestVolume; };

  // 2. Solid shares (zero for liquid and gas entries, whose sums are 0).
  Columns thcd_share, thdf_share, elcd_share;
  thcd_share.make(e_count, n);
  thdf_share.make(e_count, n);
  elcd_share.make(e_count, n);
  for (std::size_t p = 0; p < n; ++p) {
    for (std::size_t e = 0; e < e_count; ++e) {
      if (has_volume(p)) {
        // A share is the entry's contribution to the system value, not the conductivity of the
        // phase itself. A solid with volume 3e-6 in a system of 1e-5 and THCD 50 has the sum
        // 1.5e-4 and the share 15.
        thcd_share.at(e, p) = t.solid_thcd_sum.at(e, p) / volume[p];
        thdf_share.at(e, p) = t.solid_thdf_sum.at(e, p) / volume[p];
        elcd_share.at(e, p) = t.solid_elcd_sum.at(e, p) / volume[p];
      } else if (entries.kind[e] == EntryKind::solid) {
        thcd_share.at(e, p) = thdf_share.at(e, p) = elcd_share.at(e, p) = kMarker;
      }
    }
  }

  // 3. Sums; 4. resistivities; 5. enthalpies and per-entry densities.
  std::vector<double> thc(n, 0.0), elc(n, 0.0), nhv(n, 0.0), bhv(n, 0.0);
  Columns ds_e;
  ds_e.make(e_count, n);
  for (std::size_t p = 0; p < n; ++p) {
    for (std::size_t l = 0; l < liquids; ++l) {
      const double amount = t.liquid_amount.at(l, p);
      thc[p] += t.liquid_thcd.at(l, p) * amount;
      elc[p] += t.liquid_elcd.at(l, p) * amount;
      nhv[p] += t.liquid_hm.at(l, p) * amount;
      bhv[p] += t.liquid_hw.at(l, p) * amount;
    }
    // Without volume the solid shares hold the marker, which must not get into the sums.
    if (has_volume(p)) {
      for (std::size_t e = 0; e < e_count; ++e) {
        thc[p] += thcd_share.at(e, p);
        elc[p] += elcd_share.at(e, p);
      }
    }
    if (t.gas_listed) {
      thc[p] += t.gas_thcd[p] * t.gas_amount[p];
      elc[p] += t.gas_elcd[p] * t.gas_amount[p];
      nhv[p] += t.gas_hm[p] * t.gas_amount[p];
      bhv[p] += t.gas_hw[p] * t.gas_amount[p];
    }
  }
  const std::vector<double> thr = inverted(thc);
  const std::vector<double> elr = inverted(elc);
  for (std::size_t p = 0; p < n; ++p) {
    for (std::size_t e = 0; e < e_count; ++e) {
      nhv[p] += t.solid_hm_sum.at(e, p);
      bhv[p] += t.solid_hw_sum.at(e, p);
      double mass = 0.0;
      double v = 0.0;
      switch (entries.kind[e]) {
        case EntryKind::liquid:
          mass = t.liquid_bp.at(entries.liquid_column[e], p);
          v = t.liquid_volume.at(entries.liquid_column[e], p);
          break;
        case EntryKind::gas:
          mass = t.gas_listed ? t.gas_bp[p] : 0.0;
          v = t.gas_listed ? t.gas_volume[p] : 0.0;
          break;
        case EntryKind::solid:
          mass = t.solid_bp_sum.at(e, p);
          v = t.solid_volume.at(e, p);
          break;
      }
      // Mass 56 and volume 7e-6 give 8. Entries without volume keep 0 here.
      if (v > kSmallestVolume) ds_e.at(e, p) = 1e-6 * mass / v;
    }
  }

  // 6. System density.
  std::vector<double> ds(n, kMarker);
  for (std::size_t p = 0; p < n; ++p) {
    if (has_volume(p)) ds[p] = 1e-6 * t.system_mass / volume[p];
  }

  // 7. Apparent heat capacities and expansion from point 3 on; points 1
  // and 2 take those of point 3.
  std::vector<double> cp(n, 0.0), bcp(n, 0.0), bt(n, 0.0);
  // With fewer than 3 points all three series stay 0, and the diffusivity below therefore keeps
  // its marker.
  if (n >= 3) {
    for (std::size_t p = 2; p < n; ++p) {
      const double dt = t.point_temperature[p] - t.point_temperature[p - 1];
      // Two points at the same temperature have no slope; the entries stay 0 instead of dividing
      // by zero.
      if (std::abs(dt) <= kSmallest) continue;
      // Relative change per kelvin, based on the earlier point: a volume falling from 1.00e-5 to
      // 0.99e-5 between 1000 and 990 K gives -1e-7 / -10 / 1e-5 = 1e-3.
      bt[p] = has_volume(p - 1) ? (volume[p] - volume[p - 1]) / dt / volume[p - 1] : kMarker;
      // The enthalpy sum changes with temperature and with the phase amounts, so this slope
      // contains the heat of the phase change too.
      cp[p] = (nhv[p] - nhv[p - 1]) / dt;
      bcp[p] = (bhv[p] - bhv[p - 1]) / dt;
    }
    for (std::size_t p = 0; p < 2; ++p) {
      cp[p] = cp[2];
      bcp[p] = bcp[2];
      bt[p] = bt[2];
    }
  }

  // 8. Per-entry conductivities and diffusivities; 9. molar volumes.
  Columns thc_e, thd_e, elc_e, vm_e;
  thc_e.make(e_count, n);
  thd_e.make(e_count, n);
  elc_e.make(e_count, n);
  vm_e.make(e_count, n);
  for (std::size_t p = 0; p < n; ++p) {
    for (std::size_t e = 0; e < e_count; ++e) {
      const std::size_t l = entries.liquid_column[e];
      switch (entries.kind[e]) {
        case EntryKind::liquid:
          thc_e.at(e, p) = t.liquid_thcd.at(l, p);
          thd_e.at(e, p) = t.liquid_thdf.at(l, p);
          elc_e.at(e, p) = t.liquid_elcd.at(l, p);
          vm_e.at(e, p) = t.entry_vm.at(e, p);
          break;
        case EntryKind::gas:
          if (t.gas_listed) {
            thc_e.at(e, p) = t.gas_thcd[p];
            thd_e.at(e, p) = t.gas_thdf[p];
            elc_e.at(e, p) = t.gas_elcd[p];
          }
          vm_e.at(e, p) = t.entry_vm.at(e, p);
          break;
        case EntryKind::solid:
          thc_e.at(e, p) = thcd_share.at(e, p);
          thd_e.at(e, p) = thdf_share.at(e, p);
          elc_e.at(e, p) = elcd_share.at(e, p);
          if (t.solid_amount_sum.at(e, p) > kSmallest) {
            // Average over all solid formed so far: 0.1 at 7e-6 and 0.1 at 8e-6 give 1.5e-6 / 0.2
            // = 7.5e-6.
            vm_e.at(e, p) = t.solid_volume.at(e, p) / t.solid_amount_sum.at(e, p);
          }
          break;
      }
    }
  }

  // 10. System diffusivity; 11. temperatures.
  std::vector<double> thd(n, kMarker);
  for (std::size_t p = 0; p < n; ++p) {
    // The heat capacity belongs to the whole system, so the total volume brings it to the same
    // basis as the conductivity. A zero heat capacity leaves the marker.
    if (cp[p] != 0.0) thd[p] = thc[p] * volume[p] / cp[p];
  }
  std::vector<double> temperature(n);
  for (std::size_t p = 0; p < n; ++p) temperature[p] = rounded_temperature(t.point_temperature[p]);

  // 12. Store.
  const auto e_i = static_cast<i64>(e_count);
  const std::vector<i64>& regions = t.point_region;
  store::create_dictionary_key_list(e_i, phases, sets, static_cast<i64>(n_elements));
  // The earlier run's data are given up only at this point, when the whole new table has been
  // computed. The temperature series has to be the first one stored afterwards.
  if (store::dict) dict_destroy(store::dict);
  store::create_scheil_dict_and_add_1st("T", temperature, regions);
  // Binds the arguments common to all series; a null per_entry marks a quantity that exists for
  // the system only.
  auto add = [&](std::string_view key, const std::vector<double>& system,
                 const std::vector<double>* per_entry) {
    store::add_variable_to_scheil_dictionary(key, system, e_i, phases, sets, regions, per_entry);
  };
  // Inverted before thc_e passes through the filling call, so that nothing filled in there can
  // turn up as a resistivity. The electrical pair below keeps the same order.
  const std::vector<double> thr_e = inverted(thc_e.v);
  store::add_rnone_to_missing_phase_data(thc_e.v);
  add("THC", thc, &thc_e.v);
  std::vector<double> thr_e_filled = thr_e;
  store::add_rnone_to_missing_phase_data(thr_e_filled);
  add("THR", thr, &thr_e_filled);
  store::add_rnone_to_missing_phase_data(thd_e.v);
  add("THD", thd, &thd_e.v);
  std::vector<double> elr_e = inverted(elc_e.v);
  store::add_rnone_to_missing_phase_data(elc_e.v);
  add("ELC", elc, &elc_e.v);
  store::add_rnone_to_missing_phase_data(elr_e);
  add("ELR", elr, &elr_e);
  store::add_rnone_to_missing_phase_data(ds_e.v);
  add("DS", ds, &ds_e.v);
  store::add_rnone_to_missing_phase_data(vm_e.v);
  // The two parts differ in kind: the system series is the total volume, the entry series are
  // molar volumes.
  add("NVA", volume, &vm_e.v);
  add("CP", cp, nullptr);
  add("BCP", bcp, nullptr);
  add("BT", bt, nullptr);
  add("NHV", nhv, nullptr);
  add("BHV", bhv, nullptr);
  add("MMG", t.gas_molar_mass, nullptr);
  add("DHV", t.evaporation_enthalpy, nullptr);
  add("DGV", t.evaporation_driving_force, nullptr);
  store::add_element_variable_to_scheil_dictionary("XGAS", t.gas_composition.v,
                                                   static_cast<i64>(n_elements), regions);
}

// The source of the current ROVA-3 equilibrium.
class WorkspaceSource final : public ScheilPropertySource {
 public:
  WorkspaceSource(Ws w, Ws g) : w_(w), g_(g) {}

  void prepare(const std::vector<i64>& phases, const std::vector<i64>& sets) override {
    // The order must match ScheilQuantity, because value() uses the enum number as the index: hm
    // is 3 and finds the code parsed from "HM(".
    static constexpr std::array<std::string_view, kScheilQuantities> kKinds = {
        "VM(", "THCD(", "NP(", "HM(", "ELCD(", "BP(", "THDF(", "HW("};
    indices_.assign(phases.size(), {});
    for (std::size_t e = 0; e < phases.size(); ++e) {
      std::string name(24, ' ');
      i64 pos = 1;
      // An entry without a set of its own counts as composition set 1.
      qphasw(phases[e], e < sets.size() ? sets[e] : 1, name, pos, w_, g_);
      const std::string trimmed(trim_blanks(name));
      for (std::size_t k = 0; k < kKinds.size(); ++k) {
        // The code is overwritten by each entry and the indices by each quantity. This works as
        // long as a code depends on the quantity alone and the indices on the phase and set alone.
        scheil_average_plot_data::get_quantity_identifiers(concat({kKinds[k], trimmed, ")"}),
                                                           codes_[k], indices_[e].data(), w_,
                                                           g_);
      }
    }
    std::string t_text = "T ";
    // Decodes the temperature variable once; set_temperature then reuses the parts for each data
    // point without parsing again.
    qbdsv(t_text, t_terms_, t_code_, t_indices_.data(), t_factors_.data(), w_, g_);
    std::string line = " *=NONE ";
    i64 pos = 1;
    // Has to stay alive until qbsetc returns, so it must be a named object and not a temporary.
    const AnswersFromLineOnly line_only;
    qbsetc(line, pos, 0, w_, g_);
  }

  void restore(const std::unique_ptr<t_scheil_state>& state) override {
    scheil_set_rova3_state(true, state, w_, g_);
    i64 count = 0;
    i64 apply = 0;
    qnewva(count, apply, 0.0, w_, g_);
    i64 code = 0;
    // Cleared here because set_temperature reports any pending error as its own failure, which
    // would end the whole averaging.
    if (sg1err(code)) reserr();
  }

  double system_mass() override {
    double b = 0.0;
    qgval("B", b, w_, g_);
    return b;
  }

  // The entry must lie within the lists given to the last prepare; the index is not checked.
  double value(ScheilQuantity quantity, i64 entry) override {
    double v = 0.0;
    scheil_average_plot_data::scheil_get_value(
        v, codes_[static_cast<std::size_t>(quantity)],
        indices_[static_cast<std::size_t>(entry)].data(), w_, g_);
    return v;
  }

  bool set_temperature(double t) override {
    qscond(t_terms_, t_code_, t_indices_.data(), t_factors_.data(), t, 0.0, 0, -1, 0, w_, g_);
    i64 code = 0;
    // Reports the error state as it stands after the call, so a false result may also come from an
    // earlier value() call.
    return !sg1err(code);
  }

  void evaporation(const std::vector<std::string>& elements, double t,
                   std::vector<double>& composition, double& molar_mass, double& enthalpy,
                   double& driving_force) override {
    scheil_gas::scheil_heat_of_evaporation_and_driving_force(
        static_cast<i64>(elements.size()), elements, t, composition, molar_mass, enthalpy,
        driving_force, w_, g_);
  }

 private:
  Ws w_;
  Ws g_;
  std::array<i64, kScheilQuantities> codes_{};
  // One element per phase entry, in the order of the lists given to prepare.
  std::vector<std::array<i64, 4>> indices_;
  i64 t_terms_ = 0;
  i64 t_code_ = 0;
  std::array<i64, 4 * kMaxConditionTerms> t_indices_{};
  std::array<double, kMaxConditionTerms> t_factors_{};
};

}  // namespace

std::unique_ptr<ScheilPropertySource> scheil_workspace_property_source(Ws w, Ws g) {
  return std::make_unique<WorkspaceSource>(w, g);
}

namespace scheil_average_plot_data {

void calculate_avg_phase_composition_variables(const t_scheil_state_list& root, i64 liquid,
                                               bool include_last, i64 n_states,
                                               const std::vector<i64>& phases,
                                               const std::vector<i64>& sets,
                                               const std::vector<std::string>& elements,
                                               ScheilPropertySource& source) {
  // The table lives for this call only and is released on every exit.
  AveragingTable table;
  // The walk leaves the source at the last state it evaluated, with the temperature of the last
  // data point; the equilibrium that was current before the call is not put back.
  if (!accumulate(table, root, liquid, include_last, n_states, phases, sets, elements, source)) {
    return;
  }
  derive_and_store(table, liquid, phases, sets, elements.size());
}

void calculate_avg_phase_composition_variables(const t_scheil_state_list& root, i64 liquid,
                                               bool include_last, i64 n_states,
                                               const std::vector<i64>& phases,
                                               const std::vector<i64>& sets,
                                               const std::vector<std::string>& elements, Ws w,
                                               Ws g) {
  // The source lives for this call only, so its parsed codes are built anew for each averaging.
  WorkspaceSource source(w, g);
  calculate_avg_phase_composition_variables(root, liquid, include_last, n_states, phases, sets,
                                            elements, source);
}

}  // namespace scheil_average_plot_data

}  // namespace vn
