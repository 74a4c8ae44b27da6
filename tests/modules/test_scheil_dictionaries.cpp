// The keyed dictionaries of the Scheil module, the special temperatures
// kept in one of them, the final phases, and the Scheil data blocks of
// types 7 and 8 in a ROVA-3 workspace: stores, look-ups, errors, the log
// lines and the block layout, written twice, read back and refused when
// damaged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

std::pair<i64, std::string> take_error() {
  std::pair<i64, std::string> e{fel1.code, std::string(trim_blanks(fel2.message))};
  reserr();
  return e;
}

TEST(KeyedDictionary, KeysBucketsAndValues) {
  // The bucket formula by hand: "T" is 84, "AB" is 31*65+66 = 2081, and
  // "KKK" is 31*(31*75+75)+75 = 74475, whose 74474 = 14*4993 + 4572 gives
  // bucket 4573.
  EXPECT_EQ(dict_hashkey("T", 1), 84);
  EXPECT_EQ(dict_hashkey("AB   ", 5), 2081);
  EXPECT_EQ(dict_hashkey("KKK", 3), 4573);
  EXPECT_EQ(dict_hashkey("", 0), 1);  // empty key: bucket 1, inside the table

  DictionaryHandle<double> t;
  dict_create(t, "T", 1.0);
  EXPECT_TRUE(dict_has_key(t, "T      "));
  dict_add_key(t, "T   ", 2.0);  // the same key: replaced
  EXPECT_EQ(dict_get_key(t, "T", 0.0), 2.0);
  EXPECT_EQ(dict_get_key(t, "LIQUIDUS", scheil_temperature_dictionary::dict_null), 0.0);
  dict_delete_key(t, "ABSENT");
  EXPECT_TRUE(dict_has_key(t, "T"));

  // Keys that share a bucket: deleting the bucket's first entry keeps the
  // others reachable.
  std::vector<std::string> same;
  const i64 bucket = dict_hashkey("K", 1);
  for (char a = 'A'; a <= 'Z' && same.size() < 3; ++a) {
    for (char b = 'A'; b <= 'Z' && same.size() < 3; ++b) {
      for (char c = 'A'; c <= 'Z' && same.size() < 3; ++c) {
        const std::string key{a, b, c};
        if (dict_hashkey(key, 3) == bucket) same.push_back(key);
      }
    }
  }
  ASSERT_GE(same.size(), 2u);
  dict_add_key(t, "K", 10.0);
  dict_add_key(t, same[0], 11.0);
  dict_add_key(t, same[1], 12.0);
  dict_delete_key(t, "K");
  EXPECT_FALSE(dict_has_key(t, "K"));
  EXPECT_EQ(dict_get_key(t, same[0], 0.0), 11.0);
  EXPECT_EQ(dict_get_key(t, same[1], 0.0), 12.0);
  dict_destroy(t);
  EXPECT_EQ(t, nullptr);
  dict_destroy(t);  // harmless

  DictionaryHandle<std::vector<double>> a;
  dict_create(a, "NS", std::vector<double>(10, 1.0));
  dict_add_key(a, "NS", std::vector<double>(12, 2.0));
  EXPECT_EQ(dict_get_key(a, "NS", scheil_average_data_dictionary::dict_null).size(), 12u);
  EXPECT_TRUE(dict_get_key(a, "MISSING", scheil_average_data_dictionary::dict_null).empty());
  dict_destroy(a);
}

class ScheilBlocks : public ::testing::Test {
 protected:
  static constexpr i64 kWords = 20'000;
  void SetUp() override {
    reserr();
    dict_destroy(scheil_temperatures::dict);
    words_.assign(kWords, 0);
    z = Ws(words_.data());
    qinit(kWords, z);
    ASSERT_EQ(fel1.code, 0);
  }
  void TearDown() override {
    dict_destroy(scheil_temperatures::dict);
    reserr();
  }
  // The records of the data chain as (type, word 3) pairs.
  std::vector<std::pair<i64, i64>> chain() const {
    std::vector<std::pair<i64, i64>> out;
    for (i64 r = z[r3h::kSettings]; r > 0 && out.size() < 50; r = z[r]) {
      out.emplace_back(z[r + 1], z[r + 2]);
    }
    return out;
  }
  i64 block(i64 type) const {
    for (i64 r = z[r3h::kSettings]; r > 0; r = z[r]) {
      if (z[r + 1] == type) return r;
    }
    return 0;
  }

  std::vector<i64> words_;
  Ws z;
};

TEST_F(ScheilBlocks, SpecialTemperaturesStoreRoundAndReport) {
  using namespace scheil_temperatures;
  // No dictionary yet.
  EXPECT_EQ(get_scheil_temperature("SOLIDUS"), 0.0);
  EXPECT_EQ(take_error(), std::make_pair(i64{7896}, std::string("Could not retrieve data.")));
  EXPECT_EQ(get_number_of_entries(), 0);

  add_liquidus_temperature(1500.2344);
  EXPECT_EQ(get_scheil_temperature("LIQUIDUS"), 1500.234);
  add_liquidus_temperature(1500.2346);
  EXPECT_EQ(get_scheil_temperature_wrapper("LIQUIDUS"), 1500.235);
  EXPECT_EQ(fel1.code, 0);

  // Key not stored, and an invalid key (case counts); both silent.
  {
    EXPECT_EQ(get_scheil_temperature("SOLIDUS"), 0.0);
    EXPECT_EQ(fel3.written, 0);
    EXPECT_EQ(take_error(), std::make_pair(i64{7895}, std::string("No data available for key: SOLIDUS")));
    EXPECT_EQ(get_scheil_temperature("liquidus"), 0.0);
    EXPECT_EQ(take_error(), std::make_pair(i64{7897}, std::string("Invalid key: liquidus")));
  }

  // The liquidus is lowered only.
  add_liquidus_temperature(1710.0);
  conditionally_modify_liquidus_record(1700.0);
  EXPECT_EQ(get_scheil_temperature("LIQUIDUS"), 1700.0);
  add_liquidus_temperature(1690.0);
  conditionally_modify_liquidus_record(1700.0);
  EXPECT_EQ(get_scheil_temperature("LIQUIDUS"), 1690.0);
  dict_destroy(dict);
  conditionally_modify_liquidus_record(1700.0);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(get_scheil_temperature("LIQUIDUS"), 1700.0);

  // Only SCHEILEND stored: nothing to log. Then the four logged keys in
  // their order, each "label, F8.3, K".
  dict_destroy(dict);
  add_scheil_end_temperature(900.0);
  {
    UnitCapture out(output_unit());
    log_scheil_temperatures();
    EXPECT_EQ(out.text(), "");
  }
  add_liquidus_temperature(1723.15);
  add_solidus_temperature(12345678.0);
  add_gas_liquid_temperature(2000.5);
  {
    UnitCapture out(output_unit());
    log_scheil_temperatures();
    EXPECT_EQ(out.text(),
              "Gas/liquid temperature: 2000.500 K\n"
              "Liquidus temperature: 1723.150 K\n"
              "Solidus temperature: ******** K\n");
  }
}

TEST_F(ScheilBlocks, TemperatureBlockWrittenTwiceAndReadBack) {
  using namespace scheil_temperatures;
  write_scheil_temperatures_to_zuvo_workspace(z);  // no dictionary: nothing
  EXPECT_TRUE(chain().empty());
  // Another record of the chain before and after must stay reachable.
  scheil_final_phases::set_final_stable_phases(2, std::vector<i64>{5, 2}.data(),
                                               std::vector<i64>{1, 2}.data());
  scheil_final_phases::write_final_phases_to_zuvo_workspace(z);
  add_scheil_end_temperature(800.0);
  add_liquidus_temperature(1700.0);
  add_solidus_temperature(1600.0);
  write_scheil_temperatures_to_zuvo_workspace(z);
  add_solidus_temperature(1650.0);
  write_scheil_temperatures_to_zuvo_workspace(z);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(chain(), (std::vector<std::pair<i64, i64>>{{7, 5}, {8, 13}}));

  // The final-phases block as the layout gives it.
  const i64 f = block(7);
  EXPECT_EQ(std::vector<i64>(z.at(f), z.at(f) + 8), (std::vector<i64>{z[f], 7, 5, 2, 5, 2, 1, 2}));
  // The temperatures: n = 3, keys in the fixed order, values bit for bit.
  const i64 t = block(8);
  EXPECT_EQ(z[t + 3], 3);
  EXPECT_EQ(loadc(20, z.at(t + 4)), "LIQUIDUS            ");
  EXPECT_EQ(loadc(20, z.at(t + 7)), "SOLIDUS             ");
  EXPECT_EQ(loadc(20, z.at(t + 10)), "SCHEILEND           ");
  EXPECT_EQ(loadr(t + 13, z), 1700.0);
  EXPECT_EQ(loadr(t + 14, z), 1650.0);
  EXPECT_EQ(loadr(t + 15, z), 800.0);

  dict_destroy(dict);
  read_scheil_temperatures_from_zuvo_workspace(z);
  EXPECT_EQ(get_number_of_entries(), 3);
  EXPECT_EQ(get_scheil_temperature("SOLIDUS"), 1650.0);
  EXPECT_EQ(fel1.code, 0);

  // A workspace without the block leaves no dictionary; the final phases
  // of the run stay.
  std::vector<i64> bare(kWords, 0);
  Ws b(bare.data());
  qinit(kWords, b);
  read_scheil_temperatures_from_zuvo_workspace(b);
  scheil_final_phases::read_final_phases_from_zuvo_workspace(b);
  EXPECT_EQ(dict, nullptr);
  EXPECT_EQ(get_number_of_entries(), 0);
  EXPECT_EQ(scheil_final_phases::get_number_of_final_phases(), 2);
  EXPECT_EQ(scheil_final_phases::get_final_composition_sets(), (std::vector<i64>{1, 2}));
}

// A damaged block is refused: nothing is built and no word past its
// count is read.
TEST_F(ScheilBlocks, DamagedBlocksAreRefused) {
  using namespace scheil_temperatures;
  add_liquidus_temperature(1700.0);
  write_scheil_temperatures_to_zuvo_workspace(z);
  scheil_final_phases::set_final_stable_phases(1, std::vector<i64>{3}.data(),
                                               std::vector<i64>{1}.data());
  scheil_final_phases::write_final_phases_to_zuvo_workspace(z);
  const i64 t = block(8);
  const i64 f = block(7);
  struct Damage {
    const char* what;
    i64 word;
    i64 value;
  };
  const Damage cases[] = {
      {"temperatures: n = 6", t + 3, 6},
      {"temperatures: word 3 not 4n + 1", t + 2, 4},
      {"temperatures: past the workspace", t + 2, kWords},
      {"final phases: word 3 not 2n + 1", f + 2, 7},
      {"final phases: n past the workspace", f + 3, kWords},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    const i64 kept = z[d.word];
    z[d.word] = d.value;
    dict_destroy(dict);
    scheil_final_phases::set_final_stable_phases(1, std::vector<i64>{9}.data(),
                                                 std::vector<i64>{9}.data());
    read_scheil_temperatures_from_zuvo_workspace(z);
    const i64 temperatures_error = take_error().first;
    scheil_final_phases::read_final_phases_from_zuvo_workspace(z);
    const i64 phases_error = take_error().first;
    EXPECT_TRUE(temperatures_error != 0 || phases_error != 0);
    EXPECT_EQ(dict == nullptr, temperatures_error != 0);
    EXPECT_EQ(scheil_final_phases::get_final_stable_phases() == std::vector<i64>{9},
              phases_error != 0);
    z[d.word] = kept;
  }
}

// Before any run: no entries, 7897 reported, and no block written. The
// check runs in a new process of this program (the thread-safe death-test
// style starts the program afresh), so that no other test's run has set
// the final phases yet.
TEST_F(ScheilBlocks, FinalPhasesBeforeAnyRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool ok = scheil_final_phases::get_number_of_final_phases() == 0;
        ok = ok && scheil_final_phases::get_final_stable_phases().empty();
        ok = ok && take_error().first == 7897;
        scheil_final_phases::write_final_phases_to_zuvo_workspace(z);
        ok = ok && take_error() == std::make_pair(i64{7897}, std::string("No phases saved"));
        ok = ok && chain().empty();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vn::testing
