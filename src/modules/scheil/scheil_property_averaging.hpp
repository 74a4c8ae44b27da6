// The averaged properties of a finished Scheil run. The stored step states
// are restored one by one and the properties of every phase entry are
// evaluated; a solid keeps the constitution of the step that formed it and
// is evaluated again at every later data point, so that its contributions
// follow the falling temperature. From these sums the system's
// conductivities, resistivities, diffusivity, density, volume, enthalpy
// sums, apparent heat capacities and expansion, and the evaporation
// quantities are derived and stored in the averaged data store.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "modules/scheil/scheil_state.hpp"
#include "support/types.hpp"

namespace vn {

// The quantities evaluated for each phase entry, in the order they are
// parsed.
enum class ScheilQuantity { vm, thcd, np, hm, elcd, bp, thdf, hw };
inline constexpr std::size_t kScheilQuantities = 8;

// What the averaging asks of an equilibrium. The workspace form below
// answers from the current ROVA-3 equilibrium; tests script their own.
class ScheilPropertySource {
 public:
  virtual ~ScheilPropertySource() = default;
  // Parses the quantities of every entry and prepares the temperature
  // condition (all conditions of the current equilibrium are removed).
  virtual void prepare(const std::vector<i64>& phases, const std::vector<i64>& sets) = 0;
  // Makes the state, with its conditions, the current equilibrium; an
  // error there is reported and cleared.
  virtual void restore(const std::unique_ptr<t_scheil_state>& state) = 0;
  // The system mass "B" of the current equilibrium.
  virtual double system_mass() = 0;
  // The quantity of entry e (0-based) in the current equilibrium. An error
  // stays pending until the next temperature setting.
  virtual double value(ScheilQuantity quantity, i64 entry) = 0;
  // Sets the temperature condition; false (the error written and left
  // pending) when an error is pending afterwards.
  virtual bool set_temperature(double t) = 0;
  // The gas composition per element, its molar mass, the evaporation
  // enthalpy and driving force at the current equilibrium.
  virtual void evaporation(const std::vector<std::string>& elements, double t,
                           std::vector<double>& composition, double& molar_mass,
                           double& enthalpy, double& driving_force) = 0;
};

// The source of the current ROVA-3 equilibrium.
std::unique_ptr<ScheilPropertySource> scheil_workspace_property_source(Ws w, Ws g);

namespace scheil_average_plot_data {

// Averages the run whose step states hang behind `root` (in step order)
// and stores the series (the data-point count P must have been set).
// `include_last` evaluates the last state too; w and g are the ROVA-3 and
// REZ workspaces. On an error at a
// temperature setting nothing is stored: the data of an earlier run stay
// and the error stays pending.
void calculate_avg_phase_composition_variables(const t_scheil_state_list& root, i64 liquid,
                                               bool include_last, i64 n_states,
                                               const std::vector<i64>& phases,
                                               const std::vector<i64>& sets,
                                               const std::vector<std::string>& elements, Ws w,
                                               Ws g);
// The same against any source of values.
void calculate_avg_phase_composition_variables(const t_scheil_state_list& root, i64 liquid,
                                               bool include_last, i64 n_states,
                                               const std::vector<i64>& phases,
                                               const std::vector<i64>& sets,
                                               const std::vector<std::string>& elements,
                                               ScheilPropertySource& source);

}  // namespace scheil_average_plot_data

}  // namespace vn
