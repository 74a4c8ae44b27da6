#include "scheil_run_doubles.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "modules/scheil/scheil.hpp"
#include "modules/scheil/scheil_run.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/save_files.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"

namespace vn {

namespace testing {

ScheilRunDoubles& scheil_run_doubles() {
  static ScheilRunDoubles doubles;
  return doubles;
}

}  // namespace testing

namespace {

template <typename Entry>
Entry library_definition(Entry self) {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(self), &info);
  void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
  if (next == nullptr) {
    std::fputs("scheil_run_doubles: a library entry was not found\n", stderr);
    std::abort();
  }
  return reinterpret_cast<Entry>(next);
}

double library_value(std::string_view name, Ws w, Ws g);

// The sum of the active conditions on N(component): the system's amount.
double amount_conditions(Ws w, Ws g) {
  double sum = 0.0;
  const i64 eq = w[r3h::kCurrent];
  for (i64 rec = eq > 0 ? w[eq + eqw::kConditions] : 0; rec >= 1; rec = w[rec]) {
    if (w[rec + cnw::kStatus] == 0) continue;
    std::string text(256, ' ');
    i64 pos = 1;
    qwcond(1, pos, text, rec, w, g);
    const std::string shown(trim_blanks(text));
    const std::size_t eq_sign = shown.find('=');
    if (shown.rfind("N(", 0) == 0 && eq_sign != std::string::npos)
      sum += std::strtod(shown.c_str() + eq_sign + 1, nullptr);
  }
  return sum;
}

}  // namespace

void qgval(std::string_view name, double& value, Ws w, Ws g) {
  using Entry = void (*)(std::string_view, double&, Ws, Ws);
  static const Entry library = library_definition<Entry>(&qgval);
  auto& d = testing::scheil_run_doubles();
  if (d.script_values) {
    const std::string key(name);
    d.asked.push_back(key);
    if (std::find(d.failing.begin(), d.failing.end(), key) != d.failing.end()) {
      value = 0.0;
      st2err(1234, "QGVAL", "scripted failure");
      return;
    }
    if (const auto it = d.values.find(key); it != d.values.end()) {
      value = it->second;
      return;
    }
  }
  library(name, value, w, g);
}

namespace {

double library_value(std::string_view name, Ws w, Ws g) {
  const bool scripted = testing::scheil_run_doubles().script_values;
  testing::scheil_run_doubles().script_values = false;
  double v = 0.0;
  qgval(name, v, w, g);
  testing::scheil_run_doubles().script_values = scripted;
  return v;
}

}  // namespace

void scheil_compute_eq(bool global, Ws w, Ws further, Ws g, bool check) {
  using Entry = void (*)(bool, Ws, Ws, Ws, bool);
  static const Entry library = library_definition<Entry>(&scheil_compute_eq);
  auto& d = testing::scheil_run_doubles();
  if (d.in_loop) {
    testing::ScheilRunDoubles::Calculation c;
    {
      const KeepPendingError keep;
      c.t = library_value("T", w, g);
      c.n = amount_conditions(w, g);
      reserr();
    }
    c.global = global;
    c.check = check;
    d.calculations.push_back(c);
    if (d.fail && d.fail(c)) {
      st2err(7856, "SCHCE", "Equilibrium calculation failed");
      return;
    }
  }
  library(global, w, further, g, check);
}

i64 kabort(std::string_view name) {
  using Entry = i64 (*)(std::string_view);
  static const Entry library = library_definition<Entry>(&kabort);
  auto& d = testing::scheil_run_doubles();
  if (d.abort_on_call <= 0) return library(name);
  return ++d.abort_calls == d.abort_on_call ? 1 : -1;
}

void qssave(i64 unit, i64 code, Ws w, Ws g, Ws store) {
  using Entry = void (*)(i64, i64, Ws, Ws, Ws);
  static const Entry library = library_definition<Entry>(&qssave);
  auto& d = testing::scheil_run_doubles();
  if (d.in_loop) {
    if (code > 0) {
      const KeepPendingError keep;
      d.stored_points.push_back(library_value("T", w, g));
      reserr();
    } else {
      ++d.blocks;
    }
  }
  library(unit, code, w, g, store);
}

void new_scheil_calc(i64& restart, double liquidus, double tstep, bool use_global, i64 liquid,
                     i64 bcc, i64 fcc, double max_remaining_liquid, double tend,
                     i64 n_backdiffusers, const i64* backdiffusers, bool use_back_diffusion,
                     i64& primary, i64& primary_set, double& cooling_rate, double& arm_spacing,
                     bool primary_given, bool use_solute_trapping, i64 global_test_interval,
                     bool calc_above_liquidus, double tstart, bool eval_segr_prof,
                     i64 nr_segr_gp, i64 backward_mode, std::string_view xfname, Ws g, Ws w,
                     Ws further) {
  using Entry = void (*)(i64&, double, double, bool, i64, i64, i64, double, double, i64,
                         const i64*, bool, i64&, i64&, double&, double&, bool, bool, i64, bool,
                         double, bool, i64, i64, std::string_view, Ws, Ws, Ws);
  static const Entry library = library_definition<Entry>(&new_scheil_calc);
  auto& d = testing::scheil_run_doubles();
  d.calculations.clear();
  d.stored_points.clear();
  d.blocks = 0;
  d.states.clear();
  d.liquid_phase = liquid;
  d.in_loop = true;
  library(restart, liquidus, tstep, use_global, liquid, bcc, fcc, max_remaining_liquid, tend,
          n_backdiffusers, backdiffusers, use_back_diffusion, primary, primary_set, cooling_rate,
          arm_spacing, primary_given, use_solute_trapping, global_test_interval,
          calc_above_liquidus, tstart, eval_segr_prof, nr_segr_gp, backward_mode, xfname, g, w,
          further);
  d.in_loop = false;
}

namespace scheil_average_plot_data {

void calculate_avg_phase_composition_variables(const t_scheil_state_list& root, i64 liquid,
                                               bool include_last, i64 n_states,
                                               const std::vector<i64>& phases,
                                               const std::vector<i64>& sets,
                                               const std::vector<std::string>& elements, Ws w,
                                               Ws g) {
  using Entry = void (*)(const t_scheil_state_list&, i64, bool, i64, const std::vector<i64>&,
                         const std::vector<i64>&, const std::vector<std::string>&, Ws, Ws);
  static const Entry library = library_definition<Entry>(
      static_cast<Entry>(&calculate_avg_phase_composition_variables));
  auto& d = testing::scheil_run_doubles();
  for (const t_scheil_state_list* node = root.next.get(); node != nullptr; node = node->next.get()) {
    if (!node->state) continue;
    testing::ScheilRunDoubles::State s;
    s.t = node->state->state_temperature;
    s.liquid.assign(elements.size(), 0.0);
    s.total.assign(elements.size(), 0.0);
    for (const t_scheil_phase* p = node->state->phases.get(); p != nullptr; p = p->next.get()) {
      for (std::size_t k = 0; k < elements.size() && k < p->moles.size(); ++k) {
        s.total[k] += p->moles[k];
        if (p->phase == liquid) s.liquid[k] += p->moles[k];
      }
      if (p->amount > 0.0) s.present.emplace_back(p->phase, p->composition_set);
      s.entries.push_back({p->phase, p->composition_set, p->accumulated_amount, p->moles});
    }
    d.states.push_back(std::move(s));
  }
  library(root, liquid, include_last, n_states, phases, sets, elements, w, g);
}

}  // namespace scheil_average_plot_data

namespace testing {

i64 scheil_store_entries(i64 list) {
  const std::string name(trim_blanks(sstfil.current));
  fsopen(istfil.unit, name, istfil.file_type);
  EXPECT_FALSE(error_pending()) << "store file " << name;
  std::vector<i64> copy;
  i64 used = 0;
  i64 n = 0;
  if (read_first_entry_copy(istfil.unit, list, 500'000, copy, used)) {
    ++n;
    while (read_next_entry_copy(istfil.unit, list, 500'000, copy, used)) ++n;
  }
  reserr();
  unit_close(istfil.unit);
  return n;
}

}  // namespace testing

}  // namespace vn
