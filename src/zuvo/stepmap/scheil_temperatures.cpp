/*
 * Keeps the special temperatures of a Scheil run in one shared dictionary, rounded to three
 * decimals. Stores go through add_scheil_special_temperature, which creates the dictionary on
 * first use. The liquidus and the two gas transitions also have an unrounded copy outside it, so
 * they can be entered again after a workspace read has replaced the dictionary. The write and read
 * functions share one block layout: the count, then the keys, then the values.
 */
#include "zuvo/stepmap/scheil_temperatures.hpp"

#include <array>
#include <cmath>

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/stepmap/scheil_data_blocks.hpp"

namespace vn {

namespace scheil_temperatures {

DictionaryHandle<double> dict;

namespace {

constexpr std::array<std::string_view, 5> kPossibleKeys = {"LIQUIDUS", "SOLIDUS", "GASLIQUID",
                                                           "LIQUIDGAS", "SCHEILEND"};
constexpr i64 kWordsPerKey = 3;

// The flags say whether the copies below hold a value. SOLIDUS and SCHEILEND have no copy, so
// entering again does not bring them back.
bool has_t_liquidus = false;
bool has_t_gas_liquid = false;
bool has_t_liquid_gas = false;
double t_liquidus_saved = 0.0;
double t_gas_liquid_saved = 0.0;
double t_liquid_gas_saved = 0.0;

// Cuts trailing blanks only, so a blank-padded key matches the fixed keys while one with a leading
// blank does not.
std::string_view trimmed(std::string_view key) {
  std::size_t n = key.size();
  while (n > 0 && key[n - 1] == ' ') --n;
  return key.substr(0, n);
}

// Three decimals, halves away from zero.
double rounded(double t) { return std::round(t * 1000.0) / 1000.0; }

}  // namespace

// The key is not checked here. One outside kPossibleKeys would be passed over by
// get_number_of_entries and get_keys, and so would not reach the workspace.
void add_scheil_special_temperature(double t, std::string_view key) {
  if (!dict) {
    dict_create(dict, key, rounded(t));
  } else {
    dict_add_key(dict, key, rounded(t));
  }
}

void add_liquidus_temperature(double t) {
  add_scheil_special_temperature(t, "LIQUIDUS");
  // The copy stays unrounded and is rounded the same way when entered again: 1234.56789 gives
  // 1234.568 both times.
  t_liquidus_saved = t;
  has_t_liquidus = true;
}

void add_gas_liquid_temperature(double t) {
  add_scheil_special_temperature(t, "GASLIQUID");
  t_gas_liquid_saved = t;
  has_t_gas_liquid = true;
}

void add_liquid_gas_temperature(double t) {
  add_scheil_special_temperature(t, "LIQUIDGAS");
  t_liquid_gas_saved = t;
  has_t_liquid_gas = true;
}

void add_solidus_temperature(double t) { add_scheil_special_temperature(t, "SOLIDUS"); }

void add_scheil_end_temperature(double t) { add_scheil_special_temperature(t, "SCHEILEND"); }

void conditionally_modify_liquidus_record(double t) {
  // A failed lookup is taken to mean that no liquidus is stored, and its error is cleared before
  // the store. Call this with no error pending, since an earlier one would be read the same way.
  const double stored = get_scheil_temperature("LIQUIDUS");
  if (error_pending()) {
    reserr();
    add_liquidus_temperature(t);
  } else if (stored > t) {
    add_liquidus_temperature(t);
  }
}

void initialize_scheil_temperatures_module() {
  has_t_liquidus = false;
  has_t_gas_liquid = false;
  has_t_liquid_gas = false;
}

void conditionally_reenter_scheil_temperatures() {
  if (has_t_liquidus) add_liquidus_temperature(t_liquidus_saved);
  if (has_t_gas_liquid) add_gas_liquid_temperature(t_gas_liquid_saved);
  if (has_t_liquid_gas) add_liquid_gas_temperature(t_liquid_gas_saved);
}

bool key_is_valid_option(std::string_view key) {
  const std::string_view k = trimmed(key);
  for (std::string_view p : kPossibleKeys) {
    if (k == p) return true;
  }
  st2err(7897, "key_is", concat({"Invalid key: ", dictionary_key(key)}));
  return false;
}

double get_scheil_temperature(std::string_view key) {
  // The three failures all return 0.0, so callers must look at the error and not at the value.
  if (!key_is_valid_option(key)) return 0.0;
  if (!dict) {
    st2err(7896, "get_sc", "Could not retrieve data.");
    return 0.0;
  }
  if (!dict_has_key(dict, trimmed(key))) {
    st2err(7895, "get_sc", concat({"No data available for key: ", dictionary_key(key)}));
    return 0.0;
  }
  return dict_get_key(dict, trimmed(key), scheil_temperature_dictionary::dict_null);
}

i64 get_number_of_entries() {
  if (!dict) return 0;
  i64 n = 0;
  for (std::string_view p : kPossibleKeys) n += dict_has_key(dict, p) ? 1 : 0;
  return n;
}

void get_keys(std::vector<std::string>& keys) {
  if (!dict) return;
  std::size_t k = 0;
  for (std::string_view p : kPossibleKeys) {
    if (!dict_has_key(dict, p)) continue;
    // Slots the caller's vector already has are overwritten first, and it is never shortened: with
    // two keys stored and five slots, the last three keep their old text.
    if (k < keys.size()) {
      keys[k] = dictionary_key(p);
    } else {
      keys.push_back(dictionary_key(p));
    }
    ++k;
  }
}

void log_scheil_temperatures() {
  if (!dict) return;
  struct Logged {
    std::string_view key;
    std::string_view label;
  };
  constexpr std::array<Logged, 4> kLogged = {{{"GASLIQUID", "Gas/liquid temperature: "},
                                              {"LIQUIDGAS", "Liquid/gas temperature: "},
                                              {"LIQUIDUS", "Liquidus temperature: "},
                                              {"SOLIDUS", "Solidus temperature: "}}};
  const i64 unit = output_unit();
  for (const Logged& l : kLogged) {
    if (!dict_has_key(dict, l.key)) continue;
    const double t = dict_get_key(dict, l.key, scheil_temperature_dictionary::dict_null);
    logtofileandfirelogevent(unit, std::string(l.label) + fmt_f(t, 8, 3) + " K");
    unit_flush(unit);
  }
}

void write_scheil_temperatures_to_zuvo_workspace(Ws w) {
  const i64 n = get_number_of_entries();
  if (n == 0) return;
  std::vector<std::string> keys;
  get_keys(keys);
  // One count word, three words per key and one per value. With n = 2 the keys start at words 1
  // and 4, the values are words 7 and 8, and the size is 9.
  std::vector<i64> body(static_cast<std::size_t>(4 * n + 1), 0);
  body[0] = n;
  for (i64 k = 0; k < n; ++k) {
    const std::string& key = keys[static_cast<std::size_t>(k)];
    storc(kWordsPerKey * 8, &body[static_cast<std::size_t>(1 + kWordsPerKey * k)], key);
    storr1(body[static_cast<std::size_t>(1 + kWordsPerKey * n + k)],
           dict_get_key(dict, trimmed(key), scheil_temperature_dictionary::dict_null));
  }
  replace_scheil_block(kScheilTemperaturesBlock, body, w);
}

void read_scheil_temperatures_from_zuvo_workspace(Ws w) {
  // Destroyed first, so a workspace without the block, or with a damaged one, leaves no dictionary
  // behind.
  dict_destroy(dict);
  const i64 loc = find_scheil_block(kScheilTemperaturesBlock, 1, "read_s", w);
  if (loc == 0) return;
  const i64 n = w[loc + scheilw::kEntries];
  // The count must agree with word 3 and name at most the five keys.
  static_assert(kPossibleKeys.size() == kScheilTemperatureKeys);
  // Must stay ahead of the loop, since n sets both the offset of the values and the number of
  // entries read.
  if (!scheil_block_counts_fit(kScheilTemperaturesBlock, loc, w)) {
    st2err(7899, "read_s", "Damaged Scheil data block in the workspace");
    return;
  }
  const i64 first_key = loc + scheilw::kFirstEntry;
  const i64 first_value = first_key + kWordsPerKey * n;
  for (i64 k = 0; k < n; ++k) {
    const std::string key = loadc(kDictionaryKeyLength, &w[first_key + kWordsPerKey * k]);
    const double t = loadr1(w[first_value + k]);
    if (!dict) {
      dict_create(dict, trimmed(key), t);
    } else {
      dict_add_key(dict, trimmed(key), t);
    }
  }
}

}  // namespace scheil_temperatures

double get_scheil_temperature_wrapper(std::string_view key) {
  std::string padded(key.substr(0, std::min<std::size_t>(key.size(), 80)));
  padded.resize(80, ' ');
  return scheil_temperatures::get_scheil_temperature(padded);
}

}  // namespace vn
