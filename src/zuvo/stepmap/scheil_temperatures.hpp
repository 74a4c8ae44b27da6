// The special temperatures of a Scheil run (liquidus, solidus, the end of
// the temperature loop, the liquid/gas and gas/liquid transitions), kept
// under fixed keys, logged, handed to hosts and carried in the ROVA-3
// workspace as a data block of type 8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zuvo/stepmap/keyed_dictionary.hpp"
#include "support/types.hpp"

namespace vn {

namespace scheil_temperature_dictionary {
using scheil_temperature_data_type = double;
inline constexpr double dict_null = 0.0;
}  // namespace scheil_temperature_dictionary

namespace scheil_temperatures {

// The dictionary; none until the first store or a read of a workspace
// holding the block.
extern DictionaryHandle<double> dict;

void add_scheil_special_temperature(double t, std::string_view key);
void add_liquidus_temperature(double t);
void add_gas_liquid_temperature(double t);
void add_liquid_gas_temperature(double t);
void add_solidus_temperature(double t);
void add_scheil_end_temperature(double t);
// Stores T as the liquidus when none is stored or the stored one is higher.
void conditionally_modify_liquidus_record(double t);
// Forgets which of liquidus and gas transitions were stored; the dictionary
// stays.
void initialize_scheil_temperatures_module();
// Stores the last liquidus and gas transition temperatures again.
void conditionally_reenter_scheil_temperatures();
// The stored temperature; 0.0 with a silent error (7895 not stored, 7896 no
// data, 7897 invalid key) when it cannot be given.
double get_scheil_temperature(std::string_view key);
bool key_is_valid_option(std::string_view key);
i64 get_number_of_entries();
// The stored keys (20 characters) in the fixed order.
void get_keys(std::vector<std::string>& keys);
void log_scheil_temperatures();
void write_scheil_temperatures_to_zuvo_workspace(Ws w);
void read_scheil_temperatures_from_zuvo_workspace(Ws w);

}  // namespace scheil_temperatures

// The host interface's way to a special temperature.
double get_scheil_temperature_wrapper(std::string_view key);

}  // namespace vn
