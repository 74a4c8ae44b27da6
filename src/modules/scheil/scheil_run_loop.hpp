// The data of one pass of the Scheil stepping loop, shared by the loop
// (scheil_run.cpp) and its end stage (scheil_run_end_stage.cpp). Everything
// here lives only while the loop runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "modules/scheil/scheil_segregation_profile.hpp"
#include "modules/scheil/scheil_state.hpp"
#include "support/types.hpp"

namespace vn {

struct ScheilLoopSettings {
  double liquidus = 0.0;
  double tstep = 1.0;
  bool use_global = true;
  i64 liquid = 0;
  i64 bcc = 0;
  i64 fcc = 0;
  double max_remaining_liquid = 0.01;
  double tend = 0.0;
  std::vector<i64> fast;  // element indices of the fast diffusers
  bool back_diffusion = false;
  i64 primary = -1;
  i64 primary_set = -1;
  double cooling_rate = 1.0;
  double arm_spacing = 0.0;
  bool primary_given = false;
  bool solute_trapping = false;
  i64 global_test_interval = 10;
  bool above_liquidus = false;
  double tstart = 0.0;
  bool segregation = false;
  i64 segregation_slices = 100;
  i64 backward_mode = 0;
  std::string xfname;
};

// The active conditions of the current equilibrium as texts, in the order
// of the condition list; false on an error.
bool scheil_condition_texts(Ws w, Ws g, std::vector<std::string>& texts);
// Every condition removed ("*=NONE"), then each text set as
// SET_CONDITION sets it.
void scheil_set_conditions(const std::vector<std::string>& texts, Ws w, Ws g);

class ScheilLoop {
 public:
  ScheilLoop(ScheilLoopSettings& s, Ws g, Ws w, Ws further)
      : s_(s), g_(g), w_(w), further_(further) {}
  void run();

 private:
  enum class Exit { done, end_stage, end_stage_from_2 };
  // Set-up up to the first step; false when the run ends there.
  bool set_up(Exit& exit);
  // The steps; how the loop ended.
  Exit steps();
  bool step_equilibrium(bool global_now, bool test);
  void accept_state();
  void equilibrate_solid_entries(t_scheil_state& state);
  void bcc_to_fcc(t_scheil_state& state);
  void register_composition_sets();
  // The end stage from its step 1 (or 2), and the exits.
  void end_stage(bool from_step_2);
  void store_states();
  void restore_conditions();
  void release();

  // Helpers on the current equilibrium.
  void set_condition(const std::string& expression, double value);
  void remove_conditions();
  double value(const std::string& name);
  double liquid_amount();
  std::vector<double> liquid_moles_of(const t_scheil_state& state) const;
  bool in_stable_set(i64 phase) const;
  void log(std::string&& line) const;

  ScheilLoopSettings& s_;
  Ws g_;
  Ws w_;
  Ws further_;

  // Work data.
  std::vector<std::string> conditions_;
  bool conditions_replaced_ = false;
  std::vector<std::string> names_;
  std::vector<i64> elements_;
  std::vector<double> n0_;
  std::vector<double> liquid_now_;
  std::vector<double> liquid_prev_;
  std::vector<double> fast_totals_;
  std::vector<double> bd_liquid_fractions_;
  std::vector<double> bd_primary_fractions_;
  std::vector<bool> bd_flags_;
  i64 solvent_ = 0;
  double step_time_ = 0.0;
  i64 room_ = 0;
  i64 nold_ = 0;
  i64 nnew_ = 0;
  std::vector<i64> old_phases_, old_sets_, new_phases_, new_sets_;
  std::vector<i64> reorder_;
  Ws iwsr() { return Ws(reorder_.data()); }

  // The state list (the states hang behind the root) and the profile.
  t_scheil_state_list root_;
  t_scheil_state_list* current_node_ = nullptr;
  t_scheil_state_list* previous_node_ = nullptr;
  std::unique_ptr<t_scheil_state> stored_last_state_;
  bool fill_liquidus_node_ = false;
  std::unique_ptr<t_scheil_segregation_list> profile_root_;
  t_scheil_segregation_list* profile_current_ = nullptr;

  // Loop variables.
  double t_ = 0.0;
  double p_ = 0.0;
  double step_ = 0.0;
  double fl_ = 1.0;
  double fs_ = 0.0;
  double fs_prev_ = 0.0;
  double primary_np_ = 0.0;
  double total_ = 1.0;
  i64 region_ = 1;
  i64 counter_ = 0;
  bool bisecting_ = false;
  double upper_ = 0.0;
  double lower_ = 0.0;
  bool changed_ = false;
  bool skip_global_ = true;
  bool first_step_ = true;
  bool last_point_ = false;
  double hm0_ = 0.0, hw0_ = 0.0, tm0_ = 0.0, b0_ = 0.0;
  // The trapping model's liquid after its last step (empty when that step
  // was a classic one), and the liquid the current step starts from.
  std::vector<double> trap_model_liquid_;
  std::vector<double> trap_liquid_;
};

}  // namespace vn
