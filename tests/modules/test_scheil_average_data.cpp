// The averaged Scheil data store: its key list, the expansion of evaluated
// points into data points at region changes, the missing-value marking,
// the readers and their errors, the type-6 block in a ROVA-3 workspace and
// the progress message.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

using namespace scheil_average_plot_data;

// Drives the averaged Scheil data store through its whole life: keys are listed, evaluated points
// are expanded to data points, series are read singly or as tables, and the store goes through a
// workspace block and back. The dictionary, key list, point count and error state live outside the
// fixture, so they are cleared around each test. The number of data points has to be set before a
// series is added, because the expansion fills exactly that many. Errors are checked through a
// helper that copies code and message before the reset wipes them, so one expected error cannot
// leak into the next check.
std::pair<i64, std::string> take_error() {
  std::pair<i64, std::string> e{fel1.code, std::string(trim_blanks(fel2.message))};
  reserr();
  return e;
}

class ScheilAverageData : public ::testing::Test {
 protected:
  // Large enough for the block of a full run, which takes 269 words; one damage case also uses
  // this number as a block length that cannot fit.
  static constexpr i64 kWords = 20'000;
  void SetUp() override {
    reserr();
    dict_destroy(dict);
    dictionary_keys.clear();
    words_.assign(kWords, 0);
    // The view holds a pointer into the vector's storage, so it is taken after the vector has its
    // size; resizing the vector later would leave it dangling.
    z = Ws(words_.data());
    qinit(kWords, z);
    ASSERT_EQ(fel1.code, 0);
  }
  void TearDown() override {
    dict_destroy(dict);
    dictionary_keys.clear();
    set_number_of_scheil_data_points(0);
    reserr();
  }
  // Walks the record chain: word r links to the next record, a link of 0 ends it, and word r + 1
  // is the type. The result is the record's offset, or 0 when the type is absent.
  i64 block(i64 type) const {
    for (i64 r = z[r3h::kSettings]; r > 0; r = z[r]) {
      if (z[r + 1] == type) return r;
    }
    return 0;
  }
  std::vector<double> series(const std::string& key) {
    std::vector<double> out;
    get_scheil_average_data_for_key(out, key);
    return out;
  }

  // Two phase entries (phase 5 set 1, phase 12 set 2) and three elements,
  // four evaluated points in regions 1, 1, 2, 2: five data points.
  void build_run() {
    set_number_of_scheil_avg_variables(2, 3);
    // Four evaluated points plus one repeat at the single region change make five.
    set_number_of_scheil_data_points(5);
    create_dictionary_key_list(2, phases_, sets_, 3);
    const std::vector<i64> regions{1, 1, 2, 2};
    create_scheil_dict_and_add_1st("T", {1000.0, 990.0, 980.0, 970.0}, regions);
    // Values run point by point with the entries side by side: phase 5 gets 1, 2, 3, 4 and phase
    // 12 gets 0, 0, 0.5, 0.6.
    const std::vector<double> per_entry{1.0, 0.0, 2.0, 0.0, 3.0, 0.5, 4.0, 0.6};
    add_variable_to_scheil_dictionary("THR", {10.0, 20.0, 30.0, 40.0}, 2, phases_, sets_,
                                      regions, &per_entry);
    // Without per-entry values only the total is stored, so NHV exists but NHV00501 does not.
    add_variable_to_scheil_dictionary("NHV", {-1.0, -2.0, -3.0, -4.0}, 2, phases_, sets_,
                                      regions, nullptr);
    add_element_variable_to_scheil_dictionary(
        "XGAS", {0.1, 0.2, 0.7, 0.1, 0.2, 0.7, 0.3, 0.3, 0.4, 0.3, 0.3, 0.4}, 3, regions);
  }

  // Parallel to sets_: position k of both lists together names one phase entry.
  const std::vector<i64> phases_{5, 12};
  const std::vector<i64> sets_{1, 2};
  std::vector<i64> words_;
  Ws z;
};

TEST_F(ScheilAverageData, CodesAndKeyList) {
  std::string code;
  build_scheil_phase_code_string(5, 1, code);
  // Three digits of phase number are followed by two digits of set number; elements get two
  // digits.
  EXPECT_EQ(code, "00501");
  build_scheil_element_code_string(3, code);
  EXPECT_EQ(code, "03");

  set_number_of_scheil_avg_variables(2, 3);
  // Nine plain keys come before THR, 21 places from 9 to 29 run from THR to NVA01202, and three
  // element keys close the list: 9 + 21 + 3 = 33.
  EXPECT_EQ(get_number_of_scheil_avg_variables(), 33);
  create_dictionary_key_list(2, phases_, sets_, 3);
  ASSERT_EQ(dictionary_keys.size(), 33u);
  const std::vector<std::string> head{"T",   "CP",  "BCP", "BT",       "NHV",      "BHV",
                                      "MMG", "DHV", "DGV", "THR",      "THR00501", "THR01202",
                                      "THC", "THC00501"};
  for (std::size_t k = 0; k < head.size(); ++k) {
    EXPECT_EQ(dictionary_keys[k], dictionary_key(head[k])) << k;
  }
  EXPECT_EQ(dictionary_keys[30], dictionary_key("XGAS01"));
  EXPECT_EQ(dictionary_keys[32], dictionary_key("XGAS03"));
  EXPECT_EQ(dictionary_keys[29], dictionary_key("NVA01202"));
}

TEST_F(ScheilAverageData, ExpansionRepeatsThePointBeforeARegionChange) {
  struct Case {
    std::vector<i64> regions;
    i64 points;
    std::vector<double> expected;
  };
  const std::vector<Case> cases{
      {{1, 1, 2, 2}, 5, {1, 2, 2, 3, 4}},
      {{1, 1, 1, 2, 3}, 7, {1, 2, 3, 3, 4, 4, 5}},
      // More points asked for than the values give: nothing is read past
      // them, the last point is held.
      {{1, 1, 2, 2}, 8, {1, 2, 2, 3, 4, 4, 4, 4}},
      {{1, 1, 2, 2}, 3, {1, 2, 2}},
  };
  for (const Case& c : cases) {
    set_number_of_scheil_data_points(c.points);
    std::vector<double> values;
    // Each value is its own 1-based point number, so the expected lists show directly which
    // evaluated point fills each data point.
    for (std::size_t k = 0; k < c.regions.size(); ++k) values.push_back(static_cast<double>(k + 1));
    EXPECT_EQ(expand_to_data_points(values, c.regions), c.expected) << c.points;
  }

  // Every series alike, "T", per-entry and per-element included.
  build_run();
  EXPECT_EQ(series("T"), (std::vector<double>{1000, 990, 990, 980, 970}));
  EXPECT_EQ(series("THR"), (std::vector<double>{10, 20, 20, 30, 40}));
  EXPECT_EQ(series("THR00501"), (std::vector<double>{1, 2, 2, 3, 4}));
  // The zeros come back as zeros: storing and reading a series does not put in missing-value
  // markers.
  EXPECT_EQ(series("THR01202"), (std::vector<double>{0, 0, 0, 0.5, 0.6}));
  EXPECT_EQ(series("XGAS03"), (std::vector<double>{0.7, 0.7, 0.7, 0.4, 0.4}));
  EXPECT_FALSE(is_variable_in_scheil_dictionary("XGAS"));
  EXPECT_FALSE(is_variable_in_scheil_dictionary("NHV00501"));  // no per-entry values given
  EXPECT_TRUE(is_variable_in_scheil_dictionary("NHV"));
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(ScheilAverageData, MissingPhaseValuesMarkedOnlyWhenSomeValueCounts) {
  std::vector<double> zeros(6, 0.0);
  add_rnone_to_missing_phase_data(zeros);
  EXPECT_EQ(zeros, std::vector<double>(6, 0.0));
  // Neither 1e-17 nor a negative number counts as a value, so the series is left untouched, -3
  // included.
  std::vector<double> tiny{1e-17, 0.0, -3.0};
  add_rnone_to_missing_phase_data(tiny);
  EXPECT_EQ(tiny, (std::vector<double>{1e-17, 0.0, -3.0}));
  // Here 0.5 counts, so the other entries are marked, the tiny 1e-17 as well as the exact zeros.
  std::vector<double> one{0.0, 0.5, 0.0, 1e-17};
  add_rnone_to_missing_phase_data(one);
  EXPECT_EQ(one, (std::vector<double>{-1e-36, 0.5, -1e-36, -1e-36}));
  std::vector<double> none;
  add_rnone_to_missing_phase_data(none);
  EXPECT_TRUE(none.empty());
}

TEST_F(ScheilAverageData, SingleValueReaders) {
  // No dictionary: index 1, missing values, no error.
  EXPECT_EQ(get_index_of_temperature(500.0), 1);
  EXPECT_EQ(get_scheil_average_value_for_key_at_temperature("T", 500.0), -4711.0);
  EXPECT_FALSE(is_variable_in_scheil_dictionary("T"));

  set_number_of_scheil_data_points(4);
  create_scheil_dict_and_add_1st("T", {1000, 990, 990, 980}, {1, 1, 1, 1});
  add_variable_to_scheil_dictionary("CP", {1, 2, 3, 4}, 0, {}, {}, {1, 1, 1, 1}, nullptr);
  // The nearest temperature wins and a tie goes to the earlier point: 983 is 3 from 980 and 7 from
  // 990, giving 4, while 985 is 5 from both, giving 2. Of the two equal 990 points the first is
  // taken, and temperatures outside the range go to the nearest end.
  const std::vector<std::pair<double, i64>> at{
      {990, 2}, {986, 2}, {983, 4}, {985, 2}, {2000, 1}, {0, 4}};
  for (const auto& [t, index] : at) EXPECT_EQ(get_index_of_temperature(t), index) << t;
  EXPECT_EQ(get_scheil_average_value_for_key_at_temperature("CP", 983.0), 4.0);
  EXPECT_EQ(get_scheil_average_value_for_key_at_temperature("CP   ", 990.0), 2.0);
  EXPECT_EQ(get_scheil_average_value_for_key_at_temperature("BCP", 990.0), -4711.0);
  EXPECT_EQ(get_scheil_average_value_for_key_at_temperature_index("CP", 3), 3.0);
  // Indices count from 1, so with four points both 0 and 5 lie outside and give the missing value
  // without an error.
  EXPECT_EQ(get_scheil_average_value_for_key_at_temperature_index("CP", 0), -4711.0);
  EXPECT_EQ(get_scheil_average_value_for_key_at_temperature_index("CP", 5), -4711.0);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(ScheilAverageData, SeriesAndTableReadersAndTheirErrors) {
  // Starts non-empty so that the check for an empty result proves the reader clears old contents.
  std::vector<double> out{1.0};
  get_scheil_average_data_for_key(out, "T");
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(fel3.written, 1);  // reported at once
  EXPECT_EQ(take_error(),
            std::make_pair(i64{7896}, std::string("Could not retrieve average Scheil data.")));
  out = {1.0};
  get_scheil_average_data_for_table(out, "T,NHV", 2);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(take_error(),
            std::make_pair(i64{7896}, std::string("Cannot retrieve average Scheil data")));

  build_run();
  // MMG is in the key list but has no series, so the result is one zero per data point together
  // with the error.
  get_scheil_average_data_for_key(out, "MMG");
  EXPECT_EQ(out, std::vector<double>(5, 0.0));
  EXPECT_EQ(take_error(), std::make_pair(i64{7895}, std::string("No data available for key: MMG")));

  get_scheil_average_data_for_table(out, "T,NHV", 2);
  EXPECT_EQ(fel1.code, 0);
  // The comma-separated form puts the keys one after another: all five values of T, then all five
  // of NHV.
  EXPECT_EQ(out, (std::vector<double>{1000, 990, 990, 980, 970, -1, -2, -2, -3, -4}));

  // The blank after the comma belongs to the second key.
  get_scheil_average_data_for_table(out, "T, NHV", 2);
  // One key that is not found zeroes the whole table of 2 x 5 values, even the T part that exists.
  EXPECT_EQ(out, std::vector<double>(10, 0.0));
  EXPECT_EQ(take_error(),
            std::make_pair(i64{7895}, std::string("No data available for table:  NHV")));

  // The table writer's form: point after point.
  get_scheil_average_data_for_table(out, std::vector<std::string>{"T", "THR01202"});
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(out, (std::vector<double>{1000, 0, 990, 0, 990, 0, 980, 0.5, 970, 0.6}));
}

TEST_F(ScheilAverageData, BlockWrittenReplacedAndReadBack) {
  // A dictionary without "T" writes nothing and leaves an older block.
  set_number_of_scheil_data_points(2);
  create_scheil_dict_and_add_1st("CP", {1, 2}, {1, 1});
  write_scheil_data_to_zuvo_workspace(z);
  EXPECT_EQ(block(kScheilAveragedDataBlock), 0);

  dict_destroy(dict);
  build_run();
  write_scheil_data_to_zuvo_workspace(z);
  ASSERT_EQ(fel1.code, 0);
  i64 loc = block(kScheilAveragedDataBlock);
  ASSERT_GT(loc, 0);
  // This word counts what follows it: 266 = 269 - 3, where the 269 words are 5 of header, 3 x 33
  // of keys and 5 x 33 of values.
  EXPECT_EQ(z[loc + 2], (3 + 5) * 33 + 2);  // (3 + P) V + 5 words in all
  EXPECT_EQ(z[loc + 3], 33);
  // Each 20-character key fills three words, so the key at position 10 starts 30 words after the
  // header.
  EXPECT_EQ(z[loc + 4], 5);
  EXPECT_EQ(loadc(20, &z[loc + 5 + 3 * 10]), dictionary_key("THR00501"));
  // The first value of "T", bit for bit, right behind the keys.
  EXPECT_EQ(loadr1(z[loc + 5 + 3 * 33]), 1000.0);

  dict_destroy(dict);
  create_scheil_dict_and_add_1st("CP", {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1});
  write_scheil_data_to_zuvo_workspace(z);
  EXPECT_EQ(block(kScheilAveragedDataBlock), loc);

  // Rewritten with another run: replaced, one block only.
  dict_destroy(dict);
  build_run();
  // Kept from the live dictionary before it is destroyed, to compare with what the block returns.
  const std::vector<double> t = series("T");
  const std::vector<double> thr = series("THR01202");
  write_scheil_data_to_zuvo_workspace(z);
  loc = block(kScheilAveragedDataBlock);
  i64 blocks = 0;
  for (i64 r = z[r3h::kSettings]; r > 0; r = z[r]) blocks += z[r + 1] == kScheilAveragedDataBlock;
  EXPECT_EQ(blocks, 1);

  // Dictionary, key list and point count are emptied first, so what is found after the read can
  // only come from the block.
  dict_destroy(dict);
  dictionary_keys.clear();
  set_number_of_scheil_data_points(0);
  read_scheil_data_from_zuvo_workspace(z);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(get_number_of_scheil_data_points(), 5);
  EXPECT_EQ(get_number_of_scheil_avg_variables(), 33);
  EXPECT_EQ(dictionary_keys.size(), 33u);
  EXPECT_EQ(series("T"), t);
  EXPECT_EQ(series("THR01202"), thr);
  // Keys without a series were written as markers and read back as such.
  EXPECT_EQ(series("MMG"), std::vector<double>(5, -1e-36));
}

TEST_F(ScheilAverageData, ReadWithoutOrWithADamagedBlock) {
  set_number_of_scheil_data_points(7);
  create_scheil_dict_and_add_1st("T", std::vector<double>(7, 1.0), std::vector<i64>(7, 1));
  read_scheil_data_from_zuvo_workspace(z);  // no block
  EXPECT_EQ(fel1.code, 0);
  // Reading drops the dictionary already there even when no block is found, while the point count
  // of 7 stays.
  EXPECT_EQ(dict, nullptr);
  EXPECT_FALSE(is_variable_in_scheil_dictionary("T"));
  EXPECT_EQ(get_number_of_scheil_data_points(), 7);

  build_run();
  write_scheil_data_to_zuvo_workspace(z);
  const i64 loc = block(kScheilAveragedDataBlock);
  ASSERT_GT(loc, 0);
  // Counts that disagree with word 3, and a word 3 that runs past the
  // workspace: an error, nothing built, P kept.
  struct Damage {
    i64 word;
    i64 value;
  };
  // Offsets count from the block's start: 2 is the length, 3 the number of variables, 4 the number
  // of points. With 34 variables the length would have to be 8 x 34 + 2 = 274, not the stored 266.
  // The last case makes 33 x 2^61, which exceeds the 64-bit range, so the length check must not
  // depend on a plain product.
  for (const Damage d : {Damage{3, 34}, Damage{4, 6}, Damage{4, -1}, Damage{3, 0},
                         Damage{2, kWords}, Damage{4, i64{1} << 61}}) {
    const i64 saved = z[loc + d.word];
    z[loc + d.word] = d.value;
    read_scheil_data_from_zuvo_workspace(z);
    EXPECT_EQ(take_error().first, 7899) << d.word << " " << d.value;
    EXPECT_EQ(dict, nullptr);
    EXPECT_EQ(get_number_of_scheil_data_points(), 5);
    // Put back so that the next case has exactly one damaged word.
    z[loc + d.word] = saved;
  }
}

TEST_F(ScheilAverageData, ProgressMessageAtMostEveryThreeSeconds) {
  UnitCapture out(output_unit());
  // A stamp of 0 makes the first call write; the call then stores a new stamp through the
  // argument.
  i64 stamp = 0;
  conditionally_write_log_message(stamp);
  EXPECT_EQ(out.text(), " Calculating properties ...\n");
  EXPECT_NE(stamp, 0);
  const i64 first = stamp;
  conditionally_write_log_message(stamp);
  // The captured text accumulates, so an unchanged text means the immediate second call wrote
  // nothing, and it left the stamp alone too.
  EXPECT_EQ(out.text(), " Calculating properties ...\n");
  EXPECT_EQ(stamp, first);
}

}  // namespace
}  // namespace vn::testing
