// The averaged properties of the last Scheil run: one series of reals per
// key ("T", the system properties, their values per phase entry and the gas
// composition per element), one value per data point. The averaging hands
// in one value per evaluated point and its phase-region number; the store
// repeats the last point of a region once before the first of the next, so
// that plots and tables show each region change as a step. The series are
// read by the table, plot and export code and travel in the ROVA-3
// workspace as the data block of type 6.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zuvo/stepmap/keyed_dictionary.hpp"
#include "support/types.hpp"

namespace vn {

// The codes inside the Scheil keys and names: the phase index in 3 digits
// and the composition-set number in 2 ("00501"), the element number in 2
// ("03"), each with leading zeros.
void build_scheil_phase_code_string(i64 phase, i64 set, std::string& code);
void build_scheil_element_code_string(i64 element, std::string& code);

// The averaged-data instance of the keyed dictionary: an array of reals a
// key; an absent key gives the empty array.
namespace scheil_average_data_dictionary {
using scheil_average_data_module = std::vector<double>;
inline const scheil_average_data_module dict_null{};
}  // namespace scheil_average_data_dictionary

namespace scheil_average_plot_data {

// The value of a missing or unreadable point.
inline constexpr double kMissingValue = -4711.0;
// Where a phase entry has no value.
inline constexpr double kNoPhaseValue = -1e-36;

// Key to series; none until a run's averaging or a read of a workspace that
// holds the block.
extern DictionaryHandle<scheil_average_data_dictionary::scheil_average_data_module> dict;
// All keys in their fixed order, 20 characters each.
extern std::vector<std::string> dictionary_keys;

// V := 7 E + C + 16 for E phase entries and C elements.
void set_number_of_scheil_avg_variables(i64 entries, i64 elements);
void set_number_of_scheil_data_points(i64 points);
i64 get_number_of_scheil_avg_variables();
i64 get_number_of_scheil_data_points();

// The key list: the 9 system keys, then each of the 7 keys with phase data
// followed by that key with every entry's phase code, then "XGAS" with
// every element code.
void create_dictionary_key_list(i64 entries, const std::vector<i64>& phases,
                                const std::vector<i64>& sets, i64 elements);

// The P data points made of N values and their region numbers: the last
// value of a region is repeated once before the next region begins. Never
// reads past the values handed in: when they run out, a point repeats the
// point before it.
std::vector<double> expand_to_data_points(const std::vector<double>& values,
                                          const std::vector<i64>& regions);

// Creates the dictionary with the key's series (an existing dictionary must
// have been released).
void create_scheil_dict_and_add_1st(std::string_view key, const std::vector<double>& values,
                                    const std::vector<i64>& regions);
// Stores the system series under the key and, when per-entry values are
// given (E by N, the entry running fastest), one series per entry under
// the key followed by the entry's phase code.
void add_variable_to_scheil_dictionary(std::string_view key, const std::vector<double>& values,
                                       i64 entries, const std::vector<i64>& phases,
                                       const std::vector<i64>& sets,
                                       const std::vector<i64>& regions,
                                       const std::vector<double>* per_entry);
// One series per element (C by N values, the element running fastest)
// under the key followed by the element code; none under the bare key.
void add_element_variable_to_scheil_dictionary(std::string_view key,
                                               const std::vector<double>& values, i64 elements,
                                               const std::vector<i64>& regions);
// When some value exceeds 1e-16, every value below 1e-16 becomes the
// missing-value marker; otherwise nothing changes.
void add_rnone_to_missing_phase_data(std::vector<double>& values);

// Readers. True when there is a dictionary and it holds the key.
bool is_variable_in_scheil_dictionary(const std::string& name);
// The single-value readers never set an error: kMissingValue
// stands for a missing key, index or dictionary.
i64 get_index_of_temperature(double t);
double get_scheil_average_value_for_key_at_temperature(std::string_view key, double t);
double get_scheil_average_value_for_key_at_temperature_index(std::string_view key, i64 index);
// The P values of the key. Without a dictionary: error 7896 reported at
// once and the result empty; a key not stored: P zeros and error 7895.
void get_scheil_average_data_for_key(std::vector<double>& result, std::string_view key);
// `count` rows of P values for the comma-separated keys of the column text
// (blanks around a key are part of it): row v at result[(v - 1) P ...].
// Without a dictionary: 7896 and the result empty; a key not stored: all
// zeros and 7895, reported at once.
void get_scheil_average_data_for_table(std::vector<double>& result, std::string_view columns,
                                       i64 count);
// The same for the table writer: one column a name, the values point after
// point (value (p, c) at data[(p - 1) * columns + c - 1]).
void get_scheil_average_data_for_table(std::vector<double>& data,
                                       const std::vector<std::string>& columns);

// The type-6 block: written only when the dictionary holds "T" (an older
// block stays otherwise); read back in place of the dictionary, which is
// left empty when the workspace holds no block. A block whose counts
// disagree or that runs past the workspace is an error and builds nothing.
void write_scheil_data_to_zuvo_workspace(Ws w);
void read_scheil_data_from_zuvo_workspace(Ws w);

// " Calculating properties ..." on the output unit when the stamp is 0 or
// more than 3 s old; the stamp then becomes the clock count.
void conditionally_write_log_message(i64& stamp);
// Parses a quantity text; the code is 0 first, a parsing error is reported
// at once and stays set. The index record has 4 words.
void get_quantity_identifiers(std::string_view quantity, i64& code, i64* indices, Ws w, Ws g);
// The value of a parsed quantity, normalised by its digit.
void scheil_get_value(double& value, i64 code, const i64* indices, Ws w, Ws g);

}  // namespace scheil_average_plot_data

}  // namespace vn
