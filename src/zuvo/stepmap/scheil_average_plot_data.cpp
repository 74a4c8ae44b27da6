/*
 * Keeps named series of reals in one file-level dictionary and copies them to and from a workspace
 * block. A caller sets the point count first, because expand_to_data_points sizes each series by
 * it, then creates the dictionary with one series and adds the rest. Single values and whole
 * series are both looked up through stored_series, and the whole-series readers pad or cut to the
 * current point count. Writing the block walks the key list and not the dictionary, so the list
 * must be built before it. Reading a block replaces the dictionary, both counts and the list.
 */
#include "zuvo/stepmap/scheil_average_plot_data.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/scheil_data_blocks.hpp"

namespace vn {

// The widths are minimums, so a larger number is not cut: phase 1234 with set 1 gives "123401".
// Two 64-bit numbers take at most 40 characters, which the buffer holds with the closing null.
void build_scheil_phase_code_string(i64 phase, i64 set, std::string& code) {
  char text[48];
  std::snprintf(text, sizeof text, "%03lld%02lld", static_cast<long long>(phase),
                static_cast<long long>(set));
  code = text;
}

void build_scheil_element_code_string(i64 element, std::string& code) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(element));
  code = text;
}

namespace scheil_average_plot_data {

DictionaryHandle<scheil_average_data_dictionary::scheil_average_data_module> dict;
std::vector<std::string> dictionary_keys;

namespace {

// Length of each series that expand_to_data_points makes and of each row handed out. Changing it
// does not resize series already stored.
i64 n_data_points = 0;
// Only reported and used to reserve room for the key list; the block writer counts the list
// itself.
i64 n_variables = 0;

// The order here and in the next array fixes the order of the key list, and with it the order of
// the series in the workspace block.
constexpr std::array<std::string_view, 9> kVarsWithoutPhaseData = {
    "T", "CP", "BCP", "BT", "NHV", "BHV", "MMG", "DHV", "DGV"};
constexpr std::array<std::string_view, 7> kVarsWithPhaseData = {"THR", "THC", "THD", "ELR",
                                                                 "ELC", "DS",  "NVA"};
constexpr std::string_view kElementDataVar = "XGAS";
// A combined key (name and code) is built in a field of 12 characters.
constexpr std::size_t kCombinedKeyLength = 12;
constexpr std::size_t kWorkingTextLength = 512;
constexpr i64 kWordsPerKey = 3;
// Values below this count as no data, but only in a series whose largest value lies above it.
constexpr double kMissingThreshold = 1e-16;

// Drops trailing blanks only, so a key padded to its fixed length finds the same series as the
// short form, while leading blanks stay significant. The result views the caller's text and must
// not outlive it.
std::string_view trimmed(std::string_view key) {
  std::size_t n = key.size();
  while (n > 0 && key[n - 1] == ' ') --n;
  return key.substr(0, n);
}

std::string combined_key(std::string_view key, const std::string& code) {
  std::string k(trimmed(key));
  k += code;
  // The cut takes the end of the code: "THR" with "00501" gives the 8 characters "THR00501" and is
  // left whole.
  if (k.size() > kCombinedKeyLength) k.resize(kCombinedKeyLength);
  return k;
}

// Takes a 0-based entry. An entry beyond the end of either list counts as 0 there, so one missing
// from both gives "00000".
std::string phase_code(const std::vector<i64>& phases, const std::vector<i64>& sets, i64 e) {
  const auto k = static_cast<std::size_t>(e);
  std::string code;
  build_scheil_phase_code_string(k < phases.size() ? phases[k] : 0,
                                 k < sets.size() ? sets[k] : 0, code);
  return code;
}

// The first series creates the dictionary and later ones are added to it, so callers need not know
// whether one exists.
void store_series(std::string_view key, std::vector<double> series) {
  if (!dict) {
    dict_create(dict, trimmed(key), series);
  } else {
    dict_add_key(dict, trimmed(key), series);
  }
}

// Row r (0-based) of a rows-by-N array whose row index runs fastest.
std::vector<double> row_of(const std::vector<double>& values, i64 rows, i64 r) {
  std::vector<double> row;
  // With no rows the stride would be 0 and the loop below would never advance.
  if (rows < 1) return row;
  const auto stride = static_cast<std::size_t>(rows);
  // With 2 rows and values a1 b1 a2 b2, row 1 starts at index 1 and steps by 2, giving b1 b2.
  for (std::size_t k = static_cast<std::size_t>(r); k < values.size(); k += stride) {
    row.push_back(values[k]);
  }
  return row;
}

// Null stands both for no dictionary and for a key not stored. The pointer leads into the
// dictionary's own entry, so it must not be used after the dictionary is destroyed.
const std::vector<double>* stored_series(std::string_view key) {
  if (!dict) return nullptr;
  const DictionaryEntry<std::vector<double>>* e = dict_get_elem(dict, trimmed(key));
  return e != nullptr ? &e->value : nullptr;
}

// The value at a 1-based index, or the missing value outside the series.
double value_at(std::string_view key, i64 index) {
  const std::vector<double>* series = stored_series(key);
  if (series == nullptr || index < 1 || index > static_cast<i64>(series->size())) {
    return kMissingValue;
  }
  return (*series)[static_cast<std::size_t>(index - 1)];
}

// P values of a series: a shorter one is padded with zeros.
void copy_points(const std::vector<double>& series, double* out) {
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // unsigned length.
  const auto p = static_cast<std::size_t>(std::max<i64>(0, n_data_points));
  for (std::size_t k = 0; k < p; ++k) out[k] = k < series.size() ? series[k] : 0.0;
}

}  // namespace

void set_number_of_scheil_avg_variables(i64 entries, i64 elements) {
  // The 16 is the 9 system keys plus the 7 bare phase keys: 2 entries and 3 elements give 14 + 3 +
  // 16 = 33, the length of the list create_dictionary_key_list builds.
  n_variables = 7 * entries + elements + 16;
}

void set_number_of_scheil_data_points(i64 points) { n_data_points = points; }

i64 get_number_of_scheil_avg_variables() { return n_variables; }

i64 get_number_of_scheil_data_points() { return n_data_points; }

void create_dictionary_key_list(i64 entries, const std::vector<i64>& phases,
                                const std::vector<i64>& sets, i64 elements) {
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(std::max<i64>(0, n_variables)));
  for (std::string_view k : kVarsWithoutPhaseData) keys.push_back(dictionary_key(k));
  for (std::string_view k : kVarsWithPhaseData) {
    keys.push_back(dictionary_key(k));
    for (i64 e = 0; e < entries; ++e) {
      keys.push_back(dictionary_key(combined_key(k, phase_code(phases, sets, e))));
    }
  }
  for (i64 i = 1; i <= elements; ++i) {
    std::string code;
    build_scheil_element_code_string(i, code);
    keys.push_back(dictionary_key(combined_key(kElementDataVar, code)));
  }
  // The list is built aside and moved in whole, so the former list stays in force until the new
  // one is complete.
  dictionary_keys = std::move(keys);
}

// Values a b c with regions 1 1 2 and 4 points give a b b c. The point count must therefore be the
// number of values plus the number of region changes; a smaller count drops the last values.
std::vector<double> expand_to_data_points(const std::vector<double>& values,
                                          const std::vector<i64>& regions) {
  const auto p = static_cast<std::size_t>(std::max<i64>(0, n_data_points));
  std::vector<double> series(p, 0.0);
  const std::size_t n = std::min(values.size(), regions.size());
  std::size_t i = 0;
  i64 previous = 1;
  for (std::size_t j = 0; j < p; ++j) {
    if (i >= n) {
      // The values ran out: hold the last point rather than read past them.
      if (j > 0) series[j] = series[j - 1];
      continue;
    }
    const i64 m = regions[i];
    // The first point is taken whatever its region number is, so regions need not start at 1.
    if (j == 0 || m == previous) {
      series[j] = values[i];
      ++i;
    } else {
      // The index i does not advance here, so the value that opens the new region is still waiting
      // for the next point.
      series[j] = series[j - 1];
    }
    // Also updated after a repeat; otherwise the new region would keep differing from the old one
    // and the same point would repeat to the end.
    previous = m;
  }
  return series;
}

void create_scheil_dict_and_add_1st(std::string_view key, const std::vector<double>& values,
                                    const std::vector<i64>& regions) {
  dict_create(dict, trimmed(key), expand_to_data_points(values, regions));
}

void add_variable_to_scheil_dictionary(std::string_view key, const std::vector<double>& values,
                                       i64 entries, const std::vector<i64>& phases,
                                       const std::vector<i64>& sets,
                                       const std::vector<i64>& regions,
                                       const std::vector<double>* per_entry) {
  store_series(key, expand_to_data_points(values, regions));
  if (per_entry == nullptr) return;
  for (i64 e = 0; e < entries; ++e) {
    // Each entry's row is expanded with the same regions as the system series, so equal point
    // numbers match across all of them.
    store_series(combined_key(key, phase_code(phases, sets, e)),
                 expand_to_data_points(row_of(*per_entry, entries, e), regions));
  }
}

void add_element_variable_to_scheil_dictionary(std::string_view key,
                                               const std::vector<double>& values, i64 elements,
                                               const std::vector<i64>& regions) {
  for (i64 i = 1; i <= elements; ++i) {
    std::string code;
    build_scheil_element_code_string(i, code);
    store_series(combined_key(key, code),
                 expand_to_data_points(row_of(values, elements, i - 1), regions));
  }
}

void add_rnone_to_missing_phase_data(std::vector<double>& values) {
  double largest = -std::numeric_limits<double>::max();
  for (double v : values) largest = std::max(largest, v);
  // A series with nothing above the threshold is left alone, as is an empty one: 0 0 stays 0 0,
  // whereas 0 0.5 becomes -1e-36 0.5.
  if (largest <= kMissingThreshold) return;
  for (double& v : values) {
    if (v < kMissingThreshold) v = kNoPhaseValue;
  }
}

// Gives a 1-based index and falls back to 1 when there is no "T" series or no point. On a tie the
// earlier point wins, since only a strictly smaller difference replaces the best.
i64 get_index_of_temperature(double t) {
  const std::vector<double>* series = stored_series("T");
  if (series == nullptr || n_data_points < 1) return 1;
  const std::size_t p = std::min(series->size(), static_cast<std::size_t>(n_data_points));
  i64 best = 1;
  double best_difference = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < p; ++i) {
    const double ti = (*series)[i];
    // An exact match ends the search, so of the two equal temperatures at a region change the
    // first is returned.
    if (ti == t) return static_cast<i64>(i) + 1;
    const double difference = std::abs(ti - t);
    if (difference < best_difference) {
      best_difference = difference;
      best = static_cast<i64>(i) + 1;
    }
  }
  return best;
}

double get_scheil_average_value_for_key_at_temperature(std::string_view key, double t) {
  // Skips the temperature search for a key that is not stored; value_at would give the same
  // missing value.
  if (stored_series(key) == nullptr) return kMissingValue;
  return value_at(key, get_index_of_temperature(t));
}

double get_scheil_average_value_for_key_at_temperature_index(std::string_view key, i64 index) {
  return value_at(key, index);
}

void get_scheil_average_data_for_key(std::vector<double>& result, std::string_view key) {
  result.clear();
  if (!dict) {
    st1err(7896, "get_scheil_average_data_for_key", "Could not retrieve average Scheil data.");
    return;
  }
  result.assign(static_cast<std::size_t>(std::max<i64>(0, n_data_points)), 0.0);
  if (const std::vector<double>* series = stored_series(key)) {
    copy_points(*series, result.data());
  } else {
    st1err(7895, "get_scheil_average_data_for_key",
           "No data available for key: " + dictionary_key(key));
  }
}

void get_scheil_average_data_for_table(std::vector<double>& result, std::string_view columns,
                                       i64 count) {
  static constexpr std::string_view kRoutine = "get_scheil_average_data_for_table";
  result.clear();
  if (!dict) {
    st1err(7896, kRoutine, "Cannot retrieve average Scheil data");
    return;
  }
  const auto p = static_cast<std::size_t>(std::max<i64>(0, n_data_points));
  const auto rows = static_cast<std::size_t>(std::max<i64>(0, count));
  // The rows lie one after another, p values each, so row v starts at v * p.
  result.assign(rows * p, 0.0);
  std::string working(columns.substr(0, std::min(columns.size(), kWorkingTextLength)));
  for (std::size_t v = 0; v < rows; ++v) {
    const std::string_view text = trimmed(working);
    const std::size_t comma = text.find(',');
    std::string key;
    if (comma != std::string_view::npos) {
      key = std::string(text.substr(0, std::min(comma, kDictionaryKeyLength)));
      // The key was copied out before this, because text views the buffer that the assignment
      // replaces. After the last comma the text stays as it is, so "T,CP" with a count of 3 fills
      // T, CP and CP again.
      working = std::string(text.substr(comma + 1));
    } else {
      key = std::string(text.substr(0, std::min(text.size(), kDictionaryKeyLength)));
    }
    const std::vector<double>* series = stored_series(key);
    // A key that starts with a blank is a different key: the blanks around
    // a key are part of it.
    if (series == nullptr) {
      // Rows already filled are cleared as well, so a caller never gets a table that is only
      // partly filled.
      std::fill(result.begin(), result.end(), 0.0);
      st1err(7895, kRoutine, "No data available for table: " + dictionary_key(key));
      return;
    }
    copy_points(*series, result.data() + v * p);
  }
}

// The table writer's form: the columns by name, the values point after
// point.
void get_scheil_average_data_for_table(std::vector<double>& data,
                                       const std::vector<std::string>& columns) {
  data.clear();
  std::string text;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) text += ',';
    text += columns[c];
  }
  std::vector<double> rows;
  get_scheil_average_data_for_table(rows, text, static_cast<i64>(columns.size()));
  // Empty when there is no dictionary, no column or no point; data then stays empty too.
  if (rows.empty()) return;
  const std::size_t width = columns.size();
  const std::size_t p = rows.size() / std::max<std::size_t>(width, 1);
  data.assign(rows.size(), 0.0);
  for (std::size_t c = 0; c < width; ++c) {
    // Turns row order into point order: with 2 columns and 3 points, T1 T2 T3 C1 C2 C3 becomes T1
    // C1 T2 C2 T3 C3.
    for (std::size_t k = 0; k < p; ++k) data[k * width + c] = rows[c * p + k];
  }
}

bool is_variable_in_scheil_dictionary(const std::string& name) {
  return stored_series(name) != nullptr;
}

void write_scheil_data_to_zuvo_workspace(Ws w) {
  if (stored_series("T") == nullptr) return;
  const auto v = static_cast<i64>(dictionary_keys.size());
  const i64 p = std::max<i64>(0, n_data_points);
  // Two counts, then 3 words per key, then p words per series: 25 keys and 4 points take 7 * 25 +
  // 2 = 177 words. scheil_block_counts_fit tests for this same size.
  std::vector<i64> body(static_cast<std::size_t>((3 + p) * v + 2), 0);
  body[0] = v;
  body[1] = p;
  const std::vector<double> markers(static_cast<std::size_t>(p), kNoPhaseValue);
  std::vector<double> points(static_cast<std::size_t>(p), 0.0);
  for (i64 k = 0; k < v; ++k) {
    const std::string& key = dictionary_keys[static_cast<std::size_t>(k)];
    storc(kWordsPerKey * 8, &body[static_cast<std::size_t>(2 + kWordsPerKey * k)], key);
    // A key without a series still fills its P words, with the marker.
    const std::vector<double>* series = stored_series(key);
    if (series != nullptr) {
      copy_points(*series, points.data());
    } else {
      points = markers;
    }
    if (p > 0) {
      storrn(p, &body[static_cast<std::size_t>(2 + kWordsPerKey * v + p * k)], points.data());
    }
  }
  replace_scheil_block(kScheilAveragedDataBlock, body, w);
}

void read_scheil_data_from_zuvo_workspace(Ws w) {
  static constexpr std::string_view kRoutine = "read_scheil_data_from_zuvo_workspace";
  // Released before the block is looked for, so the old series are gone even when none is found,
  // and store_series below starts a new dictionary.
  dict_destroy(dict);
  // A body of at least 2 words is demanded because both counts are read next.
  const i64 loc = find_scheil_block(kScheilAveragedDataBlock, 2, kRoutine, w);
  if (loc == 0) return;
  const i64 v = w[loc + scheilw::kVariables];
  const i64 p = w[loc + scheilw::kPoints];
  // find_scheil_block has checked that the body lies inside the workspace;
  // the counts must fill it exactly.
  if (!scheil_block_counts_fit(kScheilAveragedDataBlock, loc, w)) {
    st2err(7899, kRoutine, "Damaged Scheil data block in the workspace");
    return;
  }
  const i64 first_key = loc + scheilw::kFirstKey;
  const i64 first_value = first_key + kWordsPerKey * v;
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(v));
  for (i64 k = 0; k < v; ++k) keys.push_back(loadc(kDictionaryKeyLength, &w[first_key + kWordsPerKey * k]));
  // The counts and the key list change only after the block has passed its checks; a refused block
  // leaves them as they were.
  n_data_points = p;
  n_variables = v;
  std::vector<double> series(static_cast<std::size_t>(p), 0.0);
  for (i64 k = 0; k < v; ++k) {
    if (p > 0) loadrn(p, &w[first_value + p * k], series.data());
    // Each key in the block gets a series, so a key written with markers only counts as stored
    // after the read.
    store_series(keys[static_cast<std::size_t>(k)], series);
  }
  dictionary_keys = std::move(keys);
}

void conditionally_write_log_message(i64& stamp) {
  using Clock = std::chrono::steady_clock;
  const i64 count = Clock::now().time_since_epoch().count();
  // Clock ticks per second, which turns a difference of counts into seconds whatever the clock's
  // resolution.
  const double rate = static_cast<double>(Clock::period::den) / Clock::period::num;
  if (stamp != 0 && static_cast<double>(count - stamp) / rate <= 3.0) return;
  const i64 unit = output_unit();
  logtofileandfirelogevent(unit, std::string(" Calculating properties ..."));
  unit_flush(unit);
  stamp = count;
}

void get_quantity_identifiers(std::string_view quantity, i64& code, i64* indices, Ws w, Ws g) {
  code = 0;
  std::string text(quantity.substr(0, std::min(quantity.size(), kWorkingTextLength)));
  // The parser is handed a text of fixed length, cut or filled with blanks to 512 characters, and
  // starts at position 1.
  text.resize(kWorkingTextLength, ' ');
  i64 pos = 1;
  i64 no_index = 0;
  qvfind(text, pos, code, no_index, indices, w, g);
  if (error_pending()) {
    i64 reported = 0;
    sg1err(reported);
  }
}

void scheil_get_value(double& value, i64 code, const i64* indices, Ws w, Ws g) {
  // The last digit selects the routine and the normalisation, the rest is the quantity: 123 gives
  // quantity 12 with digit 3 and goes to qvatot, 126 gives digit 6 and goes to qvapha.
  const i64 q = code / 10;
  const i64 s = code - 10 * q;
  if (s <= 4) {
    qvatot(false, q, indices, value, w, g);
  } else {
    qvapha(false, q, indices, value, w, g);
  }
  // Starts at 1 so that the division changes nothing if qvnorm leaves the factor untouched.
  double factor = 1.0;
  qvnorm(s, indices, factor, w, g);
  value /= factor;
}

}  // namespace scheil_average_plot_data

}  // namespace vn
